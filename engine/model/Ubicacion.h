// Ubicacion.h - TUbicacion, the job's placement settings of free shapes.
#pragma once

#include "model/BloqueConfig.h"

class TUbicacion : public TBloqueConfig {
  DRAVO_CLASE(TUbicacion)
public:
  explicit TUbicacion(TVix *Vix) : TBloqueConfig(Vix) {}
};
