// Barrido.h - the sweep-line polygon engine: union of contours, trapezoid
// decomposition, union of a hodograph and the outline of hodographs.
//
// One exact sweep moves a horizontal line upwards over the edges, finds every
// crossing as exact rationals, splits the edges there and lists the pieces so
// that the pieces meeting any horizontal line come from left to right. A
// segment tree over the sweep positions then counts covers in that order and
// reports the outline to a builder, which rounds each final vertex once.
#pragma once

#include "nesting/ArbolSegmentos.h"
#include "nesting/Geometria.h"
#include "nesting/Hodografo.h"

#include <deque>
#include <functional>
#include <vector>

namespace MotorUbi {

// --- Host hooks --------------------------------------------------------------

// Shows (true) or hides (false) the host's wait cursor. Empty by default;
// called only when EsHiloPrincipal says the caller is the main thread. Both
// are set by the program before any calculation starts.
extern std::function<void(bool)> CursorEspera;
// Empty means "not the main thread", so the engine alone never touches a
// cursor.
extern std::function<bool()> EsHiloPrincipal;

// --- Sweep records -----------------------------------------------------------

struct TPuntoExacto {
  TFraccion X;
  TFraccion Y;
};

struct TEventoBarrido;

// Piece roles.
inline constexpr int32_t pbAbreUnion = 256;
inline constexpr int32_t pbPuntoInicial = 512;
inline constexpr int32_t pbCierraContorno = 1024;
inline constexpr int32_t pbAbreContorno = 2048;
inline constexpr int32_t pbPuntoFinal = 4096;
inline constexpr int32_t pbCierraUnion = 8192;

// One piece of an edge. Clase: 0 runs up, 1 right, 2 a point, 3 down, 4 left.
struct TSegmentoBarrido : TPiezaSegmentos {
  int32_t Papel = 0;
  TFraccion X1, Y1, X2, Y2;   // the ends in contour order
  TPuntoExacto Inicio, Fin;   // the lower and the upper end, by role
  int32_t A = 0, B = 0;       // A*x + B*y = C, all 0 for a zero-width piece
  int64_t C = 0;
  int32_t IndiceResultado = -1;
  std::vector<TSegmentoBarrido *> Espera; // ended while this was their left neighbour
  TEventoBarrido *EventoFin = nullptr;
  TEventoBarrido *EventoResto = nullptr; // start of the part split off
  TSegmentoBarrido *Previo = nullptr, *Sgte = nullptr;
  int32_t Serie = 0;

  bool EsAnchoCero() const { return Papel == pbPuntoInicial || Papel == pbPuntoFinal; }
};

using APSegmentoBarrido = std::vector<TSegmentoBarrido *>;

// Kinds: 0 start of a zero-width piece, 1 end of a piece, 2 start of a piece,
// 3 end of a zero-width piece.
struct TEventoBarrido {
  uint8_t Tipo = 0;
  TSegmentoBarrido *Pieza = nullptr;
  TFraccion X, Y;
};

// Owns every piece and event of one operation; they are freed together.
struct TAlmacenBarrido {
  std::deque<TSegmentoBarrido> Piezas;
  std::deque<TEventoBarrido> Eventos;
};

// The exact x of a piece at sweep position Y. EUbica "Clave infinita" for a
// horizontal piece.
TFraccion XEnPosicion(const TSegmentoBarrido &P, const TFraccion &Y);

// One piece per edge of every contour (holes skipped when SinHuecos), after
// long edges are split, linked into one circular list per contour.
void CrearSegmentos(const AContorno &Contornos, bool SinHuecos, TAlmacenBarrido &Almacen,
                    APSegmentoBarrido &Piezas);
// Gives roles, sweeps, and returns the pieces split at every crossing in the
// result order; Posiciones receives minus infinity and then the distinct
// event heights in ascending order.
void BarridoSegmentos(TAlmacenBarrido &Almacen, APSegmentoBarrido &Piezas,
                      std::vector<TFraccion> &Posiciones, bool ModoUnion);

// --- Trapezoids --------------------------------------------------------------

// A clockwise convex polygon between two horizontal bases (one may be a point).
struct TTrapecio {
  ACoordenada Puntos;

  static TTrapecio Create(int32_t Y1, int32_t Y2, int32_t XA1, int32_t XA2, int32_t XB2, int32_t XB1);
};

using ATrapecio = std::vector<TTrapecio>;
using APTrapecio = std::vector<TTrapecio *>;

TTrapecio operator<(const TTrapecio &T, int32_t A);
TTrapecio operator>(const TTrapecio &T, int32_t R);

// --- Operations ----------------------------------------------------------------

// Union by the non-zero winding rule. Lineal contours pass through unchanged
// at the end. Resultado may be the same array as Contornos.
void UnirContornos(const AContorno &Contornos, AContorno &Resultado, bool Repetir);
// Union of one hodograph's contours; holes are left out when Nivel >= 2.
void UnirHodografo(const THodografo &Hod, THodografo &Resultado, int32_t Nivel);
// Trapezoids that cover the region without overlapping, rounded inwards.
void DescomponerTrapecios(const AContorno &Contornos, ATrapecio &Trapecios);
// Outline of the union of Hods[Desde..Hasta] that keeps zero-width slits and
// points where regions only touch. A failing outline is retried on the
// hodographs' own unions (Nivel 1) and then without their holes (Nivel 2);
// the caller's hodographs are not changed.
void ContornoHodografo(const AHodografo &Hods, int32_t Desde, int32_t Hasta, THodografo &Resultado,
                       int32_t Nivel);
void ContornoHodografo(const AHodografo &Hods, THodografo &Resultado);

} // namespace MotorUbi
