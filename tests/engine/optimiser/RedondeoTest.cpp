// RedondeoTest.cpp - rounding of the computed patterns' repetitions.
#include "optimiser/Mochila.h"

#include "model/Dravo.h"
#include "model/Patron.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <gtest/gtest.h>

using namespace prueba;

namespace {

// A pattern of Copias pieces of P in a row, with its four whole repetitions.
TPatron *PatronDe(TVix &V, TMaterial *M, TPieza *P, int32_t Copias, int32_t Defecto, int32_t Exceso) {
  TPatron *Pat = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
  Pat->GetRaiz()->InternalData(ddFinal, 0, Copias, 1, P->GetLargo(), P->GetAncho(), P, false, nullptr, 0);
  Pat->InvalidarCaches();
  Pat->FijarRepeticiones(Defecto + 0.5, Defecto, Exceso, Defecto, Defecto);
  V.ActualizarTotales();
  return Pat;
}

struct TRedondear {
  explicit TRedondear(TVix &V) : Ctx(V), M(&V, &Ctx.Progreso) { Ctx.Progreso.SetLimiteRed(2000); }
  TContexto Ctx;
  TMochila M;
};

TEST(Redondeo, RoundingDownAddsACopyOnlyWhereTheMaterialHasUnits) {
  struct {
    const char *Caso;
    int32_t Unidades;
    int32_t Defecto;
  } Casos[] = {{"no unit left: never increased", 1, 1}, {"units left: one copy more", 0, 2}};
  for (const auto &C : Casos) {
    TVix V;
    TMaterial *M = Material(V, 1000, 500, C.Unidades);
    TPieza *P = Pieza(V, 400, 400, 3);
    // The knapsack takes the job before the calculation makes patterns.
    TRedondear R(V);
    TPatron *Pat = PatronDe(V, M, P, 1, 1, 2);
    R.M.Redondear();
    EXPECT_EQ(Pat->GetRepDefecto(), C.Defecto) << C.Caso;
    EXPECT_EQ(V.GetRedondeo(), rExceso) << C.Caso;
  }
}

TEST(Redondeo, RoundingUpChangesNothingWhenTheOrderIsMetExactly) {
  TVix V;
  TMaterial *M = Material(V, 1000, 500);
  TPieza *P = Pieza(V, 400, 400, 4);
  TPatron *Pat = PatronDe(V, M, P, 2, 1, 2);
  TRedondear R(V);
  R.M.Redondear();
  EXPECT_EQ(Pat->GetRepExceso(), 2);
}

TEST(Redondeo, RoundingUpByOrderDropsASurplusCopy) {
  TVix V;
  V.GetCalculo()->SetCriteRed(crMinimizarDesvPedido);
  TMaterial *M = Material(V, 1000, 500);
  TPieza *P = Pieza(V, 400, 400, 2);
  TPatron *Pat = PatronDe(V, M, P, 1, 1, 3);
  TRedondear R(V);
  R.M.Redondear();
  EXPECT_EQ(Pat->GetRepExceso(), 2);
}

// The rounded-down patterns leave one 6, one 4 and two 5s on bars of 10:
// the residual is solved again, and two bars more cut it, not three.
TEST(Redondeo, TheResidualDemandIsSolvedAgain) {
  TVix V;
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  Material(V, 10, 1);
  TPieza *A = Pieza(V, 6, 1, 2);
  TPieza *B = Pieza(V, 4, 1, 2);
  TPieza *C = Pieza(V, 5, 1, 2);
  TRedondear R(V);
  R.M.CalcularPuzles();
  ASSERT_TRUE(R.M.GetPorPiezaBarras());
  auto Patron = [&](std::initializer_list<std::pair<TPieza *, int32_t>> Piezas, double Teorica, int32_t Defecto) {
    AInt32 Cants(static_cast<size_t>(R.M.GetCantPiezas()) + 1, 0);
    for (auto [P, N] : Piezas)
      Cants[static_cast<size_t>(P->Tag)] = N;
    TPatron *Pat = V.GetPatrones()->Agregar(R.M.PatronBarra(1, Cants));
    Pat->FijarRepeticiones(Teorica, Defecto, Defecto + 1, Defecto, Defecto);
    return Pat;
  };
  // A theoretical solution of 3 bars, whose rounding down keeps one.
  Patron({{A, 1}, {B, 1}}, 1.5, 1);
  Patron({{C, 1}, {B, 1}}, 0.5, 0);
  Patron({{C, 1}}, 1.0, 0);
  V.ActualizarTotales();
  R.M.Redondear();
  V.SetRedondeo(rDefecto);
  int32_t Barras = 0;
  for (int32_t i = 1; i <= V.GetPatrones()->Contador(); ++i)
    Barras += V.GetPatron(i)->GetRepDefecto();
  EXPECT_EQ(Barras, 3);
  for (TPieza *P : {A, B, C})
    EXPECT_EQ(P->GetRealVsOrden().ComoDouble(), 0) << P->GetLargo();
}

} // namespace
