// DescriptorUbi.h - the placement driver: one call nests a set of figures in
// a rectangular area, in up to three phases (puzzle, repetition, filling),
// and the position search that every phase shares.
//
// Input and output travel in one record, TDescriptorUbi: the caller fills
// it, calls CalcularUbi and reads the placements back. Everything is
// integer geometry: positions come from the poles of hodographs, whose
// rounding may leave a pole a unit inside a region, and every position
// taken passes the exact overlap check of Solape.h.
#pragma once

#include "nesting/Figura.h"
#include "nesting/Hodografo.h"
#include "nesting/OpcionesUbi.h"
#include "nesting/Progreso.h"
#include "nesting/Ubicacion.h"

#include <cstdint>
#include <functional>

namespace MotorUbi {

struct TDescriptorUbi {
  int32_t Fases = 0;      // fs... bits
  int32_t Puzle = 0;      // criterion bits and pzExtender...
  int32_t Repeticion = 0; // criterion bits and rp...
  int32_t Relleno = 0;    // criterion bits
  int32_t LargoArea = 0, AnchoArea = 0;
  int32_t LargoPuzle = 0, AnchoPuzle = 0; // 0 or less: the area's
  int32_t EncajeParejas = 0;              // per cent, clamped to 0..100
  int32_t RotPuzle = 0, RotRepe = 0, RotRelle = 0;
  AUbicacion Fijas;          // the caller's puzzle (matrices allowed)
  bool AmpliarArea = false;  // the fixed placements may enlarge the limits
  bool LimiteEstricto = false; // pairs stay one unit inside the puzzle limits

  // Results: every single placement relative to RectTotal, whose low corner
  // is (0, 0) after the run; Figura holds the figure's Dueno.
  AUbicacion Ubis;
  TRectangulo RectTotal{0, 0, 0, 0};
  TRectangulo RectPuzle{0, 0, 0, 0};
  AUbicacion UbisPuzle; // one placement per figure copy, Figura = index in the array
  AUbicacion UbisRepe;  // copies of the puzzle, each a matrix
  AUbicacion UbisRelle; // fill placements
  bool Incompleto = false;

  // Releases the arrays and clears every field.
  void Create() { *this = TDescriptorUbi(); }
};

// The running best of one position search.
struct TDescMejorUbi {
  int32_t LimLargo = 0, LimAncho = 0;
  int32_t Criterio = crUnionMin;
  int64_t Union = INT64_MAX;  // bounding area of group and object
  int64_t Radio = INT64_MAX;  // squared distance of the centres (doubled coordinates)
  int64_t Esquina = INT64_MAX; // squared distance to the group's corner (X1, Y2)
  int64_t Inter = -1;          // overlap of the two rectangles
  bool Hueco = false;
  uint8_t Tipo = 0;

  static TDescMejorUbi Create(int32_t LimLargo, int32_t LimAncho, int32_t Criterio);
};

// Reports every repetition candidate that was applied, and the bare puzzle
// when no repetition is asked.
using TCallBackRepe = std::function<void(const TDescriptorUbi &Desc)>;

// Nests Figs in the area of Desc. Figs is used in place (indices, and the
// puzzle flags and counts when fixed placements are given): one array
// belongs to one call at a time. The results are assembled also when an
// exception leaves the call (EPuzleSinFiguras, EPuzleNoCabe, EFiguraNoCabe,
// EPuzleIncompleto, ECanceladoUsuario), so a cancelled run keeps what it
// had placed.
void CalcularUbi(AFigura &Figs, TDescriptorUbi &Desc, const TCallBackProgreso &Progreso,
                 const TCallBackRepe &Repe = nullptr);

// Small rectangular blocks of nested shapes for the optimiser: for every
// figure with the puzzle flag as seed, the best block of each size from 2 to
// Nivel copies (by how much of its rectangle the shapes fill) within Largo x
// Ancho, smallest size first. Rotacion is the rotation step allowed, Limite
// the most distinct figures in a block (0 or less: no limit), MulPuzle the
// copies of a figure a block may hold. Results are relative to each block's
// first figure, with Figura the figure's Dueno. The figures' rotation steps
// and Indice fields change; MulPuzle comes back as it was, also on a cancel
// (ECanceladoUsuario).
void CalcularPuzles(AFigura &Figs, int32_t Largo, int32_t Ancho, int32_t Rotacion, int32_t Nivel, int32_t Limite,
                    MUbicacion &Puzles, const TCallBackProgreso &Progreso);

// The first of crUnionMin, crInterMax, crRadioMin set in Opciones; none
// means crUnionMin.
int32_t CriterioDe(int32_t Opciones);

// Hod is the object's hodograph around the group; the poles of Hod are
// judged by Mejor's criterion, the group and object together staying within
// Mejor's limits. True when some pole beats Mejor (which carries over, so
// one search spans several hodographs); P is then its translation.
// Acepta, when given, has the last word on a pole that would be the best:
// the exact overlap check of the phase.
using TAceptaPolo = std::function<bool(int32_t Reflexion, int32_t Angulo, TCoordenada P)>;
bool RectBest(const THodografo &Hod, const TRectangulo &Grupo, const TRectangulo &Objeto, TCoordenada &P,
              TDescMejorUbi &Mejor, const std::function<bool(TCoordenada)> &Acepta = nullptr);

// The orientations an object may take, and a cycle through them that
// successive greedy copies follow when Activo.
struct TCicloRot {
  bool Activo = false;
  int32_t Reflex = 0;
  int32_t Indice = 0;
};

// Hodographs of one object by orientation: reflections 0..MaxReflex and
// the angles k*Paso of a whole turn.
class THodsOrientados {
public:
  THodsOrientados() = default;
  THodsOrientados(int32_t Paso, int32_t MaxReflex);
  int32_t GetPaso() const { return Paso; }
  int32_t GetMaxReflex() const { return MaxReflex; }
  int32_t GetRotaciones() const { return NumRotaciones(Paso); }
  // A must be a multiple of the step (taken mod 360), R is taken mod 2 and
  // must not exceed MaxReflex.
  THodografo &En(int32_t R, int32_t A);
  const THodografo &En(int32_t R, int32_t A) const;

private:
  int32_t Paso = 0, MaxReflex = 0;
  AHodografo Hods;
  size_t Indice(int32_t R, int32_t A) const;
};

// The hodograph of an object at orientation (R, A) around a copy of itself
// placed at Fija, from Propios (its hodographs around itself unturned).
THodografo HodAlrededor(const THodsOrientados &Propios, const TUbicacion &Fija, int32_t R, int32_t A);

// Best placement of one object against a group over its orientations
// (reflections 0..MaxReflex, angles k*Paso): Hods.En(r, a) is its hodograph
// around the group, Rects its rectangles. Earlier orientations win ties.
bool MejorOrientacion(const THodsOrientados &Hods, const TRectangulo &Grupo, const TRectRotados &Rects,
                      TUbicacion &Ubi, int32_t MaxReflex, int32_t Paso, int32_t Criterio, int32_t LimLargo,
                      int32_t LimAncho, TCicloRot *Ciclo = nullptr, const TAceptaPolo &Acepta = nullptr);

// --- Repetition helpers -------------------------------------------------------------

// (0, 0, (Cols - 1)*PasoX + Largo, (Rows - 1)*PasoY + Ancho).
TRectangulo AreaRect(int32_t Largo, int32_t PasoX, int32_t Ancho, int32_t PasoY, int32_t Cols, int32_t Rows);

// The best axis-parallel matrix of an object of rectangle R whose hodograph
// around itself is Hod, inside LargoArea x AnchoArea. Cols, Rows >= 1.
void CalcularRepeticion(const THodografo &Hod, const TRectangulo &R, int32_t LargoArea, int32_t AnchoArea,
                        int32_t &PasoX, int32_t &PasoY, int32_t &Cols, int32_t &Rows);

} // namespace MotorUbi
