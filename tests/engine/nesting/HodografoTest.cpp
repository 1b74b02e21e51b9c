// HodografoTest.cpp - pair and group hodographs, checked against independent
// references: overlap of cell figures by brute force, and the convex hull of
// vertex differences for convex figures.
#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"
#include "nesting/Figura.h"
#include "nesting/Hodografo.h"
#include "nesting/Ubicacion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

using namespace MotorUbi;

namespace {

ACoordenada Rect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return {{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}, {X1, Y1}};
}

TFigura FiguraRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t Sangria = 0) {
  TFigura F;
  F.AddCon(Rect(X1, Y1, X2, Y2));
  F.SetSangria(Sangria);
  return F;
}

int64_t AreaTotal(const THodografo &H) {
  int64_t A = 0;
  for (const TContorno &C : H.Contornos) A += C.GetArea();
  return A;
}

enum TLugar { lgFuera, lgBorde, lgDentro };

bool SobreArista(TCoordenada A, TCoordenada B, TCoordenada P) {
  const int64_t Cruz = int64_t(B.X - A.X) * (P.Y - A.Y) - int64_t(B.Y - A.Y) * (P.X - A.X);
  return Cruz == 0 && std::min(A.X, B.X) <= P.X && P.X <= std::max(A.X, B.X) && std::min(A.Y, B.Y) <= P.Y &&
         P.Y <= std::max(A.Y, B.Y);
}

// Where P lies in the region: on some edge, or by the winding number of all
// contours (outer clockwise, holes counter-clockwise) inside or outside.
TLugar Lugar(const THodografo &H, TCoordenada P) {
  int Vueltas = 0;
  for (const TContorno &C : H.Contornos)
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
      const TCoordenada A = C.Puntos[I], B = C.Puntos[I + 1];
      if (SobreArista(A, B, P)) return lgBorde;
      const int64_t Cruz = int64_t(B.X - A.X) * (P.Y - A.Y) - int64_t(B.Y - A.Y) * (P.X - A.X);
      // Clockwise outer contours: count with the opposite sign of the usual.
      if (A.Y <= P.Y && B.Y > P.Y && Cruz > 0) --Vueltas;
      if (B.Y <= P.Y && A.Y > P.Y && Cruz < 0) ++Vueltas;
    }
  return Vueltas > 0 ? lgDentro : lgFuera;
}

using TCeldas = std::set<std::pair<int32_t, int32_t>>;

// Side of a cell. Above one unit, so that the outline's cleaning (which
// takes a vertex one unit from the next for noise) leaves every corner.
constexpr int32_t Lado = 4;

TFigura FiguraCeldas(const TCeldas &Celdas) {
  TFigura F;
  for (const auto &[X, Y] : Celdas) F.AddCon(Rect(X * Lado, Y * Lado, (X + 1) * Lado, (Y + 1) * Lado));
  return F;
}

// Cell (x, y) of a figure mirrored by R and turned by A (a quarter turn).
TCeldas Colocar(const TCeldas &Celdas, int32_t R, int32_t A) {
  TCeldas Salida;
  for (const auto &[X, Y] : Celdas) {
    TCoordenada P = (TCoordenada{X, Y} > R) < A, Q = (TCoordenada{X + 1, Y + 1} > R) < A;
    Salida.insert({std::min(P.X, Q.X), std::min(P.Y, Q.Y)});
  }
  return Salida;
}

// The open cells of both figures meet, the moving one moved by P (units).
bool Solapan(const TCeldas &Fija, const TCeldas &Movil, TCoordenada P) {
  for (const auto &[FX, FY] : Fija)
    for (const auto &[MX, MY] : Movil)
      if (std::abs((FX - MX) * Lado - P.X) < Lado && std::abs((FY - MY) * Lado - P.Y) < Lado) return true;
  return false;
}

TCeldas CeldasAleatorias(std::mt19937 &Azar, int Cuantas, int Lado) {
  TCeldas C;
  while (int(C.size()) < Cuantas) C.insert({int32_t(Azar() % Lado), int32_t(Azar() % Lado)});
  return C;
}

// A free position that every unit step along X, or every unit step along Y,
// turns into an overlap: an exact fit, which the outline keeps only as a
// slit or a point of zero width.
bool AjusteExacto(const TCeldas &A, const TCeldas &B, TCoordenada P) {
  const auto S = [&](int32_t DX, int32_t DY) { return Solapan(A, B, {P.X + DX, P.Y + DY}); };
  return (S(-1, 0) && S(1, 0)) || (S(0, -1) && S(0, 1));
}

// Every translation around both figures: inside the hodograph exactly when
// the placed figures overlap; a boundary position never overlaps. Returns
// the number of exact fits that the region covers.
int CompararConFuerzaBruta(const TCeldas &A, const TCeldas &B, int32_t R, int32_t Ang, const THodografo &H) {
  const TCeldas BColocada = Colocar(B, R, Ang);
  int Cubiertos = 0;
  for (int32_t X = -7 * Lado; X <= 7 * Lado; ++X)
    for (int32_t Y = -7 * Lado; Y <= 7 * Lado; ++Y) {
      const bool Solape = Solapan(A, BColocada, {X, Y});
      const TLugar L = Lugar(H, {X, Y});
      if (Solape) {
        EXPECT_EQ(L, lgDentro) << "overlap outside the region at " << X << "," << Y;
      } else if (L == lgDentro) {
        EXPECT_TRUE(AjusteExacto(A, BColocada, {X, Y})) << "free position inside the region at " << X << "," << Y;
        ++Cubiertos;
      }
    }
  return Cubiertos;
}

TEST(HodografoPareja, TwoUnitSquaresGiveTheSquareOfSummedSizes) {
  const TFigura A = FiguraRect(0, 0, 1, 1), B = FiguraRect(0, 0, 1, 1);
  THodografo H;
  HodografoPareja(A, B, 0, H, 0);
  ASSERT_EQ(H.Contornos.size(), 1u);
  EXPECT_EQ(H.GetRect(), (TRectangulo{-1, -1, 1, 1}));
  EXPECT_EQ(AreaTotal(H), 4);
}

TEST(HodografoPareja, RectanglesGiveRectanglesOfSummedSizesAtEveryQuarterTurn) {
  struct {
    TRectangulo Fija, Movil;
    int32_t Reflexion, Angulo;
    TRectangulo Esperado;
  } Casos[] = {
      {{0, 0, 30, 10}, {0, 0, 5, 7}, 0, 0, {-5, -7, 30, 10}},
      // The moving rectangle turned by 90 spans (-7, 0) to (0, 5).
      {{0, 0, 30, 10}, {0, 0, 5, 7}, 0, 90, {0, -5, 37, 10}},
      // Mirrored: (0, -7) to (5, 0).
      {{0, 0, 30, 10}, {0, 0, 5, 7}, 1, 0, {-5, 0, 30, 17}},
      // More trapezoids in the moving figure: the roles are swapped inside.
      {{2, 3, 4, 5}, {0, 0, 5, 7}, 0, 180, {2, 3, 9, 12}},
  };
  for (const auto &C : Casos) {
    const TFigura A = FiguraRect(C.Fija.X1, C.Fija.Y1, C.Fija.X2, C.Fija.Y2);
    const TFigura B = FiguraRect(C.Movil.X1, C.Movil.Y1, C.Movil.X2, C.Movil.Y2);
    THodografo H;
    HodografoPareja(A, B, C.Reflexion, H, C.Angulo);
    ASSERT_EQ(H.Contornos.size(), 1u) << C.Angulo;
    EXPECT_EQ(H.GetRect(), C.Esperado) << C.Reflexion << " " << C.Angulo;
    EXPECT_EQ(AreaTotal(H), C.Esperado.Area());
  }
}

TEST(HodografoPareja, KerfsOfBothFiguresKeepTheirSumBetweenShapes) {
  const TFigura A = FiguraRect(0, 0, 10, 10, 2), B = FiguraRect(0, 0, 10, 10, 3);
  THodografo H;
  HodografoPareja(A, B, 0, H, 0);
  EXPECT_EQ(H.GetRect(), (TRectangulo{-15, -15, 15, 15}));
}

TEST(HodografoPareja, ExactFitInAHoleIsAPointOrASegmentHole) {
  struct {
    TRectangulo Hueco;
    size_t PuntosHueco;
  } Casos[] = {{{30, 30, 70, 70}, 2}, {{30, 30, 80, 70}, 3}, {{30, 30, 70, 80}, 3}};
  for (const auto &C : Casos) {
    TFigura A;
    A.AddCon(Rect(0, 0, 100, 100));
    ACoordenada H = Rect(C.Hueco.X1, C.Hueco.Y1, C.Hueco.X2, C.Hueco.Y2);
    InvertirPuntos(H);
    A.AddCon(H);
    const TFigura B = FiguraRect(0, 0, 40, 40);
    THodografo Hod;
    HodografoPareja(A, B, 0, Hod, 0);
    ASSERT_EQ(Hod.GetContExt(), 1);
    ASSERT_EQ(Hod.Contornos.size(), 2u);
    const TContorno &Bolsillo = Hod.Contornos[0].Hueco ? Hod.Contornos[0] : Hod.Contornos[1];
    EXPECT_TRUE(Bolsillo.Hueco);
    EXPECT_EQ(Bolsillo.Puntos.size(), C.PuntosHueco);
    EXPECT_EQ(Bolsillo.GetRect().X1, 30);
    EXPECT_EQ(Bolsillo.GetRect().Y1, 30);
    EXPECT_EQ(Lugar(Hod, {30, 30}), lgBorde);
    EXPECT_EQ(Lugar(Hod, {50, 50}), lgDentro);
  }
}

TEST(HodografoPareja, ExactFitInANotchIsASlitUpToTheOpening) {
  TFigura A;
  A.AddCon(Rect(0, 0, 120, 40));
  A.AddCon(Rect(0, 40, 40, 80));
  A.AddCon(Rect(80, 40, 120, 80));
  const TFigura B = FiguraRect(0, 0, 40, 40);
  THodografo H;
  HodografoPareja(A, B, 0, H, 0);
  // In the notch the square slides up between both posts, touching both.
  for (int32_t Y : {40, 50, 79}) EXPECT_EQ(Lugar(H, {40, Y}), lgBorde) << Y;
  EXPECT_EQ(Lugar(H, {41, 50}), lgDentro);
  EXPECT_EQ(Lugar(H, {40, 81}), lgFuera);
}

TEST(HodografoPareja, FreePositionsMatchBruteForceOnRandomCellFigures) {
  std::mt19937 Azar(7);
  int Cubiertos = 0;
  for (int Caso = 0; Caso < 60; ++Caso) {
    const TCeldas A = CeldasAleatorias(Azar, 1 + int(Azar() % 6), 4);
    const TCeldas B = CeldasAleatorias(Azar, 1 + int(Azar() % 5), 3);
    const int32_t R = int32_t(Azar() % 2), Ang = int32_t(Azar() % 4) * 90;
    const TFigura FA = FiguraCeldas(A), FB = FiguraCeldas(B);
    THodografo H;
    HodografoPareja(FA, FB, R, H, Ang);
    SCOPED_TRACE(testing::Message() << "case " << Caso << " reflection " << R << " angle " << Ang);
    Cubiertos += CompararConFuerzaBruta(A, B, R, Ang, H);
  }
  // A few exact fits (slits of one cell, points between two pieces) are
  // still covered by the outline: forbidden, never falsely free.
  EXPECT_LT(Cubiertos, 20);
}

// Convex hull (counter-clockwise, no collinear points) by the monotone chain.
ACoordenada Envolvente(std::vector<TCoordenada> P) {
  std::sort(P.begin(), P.end(), [](TCoordenada A, TCoordenada B) { return A.X != B.X ? A.X < B.X : A.Y < B.Y; });
  P.erase(std::unique(P.begin(), P.end()), P.end());
  const auto Giro = [](TCoordenada O, TCoordenada A, TCoordenada B) {
    return int64_t(A.X - O.X) * (B.Y - O.Y) - int64_t(A.Y - O.Y) * (B.X - O.X);
  };
  ACoordenada H(2 * P.size());
  size_t K = 0;
  for (size_t I = 0; I < P.size(); ++I) {
    while (K >= 2 && Giro(H[K - 2], H[K - 1], P[I]) <= 0) --K;
    H[K++] = P[I];
  }
  for (size_t I = P.size() - 1, T = K + 1; I-- > 0;) {
    while (K >= T && Giro(H[K - 2], H[K - 1], P[I]) <= 0) --K;
    H[K++] = P[I];
  }
  H.resize(K - 1);
  return H;
}

int64_t AreaDoble(const ACoordenada &P) {
  int64_t A = 0;
  for (size_t I = 0; I < P.size(); ++I) {
    const TCoordenada U = P[I], V = P[(I + 1) % P.size()];
    A += int64_t(U.X) * V.Y - int64_t(V.X) * U.Y;
  }
  return A;
}

// A convex quadrilateral or triangle between two horizontal lines, so that
// it is one trapezoid exactly, with no rounding. Scaled so that the
// tolerant cleaning of outlines (about one unit) never meets a real corner.
ACoordenada TrapecioAleatorio(std::mt19937 &Azar) {
  const int32_t Y1 = int32_t(Azar() % 5), Y2 = Y1 + 1 + int32_t(Azar() % 8);
  const int32_t XA1 = int32_t(Azar() % 10), XB1 = XA1 + int32_t(Azar() % 8);
  const int32_t XA2 = int32_t(Azar() % 10), XB2 = XA2 + (XB1 == XA1 ? 1 : 0) + int32_t(Azar() % 8);
  constexpr int32_t E = 50;
  return {{XA1 * E, Y1 * E}, {XA2 * E, Y2 * E}, {XB2 * E, Y2 * E}, {XB1 * E, Y1 * E}, {XA1 * E, Y1 * E}};
}

TEST(HodografoPareja, ConvexFiguresGiveTheHullOfVertexDifferences) {
  std::mt19937 Azar(11);
  for (int Caso = 0; Caso < 80; ++Caso) {
    const ACoordenada PA = TrapecioAleatorio(Azar), PB = TrapecioAleatorio(Azar);
    TFigura A, B;
    A.AddCon(PA);
    B.AddCon(PB);
    // Slivers that the tolerant tidying turns into lines are no reference.
    if (A.GetUnion()[0].Lineal || B.GetUnion()[0].Lineal) continue;
    THodografo H;
    HodografoPareja(A, B, 0, H, 0);
    std::vector<TCoordenada> Diferencias;
    for (size_t I = 0; I + 1 < PA.size(); ++I)
      for (size_t J = 0; J + 1 < PB.size(); ++J) Diferencias.push_back(PA[I] - PB[J]);
    const ACoordenada Referencia = Envolvente(Diferencias);
    SCOPED_TRACE(testing::Message() << "case " << Caso);
    ASSERT_EQ(H.Contornos.size(), 1u);
    EXPECT_EQ(AreaTotal(H), AreaDoble(Referencia) / 2);
    EXPECT_EQ(H.Contornos[0].Puntos.size(), Referencia.size() + 1);
    for (const TCoordenada &V : Referencia) EXPECT_EQ(Lugar(H, V), lgBorde);
  }
}

TEST(HodografoPareja, TurnedConvexFiguresGiveTheHullOfTurnedDifferences) {
  std::mt19937 Azar(13);
  int Comparados = 0;
  for (int Caso = 0; Caso < 40; ++Caso) {
    const ACoordenada PA = TrapecioAleatorio(Azar), PB = TrapecioAleatorio(Azar);
    const int32_t R = int32_t(Azar() % 2), Ang = 1 + int32_t(Azar() % 89);
    TFigura A, B;
    A.AddCon(PA);
    B.AddCon(PB);
    if (A.GetUnion()[0].Lineal || B.GetUnion()[0].Lineal || B.GetTrapes().size() > A.GetTrapes().size()) continue;
    THodografo H;
    HodografoPareja(A, B, R, H, Ang);
    // The moving trapezoid's vertices are turned (and rounded) one by one,
    // exactly as the reference turns them.
    std::vector<TCoordenada> Diferencias;
    for (size_t I = 0; I + 1 < PA.size(); ++I)
      for (const TCoordenada &Q : B.GetTrapes()[0].Puntos) Diferencias.push_back(PA[I] - ((Q > R) < Ang));
    const ACoordenada Referencia = Envolvente(Diferencias);
    SCOPED_TRACE(testing::Message() << "case " << Caso << " reflection " << R << " angle " << Ang);
    ASSERT_EQ(H.Contornos.size(), 1u);
    EXPECT_EQ(AreaTotal(H), AreaDoble(Referencia) / 2);
    for (const TCoordenada &V : Referencia) EXPECT_NE(Lugar(H, V), lgDentro);
    ++Comparados;
  }
  EXPECT_GT(Comparados, 10);
}

TEST(THodografo, AddRectMakesFramesAndRejectsFlatOuterRectangles) {
  THodografo H;
  H.AddRect({0, 0, 10, 10}, false);
  H.AddRect({2, 2, 8, 8}, true);
  EXPECT_EQ(H.GetContExt(), 1);
  EXPECT_EQ(AreaTotal(H), 100 - 36);
  EXPECT_EQ(Lugar(H, {5, 5}), lgFuera);
  EXPECT_EQ(Lugar(H, {1, 1}), lgDentro);
  try {
    H.AddRect({0, 0, 10, 0}, false);
    FAIL() << "a flat outer rectangle was accepted";
  } catch (const EUbica &E) {
    EXPECT_STREQ(E.what(), "Hodo rect mal orientado");
  }
  H.AddRect({3, 3, 3, 6}, true); // a flat pocket is a segment
  EXPECT_EQ(H.Contornos.back().Puntos.size(), 3u);
  H.DelInteriores();
  EXPECT_EQ(H.Contornos.size(), 1u);
}

TEST(THodografo, TurnsAndReflectionsKeepOuterContoursClockwise) {
  THodografo H;
  H.AddRect({1, 2, 5, 4}, false);
  H.AddPunto({3, 7});
  const THodografo G = H < 90, R = H > 1, S = H < 45;
  EXPECT_EQ(G.GetRect(), (TRectangulo{-7, 1, -2, 5}));
  EXPECT_EQ(R.GetRect(), (TRectangulo{1, -7, 5, -2}));
  EXPECT_GT(G.Contornos[0].GetArea(), 0);
  EXPECT_GT(R.Contornos[0].GetArea(), 0);
  EXPECT_GT(S.Contornos[0].GetArea(), 0);
  EXPECT_EQ(S.Contornos.size(), 2u); // the point survives the rounded turn
  EXPECT_EQ(((H + TCoordenada{1, 1}) - TCoordenada{1, 1}).GetRect(), H.GetRect());
}

TEST(THodografo, UnionOfManyIsSplitAndKeepsEveryRegion) {
  AHodografo Hods(1025);
  for (int32_t I = 0; I < 1025; ++I) Hods[size_t(I)].AddRect({3 * I, 0, 3 * I + 2, 2}, false);
  const THodografo U = THodografo::Union(Hods, 1024);
  EXPECT_EQ(U.Contornos.size(), 1025u);
  EXPECT_EQ(AreaTotal(U), 1025 * 4);
  EXPECT_EQ(THodografo::Union(Hods, 0).GetRect(), (TRectangulo{0, 0, 2, 2}));
  EXPECT_TRUE(THodografo::Union({}, -1).Contornos.empty());
}

TEST(THodografo, UnionOfTouchingRegionsKeepsTheSlit) {
  AHodografo Hods(2);
  Hods[0].AddRect({0, 0, 2, 2}, false);
  Hods[1].AddRect({2, 0, 4, 2}, false);
  const THodografo U = THodografo::Union(Hods, 1);
  EXPECT_EQ(Lugar(U, {2, 1}), lgBorde);
  EXPECT_EQ(Lugar(U, {1, 1}), lgDentro);
}

// --- Group hodograph ----------------------------------------------------------

TUbicacion Ubi(int32_t Figura, TCoordenada Pos, int32_t Rot = 0, int32_t Refl = 0) {
  TUbicacion U;
  U.Figura = Figura;
  U.Pos = Pos;
  U.Rotacion = Rot;
  U.Reflexion = Refl;
  return U;
}

TEST(CalcularHod, GroupHodographMatchesBruteForceOverPlacedCells) {
  std::mt19937 Azar(3);
  for (int Caso = 0; Caso < 12; ++Caso) {
    const TCeldas CA = CeldasAleatorias(Azar, 1 + int(Azar() % 4), 3);
    const TCeldas CB = CeldasAleatorias(Azar, 1 + int(Azar() % 3), 3);
    AFigura Figs{FiguraCeldas(CA), FiguraCeldas(CB)};
    // Two fixed copies of A (one a matrix of two), one turned; B moves as a
    // pair of copies.
    TUbicacion Matriz = Ubi(0, {0, 0});
    Matriz.Cols = 2, Matriz.Rows = 1, Matriz.DX = 7 * Lado;
    const AUbicacion Fijas{Matriz, Ubi(0, {3 * Lado, 9 * Lado}, 90, 1)};
    const AUbicacion Moviles{Ubi(1, {0, 0}, 270), Ubi(1, {5 * Lado, Lado})};
    THodografo H;
    CalcularHod(Figs, Fijas, Moviles, H, nullptr);
    TCeldas Ocupadas;
    for (const auto &[X, Y] : CA) Ocupadas.insert({X, Y}), Ocupadas.insert({X + 7, Y});
    for (const auto &[X, Y] : Colocar(CA, 1, 90)) Ocupadas.insert({X + 3, Y + 9});
    TCeldas Grupo;
    for (const auto &[X, Y] : Colocar(CB, 0, 270)) Grupo.insert({X, Y});
    for (const auto &[X, Y] : CB) Grupo.insert({X + 5, Y + 1});
    SCOPED_TRACE(testing::Message() << "case " << Caso);
    for (int32_t X = -10 * Lado; X <= 16 * Lado; X += 2)
      for (int32_t Y = -8 * Lado; Y <= 16 * Lado; Y += 2) {
        const bool Solape = Solapan(Ocupadas, Grupo, {X, Y});
        if (Solape)
          ASSERT_EQ(Lugar(H, {X, Y}), lgDentro) << X << "," << Y;
        else
          ASSERT_NE(Lugar(H, {X, Y}), lgDentro) << X << "," << Y;
      }
  }
}

TEST(CalcularHod, ReportsProgressAndStopsOnCancel) {
  AFigura Figs{FiguraRect(0, 0, 2, 2)};
  const AUbicacion Fijas{Ubi(0, {0, 0}), Ubi(0, {10, 0})}, Moviles{Ubi(0, {0, 0})};
  std::vector<TEstadoProgreso> Estados;
  TInfoProgreso Ultimo;
  THodografo H;
  CalcularHod(Figs, Fijas, Moviles, H,
              [&](TEstadoProgreso E, const TInfoProgreso &I, bool &) { Estados.push_back(E), Ultimo = I; });
  ASSERT_GE(Estados.size(), 3u);
  EXPECT_EQ(Estados.front(), epInicio);
  EXPECT_EQ(Estados.back(), epFinal);
  EXPECT_EQ(Ultimo.Total, 3);
  EXPECT_EQ(Ultimo.Actual, 4); // two pieces, their union, the final union
  EXPECT_EQ(H.GetContExt(), 2);
  bool Llamado = false;
  EXPECT_THROW(CalcularHod(Figs, Fijas, Moviles, H,
                           [&](TEstadoProgreso, const TInfoProgreso &, bool &Cancelado) {
                             Llamado = true;
                             Cancelado = true;
                           }),
               ECanceladoUsuario);
  EXPECT_TRUE(Llamado);
}

// --- Positions on hodographs -----------------------------------------------------

TEST(PolosHod, VerticesCrossingsAndMidpoints) {
  THodografo H;
  H.AddRect({0, 0, 4, 2}, false);
  APolo Polos;
  PolosHod(H, Polos, {1, 1});
  // Four vertices, four midpoints, and the crossings with X = 1 and Y = 1.
  EXPECT_EQ(Polos.size(), 12u);
  const auto Hay = [&](TCoordenada P) {
    return std::any_of(Polos.begin(), Polos.end(), [&](const TPolo &Q) { return Q.Pos == P; });
  };
  EXPECT_TRUE(Hay({1, 0}) && Hay({1, 2}) && Hay({0, 1}) && Hay({4, 1}) && Hay({2, 2}));
  EXPECT_TRUE(std::all_of(Polos.begin(), Polos.end(), [](const TPolo &P) { return P.Tipo == 1 && P.Hueco == 0; }));
  // An L: its inner corner is concave; a pocket's points carry its flag.
  THodografo L;
  L.Contornos.emplace_back(ACoordenada{{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}, {0, 0}});
  L.AddPunto({5, 5});
  PolosHod(L, Polos, {-100, -100});
  const auto Esquina = std::find_if(Polos.begin(), Polos.end(), [](const TPolo &P) { return P.Pos == TCoordenada{10, 10}; });
  ASSERT_NE(Esquina, Polos.end());
  EXPECT_EQ(Esquina->Tipo, 0);
  EXPECT_EQ(Polos.back().Pos, (TCoordenada{5, 5}));
  EXPECT_EQ(Polos.back().Hueco, 1);
}

TEST(MasCercanoEnHod, NearestAcceptablePositionOnTheEdges) {
  THodografo H;
  H.AddRect({0, 0, 10, 10}, false);
  const TRectangulo Todo{-100, -100, 100, 100};
  TCoordenada Q;
  struct {
    TCoordenada P;
    TCoordenada Esperado;
  } Casos[] = {// The point straight across (0, 3) beats the midpoint (0, 5).
               {{1, 3}, {0, 3}},
               // Equal distances: the midpoint (0, 5) came first.
               {{3, 4}, {0, 5}},
               {{5, 8}, {5, 10}},
               // Already on the boundary.
               {{10, 3}, {10, 3}},
               {{12, 12}, {10, 10}}};
  for (const auto &C : Casos) {
    ASSERT_TRUE(MasCercanoEnHod(H, C.P, {-20, -20, 20, 20}, Todo, Q));
    EXPECT_EQ(Q, C.Esperado) << C.P.X << "," << C.P.Y;
  }
  // The window leaves only the right edge; an area too small leaves nothing.
  ASSERT_TRUE(MasCercanoEnHod(H, {9, 2}, {9, -5, 11, 15}, Todo, Q));
  EXPECT_EQ(Q, (TCoordenada{10, 2}));
  EXPECT_FALSE(MasCercanoEnHod(H, {3, 4}, {-20, -20, 20, 20}, {0, 0, 5, 5}, Q));
  EXPECT_EQ(Q, (TCoordenada{0, 0}));
}

TEST(DistanciaLibre, NearestBoundaryBeyondWhichTheRayIsFree) {
  AHodografo Hods(2);
  Hods[0].AddRect({-1, -1, 1, 3}, false);
  Hods[1].AddRect({2, -1, 4, 1}, false);
  struct {
    int32_t Angulo, Minimo, Esperado;
  } Casos[] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 4}, {90, 0, 3}, {180, 0, 1}, {-90, 0, 1}, {0, 9, 4}};
  for (const auto &C : Casos)
    EXPECT_EQ(DistanciaLibre(Hods, 1, C.Angulo, C.Minimo), C.Esperado) << C.Angulo << " " << C.Minimo;
  // A turned ray: the corner (100, 100) lies at 141.42 along 45 degrees.
  AHodografo Cuadrado(1);
  Cuadrado[0].AddRect({-100, -100, 100, 100}, false);
  EXPECT_EQ(DistanciaLibre(Cuadrado, 0, 45, 0), 141);
  EXPECT_EQ(DistanciaLibre(Cuadrado, 0, 135, 0), 141);
  // Nothing on the ray: nothing to stop at before the minimum.
  EXPECT_EQ(DistanciaLibre(Cuadrado, -1, 0, 7), 7);
  // Touching regions: the shared edge is no free place.
  Hods[1] = THodografo();
  Hods[1].AddRect({1, -1, 3, 1}, false);
  EXPECT_EQ(DistanciaLibre(Hods, 1, 0, 0), 3);
  // A point hole (an exact fit) inside a region is no free place either.
  Hods[1].AddPunto({2, 0});
  EXPECT_EQ(DistanciaLibre(Hods, 1, 0, 0), 3);
}

// --- Pair table ---------------------------------------------------------------------

TEST(TMatrizHodografos, StoresTheUpperTriangleAndServesTheReverseOrder) {
  TMatrizHodografos M;
  M.CrearTablaHodPares(3);
  EXPECT_EQ(M.GetFilas(), 3);
  const TFigura A = FiguraRect(0, 0, 3, 1), B = FiguraRect(0, 0, 1, 2);
  for (int32_t R = 0; R < 2; ++R)
    for (int32_t Ang = 0; Ang < 360; Ang += 90) HodografoPareja(A, B, R, M.HodPar(0, 1, Ang, R), Ang);
  try {
    M.HodPar(2, 1, 0, 0);
    FAIL() << "indices out of order were accepted";
  } catch (const EUbica &E) {
    EXPECT_STREQ(E.what(), "Indices fuera de orden");
  }
  EXPECT_THROW(M.FilaHodPar(3, 2), EUbica);
  // Figure 1 moving around figure 0 is stored; figure 0 moving around
  // figure 1 comes from the reverse pair.
  for (int32_t R = 0; R < 2; ++R)
    for (int32_t Ang = 0; Ang < 360; Ang += 90) {
      EXPECT_EQ(M.HodParSimetrico(1, 0, Ang, R).GetRect(), M.HodPar(0, 1, Ang, R).GetRect());
      THodografo Directo;
      HodografoPareja(B, A, R, Directo, Ang);
      const THodografo Servido = M.HodParSimetrico(0, 1, Ang, R);
      EXPECT_EQ(Servido.GetRect(), Directo.GetRect()) << R << " " << Ang;
      EXPECT_EQ(AreaTotal(Servido), AreaTotal(Directo));
    }
}

} // namespace
