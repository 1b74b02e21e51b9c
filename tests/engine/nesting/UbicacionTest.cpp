// UbicacionTest.cpp - expanding, moving, clipping, composing and sorting
// placement records.
#include "nesting/Ubicacion.h"

#include <gtest/gtest.h>

#include <random>

using namespace MotorUbi;

namespace {

// Checks the operations on placement records against results worked out by hand, and the sorting
// on random records. A placement carries a position, a bounding rectangle and optional matrix
// counts and steps, and the operations have to keep these in agreement. The helper fills in
// position, rectangle and figure, and the tests set the remaining fields themselves.
TUbicacion Ubi(TCoordenada Pos, TRectangulo Rect, int32_t Figura = 0) {
  TUbicacion U;
  U.Pos = Pos;
  U.Rect = Rect;
  U.Figura = Figura;
  return U;
}

TEST(DesglosarMatrices, ExpandsRowByRowInInputOrder) {
  TUbicacion M = Ubi({5, 7}, {5, 7, 9, 9}, 3);
  M.Cols = 3, M.Rows = 2, M.DX = 10, M.DY = 20;
  AUbicacion Ubis{M, Ubi({0, 0}, {0, 0, 1, 1}, 4)};
  AUbicacion R;
  DesglosarMatrices(Ubis, R);
  ASSERT_EQ(R.size(), 7u);
  // Columns run fastest: copy 4 is column 1 of row 1, offset (10, 20), so its position is (15, 27)
  // and its rectangle (15, 27, 19, 29).
  const TCoordenada Esperadas[] = {{0, 0}, {10, 0}, {20, 0}, {0, 20}, {10, 20}, {20, 20}};
  for (size_t K = 0; K < 6; ++K) {
    EXPECT_EQ(R[K].Pos, (TCoordenada{5, 7} + Esperadas[K])) << K;
    EXPECT_EQ(R[K].Rect, (TRectangulo{5, 7, 9, 9} + Esperadas[K])) << K;
    // Copies leave with their counts at 0, not 1, and with no step.
    EXPECT_EQ(R[K].Cols, 0);
    EXPECT_EQ(R[K].Rows, 0);
    EXPECT_EQ(R[K].DX, 0);
    EXPECT_EQ(R[K].Figura, 3);
  }
  EXPECT_EQ(R[6].Figura, 4);
  // A single placement had its counts raised to 1 in the given array.
  EXPECT_EQ(Ubis[1].Cols, 1);
  EXPECT_EQ(Ubis[1].Rows, 1);
  // Into the same array.
  DesglosarMatrices(Ubis, Ubis);
  // The matrix in the input was still 3 by 2 after the first call, so it again gives 6 copies plus
  // the single one.
  EXPECT_EQ(Ubis.size(), 7u);
}

TEST(NormalizarUbi, MovesTheUnionToTheOrigin) {
  AUbicacion Ubis{Ubi({-5, 3}, {-5, 3, 5, 8}), Ubi({10, 10}, {5, 10, 15, 13})};
  // The union is (-5, 3, 15, 13), so everything moves by (5, -3), positions and rectangles alike.
  EXPECT_EQ(NormalizarUbi(Ubis), (TRectangulo{0, 0, 20, 10}));
  EXPECT_EQ(Ubis[0].Pos, (TCoordenada{0, 0}));
  EXPECT_EQ(Ubis[1].Rect, (TRectangulo{10, 7, 20, 10}));
  AUbicacion Vacia;
  EXPECT_EQ(NormalizarUbi(Vacia), (TRectangulo{0, 0, 0, 0}));
}

TEST(RecortarUbi, KeepsWhatLiesInsideAndShrinksMatrices) {
  const TRectangulo R{0, 0, 100, 50};
  TUbicacion M = Ubi({0, 0}, {0, 0, 10, 10});
  M.Cols = 20, M.Rows = 2, M.DX = 15, M.DY = 30;
  TUbicacion Pequena = M;
  Pequena.Cols = 2;
  // The first record fills the area exactly and stays, as the border counts as inside; the second
  // ends at 101, one unit too far, and is dropped.
  AUbicacion Ubis{Ubi({0, 0}, {0, 0, 100, 50}), Ubi({1, 0}, {1, 0, 101, 10}), M, Pequena};
  AUbicacion Dentro;
  RecortarUbi(Ubis, R, Dentro);
  ASSERT_EQ(Dentro.size(), 3u);
  EXPECT_EQ(Dentro[0].Rect, R);
  // 100 units hold 7 columns at a step of 15 and 2 rows at a step of 30.
  EXPECT_EQ(Dentro[1].Cols, 7);
  EXPECT_EQ(Dentro[1].Rows, 2);
  // Room for more than it has does not grow a matrix.
  EXPECT_EQ(Dentro[2].Cols, 2);
  EXPECT_EQ(Dentro[2].Rows, 2);
}

TEST(ArmarUbis, ComposesPuzzleIntoEveryCopy) {
  TUbicacion P = Ubi({1, 0}, {0, 0, 1, 1}, 2);
  P.Rotacion = 30;
  P.IDPuzle = 9;
  TUbicacion Giro = Ubi({100, 0}, {}), Espejo = Ubi({0, 50}, {});
  Giro.Rotacion = 90;
  Giro.Cols = 3, Giro.Rows = 1, Giro.DX = 7;
  Espejo.Reflexion = 1;
  const TUbicacion Extra = Ubi({-1, -1}, {-1, -1, 0, 0}, 5);
  AUbicacion R;
  ArmarUbis({P}, {Giro, Espejo}, {Extra}, R);
  ASSERT_EQ(R.size(), 3u);
  // A quarter turn takes (1, 0) to (0, 1), and the copy's own position is added after that; the
  // angles add up to 30 + 90.
  EXPECT_EQ(R[0].Pos, (TCoordenada{100, 1}));
  EXPECT_EQ(R[0].Rotacion, 120);
  EXPECT_EQ(R[0].Reflexion, 0);
  EXPECT_EQ(R[0].Figura, 2);
  EXPECT_EQ(R[0].IDPuzle, 9);
  EXPECT_EQ(R[0].Cols, 3);
  EXPECT_EQ(R[0].DX, 7);
  // The composed record does not inherit the puzzle's rectangle, which would no longer fit after
  // turning.
  EXPECT_EQ(R[0].Rect, (TRectangulo{0, 0, 0, 0}));
  EXPECT_EQ(R[1].Pos, (TCoordenada{1, 50}));
  // Mirroring reverses the sense of rotation: 30 becomes -30, stored as 330.
  EXPECT_EQ(R[1].Rotacion, 330);
  EXPECT_EQ(R[1].Reflexion, 1);
  EXPECT_EQ(R[1].IDPuzle, 0);
  EXPECT_EQ(R[2].Figura, 5);
  EXPECT_EQ(R[2].Pos, (TCoordenada{-1, -1}));
}

TEST(OrdenarUbis, SortsByKindAndByPosition) {
  std::mt19937 Azar(5);
  AUbicacion Ubis;
  for (int I = 0; I < 200; ++I) {
    // With 200 records and only 4 * 2 * 4 = 32 kinds, ties are certain.
    TUbicacion U = Ubi({}, {0, 0, int32_t(Azar() % 20), int32_t(Azar() % 20)}, int32_t(Azar() % 4));
    U.Reflexion = int32_t(Azar() % 2);
    U.Rotacion = int32_t(Azar() % 4) * 90;
    Ubis.push_back(U);
  }
  OrdenarUbis(Ubis, CompararUbiTipo);
  // No record may come before its predecessor; asking it this way round lets equal neighbours
  // pass.
  for (size_t I = 1; I < Ubis.size(); ++I) EXPECT_FALSE(CompararUbiTipo(&Ubis[I], &Ubis[I - 1])) << I;
  OrdenarUbis(Ubis, CompararUbiPosicion);
  for (size_t I = 1; I < Ubis.size(); ++I) EXPECT_FALSE(CompararUbiPosicion(&Ubis[I], &Ubis[I - 1])) << I;
  AUbicacion Vacia;
  OrdenarUbis(Vacia, CompararUbiTipo);
  EXPECT_TRUE(Vacia.empty());
}

} // namespace
