// Salida.h - TSalida, the job's output settings: formats and output options.
#pragma once

#include "model/BloqueConfig.h"

class TSalida : public TBloqueConfig {
  DRAVO_CLASE(TSalida)
public:
  explicit TSalida(TVix *Vix) : TBloqueConfig(Vix) {}
};
