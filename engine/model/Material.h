// Material.h - TMaterial and TMateriales: a stock material and the job's materials.
#pragma once

#include "model/Objeto.h"

class TMaterial : public TDato {
  DRAVO_CLASE(TMaterial)
public:
  explicit TMaterial(TVix *Vix) : TDato(Vix) {}
  explicit TMaterial(TCole *Cole) : TDato(Cole) {}
};

class TMateriales : public TColeDe<TMaterial> {
  DRAVO_CLASE(TMateriales)
public:
  explicit TMateriales(TVix *Vix) : TColeDe<TMaterial>(Vix) {}
};
