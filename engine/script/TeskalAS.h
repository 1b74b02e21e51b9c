// TeskalAS.h - TTeskalAS, a script run in a thread of its own.
//
// The console runs its scripts here so that the program stays responsive and
// the user can stop them. The job model and the user interface belong to the
// main thread: every built-in that touches them goes through the
// interpreter's SincronizarLlamada, which hands the work to the main thread
// (Host().Sincronizar) and waits. A script that starts a calculation waits
// for its end on a condition of its own, never holding the main thread.
//
// Life: Create (main thread) starts the thread at once -> the run -> the end
// is queued to the main thread, which joins the thread, prints the result,
// tells FRunFinishedCallBack and frees the object. Callers keep the pointer
// only until that callback.
#pragma once

#include "model/Variant.h"
#include "optimiser/MotorCalc.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class IDravo;
class TTeskal;

class TTeskalAS : public IHiloEspera {
public:
  using TTeskalRunFinishedCallBack = std::function<void(TTeskalAS &)>;
  // Told in the main thread when a threaded run has finished and its result was printed.
  static TTeskalRunFinishedCallBack FRunFinishedCallBack;

  // Starts a run of source (Coded false) or of a compiled program for the
  // host object. Main thread.
  static TTeskalAS *Create(const std::string &Source, IDravo *Host, bool Coded);

  TTeskalAS(const TTeskalAS &) = delete;
  TTeskalAS &operator=(const TTeskalAS &) = delete;

  // Asks the script to stop at its next node ("Ejecución cancelada").
  void Terminate();
  // The run's value, or the message of the error that ended it; read them
  // in FRunFinishedCallBack.
  const Variant &GetResultado() const { return FResultado; }
  std::exception_ptr GetExcepcion() const { return FExcepcion; }
  std::thread::id GetIdHilo() const { return FId; }
  TTeskal &GetInterprete() const { return *FInterprete; }
  // Script threads created and not yet freed.
  static int32_t Vivos() { return FVivos.load(); }

  // Script thread: runs Lanzar in the main thread, which starts a calculation
  // and, when it did, hands this thread to the calculation as its waiter and
  // returns true; then waits until the calculation's engine is freed. R is
  // empty after a calculation that ended normally, the failure's message
  // after one that failed.
  void EsperarCalculo(const std::function<bool(IHiloEspera *Espera)> &Lanzar, Variant &R);

  // IHiloEspera, called by the calculation's end in the main thread.
  bool TieneResultado() const override { return true; }
  void SetResultado(const std::string &Texto) override;
  void Reanudar() override;

private:
  TTeskalAS(const std::string &Source, IDravo *Host, bool Coded);
  ~TTeskalAS() override;
  void Execute();
  void MyOnTerminate();

  std::string FCodigo;
  std::unique_ptr<TTeskal> FInterprete;
  bool FCoded;
  Variant FResultado;
  std::exception_ptr FExcepcion;
  std::thread FHilo;
  std::thread::id FId;

  // The wait for a calculation.
  std::mutex FCerrojo;
  std::condition_variable FCondicion;
  bool FEsperando = false;
  bool FHayMensaje = false;
  std::string FMensaje;

  static std::atomic<int32_t> FVivos;
};
