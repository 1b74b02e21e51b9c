// Diseno.h - TDiseno, the job's design settings: the drawing grid.
#pragma once

#include "model/BloqueConfig.h"

class TDiseno : public TBloqueConfig {
  DRAVO_CLASE(TDiseno)
public:
  explicit TDiseno(TVix *Vix) : TBloqueConfig(Vix) {}
};
