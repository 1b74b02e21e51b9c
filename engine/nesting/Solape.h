// Solape.h - the exact check that two placed figures do not overlap, which
// every chosen position passes before it is taken.
//
// Positions come from hodographs; this check does not: it unites the two
// placed outlines themselves (not grown) and compares areas, so a position
// that a hodograph let through by mistake is refused.
#pragma once

#include "nesting/DescriptorUbi.h"
#include "nesting/Figura.h"
#include "nesting/Ubicacion.h"

namespace MotorUbi {

// True when the outlines of A placed at UA and B placed at UB share
// interior points. Line figures (no area) never overlap. Figures turned by
// other than quarter turns are rounded to the grid: there half a unit along
// the outlines is allowed.
bool SeSolapan(const TFigura &A, const TUbicacion &UA, const TFigura &B, const TUbicacion &UB);
// True when some of Nuevas overlaps some of Colocadas (single placements,
// Figura indices into Figs).
bool SolapaAlguna(const AFigura &Figs, const AUbicacion &Nuevas, const AUbicacion &Colocadas);
// The check of a position search: Movil (placements in the frame of the
// moving object) at a pole must not overlap Colocadas. Both are read when
// the search calls it, so they must outlive it.
TAceptaPolo SinSolapes(const AFigura &Figs, const AUbicacion &Movil, const AUbicacion &Colocadas);

} // namespace MotorUbi
