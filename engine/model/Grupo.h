// Grupo.h - TGrupo and TGrupos: a group of pieces and the job's groups.
#pragma once

#include "model/Objeto.h"

class TGrupo : public TDato {
  DRAVO_CLASE(TGrupo)
public:
  explicit TGrupo(TVix *Vix) : TDato(Vix) {}
  explicit TGrupo(TCole *Cole) : TDato(Cole) {}
};

class TGrupos : public TColeDe<TGrupo> {
  DRAVO_CLASE(TGrupos)
public:
  explicit TGrupos(TVix *Vix) : TColeDe<TGrupo>(Vix) {}
};
