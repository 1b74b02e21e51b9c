// Geometria.cpp - integer records, rotation tables, exact rationals and the
// small polygon tools of the nesting engine.
//
// Every topological decision (side of a line, crossing, collinearity) is made
// on exact integers: cross products go through __int128 so that no input can
// make them wrap, and crossings are kept as exact rationals.
#include "nesting/Geometria.h"

#include "nesting/Excepciones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace MotorUbi {

// Provides the integer geometry the nesting engine works with, from moving single points to
// intersecting lines and tidying whole outlines. Rotating and reflecting a point is the base on
// which the rectangle and contour operators are built. Contours compute their box, area and length
// on demand and cache them, and the operators that copy a contour carry over, move or reset those
// caches. Orientacion is the shared side test behind convexity, interior and cleaning decisions,
// while EcuacionRecta, InterseccionRectas and CompararFracciones form a chain from edges to
// ordered exact crossings. Results that leave their integer type raise EDesbordamiento in the area
// and fraction code.
std::atomic<int32_t> Procesadores{2};

namespace {

std::atomic<int32_t> ContadorFiguras{0};
std::atomic<int32_t> ContadorSegmentos{0};

struct TTablasTrigonometricas {
  std::array<double, 360> Seno{};
  std::array<double, 360> Coseno{};
  TTablasTrigonometricas() {
    // The angle advances by one addition per entry, as the tables have always
    // been built; rotated figures therefore round the same way everywhere.
    double Angulo = 0.0;
    const double Paso = std::numbers::pi / 180.0;
    for (int I = 0; I < 360; ++I) {
      Seno[I] = std::sin(Angulo);
      Coseno[I] = std::cos(Angulo);
      Angulo += Paso;
    }
  }
};

// The local static is built on the first call, with initialisation guarded by the language, so
// threads may call this without setup.
const TTablasTrigonometricas &Tablas() {
  static const TTablasTrigonometricas Instancia;
  return Instancia;
}

// In the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The
// rounded value must fit 32 bits.
int32_t RedondearPar(long double V) { return int32_t(std::nearbyint(V)); }

int Signo(__int128 V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); }
int Signo64(int64_t V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); }
__int128 Abs128(__int128 V) { return V < 0 ? -V : V; }

// Euclid's algorithm on magnitudes. The order of the arguments does not matter, since a first step
// with A < B merely swaps them: (6, 9) becomes (9, 6), (6, 3), (3, 0) and returns 3.
__int128 Mcd128(__int128 A, __int128 B) {
  A = Abs128(A);
  B = Abs128(B);
  while (B != 0) {
    __int128 T = A % B;
    A = B;
    B = T;
  }
  return A;
}

// Weaker than the negation of EsVacio: a box of zero width or height passes, so the boxes of
// points and segments are still moved and turned. Only inverted corners, such as the empty
// sentinels, fail.
bool EsRectanguloReal(const TRectangulo &R) { return R.X1 <= R.X2 && R.Y1 <= R.Y2; }

} // namespace

// fetch_add returns the old value, so the first number handed out is 1, and two threads cannot
// obtain the same one from a single increment.
int32_t NuevoIdFigura() { return ContadorFiguras.fetch_add(1) + 1; }
int32_t NuevaSerieSegmento() { return ContadorSegmentos.fetch_add(1) + 1; }

// --- Points ----------------------------------------------------------------

TCoordenada Div(TCoordenada P, int32_t N) { return {P.X / N, P.Y / N}; }

// Differs from Div on fractions: 7 / 2 gives 4 here and 3 there.
TCoordenada operator/(TCoordenada P, int32_t N) {
  return {RedondearPar((long double)P.X / N), RedondearPar((long double)P.Y / N)};
}

// Angles outside 0..359 are reduced by gn first. Quarter turns only swap and negate coordinates;
// at 30 degrees (10, 0) becomes (8.66, 5) and rounds to (9, 5), so a chain of such turns
// accumulates rounding error.
TCoordenada operator<(TCoordenada P, int32_t A) {
  switch (const int32_t G = gn(A)) {
  case 0: return P;
  case 90: return {-P.Y, P.X};
  case 180: return {-P.X, -P.Y};
  case 270: return {P.Y, -P.X};
  default: {
    const long double C = Tablas().Coseno[G], S = Tablas().Seno[G];
    return {RedondearPar(P.X * C - P.Y * S), RedondearPar(P.X * S + P.Y * C)};
  }
  }
}

TCoordenada operator>(TCoordenada P, int32_t R) { return R % 2 != 0 ? TCoordenada{P.X, -P.Y} : P; }

// --- Rectangles ------------------------------------------------------------

TRectangulo TRectangulo::Create(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}
TRectangulo TRectangulo::Create(TCoordenada P1, TCoordenada P2) { return Create(P1.X, P1.Y, P2.X, P2.Y); }
TRectangulo TRectangulo::Create(TCoordenada P) { return {P.X, P.Y, P.X, P.Y}; }

// The test is needed because an inverted box has two negative sides, whose product would look like
// a positive area.
int64_t TRectangulo::Area() const { return EsVacio() ? 0 : Largo() * Ancho(); }

int64_t TRectangulo::AreaCreci(int32_t D) const {
  if (EsVacio()) return 4 * int64_t(D) * D;
  return (Largo() + 2 * int64_t(D)) * (Ancho() + 2 * int64_t(D));
}

// The sum is taken in 64 bits so that two large corners cannot overflow. The half truncates
// towards zero: -3 and 0 give -1.
TCoordenada TRectangulo::Centro() const {
  return {int32_t((int64_t(X1) + X2) / 2), int32_t((int64_t(Y1) + Y2) / 2)};
}

bool operator==(const TRectangulo &R, const TRectangulo &S) {
  return R.X1 == S.X1 && R.Y1 == S.Y1 && R.X2 == S.X2 && R.Y2 == S.Y2;
}

// The empty rectangle stays empty: translating its sentinels would wrap.
TRectangulo operator+(const TRectangulo &R, TCoordenada P) {
  if (!EsRectanguloReal(R)) return R;
  return {R.X1 + P.X, R.Y1 + P.Y, R.X2 + P.X, R.Y2 + P.Y};
}
TRectangulo operator-(const TRectangulo &R, TCoordenada P) { return R + (-P); }

TRectangulo operator|(const TRectangulo &R, const TRectangulo &S) {
  return {std::min(R.X1, S.X1), std::min(R.Y1, S.Y1), std::max(R.X2, S.X2), std::max(R.Y2, S.Y2)};
}
TRectangulo operator|(const TRectangulo &R, TCoordenada P) { return R | TRectangulo::Create(P); }

// Disjoint inputs give inverted corners rather than the sentinels: X ranges 0..5 and 8..10 yield
// X1 = 8, X2 = 5. Test the result with EsVacio, not by comparing it with Vacio().
TRectangulo operator&(const TRectangulo &R, const TRectangulo &S) {
  return {std::max(R.X1, S.X1), std::max(R.Y1, S.Y1), std::min(R.X2, S.X2), std::min(R.Y2, S.Y2)};
}

TRectangulo operator<(const TRectangulo &R, int32_t A) {
  if (gn(A) == 0 || !EsRectanguloReal(R)) return R;
  const TCoordenada P1 = TCoordenada{R.X1, R.Y1} < A, P2 = TCoordenada{R.X2, R.Y2} < A;
  TRectangulo Resultado = TRectangulo::Create(P1, P2);
  // After a quarter turn two opposite corners still span the box. At other angles any of the four
  // corners can be an extreme, so the remaining two are joined in.
  if (gn(A) % 90 == 0) return Resultado;
  return Resultado | (TCoordenada{R.X1, R.Y2} < A) | (TCoordenada{R.X2, R.Y1} < A);
}

TRectangulo operator>(const TRectangulo &R, int32_t Reflexion) {
  if (Reflexion % 2 == 0 || !EsRectanguloReal(R)) return R;
  // Create is needed to reorder the corners, because negation swaps low and high: Y 2..5 becomes
  // -5..-2.
  return TRectangulo::Create(TCoordenada{R.X1, R.Y1} > 1, TCoordenada{R.X2, R.Y2} > 1);
}

// --- Contours --------------------------------------------------------------

TContorno::TContorno(ACoordenada Puntos, bool Hueco) : Hueco(Hueco), Puntos(std::move(Puntos)) {}

// Needed after Puntos is edited in place, or the getters keep answering for the old outline. It
// also clears Lineal, so a caller that wants a line must set that flag again afterwards.
void TContorno::IniGeom() {
  Rect = TRectangulo::Vacio();
  Area = -1;
  Perimetro = 0;
  Lineal = false;
}

TRectangulo TContorno::GetRect() const {
  // A contour of zero width or height does not pass this test, so its box is worked out anew on
  // each call.
  if (!Rect.EsVacio()) return Rect;
  TRectangulo R;
  for (const TCoordenada &P : Puntos) R = R | P;
  Rect = R;
  return Rect;
}

// Sums twice the signed area between each edge and the X axis. The clockwise square (0,0), (0,2),
// (2,2), (2,0), (0,0) gets 8 from its top edge and 0 from the others, hence 4. The list must be
// closed, as no edge is added from last to first.
int64_t TContorno::GetArea() const {
  if (Area != -1) return Area;
  __int128 Suma = 0;
  for (size_t I = 0; I + 1 < Puntos.size(); ++I) {
    const TCoordenada P = Puntos[I], Q = Puntos[I + 1];
    Suma += (__int128(Q.X) - P.X) * (__int128(P.Y) + Q.Y);
  }
  Suma /= 2;
  if (Suma > std::numeric_limits<int64_t>::max() || Suma < std::numeric_limits<int64_t>::min())
    throw EDesbordamiento();
  Area = int64_t(Suma);
  return Area;
}

int64_t TContorno::GetPerimetro() const {
  if (Perimetro != 0) return Perimetro;
  double Suma = 0;
  for (size_t I = 0; I + 1 < Puntos.size(); ++I) Suma += Distancia(Puntos[I], Puntos[I + 1]);
  // A line is stored out and back, so the walk covers it twice: P, Q, P with a length of 10 sums
  // to 20 and reports 10.
  if (Lineal) Suma /= 2;
  Perimetro = int64_t(std::nearbyint(Suma));
  return Perimetro;
}

// The last entry repeats vertex 0, so the neighbour before vertex 0 is Ultimo - 1. An index
// outside the distinct vertices is treated as 0, and lists too short to turn count as convex.
bool TContorno::GetConv(int32_t I) const {
  const int32_t Ultimo = int32_t(Puntos.size()) - 1;
  if (Ultimo < 2) return true;
  if (I < 0 || I >= Ultimo) I = 0;
  const TCoordenada Previo = Puntos[I == 0 ? Ultimo - 1 : I - 1];
  return Orientacion(Previo, Puntos[I], Puntos[I + 1], false) <= 0;
}

bool TContorno::EsPuntoInterior(TCoordenada P) const {
  const TRectangulo R = GetRect();
  if (!(R.X1 < P.X && P.X < R.X2 && R.Y1 < P.Y && P.Y < R.Y2)) return false;
  // Counting the edges above P; the walking direction does not change the
  // parity, so holes need no reversal here.
  int Cuenta = 0;
  for (size_t I = 0; I + 1 < Puntos.size(); ++I) {
    const TCoordenada A = Puntos[I], B = Puntos[I + 1];
    const int O = Orientacion(A, B, P, false);
    // P is on the infinite line through A and B: inside the edge's box it lies on the boundary,
    // otherwise the edge cannot decide anything.
    if (O == 0) {
      if (std::min(A.X, B.X) <= P.X && P.X <= std::max(A.X, B.X) && std::min(A.Y, B.Y) <= P.Y &&
          P.Y <= std::max(A.Y, B.Y))
        return false;
      continue;
    }
    // An edge is above P when P is on its right going rightwards, or on its left going leftwards.
    // One end of the X range is excluded so that a vertex shared by two edges is not counted
    // twice; vertical edges never count.
    if (O < 0 && A.X < P.X && P.X <= B.X) ++Cuenta;
    if (O > 0 && B.X < P.X && P.X <= A.X) ++Cuenta;
  }
  return Cuenta % 2 == 1;
}

TContorno operator+(const TContorno &C, TCoordenada P) {
  TContorno Copia = C;
  if (P == TCoordenada{}) return Copia;
  for (TCoordenada &Q : Copia.Puntos) Q = Q + P;
  // Translation leaves area and length unchanged, so only the cached box has to follow.
  Copia.Rect = Copia.Rect + P;
  return Copia;
}

TContorno operator-(const TContorno &C, TCoordenada P) { return C + (-P); }

TContorno operator<(const TContorno &C, int32_t A) {
  TContorno Copia = C;
  if (gn(A) == 0) return Copia;
  for (TCoordenada &Q : Copia.Puntos) Q = Q < A;
  // Quarter turns are exact, so the cached area and length remain valid and the box can be turned
  // directly.
  if (gn(A) % 90 == 0) {
    Copia.Rect = Copia.Rect < A;
    return Copia;
  }
  // Rounded rotation changes area and length, so those caches go too.
  Copia.Rect = TRectangulo::Vacio();
  Copia.Area = -1;
  Copia.Perimetro = 0;
  return Copia;
}

TContorno operator>(const TContorno &C, int32_t R) {
  TContorno Copia = C;
  if (R % 2 == 0) return Copia;
  for (TCoordenada &Q : Copia.Puntos) Q = Q > 1;
  // Mirroring flips the walking direction; reversing the list restores it, which also keeps the
  // sign of the cached area right. The list stays closed and starts at the same vertex.
  InvertirPuntos(Copia.Puntos);
  Copia.Rect = Copia.Rect > 1;
  return Copia;
}

// --- Angles and steps --------------------------------------------------------

int32_t gn(int32_t A) {
  const int32_t R = A % 360;
  // The remainder keeps the sign of A: -90 leaves -90 here and returns 270.
  return R < 0 ? R + 360 : R;
}
int32_t sn(int32_t A) { return A % 2; }
int32_t fs(int32_t R) { return R % 2 == 0 ? 1 : -1; }

// With one argument 0 the result is the magnitude of the other, which RotacionComun relies on when
// it starts from 0.
int64_t mcd(int64_t A, int64_t B) {
  A = A < 0 ? -A : A;
  B = B < 0 ? -B : B;
  if (A < B) std::swap(A, B);
  while (B != 0) {
    const int64_t T = A % B;
    A = B;
    B = T;
  }
  return A;
}

int64_t mcm(int64_t A, int64_t B) {
  if (A == 0 || B == 0) return 0;
  // Dividing first keeps the product from wrapping when the result fits.
  return A / mcd(A, B) * B;
}

// A step of 50 becomes 10 and one of 270 becomes 90, so multiples of the result land exactly on
// 180. Multiples of 360 give 0.
int32_t Norm180(int32_t Paso) {
  const int32_t G = gn(Paso);
  return G == 0 ? 0 : int32_t(mcd(G, 180));
}
int32_t Norm90(int32_t Paso) {
  const int32_t G = gn(Paso);
  return G == 0 ? 0 : int32_t(mcd(G, 90));
}
int32_t NumRotaciones(int32_t Paso) { return Paso < 1 ? 1 : 360 / Paso; }
// The halving is exact for steps that divide 180: 60 gives 6 >> 1 = 3.
int32_t NumRotaciones180(int32_t Paso) { return Paso < 1 ? 1 : NumRotaciones(Paso) >> 1; }
int32_t NumRotaciones90(int32_t Paso) { return Paso < 1 ? 1 : NumRotaciones(Paso) >> 2; }

// Folds the normalised steps into their greatest common divisor: 90 and 60 go from 0 to 90 to 30.
// Steps of 0 are skipped, and a list without any effective step gives 0.
int32_t RotacionComun(const std::vector<int32_t> &Pasos) {
  int64_t Comun = 0;
  for (int32_t Paso : Pasos)
    if (Paso != 0) Comun = mcd(Comun, Norm180(Paso));
  return Comun == 0 ? 0 : int32_t(mcd(Comun, 180));
}

int32_t SimetriaComun(const std::vector<int32_t> &Reflexiones) {
  for (int32_t R : Reflexiones)
    if (R % 2 != 0) return 1;
  return 0;
}

double Distancia(TCoordenada P, TCoordenada Q) {
  return std::hypot(double(Q.X) - P.X, double(Q.Y) - P.Y);
}

int32_t DistanciaCheb(TCoordenada P, TCoordenada Q) {
  return int32_t(std::max(std::llabs(int64_t(Q.X) - P.X), std::llabs(int64_t(Q.Y) - P.Y)));
}

// The result is not reduced to one standard turn: it lies above -3*Pi/2 and up to Pi. For example
// (-1, 1) gives -5*Pi/4, while (-1, 0) gives Pi. The zero vector yields -Pi/2.
double AnguloVector(TCoordenada V) {
  constexpr double Pi = std::numbers::pi;
  if (V.X != 0 && V.Y != 0) {
    const double A = std::atan(double(V.Y) / V.X);
    return V.X < 0 ? A - Pi : A;
  }
  if (V.X == 0) return V.Y > 0 ? Pi / 2 : -Pi / 2;
  return V.X > 0 ? 0.0 : Pi;
}

// --- Exact rationals ---------------------------------------------------------

TFraccion TFraccion::Create(int64_t N, int64_t D) { return Create128(N, D); }

TFraccion TFraccion::Create128(__int128 N, __int128 D) {
  if (D < 0) {
    N = -N;
    D = -D;
  }
  __int128 Entero = N / D, Resto = N % D;
  // Built-in division truncates, so a negative remainder is shifted to get the floor: -7 / 2
  // starts as -3 with -1 left and ends as -4 + 1/2.
  if (Resto < 0) {
    Resto += D;
    --Entero;
  }
  if (Entero > std::numeric_limits<int32_t>::max() || Entero < std::numeric_limits<int32_t>::min())
    throw EDesbordamiento();
  if (Resto == 0) return {int32_t(Entero), 0, 1};
  // Terms are reduced only when the denominator does not fit 64 bits, so equal values may be
  // stored with different terms. Compare through CompararFracciones, not field by field.
  if (D > std::numeric_limits<int64_t>::max()) {
    const __int128 G = Mcd128(Resto, D);
    Resto /= G;
    D /= G;
    if (D > std::numeric_limits<int64_t>::max()) throw EDesbordamiento();
  }
  return {int32_t(Entero), int64_t(Resto), int64_t(D)};
}

TFraccion operator+(const TFraccion &F, int32_t N) { return {F.Entero + N, F.Resto, F.Denominador}; }

int CompararFracciones(const TFraccion &F, const TFraccion &G) {
  if (F.Entero != G.Entero) return F.Entero < G.Entero ? -1 : 1;
  // Compares R1/D1 with R2/D2 (both in [0, 1)) by their continued fractions:
  // with both remainders non-zero, R1/D1 < R2/D2 exactly when D1/R1 > D2/R2,
  // so the whole quotients decide or the comparison goes on with the new
  // remainders, the sense flipped. No product is ever formed.
  int64_t R1 = F.Resto, D1 = F.Denominador, R2 = G.Resto, D2 = G.Denominador;
  int Sentido = 1;
  // Remainders shrink as in Euclid's algorithm, so the loop ends. For 2/5 against 3/7 both
  // quotients are 2, leaving 1/2 against 1/3 with the sense flipped; now 2 < 3, so the answer is
  // -1. Unreduced equals such as 1/2 and 2/4 reach zero together and return 0.
  while (true) {
    if (R1 == R2 && D1 == D2) return 0;
    if (R1 == 0 || R2 == 0) {
      if (R1 == 0 && R2 == 0) return 0;
      return R1 == 0 ? -Sentido : Sentido;
    }
    const int64_t Q1 = D1 / R1, Q2 = D2 / R2;
    if (Q1 != Q2) return Q1 > Q2 ? -Sentido : Sentido;
    const int64_t N1 = D1 % R1, N2 = D2 % R2;
    D1 = R1;
    R1 = N1;
    D2 = R2;
    R2 = N2;
    Sentido = -Sentido;
  }
}

// --- Polygon tools -----------------------------------------------------------

int Orientacion(TCoordenada P1, TCoordenada P2, TCoordenada P3, bool Tolerante) {
  const __int128 C = __int128(int64_t(P1.Y) - P2.Y) * (int64_t(P3.X) - P2.X) +
                     __int128(int64_t(P2.X) - P1.X) * (int64_t(P3.Y) - P2.Y);
  // |C| is the distance of P3 from the line times the length of P1-P2. Comparing it with the
  // longer axis difference avoids a square root: for (0,0), (10,3), (7,2) C is -1, and 1 < 10
  // counts as collinear.
  if (Tolerante) {
    const __int128 AbsC = Abs128(C);
    if (AbsC < std::llabs(int64_t(P2.X) - P1.X) || AbsC < std::llabs(int64_t(P2.Y) - P1.Y)) return 0;
  }
  return Signo(C);
}

TRecta EcuacionRecta(TCoordenada P1, TCoordenada P2) {
  TRecta L{P1.Y - P2.Y, P2.X - P1.X, 0};
  if (L.A == 0 && L.B == 0) return L;
  if (L.A == 0) {
    L.B = Signo64(L.B);
    L.C = int64_t(P1.Y) * L.B;
    return L;
  }
  if (L.B == 0) {
    L.A = Signo64(L.A);
    L.C = int64_t(P1.X) * L.A;
    return L;
  }
  // The divisor also divides C, because C equals A*P1.X + B*P1.Y. From (0,1) to (4,3), A = -2, B =
  // 4 and C = 4 reduce to -x + 2y = 2.
  const int32_t G = int32_t(mcd(L.A, L.B));
  L.C = (int64_t(P1.Y) * P2.X - int64_t(P1.X) * P2.Y) / G;
  L.A /= G;
  L.B /= G;
  return L;
}

bool InterseccionRectas(const TRecta &L1, const TRecta &L2, TFraccion &X, TFraccion &Y) {
  // 128-bit products are exact for every 32-bit input, where a 64-bit
  // evaluation would wrap for long edges far from the origin.
  const __int128 D = __int128(L1.A) * L2.B - __int128(L2.A) * L1.B;
  if (D == 0) return false;
  // Hodographs of figures placed anywhere in the area reach twice as far
  // from the origin as the area itself, so crossings are found up to 2^30:
  // a limit of 2^24 lost regions of jobs near the area's largest size.
  const __int128 Nx = __int128(L1.C) * L2.B - __int128(L2.C) * L1.B;
  // Checks that |Nx / D| is below 2^LimiteCruces without dividing. It must precede Create128,
  // whose whole part then fits 32 bits; on rejection X and Y are left untouched.
  if (Abs128(D) <= (Abs128(Nx) >> LimiteCruces)) return false;
  const __int128 Ny = __int128(L1.A) * L2.C - __int128(L2.A) * L1.C;
  if (Abs128(D) <= (Abs128(Ny) >> LimiteCruces)) return false;
  X = TFraccion::Create128(Nx, D);
  Y = TFraccion::Create128(Ny, D);
  return true;
}

void InvertirPuntos(ACoordenada &Puntos) { std::reverse(Puntos.begin(), Puntos.end()); }

void SimplificarContorno(ACoordenada &Puntos, bool QuitarColineales) {
  if (Puntos.empty()) return;
  while (true) {
    ACoordenada R;
    R.reserve(Puntos.size() + 1);
    R.push_back(Puntos[0]);
    for (size_t I = 1; I < Puntos.size(); ++I) {
      const TCoordenada P = Puntos[I];
      if (P == R.back()) continue;
      if (QuitarColineales)
        while (R.size() >= 2 && Orientacion(R[R.size() - 2], R.back(), P, true) == 0) R.pop_back();
      // Popping can expose a point equal to P: for A, B, A the spike tip B is removed and the
      // second A must not be stored again.
      if (P == R.back()) continue;
      R.push_back(P);
    }
    if (!(R.back() == R.front())) R.push_back(R.front());
    if (QuitarColineales && R.size() >= 4 && Orientacion(R[R.size() - 2], R[0], R[1], true) == 0) {
      // The closing vertex is collinear: drop it and tidy the list again.
      R.pop_back();
      R.erase(R.begin());
      R.push_back(R.front());
      Puntos = std::move(R);
      continue;
    }
    Puntos = std::move(R);
    return;
  }
}

namespace {

// A point B between A and C that adds nothing to the outline.
bool EsRedundante(TCoordenada A, TCoordenada B, TCoordenada C) {
  // The deviation is measured from B to the line A-C, the edge that would remain once B is gone.
  if (Orientacion(A, B, C, false) != 0) return Orientacion(A, C, B, true) == 0;
  auto S = [](int64_t V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); };
  // Exactly collinear: redundant only when B lies between; a fold back stays.
  return S(int64_t(A.X) - B.X) == S(int64_t(B.X) - C.X) && S(int64_t(A.Y) - B.Y) == S(int64_t(B.Y) - C.Y);
}

} // namespace

void LimpiarContorno(ACoordenada &Puntos) {
  if (Puntos.empty()) return;
  ACoordenada Entrada = std::move(Puntos);
  while (true) {
    size_t Fin = Entrada.size();
    // The pass works on distinct points; the closing repeat is taken off here and put back at the
    // end.
    if (Fin > 1 && Entrada[Fin - 1] == Entrada[0]) --Fin;
    ACoordenada S;
    S.reserve(Fin + 1);
    for (size_t I = 0; I < Fin; ++I) {
      const TCoordenada C = Entrada[I];
      while (true) {
        if (S.empty() || S.size() == 1) {
          if (S.empty() || !(C == S.back())) S.push_back(C);
          break;
        }
        const TCoordenada B = S.back();
        if (C == B) break;
        const TCoordenada A = S[S.size() - 2];
        // B goes when it adds nothing or sits within one unit of C. C is then tried again, since
        // it now faces an earlier pair of points.
        if (EsRedundante(A, B, C) || DistanciaCheb(C, B) <= 1) {
          S.pop_back();
          continue;
        }
        // The point before A, A and B are exactly collinear and the path does not turn right at B:
        // A is removed, keeping B, and C is retried. This takes out fold backs that the redundancy
        // test leaves in place.
        if (S.size() >= 3 && Orientacion(S[S.size() - 3], A, B, false) == 0 &&
            Orientacion(A, B, C, false) >= 0) {
          S.erase(S.end() - 2);
          continue;
        }
        S.push_back(C);
        break;
      }
    }
    const size_t M = S.size(); // distinct points
    // The scan never had S[0] as a middle point, so it is judged here across the closure. Removing
    // it can expose others, hence a new pass; each restart has one point fewer, so the loop ends.
    if (M >= 3) {
      const bool Redundante = EsRedundante(S[M - 1], S[0], S[1]);
      const bool Pliegue = M >= 4 && Orientacion(S[M - 1], S[0], S[1], false) == 0 &&
                           Orientacion(S[0], S[1], S[2], false) >= 0;
      if (Redundante || Pliegue) {
        S.erase(S.begin());
        Entrada = std::move(S);
        continue;
      }
    }
    if (!S.empty() && !(S.back() == S.front())) S.push_back(S.front());
    // A lone point is stored twice, so that it too is a closed list.
    if (S.size() == 1) S.push_back(S.front());
    Puntos = std::move(S);
    return;
  }
}

namespace {

constexpr int32_t LargoMaximoArista = 1048575; // 2^20 - 1

// Appends the end of each piece but not P, which the caller has already stored. A length of
// 3000000 is halved twice into four pieces of 750000. The midpoint does not depend on direction,
// so an edge walked both ways is split at the same points.
void PartirArista(TCoordenada P, TCoordenada Q, ACoordenada &Salida) {
  if (DistanciaCheb(P, Q) < LargoMaximoArista) {
    Salida.push_back(Q);
    return;
  }
  const TCoordenada M{int32_t((int64_t(P.X) + Q.X) / 2), int32_t((int64_t(P.Y) + Q.Y) / 2)};
  PartirArista(P, M, Salida);
  PartirArista(M, Q, Salida);
}

} // namespace

void PartirAristas(ACoordenada &Puntos) {
  if (Puntos.size() <= 2) return;
  ACoordenada Salida;
  Salida.reserve(Puntos.size());
  Salida.push_back(Puntos[0]);
  for (size_t I = 1; I < Puntos.size(); ++I) {
    if (Puntos[I] == Salida.back()) continue;
    PartirArista(Salida.back(), Puntos[I], Salida);
  }
  Puntos = std::move(Salida);
}

// The count is the free length divided by the step, plus one for the first copy. With area 100,
// object 30 and step 35, (100 - (30 - 35)) / 35 = 3: copies start at 0, 35 and 70, and the last
// ends at 100.
void DistriRect(int32_t LargoArea, int32_t AnchoArea, int32_t Largo, int32_t Ancho, int32_t PasoX,
                int32_t PasoY, int32_t &Cols, int32_t &Rows) {
  // A step of 0 or less would divide by zero; one copy is all that is sure.
  Cols = PasoX > 0 ? std::max<int64_t>(1, (int64_t(LargoArea) - (int64_t(Largo) - PasoX)) / PasoX) : 1;
  Rows = PasoY > 0 ? std::max<int64_t>(1, (int64_t(AnchoArea) - (int64_t(Ancho) - PasoY)) / PasoY) : 1;
}

} // namespace MotorUbi
