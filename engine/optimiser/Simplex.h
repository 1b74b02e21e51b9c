// Simplex.h - the linear programme over cutting patterns (master problem of
// the column generation).
//
// A revised simplex with an explicit, dense basis inverse. One row per piece
// demand (rows 1..m-k) and one per material availability (the last k rows);
// the row order never changes. The programme never chooses a column: the
// driver prices candidates with the dual values from Multiplicadores and hands
// the chosen column with its reduced cost to Actualiza, which runs the ratio
// test and the pivot.
//
// Arrays are 1-based with an unused entry 0, as everywhere in the optimiser.
//
// How a call went and what it found are kept apart: a column that cannot
// enter is a result (Actualiza answers false, Fila 0, nothing changes); a step
// that would worsen the objective is a failure of the programme (ESimplex),
// after which the driver rebuilds it. Arrays of the wrong size are the
// caller's mistake and raise std::invalid_argument / std::out_of_range.
#pragma once

#include "model/VixTypes.h"

#include <cstdint>
#include <vector>

// Kind of the basic variable of a row.
enum TVarBasica : uint8_t {
  vbArtificial, // the artificial variable of a demand row (its starting basis)
  vbPatron,     // a cutting pattern (any column entered with Tipo 0)
  vbHolgura     // the slack variable of an availability row
};
using AVarBasica = std::vector<TVarBasica>;

class TSimplex {
public:
  // Largest change of the objective, in objective units, that Actualiza
  // accepts for an entering column while the guard is on. A step above it
  // means the reduced cost the driver passed disagrees with the table.
  static constexpr double MaximoEmpeoramiento = 0.001;

  // m rows, the last k of them availabilities. b[1..m] are the right-hand
  // sides (pending pieces, then material availabilities), c[1..m] the costs of
  // the starting basic variables (the driver: 1.0 per demand row, 0.0 per
  // availability row). Row i starts with a column holding b[i] in row i at
  // level 1, so x_i = 1, y_i = c[i] / b[i] and z = the sum of c[i]; a row
  // with b[i] = 0 starts with the unit column at level 0 (x_i = 0, y_i = c[i]).
  // Demand rows start artificial, availability rows with their slack.
  // Fase is 1 and both free flags are off.
  // std::invalid_argument unless 0 <= k <= m and b and c hold m + 1 entries.
  TSimplex(int32_t m, const AInt32 &b, const ADouble &c, int32_t k);
  // Copies the rows, the table, the basic kinds, Iteraciones and Fase; the
  // free flags of the copy are off.
  TSimplex(const TSimplex &Source);
  TSimplex &operator=(const TSimplex &) = delete;

  // Enters a column. Col[1..m]: for a pattern, its pieces per demand row and
  // 1 in its material's availability row; for a slack, 1 in its row. Costo is
  // the column's reduced cost (negative when it improves). Tipo is 0 for a
  // pattern and non-zero (the material's number) for a slack.
  // Answers true when a pivot took place, Fila being the row whose basic
  // variable the column replaced. Answers false with Fila 0 when no row
  // limits the column (an unbounded direction or nothing to pivot on); then
  // only Iteraciones changes, the one-shot free flag included.
  // Raises ESimplex, with the table unchanged, when the step would raise the
  // objective by more than MaximoEmpeoramiento and neither free flag is set,
  // and whatever the flags when Costo is not a finite number. A call that
  // passes the guard clears the one-shot free flag. Iteraciones counts every
  // call, refused and raising ones included.
  // std::invalid_argument when Col holds fewer than m + 1 entries.
  bool Actualiza(const AInt32 &Col, double Costo, int32_t &Fila, int32_t Tipo);

  // Y[1..m] := the dual values (simplex multipliers); Y[0] is left alone.
  // Y grows to m + 1 entries when it is shorter.
  void Multiplicadores(ADouble &Y) const;
  // The objective value z.
  double ValorOptimo() const;
  // V[0] := z, V[1..m] := the values of the basic variables of the rows.
  // V grows to m + 1 entries when it is shorter.
  void ValoresOptimos(ADouble &V) const;
  // The value of the basic variable of row iFila (1..m); row 0 gives z.
  // std::out_of_range outside 0..m.
  double GetMulVariable(int32_t iFila) const;
  // New costs of the current basic variables, c[iFila] being the cost of the
  // basic variable of row iFila: recomputes the duals and the objective.
  // std::invalid_argument when c holds fewer than m + 1 entries.
  void ActualizaCbBi(const ADouble &c);
  // Lowers the right-hand sides by Veces times the basic column of row iFila,
  // Costo being that column's cost: the row's value falls by Veces and z by
  // Veces x Costo, while the basis, its inverse and the duals stay. The
  // table stays optimal as long as the value does not fall below zero.
  // std::out_of_range outside 1..m.
  void RetirarCopias(int32_t iFila, double Veces, double Costo);
  // The rows whose values the last pivot of Actualiza may have changed (the
  // pivot row and every row it was eliminated from), ascending; empty before
  // the first pivot. Other rows kept their values exactly.
  const AInt32 &GetFilasMovidas() const { return FilasMovidas; }
  // Over the demand rows whose basic variable is a pattern, the mean distance
  // of its value to the nearest whole number (halves to even); 0 when no
  // demand row has a pattern.
  double GetDesvMedia() const;

  // Kind of the basic variable of row iFila (1..m); std::out_of_range outside.
  TVarBasica GetBasica(int32_t iFila) const;
  int32_t GetCantFilas() const { return CantFilas; }
  int32_t GetCantHolguras() const { return CantHolguras; }
  int32_t GetCantDemandas() const { return CantDemandas; }
  int32_t GetIteraciones() const { return Iteraciones; }

  // The driver's two-phase scheme: 1 after construction; handed to the pricing.
  int32_t GetFase() const { return Fase; }
  void SetFase(int32_t Value) { Fase = Value; }
  // When set, Actualiza never raises for a worsening step (rebuilding).
  bool GetLibreSiempre() const { return LibreSiempre; }
  void SetLibreSiempre(bool Value) { LibreSiempre = Value; }
  // The same for the next call of Actualiza that reaches a pivot row only.
  bool GetLibreUnaVez() const { return LibreUnaVez; }
  void SetLibreUnaVez(bool Value) { LibreUnaVez = Value; }

  // Checking (SimplexVerificacion.cpp). ColumnasBase[iFila][1..m] is the column
  // of the basic variable of row iFila and Costos[iFila] its cost, as the
  // caller tracked them; b[1..m] the right-hand sides. Answers the largest
  // absolute deviation of the table from what these imply: the inverse times
  // the basis against the identity, the basic values against B^-1 b, the duals
  // against c_B B^-1 and the objective against c_B x.
  // std::invalid_argument when an array is shorter than m + 1.
  double ResiduoBase(const MInt32 &ColumnasBase, const AInt32 &b, const ADouble &Costos) const;

private:
  // Steps of Actualiza, in the order it runs them.
  void RecogerNoNulos(const AInt32 &Col);
  void TransformarColumna(const AInt32 &Col);
  int32_t ElegirFilaSalida() const;
  void ComprobarEmpeoramiento(int32_t Fila, double Costo) const;
  void Pivotar(int32_t Fila, double Costo);
  void EliminarFila(int32_t iFila, int32_t Fila);

  double &Celda(int32_t iFila, int32_t iColumna) { return Tabla[iFila * Ancho() + iColumna]; }
  double Celda(int32_t iFila, int32_t iColumna) const { return Tabla[iFila * Ancho() + iColumna]; }
  int32_t Ancho() const { return CantFilas + 1; }

  ADouble Trabajo;   // 0..m: minus the transformed entering column; [0] its reduced cost
  AInt32 NoNulos;    // 1-based ascending rows where the entering column is non-zero
  int32_t CantNoNulos = 0;
  AInt32 NoNulosPivote; // 0-based: the pivot row's non-zero columns, ascending
  AInt32 FilasMovidas;
  int32_t CantNoNulosPivote = 0;
  // (m+1) x (m+1), row-major: [0][0] z, [0][j] y_j, [i][0] x_i, [i][j] B^-1.
  ADouble Tabla;
  int32_t CantFilas = 0;
  int32_t CantHolguras = 0;
  int32_t CantDemandas = 0;
  int32_t Iteraciones = 0;
  AVarBasica Basicas; // 0..m, [0] unused
  bool LibreSiempre = false;
  bool LibreUnaVez = false;
  int32_t Fase = 1;
};
