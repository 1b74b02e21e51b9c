// Cinta.h - TCinta and TCintas: an edge band and the job's edge bands.
#pragma once

#include "model/Objeto.h"

class TCinta : public TDato {
  DRAVO_CLASE(TCinta)
public:
  explicit TCinta(TVix *Vix) : TDato(Vix) {}
  explicit TCinta(TCole *Cole) : TDato(Cole) {}
};

class TCintas : public TColeDe<TCinta> {
  DRAVO_CLASE(TCintas)
public:
  explicit TCintas(TVix *Vix) : TColeDe<TCinta>(Vix) {}
};
