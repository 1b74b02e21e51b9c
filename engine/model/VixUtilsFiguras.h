// VixUtilsFiguras.h - the job's free shapes and placed shapes as the nesting
// engine's records, and the sampling of a shape's parametric curve.
//
// Values in user units become internal units through TVix::InternalDim,
// which refuses (EOverflowDim) what exceeds MaxInternalDim; the records
// filled so far are then partial and the caller discards them.
#pragma once

#include "model/VixTypes.h"
#include "nesting/Figura.h"
#include "nesting/Ubicacion.h"

#include <cstdint>
#include <string>
#include <vector>

class TForma;
class TPolo;
class TPolos;

using TListaFormas = std::vector<TForma *>;

// One figure per shape, in list order: the shape's nesting figure with the
// ID of its piece as owner, its gap, rotation step, reflection, puzzle and
// fill flags; Factor multiplies only the puzzle multiple.
void CrearFigsCalc(const TListaFormas &Formas, MotorUbi::AFigura &Figs, int32_t Factor);

// One placement per pole, in list order; a pole's figure is the index of its
// shape in Formas, appended when missing, so that CrearFigsCalc over Formas
// afterwards gives the figures the placements name. Matrix poles carry their
// steps and counts.
void CrearPolosCalc(TListaFormas &Formas, const std::vector<TPolo *> &Polos, MotorUbi::AUbicacion &Ubis);
void CrearPolosCalc(TListaFormas &Formas, const TPolos &Polos, MotorUbi::AUbicacion &Ubis);

// The curve script Codigo sampled for "@" from Desde to Hasta by Paso, as
// points relative to P (the first point lands on P), in the shape's job
// units. The script's errors (ETeskal) reach the caller.
ARPoint InterpolaCurva(TForma *Forma, const TRPoint &P, double Desde, double Hasta, double Paso,
                       const std::string &Codigo);
