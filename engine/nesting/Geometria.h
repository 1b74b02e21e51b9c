// Geometria.h - the nesting engine's integer records and exact predicates.
//
// Coordinates are 32-bit integers in internal units: a job's lengths are
// kept within 0..16777215 (MaxInternalDim), and the hodographs of figures
// placed in such an area within about 2^26 of the origin, well inside the
// range where crossings are found (2^30); Y grows upwards. Areas and cross
// products are 64-bit (computed through 128 bits so that they never wrap);
// where two lines cross, the crossing is an exact rational (TFraccion) and is
// rounded only when a final vertex is written.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace MotorUbi {

inline constexpr int32_t MaxInternalDim = 16777215;

// --- Points ----------------------------------------------------------------

struct TCoordenada {
  int32_t X = 0;
  int32_t Y = 0;

  static constexpr TCoordenada Create(int32_t X, int32_t Y) { return {X, Y}; }
};

using ACoordenada = std::vector<TCoordenada>;
using APCoordenada = std::vector<TCoordenada *>;
using MCoordenada = std::vector<ACoordenada>;

constexpr TCoordenada operator-(TCoordenada P) { return {-P.X, -P.Y}; }
constexpr bool operator==(TCoordenada P, TCoordenada Q) { return P.X == Q.X && P.Y == Q.Y; }
constexpr TCoordenada operator+(TCoordenada P, TCoordenada Q) { return {P.X + Q.X, P.Y + Q.Y}; }
constexpr TCoordenada operator-(TCoordenada P, TCoordenada Q) { return {P.X - Q.X, P.Y - Q.Y}; }
constexpr TCoordenada operator*(TCoordenada P, int32_t N) { return {P.X * N, P.Y * N}; }
// Dot product.
constexpr int64_t operator*(TCoordenada P, TCoordenada Q) {
  return int64_t(P.X) * Q.X + int64_t(P.Y) * Q.Y;
}
// Integer division of both coordinates, truncating towards zero (N != 0).
TCoordenada Div(TCoordenada P, int32_t N);
// Division in floating point, rounded to the nearest, ties to even (N != 0).
TCoordenada operator/(TCoordenada P, int32_t N);
// Rotation about the origin by A whole degrees, counter-clockwise; quarter
// turns are exact, other angles round through the sine and cosine tables.
TCoordenada operator<(TCoordenada P, int32_t A);
// Reflection about the X axis when R is odd.
TCoordenada operator>(TCoordenada P, int32_t R);

// --- Rectangles ------------------------------------------------------------

// Lowest X, lowest Y, highest X, highest Y. A default rectangle is the empty
// one, whose union with anything gives that thing.
struct TRectangulo {
  int32_t X1 = 2147483647;
  int32_t Y1 = 2147483647;
  int32_t X2 = -2147483647;
  int32_t Y2 = -2147483647;

  static constexpr TRectangulo Vacio() { return {}; }
  // The constructors put the corners in order.
  static TRectangulo Create(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  static TRectangulo Create(TCoordenada P1, TCoordenada P2);
  static TRectangulo Create(TCoordenada P);

  TCoordenada TL() const { return {X1, Y2}; }
  TCoordenada BR() const { return {X2, Y1}; }
  // No test for emptiness; 64-bit so that the empty rectangle does not wrap.
  int64_t Largo() const { return int64_t(X2) - X1; }
  int64_t Ancho() const { return int64_t(Y2) - Y1; }
  // 0 for an empty rectangle.
  int64_t Area() const;
  // Area once grown by D on every side; 4*D*D for an empty rectangle.
  int64_t AreaCreci(int32_t D) const;
  // True also for a rectangle of zero width or height.
  bool EsVacio() const { return X1 >= X2 || Y1 >= Y2; }
  TCoordenada Centro() const;
};

using ARectangulo = std::vector<TRectangulo>;

bool operator==(const TRectangulo &R, const TRectangulo &S);
TRectangulo operator+(const TRectangulo &R, TCoordenada P);
TRectangulo operator-(const TRectangulo &R, TCoordenada P);
// Bounding union.
TRectangulo operator|(const TRectangulo &R, const TRectangulo &S);
TRectangulo operator|(const TRectangulo &R, TCoordenada P);
// Intersection; may come out empty.
TRectangulo operator&(const TRectangulo &R, const TRectangulo &S);
// Bounding rectangle of R turned by A degrees.
TRectangulo operator<(const TRectangulo &R, int32_t A);
// R reflected about the X axis when Reflexion is odd.
TRectangulo operator>(const TRectangulo &R, int32_t Reflexion);

// --- Contours --------------------------------------------------------------

// A closed integer polygon; the last point repeats the first. An outer
// contour runs clockwise (positive area, Y up), a hole counter-clockwise.
// The caches are filled on first use; a contour shared between threads must
// have them filled beforehand.
struct TContorno {
  mutable TRectangulo Rect;      // empty = not computed yet
  mutable int64_t Area = -1;     // -1 = not computed yet
  mutable int64_t Perimetro = 0; // 0 = not computed yet
  bool Lineal = false;           // a line, not an area
  bool Hueco = false;
  ACoordenada Puntos;

  TContorno() = default;
  explicit TContorno(ACoordenada Puntos, bool Hueco = false);

  void IniGeom();
  TRectangulo GetRect() const;
  int64_t GetArea() const;
  int64_t GetPerimetro() const;
  // Replaces the points by the raw offset outline at distance |D| (which may
  // cross itself; a union tidies it). A Lineal contour grows by at least 2.
  void Crecer(int32_t D);
  // True when the turn at vertex I is clockwise or straight.
  bool GetConv(int32_t I) const;
  // Strictly inside: a point on an edge is not interior.
  bool EsPuntoInterior(TCoordenada P) const;
};

using AContorno = std::vector<TContorno>;
using APContorno = std::vector<TContorno *>;

TContorno operator+(const TContorno &C, TCoordenada P);
TContorno operator-(const TContorno &C, TCoordenada P);
TContorno operator<(const TContorno &C, int32_t A);
// Reflected and reversed when R is odd, so the orientation is kept.
TContorno operator>(const TContorno &C, int32_t R);

// --- Angles and rotation steps (whole degrees) -------------------------------

int32_t gn(int32_t A);           // 0..359
int32_t sn(int32_t A);           // A mod 2 with the sign of A
int32_t fs(int32_t R);           // 1 when R is even, -1 when odd
int64_t mcd(int64_t A, int64_t B);
int64_t mcm(int64_t A, int64_t B);
int32_t Norm180(int32_t Paso);   // the step made a divisor of 180 (0 stays 0)
int32_t Norm90(int32_t Paso);
int32_t NumRotaciones(int32_t Paso);
int32_t NumRotaciones180(int32_t Paso);
int32_t NumRotaciones90(int32_t Paso);
int32_t RotacionComun(const std::vector<int32_t> &Pasos);
int32_t SimetriaComun(const std::vector<int32_t> &Reflexiones);

double Distancia(TCoordenada P, TCoordenada Q);
int32_t DistanciaCheb(TCoordenada P, TCoordenada Q);
double AnguloVector(TCoordenada V);

// --- Exact rationals ---------------------------------------------------------

// Entero + Resto / Denominador with 0 <= Resto < Denominador.
struct TFraccion {
  int32_t Entero = 0;
  int64_t Resto = 0;
  int64_t Denominador = 1;

  static constexpr TFraccion Create(int32_t N) { return {N, 0, 1}; }
  // Floor division N / D (D must not be 0). EDesbordamiento when the whole
  // part leaves 32 bits.
  static TFraccion Create(int64_t N, int64_t D);
  static TFraccion Create128(__int128 N, __int128 D);
  static constexpr TFraccion MenosInfinito() { return {-2147483647, 0, 1}; }
  static constexpr TFraccion MasInfinito() { return {2147483647, 0, 1}; }

  int32_t Piso() const { return Entero; }
  int32_t Techo() const { return Resto != 0 ? Entero + 1 : Entero; }
  // An exact half rounds down.
  int32_t Redondear() const { return 2 * (__int128)Resto > Denominador ? Entero + 1 : Entero; }
};

TFraccion operator+(const TFraccion &F, int32_t N);
// -1, 0 or +1; exact, by continued fractions of the remainders.
int CompararFracciones(const TFraccion &F, const TFraccion &G);
inline bool operator==(const TFraccion &F, const TFraccion &G) { return CompararFracciones(F, G) == 0; }
inline bool operator<(const TFraccion &F, const TFraccion &G) { return CompararFracciones(F, G) < 0; }
inline bool operator>(const TFraccion &F, const TFraccion &G) { return CompararFracciones(F, G) > 0; }
inline bool operator<=(const TFraccion &F, const TFraccion &G) { return CompararFracciones(F, G) <= 0; }
inline bool operator>=(const TFraccion &F, const TFraccion &G) { return CompararFracciones(F, G) >= 0; }

// --- Polygon tools -----------------------------------------------------------

// Sign of (P2 - P1) x (P3 - P2): +1 a left (counter-clockwise) turn. With
// Tolerante, P3 within about one unit of the line P1-P2 counts as collinear.
int Orientacion(TCoordenada P1, TCoordenada P2, TCoordenada P3, bool Tolerante);

// The line A*x + B*y = C, reduced by the common divisor of A and B.
struct TRecta {
  int32_t A = 0;
  int32_t B = 0;
  int64_t C = 0;
};
TRecta EcuacionRecta(TCoordenada P1, TCoordenada P2);
// Crossings are looked for within 2^LimiteCruces of the origin on each axis.
inline constexpr int LimiteCruces = 30;
// False for parallel lines and for crossings beyond that range.
bool InterseccionRectas(const TRecta &L1, const TRecta &L2, TFraccion &X, TFraccion &Y);

void InvertirPuntos(ACoordenada &Puntos);
// Drops repeated points (and, with QuitarColineales, nearly collinear ones)
// and closes the list.
void SimplificarContorno(ACoordenada &Puntos, bool QuitarColineales);
// The stronger tidying of sweep results and rotated hodographs.
void LimpiarContorno(ACoordenada &Puntos);
// Halves every edge of Chebyshev length 2^20 - 1 or more, so that line
// coefficients and cross products of the sweep stay in range.
void PartirAristas(ACoordenada &Puntos);

// --- Small routines used across the engine ---------------------------------

// Columns and rows of copies of a Largo x Ancho object at steps PasoX, PasoY
// that fit in the area; never fewer than 1 (also for a step of 0 or less).
void DistriRect(int32_t LargoArea, int32_t AnchoArea, int32_t Largo, int32_t Ancho, int32_t PasoX,
                int32_t PasoY, int32_t &Cols, int32_t &Rows);

// Hoare quicksort of Items[Desde..Hasta]; Compara(A, B) is true when A goes
// first. Equal items may change order.
template <class T, class F> void QuickSort(std::vector<T> &Items, F Compara, int32_t Desde, int32_t Hasta) {
  while (Desde < Hasta) {
    const T Pivote = Items[(Desde + Hasta) / 2];
    int32_t I = Desde, J = Hasta;
    while (I <= J) {
      // The bounds keep a comparison that is not strict inside the range.
      while (I < Hasta && Compara(Items[I], Pivote)) ++I;
      while (J > Desde && Compara(Pivote, Items[J])) --J;
      if (I <= J) {
        std::swap(Items[I], Items[J]);
        ++I;
        --J;
      }
    }
    // Recurse into the smaller side so that the depth stays logarithmic.
    if (J - Desde < Hasta - I) {
      if (Desde < J) QuickSort(Items, Compara, Desde, J);
      Desde = I;
    } else {
      if (I < Hasta) QuickSort(Items, Compara, I, Hasta);
      Hasta = J;
    }
  }
}

// Worker threads of the engines (2 at start, later set by the program).
extern std::atomic<int32_t> Procesadores;

// Process-wide serial numbers, incremented before use and distinct across
// threads.
int32_t NuevoIdFigura();
int32_t NuevaSerieSegmento();

} // namespace MotorUbi
