// VixGeometriaTest.cpp - angles, orientation, point lists, arcs, clipping
// and the screen rectangle helpers.
#include "model/VixGeometria.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <gtest/gtest.h>

namespace {

constexpr double Pi = std::numbers::pi;
// The two ends of the 32-bit range lie 4294967295 apart, which no int32_t can hold, so a helper
// given both as coordinates has to widen before it subtracts.
constexpr int32_t IntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();

// Obtenido is filled while the table is being built, so the tested calls have all run before the
// checking loop starts. By then Nombre is the one thing that tells a failing row from the others.
struct TCasoReal {
  const char *Nombre;
  double Obtenido, Esperado;
};

// As above, with an exact comparison. Where rows write to shared output arguments, they do so in
// table order, and afterwards those variables hold what the last row left.
struct TCasoBool {
  const char *Nombre;
  bool Obtenido, Esperado;
};

// Distance from C to the segment AB.
double DistanciaSegmento(const TRPoint &C, const TRPoint &A, const TRPoint &B) {
  const TRPoint AB = B - A;
  // Projects C on the line AB as a fraction of its length. With C (0, 0), A (-1, 1) and B (3, 1),
  // AB is (4, 0), T is 4 / 16 = 0.25 and the nearest point is (0, 1), at distance 1. A and B must
  // differ, or this divides 0 by 0.
  double T = ((C - A) * AB) / (AB * AB);
  // Holds the foot to the segment. Without it a foot beyond A or B would give the distance to the
  // endless line, which can be shorter than the one to the segment.
  T = std::clamp(T, 0.0, 1.0);
  return (A + AB * T - C).GetModulo();
}

// --- Angles, distances, areas ------------------------------------------------------

TEST(VixGeometria, AnglesDistancesAndAreas) {
  // Normalising removes whole turns but keeps the sign, so results lie between minus one turn and
  // one turn, not from 0 up. The same rule gives rmod(-7, 3) = -1, since -7 is -2 * 3 - 1.
  const TCasoReal Casos[] = {
      {"a negative angle keeps its sign", RadianNorm(-1), -1},
      {"a full turn normalises to 0", RadianNorm(2 * Pi), 0},
      {"beyond a turn, the sign stays", RadianNorm(-2 * Pi - 0.5), -0.5},
      {"degrees: 370 is 10", GradoNorm(370), 10},
      {"degrees: -370 is -10", GradoNorm(-370), -10},
      {"radian of -90 is -pi/2", radian(-90), -Pi / 2},
      {"grado of pi is 180", grado(Pi), 180},
      {"rmod by 0 leaves the value (no NaN)", rmod(5, 0), 5},
      {"rmod takes the sign of A", rmod(-7, 3), -1},
      {"sector with a negative angle", areasector(2, -Pi), 2 * Pi},
      {"circle", areacirc(2), 4 * Pi},
      {"triangle counter-clockwise is positive", areatriang({0, 0}, {1, 0}, {0, 1}), 0.5},
      {"triangle clockwise is negative", areatriang({0, 0}, {0, 1}, {1, 0}), -0.5},
      {"edist of reals", edist(TRPoint{0, 0}, TRPoint{3, 4}), 5},
      {"edist of screen points", edist(TPoint{1, 1}, TPoint{4, 5}), 5},
      {"edist across the whole 32-bit range does not overflow", edist(TPoint{IntMin, 0}, TPoint{IntMax, 0}),
       4294967295.0},
  };
  // The tolerance is absolute. Doubles near 4294967295 are about 5e-7 apart, so at 1e-9 the
  // full-range distance has to come out exact.
  for (const TCasoReal &Caso : Casos)
    EXPECT_NEAR(Caso.Obtenido, Caso.Esperado, 1e-9) << Caso.Nombre;
}

TEST(VixGeometria, ChebyshevDistanceNeedsMoreThan32Bits) {
  EXPECT_EQ(distorto({0, 0}, {3, -7}), 7);
  // The X difference is 4294967295 and the Y difference 2147483648. Neither fits in int32_t, and
  // the larger one is the result.
  EXPECT_EQ(distorto({IntMin, IntMin}, {IntMax, 0}), 4294967295LL);
}

// --- Orientation and crossing ---------------------------------------------------------

TEST(VixGeometria, Orientation) {
  struct TCaso {
    const char *Nombre;
    TLado Obtenido, Esperado;
  };
  // The side follows from the sign of the cross product of AB and AC. Screen Y grows downwards, so
  // (0, 1) lies left of the X axis for real points and right of it for screen points. In the
  // extremes row the product is 4294967295 squared, about 1.8e19, more than even a signed 64-bit
  // integer holds.
  const TCaso Casos[] = {
      {"real points turning counter-clockwise", posrel(TRPoint{0, 0}, TRPoint{1, 0}, TRPoint{0, 1}), ldIzquierda},
      {"real points turning clockwise", posrel(TRPoint{0, 0}, TRPoint{1, 0}, TRPoint{0, -1}), ldDerecha},
      {"real collinear points", posrel(TRPoint{0, 0}, TRPoint{1, 1}, TRPoint{2, 2}), ldSobre},
      {"within 1e-9 of collinear", posrel(TRPoint{0, 0}, TRPoint{1, 0}, TRPoint{2, 1e-10}), ldSobre},
      {"the same coordinates on the screen turn the other way", posrel(TPoint{0, 0}, TPoint{1, 0}, TPoint{0, 1}),
       ldDerecha},
      {"screen collinear points", posrel(TPoint{0, 0}, TPoint{2, 2}, TPoint{5, 5}), ldSobre},
      {"screen extremes do not overflow", posrel(TPoint{IntMin, IntMin}, TPoint{IntMax, IntMin}, TPoint{IntMin, IntMax}),
       ldDerecha},
  };
  for (const TCaso &Caso : Casos)
    EXPECT_EQ(Caso.Obtenido, Caso.Esperado) << Caso.Nombre;
}

TEST(VixGeometria, ProperCrossing) {
  // A crossing counts only where each segment passes through the other. A point of one segment
  // lying on the other, as (1, 0) does in the T, is not enough, and collinear overlap does not
  // count either. Callers that care about contact need a separate test.
  const TCasoBool Casos[] = {
      {"an X crosses", interseg(TRPoint{0, 0}, TRPoint{2, 2}, TRPoint{0, 2}, TRPoint{2, 0}), true},
      {"a shared end point is no crossing", interseg(TRPoint{0, 0}, TRPoint{1, 1}, TRPoint{1, 1}, TRPoint{2, 0}),
       false},
      {"a T touching is no crossing", interseg(TRPoint{0, 0}, TRPoint{2, 0}, TRPoint{1, 0}, TRPoint{1, 5}), false},
      {"overlapping collinear segments", interseg(TRPoint{0, 0}, TRPoint{2, 0}, TRPoint{1, 0}, TRPoint{3, 0}), false},
      {"disjoint segments", interseg(TRPoint{0, 0}, TRPoint{1, 0}, TRPoint{0, 1}, TRPoint{1, 1}), false},
      {"screen X crosses", interseg(TPoint{0, 0}, TPoint{2, 2}, TPoint{0, 2}, TPoint{2, 0}), true},
      {"screen shared end", interseg(TPoint{0, 0}, TPoint{1, 1}, TPoint{1, 1}, TPoint{2, 0}), false},
  };
  for (const TCasoBool &Caso : Casos)
    EXPECT_EQ(Caso.Obtenido, Caso.Esperado) << Caso.Nombre;
}

// --- Point lists -----------------------------------------------------------------------------

const ARPoint Cuadrado{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

TEST(VixGeometria, PointInPolygon) {
  // Works on a copy, because InvertPoly changes its argument in place and the shared square is
  // const and used by other tests.
  ARPoint Horario = Cuadrado;
  InvertPoly(Horario);
  // The same point is tried against both windings, so the answer must not depend on the direction
  // of the outline. The rectangle rows put the slack between 5e-10, which is accepted, and 0.1,
  // which is not.
  const TCasoBool Casos[] = {
      {"the centre of a counter-clockwise square", PtInPoly({5, 5}, Cuadrado), true},
      {"the centre of a clockwise square", PtInPoly({5, 5}, Horario), true},
      {"a point on the far side", PtInPoly({20, 5}, Cuadrado), false},
      {"a point below", PtInPoly({5, -3}, Cuadrado), false},
      {"an empty list", PtInPoly({0, 0}, ARPoint{}), false},
      {"rectangle border counts as inside", PtInRRect({10, 5}, {0, 0, 10, 10}), true},
      {"rectangle with 1e-9 of slack", PtInRRect({10 + 5e-10, 5}, {0, 0, 10, 10}), true},
      {"outside the rectangle", PtInRRect({10.1, 5}, {0, 0, 10, 10}), false},
  };
  for (const TCasoBool &Caso : Casos)
    EXPECT_EQ(Caso.Obtenido, Caso.Esperado) << Caso.Nombre;
}

TEST(VixGeometria, PointInPlacedFigure) {
  // A 10 x 10 shape centred on the origin with a 4 x 4 hole, placed at (100, 0).
  const ARPoint Fuera{{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}};
  // The hole runs clockwise while the outer contour runs counter-clockwise. Each contour also
  // carries its own kind, ttExterior or ttInterior.
  const ARPoint Hueco{{-2, -2}, {-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
  const std::vector<TContornoFigura> Contornos{{Fuera, ttExterior}, {Hueco, ttInterior}};
  // RectForma has its corner at the origin and so its centre at (5, 5), while RectFig and the
  // contours are relative to that centre. Mixing the two frames would shift the figure by half its
  // size.
  const TRRect RectForma{0, 0, 10, 10}, RectFig{-5, -5, 5, 5};
  const TRPoint Pos{95, -5}; // plus the shape's centre (5, 5)
  // With the centre at (100, 0), the point (104, 0) becomes (4, 0), inside the 5 of the outer
  // border and beyond the 2 of the hole. The point (100, 0) becomes (0, 0), in the hole, and (0,
  // 0) becomes (-100, 0), outside RectFig.
  const TCasoBool Casos[] = {
      {"in the ring", PtInFig({104, 0}, RectForma, RectFig, Contornos, Pos, NOTRANSFORM), true},
      {"in the hole", PtInFig({100, 0}, RectForma, RectFig, Contornos, Pos, NOTRANSFORM), false},
      {"outside the rectangle", PtInFig({0, 0}, RectForma, RectFig, Contornos, Pos, NOTRANSFORM), false},
  };
  for (const TCasoBool &Caso : Casos)
    EXPECT_EQ(Caso.Obtenido, Caso.Esperado) << Caso.Nombre;
}

TEST(VixGeometria, TransformAndBound) {
  ARPoint Puntos{{1, 0}, {2, 0}};
  // The matrix is applied first and the offset added afterwards: (2, 0) turns to (0, 2) and moves
  // to (10, 2). Moving first would give (12, 0) and then (0, 12).
  TransformaPoly(Puntos, {10, 0}, TTrMat::Create(tRotacion, Pi / 2));
  EXPECT_NEAR(Puntos[1].X, 10, 1e-9);
  EXPECT_NEAR(Puntos[1].Y, 2, 1e-9);
  // A zero offset with the identity must leave the points where the previous call put them, so the
  // first one is still (10, 1).
  TransformaPoly(Puntos, ORIGEN, NOTRANSFORM);
  EXPECT_NEAR(Puntos[0].Y, 1, 1e-9);
  EXPECT_TRUE(RectPoly({}) == EMPTYRECT);
  TRRect R = RectPoly(Cuadrado);
  EXPECT_DOUBLE_EQ(R.X2, 10);
  EXPECT_DOUBLE_EQ(R.Y1, 0);
}

// --- Arcs as polylines --------------------------------------------------------------------------

TEST(VixGeometria, HalfCircleInsideWithinTolerance) {
  ARPoint Poly;
  // A negative tolerance asks for a polyline inside the circle: the vertices lie on the arc and
  // the chords may sink up to 0.1 below it.
  PoligonalArco(10, 0, Pi, -0.1, ORIGEN, {10, 0}, {-10, 0}, Poly, false);
  // A chord spanning an angle 2a has its midpoint at R * cos(a) from the centre, so the widest
  // step allowed is 2 * acos(9.9 / 10), about 0.283. Half a turn needs 11.1 of these, rounded up
  // to 12 steps and 13 points. Rounding down would break the tolerance.
  const int32_t N = static_cast<int32_t>(std::ceil(Pi / (2 * std::acos(9.9 / 10))));
  ASSERT_EQ(Poly.size(), static_cast<size_t>(N + 1));
  EXPECT_TRUE(Poly.front() == (TRPoint{10, 0}));
  EXPECT_TRUE(Poly.back() == (TRPoint{-10, 0}));
  for (size_t I = 1; I < Poly.size(); ++I) {
    EXPECT_NEAR(Poly[I].GetModulo(), 10, 1e-9) << "vertex " << I << " lies on the circle";
    EXPECT_GT(Poly[I].Y, -1e-9) << "the arc runs counter-clockwise over the upper side";
    // The midpoint is where a chord comes closest to the centre, so checking it covers the whole
    // chord. With 12 steps it lies at 10 * cos(Pi / 24), about 9.914.
    const double Medio = ((Poly[I - 1] + Poly[I]) / 2).GetModulo();
    EXPECT_LE(Medio, 10 + 1e-9);
    EXPECT_GE(Medio, 9.9 - 1e-9) << "chord " << I << " stays within 0.1 inside";
  }
}

TEST(VixGeometria, HalfCircleOutsideWithinTolerance) {
  ARPoint Poly;
  PoligonalArco(10, 0, Pi, 0.1, ORIGEN, {10, 0}, {-10, 0}, Poly, false);
  // With a positive tolerance the edges stay outside the circle and the vertices reach out to 10.1
  // at most, so the half step is acos(10 / 10.1). That again gives 12 steps, but 14 points: one
  // outer vertex per step plus the two ends of the arc.
  const int32_t N = static_cast<int32_t>(std::ceil(Pi / (2 * std::acos(10 / 10.1))));
  ASSERT_EQ(Poly.size(), static_cast<size_t>(N + 2));
  for (size_t I = 1; I < Poly.size(); ++I) {
    EXPECT_LE(Poly[I].GetModulo(), 10.1 + 1e-9);
    // Bounding the vertices is not enough here, since an edge between two outer points could still
    // cut into the circle. The distance from the centre to the whole edge rules that out.
    EXPECT_GE(DistanciaSegmento(ORIGEN, Poly[I - 1], Poly[I]), 10 - 1e-9) << "edge " << I << " lies outside";
  }
}

TEST(VixGeometria, MirroredArcTurnsTheOtherWay) {
  ARPoint Poly;
  PoligonalArco(10, 0, Pi, -0.1, ORIGEN, {10, 0}, {-10, 0}, Poly, true);
  // The two ends lie on Y = 0 and would fail the strict comparison, so just the points between
  // them are checked. Writing I + 1 < size() also avoids the wrap of size() - 1 on an empty list.
  for (size_t I = 1; I + 1 < Poly.size(); ++I)
    EXPECT_LT(Poly[I].Y, 0);
}

TEST(VixGeometria, DegenerateArcsStayBounded) {
  struct TCaso {
    const char *Nombre;
    double Radio, AngInc, Tol;
    size_t MinPuntos, MaxPuntos;
  };
  // An inside arc has one point more than its steps and an outside arc two more, hence 2 and 3 for
  // a single step. A radius of 0 or less gives the bare chord of 2 points whatever the sign of the
  // tolerance. A deviation of 50 on a radius of 10 would ask for acos(-4), which does not exist,
  // so it must be limited first. The huge sweep, cut to one turn, needs some 23 steps.
  const TCaso Casos[] = {
      {"zero sweep inside: one step", 10, 0, -0.1, 2, 2},
      {"zero sweep outside: one step", 10, 0, 0.1, 3, 3},
      {"zero tolerance takes the minimum", 10, 2 * Pi, 0, 3, 2300},
      {"tiny outside tolerance takes the minimum", 10, 2 * Pi, 1e-300, 3, 2300},
      {"inside deviation beyond the radius", 10, Pi, -50, 2, 2},
      {"zero radius gives the chord", 0, Pi, -0.1, 2, 2},
      {"negative radius gives the chord", -3, Pi, 0.1, 2, 2},
      {"a huge sweep is one turn", 10, 1e300, -0.1, 3, 100},
      {"a NaN sweep gives the chord", 10, std::nan(""), -0.1, 2, 2},
  };
  for (const TCaso &Caso : Casos) {
    ARPoint Poly;
    // Both ends are passed as (10, 0) even where the sweep is half a turn. These rows check the
    // number of points and that they are finite, not the shape.
    PoligonalArco(Caso.Radio, 0, Caso.AngInc, Caso.Tol, ORIGEN, {10, 0}, {10, 0}, Poly, false);
    EXPECT_GE(Poly.size(), Caso.MinPuntos) << Caso.Nombre;
    EXPECT_LE(Poly.size(), Caso.MaxPuntos) << Caso.Nombre;
    // The size limits alone would let a list through whose coordinates had become NaN or infinite.
    for (const TRPoint &P : Poly)
      EXPECT_TRUE(std::isfinite(P.X) && std::isfinite(P.Y)) << Caso.Nombre;
  }
}

// --- Staircase polygons ------------------------------------------------------------------------

bool TodoOrtogonal(const ARPoint &Poly) {
  // An edge is skew only if both coordinates change by more than 1e-9. Lists with fewer than two
  // points have no edges and pass, so callers check the size as well.
  for (size_t I = 1; I < Poly.size(); ++I)
    if (std::fabs(Poly[I].X - Poly[I - 1].X) > 1e-9 && std::fabs(Poly[I].Y - Poly[I - 1].Y) > 1e-9)
      return false;
  return true;
}

TEST(VixGeometria, StaircasePolygon) {
  const ARPoint Triangulo{{0, 0}, {10, 10}, {20, 0}, {0, 0}};
  struct TCaso {
    const char *Nombre;
    double Paso;
    size_t MinPuntos, MaxPuntos;
  };
  // The slanted edges climb 10 units each, so a step of 1 needs about ten stairs on both. A step
  // of 1e-12 would need 1e13 of them. MaxPasosOrto limits the stairs per edge, and the bound
  // allows two points per stair on three edges and a few to spare.
  const TCaso Casos[] = {
      {"a step of 1 makes a fine staircase", 1, 20, 200},
      {"a step of 0 makes one corner per edge", 0, 3, 8},
      {"a negative step makes one corner per edge", -2, 3, 8},
      {"a NaN step makes one corner per edge", std::nan(""), 3, 8},
      {"a vanishing step is capped", 1e-12, 20, 3 * 2 * MaxPasosOrto + 4},
  };
  for (const TCaso &Caso : Casos) {
    ARPoint Res;
    PoligonalOrto(Triangulo, Caso.Paso, Res);
    EXPECT_TRUE(TodoOrtogonal(Res)) << Caso.Nombre;
    EXPECT_GE(Res.size(), Caso.MinPuntos) << Caso.Nombre;
    EXPECT_LE(Res.size(), Caso.MaxPuntos) << Caso.Nombre;
  }
  ARPoint Res;
  PoligonalOrto(Cuadrado, 1, Res);
  EXPECT_TRUE(TodoOrtogonal(Res));
  EXPECT_LE(Res.size(), 6u) << "an axis-parallel square needs no steps";
  // Res still holds the square from the call before, so it ends up empty only if the function
  // replaces the list instead of appending to it.
  PoligonalOrto({}, 1, Res);
  EXPECT_TRUE(Res.empty());
}

TEST(VixGeometria, RotatedScreenArcEnds) {
  TPoint Q1, Q2;
  // Both ends start at (10, 0) and are turned by the same angle in opposite senses, the first
  // counter-clockwise and the second clockwise. Screen Y grows downwards, which puts "up" at -10.
  RotarExtArco({0, 0}, {10, 0}, {10, 0}, 90, 1, Q1, Q2);
  EXPECT_EQ(Q1, (TPoint{0, -10})) << "a counter-clockwise quarter goes up the screen";
  EXPECT_EQ(Q2, (TPoint{0, 10}));
  // Half a turn of IntMin about IntMax lands at 2 * IntMax - IntMin = 6442450942, far beyond the
  // range, so X stops at IntMax.
  RotarExtArco({IntMax, 0}, {IntMin, 0}, {IntMin, 0}, 180, 1, Q1, Q2);
  EXPECT_EQ(Q1.X, IntMax) << "results beyond the 32-bit range are held to it";
}

// --- Screen rectangles -----------------------------------------------------------------------------

TEST(VixGeometria, LineClipping) {
  const TRect R{0, 0, 100, 50};
  struct TCaso {
    const char *Nombre;
    TRect Linea;
    bool Visible;
    TRect Esperada; // ends in any order
  };
  // The diagonal enters at the corner (0, 0) and leaves through the bottom at (50, 50), as Y
  // reaches 50 before X reaches 100. Esperada is left blank for invisible lines, whose coordinates
  // are not compared.
  const TCaso Casos[] = {
      {"wholly left", {-20, 10, -5, 40}, false, {}},
      {"wholly below", {10, 60, 90, 70}, false, {}},
      {"inside stays", {10, 10, 90, 40}, true, {10, 10, 90, 40}},
      {"horizontal across the whole rectangle", {-50, 20, 150, 20}, true, {0, 20, 100, 20}},
      {"vertical across", {30, -10, 30, 80}, true, {30, 0, 30, 50}},
      {"diagonal through a corner region", {-10, -10, 110, 110}, true, {0, 0, 50, 50}},
      {"the full 32-bit range does not overflow", {IntMin, 25, IntMax, 25}, true, {0, 25, 100, 25}},
      {"diagonal over the full range", {IntMin, IntMin, IntMax, IntMax}, true, {0, 0, 50, 50}},
  };
  for (const TCaso &Caso : Casos) {
    // ClipLine writes the clipped ends back into its arguments, so it gets copies of the row's
    // values.
    int32_t X1 = Caso.Linea.Left, Y1 = Caso.Linea.Top, X2 = Caso.Linea.Right, Y2 = Caso.Linea.Bottom;
    const bool Visible = ClipLine(X1, Y1, X2, Y2, R);
    EXPECT_EQ(Visible, Caso.Visible) << Caso.Nombre;
    if (!Visible || !Caso.Visible)
      continue;
    // Orders the ends left to right, or top to bottom on a vertical, as the table lists them. X
    // and Y are swapped together, since swapping one alone would describe another line.
    if (X1 > X2 || (X1 == X2 && Y1 > Y2)) {
      std::swap(X1, X2);
      std::swap(Y1, Y2);
    }
    // One unit of slack leaves room for rounding where a slanted line meets a border.
    EXPECT_NEAR(X1, Caso.Esperada.Left, 1) << Caso.Nombre;
    EXPECT_NEAR(Y1, Caso.Esperada.Top, 1) << Caso.Nombre;
    EXPECT_NEAR(X2, Caso.Esperada.Right, 1) << Caso.Nombre;
    EXPECT_NEAR(Y2, Caso.Esperada.Bottom, 1) << Caso.Nombre;
  }
}

TEST(VixGeometria, ClippingAnInvertedRectangleEnds) {
  // With Left 100 and Right 0 no X is inside. Clipping that keeps moving an end to the violated
  // border could go back and forth between the two, so the call must notice this, return and
  // report nothing visible.
  int32_t X1 = -10, Y1 = 5, X2 = 200, Y2 = 7;
  EXPECT_FALSE(ClipLine(X1, Y1, X2, Y2, {100, 0, 0, 50}));
}

TEST(VixGeometria, ScreenRectangles) {
  const TCasoBool Casos[] = {
      {"overlap", RectClipped({0, 0, 10, 10}, {5, 5, 20, 20}), true},
      {"touching borders overlap", RectClipped({0, 0, 10, 10}, {10, 10, 20, 20}), true},
      {"apart", RectClipped({0, 0, 10, 10}, {11, 0, 20, 10}), false},
      {"nothing meets the empty screen rectangle", RectClipped({0, 0, 10, 10}, EMPTYSCRRECT), false},
      {"inside with borders", Rect1Dentro2({0, 0, 10, 10}, {0, 0, 10, 10}), true},
      {"not inside", Rect1Dentro2({0, 0, 11, 10}, {0, 0, 10, 10}), false},
  };
  for (const TCasoBool &Caso : Casos)
    EXPECT_EQ(Caso.Obtenido, Caso.Esperado) << Caso.Nombre;

  // Ancho is the vertical extent and Largo the horizontal one: here Top 10 and Bottom 4 give 6,
  // and below Left 5 and Right -5 give 10. Both are absolute, so an inverted rectangle gives no
  // negative size.
  EXPECT_EQ(AnchoRect({0, 10, 0, 4}), 6);
  EXPECT_EQ(LargoRect({5, 0, -5, 0}), 10);
  EXPECT_EQ(AnchoRect(EMPTYSCRRECT), 4294967294LL) << "the extent of the empty rectangle needs 33 bits";
  EXPECT_EQ(NormalizarRect({10, 20, 0, 5}), (TRect{0, 5, 10, 20}));
  EXPECT_EQ(CreceRect(TRect{0, 0, 10, 10}, 2), (TRect{-2, -2, 12, 12}));
  EXPECT_EQ(CreceRect(TRect{0, 0, 10, 10}, -2), (TRect{2, 2, 8, 8}));
  EXPECT_EQ(CreceRect(TRect{IntMin, IntMin, IntMax, IntMax}, 5), (TRect{IntMin, IntMin, IntMax, IntMax}))
      << "growing saturates instead of wrapping";
  TRRect G = CreceRect(TRRect{0, 0, 1, 1}, 0.5);
  EXPECT_DOUBLE_EQ(G.X1, -0.5);
  EXPECT_DOUBLE_EQ(G.Y2, 1.5);

  TRect C{0, 0, 10, 10};
  // The first rectangle is cut in place to the common part: the larger of the left and top borders
  // and the smaller of the right and bottom ones, giving {5, 0, 10, 8}.
  EXPECT_TRUE(ClipRect(C, {5, -5, 20, 8}));
  EXPECT_EQ(C, (TRect{5, 0, 10, 8}));
  TRect D{0, 0, 10, 10};
  // Without overlap the rectangle keeps its old value, so a caller must look at the result before
  // taking it as clipped.
  EXPECT_FALSE(ClipRect(D, {20, 20, 30, 30}));
  EXPECT_EQ(D, (TRect{0, 0, 10, 10})) << "nothing changes without overlap";
}

TEST(VixGeometria, AspectFitting) {
  TRRect W{0, 0, 100, 100};
  // W takes the canvas ratio by growing about its centre. The canvas is twice as wide as high, so
  // W needs a width of 200 for its height of 100: 50 - 100 = -50 to 50 + 100 = 150. Nothing W
  // showed before is lost.
  AjustarRects({0, 0, 200, 100}, W);
  EXPECT_DOUBLE_EQ(W.X1, -50);
  EXPECT_DOUBLE_EQ(W.X2, 150);
  EXPECT_DOUBLE_EQ(W.Y1, 0);
  EXPECT_DOUBLE_EQ(W.Y2, 100);

  TRRect V{0, 0, 100, 10};
  // The square canvas asks for a height of 100 around the centre Y of 5, hence -45 to 55.
  AjustarRects({0, 0, 100, 100}, V);
  EXPECT_DOUBLE_EQ(V.Y1, -45) << "the width grows, the length stays";
  EXPECT_DOUBLE_EQ(V.Y2, 55);

  TRRect E{1, 2, 3, 4};
  AjustarRects({0, 0, 100, 0}, E);
  EXPECT_TRUE(E == (TRRect{1, 2, 3, 4})) << "a canvas without height has no ratio: no division by zero";
  AjustarRects({0, 0, 0, 0}, E);
  EXPECT_TRUE(E == (TRRect{1, 2, 3, 4}));
}

// --- Arc constructions -----------------------------------------------------------------------------

TEST(VixGeometria, ArcFromAngle) {
  TRPoint Centro{7, 7};
  double Radio = -1;
  // The radius is half the chord over the sine of half the sweep: 0.7071 / sin(Pi / 4) = 1. The
  // start values (7, 7) and -1 show that both outputs are really written.
  ASSERT_TRUE(AngToCenRad({1, 0}, {0, 1}, Pi / 2, Centro, Radio));
  EXPECT_NEAR(Centro.X, 0, 1e-9);
  EXPECT_NEAR(Centro.Y, 0, 1e-9);
  EXPECT_NEAR(Radio, 1, 1e-9);

  ASSERT_TRUE(AngToCenRad({1, 0}, {0, 1}, -3 * Pi / 2, Centro, Radio));
  EXPECT_NEAR(Centro.X, 0, 1e-9) << "the clockwise way round has the same centre";
  EXPECT_NEAR(Radio, 1, 1e-9);

  ASSERT_TRUE(AngToCenRad({1, 0}, {0, 1}, 2 * Pi + Pi / 2, Centro, Radio));
  EXPECT_NEAR(Centro.Y, 0, 1e-9) << "a sweep beyond a turn counts modulo the turn";

  struct TCaso {
    const char *Nombre;
    double Ang;
  };
  // All these leave no usable sine of half the sweep. For a full turn, sin(Pi) in doubles is about
  // 1e-16 and not 0, so comparing with exact zero would let a radius near 6e15 through.
  const TCaso Degenerados[] = {{"a zero sweep is a straight line", 0},
                               {"a full turn is a straight line", 2 * Pi},
                               {"a negative full turn too", -2 * Pi},
                               {"no number", std::nan("")}};
  for (const TCaso &Caso : Degenerados) {
    // On failure the two outputs behave differently: the radius is set to 0, while the centre
    // keeps what the caller had.
    TRPoint C{7, 7};
    double R = 5;
    EXPECT_FALSE(AngToCenRad({1, 0}, {0, 1}, Caso.Ang, C, R)) << Caso.Nombre;
    EXPECT_EQ(R, 0) << Caso.Nombre;
    EXPECT_TRUE(C == (TRPoint{7, 7})) << Caso.Nombre << ": the centre is left unchanged";
  }
}

TEST(VixGeometria, ArcFromRadius) {
  TRPoint Centro;
  double Ang = 0;
  // Two circles of radius 1 pass through these points, centred at (0, 0) and (1, 1). The sense and
  // the larger-arc flag choose between them: counter-clockwise, the smaller arc is a quarter about
  // (0, 0) and the larger one three quarters about (1, 1).
  ASSERT_TRUE(TryRadioToCenAng({1, 0}, {0, 1}, 1, 1, false, Centro, Ang));
  EXPECT_NEAR(Centro.X, 0, 1e-9);
  EXPECT_NEAR(Centro.Y, 0, 1e-9);
  EXPECT_NEAR(Ang, Pi / 2, 1e-9);

  ASSERT_TRUE(TryRadioToCenAng({1, 0}, {0, 1}, 1, 1, true, Centro, Ang));
  EXPECT_NEAR(Centro.X, 1, 1e-9);
  EXPECT_NEAR(Centro.Y, 1, 1e-9);
  EXPECT_NEAR(Ang, 3 * Pi / 2, 1e-9);

  // Here the chord is 2 * R, so both candidate centres fall together on its midpoint and the sense
  // alone decides between Pi and -Pi.
  ASSERT_TRUE(TryRadioToCenAng({-1, 0}, {1, 0}, 1, -1, false, Centro, Ang));
  EXPECT_NEAR(Centro.X, 0, 1e-9) << "a chord equal to the diameter";
  EXPECT_NEAR(Ang, -Pi, 1e-9);

  const TCasoBool Fallos[] = {
      {"coincident points", TryRadioToCenAng({1, 1}, {1, 1}, 1, 1, false, Centro, Ang), false},
      {"zero radius", TryRadioToCenAng({0, 0}, {1, 0}, 0, 1, false, Centro, Ang), false},
      {"chord longer than the diameter", TryRadioToCenAng({0, 0}, {3, 0}, 1, 1, false, Centro, Ang), false},
  };
  for (const TCasoBool &Caso : Fallos)
    EXPECT_EQ(Caso.Obtenido, Caso.Esperado) << Caso.Nombre;
  // Ang was -Pi before the failing calls. The last of them ran while the table was built and must
  // have reset it to 0.
  EXPECT_EQ(Ang, 0);
}

TEST(VixGeometria, ArcThroughThreePoints) {
  TRPoint Centro{9, 9};
  double Radio = 0, AngIni = 1, AngInc = 0;
  ASSERT_TRUE(Try3PuntosToCentro({1, 0}, {0, 1}, {-1, 0}, Centro, Radio, AngIni, AngInc));
  EXPECT_NEAR(Centro.X, 0, 1e-9);
  EXPECT_NEAR(Centro.Y, 0, 1e-9);
  EXPECT_NEAR(Radio, 1, 1e-9);
  EXPECT_NEAR(AngIni, 0, 1e-9);
  EXPECT_NEAR(AngInc, Pi, 1e-9);

  // The end points are the same as before. Just the middle one moved, and it decides which way
  // round the arc goes.
  ASSERT_TRUE(Try3PuntosToCentro({1, 0}, {0, -1}, {-1, 0}, Centro, Radio, AngIni, AngInc));
  EXPECT_NEAR(AngInc, -Pi, 1e-9) << "through the lower side the arc runs clockwise";

  // The short way from (1, 0) to (0, -1) is a clockwise quarter, but it misses (0, 1). The sweep
  // therefore has to be the three quarters that pass through the middle point.
  ASSERT_TRUE(Try3PuntosToCentro({1, 0}, {0, 1}, {0, -1}, Centro, Radio, AngIni, AngInc));
  EXPECT_NEAR(AngInc, 3 * Pi / 2, 1e-9);

  const TCasoBool Fallos[] = {
      {"collinear points", Try3PuntosToCentro({0, 0}, {1, 1}, {2, 2}, Centro, Radio, AngIni, AngInc), false},
      {"a point doubling back on the line", Try3PuntosToCentro({0, 0}, {2, 0}, {1, 0}, Centro, Radio, AngIni, AngInc),
       false},
      {"coincident points", Try3PuntosToCentro({0, 0}, {0, 0}, {1, 0}, Centro, Radio, AngIni, AngInc), false},
  };
  for (const TCasoBool &Caso : Fallos)
    EXPECT_EQ(Caso.Obtenido, Caso.Esperado) << Caso.Nombre;
}

TEST(VixGeometria, ArcFromTangent) {
  double Radio = -1;
  bool Sentido = true;
  // The radius is the chord over twice the sine of the angle between tangent and chord: 1.4142 /
  // (2 * sin 45°) = 1. Sentido starts as true, so the expected false must have been written by the
  // call.
  ASSERT_TRUE(TryTanToRadio({1, 0}, {0, 1}, {0, 1}, Radio, Sentido));
  EXPECT_NEAR(Radio, 1, 1e-9);
  EXPECT_FALSE(Sentido) << "a tangent toward the end point gives the smaller arc";

  // The angle is now 135°, whose sine equals that of 45°. The radius cannot tell the two arcs
  // apart, so callers need Sentido as well.
  ASSERT_TRUE(TryTanToRadio({1, 0}, {0, 1}, {0, -1}, Radio, Sentido));
  EXPECT_NEAR(Radio, 1, 1e-9);
  EXPECT_TRUE(Sentido) << "a tangent away from the end point gives the larger arc";

  ASSERT_TRUE(TryTanToRadio({0, 0}, {2, 0}, {0, 1}, Radio, Sentido));
  EXPECT_NEAR(Radio, 1, 1e-9) << "a tangent square to the chord: a half circle";

  const TCasoBool Fallos[] = {
      {"a tangent along the chord", TryTanToRadio({0, 0}, {1, 0}, {2, 0}, Radio, Sentido), false},
      {"a tangent against the chord", TryTanToRadio({0, 0}, {1, 0}, {-1, 0}, Radio, Sentido), false},
      {"coincident points", TryTanToRadio({1, 1}, {1, 1}, {0, 1}, Radio, Sentido), false},
  };
  for (const TCasoBool &Caso : Fallos)
    EXPECT_EQ(Caso.Obtenido, Caso.Esperado) << Caso.Nombre;
  // The last failing row also resets the radius, which was 1 after the half circle.
  EXPECT_EQ(Radio, 0);
}

TEST(VixGeometria, AngleBetweenDirections) {
  // The difference of the two directions is moved by a whole turn when its sign does not fit the
  // sense: Pi / 2 - 2 * Pi = -3 * Pi / 2. Across the negative axis the raw angles jump from near
  // Pi to near -Pi, and the same correction gives the small angle. Equal directions give 0, not a
  // full turn.
  const TCasoReal Casos[] = {
      {"counter-clockwise quarter", AngHasta({1, 0}, {0, 1}, 1), Pi / 2},
      {"clockwise the long way", AngHasta({1, 0}, {0, 1}, -1), -3 * Pi / 2},
      {"counter-clockwise across the negative axis", AngHasta({-1, 0.5}, {-1, -0.5}, 1),
       2 * std::atan(0.5)},
      {"no sense gives 0", AngHasta({1, 0}, {0, 1}, 0), 0},
      {"the same direction", AngHasta({1, 1}, {2, 2}, 1), 0},
  };
  for (const TCasoReal &Caso : Casos)
    EXPECT_NEAR(Caso.Obtenido, Caso.Esperado, 1e-9) << Caso.Nombre;
}

} // namespace
