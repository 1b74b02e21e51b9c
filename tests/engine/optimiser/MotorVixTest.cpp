// MotorVixTest.cpp - whole calculations of small jobs, driven headless.
#include "optimiser/MotorVix.h"

#include "model/Patron.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace prueba;

namespace {

// ASSERT_TRUE returns from the function it stands in, so a failed launch is recorded here while
// the calling test still runs on.
void Calcular(TVix &V) { ASSERT_TRUE(CalcularTrabajo(V)); }

// Patterns are numbered from 1, so the loop runs up to and including Contador().
double SumaTeorica(TVix &V) {
  double S = 0;
  for (int32_t i = 1; i <= V.GetPatrones()->Contador(); ++i)
    S += V.GetPatron(i)->GetRepTeorica();
  return S;
}

int32_t SumaExacta(TVix &V) {
  int32_t S = 0;
  for (int32_t i = 1; i <= V.GetPatrones()->Contador(); ++i)
    S += V.GetPatron(i)->GetRepExacta();
  return S;
}

// "[hh:mm:ss] " is 11 characters long; lines no longer than that, or without the opening bracket,
// come back whole.
std::string SinHora(const std::string &Linea) { return Linea.size() > 11 && Linea[0] == '[' ? Linea.substr(11) : Linea; }

// Compares whole entries once the time is dropped, so an entry that merely contains the text does
// not count.
int32_t Veces(const AString &H, const std::string &Linea) {
  return static_cast<int32_t>(std::count_if(H.begin(), H.end(), [&](const std::string &L) { return SinHora(L) == Linea; }));
}

// The order adds up to 5 * 3 + 3 * 4 = 27 of length, so bars of 10 need at least three. Barras = 0
// sets no limit: the first test passes it and gets its three bars.
void TrabajoBarras(TVix &V, int32_t Barras) {
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  Material(V, 10, 1, Barras);
  Pieza(V, 3, 1, 5);
  Pieza(V, 4, 1, 3);
}

TEST(MotorVix, BarOf10With3x5And4x3) {
  TVix V;
  TrabajoBarras(V, 0);
  Calcular(V);
  EXPECT_TRUE(Servicios().Mostrados.empty()) << Servicios().Mostrados.front();
  // Two and a half bars cut as 3+3+4 give the five 3s and 2.5 of the 4s; the half 4 left takes a
  // quarter of a 4+4 bar: 2.5 + 0.25 = 2.75.
  EXPECT_NEAR(SumaTeorica(V), 2.75, 1e-9);
  EXPECT_EQ(SumaExacta(V), 3);
  EXPECT_EQ(V.GetRedondeo(), rExacto);
  // Three whole bars, 3+3+4 twice and 3+4 once, cut the order exactly, so neither a shortage nor a
  // surplus is accepted.
  for (int32_t i = 1; i <= 2; ++i)
    EXPECT_EQ(V.GetPieza(i)->GetRealVsOrden().ComoDouble(), 0) << "piece " << i;
  const AString &H = V.GetHis();
  ASSERT_GE(H.size(), 4u);
  EXPECT_EQ(H[0].rfind("Fecha y Hora: ", 0), 0u);
  EXPECT_EQ(SinHora(H[2]), "Cálculo iniciado");
  EXPECT_EQ(Veces(H, "Fase Solución Teórica iniciada"), 1);
  EXPECT_EQ(SinHora(H[H.size() - 3]), "Cálculo concluido");
  // rfind with position 0 tests for a prefix. The seconds are left open because they vary from run
  // to run.
  EXPECT_EQ(H.back().rfind("Duración (hh:mm:ss): 00:00:", 0), 0u) << H.back();
}

TEST(MotorVix, AllPhasesOffIsNotCalculatedThreeTimes) {
  TVix V;
  TrabajoBarras(V, 0);
  TCalculo *C = V.GetCalculo();
  C->SetOpcion(ocFaseTeo, false);
  C->SetOpcion(ocFaseRed, false);
  C->SetOpcion(ocFaseComp, false);
  Calcular(V);
  // Each of the three phases switched off leaves its own line, while finishing runs all the same.
  EXPECT_EQ(Veces(V.GetHis(), "No calculado"), 3);
  EXPECT_EQ(Veces(V.GetHis(), "Fase Finalización iniciada"), 1);
  EXPECT_EQ(Veces(V.GetHis(), "Fase Ubicaciones iniciada"), 0);
}

TEST(MotorVix, TooLittleMaterialRaisesMissingPiecesAndSumsUp) {
  TVix V;
  TrabajoBarras(V, 2);
  Calcular(V);
  // Two bars hold 20 of the 27 ordered, so at least one piece must be missing whatever the
  // patterns are.
  ASSERT_EQ(Servicios().Mostrados.size(), 1u);
  const std::string &Error = Servicios().Mostrados.front();
  EXPECT_EQ(Error.rfind("!No se cumplimentó el pedido de ", 0), 0u) << Error;
  const AString &H = V.GetHis();
  ASSERT_GE(H.size(), 5u);
  // The shown text starts with a "!" that the history entry lacks, so it is cut off before
  // comparing.
  EXPECT_EQ(SinHora(H[H.size() - 5]), Error.substr(1));
  EXPECT_EQ(SinHora(H[H.size() - 3]), "Cálculo concluido");
  EXPECT_LE(SumaExacta(V), 2);
}

TEST(MotorVix, ASecondLaunchWhileBusyDoesNothing) {
  TVix V;
  TrabajoBarras(V, 0);
  // The busy flag is set by hand, so no calculation is running and the check below does not depend
  // on timing.
  V.Incluir(eCalculando);
  V.Optimizar(false);
  EXPECT_FALSE(V.Tiene(eOptimizando));
  V.Excluir(eCalculando);
}

} // namespace

namespace {

// A driver whose linear programme always fails.
class TMotorSimplexFalla : public TMotorVix {
public:
  using TMotorVix::TMotorVix;
  // Vixoar takes the driver over, so the count is static to be readable after the run, and atomic
  // because the calculation has its own thread. All instances share it, so it is set to 0 before a
  // launch.
  static inline std::atomic<int32_t> Llamadas{0};

protected:
  bool ActualizarPrograma(const AInt32 &, double, int32_t &, int32_t) override {
    ++Llamadas;
    throw ESimplex();
  }
};

TEST(MotorVix, RepeatedSimplexFailuresRetryThreeTimesThenFail) {
  TVix V;
  TrabajoBarras(V, 0);
  V.GetCalculo()->SetNivelFinal(1);
  TMotorSimplexFalla::Llamadas = 0;
  Servicios().Mostrados.clear();
  TMotorCalc::Vixoar(std::make_unique<TMotorSimplexFalla>(&V), false);
  ASSERT_TRUE(EsperarCalculo(V));
  // One failing pass and three retries at the same acceleration; then the
  // failure ends the theoretical phase, the later phases run and it is raised.
  EXPECT_EQ(TMotorSimplexFalla::Llamadas.load(), 1 + TMotorVix::ReintentosSimplex);
  // Four calls fail, yet the user gets one message: the retries are not reported one by one.
  EXPECT_EQ(Servicios().Mostrados.size(), 1u);
  EXPECT_EQ(Veces(V.GetHis(), "Fase Finalización iniciada"), 1);
  EXPECT_EQ(SinHora(V.GetHis()[V.GetHis().size() - 3]), "Cálculo concluido");
}

TEST(MotorVix, IntegerRepetitionsFromTheoreticalOnes) {
  TVix V;
  TMaterial *M = Material(V, 10, 10);
  // Exacta and Defecto are the whole part in these cases and Exceso is the next whole number up.
  // Trivial rounds to the nearest: 1.75 gives 2, and the half in 2.5 goes down to 2.
  struct {
    const char *Caso;
    double Teorica;
    int32_t Exacta, Exceso, Defecto, Trivial;
  } Casos[] = {
      {"a theoretical 0 keeps no copy, not the new pattern's 1", 0, 0, 0, 0, 0},
      {"fractional", 2.5, 2, 3, 2, 2},
      {"fractional above the half", 1.75, 1, 2, 1, 2},
      {"whole", 3, 3, 3, 3, 3},
  };
  for (const auto &C : Casos) {
    TPatron *P = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
    P->FijarRepeticion(rTeorico, C.Teorica);
  }
  // The driver is used directly, without a launch, so the rounding step is tested apart from the
  // phases around it.
  TMotorVix Motor(&V);
  Motor.RepeticionesEnteras();
  for (int32_t i = 1; i <= 4; ++i) {
    const auto &C = Casos[i - 1];
    TPatron *P = V.GetPatron(i);
    EXPECT_EQ(P->GetRepExacta(), C.Exacta) << C.Caso;
    EXPECT_EQ(P->GetRepExceso(), C.Exceso) << C.Caso;
    EXPECT_EQ(P->GetRepDefecto(), C.Defecto) << C.Caso;
    EXPECT_EQ(P->GetRepTrivial(), C.Trivial) << C.Caso;
  }
}

} // namespace

namespace {

TEST(MotorVix, SheetJobEndsWithNothingMissing) {
  TVix V;
  V.GetTecnologia()->SetDistanciaPiezas(4);
  Material(V, 2440, 1220);
  Pieza(V, 800, 600, 7);
  Pieza(V, 500, 300, 11);
  Pieza(V, 1200, 400, 3);
  Pieza(V, 350, 350, 9);
  Calcular(V);
  EXPECT_TRUE(Servicios().Mostrados.empty()) << Servicios().Mostrados.front();
  // Sheet patterns may cut more than was ordered, so a surplus passes here and a shortage does
  // not.
  for (int32_t i = 1; i <= 4; ++i)
    EXPECT_GE(V.GetPieza(i)->GetRealVsOrden().ComoDouble(), 0) << "piece " << i;
  EXPECT_GT(V.GetPatrones()->Contador(), 0);
  EXPECT_EQ(V.GetPatrones()->GetIDActual(), 1);
}

TEST(MotorVix, ACancelEndsTheCalculationAndIsReported) {
  TVix V;
  TrabajoBarras(V, 0);
  Servicios().Mostrados.clear();
  auto M = std::make_unique<TMotorVix>(&V);
  // Asked before the thread starts: the first check point raises.
  M->Terminate();
  // M is empty after the move, so the wait and the checks go through V.
  TMotorCalc::Vixoar(std::move(M), false);
  ASSERT_TRUE(EsperarCalculo(V));
  // Comparing the whole queue also proves that nothing else was shown. The queue is emptied above
  // because this test does not launch through Calcular.
  EXPECT_EQ(Servicios().Mostrados, std::deque<std::string>{"!Cancelado por el usuario"});
  const AString &H = V.GetHis();
  ASSERT_GE(H.size(), 5u);
  EXPECT_EQ(SinHora(H[H.size() - 5]), "Cancelado por el usuario");
  EXPECT_EQ(V.GetRedondeo(), rExacto);
}

} // namespace

namespace {

TEST(MotorVix, NothingToCalculateIsReportedAndRecorded) {
  TVix V;
  Material(V, 1000, 500);
  Calcular(V);
  ASSERT_EQ(Servicios().Mostrados.size(), 1u);
  EXPECT_EQ(Servicios().Mostrados.front(), "!No hay piezas para calcular\r\no todas tienen cantidades nulas");
  // The line break inside the message does not split it: it is found as one history entry.
  EXPECT_EQ(Veces(V.GetHis(), "No hay piezas para calcular\r\no todas tienen cantidades nulas"), 1);
  EXPECT_EQ(Veces(V.GetHis(), "Cálculo concluido"), 1);
}

} // namespace

namespace {

// Records the best whole solution the theoretical phase shows, as the
// program's window reads it in its displays.
class TVistaEntera : public IVistaCalculo {
public:
  // The cast gives null for a driver of another class, and Anotar then records nothing.
  void InitForm(TMotorCalc *M) override { Motor = dynamic_cast<TMotorVix *>(M); }
  void Mostrar(bool) override {}
  // Drops the pointer when the calculation ends, so that no later display call reads a driver that
  // may be gone.
  void CalculoConcluido() override { Motor = nullptr; }
  void SynPatronCalculado() override { Anotar(); }
  void SynFaseConcluida() override { Anotar(); }
  // Costos and Totales grow together, one entry each a call, so the same index in both belongs to
  // the same solution.
  void Anotar() {
    if (!Motor || Motor->Fase != fcTeorica || !Motor->MejorEntera.Hay)
      return;
    int64_t Unidades = 0;
    for (const auto &[Mat, N] : Motor->MejorEntera.Unidades) {
      EXPECT_EQ(Mat, Material);
      Unidades += N;
    }
    Costos.push_back(Motor->MejorEntera.Costo);
    Totales.push_back(Unidades);
  }
  TMotorVix *Motor = nullptr;
  TMaterial *Material = nullptr;
  std::vector<double> Costos;
  std::vector<int64_t> Totales;
};

// While the theoretical phase runs, the displays get the best whole
// solution found so far: no more units than one a piece, no fewer than the
// pieces' area needs, never worse than one shown before.
TEST(MotorVix, TheTheoreticalPhaseShowsItsBestWholeSolutionSoFar) {
  TVix V;
  TVistaEntera Vista;
  Vista.Material = Material(V, 1220, 610);
  struct TP {
    float L, A;
    int32_t N;
  };
  const TP Piezas[] = {{400, 300, 7}, {250, 150, 11}, {600, 200, 3}, {175, 175, 9}};
  double Area = 0;
  int32_t Cuantas = 0;
  for (const TP &P : Piezas) {
    Pieza(V, P.L, P.A, P.N, false);
    Area += double(P.L) * P.A * P.N;
    Cuantas += P.N;
  }
  // The provider outlives this test and holds a reference to the local Vista, so it must be reset
  // before Vista goes out of scope.
  TMotorCalc::ProveedorVistas = [&Vista](TVix *, const std::type_info &) -> IVistaCalculo * { return &Vista; };
  Calcular(V);
  TMotorCalc::ProveedorVistas = nullptr;
  // With nothing recorded the loop below would pass without checking anything.
  ASSERT_FALSE(Vista.Totales.empty());
  for (size_t i = 0; i < Vista.Totales.size(); ++i) {
    // The pieces' area is 1888125 and a sheet's 744200: 2.54 sheets, so at least 3 units. The
    // upper bound is the 30 pieces ordered.
    EXPECT_GE(Vista.Totales[i], static_cast<int64_t>(std::ceil(Area / (1220.0 * 610.0))));
    EXPECT_LE(Vista.Totales[i], Cuantas);
    // An equal cost is allowed, since the same best solution may be shown more than once.
    if (i > 0) {
      EXPECT_LE(Vista.Costos[i], Vista.Costos[i - 1]);
    }
  }
}

} // namespace
