// NumerosLibro.h - which texts a job writes around its numbers, so that the
// grids' and reports' texts go into workbooks as numbers that still show as
// the job wrote them.
#pragma once

#include "reports/Excel.h"

class TVix;
class TReporte;

// The currency signs and units of the job's number formats (measures,
// lengths, areas, money, percentages, plain numbers), found by writing a
// number in each and taking what stands around it.
TAfijosNumero AfijosDe(const TVix &Vix);
// The job's, and those of the report's own output formats.
TAfijosNumero AfijosDe(const TReporte &Reporte);
