// MotorCalcTest.cpp - the calculation thread frame: launch, run, end in the
// main thread, failures and waiting scripts, driven headless.
#include "optimiser/MotorCalc.h"

#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// The cast is to a reference, so a host of another type raises std::bad_cast instead of giving a
// null pointer.
TServiciosSinPantalla &Servicios() { return dynamic_cast<TServiciosSinPantalla &>(Host()); }

// What a test engine saw, kept outside the engine because the engine frees itself.
struct TRegistro {
  // Filled from both threads without a lock: it relies on the phases following one another, and
  // the tests read it once the engine is freed.
  std::vector<std::string> Pasos;
  std::thread::id HiloEjecutar, HiloResumir;
  uint16_t EstadoEnEjecutar = 0;
  bool Liberado = false;
  // Written by the calculation thread while the main thread pumps.
  std::atomic<bool> Empezado{false};
};

// Each phase notes its passage in the record and then runs the test's hook, if there is one. An
// exception thrown by a hook leaves through the phase, which is how the tests make the frame fail
// at a chosen point.
class TMotorPrueba : public TMotorCalc {
public:
  TMotorPrueba(TVix *V, TRegistro &R) : TMotorCalc(V), Reg(R) {}
  ~TMotorPrueba() override { Reg.Liberado = true; }
  std::function<void()> AlInicializar, AlEjecutar;

protected:
  void Inicializar() override {
    // Noted before the hook, so a phase that raises still leaves its mark.
    Reg.Pasos.push_back("Inicializar");
    PrepararVista();
    if (AlInicializar)
      AlInicializar();
  }
  void Ejecutar() override {
    Reg.HiloEjecutar = std::this_thread::get_id();
    Reg.EstadoEnEjecutar = Vix->GetEstado();
    Reg.Pasos.push_back("Ejecutar");
    // Set after the entries above, so a main thread that sees it true also sees what was written
    // before it.
    Reg.Empezado = true;
    if (AlEjecutar)
      AlEjecutar();
  }
  void Resumir() override {
    Reg.HiloResumir = std::this_thread::get_id();
    Reg.Pasos.push_back("Resumir");
  }

private:
  TRegistro &Reg;
};

// Plays the waiting script: it keeps the text handed over and whether it was resumed.
class TEsperaPrueba : public IHiloEspera {
public:
  bool TieneResultado() const override { return true; }
  void SetResultado(const std::string &T) override { Resultado = T; }
  void Reanudar() override { Reanudado = true; }
  std::string Resultado;
  bool Reanudado = false;
};

bool Libre(const TVix &V) { return !V.Tiene(eOptimizando | eCalculando); }

class MotorCalc : public ::testing::Test {
protected:
  // The host is shared by all the tests, so messages left by an earlier one must go first.
  void SetUp() override { Servicios().Mostrados.clear(); }
  TVix V;
  TRegistro Reg;
};

TEST_F(MotorCalc, RunsInItsThreadAndEndsInTheMainThread) {
  auto M = std::make_unique<TMotorPrueba>(&V, Reg);
  TMotorCalc *Visto = nullptr;
  V.AntesCalcular = [&](TMotorCalc *E) { Reg.Pasos.push_back("AntesCalcular"); Visto = E; };
  V.AlCalcular = [&](TMotorCalc *E) { Reg.Pasos.push_back("AlCalcular"); EXPECT_EQ(E, Visto); };
  TMotorCalc::Vixoar(std::move(M), false);
  EXPECT_TRUE(V.Tiene(eOptimizando));
  // The launch returns with the work still under way. Summing up and AlCalcular need the main
  // thread, so it has to pump until the engine's destructor has run.
  ASSERT_TRUE(Servicios().BombearHasta([&] { return Reg.Liberado; }));
  EXPECT_EQ(Reg.Pasos, (std::vector<std::string>{"Inicializar", "AntesCalcular", "Ejecutar", "Resumir", "AlCalcular"}));
  EXPECT_NE(Reg.HiloEjecutar, std::this_thread::get_id());
  EXPECT_EQ(Reg.HiloResumir, std::this_thread::get_id());
  // The mask drops any other state bits; both flags must be set while the body runs.
  EXPECT_EQ(Reg.EstadoEnEjecutar & (eOptimizando | eCalculando), eOptimizando | eCalculando);
  EXPECT_TRUE(Libre(V));
  EXPECT_TRUE(Servicios().Mostrados.empty());
}

TEST_F(MotorCalc, AFailedLaunchLeavesTheJobFreeAndReachesTheCaller) {
  struct {
    const char *Caso;
    bool EnInicializar;
  } Casos[] = {{"Inicializar raises", true}, {"AntesCalcular raises", false}};
  for (const auto &C : Casos) {
    TRegistro R;
    auto M = std::make_unique<TMotorPrueba>(&V, R);
    if (C.EnInicializar)
      M->AlInicializar = [] { throw ECalculo("no"); };
    // Installed in both cases but raising only in the second; in the first, Inicializar fails
    // before it is reached.
    V.AntesCalcular = [&C](TMotorCalc *) {
      if (!C.EnInicializar)
        throw ECalculo("no");
    };
    // Nothing is pumped here: by the time the exception reaches the caller, the engine is already
    // freed and the job released.
    EXPECT_THROW(TMotorCalc::Vixoar(std::move(M), false), ECalculo) << C.Caso;
    EXPECT_TRUE(R.Liberado) << C.Caso;
    EXPECT_TRUE(Libre(V)) << C.Caso;
    EXPECT_EQ(std::count(R.Pasos.begin(), R.Pasos.end(), "Ejecutar"), 0) << C.Caso;
  }
}

TEST_F(MotorCalc, ACancelStillSumsUpAndIsShownUnlessSilent) {
  for (bool Silencioso : {false, true}) {
    Servicios().Mostrados.clear();
    TRegistro R;
    auto M = std::make_unique<TMotorPrueba>(&V, R);
    // Vixoar takes over the unique_ptr, so this plain pointer is the way to reach the engine for
    // the cancel. It must not be used once Liberado is true.
    TMotorPrueba *P = M.get();
    M->Silencioso = Silencioso;
    // The body waits for the cancel at its check point, as the optimiser does.
    M->AlEjecutar = [P] {
      TProgresoCalculo Progreso(P->GetVix(), P->GetBanderaTerminado(), P->GetVista());
      // The loop has no exit of its own: it ends when IncrementarProgreso raises on finding the
      // terminated flag set.
      for (;;) {
        Progreso.IncrementarProgreso(0);
        std::this_thread::yield();
      }
    };
    V.AlCalcular = [&R](TMotorCalc *) { R.Pasos.push_back("AlCalcular"); };
    TMotorCalc::Vixoar(std::move(M), true);
    // Waits for the body to start, so that the cancel meets a running calculation and not one
    // still being launched.
    ASSERT_TRUE(Servicios().BombearHasta([&] { return R.Empezado.load(); }));
    P->Terminate();
    ASSERT_TRUE(Servicios().BombearHasta([&] { return R.Liberado; }));
    EXPECT_EQ(R.Pasos.back(), "AlCalcular");
    EXPECT_NE(std::find(R.Pasos.begin(), R.Pasos.end(), "Resumir"), R.Pasos.end());
    std::deque<std::string> Espera;
    if (!Silencioso)
      Espera.push_back("!Cancelado por el usuario");
    EXPECT_EQ(Servicios().Mostrados, Espera);
    EXPECT_TRUE(Libre(V));
  }
}

TEST_F(MotorCalc, AWaitingScriptGetsTheFailureTextAndIsReleased) {
  // Lives on the test's stack, and the engine keeps only its address, so the test must not return
  // before the engine is freed.
  TEsperaPrueba Espera;
  auto M = std::make_unique<TMotorPrueba>(&V, Reg);
  M->HiloEspera = &Espera;
  M->Silencioso = true;
  M->AlEjecutar = [] { throw ECalculo("Sin solución"); };
  TMotorCalc::Vixoar(std::move(M), false);
  ASSERT_TRUE(Servicios().BombearHasta([&] { return Reg.Liberado; }));
  EXPECT_EQ(Espera.Resultado, "Sin solución");
  EXPECT_TRUE(Espera.Reanudado);
  EXPECT_TRUE(Servicios().Mostrados.empty());
}

TEST_F(MotorCalc, AFailingSummingUpIsShownAndTheEngineStillFreed) {
  // Only the last phase changes; the inherited destructor still sets Liberado, which the wait
  // below depends on.
  class TMotorResumirFalla : public TMotorPrueba {
  public:
    using TMotorPrueba::TMotorPrueba;

  protected:
    void Resumir() override { throw ECalculo("Resumen fallido"); }
  };
  bool Calculado = false;
  V.AlCalcular = [&](TMotorCalc *) { Calculado = true; };
  TMotorCalc::Vixoar(std::make_unique<TMotorResumirFalla>(&V, Reg), false);
  ASSERT_TRUE(Servicios().BombearHasta([&] { return Reg.Liberado; }));
  // AlCalcular is called even though the summing up raised, so whoever listens for the end still
  // hears of it.
  EXPECT_TRUE(Calculado);
  EXPECT_EQ(Servicios().Mostrados, std::deque<std::string>{"!Resumen fallido"});
}

} // namespace
