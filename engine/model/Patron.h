// Patron.h - TPatron, a cutting pattern, and the job's TPatrones.
#pragma once

#include "model/Objeto.h"

class TMaterial;
class TPieza;

class TPatron : public TItem {
  DRAVO_CLASE(TPatron)
public:
  explicit TPatron(TVix *Vix) : TItem(Vix) {}
  explicit TPatron(TCole *Cole) : TItem(Cole) {}

  TMaterial *GetMaterial() const { return Material; }
  void SetMaterial(TMaterial *M) { Material = M; }
  // The next and previous visible patterns.
  TPatron *Proximo() const;
  TPatron *Anterior() const;
  // Adds (+1) or removes (-1) this pattern's share of the job's totals.
  virtual void ActualizarTotales(int32_t /*Signo*/) {}
  // Removes every block of the piece from the cut tree.
  virtual void EliminaRefPieza(TPieza * /*Pieza*/) {}

private:
  TMaterial *Material = nullptr;
};

class TPatrones : public TColeDe<TPatron> {
  DRAVO_CLASE(TPatrones)
public:
  explicit TPatrones(TVix *Vix) : TColeDe<TPatron>(Vix) {}
};
