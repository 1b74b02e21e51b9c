// CalcParal.cpp - the pricing workers, their wavefront and their threads.
#include "optimiser/CalcParal.h"

#include "nesting/Geometria.h"
#include "optimiser/DescCalc.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>

namespace {
// Rounds of spinning (about a microsecond each) before a waiting worker sleeps.
constexpr int32_t VueltasAntesDeDormir = 4000;

inline void Pausa() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}
} // namespace

void TCalcParal::LlenarBloque(int32_t Bloque) {
  TDescCalc &D = *Desc;
  const int32_t bX = Bloque / D.BloquesY, bY = Bloque % D.BloquesY;
  const int32_t iX0 = 1 + bX * D.AltoBloque, iX1 = std::min(D.CantX, iX0 + D.AltoBloque);
  const int32_t iY0 = 1 + bY * D.AnchoBanda, iY1 = std::min(D.CantY, iY0 + D.AnchoBanda);
  // Row by row: a cell's row and its column in this block are finished before it.
  for (int32_t iX = iX0; iX < iX1; ++iX)
    for (int32_t iY = iY0; iY < iY1; ++iY)
      LlenarCelda(D, iX, iY);
}

int32_t TCalcParal::Terminar(int32_t Bloque) {
  TDescCalc &D = *Desc;
  const int32_t bX = Bloque / D.BloquesY, bY = Bloque % D.BloquesY;
  // The acquire and release of the counts pass this block's cells on to the
  // worker of each neighbour.
  auto Listo = [&D](int32_t B) {
    return D.Pendientes[static_cast<size_t>(B)].fetch_sub(1, std::memory_order_acq_rel) == 1;
  };
  const int32_t Arriba = bX + 1 < D.BloquesX && Listo(Bloque + D.BloquesY) ? Bloque + D.BloquesY : -1;
  const int32_t Derecha = bY + 1 < D.BloquesY && Listo(Bloque + 1) ? Bloque + 1 : -1;
  // The block above goes on with the same columns.
  const int32_t Propio = Arriba >= 0 ? Arriba : Derecha;
  const int32_t Otro = Arriba >= 0 ? Derecha : -1;
  bool Despertar = false, Fin = false;
  {
    std::lock_guard<std::mutex> Guarda(D.Seccion);
    ++D.Hechos;
    if (Otro >= 0)
      D.Cola.push_back(Otro);
    Fin = D.Hechos == D.BloquesX * D.BloquesY;
    if (Otro >= 0 || Fin)
      D.Avisos.fetch_add(1, std::memory_order_release);
    Despertar = D.Esperando > 0 && (Otro >= 0 || Fin);
  }
  // At the end every waiting worker leaves; a block in the queue is one's work.
  if (Despertar)
    Fin ? D.Listos.notify_all() : D.Listos.notify_one();
  return Propio;
}

int32_t TCalcParal::Tomar() {
  TDescCalc &D = *Desc;
  // A block is a few microseconds of work and the next one is usually
  // ready within as much: a worker spins a while before it sleeps, since
  // waking it would cost more.
  for (int32_t Vueltas = 0; Vueltas < VueltasAntesDeDormir && D.Avisos.load(std::memory_order_acquire) == 0 &&
                            !D.Fallo.load(std::memory_order_relaxed);
       ++Vueltas)
    Pausa();
  std::unique_lock<std::mutex> Guarda(D.Seccion);
  for (;;) {
    if (D.Fallo.load(std::memory_order_acquire) || D.Hechos == D.BloquesX * D.BloquesY)
      return -1;
    if (D.PrimeroCola < D.Cola.size()) {
      D.Avisos.fetch_sub(1, std::memory_order_relaxed);
      return D.Cola[D.PrimeroCola++];
    }
    ++D.Esperando;
    D.Listos.wait(Guarda);
    --D.Esperando;
  }
}

void TCalcParal::Execute() {
  TDescCalc &D = *Desc;
  try {
    // The reporting worker reaches a check point before its first block
    // too: the others may leave it none.
    if (Reporta && D.Progreso)
      D.Progreso->IncrementarProgreso(0);
    for (int32_t Bloque = Tomar(); Bloque >= 0;) {
      LlenarBloque(Bloque);
      if (D.Fallo.load(std::memory_order_acquire))
        return;
      const int32_t Siguiente = Terminar(Bloque);
      if (Reporta && D.Progreso) {
        int32_t Hechos;
        {
          std::lock_guard<std::mutex> Guarda(D.Seccion);
          Hechos = D.Hechos;
        }
        D.Progreso->IncrementarProgreso(
            static_cast<int32_t>(static_cast<int64_t>(Hechos) * (D.CantY - 1) / (D.BloquesX * D.BloquesY)));
      }
      Bloque = Siguiente >= 0 ? Siguiente : Tomar();
    }
  } catch (...) {
    {
      std::lock_guard<std::mutex> Guarda(D.Seccion);
      if (!D.Error)
        D.Error = std::current_exception();
      D.Fallo.store(true, std::memory_order_release);
    }
    D.Listos.notify_all();
  }
}

void TCalcParal::Repartir(TDescCalc &D, int32_t Trabajadores) {
  const int32_t Filas = std::max(0, D.CantX - 1), Columnas = std::max(0, D.CantY - 1);
  const int32_t W = std::max(1, Trabajadores);
  if (W == 1) {
    // Nothing to share: bands of eight columns, row by row through the table.
    D.AnchoBanda = std::max(1, std::min(Columnas, 8));
    D.AltoBloque = std::max(1, Filas);
  } else {
    // Blocks of up to 16 x 8 cells, at least about 32, and at least four
    // times as many blocks along each side as workers where the table has
    // the room, so that the wavefront is wide.
    D.AnchoBanda = std::clamp(Columnas / (4 * W), 1, 8);
    D.AltoBloque = std::clamp(Filas / (4 * W), std::max(1, std::min(Filas, 32 / D.AnchoBanda)), 16);
  }
  D.BloquesX = Filas == 0 ? 0 : (Filas + D.AltoBloque - 1) / D.AltoBloque;
  D.BloquesY = Columnas == 0 ? 0 : (Columnas + D.AnchoBanda - 1) / D.AnchoBanda;
  const int32_t Bloques = D.BloquesX * D.BloquesY;
  D.Pendientes = std::make_unique<std::atomic<uint8_t>[]>(static_cast<size_t>(std::max(1, Bloques)));
  for (int32_t bX = 0; bX < D.BloquesX; ++bX)
    for (int32_t bY = 0; bY < D.BloquesY; ++bY)
      D.Pendientes[static_cast<size_t>(bX * D.BloquesY + bY)].store(static_cast<uint8_t>((bX > 0) + (bY > 0)),
                                                                     std::memory_order_relaxed);
  D.Cola.clear();
  D.Cola.reserve(static_cast<size_t>(Bloques));
  if (Bloques > 0)
    D.Cola.push_back(0);
  D.Avisos.store(Bloques > 0 ? 1 : 0, std::memory_order_relaxed);
  D.PrimeroCola = 0;
  D.Hechos = 0;
  D.Esperando = 0;
  D.Error = nullptr;
  D.Fallo.store(false, std::memory_order_relaxed);
}

void TCalcParal::Calcular(TDescCalc &D, TPiscinaCalc &Piscina) {
  // A worker for every CeldasPorTrabajador cells at most: handing a small
  // table out costs more than it saves. One worker fills the table in the
  // calling thread.
  const int64_t Celdas = static_cast<int64_t>(std::max(0, D.CantX - 1)) * std::max(0, D.CantY - 1);
  const int32_t Cantidad = static_cast<int32_t>(
      std::clamp<int64_t>(Celdas / std::max<int64_t>(1, CeldasPorTrabajador.load()), 1,
                          std::max(1, MotorUbi::Procesadores.load())));
  Repartir(D, Cantidad);
  if (D.Progreso)
    D.Progreso->IniciarProgreso(D.CantY);
  try {
    if (Cantidad == 1)
      TCalcParal(&D, true).Execute();
    else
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
