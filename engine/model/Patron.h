// Patron.h - TPatron and TPatrones: a cutting pattern and the job's patterns.
#pragma once

#include "model/Objeto.h"

class TPatron : public TItem {
  DRAVO_CLASE(TPatron)
public:
  explicit TPatron(TVix *Vix) : TItem(Vix) {}
  explicit TPatron(TCole *Cole) : TItem(Cole) {}
};

class TPatrones : public TColeDe<TPatron> {
  DRAVO_CLASE(TPatrones)
public:
  explicit TPatrones(TVix *Vix) : TColeDe<TPatron>(Vix) {}
};
