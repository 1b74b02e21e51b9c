// VixGeometria.h - plane geometry routines of the job model's utilities.
//
// Two coordinate worlds meet here. Model routines work in doubles with the Y
// axis upward (TRPoint, TRRect, TTrMat; radians, counter-clockwise positive).
// Screen routines work on 32-bit TPoint and TRect with the Y axis downward;
// their products and sums are formed in 128 bits, so no coordinate of the
// 32-bit range can overflow them. Every tolerance goes through EQ, GT, LT, LE
// and GE (1e-9 unless a routine names another).
//
// Nothing here raises. Degenerate input gets the documented fallback: the
// Try... constructions answer False, the others a sound, finite result.
#pragma once

#include "model/VixTypes.h"

#include <cstdint>
#include <vector>

// Kind of outline of a contour: an outer outline, a hole, an open chain.
enum TTipoTopol : uint8_t { ttExterior, ttInterior, ttCable };

// Side of a point relative to a directed line; an unscoped enum, so that two
// sides multiply as integers (interseg asks for a product of -1).
enum TLado : int32_t {
  ldDerecha = -1, // clockwise turn
  ldSobre = 0,    // collinear
  ldIzquierda = 1 // counter-clockwise turn
};

// --- Angles, distances and areas ------------------------------------------------

// A - trunc(A / B) * B: the sign of A, magnitude below |B|. B = 0 gives A.
double rmod(double A, double B);
// rmod(A, 2 pi): a negative angle stays negative (-1 stays -1).
double RadianNorm(double A);
// rmod(A, 360).
double GradoNorm(double A);
// GradoNorm(Deg) in radians.
double radian(double Deg);
// RadianNorm(Rad) in degrees.
double grado(double Rad);
double edist(const TPoint &A, const TPoint &B);
double edist(const TRPoint &A, const TRPoint &B);
// Chebyshev distance max(|dx|, |dy|); 64-bit, since a difference of two
// 32-bit coordinates needs 33 bits.
int64_t distorto(const TPoint &A, const TPoint &B);
// R * R * |Ang| / 2.
double areasector(double R, double Ang);
double areacirc(double R);
// Signed: positive when A, B, C run counter-clockwise.
double areatriang(const TRPoint &A, const TRPoint &B, const TRPoint &C);

// --- Orientation and crossing ---------------------------------------------------------

// ldIzquierda when P1, P2, P3 turn counter-clockwise (Y up), P3 left of the
// line P1 -> P2; ldSobre when the cross term is 0 within 1e-9 (an absolute
// tolerance on the cross product, in square user units).
TLado posrel(const TRPoint &P1, const TRPoint &P2, const TRPoint &P3);
// The same turn as seen on a screen (Y down), exact: the coordinates (0, 0),
// (1, 0), (0, 1) give ldDerecha here and ldIzquierda as TRPoint.
TLado posrel(const TPoint &P1, const TPoint &P2, const TPoint &P3);
// Proper crossing of AB and CD: touching, overlapping or collinear segments
// do not cross.
bool interseg(const TRPoint &A, const TRPoint &B, const TRPoint &C, const TRPoint &D);
bool interseg(const TPoint &A, const TPoint &B, const TPoint &C, const TPoint &D);

// --- Point lists -----------------------------------------------------------------------------

void InvertPoly(ARPoint &Poly);
// Each point times M, then plus Offset. M is skipped when it is NOTRANSFORM
// itself (by address), Offset when it equals ORIGEN.
void TransformaPoly(ARPoint &Poly, const TRPoint &Offset, const TTrMat &M);
// Bounding rectangle; EMPTYRECT for an empty list.
TRRect RectPoly(const ARPoint &Poly);
// The border counts as inside, with 1e-9 of slack.
bool PtInRRect(const TRPoint &P, const TRRect &R);
// Winding test on a closed list (last point equal to the first). A point on
// the border may fall either way; an empty list contains nothing.
bool PtInPoly(const TRPoint &P, const ARPoint &Poly);

// One contour of a nesting figure as PtInFig reads it.
struct TContornoFigura {
  ARPoint Puntos; // closed, in figure coordinates
  TTipoTopol TipoTopol = ttExterior;
};

// P inside a nesting figure placed at Pos with M. Figure coordinates are
// relative to the centre of the shape's rectangle RectForma; RectFigura is
// the figure's rectangle in those coordinates. P must lie in an exterior
// contour and in no hole or chain; the contours are read in order, and the
// first hole or chain that contains P ends the search with False.
bool PtInFig(const TRPoint &P, const TRRect &RectForma, const TRRect &RectFigura,
             const std::vector<TContornoFigura> &Contornos, const TRPoint &Pos, const TTrMat &M);

// The arc about Centro of radius Radio from angle AngIni sweeping the signed
// AngInc, as a polyline from PIni to PFin (kept exactly as given). Tol > 0:
// the polyline lies outside the arc by at most Tol (N + 2 points); Tol <= 0:
// inside it by at most |Tol| (N + 1 points). Reflejar mirrors the angles, for
// a downward Y axis. Every arc takes at least one step; |Tol| is raised to at
// least Radio * TolMinimaArco (at most about 2200 steps for a full circle), a
// sweep beyond a full turn is drawn as a full turn, and an inside deviation
// beyond the radius is taken as the radius. Radio <= 0 (or not a number)
// gives the chord {PIni, PFin}.
inline constexpr double TolMinimaArco = 1e-6;
void PoligonalArco(double Radio, double AngIni, double AngInc, double Tol, const TRPoint &Centro,
                   const TRPoint &PIni, const TRPoint &PFin, ARPoint &Poly, bool Reflejar);

// A closed polygon redrawn with axis-parallel steps of about Paso. Paso <= 0
// (or not a number) takes one step per edge; an edge takes at most
// MaxPasosOrto steps.
inline constexpr int32_t MaxPasosOrto = 65536;
void PoligonalOrto(const ARPoint &Poly, double Paso, ARPoint &Result);

// Rotates the ends of a screen arc about C: Q1 = P1 by +a, Q2 = P2 by -a with
// a = radian(Ang) * Signo, turned in Y-up terms and rounded half to even
// (clamped to the 32-bit range).
void RotarExtArco(const TPoint &C, const TPoint &P1, const TPoint &P2, double Ang, int32_t Signo, TPoint &Q1,
                  TPoint &Q2);

// --- Screen rectangles -----------------------------------------------------------------------------

// Cohen-Sutherland clipping of (X1, Y1)-(X2, Y2) to R, borders included.
// True when some part is visible; the variables then hold it, possibly with
// the ends swapped. False leaves them in an unspecified clipped state.
bool ClipLine(int32_t &X1, int32_t &Y1, int32_t &X2, int32_t &Y2, const TRect &R);
// Overlap, borders included.
bool RectClipped(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect &R);
bool RectClipped(const TRect &R1, const TRect &R2);
// The intersection when RectClipped, else False with nothing changed.
bool ClipRect(int32_t &X1, int32_t &Y1, int32_t &X2, int32_t &Y2, const TRect &R);
bool ClipRect(TRect &R1, const TRect &R);
// R1 inside R2, borders included.
bool Rect1Dentro2(const TRect &R1, const TRect &R2);
// Grown by D on every side (shrunk for D < 0), saturating at the 32-bit range.
TRect CreceRect(const TRect &R, int32_t D);
TRRect CreceRect(const TRRect &R, double D);
TRect NormalizarRect(const TRect &R);
// |Bottom - Top| and |Right - Left|, in 64 bits.
int64_t AnchoRect(const TRect &R);
int64_t LargoRect(const TRect &R);
// Grows W about its centre to the aspect ratio of R (W never shrinks). An R
// with no width or no height has no ratio: W is left as it is.
void AjustarRects(const TRect &R, TRRect &W);

// --- Arc constructions -----------------------------------------------------------------------------
//
// An arc is given by its end points and a signed included angle, positive
// counter-clockwise. A failed construction leaves Centro unchanged and sets
// Radio or Ang to 0.

// Centre and radius of the arc from P1 to P2 that sweeps Ang (taken modulo a
// full turn). False, with Radio 0, when the sweep is 0 or a full turn within
// 1e-9: the arc is a straight line and has no centre.
bool AngToCenRad(const TRPoint &P1, const TRPoint &P2, double Ang, TRPoint &Centro, double &Radio);
// The arc from A through B to C; False when the points are collinear or two
// of them coincide.
bool Try3PuntosToCentro(const TRPoint &A, const TRPoint &B, const TRPoint &C, TRPoint &Centro, double &Radio,
                        double &AngIni, double &AngInc);
// Radius of the arc from P1 to P2 whose tangent at P1 runs along Tan; Sentido
// True when the tangent points away from P2 (more than 90 degrees from the
// chord), so that the arc is the larger one. False, with Radio 0, for
// coincident points or a tangent along the chord.
bool TryTanToRadio(const TRPoint &P1, const TRPoint &P2, const TRPoint &Tan, double &Radio, bool &Sentido);
// Centre and signed angle of the arc of radius Radio from P1 to P2; Sentido +1
// counter-clockwise, -1 clockwise; Mayor asks for the larger of the two arcs.
// False for coincident points, a zero radius or a chord longer than the
// diameter.
bool TryRadioToCenAng(const TRPoint &P1, const TRPoint &P2, double Radio, int32_t Sentido, bool Mayor,
                      TRPoint &Centro, double &Ang);
// Angle swept from direction A to direction B: counter-clockwise for
// Sentido >= 1, else clockwise (negative); Sentido 0 gives 0.
double AngHasta(const TRPoint &A, const TRPoint &B, int32_t Sentido);
