// VixorioPuzlesTest.cpp - the job's command for puzzles: the blocks the
// nesting engine finds, laid out in rows on new free-shape placements.
#include "engine/optimiser/TrabajosPrueba.h"

#include "geometry/Polo.h"
#include "geometry/Ubi.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "nesting/BaseHods.h"

#include <gtest/gtest.h>

#include <set>

using namespace prueba;

namespace {

// The 1e-6 margin lets shapes share an edge: with A.X2 = 30 and B.X1 = 30, 30 < 30 - 1e-6 fails
// and the pair counts as apart.
bool Solapan(const TRRect &A, const TRRect &B) {
  return A.X1 < B.X2 - 1e-6 && B.X1 < A.X2 - 1e-6 && A.Y1 < B.Y2 - 1e-6 && B.Y1 < A.Y2 - 1e-6;
}

TEST(TVixCalcularPuzles, WithoutShapesToCombineItAddsNothing) {
  TVix V;
  Anillo(V, 0); // no quantity
  TPieza *D = Disco(V, 2);
  // With the ring at quantity 0 and the disc's puzzle flag off, neither piece is left to combine,
  // so the list must stay empty.
  D->GetForma()->SetPuzle(false);
  V.CalcularPuzles();
  EXPECT_EQ(V.GetUbisVix()->Contador(), 0);
}

TEST(TVixCalcularPuzles, TheDiscNestsInTheRingOnANewPlacement) {
  TVix V;
  V.GetUbicacion()->SetLargoPuzle(100);
  V.GetUbicacion()->SetAnchoPuzle(100);
  Anillo(V, 1);
  Disco(V, 1);
  // Taken after the pieces are built and just before the command, so an equal measure afterwards
  // shows that the shared cache kept nothing of its work.
  const MotorUbi::TBaseHods::TMedida Antes = MotorUbi::BaseHods.Medir();
  V.CalcularPuzles();
  EXPECT_TRUE(MotorUbi::BaseHods.Medir() == Antes) << "the command's hodographs leave with it";
  ASSERT_EQ(V.GetUbisVix()->Contador(), 1);
  TUbi *U = V.GetUbisVix()->GetItem(1);
  ASSERT_EQ(U->GetPolos()->Contador(), 2);
  EXPECT_EQ(U->GetPolo(1)->GetIDPuzle(), U->GetPolo(2)->GetIDPuzle());
  const TRRect Anillo = U->GetPolo(1)->GetRect(), Disco = U->GetPolo(2)->GetRect();
  EXPECT_NEAR(Anillo.X1, 0, 1e-6);
  EXPECT_NEAR(Anillo.Y1, 0, 1e-6);
  EXPECT_TRUE(Disco.X1 >= Anillo.X1 + 20 - 1e-6 && Disco.X2 <= Anillo.X2 - 20 + 1e-6 &&
              Disco.Y1 >= Anillo.Y1 + 20 - 1e-6 && Disco.Y2 <= Anillo.Y2 - 20 + 1e-6)
      << "the disc lies in the hole";
}

TEST(TVixCalcularPuzles, BlocksAreLaidOutInRowsEachANewPuzzle) {
  TVix V;
  V.GetUbicacion()->SetLargoPuzle(70);
  V.GetUbicacion()->SetAnchoPuzle(40);
  V.GetTecnologia()->SetDistanciaPiezas(0);
  // Three rectangles 30, 32 and 34 wide, all 20 high, one of each. With no gap, 30 + 32 = 62 fits
  // the width of 70.
  for (int32_t I = 0; I < 3; ++I)
    PiezaForma(V, {Rectangulo(0, 0, 30 + 2 * I, 20)}, 1);
  V.GetCalculo()->SetNivelCombi(2);
  V.CalcularPuzles();
  ASSERT_GE(V.GetUbisVix()->Contador(), 1);
  for (int32_t K = 1; K <= V.GetUbisVix()->Contador(); ++K) {
  TUbi *U = V.GetUbisVix()->GetItem(K);
  // The set lives for one placement, so puzzle numbers are compared only among shapes of the same
  // placement.
  std::set<int32_t> Puzles;
  for (int32_t I = 1; I <= U->GetPolos()->Contador(); ++I) {
    Puzles.insert(U->GetPolo(I)->GetIDPuzle());
    const TRRect A = U->GetPolo(I)->GetRect();
    EXPECT_TRUE(A.X1 >= -1e-6 && A.Y1 >= -1e-6 && A.X2 <= 70 + 1e-6 && A.Y2 <= 40 + 1e-6);
    for (int32_t J = I + 1; J <= U->GetPolos()->Contador(); ++J)
      EXPECT_FALSE(Solapan(A, U->GetPolo(J)->GetRect())) << I << " and " << J;
  }
  // Counted over the whole placement: four shapes with numbers {1, 1, 2, 2} give a set of 2, and 2
  // * 2 = 4.
  EXPECT_EQ(Puzles.size() * 2, size_t(U->GetPolos()->Contador())) << "two shapes per puzzle";
  }
}

} // namespace
