// CalcParal.h - TCalcParal, the workers that fill the pricing table, and
// TPiscinaCalc, the threads that run them for the whole calculation.
//
// The table is filled in a wavefront: cell (ix, iy) needs the cells of its
// row in earlier columns and of its column in earlier rows. A hand-out is a
// band of adjacent columns, filled a block of rows at a time; the worker of
// band b fills a block once band b-1 has passed it. Bands are handed out in
// ascending order, so the band waited for is always held by a running worker
// or finished and the wavefront always advances. Every cell sees the same
// finished cells whatever the bands and blocks, so the result is the same
// for any number of workers; blocks of many cells keep the hand-offs between
// workers (a fraction of a microsecond of work a cell, tens of microseconds
// to wake a sleeping thread) few.
#pragma once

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

  // Fills D with max(1, min(Procesadores, bands)) workers of Piscina and
  // waits for all of them. The first failure of a worker (a cancel or force
  // raised by the progress report included) stops the hand-out and is raised
  // here, after every worker has ended.
  static void Calcular(TDescCalc &D, TPiscinaCalc &Piscina);

  // The work loop of one worker.
  void Execute();

  // The bands and blocks of D for Trabajadores workers: enough bands to
  // share out, blocks of enough cells that a hand-off costs little beside
  // them, enough blocks a band that the wavefront fills quickly.
  static void Repartir(TDescCalc &D, int32_t Trabajadores);

private:
  void LlenarBanda(int32_t iBanda);
  // Waits until band iBanda has finished its rows below Filas; false when a
  // failure elsewhere ended the wait.
  bool Esperar(int32_t iBanda, int32_t Filas);

  TDescCalc *Desc;
  bool Reporta;
};
