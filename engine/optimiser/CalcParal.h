// CalcParal.h - TCalcParal, the workers that fill the pricing table, and
// TPiscinaCalc, the threads that run them for the whole calculation.
//
// The table is filled one column (one width of the lattice) per hand-out in a
// wavefront: cell (ix, iy) needs the cells of its row in earlier columns and
// of its column in earlier rows, so the worker of column c waits, row by row,
// for column c-1 to pass that row. Columns are handed out in ascending order,
// so the column waited for is always held by a running worker or finished and
// the wavefront always advances; the result is the same for any number of
// workers.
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

  // Fills D with max(1, min(Procesadores, NY - 1)) workers of Piscina and
  // waits for all of them. The first failure of a worker (a cancel or force
  // raised by the progress report included) stops the hand-out and is raised
  // here, after every worker has ended.
  static void Calcular(TDescCalc &D, TPiscinaCalc &Piscina);

  // The work loop of one worker.
  void Execute();

private:
  void LlenarColumna(int32_t iColumna);
  // False when a failure elsewhere ended the wait.
  bool Esperar(int32_t iX, int32_t iColumna);

  TDescCalc *Desc;
  bool Reporta;
};
