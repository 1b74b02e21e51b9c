// Hodografo.h - no-fit regions (hodographs): where a moving figure may not
// go around fixed ones.
//
// A hodograph is the set of positions of the moving figure's origin at which
// it overlaps a fixed figure placed at the origin. Outer contours bound the
// forbidden region; hole contours bound pockets where the moving figure
// fits, and a hole that is a segment or a point marks an exact fit, touching
// on both sides. Placements are searched on or outside hodographs only.
#pragma once

#include "nesting/Geometria.h"
#include "nesting/Progreso.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace MotorUbi {

struct THodografo;
using AHodografo = std::vector<THodografo>;
using APHodografo = std::vector<THodografo *>;
using MHodografo = std::vector<AHodografo>;
using M3Hodografo = std::vector<MHodografo>;
using M4Hodografo = std::vector<M3Hodografo>;

struct THodografo {
  mutable TRectangulo Rect; // empty = not computed yet
  AContorno Contornos;

  THodografo() = default;
  explicit THodografo(const TContorno &C) : Contornos{C} {}

  // (0, 0, 0, 0) without contours; otherwise the union of the contours'.
  TRectangulo GetRect() const;
  // Contours that are not holes.
  int32_t GetContExt() const;
  void DelInteriores();
  // Appends R as a clockwise contour, or as a counter-clockwise pocket when
  // Hueco; a flat R becomes a segment hole, and EUbica when it is not a hole.
  void AddRect(const TRectangulo &R, bool Hueco);
  void AddSeg(TCoordenada P, TCoordenada Q);
  void AddPunto(TCoordenada P);

  // The outline of the union of Hods[0..Ultimo], keeping the slits and points
  // where regions only touch. Long ranges are halved (at most 1024 per
  // outline) and the halves united. Ultimo < 0 gives an empty hodograph.
  static THodografo Union(const AHodografo &Hods, int32_t Ultimo);
};

THodografo operator+(const THodografo &H, TCoordenada P);
THodografo operator-(const THodografo &H, TCoordenada P);
// Turned by A degrees; other than quarter turns the contours are cleaned
// again after rounding.
THodografo operator<(const THodografo &H, int32_t A);
// Mirrored about the X axis when R is odd (contours reversed, so outer stays
// outer).
THodografo operator>(const THodografo &H, int32_t R);

// Two rows: copies of A and of B.
MHodografo JuntarHodografos(const AHodografo &A, const AHodografo &B);

// --- Pair and group hodographs -----------------------------------------------

class TFigura;
using AFigura = std::vector<TFigura>;
struct TUbicacion;
using AUbicacion = std::vector<TUbicacion>;

// The hodograph of Movil, mirrored by Reflexion and turned by Angulo, around
// Fija at the origin. Both enter grown by their kerfs, so touching positions
// keep both kerfs between the shapes. Reads only cached data of the figures:
// after TFigura::Calcular it may run in several threads at once.
void HodografoPareja(const TFigura &Fija, const TFigura &Movil, int32_t Reflexion, THodografo &Hod,
                     int32_t Angulo);

// The translations of the whole group Moviles at which some of its
// placements overlaps some of Fijas (matrices count as their copies). Both
// lists must hold a placement; figure indices point into Figs. Progress
// "Calculando hodógrafos..."; ECanceladoUsuario on a cancel.
void CalcularHod(const AFigura &Figs, const AUbicacion &Fijas, const AUbicacion &Moviles, THodografo &Hod,
                 const TCallBackProgreso &Progreso);

// --- Positions on hodographs ---------------------------------------------------

// A candidate position: Tipo 1 on a convex vertex and on derived points, 0
// on a concave vertex; Hueco of the contour it came from.
struct TPolo {
  TCoordenada Pos;
  uint8_t Tipo = 0;
  uint8_t Hueco = 0;
};

using APolo = std::vector<TPolo>;
using APPolo = std::vector<TPolo *>;

// Vertices, the crossings of the edges with the lines through Ref, and the
// midpoints of edges of two units or more.
void PolosHod(const THodografo &Hod, APolo &Polos, TCoordenada Ref);

// The acceptable position on the hodograph's edges nearest to P (Chebyshev
// distance): inside Ventana, and with a rectangle of Ventana's half sizes
// centred on it inside Area. The first of equally near candidates wins.
// Acepta, when given, has the last word on a candidate that would be the
// nearest (the exact overlap check: the hodograph's rounding may leave a
// vertex inside a region). False, and Q = (0, 0), when none is acceptable.
bool MasCercanoEnHod(const THodografo &Hod, TCoordenada P, const TRectangulo &Ventana, const TRectangulo &Area,
                     TCoordenada &Q, const std::function<bool(TCoordenada)> &Acepta = nullptr);

// Along the ray from the origin at Angulo degrees: the nearest distance of
// at least Minimo at a boundary of Hods[0..Ultimo] beyond which the ray is
// outside every region. When no crossing is that far, the farthest crossing;
// when the ray crosses nothing, Minimo.
int32_t DistanciaLibre(const AHodografo &Hods, int32_t Ultimo, int32_t Angulo, int32_t Minimo);

// --- Pair table of a puzzle ------------------------------------------------------

// 2 x 360 hodographs of one pair, by reflection (0, 1) and angle (0..359).
struct TBloqueHods {
  std::array<THodografo, 720> Hods;

  THodografo &En(int32_t Reflexion, int32_t Angulo);
  const THodografo &En(int32_t Reflexion, int32_t Angulo) const;
};

// Triangular: row i holds, for j from i to n - 1, the hodographs of figure i
// fixed against figure j moving. Filled by the puzzle assembly.
class TMatrizHodografos {
public:
  // Nothing happens when the table already has N rows.
  void CrearTablaHodPares(int32_t N);
  int32_t GetFilas() const { return int32_t(Filas.size()); }
  // EUbica "Indices fuera de orden" when J < I (or out of the table).
  THodografo &HodPar(int32_t I, int32_t J, int32_t Angulo, int32_t Reflexion);
  const THodografo &HodPar(int32_t I, int32_t J, int32_t Angulo, int32_t Reflexion) const;
  TBloqueHods &FilaHodPar(int32_t I, int32_t J);
  const TBloqueHods &FilaHodPar(int32_t I, int32_t J) const;
  // For any order of I and J: the hodograph of figure I, at (Angulo,
  // Reflexion), moving around figure J; the stored one for I >= J, the
  // point reflection of the reverse pair otherwise.
  THodografo HodParSimetrico(int32_t I, int32_t J, int32_t Angulo, int32_t Reflexion) const;

private:
  std::vector<std::vector<TBloqueHods>> Filas; // Filas[i][j - i]
};

} // namespace MotorUbi
