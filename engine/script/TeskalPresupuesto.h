// TeskalPresupuesto.h - the work and memory that bounded script runs may spend together.
//
// Labels, report columns and curves run text stored in files. One budget of
// steps (nodes, plus work that is not a node: compiling, copying, allocating)
// and of memory is shared by everything one drawing, one report run, one
// curve or one label text outside those starts, however those runs nest: a
// label that reads another node's label runs it on the budget of the run that
// asked. A run starts a budget of its own only when none is in force on its
// thread.
#pragma once

#include <cstdint>
#include <string>

class TPresupuestoTeskal {
public:
  TPresupuestoTeskal(int64_t Pasos, int64_t Bytes);
  TPresupuestoTeskal(const TPresupuestoTeskal &) = delete;
  TPresupuestoTeskal &operator=(const TPresupuestoTeskal &) = delete;

  int64_t GetLimitePasos() const { return LimitePasos; }
  int64_t GetLimiteBytes() const { return LimiteBytes; }
  int64_t GetPasos() const { return Pasos; }
  int64_t GetBytes() const { return Bytes; }
  // Tells this budget apart from any other of the process, also from a later
  // one that happens to lie at the same address.
  uint64_t GetSerie() const { return Serie; }

  // Counts one node; false once the steps are spent (and at every later node).
  bool Paso() { return ++Pasos <= LimitePasos; }
  // Adds N steps of work that is not a node (N >= 0) when they fit; else the
  // steps are spent from then on, and the answer is false.
  bool Gastar(int64_t N);
  // Takes N more bytes (N >= 0) when they fit (always, for a limit of 0: no
  // bound), else takes nothing and answers false.
  bool Reservar(int64_t N);
  // Takes N bytes that are held already, whether they fit or not: later
  // reservations then fail.
  void Asumir(int64_t N) { Bytes += N; }
  // Gives back bytes taken before.
  void Liberar(int64_t N);

  // "Se excede el límite de %d pasos de cálculo", with this budget's limit.
  std::string MensajePasos() const;

  // The budget in force on the calling thread, none outside every bounded run.
  static TPresupuestoTeskal *Vigente();

private:
  int64_t LimitePasos, LimiteBytes;
  int64_t Pasos = 0, Bytes = 0;
  uint64_t Serie;
};

// While it lives, the budget of the bounded runs on this thread: the one
// already in force, or else one of its own with the limits given. Scopes nest
// strictly (they live on the stack).
class TAmbitoPresupuesto {
public:
  TAmbitoPresupuesto(int64_t Pasos, int64_t Bytes);
  ~TAmbitoPresupuesto();
  TAmbitoPresupuesto(const TAmbitoPresupuesto &) = delete;
  TAmbitoPresupuesto &operator=(const TAmbitoPresupuesto &) = delete;

  TPresupuestoTeskal &Presupuesto() { return *Usado; }
  // True when this scope started the budget (no other was in force).
  bool EsPropio() const { return Usado == &Propio; }

private:
  TPresupuestoTeskal Propio;
  TPresupuestoTeskal *Usado;
};
