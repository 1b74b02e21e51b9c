// BaseHodsTest.cpp - the shared cache of pair hodographs and the parallel
// union.
#include "nesting/BaseHods.h"

#include "nesting/Excepciones.h"

#include <gtest/gtest.h>

#include <thread>

using namespace MotorUbi;

namespace {

// Clockwise and closed, so the signed area summed by AreaTotal is positive.
ACoordenada Rect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return {{X1, Y1}, {X1, Y2}, {X2, Y2}, {X2, Y1}, {X1, Y1}};
}

int64_t AreaTotal(const THodografo &H) {
  int64_t A = 0;
  for (const TContorno &C : H.Contornos) A += C.GetArea();
  return A;
}

// An L of two rectangles: no symmetry, so every orientation differs.
TFigura FiguraL(int32_t R = 0, int32_t A = 0) {
  TFigura F;
  for (ACoordenada P : {Rect(0, 0, 60, 20), Rect(0, 20, 20, 50)}) {
    // The brackets fix the order: reflection first, then the turn. The other way round would give
    // a different orientation for most angles.
    for (TCoordenada &Q : P) Q = (Q > R) < A;
    // A reflection reverses the direction of the outline, so the points are turned round to keep
    // it clockwise.
    if (R % 2) InvertirPuntos(P);
    F.AddCon(P);
  }
  return F;
}

TFigura FiguraRect(int32_t L, int32_t A) {
  TFigura F;
  F.AddCon(Rect(0, 0, L, A));
  return F;
}

TEST(TBaseHods, ServesTheReversePairBySymmetryAndStoresIt) {
  const TFigura A = FiguraL(), B = FiguraRect(30, 10);
  THodografo H1, H2, H3;
  // The cache is shared by the whole program and keeps its count between tests, so only the
  // difference from this value means anything.
  const int64_t Antes = BaseHods.GetCalculados();
  BaseHods.Obtener(B, A, 0, 90, H1);
  EXPECT_EQ(BaseHods.GetCalculados(), Antes + 1);
  // Swapping the two figures turns the relative angle 90 into 360 - 90 = 270, so this request can
  // be answered from the pair computed above.
  BaseHods.Obtener(A, B, 0, 270, H2);
  EXPECT_EQ(BaseHods.GetCalculados(), Antes + 1);
  EXPECT_TRUE(BaseHods.Leer(A, B, 0, 270, H3));
  THodografo Directo;
  // HodografoPareja takes the fixed figure first, whereas Obtener takes the moving one first;
  // hence B before A for the pair read as A, B.
  HodografoPareja(B, A, 0, Directo, 270);
  EXPECT_EQ(H2.GetRect(), Directo.GetRect());
  EXPECT_EQ(AreaTotal(H2), AreaTotal(Directo));
}

TEST(TBaseHods, AnglesAndReflectionsAreNormalised) {
  const TFigura A = FiguraL(), B = FiguraL();
  THodografo H;
  const int64_t Antes = BaseHods.GetCalculados();
  BaseHods.Obtener(B, A, 3, -90, H);
  THodografo Leido;
  EXPECT_TRUE(BaseHods.Leer(B, A, 1, 270, Leido));
  // Odd reflections count as 1 and angles are taken modulo 360: -1 becomes 1, and 630 - 360 = 270.
  // The 3 and -90 stored above reduce to the same key.
  EXPECT_TRUE(BaseHods.Leer(B, A, -1, 630, Leido));
  EXPECT_EQ(Leido.GetRect(), H.GetRect());
  BaseHods.Obtener(B, A, 1, 270, H);
  EXPECT_EQ(BaseHods.GetCalculados(), Antes + 1);
}

TEST(TBaseHods, OrientedHodographMatchesFiguresTurnedBeforehand) {
  const TFigura Movil = FiguraL(), Fija = FiguraRect(40, 10);
  // 2 * 4 * 2 * 4 = 64 combinations. The cache is asked with upright figures and their
  // orientations, the reference with figures turned beforehand and a relative angle of 0.
  for (int32_t RF = 0; RF < 2; ++RF)
    for (int32_t AF = 0; AF < 360; AF += 90)
      for (int32_t RM = 0; RM < 2; ++RM)
        for (int32_t AM = 0; AM < 360; AM += 90) {
          THodografo H;
          BaseHods.ObtenerHodografo(Movil, Fija, RM, AM, RF, AF, H);
          TFigura FijaGirada;
          ACoordenada P = Rect(0, 0, 40, 10);
          for (TCoordenada &Q : P) Q = (Q > RF) < AF;
          if (RF) InvertirPuntos(P);
          FijaGirada.AddCon(P);
          THodografo Directo;
          HodografoPareja(FijaGirada, FiguraL(RM, AM), 0, Directo, 0);
          EXPECT_EQ(H.GetRect(), Directo.GetRect()) << RF << " " << AF << " " << RM << " " << AM;
          EXPECT_EQ(AreaTotal(H), AreaTotal(Directo)) << RF << " " << AF << " " << RM << " " << AM;
        }
}

TEST(TBaseHods, ANewKerfDropsEveryHodographOfTheFigure) {
  TFigura A = FiguraL();
  const TFigura B = FiguraRect(30, 10), C = FiguraRect(5, 5);
  // Registering records the kerf each figure has now, which is what later registrations are
  // compared with.
  BaseHods.RegistrarFiguras({A, B, C});
  THodografo H;
  BaseHods.Obtener(A, B, 0, 0, H); // A moving
  BaseHods.Obtener(C, A, 0, 0, H); // A fixed
  BaseHods.Obtener(C, B, 0, 0, H); // A not involved
  BaseHods.RegistrarFiguras({A}); // same kerf: nothing dropped
  EXPECT_TRUE(BaseHods.Leer(A, B, 0, 0, H));
  A.SetSangria(3);
  BaseHods.RegistrarFiguras({A});
  // Both entries involving A are gone, whichever role it played, while the one between C and B
  // survives.
  EXPECT_FALSE(BaseHods.Leer(A, B, 0, 0, H));
  EXPECT_FALSE(BaseHods.Leer(C, A, 0, 0, H));
  EXPECT_TRUE(BaseHods.Leer(C, B, 0, 0, H));
  EliminarHods({B});
  EXPECT_FALSE(BaseHods.Leer(C, B, 0, 0, H));
  EXPECT_FALSE(BaseHods.Registrada(B.GetId()));
  // A lost its hodographs to the new kerf but is still registered; only EliminarHods removes the
  // registration itself.
  EXPECT_TRUE(BaseHods.Registrada(A.GetId()));
}

TEST(TBaseHods, AnEmptyHodographIsStoredAsComputed) {
  const TFigura Vacia, B = FiguraRect(10, 10);
  THodografo H;
  const int64_t Antes = BaseHods.GetCalculados();
  BaseHods.Obtener(B, Vacia, 0, 0, H);
  // The second request must find the empty result stored, so having no contours cannot be taken to
  // mean not yet computed.
  BaseHods.Obtener(B, Vacia, 0, 0, H);
  EXPECT_TRUE(H.Contornos.empty());
  EXPECT_EQ(BaseHods.GetCalculados(), Antes + 1);
}

TEST(TBaseHods, ThreadsAskingForTheSameHodographComputeItOnce) {
  const TFigura A = FiguraL(), B = FiguraL();
  // Called on both figures before they are shared, so no thread is the first to do it.
  A.Calcular();
  B.Calcular();
  const int64_t Antes = BaseHods.GetCalculados();
  // Sized before the threads start, so each one writes to its own element and the vector never
  // moves under them.
  std::vector<THodografo> Resultados(6);
  std::vector<std::thread> Hilos;
  for (size_t K = 0; K < Resultados.size(); ++K)
    Hilos.emplace_back([&, K] { BaseHods.Obtener(B, A, 1, 90, Resultados[K]); });
  for (std::thread &H : Hilos) H.join();
  EXPECT_EQ(BaseHods.GetCalculados(), Antes + 1);
  for (const THodografo &H : Resultados) EXPECT_EQ(AreaTotal(H), AreaTotal(Resultados[0]));
}

// --- Parallel union ----------------------------------------------------------------

MHodografo Trabajos(int N) {
  MHodografo Jobs(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I)
    for (int K = 0; K < 3; ++K) {
      THodografo H;
      // The three rectangles of a job span X 0..15, 10..25 and 20..35, so each union is 35 by 5.
      // The rows start 10 apart, which makes a result stored under the wrong job visible.
      H.AddRect({10 * K, 10 * I, 10 * K + 15, 10 * I + 5}, false);
      Jobs[size_t(I)].push_back(H);
    }
  return Jobs;
}

class UnionParalelaTest : public testing::Test {
protected:
  // The processor count is global, so it is put back after each test and cannot affect the ones
  // that follow.
  void SetUp() override { Guardado = Procesadores.load(); }
  void TearDown() override { Procesadores = Guardado; }
  int32_t Guardado = 2;
};

TEST_F(UnionParalelaTest, WorkersAreBoundedByJobsAndProcessors) {
  Procesadores = 8;
  EXPECT_EQ(TrabajadoresUnion(3), 3);
  // There is one worker even with no jobs or, as below, with no processors.
  EXPECT_EQ(TrabajadoresUnion(0), 1);
  EXPECT_EQ(TrabajadoresUnion(20), 8);
  Procesadores = 0;
  EXPECT_EQ(TrabajadoresUnion(5), 1);
  // Starts with one element, so the empty job list must visibly clear the result.
  AHodografo R{THodografo()};
  UnionParalela({}, nullptr, R);
  EXPECT_TRUE(R.empty());
}

TEST_F(UnionParalelaTest, EveryListIsUnitedAsInOneThread) {
  for (int32_t P : {1, 3, 8}) {
    Procesadores = P;
    const MHodografo Jobs = Trabajos(17);
    AHodografo R;
    UnionParalela(Jobs, nullptr, R);
    ASSERT_EQ(R.size(), Jobs.size());
    for (size_t I = 0; I < Jobs.size(); ++I) {
      // Each list is united alone as the reference. The results must keep the order of the jobs,
      // whichever worker finishes first.
      const THodografo Sola = THodografo::Union(Jobs[I], 2);
      EXPECT_EQ(R[I].GetRect(), Sola.GetRect()) << P << " " << I;
      EXPECT_EQ(AreaTotal(R[I]), 35 * 5);
    }
  }
  MHodografo Uno(1);
  Uno[0].push_back(THodografo());
  Uno[0][0].AddRect({0, 0, 7, 3}, false);
  AHodografo R;
  UnionParalela(Uno, nullptr, R);
  EXPECT_EQ(R[0].GetRect(), (TRectangulo{0, 0, 7, 3}));
}

TEST_F(UnionParalelaTest, ProgressStaysWithinTheTotalAndACancelReachesTheCaller) {
  Procesadores = 1;
  const MHodografo Jobs = Trabajos(5);
  int32_t Mayor = 0;
  TProgreso P([&](TEstadoProgreso, const TInfoProgreso &I, bool &) { Mayor = std::max(Mayor, I.Actual); });
  P.Inicializar(5 + 2, "x");
  // Two of the seven steps are already done, so the five jobs must continue from there and end at
  // exactly 7.
  P.EnCurso(2, 0);
  AHodografo R;
  UnionParalela(Jobs, &P, R);
  EXPECT_EQ(Mayor, 7);
  // One worker, so that the reporting worker surely takes a job.
  Procesadores = 1;
  int Llamadas = 0;
  TProgreso Cancela([&](TEstadoProgreso E, const TInfoProgreso &, bool &Cancelado) {
    ++Llamadas;
    // Asks to cancel only while work is in progress, so other reports, such as those of the start,
    // do not stop it.
    Cancelado = E == epEnCurso;
  });
  Cancela.Inicializar(5, "x");
  // Holds one element so that a result written before the cancel was noticed would change its size
  // or be replaced by the five jobs.
  AHodografo Sin{THodografo()};
  EXPECT_THROW(UnionParalela(Jobs, &Cancela, Sin), ECanceladoUsuario);
  EXPECT_EQ(Sin.size(), 1u); // untouched on failure
  EXPECT_GE(Llamadas, 2);
}

} // namespace
