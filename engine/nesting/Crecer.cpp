// Crecer.cpp - the raw offset outline of a contour (first step of growing a
// figure by the kerf).
//
// Each edge is moved outwards by the distance; convex corners are joined by
// the exact crossing of the moved edges, or, for corners of 90 degrees or
// sharper, by a mitre clipped to the axis-parallel square of half-side d
// around the vertex, so that no corner grows further than d in X or in Y.
// Concave corners leave a small loop that the following union removes.
#include "nesting/Geometria.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <algorithm>

namespace MotorUbi {

namespace {

int Signo(int64_t V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); }

// Offset vector of length D on the left of E (outwards for a clockwise
// contour). Axis-parallel edges are exact; others truncate towards zero so
// that the outline never grows beyond D.
TCoordenada Desplazamiento(TCoordenada E, int32_t D) {
  if (E.Y == 0) return {0, Signo(E.X) * D};
  if (E.X == 0) return {-Signo(E.Y) * D, 0};
  const double Angulo = AnguloVector(E) + std::numbers::pi / 2;
  return {int32_t(std::trunc(D * std::cos(Angulo))), int32_t(std::trunc(D * std::sin(Angulo)))};
}

enum TLado { ldIzquierdo, ldDerecho, ldInferior, ldSuperior };

struct TSalida {
  TLado Lado;
  TCoordenada Punto;
};

bool EsVertical(TLado L) { return L == ldIzquierdo || L == ldDerecho; }

// Where the ray from S along Dir leaves the square of half-side D around P.
// The ray starts inside the square (its start is at most D from P).
TSalida SalidaCuadrado(TCoordenada S, TCoordenada Dir, TCoordenada P, int32_t D) {
  constexpr double Infinito = std::numeric_limits<double>::infinity();
  const double XMin = double(P.X) - D, XMax = double(P.X) + D;
  const double YMin = double(P.Y) - D, YMax = double(P.Y) + D;
  double Tx = Infinito, Ty = Infinito;
  if (Dir.X > 0) Tx = (XMax - S.X) / Dir.X;
  if (Dir.X < 0) Tx = (XMin - S.X) / Dir.X;
  if (Dir.Y > 0) Ty = (YMax - S.Y) / Dir.Y;
  if (Dir.Y < 0) Ty = (YMin - S.Y) / Dir.Y;
  if (Tx <= Ty) {
    const TLado Lado = Dir.X > 0 ? ldDerecho : ldIzquierdo;
    const int32_t Y = Dir.Y == 0 ? S.Y : int32_t(std::nearbyint(S.Y + Tx * Dir.Y));
    return {Lado, {int32_t(Lado == ldDerecho ? XMax : XMin), Y}};
  }
  const TLado Lado = Dir.Y > 0 ? ldSuperior : ldInferior;
  const int32_t X = Dir.X == 0 ? S.X : int32_t(std::nearbyint(S.X + Ty * Dir.X));
  return {Lado, {X, int32_t(Lado == ldSuperior ? YMax : YMin)}};
}

void Agregar(ACoordenada &Salida, TCoordenada P) {
  if (Salida.empty() || !(Salida.back() == P)) Salida.push_back(P);
}

void EsquinaConvexa(ACoordenada &Salida, TCoordenada Previo, TCoordenada P, TCoordenada Sgte,
                    TCoordenada N1, TCoordenada N2) {
  const TCoordenada A = P + N1, B = P + N2;
  if (DistanciaCheb(A, B) <= 1) {
    Agregar(Salida, Div(A + B, 2));
    return;
  }
  TFraccion X, Y;
  if (InterseccionRectas(EcuacionRecta(Previo + N1, A), EcuacionRecta(B, Sgte + N2), X, Y)) {
    Agregar(Salida, {X.Redondear(), Y.Redondear()});
    return;
  }
  Agregar(Salida, A);
}

void Inglete(ACoordenada &Salida, TCoordenada P, TCoordenada E1, TCoordenada E2, TCoordenada N1,
             TCoordenada N2, int32_t D) {
  const TSalida S1 = SalidaCuadrado(P + N1, E1, P, D);
  const TSalida S2 = SalidaCuadrado(P + N2, -E2, P, D);
  Agregar(Salida, S1.Punto);
  if (S1.Lado != S2.Lado && EsVertical(S1.Lado) != EsVertical(S2.Lado)) {
    const TLado V = EsVertical(S1.Lado) ? S1.Lado : S2.Lado;
    const TLado H = EsVertical(S1.Lado) ? S2.Lado : S1.Lado;
    Agregar(Salida, {V == ldDerecho ? P.X + D : P.X - D, H == ldSuperior ? P.Y + D : P.Y - D});
  }
  Agregar(Salida, S2.Punto);
}

} // namespace

void TContorno::Crecer(int32_t D) {
  D = D < 0 ? -D : D;
  if (Lineal)
    D = std::max(D, 2); // a line must become an area, however thin the kerf
  else if (D == 0)
    return;
  ACoordenada V = Puntos;
  PartirAristas(V);
  if (V.size() > 1 && V.back() == V.front()) V.pop_back();
  const size_t N = V.size();
  if (N == 0) return;
  ACoordenada Salida;
  if (N == 1) {
    // A single point grows into the square around it.
    const TCoordenada P = V[0];
    Salida = {{P.X - D, P.Y - D}, {P.X - D, P.Y + D}, {P.X + D, P.Y + D}, {P.X + D, P.Y - D}};
  } else {
    std::vector<TCoordenada> Aristas(N), Normales(N);
    for (size_t I = 0; I < N; ++I) {
      Aristas[I] = V[(I + 1) % N] - V[I];
      Normales[I] = Desplazamiento(Aristas[I], D);
    }
    for (size_t I = 0; I < N; ++I) {
      const size_t IPrevio = (I + N - 1) % N;
      const TCoordenada P = V[I], E1 = Aristas[IPrevio], E2 = Aristas[I];
      const TCoordenada N1 = Normales[IPrevio], N2 = Normales[I];
      const int64_t Cruz = int64_t(E1.X) * E2.Y - int64_t(E1.Y) * E2.X;
      const int64_t Punto = E1 * E2;
      if (Cruz > 0) { // concave
        Agregar(Salida, P + N1);
        Agregar(Salida, P + N2);
      } else if (Cruz == 0 && Punto > 0) { // straight on
        Agregar(Salida, P + N1);
      } else if (Cruz == 0) { // a spike: square cap
        Agregar(Salida, P + N1 - Desplazamiento(N1, D));
        Agregar(Salida, P + N2 + Desplazamiento(N2, D));
      } else if (Punto > 0) {
        EsquinaConvexa(Salida, V[IPrevio], P, V[(I + 1) % N], N1, N2);
      } else {
        Inglete(Salida, P, E1, E2, N1, N2, D);
      }
    }
  }
  Salida.push_back(Salida.front());
  SimplificarContorno(Salida, true);
  Puntos = std::move(Salida);
  IniGeom();
}

} // namespace MotorUbi
