// VixUtilsFiguras.h - the job's free shapes and placed shapes as the nesting
// engine's records, and the sampling of a shape's parametric curve.
//
// Values in user units become internal units through TVix::InternalDim,
// which refuses (EOverflowDim) what exceeds MaxInternalDim; the records
// filled so far are then partial and the caller discards them.
#pragma once

#include "model/VixTypes.h"
#include "nesting/Figura.h"
#include "nesting/Progreso.h"
#include "nesting/Ubicacion.h"

#include <cstdint>
#include <string>
#include <vector>

class TForma;
class TPolo;
class TPolos;

using TListaFormas = std::vector<TForma *>;

// One figure per shape, in list order: the shape's nesting figure with its
// identity, the ID of its piece as owner, its gap, rotation step,
// reflection, puzzle and fill flags; Factor multiplies only the puzzle
// multiple. The regions the engine caches for these figures stay with the
// shapes until their geometry changes (TForma::LimpiarFig).
void CrearFigsCalc(const TListaFormas &Formas, MotorUbi::AFigura &Figs, int32_t Factor);
// New identities for a run's figures: a calculation that works through
// many orientations and pairs keeps its regions to itself and drops them
// when it ends (MotorUbi::EliminarHods), without touching the shapes'.
void IdentidadesPropias(MotorUbi::AFigura &Figs);

// The application object's display of the nesting engine's progress, for
// engine work of the main thread (none without an application object). The
// display lives in the main thread: reports of other threads (the engine's
// union workers) are dropped. A cancel is the display's own exception.
MotorUbi::TCallBackProgreso ProgresoAplicacion();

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
