// Pieza.h - TPieza and TPiezas: a piece wanted and the job's pieces.
#pragma once

#include "model/Objeto.h"

class TPieza : public TDato {
  DRAVO_CLASE(TPieza)
public:
  explicit TPieza(TVix *Vix) : TDato(Vix) {}
  explicit TPieza(TCole *Cole) : TDato(Cole) {}
};

class TPiezas : public TColeDe<TPieza> {
  DRAVO_CLASE(TPiezas)
public:
  explicit TPiezas(TVix *Vix) : TColeDe<TPieza>(Vix) {}
};
