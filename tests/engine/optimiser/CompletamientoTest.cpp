// CompletamientoTest.cpp - completion of missing pieces by new patterns.
#include "optimiser/Mochila.h"

#include "model/Patron.h"
#include "model/VixExcepciones.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <gtest/gtest.h>

using namespace prueba;

namespace {

struct TCompletar {
  explicit TCompletar(TVix &V) : Ctx(V), M(&V, &Ctx.Progreso) {
    Ctx.Progreso.SetLimiteComp(3000);
    M.CalcularPuzles();
  }
  TContexto Ctx;
  TMochila M;
};

TEST(Completamiento, BuildsAPatternOfTheMissingPieces) {
  TVix V;
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  Material(V, 10, 1);
  TPieza *A = Pieza(V, 3, 1, 1);
  TPieza *B = Pieza(V, 4, 1, 1);
  TCompletar C(V);
  std::unique_ptr<TPatron> P;
  ASSERT_TRUE(C.M.Completar(P, false));
  ASSERT_TRUE(P);
  EXPECT_EQ(P->GetMulPieza(A->GetID()), 1);
  EXPECT_EQ(P->GetMulPieza(B->GetID()), 1);
}

TEST(Completamiento, NoMaterialWhereAnythingFitsGivesFalseAndNoPattern) {
  TVix V;
  TMaterial *Grande = Material(V, 1000, 500, 1);
  Material(V, 100, 100, 5);
  Pieza(V, 500, 250, 10);
  // The large sheet is used up by an existing pattern.
  V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, Grande));
  TCompletar C(V);
  std::unique_ptr<TPatron> P;
  EXPECT_FALSE(C.M.Completar(P, false));
  EXPECT_FALSE(P);
}

TEST(Completamiento, ACancelPassesOn) {
  TVix V;
  Material(V, 1000, 500);
  Pieza(V, 300, 200, 10);
  TCompletar C(V);
  C.Ctx.Terminado = true;
  std::unique_ptr<TPatron> P;
  EXPECT_THROW(C.M.Completar(P, false), ECalculoAbortado);
  EXPECT_FALSE(P);
}

} // namespace
