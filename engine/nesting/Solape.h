// Solape.h - the exact check that two placed figures do not overlap, which
// every chosen position passes before it is taken.
//
// Positions come from hodographs, whose vertices are rounded to the grid;
// this check shares nothing with them and nothing with the sweep: it reads
// the placed outlines themselves (not grown) edge by edge, in exact integer
// arithmetic, so a position that a hodograph let through by a rounding is
// refused whatever the size of the overlap.
#pragma once

#include "nesting/DescriptorUbi.h"
#include "nesting/Figura.h"
#include "nesting/Ubicacion.h"

namespace MotorUbi {

// True when the regions bounded by A and by B (closed contours, outer ones
// clockwise and holes counter-clockwise, non-zero winding; Lineal contours
// left out) share an interior point. Exact: an edge of one crossing an edge
// of the other properly, a stretch of an outline strictly inside the other
// region, or a stretch of outline that both run along with their material
// on the same side is an overlap; outlines that only touch are not.
bool InterioresSeCortan(const AContorno &A, const AContorno &B);
// True when the outlines of A placed at UA and B placed at UB share
// interior points. Line figures (no area) never overlap. Figures turned by
// other than quarter turns are checked as the engine turns them, rounded to
// the grid.
bool SeSolapan(const TFigura &A, const TUbicacion &UA, const TFigura &B, const TUbicacion &UB);
// True when some of Nuevas overlaps some of Colocadas (single placements,
// Figura indices into Figs).
bool SolapaAlguna(const AFigura &Figs, const AUbicacion &Nuevas, const AUbicacion &Colocadas);
// The check of a position search: Movil (placements in the frame of the
// moving object) at a pole must not overlap Colocadas. Both are read when
// the search calls it, so they must outlive it.
TAceptaPolo SinSolapes(const AFigura &Figs, const AUbicacion &Movil, const AUbicacion &Colocadas);

} // namespace MotorUbi
