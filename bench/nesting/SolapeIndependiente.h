// SolapeIndependiente.h - an overlap test of placed outlines that shares
// nothing with the nesting engine: the reader of results of the benchmark
// and of the nesting tests.
//
// Two regions (closed integer contours, outer ones clockwise and holes
// counter-clockwise) overlap when an edge of one crosses an edge of the
// other properly, when a vertex or the middle of an edge of one lies
// strictly inside the other (winding number), or when an edge of each runs
// along the same stretch in the same direction (their material on one
// side). All of it is exact integer arithmetic on doubled coordinates, so no
// rounding of any union can hide a crossing.
#pragma once

#include "nesting/Geometria.h"

#include <algorithm>
#include <cstdint>

namespace SolapeIndependiente {

using MotorUbi::AContorno;
using MotorUbi::TContorno;
using MotorUbi::TCoordenada;

// (B - A) x (P - A) on doubled coordinates.
inline __int128 Cruz(int64_t AX, int64_t AY, int64_t BX, int64_t BY, int64_t PX, int64_t PY) {
  return (__int128(BX) - AX) * (__int128(PY) - AY) - (__int128(BY) - AY) * (__int128(PX) - AX);
}

inline __int128 Cruz(TCoordenada A, TCoordenada B, TCoordenada P) {
  return Cruz(A.X, A.Y, B.X, B.Y, P.X, P.Y);
}

inline bool CrucePropio(TCoordenada A, TCoordenada B, TCoordenada C, TCoordenada D) {
  const __int128 D1 = Cruz(C, D, A), D2 = Cruz(C, D, B), D3 = Cruz(A, B, C), D4 = Cruz(A, B, D);
  return D1 != 0 && D2 != 0 && D3 != 0 && D4 != 0 && (D1 > 0) != (D2 > 0) && (D3 > 0) != (D4 > 0);
}

// Winding number of the contours around the doubled point (PX, PY); 0 also
// when the point lies on an edge.
inline int32_t Vueltas(const AContorno &Contornos, int64_t PX, int64_t PY) {
  int32_t W = 0;
  for (const TContorno &C : Contornos)
    for (size_t K = 0; K + 1 < C.Puntos.size(); ++K) {
      const int64_t AX = 2 * int64_t(C.Puntos[K].X), AY = 2 * int64_t(C.Puntos[K].Y);
      const int64_t BX = 2 * int64_t(C.Puntos[K + 1].X), BY = 2 * int64_t(C.Puntos[K + 1].Y);
      const __int128 X = Cruz(AX, AY, BX, BY, PX, PY);
      if (X == 0 && std::min(AX, BX) <= PX && PX <= std::max(AX, BX) && std::min(AY, BY) <= PY &&
          PY <= std::max(AY, BY))
        return 0;
      if (AY <= PY) {
        if (BY > PY && X > 0) ++W;
      } else if (BY <= PY && X < 0) {
        --W;
      }
    }
  return W;
}

// Edges of length > 0 along one line, pointing the same way, sharing a
// stretch of length > 0.
inline bool MismoTramo(TCoordenada A, TCoordenada B, TCoordenada C, TCoordenada D) {
  if (Cruz(A, B, C) != 0 || Cruz(A, B, D) != 0) return false;
  const int64_t UX = int64_t(B.X) - A.X, UY = int64_t(B.Y) - A.Y;
  const int64_t VX = int64_t(D.X) - C.X, VY = int64_t(D.Y) - C.Y;
  if (UX * VX + UY * VY <= 0) return false;
  // Positions along AB of the four ends.
  const auto T = [&](TCoordenada P) { return (int64_t(P.X) - A.X) * UX + (int64_t(P.Y) - A.Y) * UY; };
  return std::min(T(B), T(D)) > std::max(int64_t(0), T(C));
}

inline bool Solapan(const AContorno &A, const AContorno &B) {
  for (const TContorno &CA : A)
    for (const TContorno &CB : B)
      for (size_t I = 0; I + 1 < CA.Puntos.size(); ++I)
        for (size_t J = 0; J + 1 < CB.Puntos.size(); ++J) {
          const TCoordenada P = CA.Puntos[I], Q = CA.Puntos[I + 1], R = CB.Puntos[J], S = CB.Puntos[J + 1];
          if (P == Q || R == S) continue;
          if (CrucePropio(P, Q, R, S) || MismoTramo(P, Q, R, S)) return true;
        }
  const auto Dentro = [](const AContorno &X, const AContorno &Y) {
    for (const TContorno &C : X)
      for (size_t K = 0; K + 1 < C.Puntos.size(); ++K) {
        const TCoordenada P = C.Puntos[K], Q = C.Puntos[K + 1];
        if (Vueltas(Y, 2 * int64_t(P.X), 2 * int64_t(P.Y)) != 0) return true;
        if (Vueltas(Y, int64_t(P.X) + Q.X, int64_t(P.Y) + Q.Y) != 0) return true;
      }
    return false;
  };
  return Dentro(A, B) || Dentro(B, A);
}

} // namespace SolapeIndependiente
