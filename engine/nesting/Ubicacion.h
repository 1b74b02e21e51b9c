// Ubicacion.h - placement records of the nesting engine and the operations
// on lists of them: expanding matrices, moving, clipping, composing a
// repeated puzzle, sorting.
#pragma once

#include "nesting/Geometria.h"

#include <vector>

namespace MotorUbi {

// One figure placed at Pos: mirrored first when Reflexion is 1, then turned
// by Rotacion degrees. With Cols x Rows above one it is a matrix of equal
// copies, copy (c, r) at Pos + (c*DX, r*DY).
struct TUbicacion {
  TCoordenada Pos;
  int32_t Rotacion = 0;  // 0..359
  int32_t Reflexion = 0; // 1 = mirrored
  int32_t Figura = 0;    // index into the figure array; the figure's Dueno in results
  int32_t IDPuzle = 0;   // -1 asks the job model for a new puzzle number
  TRectangulo Rect;      // bounding rectangle of one copy
  int32_t DX = 0, DY = 0;
  int32_t Cols = 0, Rows = 0; // 0 or 1 in both: a single placement

  bool EsMatriz() const { return int64_t(Cols) * Rows > 1; }
};

using AUbicacion = std::vector<TUbicacion>;
using APUbicacion = std::vector<TUbicacion *>;
using MUbicacion = std::vector<AUbicacion>;

// True when A goes before B.
using TComparaUbi = bool (*)(const TUbicacion *A, const TUbicacion *B);

// Every matrix as its single copies, in input order, column by column within
// a row. Cols and Rows below 1 are first raised to 1 in Ubis itself.
void DesglosarMatrices(AUbicacion &Ubis, AUbicacion &Resultado);
// Moves the placements so that the union of their rectangles starts at the
// origin and returns that union. An empty list stays as it is and gives
// (0, 0, 0, 0).
TRectangulo NormalizarUbi(AUbicacion &Ubis);
// The placements whose rectangle lies inside R, in order; a kept matrix
// keeps only the copies that fit between its rectangle's low corner and R's
// high corner.
void RecortarUbi(const AUbicacion &Ubis, const TRectangulo &R, AUbicacion &Resultado);
// P as a part of a copy placed at C: P's position mirrored by C's
// reflection, turned by C's rotation and moved by C's position; the
// orientations composed. P's other fields stay.
TUbicacion ComponerUbi(const TUbicacion &P, const TUbicacion &C);
// Every placement of Ubis composed into C.
AUbicacion ComponerUbis(const AUbicacion &Ubis, const TUbicacion &C);
// Every puzzle placement composed into every copy (copies outer, puzzle
// inner), then Extra unchanged. The first copy keeps the puzzle numbers,
// further copies get 0; rectangles are left (0, 0, 0, 0) for the caller.
void ArmarUbis(const AUbicacion &Puzle, const AUbicacion &Copias, const AUbicacion &Extra,
               AUbicacion &Resultado);

// Figura, then Reflexion, then Rotacion, ascending: equal kinds side by side.
bool CompararUbiTipo(const TUbicacion *A, const TUbicacion *B);
// Rect.X2, then Rect.Y2, ascending: the order of results.
bool CompararUbiPosicion(const TUbicacion *A, const TUbicacion *B);
// Not stable.
void OrdenarUbis(AUbicacion &Ubis, TComparaUbi Compara);

// Sorts a whole array of pointers; not stable.
template <class T, class F> void OrdenarPunteros(std::vector<T *> &Items, F Compara) {
  QuickSort(Items, Compara, 0, int32_t(Items.size()) - 1);
}

} // namespace MotorUbi
