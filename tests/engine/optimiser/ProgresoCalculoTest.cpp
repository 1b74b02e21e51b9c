// ProgresoCalculoTest.cpp - reports, check points, force, cancel and
// acceleration of a running optimisation.
#include "optimiser/ProgresoCalculo.h"

#include "model/Calculo.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A view that records what it was asked to show.
class TVistaRegistro : public IVistaCalculo {
public:
  void InitForm(TMotorCalc *) override {}
  void Mostrar(bool) override {}
  void CalculoConcluido() override {}
  // In the tests below Modo is 0 at the start, 1 for a step and 2 at the end. to_string promotes
  // it to int, so it is written as a digit and not as a character.
  void SynProgresoCalculo(uint8_t Modo, int32_t Total, int32_t Pos) override {
    Vistas.push_back("progreso " + std::to_string(Modo) + " " + std::to_string(Total) + " " + std::to_string(Pos));
  }
  void SynCambioAcel(int32_t N) override { Vistas.push_back("acel " + std::to_string(N)); }
  void SynBotonForzar(bool H) override { Vistas.push_back(H ? "forzar on" : "forzar off"); }
  void SynMostrarProceso(const std::string &T, int32_t N) override {
    Vistas.push_back("proceso " + T + " " + std::to_string(N));
  }
  void SynPatronCalculado() override { Vistas.push_back("patron"); }
  std::vector<std::string> Vistas;
};

// P is built from the address of V, a reference to Terminado and the address of Vista, so it is
// declared last: built after them and destroyed before them.
class Progreso : public ::testing::Test {
protected:
  TVix V;
  std::atomic<bool> Terminado{false};
  TVistaRegistro Vista;
  TProgresoCalculo P{&V, Terminado, &Vista};
};

// Drops the "[hh:mm:ss] " of an event line.
std::string SinHora(const std::string &Linea) { return Linea.size() > 11 && Linea[0] == '[' ? Linea.substr(11) : Linea; }

TEST_F(Progreso, AShortRunShowsItsStartAndEndButNoStep) {
  P.IniciarProgreso(10);
  P.IncrementarProgreso(0);
  P.IncrementarProgreso(5);
  // An argument of 0 moves one step on, while 5 sets the position itself: 1 and then 5, not 6.
  EXPECT_EQ(P.ProgPos, 5);
  P.FinalizarProgreso();
  // The whole list is compared, so a step display (mode 1) anywhere in it would fail the test.
  EXPECT_EQ(Vista.Vistas, (std::vector<std::string>{"progreso 0 10 0", "progreso 2 0 0"}));
}

TEST_F(Progreso, ALongRunShowsItsStepsAtMostEveryTenthOfASecond) {
  P.IniciarProgreso(1000);
  P.IniSubProceso("Anidando 3");
  // Moves the start of the run into the past, so that it counts as a long one without the test
  // having to wait.
  P.ProgInicio -= std::chrono::seconds(TProgresoCalculo::SegundosSinPasos + 1);
  // A burst of steps: the first is shown, with the pending sub-process,
  // and the others wait for the display's next turn.
  for (int32_t i = 0; i < 500; ++i)
    P.IncrementarProgreso(0);
  EXPECT_EQ(P.ProgPos, 500);
  EXPECT_EQ(Vista.Vistas, (std::vector<std::string>{"progreso 0 1000 0", "proceso Anidando 3 0", "progreso 1 1000 1"}));
  // Puts the last display 200 ms back, beyond the tenth of a second. The next step then shows 501:
  // the steps that were not shown have still been counted.
  P.UltimoPasoMostrado -= std::chrono::milliseconds(200);
  P.IncrementarProgreso(0);
  EXPECT_EQ(Vista.Vistas.back(), "progreso 1 1000 501");
}

TEST_F(Progreso, FinSubProcesoPutsTheProcessNameBack) {
  P.IniProceso(pcRedondeoDefecto);
  P.IniSubProceso("Anidando 3");
  P.FinSubProceso(0);
  EXPECT_TRUE(P.SubProceso.empty());
  // Ending the sub-process shows again the name that IniProceso had set, not an empty one.
  EXPECT_EQ(Vista.Vistas.back(), "proceso Redondeando por defecto 0");
}

TEST_F(Progreso, PhaseAndProcessLinesInTheHistory) {
  P.IniFase(fcRedondeo);
  P.IniProceso(pcRedondeoExceso);
  P.FinProceso();
  P.FinFase();
  const AString &H = V.GetHis();
  // One empty entry sets the phase apart; phase and process then nest, each with a start and an
  // end line.
  ASSERT_EQ(H.size(), 5u);
  EXPECT_EQ(H[0], "");
  EXPECT_EQ(SinHora(H[1]), "Fase Redondeo iniciada");
  EXPECT_EQ(SinHora(H[2]), "Proceso Redondeando por exceso iniciado");
  EXPECT_EQ(SinHora(H[3]), "Proceso Redondeando por exceso concluido");
  EXPECT_EQ(SinHora(H[4]), "Fase Redondeo concluida");
}

TEST_F(Progreso, AForceIsRaisedAtTheNextCheckPointAndClearedByItsHandler) {
  P.SetForced(true);
  // The button goes off as soon as the force is asked for, before any check point has acted on it.
  EXPECT_EQ(Vista.Vistas.back(), "forzar off");
  EXPECT_THROW(P.IncrementarProgreso(0), ECalculoForzado);
  EXPECT_EQ(SinHora(V.GetHis().back()), "Cálculo forzado");
  // The throw leaves the flag set. Whoever catches the exception has to clear it, and that also
  // brings the button back.
  EXPECT_TRUE(P.GetForced());
  P.SetForced(false);
  EXPECT_EQ(Vista.Vistas.back(), "forzar on");
  EXPECT_NO_THROW(P.IncrementarProgreso(0));
}

TEST_F(Progreso, ACancelWinsOverAForce) {
  P.SetForced(true);
  // Sets the flag that P watches, as a cancel does, with the force still pending.
  Terminado = true;
  EXPECT_THROW(P.IncrementarCantGen(1), ECalculoAbortado);
  // The force writes its history line when it is raised; an empty history shows that the cancel
  // was tested first.
  EXPECT_TRUE(V.GetHis().empty());
  try {
    P.UbicacionesCalculadas(1, 1);
  } catch (const ECalculoAbortado &E) {
    EXPECT_STREQ(E.what(), "Cancelado por el usuario");
  }
}

TEST_F(Progreso, AccelerationByPhase) {
  V.GetCalculo()->SetCotaRed(2005);
  V.GetCalculo()->SetCotaComp(3000);
  // The limit is the bound times (10 - L) / 10, with a floor. 2005 at L = 5 gives 1002.5, which
  // rounds to the even 1002; at L = 10 the product is 0 and the floors 10 and 100 apply.
  struct {
    const char *Caso;
    TFaseCalculo Fase;
    int32_t L, LimiteRed, LimiteComp;
    bool Linea;
  } Casos[] = {
      {"rounding, full speed: the floor", fcRedondeo, 10, 10, 0, true},
      {"rounding, half: the half rounds to even", fcRedondeo, 5, 1002, 0, true},
      {"rounding, none: the whole bound", fcRedondeo, 0, 2005, 0, true},
      {"completion, full speed: the floor", fcCompletamiento, 10, 0, 100, true},
      {"completion, none: the whole bound", fcCompletamiento, 0, 0, 3000, true},
      {"shapes: nothing", fcUbicaciones, 7, 0, 0, false},
      {"finishing: nothing", fcFinalizacion, 7, 0, 0, false},
  };
  for (const auto &C : Casos) {
    // Both limits go back to 0 for each case, so a limit that the phase must leave alone is seen
    // to stay 0.
    P.SetLimiteRed(0);
    P.SetLimiteComp(0);
    V.SetHis({});
    P.Fase = C.Fase;
    P.Acelerar(C.L);
    EXPECT_EQ(P.GetLimiteRed(), C.LimiteRed) << C.Caso;
    EXPECT_EQ(P.GetLimiteComp(), C.LimiteComp) << C.Caso;
    ASSERT_EQ(V.GetHis().size(), C.Linea ? 1u : 0u) << C.Caso;
    if (C.Linea) {
      EXPECT_EQ(SinHora(V.GetHis()[0]), "Acelerado dinámicamente a: " + std::to_string(C.L)) << C.Caso;
    }
  }
}

TEST_F(Progreso, TheoreticalAccelerationMovesTheTrackBarAndTheStartLevel) {
  P.Fase = fcTeorica;
  P.Acelerar(4);
  EXPECT_EQ(P.GetNivelAcel(), 4);
  EXPECT_EQ(P.GetAcelInicial(), 4);
  EXPECT_EQ(Vista.Vistas.back(), "acel 4");
  Vista.Vistas.clear();
  // Setting the level directly changes the value without telling the view, unlike Acelerar. The
  // list was emptied first so that this can be seen.
  P.SetNivelAcel(-1);
  EXPECT_EQ(P.GetNivelAcel(), -1);
  EXPECT_TRUE(Vista.Vistas.empty());
}

// The theoretical phase finds patterns faster than a display can show them:
// a burst reaches the view once, every new pattern is still counted, and the
// next one after a tenth of a second is shown again. Other phases show each.
TEST_F(Progreso, TheTheoreticalPhaseShowsAPatternAtMostEveryTenthOfASecond) {
  P.Fase = fcTeorica;
  // Even values of i report a new pattern, so 25 of the 50 calls count as variants. The odd ones
  // add nothing to the count.
  for (int32_t i = 0; i < 50; ++i)
    P.PatronGenerado(i % 2 == 0);
  EXPECT_EQ(P.Variantes, 25);
  EXPECT_EQ(Vista.Vistas, (std::vector<std::string>{"patron"}));
  // Here the real clock has to pass the tenth of a second, with 50 ms to spare.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  P.PatronGenerado(true);
  EXPECT_EQ(Vista.Vistas.size(), 2u);
  Vista.Vistas.clear();
  P.Fase = fcCompletamiento;
  P.PatronGenerado(true);
  P.PatronGenerado(true);
  EXPECT_EQ(Vista.Vistas, (std::vector<std::string>{"patron", "patron"}));
}

TEST_F(Progreso, CostIsNeverBelowZero) {
  P.Proceso = pcCumplimentandoPedidoNivel1;
  // A negative objective is reported as 0, while a positive one goes through unchanged.
  P.Objetivo = -3;
  EXPECT_EQ(P.GetCosto(), 0);
  P.Objetivo = 3;
  EXPECT_EQ(P.GetCosto(), 3);
}

} // namespace
