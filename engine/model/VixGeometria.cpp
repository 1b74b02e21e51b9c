// VixGeometria.cpp - plane geometry routines of the job model's utilities.
//
// Clipping is Cohen and Sutherland's outcode method; the winding test sums
// the signed angles that the polygon's edges subtend at the point.
#include "model/VixGeometria.h"

#include "model/Rtl.h"
#include "model/VixUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double DosPi = 2 * std::numbers::pi;
constexpr double TolCero = 1e-9;

using Int128 = __int128;

int32_t Signo128(Int128 K) { return K > 0 ? 1 : (K < 0 ? -1 : 0); }

int32_t Saturar(int64_t V) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(V, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Half to even onto the 32-bit range; the one place where a screen routine
// turns a double into a coordinate, so that no cast can overflow.
int32_t RedondearEntero(double V) {
  if (std::isnan(V))
    return 0;
  double R = Rtl::RoundDouble(V);
  if (R >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (R <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(R);
}

TRPoint Direccion(double Angulo) { return {std::cos(Angulo), std::sin(Angulo)}; }

} // namespace

// --- Angles, distances and areas ------------------------------------------------

double rmod(double A, double B) {
  // fmod is the exact A - trunc(A / B) * B; with B = 0 there is nothing to
  // reduce by, and fmod's NaN would spread through every later angle.
  if (B == 0)
    return A;
  return std::fmod(A, B);
}

double RadianNorm(double A) { return rmod(A, DosPi); }

double GradoNorm(double A) { return rmod(A, 360); }

double radian(double Deg) { return GradoNorm(Deg) * Pi / 180; }

double grado(double Rad) { return RadianNorm(Rad) * 180 / Pi; }

double edist(const TPoint &A, const TPoint &B) {
  // The squares of 33-bit differences need 66 bits.
  Int128 DX = int64_t(B.X) - A.X, DY = int64_t(B.Y) - A.Y;
  return std::sqrt(static_cast<double>(DX * DX + DY * DY));
}

double edist(const TRPoint &A, const TRPoint &B) {
  double DX = B.X - A.X, DY = B.Y - A.Y;
  return std::sqrt(DX * DX + DY * DY);
}

int64_t distorto(const TPoint &A, const TPoint &B) {
  int64_t DX = int64_t(B.X) - A.X, DY = int64_t(B.Y) - A.Y;
  return std::max(DX < 0 ? -DX : DX, DY < 0 ? -DY : DY);
}

double areasector(double R, double Ang) { return R * R * std::fabs(Ang) / 2; }

double areacirc(double R) { return Pi * R * R; }

double areatriang(const TRPoint &A, const TRPoint &B, const TRPoint &C) {
  return ((A.Y + B.Y) * (A.X - B.X) + (B.Y + C.Y) * (B.X - C.X) + (C.Y + A.Y) * (C.X - A.X)) / 2;
}

// --- Orientation and crossing ---------------------------------------------------------

TLado posrel(const TRPoint &P1, const TRPoint &P2, const TRPoint &P3) {
  double K = (P3.X - P2.X) * (P1.Y - P2.Y) + (P3.Y - P2.Y) * (P2.X - P1.X);
  if (EQ(K, 0, TolCero))
    return ldSobre;
  return K > 0 ? ldIzquierda : ldDerecha;
}

TLado posrel(const TPoint &P1, const TPoint &P2, const TPoint &P3) {
  // The negation of the real formula, since screen Y runs downward; in 128
  // bits, as two 33-bit differences multiply to 66 bits.
  Int128 K = Int128(int64_t(P3.X) - P2.X) * (int64_t(P2.Y) - P1.Y) +
             Int128(int64_t(P2.X) - P1.X) * (int64_t(P2.Y) - P3.Y);
  return static_cast<TLado>(Signo128(K));
}

namespace {
template <class P> bool CrucePropio(const P &A, const P &B, const P &C, const P &D) {
  return posrel(A, B, C) * posrel(A, B, D) == -1 && posrel(C, D, A) * posrel(C, D, B) == -1;
}
} // namespace

bool interseg(const TRPoint &A, const TRPoint &B, const TRPoint &C, const TRPoint &D) {
  return CrucePropio(A, B, C, D);
}

bool interseg(const TPoint &A, const TPoint &B, const TPoint &C, const TPoint &D) { return CrucePropio(A, B, C, D); }

// --- Point lists -----------------------------------------------------------------------------

void InvertPoly(ARPoint &Poly) { std::reverse(Poly.begin(), Poly.end()); }

void TransformaPoly(ARPoint &Poly, const TRPoint &Offset, const TTrMat &M) {
  const bool Multiplicar = &M != &NOTRANSFORM;
  const bool Mover = !(Offset == ORIGEN);
  for (TRPoint &P : Poly) {
    if (Multiplicar)
      P = P * M;
    if (Mover)
      P = P + Offset;
  }
}

TRRect RectPoly(const ARPoint &Poly) {
  TRRect R = EMPTYRECT;
  for (const TRPoint &P : Poly)
    R = R | P;
  return R;
}

bool PtInRRect(const TRPoint &P, const TRRect &R) {
  return GE(P.X, R.X1) && LE(P.X, R.X2) && GE(P.Y, R.Y1) && LE(P.Y, R.Y2);
}

bool PtInPoly(const TRPoint &P, const ARPoint &Poly) {
  if (Poly.empty())
    return false;
  double Suma = 0;
  TRPoint Anterior = Poly[0] - P;
  for (size_t I = 1; I < Poly.size(); ++I) {
    TRPoint Actual = Poly[I] - P;
    switch (posrel(ORIGEN, Anterior, Actual)) {
    case ldDerecha: Suma += Anterior.AnguloCon(Actual); break;
    case ldIzquierda: Suma -= Anterior.AnguloCon(Actual); break;
    case ldSobre: break;
    }
    Anterior = Actual;
  }
  // A full turn is 2 pi (about 6.283) and a net zero is 0; 6 sits safely
  // between them whatever the rounding of the summed angles.
  return std::fabs(Suma) > 6.0;
}

bool PtInFig(const TRPoint &P, const TRRect &RectForma, const TRRect &RectFigura,
             const std::vector<TContornoFigura> &Contornos, const TRPoint &Pos, const TTrMat &M) {
  const TRPoint C = RectForma.Centro() * M;
  const TRRect R = (RectFigura * M) + Pos + C;
  if (!PtInRRect(P, R))
    return false;
  bool Dentro = false;
  for (const TContornoFigura &Contorno : Contornos) {
    ARPoint Puntos = Contorno.Puntos;
    TransformaPoly(Puntos, Pos + C, M);
    if (Contorno.TipoTopol == ttExterior) {
      if (!Dentro)
        Dentro = PtInPoly(P, Puntos);
      continue;
    }
    if (PtInPoly(P, Puntos))
      return false;
  }
  return Dentro;
}

void PoligonalArco(double Radio, double AngIni, double AngInc, double Tol, const TRPoint &Centro,
                   const TRPoint &PIni, const TRPoint &PFin, ARPoint &Poly, bool Reflejar) {
  Poly.clear();
  if (!(Radio > 0) || !std::isfinite(Radio) || !std::isfinite(AngIni) || !std::isfinite(AngInc)) {
    Poly = {PIni, PFin};
    return;
  }
  // A zero tolerance asks for infinitely many steps: the step angle would be
  // arccos(1) = 0. The minimum is relative, so that the step count of a full
  // circle stays near 2200 whatever the radius.
  const bool Exterior = Tol > 0;
  double TolAbs = std::fabs(Tol);
  if (!(TolAbs >= Radio * TolMinimaArco))
    TolAbs = Radio * TolMinimaArco;
  // An inside deviation beyond the radius clamps to the half turn (arccos(-1)).
  const double Razon = Exterior ? Radio / (Radio + TolAbs) : std::max(-1.0, (Radio - TolAbs) / Radio);
  double Paso = 2 * std::acos(std::clamp(Razon, -1.0, 1.0));
  // A sweep beyond a full turn only retraces the circle; without the bound a
  // huge sweep would ask for any number of vertices.
  const double Barrido = std::min(std::fabs(AngInc), DosPi);
  // A zero sweep still takes one step (0 / s is 0 steps, and s / 0 a NaN).
  double N = std::ceil(Barrido / Paso);
  if (!(N >= 1))
    N = 1;
  const int32_t Pasos = static_cast<int32_t>(N);
  Paso = Barrido / Pasos;
  if (AngInc < 0)
    Paso = -Paso;
  if (Reflejar) {
    Paso = -Paso;
    AngIni = -AngIni;
  }
  double Inicio, RadioVertices;
  int32_t Interiores;
  if (Exterior) {
    Inicio = AngIni + Paso / 2;
    RadioVertices = Radio / std::cos(Paso / 2);
    Interiores = Pasos;
  } else {
    Inicio = AngIni + Paso;
    RadioVertices = Radio;
    Interiores = Pasos - 1;
  }
  Poly.reserve(static_cast<size_t>(Interiores) + 2);
  Poly.push_back(PIni);
  const double CosPaso = std::cos(Paso), SenPaso = std::sin(Paso);
  TRPoint V = Direccion(Inicio) * RadioVertices;
  for (int32_t I = 0; I < Interiores; ++I) {
    Poly.push_back(V + Centro);
    V = {V.X * CosPaso - V.Y * SenPaso, V.X * SenPaso + V.Y * CosPaso};
  }
  Poly.push_back(PFin);
}

namespace {

bool MismoEje(const TRPoint &A, const TRPoint &B) { return EQ(A.X, B.X, TolCero) || EQ(A.Y, B.Y, TolCero); }

// Appends Q, folding the middle of three points that lie on one axis line.
void AgregarOrto(ARPoint &Result, const TRPoint &Q) {
  const size_t Antes = Result.size();
  Result.push_back(Q);
  if (Antes >= 3 && MismoEje(Result[Antes - 2], Q)) {
    Result[Antes - 1] = Q;
    Result.pop_back();
  }
}

void EscalonarArista(ARPoint &Result, const TRPoint &Prev, const TRPoint &Cur, double Paso) {
  const TRPoint D = Cur - Prev;
  const double Largo = D.GetModulo();
  double A = std::fabs(D.GetAngulo());
  if (GT(A, Pi / 2))
    A = Pi - A;
  double LargoPaso = Largo;
  const bool Oblicua = !EQ(A, 0, TolCero) && !EQ(A, Pi / 2, TolCero);
  if (Oblicua && Paso > 0)
    LargoPaso = std::sqrt(std::pow(Paso / std::sin(A), 2) + std::pow(Paso / std::cos(A), 2));
  double N = EQ(LargoPaso, Largo, 1e-5) ? 1 : std::trunc(Largo / LargoPaso) + 1;
  if (!(N >= 1))
    N = 1;
  const int32_t Pasos = static_cast<int32_t>(std::min<double>(N, MaxPasosOrto));
  const TRPoint Avance = D / Pasos;
  // A zero counts as negative when the signs are compared.
  const bool PrimeroY = (D.X > 0) == (D.Y > 0);
  TRPoint Q = Prev;
  for (int32_t I = 1; I <= Pasos; ++I) {
    const TRPoint Siguiente = I == Pasos ? Cur : Prev + Avance * I;
    AgregarOrto(Result, PrimeroY ? TRPoint{Q.X, Siguiente.Y} : TRPoint{Siguiente.X, Q.Y});
    AgregarOrto(Result, Siguiente);
    Q = Siguiente;
  }
}

} // namespace

void PoligonalOrto(const ARPoint &Poly, double Paso, ARPoint &Result) {
  Result.clear();
  if (Poly.empty())
    return;
  // Without a positive step there is no staircase size: each edge becomes a
  // single corner, instead of Len / 0 steps.
  if (!(Paso > 0))
    Paso = 0;
  Result.push_back(Poly[0]);
  TRPoint Prev = Poly[0];
  for (size_t I = 1; I < Poly.size(); ++I) {
    const TRPoint &Cur = Poly[I];
    if (Cur == Prev)
      AgregarOrto(Result, Cur);
    else
      EscalonarArista(Result, Prev, Cur, Paso);
    Prev = Cur;
  }
  const size_t N = Result.size();
  if (N > 2 && MismoEje(Result[N - 2], Result[1])) {
    Result[0] = Result[N - 2];
    Result.pop_back();
  }
}

void RotarExtArco(const TPoint &C, const TPoint &P1, const TPoint &P2, double Ang, int32_t Signo, TPoint &Q1,
                  TPoint &Q2) {
  const double A = radian(Ang) * Signo;
  auto Rotar = [&C](const TPoint &P, double Angulo) {
    const double DX = double(P.X) - C.X, DY = double(C.Y) - P.Y;
    const double Cos = std::cos(Angulo), Sen = std::sin(Angulo);
    const double RX = DX * Cos - DY * Sen, RY = DX * Sen + DY * Cos;
    return TPoint{RedondearEntero(C.X + RX), RedondearEntero(C.Y - RY)};
  };
  Q1 = Rotar(P1, A);
  Q2 = Rotar(P2, -A);
}

// --- Screen rectangles -----------------------------------------------------------------------------

namespace {

enum : int32_t { ocIzquierda = 1, ocDerecha = 2, ocArriba = 4, ocAbajo = 8 };

int32_t Codigo(int32_t X, int32_t Y, const TRect &R) {
  int32_t C = 0;
  if (X < R.Left)
    C |= ocIzquierda;
  if (X > R.Right)
    C |= ocDerecha;
  if (Y < R.Top)
    C |= ocArriba;
  if (Y > R.Bottom)
    C |= ocAbajo;
  return C;
}

// V1 + (V2 - V1) * (Borde - U1) div (U2 - U1): the product of two 33-bit
// differences in 128 bits; the quotient lies between V1 and V2, so it fits.
int32_t Interpolar(int32_t V1, int32_t V2, int32_t U1, int32_t U2, int32_t Borde) {
  const Int128 Num = Int128(int64_t(V2) - V1) * (int64_t(Borde) - U1);
  return static_cast<int32_t>(V1 + static_cast<int64_t>(Num / (int64_t(U2) - U1)));
}

} // namespace

bool ClipLine(int32_t &X1, int32_t &Y1, int32_t &X2, int32_t &Y2, const TRect &R) {
  int32_t C1 = Codigo(X1, Y1, R), C2 = Codigo(X2, Y2, R);
  // Each move puts one end onto a border it was beyond; four per end are the
  // most a segment needs, so the bound only guards against an inverted R.
  for (int32_t Vuelta = 0; Vuelta < 16 && (C1 | C2) != 0 && (C1 & C2) == 0; ++Vuelta) {
    if (C1 == 0) {
      std::swap(X1, X2);
      std::swap(Y1, Y2);
      std::swap(C1, C2);
    }
    // An end beyond a border has the other end on its inner side (their codes
    // share no bit), so the divisor is never 0.
    if (C1 & ocIzquierda) {
      Y1 = Interpolar(Y1, Y2, X1, X2, R.Left);
      X1 = R.Left;
    } else if (C1 & ocArriba) {
      X1 = Interpolar(X1, X2, Y1, Y2, R.Top);
      Y1 = R.Top;
    } else if (C1 & ocDerecha) {
      Y1 = Interpolar(Y1, Y2, X1, X2, R.Right);
      X1 = R.Right;
    } else {
      X1 = Interpolar(X1, X2, Y1, Y2, R.Bottom);
      Y1 = R.Bottom;
    }
    C1 = Codigo(X1, Y1, R);
  }
  return C1 == 0 && C2 == 0;
}

bool RectClipped(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TRect &R) {
  return Y1 <= R.Bottom && R.Top <= Y2 && X1 <= R.Right && X2 >= R.Left;
}

bool RectClipped(const TRect &R1, const TRect &R2) { return RectClipped(R1.Left, R1.Top, R1.Right, R1.Bottom, R2); }

bool ClipRect(int32_t &X1, int32_t &Y1, int32_t &X2, int32_t &Y2, const TRect &R) {
  if (!RectClipped(X1, Y1, X2, Y2, R))
    return false;
  Y1 = std::max(Y1, R.Top);
  Y2 = std::min(Y2, R.Bottom);
  X1 = std::max(X1, R.Left);
  X2 = std::min(X2, R.Right);
  return true;
}

bool ClipRect(TRect &R1, const TRect &R) { return ClipRect(R1.Left, R1.Top, R1.Right, R1.Bottom, R); }

bool Rect1Dentro2(const TRect &R1, const TRect &R2) {
  return R1.Left >= R2.Left && R1.Right <= R2.Right && R1.Top >= R2.Top && R1.Bottom <= R2.Bottom;
}

TRect CreceRect(const TRect &R, int32_t D) {
  return {Saturar(int64_t(R.Left) - D), Saturar(int64_t(R.Top) - D), Saturar(int64_t(R.Right) + D),
          Saturar(int64_t(R.Bottom) + D)};
}

TRRect CreceRect(const TRRect &R, double D) { return {R.X1 - D, R.Y1 - D, R.X2 + D, R.Y2 + D}; }

TRect NormalizarRect(const TRect &R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
}

int64_t AnchoRect(const TRect &R) {
  int64_t D = int64_t(R.Bottom) - R.Top;
  return D < 0 ? -D : D;
}

int64_t LargoRect(const TRect &R) {
  int64_t D = int64_t(R.Right) - R.Left;
  return D < 0 ? -D : D;
}

void AjustarRects(const TRect &R, TRRect &W) {
  const int64_t Ancho = AnchoRect(R), Largo = LargoRect(R);
  if (Ancho == 0 || Largo == 0)
    return;
  const double K = double(Largo) / double(Ancho);
  double L = W.Largo(), A = W.Ancho();
  if (A * K <= L)
    A = L / K;
  else
    L = A * K;
  const TRPoint C{(W.X1 + W.X2) / 2, (W.Y1 + W.Y2) / 2};
  W = {C.X - L / 2, C.Y - A / 2, C.X + L / 2, C.Y + A / 2};
}

// --- Arc constructions -----------------------------------------------------------------------------

bool AngToCenRad(const TRPoint &P1, const TRPoint &P2, double Ang, TRPoint &Centro, double &Radio) {
  // A sweep of 0 or a full turn makes cos(beta) 0: the "circle" through the
  // ends is a straight line with its centre at infinity.
  const double A = RadianNorm(Ang);
  if (!std::isfinite(A) || EQ(A, 0, TolCero) || EQ(std::fabs(A), DosPi, TolCero)) {
    Radio = 0;
    return false;
  }
  const double S = A < 0 ? -1.0 : 1.0;
  const double Beta = (Pi - std::fabs(A)) / 2;
  const TRPoint Cuerda = P2 - P1;
  Radio = (Cuerda.GetModulo() / 2) / std::cos(Beta);
  Centro = P1 + Direccion(S * Beta + Cuerda.GetAngulo()) * Radio;
  return true;
}

bool Try3PuntosToCentro(const TRPoint &A, const TRPoint &B, const TRPoint &C, TRPoint &Centro, double &Radio,
                        double &AngIni, double &AngInc) {
  const double AnguloB = (A - B).AnguloCon(C - B);
  if (EQ(AnguloB, 0, TolCero) || EQ(AnguloB, Pi, TolCero))
    return false;
  const double Barrido = static_cast<int32_t>(posrel(C, A, B)) * (DosPi - 2 * AnguloB);
  TRPoint Nuevo = Centro;
  double NuevoRadio = 0;
  if (!AngToCenRad(A, C, Barrido, Nuevo, NuevoRadio))
    return false;
  Centro = Nuevo;
  Radio = NuevoRadio;
  AngInc = Barrido;
  AngIni = (A - Centro).GetAngulo();
  return true;
}

bool TryTanToRadio(const TRPoint &P1, const TRPoint &P2, const TRPoint &Tan, double &Radio, bool &Sentido) {
  Radio = 0;
  if (P1 == P2)
    return false;
  const TRPoint Cuerda = P2 - P1;
  double A = Tan.AnguloCon(Cuerda);
  if (EQ(A, 0, TolCero) || EQ(A, Pi, TolCero))
    return false;
  if (GT(A, Pi / 2)) {
    A -= Pi / 2;
    Sentido = true;
  } else {
    A = Pi / 2 - A;
    Sentido = false;
  }
  Radio = (Cuerda.GetModulo() / 2) / std::cos(A);
  return true;
}

bool TryRadioToCenAng(const TRPoint &P1, const TRPoint &P2, double Radio, int32_t Sentido, bool Mayor,
                      TRPoint &Centro, double &Ang) {
  Ang = 0;
  if (P1 == P2 || EQ(Radio, 0, TolCero) || !std::isfinite(Radio))
    return false;
  const TRPoint Cuerda = P2 - P1;
  const double L = Cuerda.GetModulo();
  if (!LE(L, 2 * Radio))
    return false;
  const double Alfa = EQ(2 * Radio, L, TolCero) ? 0.0 : std::acos(std::min(1.0, L / (2 * Radio)));
  const double S = Mayor ? -Sentido : Sentido;
  Centro = P1 + Direccion(S * Alfa + Cuerda.GetAngulo()) * Radio;
  Ang = Pi - 2 * Alfa;
  if (Mayor)
    Ang = DosPi - Ang;
  Ang *= Sentido;
  return true;
}

double AngHasta(const TRPoint &A, const TRPoint &B, int32_t Sentido) {
  double A0 = A.GetAngulo(), A1 = B.GetAngulo();
  if (Sentido < 1)
    std::swap(A0, A1);
  // Both directions lie in (-pi, pi], so one turn is always enough.
  while (LT(A1, A0))
    A1 += DosPi;
  return RadianNorm(A1 - A0) * Sentido;
}
