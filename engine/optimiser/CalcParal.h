// CalcParal.h - TCalcParal, the workers that fill the pricing table, and
// TPiscinaCalc, the threads that run them for the whole calculation.
//
// The table is filled in a wavefront: cell (ix, iy) needs the cells of its
// row in earlier columns and of its column in earlier rows. A hand-out is a
// block of rows and columns, ready once the block to its left and the block
// below it are finished; a worker that finishes a block goes on with the
// block above or to the right when that one became ready, and leaves the
// other to the queue. A worker kept waiting by the machine (other programs
// running) holds up only the blocks above and to the right of its own.
// Every cell sees the same finished cells whatever the blocks and their
// order, so the result is the same for any number of workers; blocks of
// many cells keep the hand-offs between workers (a fraction of a
// microsecond of work a cell, tens of microseconds to wake a sleeping
// thread) few.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

struct TDescCalc;

// Threads that live as long as their owner (the calculation's knapsack) and
// wait, asleep, for the next pricing call, instead of being started and
// joined for every call.
class TPiscinaCalc {
public:
  TPiscinaCalc() = default;
  ~TPiscinaCalc();
  TPiscinaCalc(const TPiscinaCalc &) = delete;
  TPiscinaCalc &operator=(const TPiscinaCalc &) = delete;

  // Runs Cantidad workers over D (the last one reports progress) and
  // returns when all of them have ended. A thread that cannot be started
  // raises here, before any worker runs.
  void Ejecutar(TDescCalc &D, int32_t Cantidad);

private:
  void Hilo(int32_t Indice);

  std::mutex Cerrojo;
  std::condition_variable Orden; // a new call or the end
  std::condition_variable Fin;   // the call's last worker ended
  std::vector<std::thread> Hilos;
  TDescCalc *Desc = nullptr;
  int32_t Activos = 0, Pendientes = 0;
  uint64_t Turno = 0;
  bool Parar = false;
};

class TCalcParal {
public:
  // A worker of the call described by Desc; Reporta for the one that
  // reports progress (and so reaches the check points).
  TCalcParal(TDescCalc *ADesc, bool AReporta) : Desc(ADesc), Reporta(AReporta) {}

  // Fills D with up to Procesadores workers of Piscina, one for every
  // CeldasPorTrabajador cells (with one, in the calling thread), and waits
  // for all of them. The first failure of a worker (a cancel or force
  // raised by the progress report included) stops the hand-out and is raised
  // here, after every worker has ended.
  static void Calcular(TDescCalc &D, TPiscinaCalc &Piscina);
  // Settable for the tests, which share small tables out too.
  static inline std::atomic<int64_t> CeldasPorTrabajador{4096};

  // The work loop of one worker.
  void Execute();

  // The blocks of D for Trabajadores workers: enough of them for the
  // wavefront to keep every worker busy, of enough cells that a hand-off
  // costs little beside them.
  static void Repartir(TDescCalc &D, int32_t Trabajadores);

private:
  void LlenarBloque(int32_t Bloque);
  // Marks the block finished: the neighbours it made ready go to the queue
  // but one, which is the result (-1 for none).
  int32_t Terminar(int32_t Bloque);
  // The next block from the queue, waiting while there is none; -1 when
  // every block is finished or a worker failed.
  int32_t Tomar();

  TDescCalc *Desc;
  bool Reporta;
};
