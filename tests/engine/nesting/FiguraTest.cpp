// FiguraTest.cpp - the derived geometry of nesting figures: union, grown
// shape, rectangles at every orientation, holes taken out and restored.
#include "nesting/Figura.h"

#include "nesting/BaseHods.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace MotorUbi;

namespace {

// Closed outline that runs up the left side first. The direction matters: the same points reversed
// make a hole.
ACoordenada Rect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return {{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}, {X1, Y1}};
}

// Holes count as negative, so the sum is the net area.
int64_t AreaTotal(const AContorno &Contornos) {
  int64_t A = 0;
  for (const TContorno &C : Contornos) A += C.GetArea();
  return A;
}

TEST(TFigura, NewFigureDefaultsAndMultiplicities) {
  TFigura F, G;
  EXPECT_NE(F.GetId(), G.GetId());
  EXPECT_EQ(F.GetIdConHuecos(), F.GetId());
  EXPECT_EQ(F.GetMulPuzle(), 1);
  EXPECT_EQ(F.GetMulRelleno(), 2147483647);
  // A puzzle count of 0 still reads as 1, whereas a fill count that is set is taken as it is.
  // Unset, the latter reads as the largest 32-bit value.
  F.MulPuzle = 0, F.MulRelleno = 3;
  EXPECT_EQ(F.GetMulPuzle(), 1);
  EXPECT_EQ(F.GetMulRelleno(), 3);
  EXPECT_TRUE(F.Puzle && F.Relleno);
  EXPECT_EQ(F.GetRect(), (TRectangulo{0, 0, 0, 0}));
  // The greatest common divisor of 100 and 360 is 20, so repeated turns of 100 degrees reach the
  // 360 / 20 = 18 multiples of 20.
  F.SetRotacion(100);
  EXPECT_EQ(F.GetRotacion(), 20);
  EXPECT_EQ(F.GetRotaciones(), 18);
  F.SetReflexion(3);
  EXPECT_EQ(F.GetReflexion(), 1);
  // An empty point list adds nothing.
  F.AddCon({});
  EXPECT_TRUE(F.GetContornos().empty());
}

TEST(TFigura, KerfGrowsAndShrinksASquare) {
  struct {
    int32_t Sangria;
    TRectangulo Esperado;
  } Casos[] = {{0, {0, 0, 100, 100}}, {10, {-10, -10, 110, 110}}, {-10, {10, 10, 90, 90}}};
  // The kerf counts on every side: 10 makes 120 x 120 = 14400 and -10 makes 80 x 80 = 6400, while
  // the plain area stays at 10000. The shrunk outline must not turn into a hole.
  for (const auto &C : Casos) {
    TFigura F;
    F.AddCon(Rect(0, 0, 100, 100));
    F.SetSangria(C.Sangria);
    ASSERT_EQ(F.GetCreci().size(), 1u) << C.Sangria;
    EXPECT_EQ(F.GetRectCreci(), C.Esperado) << C.Sangria;
    EXPECT_EQ(F.GetAreaCreci(), C.Esperado.Area()) << C.Sangria;
    EXPECT_FALSE(F.GetCreci()[0].Hueco);
    EXPECT_EQ(F.GetArea(), 10000);
    EXPECT_FALSE(F.GetTrapes().empty());
  }
}

TEST(TFigura, ChangingTheKerfDropsTheGrownShapeOnly) {
  TFigura F;
  F.AddCon(Rect(0, 0, 10, 10));
  F.SetSangria(2);
  // Asking for the rectangle here makes sure a grown shape exists before the kerf changes; a stale
  // one would still give -2 and 12 below.
  EXPECT_EQ(F.GetRectCreci(), (TRectangulo{-2, -2, 12, 12}));
  F.SetSangria(3);
  EXPECT_EQ(F.GetRectCreci(), (TRectangulo{-3, -3, 13, 13}));
  EXPECT_EQ(F.GetRect(), (TRectangulo{0, 0, 10, 10}));
}

TEST(TFigura, LineIsLinealWithItsLengthAsAreaAndGrowsWithSquareEnds) {
  for (int32_t D : {0, 1, 2, 5}) {
    TFigura F;
    F.AddCon({{0, 0}, {30, 0}});
    F.SetSangria(D);
    ASSERT_EQ(F.GetUnion().size(), 1u);
    EXPECT_TRUE(F.GetUnion()[0].Lineal);
    EXPECT_EQ(F.GetArea(), 30);
    // A line grows by at least 2, so even kerf 0 gives it an area: 34 x 4 = 136. With 5 it is 40 x
    // 10 = 400, as the ends grow too.
    const int32_t E = std::max(D, 2);
    EXPECT_EQ(F.GetRectCreci(), (TRectangulo{-E, -E, 30 + E, E})) << D;
    EXPECT_EQ(F.GetAreaCreci(), int64_t(30 + 2 * E) * 2 * E) << D;
  }
}

TEST(TFigura, ANegativeKerfStillGrowsLinesAndShrinksAreas) {
  TFigura F;
  F.AddCon({{0, 0}, {30, 0}});
  F.AddCon(Rect(100, 0, 200, 100));
  F.SetSangria(-5);
  // The line has no inside to lose: it grows by |kerf|; the square shrinks.
  EXPECT_EQ(F.GetRectCreci(), (TRectangulo{-5, -5, 195, 95}));
  // The line becomes 40 x 10 = 400 and the square 90 x 90 = 8100, in all 8500.
  EXPECT_EQ(F.GetAreaCreci(), 40 * 10 + 90 * 90);
}

TEST(TFigura, HolesAreTakenOutAndRestoredWithTheirIdentity) {
  TFigura F;
  F.AddCon(Rect(0, 0, 100, 100));
  ACoordenada H = Rect(20, 20, 80, 80);
  InvertirPuntos(H);
  F.AddCon(H);
  EXPECT_EQ(F.GetUnion().size(), 2u);
  EXPECT_EQ(F.GetArea(), 10000 - 3600);
  // Without its holes the figure is another geometry and takes another Id, so hodographs stored
  // for one form are not used for the other.
  const int32_t Id = F.GetId();
  F.QuitarHuecos();
  EXPECT_NE(F.GetId(), Id);
  EXPECT_EQ(F.GetIdConHuecos(), Id);
  EXPECT_EQ(F.GetUnion().size(), 1u);
  EXPECT_EQ(F.GetArea(), 10000);
  // The hole-less geometry's hodographs go with it.
  AFigura Par{F};
  BaseHods.RegistrarFiguras(Par);
  // The copy in Par has the same Id as F, so registering Par registers this number. Restoring the
  // holes must drop it again.
  const int32_t SinHuecos = F.GetId();
  ASSERT_TRUE(BaseHods.Registrada(SinHuecos));
  F.RestaurarHuecos();
  EXPECT_FALSE(BaseHods.Registrada(SinHuecos));
  EXPECT_EQ(F.GetId(), Id);
  EXPECT_EQ(F.GetUnion().size(), 2u);
  EXPECT_EQ(F.GetArea(), 6400);
  EXPECT_EQ(AreaTotal(F.GetUnion()), 6400);
  // Without holes nothing changes; restoring then does nothing.
  TFigura G;
  G.AddCon(Rect(0, 0, 5, 5));
  const int32_t IdG = G.GetId();
  G.QuitarHuecos();
  G.RestaurarHuecos();
  EXPECT_EQ(G.GetId(), IdG);
}

TEST(TFigura, RotatedRectanglesOfARectangle) {
  TFigura F;
  F.AddCon(Rect(0, 0, 30, 10));
  // A quarter turn takes (x, y) to (-y, x), so the 30 x 10 rectangle lands at x from -10 to 0.
  // Mirroring negates y and comes before the turn, which is why the mirrored one lies at x from 0
  // to 10.
  const TRectangulo R90 = F.GetRectRot(0, 90);
  EXPECT_EQ(R90, (TRectangulo{-10, 0, 0, 30}));
  const TRectangulo R90M = F.GetRectRot(1, 90);
  EXPECT_EQ(R90M.Largo(), 10);
  EXPECT_EQ(R90M.Ancho(), 30);
  EXPECT_EQ(R90M, (TRectangulo{0, 0, 10, 30}));
  EXPECT_EQ(F.GetRectRot(1, 0), (TRectangulo{0, -10, 30, 0}));
}

// Bounding rectangle of every union vertex mirrored, then turned.
TRectangulo Referencia(const TFigura &F, int32_t R, int32_t A) {
  TRectangulo B;
  for (const TContorno &C : F.GetUnion())
    for (const TCoordenada &P : C.Puntos) B = B | ((P > R) < A);
  return B;
}

TEST(TFigura, RectRotMatchesTheTransformedVerticesAtEveryOrientation) {
  TFigura F;
  F.AddCon({{0, 0}, {-300, 500}, {700, 900}, {1000, 100}, {400, -200}, {0, 0}});
  for (int32_t R = 0; R < 2; ++R)
    for (int32_t A = -90; A < 360; ++A) {
      const TRectangulo Obtenido = F.GetRectRot(R, A), Esperado = Referencia(F, R, A);
      // Quarter turns need no rounding, so they must match exactly.
      if (gn(A) % 90 == 0) {
        EXPECT_EQ(Obtenido, Esperado) << R << " " << A;
        continue;
      }
      // Other angles round each vertex once through the tables; the two ways
      // may differ by one unit.
      EXPECT_NEAR(Obtenido.X1, Esperado.X1, 1) << R << " " << A;
      EXPECT_NEAR(Obtenido.Y1, Esperado.Y1, 1) << R << " " << A;
      EXPECT_NEAR(Obtenido.X2, Esperado.X2, 1) << R << " " << A;
      EXPECT_NEAR(Obtenido.Y2, Esperado.Y2, 1) << R << " " << A;
    }
}

TEST(TFigura, TryAnguloCabeTriesTheStepsInOrder) {
  TFigura F;
  F.AddCon(Rect(0, 0, 30, 10));
  int32_t Angulo = -1;
  // The figure is 30 x 10 and would need a quarter turn. An exact fit counts as fitting, as the
  // next calls show, and one unit less does not.
  EXPECT_FALSE(F.TryAnguloCabe(10, 30, Angulo)); // step 0: only the angle 0
  EXPECT_TRUE(F.TryAnguloCabe(30, 10, Angulo));
  EXPECT_EQ(Angulo, 0);
  F.SetRotacion(90);
  EXPECT_TRUE(F.TryAnguloCabe(10, 30, Angulo));
  EXPECT_EQ(Angulo, 90);
  EXPECT_FALSE(F.TryAnguloCabe(9, 30, Angulo));
}

TEST(TFigura, FigureOrderIsLargerRectangleFirstThenSmallerOwner) {
  TFigura A, B, C;
  // B comes first with 200. A and C both have 100, so the owner decides and 2 goes before 5; where
  // a rectangle lies plays no part.
  A.AddCon(Rect(0, 0, 10, 10)), A.Dueno = 5;
  B.AddCon(Rect(0, 0, 20, 10)), B.Dueno = 9;
  C.AddCon(Rect(5, 5, 15, 15)), C.Dueno = 2;
  std::vector<TFigura *> Figs{&A, &B, &C};
  QuickSort(Figs, CompararFiguras, 0, 2);
  EXPECT_EQ(Figs[0], &B);
  EXPECT_EQ(Figs[1], &C);
  EXPECT_EQ(Figs[2], &A);
}

// --- Grown shapes of cell figures against a grid reference -----------------------

using TCeldas = std::set<std::pair<int32_t, int32_t>>;
// Side of a cell: cell (X, Y) covers the units from 10 X to 10 X + 9, and likewise in Y.
constexpr int32_t Lado = 10;

// Area of the figure grown (D > 0) or shrunk (D < 0) by a square of
// half-side |D|, counted over unit squares.
int64_t AreaDeReferencia(const TCeldas &Celdas, int32_t D) {
  // Integer division rounds towards zero, so -5 / 10 would fall into cell 0. Negative units are
  // therefore kept out explicitly.
  const auto Cubierto = [&](int32_t X, int32_t Y) {
    return Celdas.contains({X >= 0 ? X / Lado : -1, Y >= 0 ? Y / Lado : -1}) && X >= 0 && Y >= 0;
  };
  int64_t Area = 0;
  const int32_t E = D < 0 ? -D : D;
  // The cells end at 50 at most, so the window reaches past anything that growing by E can cover.
  for (int32_t X = -E - 1; X < 6 * Lado + E + 1; ++X)
    for (int32_t Y = -E - 1; Y < 6 * Lado + E + 1; ++Y) {
      // The unit square [X, X + 1] x [Y, Y + 1] grown by E meets (D > 0) or
      // lies inside (D < 0) the figure.
      bool Alguno = false, Todos = true;
      // A unit counts as grown when some unit within E of it is covered, and as shrunk when all of
      // them are. For one cell and E = 2 that makes 14 x 14 = 196 or 6 x 6 = 36.
      for (int32_t I = X - E; I <= X + E; ++I)
        for (int32_t J = Y - E; J <= Y + E; ++J) {
          const bool C = Cubierto(I, J);
          Alguno = Alguno || C;
          Todos = Todos && C;
        }
      Area += D > 0 ? Alguno : Todos;
    }
  return Area;
}

TEST(TFigura, GrownAndShrunkCellFiguresMatchAGridReference) {
  std::mt19937 Azar(9);
  for (int Caso = 0; Caso < 30; ++Caso) {
    TCeldas Celdas;
    // At most 8 of the 25 possible cells, so the loop that skips repeated ones does end. The fixed
    // seed gives the same cases on each run.
    const int Cuantas = 1 + int(Azar() % 8);
    while (int(Celdas.size()) < Cuantas) Celdas.insert({int32_t(Azar() % 5), int32_t(Azar() % 5)});
    // Even cases grow and odd ones shrink, by 1 to 4. That is less than half a cell, so no cell
    // vanishes.
    const int32_t D = (Caso % 2 ? -1 : 1) * int32_t(1 + Azar() % 4);
    TFigura F;
    for (const auto &[X, Y] : Celdas) F.AddCon(Rect(X * Lado, Y * Lado, (X + 1) * Lado, (Y + 1) * Lado));
    // Neighbouring cells must be joined before the kerf is applied: two in a row shrunk by 1 leave
    // 18 x 8 = 144, whereas one by one they would leave 2 x 64 = 128.
    F.SetSangria(D);
    EXPECT_EQ(F.GetArea(), int64_t(Celdas.size()) * Lado * Lado) << Caso;
    EXPECT_EQ(F.GetAreaCreci(), AreaDeReferencia(Celdas, D)) << "case " << Caso << " kerf " << D;
  }
}

} // namespace
