// VistaCalculo.h - what a running calculation shows, as the engine sees it.
//
// The program's progress windows implement this interface in the main thread;
// the engine calls it only from the main thread (directly in the frame's
// main-thread steps, through Host().Sincronizar from the calculation thread).
// Headless runs use TVistaCalculoNula, which shows nothing; a view that says
// it is not Visible is never handed to the main thread at all, so a headless
// calculation never waits on a main thread that is not pumping.
#pragma once

#include <cstdint>
#include <string>

class TMotorCalc;

class IVistaCalculo {
public:
  virtual ~IVistaCalculo() = default;
  // False for a view that shows nothing: the engine skips the hand-off.
  virtual bool Visible() const { return true; }

  // --- Frame (every calculation) ------------------------------------------------
  // Before the thread starts: the view takes the engine it will show.
  virtual void InitForm(TMotorCalc *Motor) = 0;
  // Straight to the notification area (true) or shown (false, unless it is there already).
  virtual void Mostrar(bool EnSegundoPlano) = 0;
  // After the thread ended, also after a failure.
  virtual void CalculoConcluido() = 0;

  // --- Optimiser displays (main thread, synchronised) ---------------------------
  virtual void SynFaseIniciada() {}
  virtual void SynFaseConcluida() {}
  virtual void SynProcesoIniciado() {}
  virtual void SynProcesoConcluido() {}
  // Modo 0 start (bar at 0, maximum Total), 1 step (position Pos), 2 end.
  virtual void SynProgresoCalculo(uint8_t /*Modo*/, int32_t /*Total*/, int32_t /*Pos*/) {}
  virtual void SynPatronCalculado() {}
  virtual void SynUbicacionesCalculadas() {}
  virtual void SynActualizarCantGen() {}
  virtual void SynCambioAcel(int32_t /*Nivel*/) {}
  // The "Proceso" cell shows Texto; Variantes > 0 also sets the "Variantes" cell.
  virtual void SynMostrarProceso(const std::string & /*Texto*/, int32_t /*Variantes*/) {}
  // The Force button is enabled exactly when Habilitado.
  virtual void SynBotonForzar(bool /*Habilitado*/) {}

  // --- Placement displays (main thread, synchronised) ---------------------------
  // A report of the nesting engine: Estado 0 start, 1 step, 2 end.
  virtual void SynProgresoUbicacion(int32_t /*Estado*/, int32_t /*Total*/, int32_t /*Actual*/, int32_t /*Extra*/,
                                    const std::string & /*Texto*/) {}
};

// The view of a calculation with no window (tests, scripts, command line).
class TVistaCalculoNula : public IVistaCalculo {
public:
  bool Visible() const override { return false; }
  void InitForm(TMotorCalc *) override {}
  void Mostrar(bool) override {}
  void CalculoConcluido() override {}
};
