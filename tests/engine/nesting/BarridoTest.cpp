// BarridoTest.cpp - union, trapezoids and hodograph outlines of the sweep
// engine, checked against small independent references written here.
#include "nesting/Barrido.h"

#include "nesting/Excepciones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace MotorUbi;

namespace {

// The points run up the left side first, so the default is clockwise with Y upwards, and this
// direction has positive area. The first point is repeated at the end because the helpers here
// read edges as consecutive pairs.
TContorno Rectangulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Antihorario = false) {
  ACoordenada P{{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}, {X1, Y1}};
  if (Antihorario) InvertirPuntos(P);
  return TContorno(P, Antihorario);
}

// Areas are signed, so holes subtract themselves: a square of 100 with a 3 by 3 hole gives 100 - 9
// = 91.
int64_t AreaTotal(const AContorno &Contornos) {
  int64_t Area = 0;
  for (const TContorno &C : Contornos) Area += C.GetArea();
  return Area;
}

// Winding number of the contours around (X/2, Y/2): doubled coordinates keep
// cell centres on integers.
int Vueltas(const AContorno &Contornos, int64_t X, int64_t Y) {
  // Counts the edges crossed by a ray from the point towards larger X. Clockwise contours come out
  // as -1 here, opposite to TBarra::Signo; the callers only compare the result with 0, so the sign
  // does not matter to them.
  int W = 0;
  for (const TContorno &C : Contornos)
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
      // The contour is doubled to match X and Y, which callers already pass doubled: the centre of
      // a 0..5 square is passed as (5, 5), not 2.5. The widening to 64 bits comes before the
      // doubling and keeps the cross product from overflowing.
      const int64_t X1 = 2 * int64_t(C.Puntos[I].X), Y1 = 2 * int64_t(C.Puntos[I].Y);
      const int64_t X2 = 2 * int64_t(C.Puntos[I + 1].X), Y2 = 2 * int64_t(C.Puntos[I + 1].Y);
      const int64_t Cruz = (X2 - X1) * (Y - Y1) - (X - X1) * (Y2 - Y1);
      // The lower end of an edge is included and the upper one is not, so a ray through a vertex
      // shared by two rising edges counts it once, and horizontal edges never count.
      if (Y1 <= Y && Y2 > Y && Cruz > 0) ++W;
      if (Y2 <= Y && Y1 > Y && Cruz < 0) --W;
    }
  return W;
}

// An axis-parallel shape as signed bars: the reference for orthogonal input.
struct TBarra {
  int32_t X1, Y1, X2, Y2;
  // 1 for a clockwise shape, -1 for a counter-clockwise one, and 0 for a bar that only contributes
  // its grid lines without covering anything.
  int Signo;
};

// Cover count of signed bars over a coordinate-compressed grid.
class TRejilla {
public:
  // Builds a two-dimensional difference table: each bar marks only its four corners, and a running
  // sum then spreads the marks over the cells. The coordinates must be sorted and unique before
  // Indice is used on them.
  explicit TRejilla(const std::vector<TBarra> &Barras) {
    for (const TBarra &B : Barras) {
      Xs.push_back(B.X1), Xs.push_back(B.X2), Ys.push_back(B.Y1), Ys.push_back(B.Y2);
    }
    Ordenar(Xs);
    Ordenar(Ys);
    Cuenta.assign((Xs.size() + 1) * (Ys.size() + 1), 0);
    for (const TBarra &B : Barras) {
      const size_t I1 = Indice(Xs, B.X1), I2 = Indice(Xs, B.X2), J1 = Indice(Ys, B.Y1), J2 = Indice(Ys, B.Y2);
      Celda(I1, J1) += B.Signo, Celda(I2, J1) -= B.Signo, Celda(I1, J2) -= B.Signo, Celda(I2, J2) += B.Signo;
    }
    // Both indices must rise, since each cell adds the finished sums to its left and below. The
    // diagonal neighbour is contained in both of them and is therefore taken off once.
    for (size_t I = 0; I < Xs.size(); ++I)
      for (size_t J = 0; J < Ys.size(); ++J)
        Celda(I, J) += (I ? Celda(I - 1, J) : 0) + (J ? Celda(I, J - 1) : 0) - (I && J ? Celda(I - 1, J - 1) : 0);
  }
  // Area where the count is not 0.
  int64_t AreaCubierta() const {
    int64_t Area = 0;
    // The last grid line in each direction starts no cell, hence the + 1 in both bounds, which
    // also makes an empty grid give 0.
    for (size_t I = 0; I + 1 < Xs.size(); ++I)
      for (size_t J = 0; J + 1 < Ys.size(); ++J)
        if (CuentaEn(I, J) != 0) Area += int64_t(Xs[I + 1] - Xs[I]) * (Ys[J + 1] - Ys[J]);
    return Area;
  }
  // Counts grid lines, not cells: there is one cell fewer, so callers loop while I + 1 is below
  // it. Filas works the same way.
  size_t Columnas() const { return Xs.size(); }
  size_t Filas() const { return Ys.size(); }
  int CuentaEn(size_t I, size_t J) const { return Cuenta[I * (Ys.size() + 1) + J]; }
  std::vector<int32_t> Xs, Ys;

private:
  std::vector<int> Cuenta;
  int &Celda(size_t I, size_t J) { return Cuenta[I * (Ys.size() + 1) + J]; }
  static void Ordenar(std::vector<int32_t> &V) {
    std::sort(V.begin(), V.end());
    V.erase(std::unique(V.begin(), V.end()), V.end());
  }
  // Gives the exact position only because every X asked for was put into V beforehand; for any
  // other value it would be the next larger line.
  static size_t Indice(const std::vector<int32_t> &V, int32_t X) {
    return size_t(std::lower_bound(V.begin(), V.end(), X) - V.begin());
  }
};

// A random orthogonal "histogram" polygon and the bars it is made of: a
// bottom edge and columns of random heights. Counter-clockwise ones wind -1.
void Histograma(std::mt19937 &Azar, int32_t Rango, AContorno &Contornos, std::vector<TBarra> &Barras,
                bool PermitirAntihorario = true) {
  const int Columnas = 1 + int(Azar() % 5);
  std::vector<int32_t> Xs;
  int32_t X = int32_t(Azar() % uint32_t(Rango));
  const int32_t Y0 = int32_t(Azar() % uint32_t(Rango));
  Xs.push_back(X);
  // Each column is at least 1 wide, so the X values strictly increase. Rango must be at least 4,
  // or the division gives 0 and the modulo has no meaning.
  for (int I = 0; I < Columnas; ++I) Xs.push_back(X += 1 + int32_t(Azar() % uint32_t(Rango / 4)));
  // When counter-clockwise shapes are not allowed, the condition stops early and draws no random
  // number, so the flag also changes the sequence that follows.
  const bool Antihorario = PermitirAntihorario && Azar() % 4 == 0;
  ACoordenada P{{Xs[0], Y0}};
  for (int I = 0; I < Columnas; ++I) {
    // At least 1 above the base, so no bar is flat. Neighbouring columns may get equal heights,
    // which leaves the same point twice in a row in the outline.
    const int32_t Alto = Y0 + 1 + int32_t(Azar() % uint32_t(Rango / 3));
    P.push_back({Xs[I], Alto});
    P.push_back({Xs[I + 1], Alto});
    // The bars of one polygon meet only at their sides, so together they cover exactly its inside,
    // with the sign of its direction.
    Barras.push_back({Xs[I], Y0, Xs[I + 1], Alto, Antihorario ? -1 : 1});
  }
  P.push_back({Xs.back(), Y0});
  P.push_back(P.front());
  // Reversed only once the outline is closed, so first and last point remain equal.
  if (Antihorario) InvertirPuntos(P);
  Contornos.emplace_back(P);
}

void Rectangulos(std::mt19937 &Azar, int N, int32_t Rango, AContorno &Contornos, std::vector<TBarra> &Barras) {
  for (int I = 0; I < N; ++I) {
    const int32_t X = int32_t(Azar() % uint32_t(Rango)), Y = int32_t(Azar() % uint32_t(Rango));
    // Sides run from 1 to Rango / 5, which needs Rango to be at least 5.
    const int32_t L = 1 + int32_t(Azar() % uint32_t(Rango / 5)), A = 1 + int32_t(Azar() % uint32_t(Rango / 5));
    Contornos.push_back(Rectangulo(X, Y, X + L, Y + A));
    Barras.push_back({X, Y, X + L, Y + A, 1});
  }
}

TEST(UnirContornos, TableOfSmallCases) {
  struct {
    const char *Nombre;
    AContorno Entrada;
    size_t Contornos;
    // A plain rectangle therefore counts 5. The two overlapping squares have 8 corners and count
    // 9, with area 100 + 100 - 25 = 175.
    size_t Puntos; // of the first contour, closure included
    int64_t Area;
  } Casos[] = {
      {"overlapping squares", {Rectangulo(0, 0, 10, 10), Rectangulo(5, 5, 15, 15)}, 1, 9, 175},
      {"squares sharing an edge", {Rectangulo(0, 0, 10, 10), Rectangulo(10, 0, 20, 10)}, 1, 5, 200},
      {"contained, same orientation", {Rectangulo(0, 0, 10, 10), Rectangulo(2, 2, 5, 5)}, 1, 5, 100},
      {"counter-clockwise inside: a hole", {Rectangulo(0, 0, 10, 10), Rectangulo(2, 2, 5, 5, true)}, 2, 5, 91},
      {"disjoint squares", {Rectangulo(0, 0, 10, 10), Rectangulo(20, 0, 30, 10)}, 2, 5, 200},
      {"nothing", {}, 0, 0, 0},
  };
  for (auto &C : Casos) {
    AContorno Resultado;
    UnirContornos(C.Entrada, Resultado, false);
    EXPECT_EQ(Resultado.size(), C.Contornos) << C.Nombre;
    // The empty case has no first contour to look at; its size and its zero area are still
    // checked.
    if (!Resultado.empty()) {
      EXPECT_EQ(Resultado[0].Puntos.size(), C.Puntos) << C.Nombre;
    }
    EXPECT_EQ(AreaTotal(Resultado), C.Area) << C.Nombre;
  }
}

TEST(UnirContornos, CrossingEdgesMeetAtExactPoints) {
  // The diamond's tips stick out of the square by four triangles of area 9;
  // its edges cross the square's at whole points.
  AContorno Resultado;
  UnirContornos({Rectangulo(0, 0, 10, 10), TContorno({{5, -3}, {-3, 5}, {5, 13}, {13, 5}, {5, -3}})}, Resultado,
                false);
  ASSERT_EQ(Resultado.size(), 1u);
  // The square gives 100 and each tip that sticks out adds a triangle of base 6 and height 3, so
  // 100 + 4 * 9 = 136.
  EXPECT_EQ(Resultado[0].GetArea(), 136);
  // Four square corners, four diamond tips, eight crossings and the closing point.
  EXPECT_EQ(Resultado[0].Puntos.size(), 17u);
}

TEST(UnirContornos, HolesAreRoundedInwards) {
  // A hole bounded by crossings at half units must not grow beyond them.
  AContorno Entrada{Rectangulo(0, 0, 20, 20), TContorno({{3, 3}, {10, 17}, {17, 3}, {3, 3}}, true)};
  // The points as written run clockwise like the square. Reversed, their winding cancels the
  // square's to 0 inside the triangle, which is what makes it a hole.
  InvertirPuntos(Entrada[1].Puntos);
  AContorno Resultado;
  UnirContornos(Entrada, Resultado, false);
  ASSERT_EQ(Resultado.size(), 2u);
  EXPECT_TRUE(Resultado[1].Hueco);
  // The hole's area is negative, hence the sign change. The triangle has base 14 and height 14, so
  // its exact area is 98 and rounding may only take from it.
  EXPECT_LE(-Resultado[1].GetArea(), 98);
}

TEST(UnirContornos, LinealContoursPassThroughAndResultMayAliasInput) {
  // Goes out and back along the same segment, so it encloses nothing; without the Lineal mark
  // there would be no region for the union to keep.
  TContorno Linea({{0, 0}, {5, 5}, {0, 0}});
  Linea.Lineal = true;
  AContorno Contornos{Rectangulo(0, 0, 10, 10), Rectangulo(5, 0, 15, 10), Linea};
  // The same list is input and output, so the union must not lose contours it still has to read.
  // The two rectangles merge to 15 by 10, and the line follows them in the result.
  UnirContornos(Contornos, Contornos, true);
  ASSERT_EQ(Contornos.size(), 2u);
  EXPECT_EQ(Contornos[0].GetArea(), 150);
  EXPECT_TRUE(Contornos[1].Lineal);
}

TEST(UnirContornos, WaitCursorIsShownOnlyOnTheMainThread) {
  int Mostrado = 0, Ocultado = 0;
  // The hook is global but captures local counters by reference, so it has to be cleared before
  // this test returns.
  CursorEspera = [&](bool Espera) { (Espera ? Mostrado : Ocultado)++; };
  AContorno Resultado;
  UnirContornos({Rectangulo(0, 0, 1, 1)}, Resultado, false);
  EXPECT_EQ(Mostrado, 0) << "without a main-thread hook no cursor is touched";
  EsHiloPrincipal = [] { return true; };
  UnirContornos({Rectangulo(0, 0, 1, 1)}, Resultado, false);
  EXPECT_EQ(Mostrado, 1);
  EXPECT_EQ(Ocultado, 1);
  CursorEspera = nullptr;
  EsHiloPrincipal = nullptr;
}

// Many random rectangles and orthogonal polygons, some winding backwards, near
// the origin and near the top of the coordinate range.
TEST(UnirContornos, AreaMatchesACoordinateCompressedGrid) {
  struct {
    const char *Nombre;
    uint32_t Semilla;
    int Rectangulos, Histogramas;
    // The offset is applied after the shapes are generated, so the random sizes depend on Rango
    // alone.
    int32_t Rango, Desplazamiento;
  } Casos[] = {
      {"dense small", 1, 300, 0, 400, 0},
      {"orthogonal polygons", 2, 0, 150, 600, 0},
      {"mixed", 3, 200, 100, 1000, 0},
      {"far from the origin", 4, 150, 80, 200000, 16500000},
  };
  for (const auto &C : Casos) {
    std::mt19937 Azar(C.Semilla);
    AContorno Contornos;
    std::vector<TBarra> Barras;
    Rectangulos(Azar, C.Rectangulos, C.Rango, Contornos, Barras);
    for (int I = 0; I < C.Histogramas; ++I) Histograma(Azar, C.Rango, Contornos, Barras);
    // Contours and bars must move by the same amount, or the grid would no longer describe the
    // polygons given to the union.
    for (TContorno &K : Contornos) K = K + TCoordenada{C.Desplazamiento, C.Desplazamiento};
    for (TBarra &B : Barras) B.X1 += C.Desplazamiento, B.X2 += C.Desplazamiento, B.Y1 += C.Desplazamiento,
                                  B.Y2 += C.Desplazamiento;
    AContorno Resultado;
    UnirContornos(Contornos, Resultado, false);
    // The grid counts every cell whose cover is not 0. A region covered only by counter-clockwise
    // shapes is thus part of the union, while +1 and -1 on the same cell cancel out.
    EXPECT_EQ(AreaTotal(Resultado), TRejilla(Barras).AreaCubierta()) << C.Nombre;
    // The sign of the area and the Hueco mark have to agree in both directions: outlines positive,
    // holes negative.
    for (const TContorno &R : Resultado) EXPECT_EQ(R.GetArea() < 0, R.Hueco) << C.Nombre;
  }
}

// Polygons with slanted, crossing edges: away from the rounded outline and
// from the input's edges (slivers thinner than a unit are tidied away), every
// sample point is inside the union exactly when the input winds around it.
TEST(UnirContornos, SlantedCrossingsAgreeWithTheWindingRule) {
  std::mt19937 Azar(9);
  for (int Vuelta = 0; Vuelta < 4; ++Vuelta) {
    AContorno Contornos;
    for (int I = 0; I < 25; ++I) {
      ACoordenada P;
      const int Lados = 3 + int(Azar() % 3);
      // Three to five random corners with no ordering, so a polygon may cross itself or run either
      // way round.
      for (int K = 0; K < Lados; ++K) P.push_back({int32_t(Azar() % 200), int32_t(Azar() % 200)});
      P.push_back(P.front());
      Contornos.emplace_back(P);
    }
    AContorno Resultado;
    UnirContornos(Contornos, Resultado, false);
    int Discrepancias = 0;
    // Odd doubled values stand for half units (0.5, 2.5, up to 198.5), so a sample never falls on
    // a vertex, and the samples span the 0 to 199 range of the input.
    for (int64_t X = 1; X < 400; X += 4)
      for (int64_t Y = 1; Y < 400; Y += 4) {
        const bool Dentro = Vueltas(Contornos, X, Y) != 0;
        const bool EnUnion = Vueltas(Resultado, X, Y) != 0;
        if (Dentro == EnUnion) continue;
        bool Cerca = false;
        // Both lists are needed: rounding moves the result's edges slightly, and a thin sliver
        // that was dropped leaves only the input's edges nearby.
        for (const AContorno *Lista : {&Resultado, &Contornos})
          for (const TContorno &R : *Lista)
          for (size_t I = 0; I + 1 < R.Puntos.size() && !Cerca; ++I) {
            const double Ax = R.Puntos[I].X, Ay = R.Puntos[I].Y, Bx = R.Puntos[I + 1].X, By = R.Puntos[I + 1].Y;
            const double Px = X / 2.0, Py = Y / 2.0, Dx = Bx - Ax, Dy = By - Ay;
            // Position along the edge of the point nearest to the sample; the clamp keeps it
            // between the two ends, so the distance is to the segment and not to its endless line.
            const double T = std::clamp(((Px - Ax) * Dx + (Py - Ay) * Dy) / (Dx * Dx + Dy * Dy), 0.0, 1.0);
            Cerca = std::hypot(Ax + T * Dx - Px, Ay + T * Dy - Py) < 1.5;
          }
        if (!Cerca) ++Discrepancias;
      }
    EXPECT_EQ(Discrepancias, 0) << "round " << Vuelta;
  }
}

TEST(UnirContornos, SlantedCrossingsAreFoundBeyondTheAreasLargestSize) {
  // Hodographs of figures placed far out in a large area reach beyond
  // 16777215; the crossings there must be found as near the origin.
  const auto Rombo = [](int32_t X, int32_t Y, int32_t R) {
    return TContorno({{X - R, Y}, {X, Y + R}, {X + R, Y}, {X, Y - R}, {X - R, Y}});
  };
  AContorno Cerca;
  UnirContornos({Rombo(0, 0, 100), Rombo(100, 30, 100)}, Cerca, true);
  ASSERT_EQ(Cerca.size(), 1u);
  // With 16777000 the right-hand corner reaches 16777200, just below the limit, while the other
  // two offsets lie far beyond it on either side.
  for (const int32_t Lejos : {16777000, 40000000, -40000000}) {
    AContorno Union;
    UnirContornos({Rombo(Lejos, Lejos, 100), Rombo(Lejos + 100, Lejos + 30, 100)}, Union, true);
    ASSERT_EQ(Union.size(), 1u) << Lejos;
    // The points are compared in order, so moving the input may change neither the rounding of the
    // crossings nor the vertex where the contour starts.
    EXPECT_EQ(Union[0].Puntos, (Cerca[0] + TCoordenada{Lejos, Lejos}).Puntos) << Lejos;
  }
}

TEST(DescomponerTrapecios, SquareAndTriangle) {
  ATrapecio T;
  DescomponerTrapecios({Rectangulo(0, 0, 10, 10)}, T);
  ASSERT_EQ(T.size(), 1u);
  // Unlike a contour, a trapezoid does not repeat its first point at the end; code that walks its
  // edges has to close it first.
  EXPECT_EQ(T[0].Puntos, (ACoordenada{{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
  // T still holds the square's trapezoid here, so a size of 1 also shows that the result is
  // replaced and not appended to.
  DescomponerTrapecios({TContorno({{0, 0}, {5, 10}, {10, 0}, {0, 0}})}, T);
  ASSERT_EQ(T.size(), 1u);
  EXPECT_EQ(T[0].Puntos.size(), 3u);
  DescomponerTrapecios({}, T);
  EXPECT_TRUE(T.empty());
}

// The trapezoids of orthogonal input are rectangles that together cover each
// cell of the union exactly once and nothing outside it. Trapezoids count
// covers upwards from 0, so the input winds clockwise (holes inside outers).
TEST(DescomponerTrapecios, CoverTheUnionExactlyOnce) {
  for (uint32_t Semilla : {21u, 22u, 23u}) {
    std::mt19937 Azar(Semilla);
    AContorno Contornos;
    std::vector<TBarra> Barras;
    Rectangulos(Azar, 60, 300, Contornos, Barras);
    for (int I = 0; I < 30; ++I) Histograma(Azar, 300, Contornos, Barras, false);
    ATrapecio Trapecios;
    DescomponerTrapecios(Contornos, Trapecios);
    std::vector<TBarra> Piezas = Barras;
    // Keeping the bars with sign 0 gives both grids the same lines, so cells can be compared index
    // by index.
    for (TBarra &B : Piezas) B.Signo = 0; // same grid lines, no cover
    for (const TTrapecio &T : Trapecios) {
      TRectangulo R;
      // Grows the rectangle point by point. For a four-point piece with axis-parallel sides this
      // is the piece itself.
      for (TCoordenada P : T.Puntos) R = R | P;
      ASSERT_EQ(T.Puntos.size(), 4u);
      Piezas.push_back({R.X1, R.Y1, R.X2, R.Y2, 1});
    }
    const TRejilla Referencia(Barras), Cobertura(Piezas);
    // A trapezoid with a coordinate that is on no input line would add a grid line and fail here,
    // before the indices stop matching.
    ASSERT_EQ(Referencia.Xs.size(), Cobertura.Xs.size());
    for (size_t I = 0; I + 1 < Referencia.Columnas(); ++I)
      for (size_t J = 0; J + 1 < Referencia.Filas(); ++J)
        ASSERT_EQ(Cobertura.CuentaEn(I, J), Referencia.CuentaEn(I, J) != 0 ? 1 : 0) << I << "," << J;
  }
}

// Trapezoids of overlapping clockwise triangles stay inside the union and do
// not overlap.
TEST(DescomponerTrapecios, SlantedTrapezoidsStayInsideTheUnion) {
  std::mt19937 Azar(17);
  AContorno Contornos;
  for (int I = 0; I < 15; ++I) {
    ACoordenada P;
    for (int K = 0; K < 3; ++K) P.push_back({int32_t(Azar() % 200), int32_t(Azar() % 200)});
    P.push_back(P.front());
    // A negative area means counter-clockwise; turning those round keeps every cover count
    // positive, as the trapezoid sweep needs.
    if (TContorno(P).GetArea() < 0) InvertirPuntos(P);
    Contornos.emplace_back(P);
  }
  ATrapecio Trapecios;
  DescomponerTrapecios(Contornos, Trapecios);
  AContorno ComoContornos;
  for (const TTrapecio &T : Trapecios) {
    ACoordenada P = T.Puntos;
    P.push_back(P.front());
    ComoContornos.emplace_back(P);
  }
  for (int64_t X = 1; X < 400; X += 3)
    for (int64_t Y = 1; Y < 400; Y += 3) {
      int Cubren = 0;
      // The edge rules in Vueltas give a sample on a shared edge to one side only, so neighbouring
      // trapezoids that merely touch are not counted twice.
      for (const TContorno &T : ComoContornos) Cubren += Vueltas({T}, X, Y) != 0;
      ASSERT_LE(Cubren, 1) << X << "," << Y;
      if (Cubren) {
        // Tests one direction only: covered points must lie in the union, but points of the union
        // left without a trapezoid are not looked for here.
        ASSERT_NE(Vueltas(Contornos, X, Y), 0) << X << "," << Y;
      }
    }
}

THodografo Hodografo(std::initializer_list<TRectangulo> Rects) {
  THodografo H;
  for (const TRectangulo &R : Rects) H.AddRect(R, false);
  return H;
}

// Accepts the edge in either direction, but only as a single segment: a slit split by a vertex in
// the middle would not be found.
bool TieneArista(const AContorno &Contornos, TCoordenada A, TCoordenada B) {
  for (const TContorno &C : Contornos)
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I)
      if ((C.Puntos[I] == A && C.Puntos[I + 1] == B) || (C.Puntos[I] == B && C.Puntos[I + 1] == A)) return true;
  return false;
}

TEST(ContornoHodografo, TouchingRegionsKeepASlitThatTheUnionDrops) {
  const AHodografo Hods{Hodografo({TRectangulo::Create(0, 0, 10, 10)}),
                        Hodografo({TRectangulo::Create(10, 0, 20, 10)})};
  THodografo Contorno;
  ContornoHodografo(Hods, Contorno);
  EXPECT_EQ(AreaTotal(Contorno.Contornos), 200);
  EXPECT_TRUE(TieneArista(Contorno.Contornos, {10, 0}, {10, 10})) << "the shared edge stays as a slit";

  THodografo Ambos = Hodografo({TRectangulo::Create(0, 0, 10, 10), TRectangulo::Create(10, 0, 20, 10)});
  THodografo Union;
  UnirHodografo(Ambos, Union, 0);
  ASSERT_EQ(Union.Contornos.size(), 1u);
  // The two squares become one 20 by 10 rectangle: four corners and the closing point, with
  // nothing left of the edge at X = 10.
  EXPECT_EQ(Union.Contornos[0].Puntos.size(), 5u);
  EXPECT_EQ(Union.Contornos[0].GetArea(), 200);
  EXPECT_TRUE(Union.Rect.EsVacio()) << "the cached rectangle is left to be computed";
}

TEST(ContornoHodografo, PointHoleStaysUnlessCovered) {
  THodografo ConPunto = Hodografo({TRectangulo::Create(0, 0, 20, 20)});
  ConPunto.AddPunto({10, 10});
  THodografo Contorno;
  ContornoHodografo({ConPunto}, Contorno);
  const auto Huecos = std::count_if(Contorno.Contornos.begin(), Contorno.Contornos.end(),
                                    [](const TContorno &C) { return C.Hueco; });
  EXPECT_EQ(Huecos, 1);
  // The point is kept as a hole but takes no area away from 20 * 20.
  EXPECT_EQ(AreaTotal(Contorno.Contornos), 400);

  // The second square lies wholly inside the first, so the area stays 400 and only the point at
  // (10, 10) is affected.
  ContornoHodografo({ConPunto, Hodografo({TRectangulo::Create(5, 5, 15, 15)})}, Contorno);
  EXPECT_TRUE(std::none_of(Contorno.Contornos.begin(), Contorno.Contornos.end(),
                           [](const TContorno &C) { return C.Hueco; }));
  EXPECT_EQ(AreaTotal(Contorno.Contornos), 400);
}

TEST(UnirHodografo, APointHoleChangesNothingInTheUnion) {
  // Taken from a repetition's hodograph: a point hole far from a slanted
  // outline, which has a vertex at the origin. A union has no use for the
  // point; it once stood in the sweep at the origin and broke the outline.
  THodografo H;
  H.Contornos.emplace_back(ACoordenada{{0, 0}, {-14, -1}, {669, 610}, {1754, 561}, {1805, 554}, {1866, 507},
                                       {1909, 378}, {1923, 379}, {1974, 372}, {2049, 141}, {1895, -238}, {0, 0}});
  // Copied before the point is added, so it serves as the reference for what the outline must look
  // like.
  THodografo Solo = H;
  H.AddPunto({-140, 237});
  for (int32_t Nivel : {0, 1}) {
    THodografo Union, UnionSolo;
    ASSERT_NO_THROW(UnirHodografo(H, Union, Nivel));
    UnirHodografo(Solo, UnionSolo, Nivel);
    ASSERT_EQ(Union.Contornos.size(), 1u);
    EXPECT_EQ(Union.Contornos[0].Puntos, UnionSolo.Contornos[0].Puntos);
  }
  THodografo Contorno, ContornoSolo;
  ASSERT_NO_THROW(ContornoHodografo({H}, Contorno));
  ContornoHodografo({Solo}, ContornoSolo);
  // Only areas are compared, because this outline may keep the point as a contour of its own,
  // which has no area.
  EXPECT_EQ(AreaTotal(Contorno.Contornos), AreaTotal(ContornoSolo.Contornos));
}

TEST(ContornoHodografo, OverlappingRegionsGiveTheirUnionArea) {
  std::mt19937 Azar(31);
  AHodografo Hods;
  std::vector<TBarra> Barras;
  for (int I = 0; I < 40; ++I) {
    // Whole multiples of 16: the hodograph cleaning drops features of one unit.
    const int32_t X = 16 * int32_t(Azar() % 300), Y = 16 * int32_t(Azar() % 300);
    const int32_t L = 16 * (1 + int32_t(Azar() % 60)), A = 16 * (1 + int32_t(Azar() % 60));
    Hods.push_back(Hodografo({TRectangulo::Create(X, Y, X + L, Y + A)}));
    Barras.push_back({X, Y, X + L, Y + A, 1});
  }
  THodografo Contorno;
  ContornoHodografo(Hods, Contorno);
  EXPECT_EQ(AreaTotal(Contorno.Contornos), TRejilla(Barras).AreaCubierta());
}

TEST(ContornoHodografo, EmptyInputGivesNoContours) {
  // Starts with a contour on purpose, so the check shows that old contents are cleared when the
  // input has none.
  THodografo Contorno = Hodografo({TRectangulo::Create(0, 0, 1, 1)});
  ContornoHodografo(AHodografo{THodografo()}, Contorno);
  EXPECT_TRUE(Contorno.Contornos.empty());
}

TEST(ContornoHodografo, OpenInputIsRetriedAndFinallyReported) {
  // A lone open edge closes no region at any level.
  THodografo Abierto;
  Abierto.Contornos.emplace_back(ACoordenada{{0, 0}, {0, 10}, {0, 0}});
  Abierto.Contornos.emplace_back(ACoordenada{{5, 0}, {5, 10}, {9, 10}}); // not closed
  THodografo Contorno;
  // Two outcomes are accepted: an EUbica once the retries are used up, or a result whose contours
  // have at least two points each.
  try {
    ContornoHodografo({Abierto}, Contorno);
  } catch (const EUbica &) {
    SUCCEED();
    return;
  }
  // When the retries cleaned it up, what is left must be a sound outline.
  for (const TContorno &C : Contorno.Contornos) EXPECT_GE(C.Puntos.size(), 2u);
}

} // namespace
