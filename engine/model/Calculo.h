// Calculo.h - TCalculo, the job's calculation settings.
#pragma once

#include "model/BloqueConfig.h"

class TCalculo : public TBloqueConfig {
  DRAVO_CLASE(TCalculo)
public:
  explicit TCalculo(TVix *Vix) : TBloqueConfig(Vix) {}
};
