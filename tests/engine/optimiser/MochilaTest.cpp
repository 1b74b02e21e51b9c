// MochilaTest.cpp - the optimiser's set-up, its shared tests and the pricing
// of single patterns by the knapsack.
#include "optimiser/Mochila.h"

#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "nesting/Geometria.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <gtest/gtest.h>

using namespace prueba;

namespace {

// Sum over the leaves of the pieces they hold.
int32_t PiezasEnArbol(const TDravo *N) {
  // A cut node has two children and holds no piece itself, so the sum goes down both sides. A
  // piece leaf is a block of CX by CY copies, which is why one leaf can count for several pieces;
  // any other leaf counts as zero.
  if (N->GetEsDravo())
    return PiezasEnArbol(N->GetIzq()) + PiezasEnArbol(N->GetDer());
  return N->GetEsPieza() ? N->GetCX() * N->GetCY() : 0;
}

// Lays out the duals as CalcularPatron reads them: entry 0 unused, then the pieces from 1, then
// the materials. With one piece and two materials there are four entries, and the second material
// is Y[3]. Entries not given stay at zero.
ADouble Duales(const TMochila &M, const ADouble &DePiezas) {
  ADouble Y(static_cast<size_t>(M.GetCantPiezas() + M.GetCantMats() + 1), 0.0);
  for (size_t i = 0; i < DePiezas.size(); ++i)
    Y[i + 1] = DePiezas[i];
  return Y;
}

} // namespace

// --- Set-up ---------------------------------------------------------------------------------------

TEST(MochilaPreparacion, NoPiecesToCutRaisesTheTwoLineMessage) {
  TVix V;
  Material(V, 1000, 500);
  TPieza *P = Pieza(V, 100, 100, 0);
  (void)P;
  // The text is checked as well as the type, down to its CR LF, so a plain EXPECT_THROW would not
  // do.
  try {
    TMochila M(&V, nullptr);
    FAIL() << "ENoPiezasCalculo expected";
  } catch (const ENoPiezasCalculo &E) {
    EXPECT_STREQ(E.what(), "No hay piezas para calcular\r\no todas tienen cantidades nulas");
  }
}

TEST(MochilaPreparacion, NoMaterialsAndNullCostsRaise) {
  TVix V;
  Pieza(V, 100, 100, 1);
  EXPECT_THROW(TMochila(&V, nullptr), ENoMatsCalculo);
  // This sheet removes the cause of the first failure, so the second constructor gets as far as
  // the costs, which are then the criterion to minimise.
  Material(V, 1000, 500, 0, 0);
  V.GetCalculo()->SetCriteOpt(coMinimizarCosto);
  EXPECT_THROW(TMochila(&V, nullptr), ECostosNulos);
}

TEST(MochilaPreparacion, DistinctMaterialLengthsWhateverTheirOrder) {
  TVix V;
  Pieza(V, 100, 100, 1);
  Material(V, 3000, 500);
  Material(V, 2500, 500);
  Material(V, 3000, 500);
  TMochila M(&V, nullptr);
  // Lengths are kept in internal units, so the expected figures are scaled by the job's factor.
  // The list is ascending and without repeats: 3000, 2500, 3000 gives two lengths, while the count
  // of materials stays at three.
  int32_t F = V.GetUnidades()->GetFactorUM();
  ASSERT_EQ(M.LargosMat, (AInt32{2500 * F, 3000 * F}));
  EXPECT_TRUE(M.EsLargoMat(2500 * F));
  EXPECT_TRUE(M.EsLargoMat(3000 * F));
  EXPECT_FALSE(M.EsLargoMat(2800 * F));
  EXPECT_EQ(M.GetCantMats(), 3);
  EXPECT_EQ(V.GetMaterial(2)->Tag, 2);
}

TEST(MochilaPreparacion, ReducirSobWithSmallestRemnant100) {
  TVix V;
  Pieza(V, 100, 100, 1);
  Material(V, 1000, 500);
  TMochila M(&V, nullptr);
  // Both limits are written straight into the optimiser's own copy, after the constructor has
  // filled it, so the figures below need no conversion of units. LongitudAgarre is zeroed to leave
  // SobranteMinimo as the limit under test.
  M.Tecnos.SobranteMinimo = 100;
  M.Tecnos.LongitudAgarre = 0;
  EXPECT_EQ(M.ReducirSob(300, 150), 150);
  EXPECT_EQ(M.ReducirSob(200, 150), 50);
  EXPECT_EQ(M.ReducirSob(80, 80), 80);
}

TEST(MochilaPreparacion, SobOKRefusesASpareBelowTheSmallestRemnant) {
  TVix V;
  Pieza(V, 100, 100, 1);
  Material(V, 1000, 500);
  TMochila M(&V, nullptr);
  M.CalcularPuzles();
  // The cuts are filled in by CalcularPuzles; without this stop, front() on an empty list would be
  // undefined behaviour.
  ASSERT_FALSE(M.Redravos.empty());
  M.Tecnos.SobranteMinimo = 50;
  const TRedravo &R = *M.Redravos.front();
  // A spare of zero passes although it is below 50, because nothing is left over; the limit itself
  // passes too, so only 1 to 49 would be too small.
  struct {
    const char *Caso;
    int32_t Sobra;
    bool Espera;
  } Casos[] = {{"30 spare is refused", 30, false}, {"no spare", 0, true}, {"exactly the remnant", 50, true}};
  for (const auto &C : Casos)
    EXPECT_EQ(M.SobOK(R, C.Sobra, 0), C.Espera) << C.Caso;
}

// --- Pricing of single patterns -----------------------------------------------------------------------

TEST(MochilaPatron, SheetWithOnePieceByKerfAndRotation) {
  // Without kerf 2 x 500 and 2 x 250 fill the sheet exactly. With kerf 4 two lengths need 1004 and
  // two widths 504, so one unturned piece fits. Turned, three pieces take 3 x 250 + 2 x 4 = 758 of
  // the length and the full 500 of the width; a fourth would need 1012.
  struct {
    const char *Caso;
    float Kerf;
    bool Rotar;
    double Valor;
  } Casos[] = {
      {"no kerf: a 2 x 2 grid", 0, true, -4},
      {"no kerf, no rotation", 0, false, -4},
      {"kerf 4, turned: three across the length", 4, true, -3},
      {"kerf 4, not turned: only one", 4, false, -1},
  };
  for (const auto &C : Casos) {
    TVix V;
    V.GetTecnologia()->SetDistanciaPiezas(C.Kerf);
    Material(V, 1000, 500);
    Pieza(V, 500, 250, 100, C.Rotar);
    TContexto Ctx(V);
    TMochila M(&V, &Ctx.Progreso);
    M.CalcularPuzles();
    std::unique_ptr<TPatron> P;
    double Valor;
    M.CalcularPatron(Duales(M, {1.0}), P, Valor, 1, false);
    ASSERT_TRUE(P) << C.Caso;
    EXPECT_NEAR(Valor, C.Valor, 1e-9) << C.Caso;
    // With a dual of 1 and a sheet dual of 0, minus the value is the number of pieces. The price,
    // the count in the tree and the tree valued afresh must therefore agree, which catches a
    // pattern rebuilt differently from the way it was priced.
    EXPECT_EQ(PiezasEnArbol(P->GetRaiz()), static_cast<int32_t>(-C.Valor)) << C.Caso;
    EXPECT_NEAR(M.ValorarPatron(P.get(), 1, Duales(M, {1.0})), C.Valor, 1e-9) << C.Caso;
  }
}

TEST(MochilaPatron, BarOf1000WithPieces300And400) {
  // The duals are 1 for a 300 and 1.5 for a 400. Without kerf the mix is worth 1 + 1 + 1.5 = 3.5;
  // with kerf 5 it needs 1000 + 2 x 5 = 1010 and no longer fits.
  struct {
    const char *Caso;
    float Kerf;
    double Valor;
    int32_t De300, De400;
  } Casos[] = {
      {"no kerf: 300 + 300 + 400 fills the bar", 0, -3.5, 2, 1},
      // Three of 300 (910 long) and two of 400 (805 long) are worth the same;
      // the fuller bar wins the tie.
      {"kerf 5: three of 300 fill more of the bar than two of 400", 5, -3.0, 3, 0},
  };
  for (const auto &C : Casos) {
    TVix V;
    V.GetTecnologia()->SetTipoDravo(tcBarras);
    V.GetTecnologia()->SetDistanciaPiezas(C.Kerf);
    Material(V, 1000, 1);
    TPieza *A = Pieza(V, 300, 1, 100);
    TPieza *B = Pieza(V, 400, 1, 100);
    TContexto Ctx(V);
    TMochila M(&V, &Ctx.Progreso);
    M.CalcularPuzles();
    std::unique_ptr<TPatron> P;
    double Valor;
    M.CalcularPatron(Duales(M, {1.0, 1.5}), P, Valor, 1, false);
    ASSERT_TRUE(P) << C.Caso;
    EXPECT_NEAR(Valor, C.Valor, 1e-9) << C.Caso;
    EXPECT_EQ(P->GetMulPieza(A->GetID()), C.De300) << C.Caso;
    EXPECT_EQ(P->GetMulPieza(B->GetID()), C.De400) << C.Caso;
  }
}

// Bars are priced by an exact knapsack bounded by the pieces still wanted:
// every sum of lengths is reachable, and no piece is taken more often than
// it is ordered.
TEST(MochilaBarras, ExactBoundedKnapsackOverTheBar) {
  // Dual is the value of one copy, and Esperadas the copies the best bar holds; the expected price
  // is the sum of their products.
  struct TPiezaCaso {
    float Largo;
    int32_t Cantidad;
    double Dual;
    int32_t Esperadas;
  };
  // In the first case 231 + 247 + 259 + 263 = 1000 is worth 1.0, more than any mix with the 500.
  // In the second, four of 250 would be worth 4 but two are ordered, so five of 100 fill the rest:
  // 2 + 1.5 = 3.5. In the third, 495 + 10 + 495 = 1000 fits only if the last piece carries no
  // kerf. In the last, three of 300 are worth 1.2 and a fourth would need 1200.
  struct {
    const char *Caso;
    float Kerf;
    std::vector<TPiezaCaso> Piezas;
  } Casos[] = {
      {"four distinct pieces fill the bar exactly",
       0,
       {{231, 1, 0.231, 1}, {247, 1, 0.247, 1}, {259, 1, 0.259, 1}, {263, 1, 0.263, 1}, {500, 1, 0.4, 0}}},
      {"two copies of the best piece are all that is wanted", 0, {{250, 2, 1.0, 2}, {100, 10, 0.3, 5}}},
      {"the last piece needs no kerf after it", 10, {{495, 5, 1.0, 2}}},
      {"a piece without value stays out", 0, {{500, 4, 0.0, 0}, {300, 4, 0.4, 3}}},
  };
  for (const auto &C : Casos) {
    TVix V;
    V.GetTecnologia()->SetTipoDravo(tcBarras);
    V.GetTecnologia()->SetDistanciaPiezas(C.Kerf);
    Material(V, 1000, 1);
    std::vector<TPieza *> Ps;
    for (const TPiezaCaso &P : C.Piezas)
      Ps.push_back(Pieza(V, P.Largo, 1, P.Cantidad));
    TContexto Ctx(V);
    TMochila M(&V, &Ctx.Progreso);
    M.CalcularPuzles();
    // Stops here if the job was not given the exact knapsack, since the lattice would then be what
    // the case measures.
    ASSERT_TRUE(M.GetPorPiezaBarras()) << C.Caso;
    ADouble Y(static_cast<size_t>(M.GetCantPiezas() + M.GetCantMats() + 1), 0.0);
    double Esperado = 0;
    for (size_t i = 0; i < Ps.size(); ++i) {
      // A piece's Tag is its index in Y, so the duals are placed through it and not by the order
      // in which the pieces were added.
      Y[static_cast<size_t>(Ps[i]->Tag)] = C.Piezas[i].Dual;
      Esperado += C.Piezas[i].Dual * C.Piezas[i].Esperadas;
    }
    std::unique_ptr<TPatron> P;
    double Valor;
    M.CalcularPatron(Y, P, Valor, 1, false);
    ASSERT_TRUE(P) << C.Caso;
    EXPECT_NEAR(Valor, -Esperado, 1e-9) << C.Caso;
    int32_t Total = 0;
    for (size_t i = 0; i < Ps.size(); ++i) {
      EXPECT_EQ(P->GetMulPieza(Ps[i]->GetID()), C.Piezas[i].Esperadas) << C.Caso << ", piece " << i;
      Total += C.Piezas[i].Esperadas;
    }
    EXPECT_EQ(PiezasEnArbol(P->GetRaiz()), Total) << C.Caso;
    EXPECT_NEAR(M.ValorarPatron(P.get(), 1, Y), Valor, 1e-9) << C.Caso;
  }
}

// A bar job whose technology limits the cuts keeps the lattice, which
// knows how to count them.
TEST(MochilaBarras, LimitedCutsKeepTheLattice) {
  TVix V;
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  // This limit is what sets the job apart from the bar jobs above, which do get the exact
  // knapsack.
  V.GetTecnologia()->SetDravosPatron(2);
  Material(V, 1000, 1);
  Pieza(V, 300, 1, 10);
  TContexto Ctx(V);
  TMochila M(&V, &Ctx.Progreso);
  M.CalcularPuzles();
  EXPECT_FALSE(M.GetPorPiezaBarras());
}

TEST(MochilaPatron, NoPositiveDualBuildsARemnantOnTheCheapestMaterial) {
  TVix V;
  Material(V, 1000, 500);
  Material(V, 2000, 500);
  Pieza(V, 500, 250, 10);
  TContexto Ctx(V);
  TMochila M(&V, &Ctx.Progreso);
  M.CalcularPuzles();
  ADouble Y = Duales(M, {0.0});
  // Entry 1 is the piece, entry 2 the first sheet and entry 3 the second. A price of -0.5 beats
  // the 0 of the first sheet, so the larger sheet is chosen although nothing is cut from it.
  Y[3] = 0.5; // the second material's dual: phase 1 values it -0.5
  std::unique_ptr<TPatron> P;
  double Valor;
  M.CalcularPatron(Y, P, Valor, 1, false);
  ASSERT_TRUE(P);
  EXPECT_NEAR(Valor, -0.5, 1e-12);
  EXPECT_EQ(P->GetMaterial(), V.GetMaterial(2));
  EXPECT_TRUE(P->GetRaiz()->GetEsSobrante());
}

TEST(MochilaPatron, OverlappingPiecesNeverReadACellNotFilledYet) {
  // A negative kerf makes the rest of a cut longer than the first part
  // leaves; such combinations are refused instead of reading past the cell.
  TVix V;
  V.GetTecnologia()->SetDistanciaPiezas(4);
  V.GetTecnologia()->SetSolaparPiezas(true);
  Material(V, 1000, 500);
  TPieza *P1 = Pieza(V, 504, 254, 100, false);
  TContexto Ctx(V, 3);
  TMochila M(&V, &Ctx.Progreso);
  // The job's 4 must have become a negative distance inside the optimiser; with a positive one the
  // case would not test overlapping at all.
  ASSERT_LT(M.Tecnos.DistanciaPiezas, 0);
  M.CalcularPuzles();
  std::unique_ptr<TPatron> P;
  double Valor;
  M.CalcularPatron(Duales(M, {1.0}), P, Valor, 1, false);
  ASSERT_TRUE(P);
  // 504 - 4 + 504 = 1004 > 1000: one along the length, and 254 - 4 + 254 = 504 > 500.
  EXPECT_NEAR(Valor, -1, 1e-9);
  EXPECT_EQ(P->GetMulPieza(P1->GetID()), 1);
}

TEST(MochilaPatron, ATableTooLargeForMemoryIsACalculationError) {
  TVix V;
  Material(V, 1000, 500);
  Pieza(V, 500, 250, 10);
  TContexto Ctx(V);
  TMochila M(&V, &Ctx.Progreso);
  M.CalcularPuzles();
  // The limit is static and shared with the other tests, so it is put back below. It is lowered
  // only after CalcularPuzles, so that the failure comes from pricing.
  int64_t Antes = TMochila::MaximoBytesTabla;
  TMochila::MaximoBytesTabla = 1024;
  std::unique_ptr<TPatron> P;
  double Valor;
  try {
    M.CalcularPatron(Duales(M, {1.0}), P, Valor, 1, false);
    // FAIL would return at once and leave the lowered limit in force; ADD_FAILURE goes on to the
    // line that restores it.
    ADD_FAILURE() << "ECalculo expected";
  } catch (const ECalculo &E) {
    EXPECT_NE(std::string(E.what()).find("MB"), std::string::npos) << E.what();
  }
  TMochila::MaximoBytesTabla = Antes;
  // A failed pricing must leave the caller's pattern empty.
  EXPECT_FALSE(P);
}

TEST(MochilaPatron, NoCutLongerThanTheLongestCut) {
  // A longest cut of 400 on a 1000 x 500 sheet allows no cut across either
  // side: the 2 x 2 grid of pieces stands as one block.
  TVix V;
  V.GetTecnologia()->SetDravoMaximo(400);
  Material(V, 1000, 500);
  Pieza(V, 500, 250, 100);
  TContexto Ctx(V);
  TMochila M(&V, &Ctx.Progreso);
  M.CalcularPuzles();
  std::unique_ptr<TPatron> P;
  double Valor;
  M.CalcularPatron(Duales(M, {1.0}), P, Valor, 1, false);
  ASSERT_TRUE(P);
  EXPECT_NEAR(Valor, -4, 1e-9);
  // The root is itself a piece leaf, so the tree has no cut at all. The four copies show up only
  // in its CX and CY, and the product is checked so that the split between the two directions
  // stays open.
  EXPECT_TRUE(P->GetRaiz()->GetEsPieza());
  EXPECT_EQ(P->GetRaiz()->GetCX() * P->GetRaiz()->GetCY(), 4);
}

TEST(MochilaPatron, ALimitOfDistinctPiecesPerPattern) {
  // A 600 x 500 piece worth 3 beside two 400 x 250 worth 1 each fills the
  // sheet (5); with one kind of piece per pattern four of the small ones win.
  struct {
    const char *Caso;
    int32_t Limite;
    double Valor;
    int32_t DeA, DeB;
  } Casos[] = {{"no limit: mixed", 0, -5, 1, 2}, {"one kind only", 1, -4, 0, 4}};
  for (const auto &C : Casos) {
    TVix V;
    V.GetTecnologia()->SetPiezasPatron(C.Limite);
    Material(V, 1000, 500);
    TPieza *A = Pieza(V, 600, 500, 100, false);
    TPieza *B = Pieza(V, 400, 250, 100, false);
    TContexto Ctx(V);
    TMochila M(&V, &Ctx.Progreso);
    M.CalcularPuzles();
    std::unique_ptr<TPatron> P;
    double Valor;
    M.CalcularPatron(Duales(M, {3.0, 1.0}), P, Valor, 1, false);
    ASSERT_TRUE(P) << C.Caso;
    // With one kind allowed, A alone gives 3, since two would need 1200 of length, and B alone
    // gives a 2 x 2 grid in 800 x 500, worth 4.
    EXPECT_NEAR(Valor, C.Valor, 1e-9) << C.Caso;
    EXPECT_EQ(P->GetMulPieza(A->GetID()), C.DeA) << C.Caso;
    EXPECT_EQ(P->GetMulPieza(B->GetID()), C.DeB) << C.Caso;
  }
}
