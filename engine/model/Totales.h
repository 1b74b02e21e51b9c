// Totales.h - TTotales, whose change notification tells the views that the job's totals changed.
#pragma once

#include "model/Objeto.h"

class TTotales : public TObjeto {
  DRAVO_CLASE(TTotales)
public:
  explicit TTotales(TVix *Vix) : TObjeto(Vix) {}
};
