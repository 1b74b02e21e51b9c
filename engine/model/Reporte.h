// Reporte.h - TReporte and TReportes: a report definition and the job's reports.
#pragma once

#include "model/Objeto.h"

class TReporte : public TItem {
  DRAVO_CLASE(TReporte)
public:
  explicit TReporte(TVix *Vix) : TItem(Vix) {}
  explicit TReporte(TCole *Cole) : TItem(Cole) {}
};

class TReportes : public TColeDe<TReporte> {
  DRAVO_CLASE(TReportes)
public:
  explicit TReportes(TVix *Vix) : TColeDe<TReporte>(Vix) {}
};
