// Ubicacion.cpp - operations on lists of placement records.
#include "nesting/Ubicacion.h"

#include <algorithm>

namespace MotorUbi {

// Expands each matrix into single placements, row by row. With Cols 3 and Rows 2, K = 4 is column
// 1, row 1, so the copy moves by (DX, DY). Ubis itself is changed too: counts below 1 are raised
// to 1, so a single record yields one copy.
void DesglosarMatrices(AUbicacion &Ubis, AUbicacion &Resultado) {
  AUbicacion Copias;
  for (TUbicacion &U : Ubis) {
    U.Cols = std::max(U.Cols, 1);
    U.Rows = std::max(U.Rows, 1);
    const int64_t Cuantas = int64_t(U.Cols) * U.Rows;
    for (int64_t K = 0; K < Cuantas; ++K) {
      const TCoordenada Paso{int32_t(K % U.Cols) * U.DX, int32_t(K / U.Cols) * U.DY};
      TUbicacion Copia = U;
      Copia.Pos = U.Pos + Paso;
      Copia.Rect = U.Rect + Paso;
      Copia.DX = Copia.DY = Copia.Cols = Copia.Rows = 0;
      Copias.push_back(Copia);
    }
  }
  // Built apart so that Resultado may be Ubis itself.
  Resultado = std::move(Copias);
}

// Moves the whole list so that the joint box of the Rects starts at the origin, and returns that
// box. Each Rect must be up to date beforehand; Pos is only shifted along with it.
TRectangulo NormalizarUbi(AUbicacion &Ubis) {
  if (Ubis.empty()) return {0, 0, 0, 0};
  TRectangulo R;
  for (const TUbicacion &U : Ubis) R = R | U.Rect;
  const TCoordenada Origen{R.X1, R.Y1};
  for (TUbicacion &U : Ubis) {
    U.Pos = U.Pos - Origen;
    U.Rect = U.Rect - Origen;
  }
  return {0, 0, R.X2 - R.X1, R.Y2 - R.Y1};
}

void RecortarUbi(const AUbicacion &Ubis, const TRectangulo &R, AUbicacion &Resultado) {
  AUbicacion Dentro;
  for (const TUbicacion &U : Ubis) {
    // The intersection equals U.Rect only when the first copy lies wholly within R; otherwise the
    // record is dropped with its whole matrix.
    if (!((U.Rect & R) == U.Rect)) continue;
    TUbicacion Copia = U;
    if (Copia.EsMatriz()) {
      int32_t Cols, Rows;
      DistriRect(R.X2 - U.Rect.X1, R.Y2 - U.Rect.Y1, int32_t(U.Rect.Largo()), int32_t(U.Rect.Ancho()), U.DX, U.DY,
                 Cols, Rows);
      // The room may hold more copies than the matrix has; clipping never
      // adds copies that were not there.
      Copia.Cols = std::min(std::max(U.Cols, 1), Cols);
      Copia.Rows = std::min(std::max(U.Rows, 1), Rows);
    }
    Dentro.push_back(Copia);
  }
  Resultado = std::move(Dentro);
}

// Applies C on top of P: reflect, turn, then move. Rect and the matrix fields stay as they were in
// P, so Rect does not follow the new position.
TUbicacion ComponerUbi(const TUbicacion &P, const TUbicacion &C) {
  TUbicacion U = P;
  U.Pos = C.Pos + ((P.Pos > C.Reflexion) < C.Rotacion);
  // Two reflections cancel out: 1 + 1 gives 0.
  U.Reflexion = (P.Reflexion + C.Reflexion) % 2;
  U.Rotacion = gn(P.Rotacion * fs(C.Reflexion) + C.Rotacion);
  return U;
}

AUbicacion ComponerUbis(const AUbicacion &Ubis, const TUbicacion &C) {
  AUbicacion R;
  R.reserve(Ubis.size());
  for (const TUbicacion &U : Ubis) R.push_back(ComponerUbi(U, C));
  return R;
}

void ArmarUbis(const AUbicacion &Puzle, const AUbicacion &Copias, const AUbicacion &Extra,
               AUbicacion &Resultado) {
  AUbicacion Armadas;
  Armadas.reserve(Copias.size() * Puzle.size() + Extra.size());
  for (const TUbicacion &C : Copias)
    for (const TUbicacion &P : Puzle) {
      TUbicacion U;
      U.Figura = P.Figura;
      const TUbicacion Compuesta = ComponerUbi(P, C);
      U.Pos = Compuesta.Pos;
      U.Reflexion = Compuesta.Reflexion;
      U.Rotacion = Compuesta.Rotacion;
      // The matrix comes from the copy, so the assembled group repeats as a whole; matrix fields
      // of P are dropped.
      U.DX = C.DX;
      U.DY = C.DY;
      U.Cols = C.Cols;
      U.Rows = C.Rows;
      const size_t K = Armadas.size();
      // Only the first copy keeps the IDs, since K then equals the index in Puzle. With three
      // pieces, K = 0 to 2 take theirs and K = 3 onwards gets 0.
      U.IDPuzle = K < Puzle.size() ? Puzle[K].IDPuzle : 0;
      // Rect must be filled in before NormalizarUbi, RecortarUbi or CompararUbiPosicion reads
      // these records.
      U.Rect = {0, 0, 0, 0};
      Armadas.push_back(U);
    }
  Armadas.insert(Armadas.end(), Extra.begin(), Extra.end());
  Resultado = std::move(Armadas);
}

bool CompararUbiTipo(const TUbicacion *A, const TUbicacion *B) {
  if (A->Figura != B->Figura) return A->Figura < B->Figura;
  if (A->Reflexion != B->Reflexion) return A->Reflexion < B->Reflexion;
  return A->Rotacion < B->Rotacion;
}

bool CompararUbiPosicion(const TUbicacion *A, const TUbicacion *B) {
  if (A->Rect.X2 != B->Rect.X2) return A->Rect.X2 < B->Rect.X2;
  return A->Rect.Y2 < B->Rect.Y2;
}

// Sorts pointers into Ubis, so the list must stay untouched until the records have been copied out
// in order.
void OrdenarUbis(AUbicacion &Ubis, TComparaUbi Compara) {
  std::vector<const TUbicacion *> Punteros;
  Punteros.reserve(Ubis.size());
  for (const TUbicacion &U : Ubis) Punteros.push_back(&U);
  QuickSort(Punteros, Compara, 0, int32_t(Punteros.size()) - 1);
  AUbicacion Ordenadas;
  Ordenadas.reserve(Ubis.size());
  for (const TUbicacion *U : Punteros) Ordenadas.push_back(*U);
  Ubis = std::move(Ordenadas);
}

} // namespace MotorUbi
