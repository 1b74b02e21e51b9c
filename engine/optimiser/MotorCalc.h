// MotorCalc.h - TMotorCalc, the frame of a calculation that runs in its own
// thread while the main thread keeps the user interface alive.
//
// Life of one engine: created (nothing runs) -> launched (Vixoar: eOptimizando,
// Inicializar and AntesCalcular in the main thread) -> running (its thread:
// eCalculando, Ejecutar) -> ended (back in the main thread: Resumir, the
// view's CalculoConcluido, AlCalcular, the report of a failure) -> freed
// (eOptimizando cleared, a waiting script released). The main thread never
// waits for the calculation thread: the end is queued to it with
// Host().Encolar, and the engine frees itself there.
#pragma once

#include "optimiser/VistaCalculo.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

class TVix;

// A script thread that waits for a calculation.
class IHiloEspera {
public:
  virtual ~IHiloEspera() = default;
  // True when the script has a variable for the calculation's result.
  virtual bool TieneResultado() const = 0;
  virtual void SetResultado(const std::string &Texto) = 0;
  // Lets the script run again (the engine is being freed).
  virtual void Reanudar() = 0;
};

class TMotorCalc {
public:
  explicit TMotorCalc(TVix *AVix);
  virtual ~TMotorCalc();
  TMotorCalc(const TMotorCalc &) = delete;
  TMotorCalc &operator=(const TMotorCalc &) = delete;

  // Launches Motor (main thread): marks the job busy, prepares it, then starts
  // the thread; from then on the engine owns itself and is freed in the main
  // thread after its end. A failure of Inicializar or of the job's
  // AntesCalcular frees the engine (the job is no longer busy) and reaches
  // the caller; nothing runs.
  static void Vixoar(std::unique_ptr<TMotorCalc> Motor, bool EnSegundoPlano);

  // Asks the running work to stop at its next check point (any thread).
  void Terminate() { Terminado.store(true, std::memory_order_release); }
  bool GetTerminado() const { return Terminado.load(std::memory_order_acquire); }
  const std::atomic<bool> &GetBanderaTerminado() const { return Terminado; }

  TVix *GetVix() const { return Vix; }
  IVistaCalculo *GetVista() const { return Vista; }
  // Main thread, once the thread ended: whether the calculation failed or was cancelled.
  bool GetFallido() const { return Fatal != nullptr; }
  // Set both before Vixoar; the engine never reads them while they change.
  IHiloEspera *HiloEspera = nullptr;
  bool Silencioso = false;

  // The views of the program: given the job and the engine's class, the
  // job's progress window of that kind (created or reused by the program,
  // owned by it). Unset: every calculation shows the null view.
  static std::function<IVistaCalculo *(TVix *, const std::type_info &)> ProveedorVistas;

protected:
  // Main thread, before the thread starts; may raise (the launch is undone).
  virtual void Inicializar() = 0;
  // The calculation thread's work.
  virtual void Ejecutar() = 0;
  // Main thread, after the thread ended (also after a failure).
  virtual void Resumir() = 0;
  // Makes the job's view the one of this engine's kind and calls its InitForm.
  void PrepararVista();

  TVix *Vix;
  IVistaCalculo *Vista;

private:
  void Execute();
  void MyOwnTerminate();
  void Reportar(const std::string &Mensaje);

  std::atomic<bool> Terminado{false};
  std::thread Hilo;
  // What escaped Ejecutar; read by the main thread only after the thread ended.
  std::exception_ptr Fatal;
};

// The message of a caught exception as it is shown to the user.
std::string MensajeExcepcion(const std::exception_ptr &E);
