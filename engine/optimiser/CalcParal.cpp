// CalcParal.cpp - the pricing workers, their wavefront and their threads.
#include "optimiser/CalcParal.h"

#include "nesting/Geometria.h"
#include "optimiser/DescCalc.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>

namespace {
// Rounds of spinning before a waiting worker sleeps: the column waited for
// is usually a few cells ahead, and waking from sleep costs more than that.
constexpr int32_t VueltasAntesDeDormir = 256;

inline void Pausa() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}
} // namespace

bool TCalcParal::Esperar(int32_t iX, int32_t iColumna) {
  std::atomic<int32_t> &Filas = Desc->FilasHechas[static_cast<size_t>(iColumna - 1)];
  std::atomic<bool> &Durmiendo = Desc->Durmiendo[static_cast<size_t>(iColumna - 1)];
  // The acquire pairs with the release after the cell and its row's list
  // were written by the worker of the previous column.
  int32_t Vueltas = 0;
  for (int32_t Vistas; (Vistas = Filas.load(std::memory_order_acquire)) <= iX;) {
    if (Desc->Fallo.load(std::memory_order_acquire))
      return false;
    if (++Vueltas < VueltasAntesDeDormir) {
      Pausa();
      continue;
    }
    // The mark and the count are both sequentially consistent: either the
    // filler sees the mark after its store and wakes this worker, or this
    // worker sees the new count and does not sleep.
    Durmiendo.store(true);
    if (Filas.load() == Vistas)
      Filas.wait(Vistas, std::memory_order_acquire);
    Durmiendo.store(false, std::memory_order_relaxed);
  }
  return !Desc->Fallo.load(std::memory_order_acquire);
}

void TCalcParal::LlenarColumna(int32_t iColumna) {
  std::atomic<int32_t> &Filas = Desc->FilasHechas[static_cast<size_t>(iColumna)];
  std::atomic<bool> &Durmiendo = Desc->Durmiendo[static_cast<size_t>(iColumna)];
  for (int32_t iX = 1; iX < Desc->CantX; ++iX) {
    if (!Esperar(iX, iColumna))
      return;
    LlenarCelda(*Desc, iX, iColumna);
    // Waking costs a system call: only a worker that went to sleep needs it.
    Filas.store(iX + 1);
    if (Durmiendo.load())
      Filas.notify_all();
  }
}

void TCalcParal::Execute() {
  TDescCalc &D = *Desc;
  try {
    for (;;) {
      int32_t iColumna;
      {
        std::lock_guard<std::mutex> Guarda(D.Seccion);
        if (D.SigColumna >= D.CantY)
          return;
        iColumna = ++D.SigColumna;
      }
      if (iColumna >= D.CantY)
        return;
      LlenarColumna(iColumna);
      if (D.Fallo.load(std::memory_order_acquire))
        return;
      if (Reporta && D.Progreso)
        D.Progreso->IncrementarProgreso(iColumna);
    }
  } catch (...) {
    {
      std::lock_guard<std::mutex> Guarda(D.Seccion);
      D.SigColumna = D.CantY;
      if (!D.Error)
        D.Error = std::current_exception();
    }
    D.Fallo.store(true, std::memory_order_release);
    // Sleeping workers wake only on a change of the count they wait on.
    for (int32_t iY = 0; iY < D.CantY; ++iY) {
      D.FilasHechas[static_cast<size_t>(iY)].fetch_add(D.CantX + 1, std::memory_order_release);
      D.FilasHechas[static_cast<size_t>(iY)].notify_all();
    }
  }
}

void TCalcParal::Calcular(TDescCalc &D, TPiscinaCalc &Piscina) {
  int32_t Cantidad = std::max(1, std::min<int32_t>(MotorUbi::Procesadores.load(), D.CantY - 1));
  if (D.Progreso)
    D.Progreso->IniciarProgreso(D.CantY);
  try {
    Piscina.Ejecutar(D, Cantidad);
  } catch (...) {
    // No thread to run the call: nothing ran.
    if (D.Progreso)
      D.Progreso->FinalizarProgreso();
    throw;
  }
  if (D.Progreso)
    D.Progreso->FinalizarProgreso();
  if (D.Error)
    std::rethrow_exception(D.Error);
}

// --- Threads --------------------------------------------------------------------------------

TPiscinaCalc::~TPiscinaCalc() {
  {
    std::lock_guard<std::mutex> L(Cerrojo);
    Parar = true;
  }
  Orden.notify_all();
  for (std::thread &H : Hilos)
    H.join();
}

void TPiscinaCalc::Ejecutar(TDescCalc &D, int32_t Cantidad) {
  while (static_cast<int32_t>(Hilos.size()) < Cantidad) {
    int32_t Indice = static_cast<int32_t>(Hilos.size());
    Hilos.emplace_back([this, Indice] { Hilo(Indice); });
  }
  std::unique_lock<std::mutex> L(Cerrojo);
  Desc = &D;
  Activos = Pendientes = Cantidad;
  ++Turno;
  Orden.notify_all();
  Fin.wait(L, [this] { return Pendientes == 0; });
  Desc = nullptr;
}

void TPiscinaCalc::Hilo(int32_t Indice) {
  uint64_t Visto = 0;
  std::unique_lock<std::mutex> L(Cerrojo);
  for (;;) {
    Orden.wait(L, [&] { return Parar || Turno != Visto; });
    if (Parar)
      return;
    Visto = Turno;
    if (Indice >= Activos)
      continue;
    TCalcParal Trabajador(Desc, Indice == Activos - 1);
    L.unlock();
    Trabajador.Execute();
    L.lock();
    if (--Pendientes == 0)
      Fin.notify_one();
  }
}
