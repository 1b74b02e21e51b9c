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

bool TCalcParal::Esperar(int32_t iBanda, int32_t FilasPedidas) {
  std::atomic<int32_t> &Filas = Desc->FilasHechas[static_cast<size_t>(iBanda)];
  std::atomic<bool> &Durmiendo = Desc->Durmiendo[static_cast<size_t>(iBanda)];
  // The acquire pairs with the release after the block's cells and its rows'
  // lists were written by the worker of that band.
  int32_t Vueltas = 0;
  for (int32_t Vistas; (Vistas = Filas.load(std::memory_order_acquire)) < FilasPedidas;) {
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

void TCalcParal::LlenarBanda(int32_t iBanda) {
  TDescCalc &D = *Desc;
  std::atomic<int32_t> &Filas = D.FilasHechas[static_cast<size_t>(iBanda)];
  std::atomic<bool> &Durmiendo = D.Durmiendo[static_cast<size_t>(iBanda)];
  const int32_t iY0 = 1 + iBanda * D.AnchoBanda, iY1 = std::min(D.CantY, iY0 + D.AnchoBanda);
  for (int32_t iX0 = 1; iX0 < D.CantX; iX0 += D.AltoBloque) {
    const int32_t iX1 = std::min(D.CantX, iX0 + D.AltoBloque);
    if (iBanda > 0 && !Esperar(iBanda - 1, iX1))
      return;
    // Row by row: a cell's row in this band and its column in this block
    // are finished before it.
    for (int32_t iX = iX0; iX < iX1; ++iX)
      for (int32_t iY = iY0; iY < iY1; ++iY)
        LlenarCelda(D, iX, iY);
    // Waking costs a system call: only a worker that went to sleep needs it.
    Filas.store(iX1);
    if (Durmiendo.load())
      Filas.notify_all();
  }
}

void TCalcParal::Execute() {
  TDescCalc &D = *Desc;
  try {
    for (;;) {
      int32_t iBanda;
      {
        std::lock_guard<std::mutex> Guarda(D.Seccion);
        if (D.SigBanda >= D.CantBandas)
          return;
        iBanda = D.SigBanda++;
      }
      LlenarBanda(iBanda);
      if (D.Fallo.load(std::memory_order_acquire))
        return;
      if (Reporta && D.Progreso)
        D.Progreso->IncrementarProgreso(std::min(D.CantY - 1, (iBanda + 1) * D.AnchoBanda));
    }
  } catch (...) {
    {
      std::lock_guard<std::mutex> Guarda(D.Seccion);
      D.SigBanda = D.CantBandas;
      if (!D.Error)
        D.Error = std::current_exception();
    }
    D.Fallo.store(true, std::memory_order_release);
    // Sleeping workers wake only on a change of the count they wait on.
    for (int32_t iBanda = 0; iBanda < D.CantBandas; ++iBanda) {
      D.FilasHechas[static_cast<size_t>(iBanda)].fetch_add(D.CantX + 1, std::memory_order_release);
      D.FilasHechas[static_cast<size_t>(iBanda)].notify_all();
    }
  }
}

void TCalcParal::Repartir(TDescCalc &D, int32_t Trabajadores) {
  const int32_t Columnas = std::max(0, D.CantY - 1), Filas = std::max(0, D.CantX - 1);
  const int32_t W = std::max(1, Trabajadores);
  // Four bands a worker at least, eight columns a band at most; blocks of
  // at least about 32 cells, at least four blocks a band a worker.
  D.AnchoBanda = std::clamp(Columnas / (4 * W), 1, 8);
  D.AltoBloque = std::clamp(Filas / (4 * W), std::max(1, std::min(Filas, 32 / D.AnchoBanda)), 16);
  if (W == 1) {
    D.AnchoBanda = std::max(1, std::min(Columnas, 8));
    D.AltoBloque = std::max(1, Filas);
  }
  D.CantBandas = (Columnas + D.AnchoBanda - 1) / D.AnchoBanda;
  D.SigBanda = 0;
  D.Error = nullptr;
  D.Fallo.store(false, std::memory_order_relaxed);
  D.FilasHechas = std::make_unique<std::atomic<int32_t>[]>(static_cast<size_t>(std::max(1, D.CantBandas)));
  D.Durmiendo = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(std::max(1, D.CantBandas)));
  for (int32_t iBanda = 0; iBanda < D.CantBandas; ++iBanda) {
    D.FilasHechas[static_cast<size_t>(iBanda)].store(1, std::memory_order_relaxed);
    D.Durmiendo[static_cast<size_t>(iBanda)].store(false, std::memory_order_relaxed);
  }
}

void TCalcParal::Calcular(TDescCalc &D, TPiscinaCalc &Piscina) {
  int32_t Procesadores = std::max(1, MotorUbi::Procesadores.load());
  Repartir(D, Procesadores);
  int32_t Cantidad = std::max(1, std::min(Procesadores, D.CantBandas));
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
