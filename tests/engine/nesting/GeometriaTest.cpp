// GeometriaTest.cpp - records, angle arithmetic, exact rationals and the
// polygon tools of the nesting engine.
#include "nesting/Geometria.h"

#include <gtest/gtest.h>

#include <random>

using namespace MotorUbi;

namespace {

// The points go up the left side first, which is clockwise with Y upwards, so GetArea comes out
// positive; the first point is repeated at the end because a contour is stored closed.
TContorno Cuadrado(int32_t X, int32_t Y, int32_t Lado) {
  return TContorno({{X, Y}, {X, Y + Lado}, {X + Lado, Y + Lado}, {X + Lado, Y}, {X, Y}});
}

TEST(Norm180, MakesEveryStepADivisorOf180) {
  struct {
    // The expected values are the greatest common divisor with 180, sign ignored: 100 gives 20 and
    // 270 gives 90. The exception is a full turn: 360 gives 0, the same as no rotation, and not
    // 180.
    int32_t Paso, Esperado;
  } Casos[] = {{0, 0}, {360, 0}, {45, 45}, {-90, 90}, {100, 20}, {270, 90}, {180, 180}, {7, 1}};
  for (const auto &C : Casos) EXPECT_EQ(Norm180(C.Paso), C.Esperado) << "step " << C.Paso;
}

TEST(RotacionComun, CombinesStepsByGreatestCommonDivisor) {
  EXPECT_EQ(RotacionComun({0, 0}), 0);
  // A zero step is neutral and does not force the result to 0; only a list of zeros gives 0, as
  // above.
  EXPECT_EQ(RotacionComun({0, 90, 60}), 30);
  // Even a single step is reduced against 180, so the result is 20 and not 100.
  EXPECT_EQ(RotacionComun({100}), 20);
  EXPECT_EQ(mcm(4, 6), 12);
  EXPECT_EQ(mcm(0, 6), 0);
}

TEST(TRectangulo, ConstructionEmptinessAndUnion) {
  // Corners may come in any order; Create sorts them into minimum and maximum.
  EXPECT_EQ(TRectangulo::Create(5, 7, 1, 2), (TRectangulo{1, 2, 5, 7}));
  const TRectangulo Plano = TRectangulo::Create(0, 0, 0, 5);
  EXPECT_TRUE(Plano.EsVacio());
  EXPECT_EQ(Plano.Area(), 0);
  const TRectangulo R = TRectangulo::Create(1, 2, 4, 8);
  // Vacio is the neutral element of the union, so a bounding box can be accumulated from it.
  EXPECT_EQ(TRectangulo::Vacio() | R, R);
  EXPECT_EQ(R.Area(), 18);
  EXPECT_EQ(R.AreaCreci(1), 5 * 8);
  // For growth, the empty rectangle counts as having zero sides: (0 + 2 * 3) squared is 36.
  EXPECT_EQ(TRectangulo::Vacio().AreaCreci(3), 36);
  // The empty rectangle stays empty when moved instead of wrapping round.
  EXPECT_EQ((TRectangulo::Vacio() + TCoordenada{5, 5}), TRectangulo::Vacio());
  // A quarter turn takes (x, y) to (-y, x): (1, 2) becomes (-2, 1) and (4, 8) becomes (-8, 4), and
  // the corners are then sorted again.
  EXPECT_EQ((R < 90), TRectangulo::Create(-8, 1, -2, 4));
}

TEST(TCoordenada, RotationIsExactOnQuarterTurnsAndRoundedOtherwise) {
  struct {
    int32_t Angulo;
    TCoordenada Esperado;
  } Casos[] = {{90, {-4, 3}}, {180, {-3, -4}}, {270, {4, -3}}, {-90, {4, -3}}, {360, {3, 4}}, {45, {-1, 5}}};
  // At 45 degrees the exact result is about (-0.71, 4.95), which rounds to (-1, 5).
  for (const auto &C : Casos) EXPECT_EQ((TCoordenada{3, 4} < C.Angulo), C.Esperado) << C.Angulo;
  // Reflection 1 negates Y; reflection 2, below, leaves the point as it is.
  EXPECT_EQ((TCoordenada{3, 4} > 1), (TCoordenada{3, -4}));
  EXPECT_EQ((TCoordenada{3, 4} > 2), (TCoordenada{3, 4}));
}

TEST(TContorno, AreaSignFollowsOrientationAndEdgesAreNotInterior) {
  TContorno Horario({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
  TContorno Antihorario = Horario;
  InvertirPuntos(Antihorario.Puntos);
  EXPECT_EQ(Horario.GetArea(), 1);
  EXPECT_EQ(Antihorario.GetArea(), -1);
  const TContorno C = Cuadrado(0, 0, 10);
  EXPECT_TRUE(C.EsPuntoInterior({5, 5}));
  EXPECT_FALSE(C.EsPuntoInterior({0, 5}));
  EXPECT_FALSE(C.EsPuntoInterior({5, 10}));
  EXPECT_FALSE(C.EsPuntoInterior({11, 5}));
  // Reflection keeps the orientation of an outer contour.
  EXPECT_EQ((C > 1).GetArea(), 100);
  EXPECT_EQ((C < 90).GetArea(), 100);
}

TEST(InterseccionRectas, ParallelAndOutOfRangeLinesDoNotCross) {
  TFraccion X, Y;
  EXPECT_FALSE(InterseccionRectas(EcuacionRecta({0, 0}, {10, 10}), EcuacionRecta({0, 1}, {10, 11}), X, Y));
  // Nearly parallel lines whose crossing lies beyond 2^30.
  EXPECT_FALSE(
      InterseccionRectas(EcuacionRecta({0, 0}, {1000000, 1}), EcuacionRecta({0, -2000}, {1000000, -2000}), X, Y));
  // Within 2^30 the crossing is found, also beyond the area's largest size.
  ASSERT_TRUE(InterseccionRectas(EcuacionRecta({0, 0}, {1000000, 1}), EcuacionRecta({0, -20}, {1000000, -20}), X, Y));
  // The line y = x / 1000000 meets y = -20 at x = -20000000. At y = -2000, as above, it would be x
  // = -2000000000, whose size exceeds 2^30 = 1073741824.
  EXPECT_EQ(X, TFraccion::Create(-20000000));
  ASSERT_TRUE(InterseccionRectas(EcuacionRecta({0, 0}, {3, 3}), EcuacionRecta({0, 1}, {1, 0}), X, Y));
  EXPECT_EQ(X, TFraccion::Create(1, 2));
  EXPECT_EQ(Y, TFraccion::Create(1, 2));
}

TEST(InterseccionRectas, CrossingsFarFromTheOriginAreExact) {
  // x = 12345678 + (y - 8000000) / 3, crossed at y = 9000000.
  const TRecta L1 = EcuacionRecta({12345678, 8000000}, {12345679, 8000003});
  const TRecta L2 = EcuacionRecta({1, 9000000}, {16000000, 9000000});
  TFraccion X, Y;
  ASSERT_TRUE(InterseccionRectas(L1, L2, X, Y));
  // The crossing is 38037034 / 3, not a whole number, so a result rounded to units would fail
  // here.
  EXPECT_EQ(X, TFraccion::Create(3 * int64_t(12345678) + 1000000, 3));
  EXPECT_EQ(Y, TFraccion::Create(9000000));
}

TEST(TFraccion, FloorDivisionAndRounding) {
  const TFraccion F = TFraccion::Create(-7, 2); // -3.5
  EXPECT_EQ(F.Entero, -4);
  // The remainder is never negative here because the whole part is the floor: -4 * 2 + 1 = -7.
  EXPECT_EQ(F.Resto, 1);
  EXPECT_EQ(F.Piso(), -4);
  EXPECT_EQ(F.Techo(), -3);
  EXPECT_EQ(F.Redondear(), -4); // an exact half rounds down
  // A negative denominator passes its sign to the value: 7 / -3 is about -2.33, so it rounds to
  // -2.
  EXPECT_EQ(TFraccion::Create(7, -3).Redondear(), -2);
  EXPECT_EQ(TFraccion::Create(6, 3).Denominador, 1);
}

TEST(TFraccion, ComparisonsAgreeWithCrossMultiplication) {
  std::mt19937_64 Azar(7);
  std::uniform_int_distribution<int64_t> Numero(-(int64_t(1) << 40), int64_t(1) << 40);
  std::uniform_int_distribution<int64_t> Pequeno(-50, 50);
  for (int I = 0; I < 20000; ++I) {
    // Half of the cases with small numbers, so that equal values in different
    // forms occur often.
    auto Sacar = [&] { return I % 2 ? Numero(Azar) : Pequeno(Azar); };
    int64_t N1 = Sacar(), D1 = Sacar(), N2 = Sacar(), D2 = Sacar();
    // Zero denominators are replaced, once by 1 and once by -1, so both signs still occur.
    if (D1 == 0) D1 = 1;
    if (D2 == 0) D2 = -1;
    const TFraccion F = TFraccion::Create(N1, D1), G = TFraccion::Create(N2, D2);
    // N1/D1 ? N2/D2 with positive denominators: N1*D2 ? N2*D1 in 128 bits.
    const __int128 A = __int128(D1 < 0 ? -N1 : N1) * (D2 < 0 ? -D2 : D2);
    // The factors reach 2^40, so a product can reach 2^80 and would overflow 64 bits.
    const __int128 B = __int128(D2 < 0 ? -N2 : N2) * (D1 < 0 ? -D1 : D1);
    const int Esperado = A < B ? -1 : (A > B ? 1 : 0);
    ASSERT_EQ(CompararFracciones(F, G), Esperado) << N1 << "/" << D1 << " vs " << N2 << "/" << D2;
    ASSERT_EQ(F < G, Esperado < 0);
    ASSERT_EQ(F == G, Esperado == 0);
  }
}

TEST(Orientacion, ToleranceTreatsNearlyCollinearPointsAsStraight) {
  // With Y upwards, 1 is a left turn: the cross product of (10, 0) and (20, 1) is 10. The mirrored
  // point below gives -1.
  EXPECT_EQ(Orientacion({0, 0}, {10, 0}, {20, 1}, false), 1);
  EXPECT_EQ(Orientacion({0, 0}, {10, 0}, {20, -1}, false), -1);
  EXPECT_EQ(Orientacion({0, 0}, {100, 0}, {200, 0}, false), 0);
  EXPECT_EQ(Orientacion({0, 0}, {100, 0}, {101, 0}, true), 0);
  EXPECT_EQ(Orientacion({0, 0}, {100, 0}, {100, 5}, true), 1);
}

TEST(SimplificarContorno, DropsRepeatsAndCollinearPointsAndCloses) {
  ACoordenada P{{0, 0}, {0, 0}, {0, 5}, {0, 10}, {10, 10}, {10, 0}, {5, 0}, {0, 0}};
  SimplificarContorno(P, true);
  EXPECT_EQ(P, (ACoordenada{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
  // This contour starts in the middle of its left side, so the point to drop is both the first and
  // the last; four corners and a new closing point remain.
  ACoordenada Q{{0, 5}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 5}};
  SimplificarContorno(Q, true);
  EXPECT_EQ(Q.size(), 5u) << "the collinear closing vertex goes too";
}

TEST(LimpiarContorno, KeepsCornersAndDropsPointsOnEdges) {
  ACoordenada P{{0, 0}, {0, 4}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  LimpiarContorno(P);
  EXPECT_EQ(P, (ACoordenada{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}));
}

TEST(PartirAristas, NoEdgeReachesTwoToTheTwenty) {
  ACoordenada P{{0, 0}, {0, 4000000}, {4000000, 4000000}, {0, 0}};
  PartirAristas(P);
  for (size_t I = 0; I + 1 < P.size(); ++I) EXPECT_LT(DistanciaCheb(P[I], P[I + 1]), 1048575);
  // The slanted edge is split too, and the area must stay exactly the same; the product needs 64
  // bits.
  EXPECT_EQ(TContorno(P).GetArea(), int64_t(4000000) * 4000000 / 2);
}

TEST(Crecer, GrowsSquaresAndLines) {
  TContorno C = Cuadrado(0, 0, 10);
  C.Crecer(2);
  // Each side moves out by 2, so 10 becomes 14 and 14 * 14 = 196; the corners stay square, with no
  // extra points.
  EXPECT_EQ(C.GetArea(), 196);
  EXPECT_EQ(C.GetRect(), TRectangulo::Create(-2, -2, 12, 12));
  EXPECT_EQ(C.Puntos.size(), 5u);

  TContorno Igual = Cuadrado(0, 0, 10);
  Igual.Crecer(0);
  EXPECT_EQ(Igual.GetArea(), 100) << "a zero kerf leaves an area unchanged";

  // A line becomes a capped band, at least 2 wide also with no kerf.
  TContorno Linea({{0, 0}, {10, 0}, {0, 0}});
  Linea.Lineal = true;
  Linea.Crecer(0);
  EXPECT_EQ(Linea.GetRect(), TRectangulo::Create(-2, -2, 12, 2));
  // The band runs from -2 to 12 along X and from -2 to 2 along Y, hence 14 by 4.
  EXPECT_EQ(Linea.GetArea(), 14 * 4);

  // An acute corner stays inside the square of half-side d around the vertex.
  TContorno Triangulo({{0, 0}, {50, 100}, {100, 0}, {0, 0}});
  Triangulo.Crecer(5);
  const TRectangulo R = Triangulo.GetRect();
  EXPECT_GE(R.Y2, 100);
  // Extending both slanted sides until they meet would put the tip near Y = 111, so the corner has
  // to be cut off.
  EXPECT_LE(R.Y2, 105);
  EXPECT_EQ(R.Y1, -5);
}

TEST(DistriRect, CountsCopiesAndNeverGivesLessThanOne) {
  struct {
    int32_t LargoArea, AnchoArea, Largo, Ancho, PasoX, PasoY, Cols, Rows;
  } Casos[] = {
      {100, 50, 10, 10, 10, 10, 10, 5}, // exact fit
      {105, 50, 10, 10, 12, 10, 8, 5},  // steps with a gap
      {5, 5, 10, 10, 10, 10, 1, 1},     // object larger than the area
      {100, 100, 10, 10, 0, -3, 1, 1},  // no step: one copy, no division by zero
  };
  for (const auto &C : Casos) {
    // Starting from 0 shows that the call writes both results, since every expected count is at
    // least 1.
    int32_t Cols = 0, Rows = 0;
    DistriRect(C.LargoArea, C.AnchoArea, C.Largo, C.Ancho, C.PasoX, C.PasoY, Cols, Rows);
    // The counts follow 1 + (area - size) / step, rounded down: 1 + (105 - 10) / 12 = 8. A count
    // of 1 does not prove that the object fits, as the third case shows.
    EXPECT_EQ(Cols, C.Cols);
    EXPECT_EQ(Rows, C.Rows);
  }
}

TEST(QuickSort, SortsRangesAndSurvivesANonStrictComparison) {
  std::mt19937 Azar(3);
  std::vector<int> V(500);
  for (int &X : V) X = int(Azar() % 50);
  std::vector<int> Esperado = V;
  std::sort(Esperado.begin() + 10, Esperado.end() - 10);
  // Both bounds are inclusive, so the last index is 489, while std::sort above takes an exclusive
  // end. The ten values at either end must stay untouched.
  QuickSort(V, [](int A, int B) { return A < B; }, 10, int32_t(V.size()) - 11);
  EXPECT_EQ(V, Esperado);
  std::vector<int> Todos(100, 4);
  // With <= an element counts as smaller than its equals, so on equal values a scan that relies on
  // the comparison alone to stop would run past the range.
  QuickSort(Todos, [](int A, int B) { return A <= B; }, 0, 99); // must stay in bounds
  EXPECT_EQ(Todos, std::vector<int>(100, 4));
}

TEST(Contadores, SerialNumbersAreDistinctAcrossCalls) {
  const int32_t A = NuevoIdFigura(), B = NuevoIdFigura();
  EXPECT_GT(B, A);
  // This reads a shared value, so it holds only while no earlier test in the same process has
  // changed it.
  EXPECT_EQ(Procesadores.load(), 2);
}

} // namespace
