// UbiVix.h - TUbiVix and TUbisVix: a free-shape placement and the job's placements.
#pragma once

#include "model/Objeto.h"

class TUbiVix : public TItem {
  DRAVO_CLASE(TUbiVix)
public:
  explicit TUbiVix(TVix *Vix) : TItem(Vix) {}
  explicit TUbiVix(TCole *Cole) : TItem(Cole) {}
};

class TUbisVix : public TColeDe<TUbiVix> {
  DRAVO_CLASE(TUbisVix)
public:
  explicit TUbisVix(TVix *Vix) : TColeDe<TUbiVix>(Vix) {}
};
