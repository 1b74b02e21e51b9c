// CalcParal.h - TCalcParal, the workers that fill the pricing table.
//
// The table is filled one column (one width of the lattice) per hand-out in a
// wavefront: cell (ix, iy) needs the cells of its row in earlier columns and
// of its column in earlier rows, so the worker of column c waits, row by row,
// for the flag of column c-1. Columns are handed out in ascending order, so
// the column waited for is always held by a running worker or finished and
// the wavefront always advances; the result is the same for any number of
// workers.
#pragma once

#include <cstdint>

struct TDescCalc;

class TCalcParal {
public:
  // A worker of the call described by Desc; Reporta for the one that
  // reports progress (and so reaches the check points).
  TCalcParal(TDescCalc *ADesc, bool AReporta) : Desc(ADesc), Reporta(AReporta) {}

  // Fills D with max(1, min(Procesadores, NY - 1)) workers and waits for all
  // of them. The first failure of a worker (a cancel or force raised by the
  // progress report included) stops the hand-out and is raised here, after
  // every worker has ended; no worker outlives the call.
  static void Calcular(TDescCalc &D);

  // The work loop of one worker.
  void Execute();

private:
  void LlenarColumna(int32_t iColumna);
  // False when a failure elsewhere ended the wait.
  bool Esperar(int32_t iX, int32_t iColumna);

  TDescCalc *Desc;
  bool Reporta;
};
