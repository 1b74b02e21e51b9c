// FigurasCalc.h - the job's free shapes and placed shapes as the nesting
// engine's records (internal units), for placement calculations and the
// placement editor's moves.
#pragma once

#include "nesting/Figura.h"
#include "nesting/Ubicacion.h"

#include <cstdint>
#include <vector>

class TForma;
class TPolo;
class TPolos;

// One figure per shape, in order: its contours, kerf, rotation step,
// reflection, puzzle and fill flags and counts; Factor multiplies only the
// puzzle count (capped at the largest Integer). Dueno is the piece's ID.
// EOverflowDim from a size beyond the internal grid.
void CrearFigsCalc(const std::vector<TForma *> &Formas, MotorUbi::AFigura &Figs, int32_t Factor);
// One record per pole, in order; Figura is the index of the pole's shape in
// Formas, which gains the shapes it lacked.
void CrearPolosCalc(std::vector<TForma *> &Formas, const std::vector<TPolo *> &Polos, MotorUbi::AUbicacion &Ubis);
void CrearPolosCalc(std::vector<TForma *> &Formas, const TPolos &Polos, MotorUbi::AUbicacion &Ubis);
