// Unidades.h - TUnidades, the job's units of measure.
#pragma once

#include "model/BloqueConfig.h"

class TUnidades : public TBloqueConfig {
  DRAVO_CLASE(TUnidades)
public:
  explicit TUnidades(TVix *Vix) : TBloqueConfig(Vix) {}
};
