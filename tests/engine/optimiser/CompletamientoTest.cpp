// CompletamientoTest.cpp - completion of missing pieces by new patterns.
#include "optimiser/Mochila.h"

#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/VixExcepciones.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <gtest/gtest.h>

using namespace prueba;

namespace {

// Tests TMochila::Completar in both modes: with false it builds a new pattern for pieces the job
// still lacks, with true it adds such pieces to the pattern handed in. Each test fills the TVix
// with materials and pieces before constructing TCompletar, whose constructor already passes the
// job to the knapsack and runs CalcularPuzles. Results are read from the return value and from the
// unique_ptr, which must stay empty when nothing is built.
struct TCompletar {
  explicit TCompletar(TVix &V) : Ctx(V), M(&V, &Ctx.Progreso) {
    Ctx.Progreso.SetLimiteComp(3000);
    M.CalcularPuzles();
  }
  // Must stay declared before M: members are built in this order, and M is given the address of
  // Ctx.Progreso.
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
  // 3 + 4 = 7 fits the bar of 10, so one pattern must hold both pieces.
  EXPECT_EQ(P->GetMulPieza(A->GetID()), 1);
  EXPECT_EQ(P->GetMulPieza(B->GetID()), 1);
}

TEST(Completamiento, NoMaterialWhereAnythingFitsGivesFalseAndNoPattern) {
  TVix V;
  TMaterial *Grande = Material(V, 1000, 500, 1);
  // Still in stock, but too small for a 500 by 250 piece.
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
  // Set after the constructor has run CalcularPuzles, so that only Completar meets the cancel.
  C.Ctx.Terminado = true;
  std::unique_ptr<TPatron> P;
  EXPECT_THROW(C.M.Completar(P, false), ECalculoAbortado);
  EXPECT_FALSE(P);
}

// A pattern on M: a vertical cut at 500, piece P in the first part, the
// second part a remnant unless Lleno.
std::unique_ptr<TPatron> PatronConSobrante(TVix &V, TMaterial *M, TPieza *P, bool Lleno) {
  auto Pat = std::make_unique<TPatron>(&V, M);
  TDravo *Raiz = Pat->GetRaiz();
  if (Lleno) {
    Raiz->InternalData(ddFinal, 0, 2, 1, P->GetLargo(), P->GetAncho(), P, false, nullptr, 0);
  } else {
    Raiz->InternalData(ddVertical, 500, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    // B stays as constructed and is the remnant: a 1000 by 500 sheet leaves it 500 by 500.
    auto A = std::make_unique<TDravo>(Pat.get()), B = std::make_unique<TDravo>(Pat.get());
    A->InternalData(ddFinal, 0, 1, 1, P->GetLargo(), P->GetAncho(), P, false, nullptr, 0);
    Raiz->SetHijos(std::move(A), std::move(B));
  }
  Pat->InvalidarCaches();
  return Pat;
}

TEST(Completamiento, AnalysisPlacesAMissingPieceInARemnant) {
  TVix V;
  TMaterial *M = Material(V, 1000, 500);
  TPieza *A = Pieza(V, 500, 500, 1);
  TPieza *B = Pieza(V, 400, 400, 1);
  TCompletar C(V);
  // The analysis works on a copy of a pattern of the solution, which makes A.
  TPatron *Original = V.GetPatrones()->Agregar(PatronConSobrante(V, M, A, false));
  // Counts the pattern just added, so that A is made and only B is missing.
  V.ActualizarTotales();
  auto P = std::make_unique<TPatron>(*Original);
  ASSERT_TRUE(C.M.Completar(P, true));
  EXPECT_EQ(P->GetMulPieza(B->GetID()), 1);
  EXPECT_EQ(P->GetMulPieza(A->GetID()), 1);
}

TEST(Completamiento, AnalysisOfAPatternWithoutRemnantsIsFalse) {
  TVix V;
  TMaterial *M = Material(V, 1000, 500);
  TPieza *A = Pieza(V, 500, 500, 1);
  Pieza(V, 400, 400, 1);
  TCompletar C(V);
  auto P = PatronConSobrante(V, M, A, true);
  // The pattern was never added to the job, so pieces are missing; it is the lack of room that
  // gives false.
  EXPECT_FALSE(C.M.Completar(P, true));
}

} // namespace
