// Solape.cpp - exact overlap check of placed figures, edge by edge.
//
// Two regions whose outlines never cross properly either keep apart, touch,
// or share interior points; in the last case some stretch of one outline
// lies strictly inside the other region, or both outlines run along the same
// stretch with their material on the same side (two equal shapes in one
// place). Every edge is therefore cut at the other outline's vertices that
// lie on it, and the middle of each piece is classified against the other
// region. All points are integers or halves of integers: the tests run on
// doubled coordinates in 128-bit products, and no rounding enters.
#include "nesting/Solape.h"

#include <algorithm>

namespace MotorUbi {

namespace {

struct TArista {
  TCoordenada A, B;
};

struct TRegion {
  std::vector<TArista> Aristas; // every edge of length > 0 of the area contours
  ACoordenada Vertices;
  TRectangulo Rect;
};

TRegion Region(const AContorno &Contornos) {
  TRegion R;
  for (const TContorno &C : Contornos) {
    if (C.Lineal || C.Puntos.size() < 4) continue;
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
      const TCoordenada P = C.Puntos[I], Q = C.Puntos[I + 1];
      R.Rect = R.Rect | P;
      if (P == Q) continue;
      R.Aristas.push_back({P, Q});
      R.Vertices.push_back(P);
    }
  }
  return R;
}

// (B - A) x (C - A), exact for every 32-bit input.
__int128 Cruz(int64_t AX, int64_t AY, int64_t BX, int64_t BY, int64_t CX, int64_t CY) {
  return __int128(BX - AX) * (CY - AY) - __int128(BY - AY) * (CX - AX);
}
__int128 Cruz(TCoordenada A, TCoordenada B, TCoordenada C) { return Cruz(A.X, A.Y, B.X, B.Y, C.X, C.Y); }
int Signo(__int128 V) { return V > 0 ? 1 : (V < 0 ? -1 : 0); }

bool CajasSeTocan(const TArista &P, const TArista &Q) {
  return std::max(P.A.X, P.B.X) >= std::min(Q.A.X, Q.B.X) && std::max(Q.A.X, Q.B.X) >= std::min(P.A.X, P.B.X) &&
         std::max(P.A.Y, P.B.Y) >= std::min(Q.A.Y, Q.B.Y) && std::max(Q.A.Y, Q.B.Y) >= std::min(P.A.Y, P.B.Y);
}

bool TocaRect(const TArista &P, const TRectangulo &R) {
  return std::max(P.A.X, P.B.X) >= R.X1 && std::min(P.A.X, P.B.X) <= R.X2 && std::max(P.A.Y, P.B.Y) >= R.Y1 &&
         std::min(P.A.Y, P.B.Y) <= R.Y2;
}

// Each edge crosses the line of the other, neither touching it.
bool CrucePropio(const TArista &P, const TArista &Q) {
  const int S1 = Signo(Cruz(P.A, P.B, Q.A)), S2 = Signo(Cruz(P.A, P.B, Q.B));
  if (S1 == 0 || S2 == 0 || S1 == S2) return false;
  const int S3 = Signo(Cruz(Q.A, Q.B, P.A)), S4 = Signo(Cruz(Q.A, Q.B, P.B));
  return S3 != 0 && S4 != 0 && S3 != S4;
}

// Where the doubled point M lies against a region: -1 outside, +1 strictly
// inside, 0 on an edge whose direction is not Sentido's, 2 on an edge
// running the same way as Sentido (the material of both on one side).
int Clasificar(const TRegion &R, int64_t MX, int64_t MY, TCoordenada Sentido) {
  int32_t Vueltas = 0;
  bool EnBorde = false;
  for (const TArista &E : R.Aristas) {
    const int64_t AX = 2 * int64_t(E.A.X), AY = 2 * int64_t(E.A.Y), BX = 2 * int64_t(E.B.X), BY = 2 * int64_t(E.B.Y);
    const __int128 C = Cruz(AX, AY, BX, BY, MX, MY);
    if (C == 0 && std::min(AX, BX) <= MX && MX <= std::max(AX, BX) && std::min(AY, BY) <= MY &&
        MY <= std::max(AY, BY)) {
      const TCoordenada D = E.B - E.A;
      if (Cruz({0, 0}, D, Sentido) == 0 && D * Sentido > 0) return 2;
      EnBorde = true;
      continue;
    }
    if (AY <= MY) {
      if (BY > MY && C > 0) ++Vueltas;
    } else if (BY <= MY && C < 0) {
      --Vueltas;
    }
  }
  if (EnBorde) return 0;
  return Vueltas != 0 ? 1 : -1;
}

// True when some piece of an edge of P, cut at the vertices of Q on it, lies
// strictly inside Q or along an edge of Q running the same way.
bool TramoDentro(const TRegion &P, const TRegion &Q, const TRectangulo &Caja) {
  // Cuts along the edge by their distance from its start (dot product).
  std::vector<std::pair<int64_t, TCoordenada>> Cortes;
  for (const TArista &E : P.Aristas) {
    if (!TocaRect(E, Caja)) continue;
    const TCoordenada D = E.B - E.A;
    const int64_t Largo = D * D;
    Cortes.clear();
    Cortes.push_back({0, E.A});
    Cortes.push_back({Largo, E.B});
    for (const TCoordenada &V : Q.Vertices) {
      if (V.X < Caja.X1 || V.X > Caja.X2 || V.Y < Caja.Y1 || V.Y > Caja.Y2) continue;
      if (Cruz(E.A, E.B, V) != 0) continue;
      const int64_t T = (V - E.A) * D;
      if (T > 0 && T < Largo) Cortes.push_back({T, V});
    }
    std::sort(Cortes.begin(), Cortes.end(), [](const auto &X, const auto &Y) { return X.first < Y.first; });
    for (size_t K = 1; K < Cortes.size(); ++K) {
      if (Cortes[K].first == Cortes[K - 1].first) continue;
      // The middle of the piece, in doubled coordinates.
      const int64_t MX = int64_t(Cortes[K - 1].second.X) + Cortes[K].second.X;
      const int64_t MY = int64_t(Cortes[K - 1].second.Y) + Cortes[K].second.Y;
      if (MX < 2 * int64_t(Caja.X1) || MX > 2 * int64_t(Caja.X2) || MY < 2 * int64_t(Caja.Y1) ||
          MY > 2 * int64_t(Caja.Y2))
        continue;
      if (Clasificar(Q, MX, MY, D) > 0) return true;
    }
  }
  return false;
}

bool HayArea(const TFigura &F) {
  for (const TContorno &C : F.GetUnion())
    if (!C.Lineal) return true;
  return false;
}

void Colocar(const TFigura &F, const TUbicacion &U, AContorno &Destino) {
  for (const TContorno &C : F.GetUnion())
    if (!C.Lineal) Destino.push_back(((C > U.Reflexion) < U.Rotacion) + U.Pos);
}

} // namespace

bool InterioresSeCortan(const AContorno &A, const AContorno &B) {
  const TRegion RA = Region(A), RB = Region(B);
  const TRectangulo Caja = RA.Rect & RB.Rect;
  if (Caja.X1 >= Caja.X2 || Caja.Y1 >= Caja.Y2) return false;
  std::vector<TArista> EA, EB;
  for (const TArista &E : RA.Aristas)
    if (TocaRect(E, Caja)) EA.push_back(E);
  for (const TArista &E : RB.Aristas)
    if (TocaRect(E, Caja)) EB.push_back(E);
  // Edges of B by their lowest X, so that each edge of A meets only the
  // edges whose X range reaches its own.
  std::sort(EB.begin(), EB.end(),
            [](const TArista &P, const TArista &Q) { return std::min(P.A.X, P.B.X) < std::min(Q.A.X, Q.B.X); });
  for (const TArista &P : EA) {
    const int32_t MaxX = std::max(P.A.X, P.B.X);
    for (const TArista &Q : EB) {
      if (std::min(Q.A.X, Q.B.X) > MaxX) break;
      if (CajasSeTocan(P, Q) && CrucePropio(P, Q)) return true;
    }
  }
  return TramoDentro(RA, RB, Caja) || TramoDentro(RB, RA, Caja);
}

bool SeSolapan(const TFigura &A, const TUbicacion &UA, const TFigura &B, const TUbicacion &UB) {
  const TRectangulo I = (A.GetRectRot(UA.Reflexion, UA.Rotacion) + UA.Pos) & (B.GetRectRot(UB.Reflexion, UB.Rotacion) + UB.Pos);
  if (I.X1 >= I.X2 || I.Y1 >= I.Y2) return false;
  if (!HayArea(A) || !HayArea(B)) return false;
  AContorno CA, CB;
  Colocar(A, UA, CA);
  Colocar(B, UB, CB);
  return InterioresSeCortan(CA, CB);
}

bool SolapaAlguna(const AFigura &Figs, const AUbicacion &Nuevas, const AUbicacion &Colocadas) {
  for (const TUbicacion &N : Nuevas)
    for (const TUbicacion &C : Colocadas)
      if (SeSolapan(Figs[size_t(N.Figura)], N, Figs[size_t(C.Figura)], C)) return true;
  return false;
}

TAceptaPolo SinSolapes(const AFigura &Figs, const AUbicacion &Movil, const AUbicacion &Colocadas) {
  return [&Figs, &Movil, &Colocadas](int32_t R, int32_t A, TCoordenada Q) {
    TUbicacion C;
    C.Pos = Q;
    C.Rotacion = A;
    C.Reflexion = R;
    return !SolapaAlguna(Figs, ComponerUbis(Movil, C), Colocadas);
  };
}

} // namespace MotorUbi
