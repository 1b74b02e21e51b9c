// FinAFinTest.cpp - whole calculations of public instances, run through the
// job's Optimizar as the program runs them, judged by what the literature
// reached on them.
//
// Bars: Falkenauer's u250 and t60 sets (binpack2, binpack5). Every run must
// cut everything and use at most one bar more than the file's best known
// value; the pricing's workers must not change the answer. The sanitised
// build is slow, so a representative part of each set runs here; the whole
// sets run in dravo-bench (bench/README.md).
//
// Sheets: one of Clautiaux's two-dimensional instances, with a kerf and a
// margin, and every cut tree checked against its material.
#include "LectorInstancias.h"

#include "model/Calculo.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"
#include "nesting/Geometria.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

std::filesystem::path CarpetaDatos() {
  return std::filesystem::path(DRAVO_DATOS_PRUEBA);
}

TServiciosSinPantalla &Servicios() { return dynamic_cast<TServiciosSinPantalla &>(Host()); }

// The pricing's worker count for one calculation, restored afterwards.
class TConHilos {
public:
  explicit TConHilos(int32_t N) : Antes(MotorUbi::Procesadores.load()) { MotorUbi::Procesadores = N; }
  ~TConHilos() { MotorUbi::Procesadores = Antes; }

private:
  int32_t Antes;
};

struct TSolucion {
  int64_t Usado = 0;
  int64_t Faltan = 0;
  // One text a pattern in use: its repetition and its pieces with their
  // multiplicities; sorted, so that two solutions compare by content.
  std::vector<std::string> Patrones;
  std::vector<std::string> Mensajes;
};

TSolucion Resolver(TVix &V, int32_t Hilos) {
  TConHilos ConHilos(Hilos);
  Servicios().Mostrados.clear();
  V.Optimizar(false);
  // Generous: a calculation under the sanitisers is many times slower.
  EXPECT_TRUE(Servicios().BombearHasta([&] { return !V.Tiene(eOptimizando | eCalculando); }, 900000));
  TSolucion S;
  S.Mensajes.assign(Servicios().Mostrados.begin(), Servicios().Mostrados.end());
  for (int32_t i = 1; i <= V.GetPatrones()->Contador(); ++i) {
    TPatron *P = V.GetPatron(i);
    int64_t N = P ? std::llround(P->RepeticionActual()) : 0;
    if (N <= 0)
      continue;
    S.Usado += N;
    std::map<int32_t, int32_t> Piezas;
    for (TPieza *Pieza : P->GetPiezas())
      Piezas[Pieza->GetID()] = P->GetMulPieza(Pieza->GetID());
    std::ostringstream T;
    T << N << " x";
    for (auto [ID, Mul] : Piezas)
      T << " " << ID << "*" << Mul;
    S.Patrones.push_back(T.str());
  }
  std::sort(S.Patrones.begin(), S.Patrones.end());
  for (int32_t i = 1; i <= V.GetPiezas()->Contador(); ++i) {
    double D = V.GetPieza(i)->GetRealVsOrden().ComoDouble();
    if (D < 0)
      S.Faltan += std::llround(-D);
  }
  return S;
}

banco::TInstancia Instancia(const std::string &Archivo, const std::string &Nombre) {
  for (banco::TInstancia &I : banco::LeerArchivo((CarpetaDatos() / Archivo).string()))
    if (I.Nombre == Nombre)
      return I;
  ADD_FAILURE() << Nombre << " is not in " << Archivo;
  return {};
}

// --- The reader ------------------------------------------------------------------------------

TEST(FinAFinLector, FalkenauerFilesReadWithTheirBestValuesAndPrecision) {
  auto U = banco::LeerArchivo((CarpetaDatos() / "falkenauer" / "binpack2.txt").string());
  ASSERT_EQ(U.size(), 20u);
  EXPECT_EQ(U[0].Nombre, "u250_00");
  EXPECT_TRUE(U[0].Barras);
  EXPECT_EQ(U[0].Largo, 150);
  EXPECT_EQ(U[0].Mejor, 99);
  EXPECT_EQ(U[0].TotalPiezas(), 250);
  EXPECT_EQ(U[0].Decimales, 0);
  auto T = banco::LeerArchivo((CarpetaDatos() / "falkenauer" / "binpack5.txt").string());
  ASSERT_EQ(T.size(), 20u);
  EXPECT_EQ(T[3].Nombre, "t60_03");
  EXPECT_EQ(T[3].Largo, 100);
  EXPECT_EQ(T[3].TotalPiezas(), 60);
  EXPECT_EQ(T[3].Mejor, 20);
  EXPECT_EQ(T[3].Decimales, 1);
  // Triplets fill their bars exactly.
  EXPECT_EQ(T[3].CotaArea(), 20);
}

TEST(FinAFinLector, FormatsAreToldFromTheText) {
  EXPECT_EQ(banco::AdivinarFormato("2\n u_0\n 150 3 2\n20\n30\n40\n"), banco::TFormato::OrLib);
  EXPECT_EQ(banco::AdivinarFormato("'BPP 14'\n 2\n 1000\n 696 1\n 686 2\n"), banco::TFormato::Bpp);
  EXPECT_EQ(banco::AdivinarFormato("500 1000 2\n10 20 200 1\n30 40 1200 2\n"), banco::TFormato::Bp2);
  auto B = banco::LeerTexto("'BPP 14'\n 3\n 1000\n 696 1\n 686 2\n 696 2\n", "x.bpp");
  ASSERT_EQ(B.size(), 1u);
  EXPECT_EQ(B[0].Nombre, "BPP_14");
  EXPECT_EQ(B[0].Mejor, -1);
  ASSERT_EQ(B[0].Articulos.size(), 2u) << "repeated sizes make one piece";
  EXPECT_EQ(B[0].Articulos[0].Cantidad, 3);
  auto S = banco::LeerTexto("500 1000 2\n10 20 200 1\n30 40 1200 2\n", "dir/A_N0-3.txt");
  ASSERT_EQ(S.size(), 1u);
  EXPECT_EQ(S[0].Nombre, "A_N0-3");
  EXPECT_FALSE(S[0].Barras);
  EXPECT_EQ(S[0].Ancho, 1000);
  EXPECT_THROW(banco::LeerTexto("'X'\n 1\n 100\n 200 1\n", "x.bpp"), std::runtime_error)
      << "a piece longer than the bar";
}

// --- Bars: Falkenauer -------------------------------------------------------------------------

struct TCaso {
  const char *Archivo;
  const char *Nombre;
  int32_t Barras; // the lower bound, ceil of the linear programme, reached
};

void PrintTo(const TCaso &C, std::ostream *O) { *O << C.Archivo << " " << C.Nombre; }

std::string NombreCaso(const ::testing::TestParamInfo<TCaso> &Info) { return Info.param.Nombre; }

TSolucion ResolverFalkenauer(const banco::TInstancia &I, int32_t Hilos) {
  TVix V;
  banco::TAjustesTrabajo A;
  // The rounding's smallest search bound: the default one costs minutes
  // under the sanitisers and, on both whole sets, gives the same bars
  // (dravo-bench --round-bound 100 against the default, bench/README.md).
  A.CotaRedondeo = 100;
  banco::CrearTrabajo(V, I, A);
  TSolucion S = Resolver(V, Hilos);
  EXPECT_TRUE(S.Mensajes.empty()) << Hilos << " threads: " << S.Mensajes.front();
  EXPECT_EQ(S.Faltan, 0) << Hilos << " threads";
  EXPECT_LE(S.Usado, I.Mejor + 1) << Hilos << " threads; best known " << I.Mejor;
  EXPECT_GE(S.Usado, I.CotaArea()) << Hilos << " threads: fewer bars than the pieces' length";
  return S;
}

class Falkenauer : public ::testing::TestWithParam<TCaso> {};

TEST_P(Falkenauer, NothingMissingAtTheLowerBound) {
  banco::TInstancia I = Instancia(std::string("falkenauer/") + GetParam().Archivo, GetParam().Nombre);
  ASSERT_GT(I.Mejor, 0);
  TSolucion S = ResolverFalkenauer(I, 8);
  EXPECT_EQ(S.Usado, GetParam().Barras);
}

// A calculation under the sanitisers takes seconds, so a part of each set
// runs here: u250_07 and u250_12, whose best known values are one bar above
// what they can be done with, and the triplet instances t60_00 and t60_12,
// whose every bar must be filled exactly (t60_12 only after the rounding
// has taken back some of its fixings). The whole sets run in dravo-bench.
INSTANTIATE_TEST_SUITE_P(U250, Falkenauer,
                         ::testing::Values(TCaso{"binpack2.txt", "u250_07", 103}, TCaso{"binpack2.txt", "u250_12", 105}),
                         NombreCaso);
INSTANTIATE_TEST_SUITE_P(T60, Falkenauer,
                         ::testing::Values(TCaso{"binpack5.txt", "t60_00", 20}, TCaso{"binpack5.txt", "t60_12", 20}),
                         NombreCaso);

// The pricing's workers split the lattice's columns among them; the answer
// must not depend on how many there are.
TEST(FinAFinFalkenauer, SameSolutionWith1And8Threads) {
  banco::TInstancia I = Instancia("falkenauer/binpack2.txt", "u250_00");
  ASSERT_GT(I.Mejor, 0);
  TSolucion Uno = ResolverFalkenauer(I, 1), Ocho = ResolverFalkenauer(I, 8);
  EXPECT_EQ(Uno.Usado, Ocho.Usado);
  EXPECT_EQ(Uno.Patrones, Ocho.Patrones);
}

// --- Sheets: Clautiaux, every tree inside its material ---------------------------------------

struct TRect {
  double X1, Y1, X2, Y2;
};

// Tolerance of the comparisons: lengths are singles on a grid of whole units.
constexpr double Tol = 1e-3;

// Walks a tree computing every node's rectangle from its parent's (the kerf
// between the two children of a cut), checks it against the node's own
// drawing data, and collects the pieces of its leaves.
void Recorrer(TDravo *N, TRect R, double Kerf, std::vector<TRect> &Piezas, int32_t &Cuenta) {
  const TDravo::TDD &D = N->GetDD();
  EXPECT_NEAR(D.X1, R.X1, Tol);
  EXPECT_NEAR(D.Y1, R.Y1, Tol);
  EXPECT_NEAR(D.X2, R.X2, Tol);
  EXPECT_NEAR(D.Y2, R.Y2, Tol);
  EXPECT_LE(R.X1, R.X2 + Tol);
  EXPECT_LE(R.Y1, R.Y2 + Tol);
  if (N->GetEsDravo()) {
    ASSERT_GE(N->GetDim(), -Tol);
    TRect A = R, B = R;
    if (N->GetDir() == ddVertical) {
      A.X2 = R.X1 + N->GetDim();
      B.X1 = A.X2 + Kerf;
      EXPECT_LE(B.X1, R.X2 + Tol) << "a vertical cut and its kerf past the node";
    } else {
      A.Y2 = R.Y1 + N->GetDim();
      B.Y1 = A.Y2 + Kerf;
      EXPECT_LE(B.Y1, R.Y2 + Tol) << "a horizontal cut and its kerf past the node";
    }
    Recorrer(N->GetIzq(), A, Kerf, Piezas, Cuenta);
    Recorrer(N->GetDer(), B, Kerf, Piezas, Cuenta);
    return;
  }
  EXPECT_FALSE(N->GetEsUbi()) << "no shapes in this job";
  if (!N->GetEsPieza())
    return;
  double LX = N->GetLPX(), LY = N->GetLPY();
  EXPECT_GT(N->GetCX(), 0);
  EXPECT_GT(N->GetCY(), 0);
  if (N->GetCX() > 1) {
    EXPECT_GE(N->GetIX(), LX + Kerf - Tol) << "pieces of a block along X closer than the kerf";
  }
  if (N->GetCY() > 1) {
    EXPECT_GE(N->GetIY(), LY + Kerf - Tol) << "pieces of a block along Y closer than the kerf";
  }
  EXPECT_NEAR(N->GetOX(), R.X1 + N->GetMargenNodo(), Tol);
  EXPECT_NEAR(N->GetOY(), R.Y1 + N->GetMargenNodo(), Tol);
  for (int32_t i = 0; i < N->GetCX(); ++i)
    for (int32_t j = 0; j < N->GetCY(); ++j) {
      TRect P{N->GetOX() + i * static_cast<double>(N->GetIX()), N->GetOY() + j * static_cast<double>(N->GetIY()), 0, 0};
      P.X2 = P.X1 + LX;
      P.Y2 = P.Y1 + LY;
      EXPECT_LE(P.X2, R.X2 - N->GetMargenNodo() + Tol) << "a piece past its leaf";
      EXPECT_LE(P.Y2, R.Y2 - N->GetMargenNodo() + Tol) << "a piece past its leaf";
      Piezas.push_back(P);
    }
  Cuenta += N->GetCX() * N->GetCY();
}

TEST(FinAFinClautiaux, SheetsCutEverythingAndEveryTreeFitsItsMaterial) {
  constexpr double Kerf = 4, Margen = 10;
  auto Lista = banco::LeerArchivo((CarpetaDatos() / "clautiaux" / "A_N11W500H1000I50-91.txt").string());
  ASSERT_EQ(Lista.size(), 1u);
  banco::TInstancia &I = Lista[0];
  ASSERT_FALSE(I.Barras);
  ASSERT_EQ(I.Articulos.size(), 50u);
  // The first 40 of its 50 sizes: the whole instance, even at the first level,
  // takes a minute and a half under the sanitisers (dravo-bench runs it whole).
  I.Articulos.resize(40);
  TVix V;
  banco::TAjustesTrabajo A;
  A.Kerf = Kerf;
  A.Margen = Margen;
  // The sanitised build is slow: the first pricing level only, and the
  // rounding's smallest bound. What the default settings reach is the
  // benchmark's business.
  A.CotaRedondeo = 100;
  banco::CrearTrabajo(V, I, A);
  V.GetCalculo()->SetNivelFinal(1);
  TSolucion S = Resolver(V, 8);
  EXPECT_TRUE(S.Mensajes.empty()) << S.Mensajes.front();
  EXPECT_EQ(S.Faltan, 0);
  EXPECT_GE(S.Usado, I.CotaArea());
  int32_t Cortadas = 0;
  for (int32_t iPatron = 1; iPatron <= V.GetPatrones()->Contador(); ++iPatron) {
    TPatron *P = V.GetPatron(iPatron);
    if (!P || std::llround(P->RepeticionActual()) <= 0)
      continue;
    SCOPED_TRACE("pattern " + std::to_string(iPatron));
    TMaterial *M = P->GetMaterial();
    ASSERT_EQ(M, V.GetMaterial(1));
    EXPECT_NEAR(P->GetAnchoDravo(), Kerf, Tol);
    for (TMargen Lado : {mIzq, mDer, mInf, mSup})
      EXPECT_NEAR(P->GetMargen(Lado), Margen, Tol);
    TRect Util{Margen, Margen, M->GetLargo() - Margen, M->GetAncho() - Margen};
    std::vector<TRect> Piezas;
    int32_t Cuenta = 0;
    Recorrer(P->GetRaiz(), Util, Kerf, Piezas, Cuenta);
    ASSERT_EQ(static_cast<int32_t>(Piezas.size()), P->GetRaiz()->GetTotalPiezas());
    for (size_t a = 0; a < Piezas.size(); ++a) {
      const TRect &PA = Piezas[a];
      EXPECT_GE(PA.X1, Util.X1 - Tol);
      EXPECT_GE(PA.Y1, Util.Y1 - Tol);
      EXPECT_LE(PA.X2, Util.X2 + Tol);
      EXPECT_LE(PA.Y2, Util.Y2 + Tol);
      for (size_t b = a + 1; b < Piezas.size(); ++b) {
        const TRect &PB = Piezas[b];
        // Apart along one axis by the kerf at least.
        double Hueco = std::max(std::max(PB.X1 - PA.X2, PA.X1 - PB.X2), std::max(PB.Y1 - PA.Y2, PA.Y1 - PB.Y2));
        EXPECT_GE(Hueco, Kerf - Tol) << "pieces " << a << " and " << b << " overlap or are closer than the kerf";
      }
    }
    Cortadas += Cuenta * static_cast<int32_t>(std::llround(P->RepeticionActual()));
  }
  EXPECT_GE(Cortadas, I.TotalPiezas());
}

} // namespace
