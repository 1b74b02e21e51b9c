// Hodografo.cpp - no-fit regions: the record, pair and group hodographs,
// candidate positions, nearest free position and free distance on a ray.
//
// A pair hodograph is built trapezoid by trapezoid: every trapezoid of the
// moving figure is a convex polygon T, and sliding T around each contour C
// of the fixed figure (always touching C with T's extreme vertex for the
// current edge) traces the boundary of C (+) -T. Concave corners of C make
// the walk go round T the long way, a loop that the outline of the union
// removes; the union of all the traced pieces is the hodograph.
#include "nesting/Hodografo.h"

#include "nesting/BaseHods.h"
#include "nesting/Barrido.h"
#include "nesting/Excepciones.h"
#include "nesting/Figura.h"
#include "nesting/Ubicacion.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace MotorUbi {

// --- The record ----------------------------------------------------------------

TRectangulo THodografo::GetRect() const {
  if (Contornos.empty()) return {0, 0, 0, 0};
  if (Rect.X1 <= Rect.X2) return Rect;
  TRectangulo R;
  for (const TContorno &C : Contornos) R = R | C.GetRect();
  Rect = R;
  return Rect;
}

int32_t THodografo::GetContExt() const {
  return int32_t(std::count_if(Contornos.begin(), Contornos.end(), [](const TContorno &C) { return !C.Hueco; }));
}

void THodografo::DelInteriores() {
  std::erase_if(Contornos, [](const TContorno &C) { return C.Hueco; });
  Rect = TRectangulo::Vacio();
}

void THodografo::AddRect(const TRectangulo &R, bool Hueco) {
  if (R.Largo() <= 0 || R.Ancho() <= 0) {
    if (!Hueco) throw EUbica(MsgHodoRectMalOrientado);
    AddSeg({R.X1, R.Y1}, {R.X2, R.Y2});
    return;
  }
  TContorno C;
  C.Hueco = Hueco;
  if (Hueco)
    C.Puntos = {{R.X1, R.Y1}, {R.X2, R.Y1}, {R.X2, R.Y2}, {R.X1, R.Y2}, {R.X1, R.Y1}};
  else
    C.Puntos = {{R.X1, R.Y1}, {R.X1, R.Y2}, {R.X2, R.Y2}, {R.X2, R.Y1}, {R.X1, R.Y1}};
  C.Rect = R;
  Contornos.push_back(std::move(C));
  Rect = Rect | R;
}

void THodografo::AddSeg(TCoordenada P, TCoordenada Q) {
  if (P == Q) {
    AddPunto(P);
    return;
  }
  Contornos.emplace_back(ACoordenada{P, Q, P}, true);
  Rect = Rect | P | Q;
}

void THodografo::AddPunto(TCoordenada P) {
  Contornos.emplace_back(ACoordenada{P, P}, true);
  Rect = Rect | P;
}

namespace {

// Above this many hodographs one outline is split in halves: the sweep's
// cost grows faster than linearly with the number of crossings.
constexpr int32_t MaxUnionDirecta = 1024;

THodografo UnionRango(const AHodografo &Hods, int32_t Desde, int32_t Hasta) {
  if (Hasta < Desde) return {};
  if (Desde == Hasta) return Hods[size_t(Desde)];
  THodografo Resultado;
  if (Hasta - Desde + 1 <= MaxUnionDirecta) {
    ContornoHodografo(Hods, Desde, Hasta, Resultado, 0);
    return Resultado;
  }
  const int32_t Medio = (Desde + Hasta) / 2;
  AHodografo Mitades;
  Mitades.push_back(UnionRango(Hods, Desde, Medio));
  Mitades.push_back(UnionRango(Hods, Medio + 1, Hasta));
  ContornoHodografo(Mitades, 0, 1, Resultado, 0);
  return Resultado;
}

} // namespace

THodografo THodografo::Union(const AHodografo &Hods, int32_t Ultimo) {
  Ultimo = std::min(Ultimo, int32_t(Hods.size()) - 1);
  return UnionRango(Hods, 0, Ultimo);
}

THodografo operator+(const THodografo &H, TCoordenada P) {
  THodografo Copia;
  Copia.Contornos.reserve(H.Contornos.size());
  for (const TContorno &C : H.Contornos) Copia.Contornos.push_back(C + P);
  Copia.Rect = H.Rect + P;
  return Copia;
}

THodografo operator-(const THodografo &H, TCoordenada P) { return H + (-P); }

THodografo operator<(const THodografo &H, int32_t A) {
  if (gn(A) == 0) return H;
  THodografo Copia;
  Copia.Contornos.reserve(H.Contornos.size());
  const bool Exacto = gn(A) % 90 == 0;
  for (const TContorno &C : H.Contornos) {
    Copia.Contornos.push_back(C < A);
    // Rounded vertices may fold or crowd an edge; a hodograph must stay a
    // clean outline for the sweep.
    if (!Exacto) LimpiarContorno(Copia.Contornos.back().Puntos);
  }
  Copia.Rect = Exacto ? H.Rect < A : TRectangulo::Vacio();
  return Copia;
}

THodografo operator>(const THodografo &H, int32_t R) {
  if (R % 2 == 0) return H;
  THodografo Copia;
  Copia.Contornos.reserve(H.Contornos.size());
  for (const TContorno &C : H.Contornos) Copia.Contornos.push_back(C > R);
  Copia.Rect = H.Rect > R;
  return Copia;
}

MHodografo JuntarHodografos(const AHodografo &A, const AHodografo &B) { return {A, B}; }

// --- Pair hodograph --------------------------------------------------------------

namespace {

int64_t Cruz(TCoordenada U, TCoordenada V) { return int64_t(U.X) * V.Y - int64_t(U.Y) * V.X; }

// The vertex of T that touches an edge of direction D: neither of its edges
// turns to the right of D. Searched forward from Desde. A convex T always
// has one; for a T bent by rounding, the vertex farthest to the right of D
// is the same answer when no vertex passes the exact test.
size_t VerticeContacto(const ACoordenada &T, TCoordenada D, size_t Desde) {
  const size_t N = T.size();
  for (size_t K = 0; K < N; ++K) {
    const size_t J = (Desde + K) % N;
    const TCoordenada Sgte = T[(J + 1) % N] - T[J], Previo = T[(J + N - 1) % N] - T[J];
    if (Cruz(D, Sgte) >= 0 && Cruz(D, Previo) >= 0) return J;
  }
  size_t Mejor = Desde;
  for (size_t J = 0; J < N; ++J)
    if (Cruz(D, T[J]) < Cruz(D, T[Mejor])) Mejor = J;
  return Mejor;
}

// True when B lies on the segment from A to C, strictly inside it in the
// direction of travel (a fold back is kept).
bool EsIntermedio(TCoordenada A, TCoordenada B, TCoordenada C) {
  return Cruz(B - A, C - B) == 0 && (B - A) * (C - B) > 0;
}

// Drops the vertices that lie straight on between their neighbours (the
// closed list keeps its closing point). Edges of T parallel to edges of C
// leave such vertices, and the outline's cleaning would otherwise take a
// vertex one unit from its neighbour for a corner to remove.
void QuitarIntermedios(ACoordenada &P) {
  if (P.size() < 4) return;
  P.pop_back();
  ACoordenada R;
  for (const TCoordenada &Q : P) {
    while (R.size() >= 2 && EsIntermedio(R[R.size() - 2], R.back(), Q)) R.pop_back();
    R.push_back(Q);
  }
  // Across the closure: the last kept points against the first ones.
  size_t Inicio = 0;
  bool Cambio = true;
  while (Cambio && R.size() - Inicio >= 3) {
    Cambio = false;
    if (EsIntermedio(R[R.size() - 2], R.back(), R[Inicio])) {
      R.pop_back();
      Cambio = true;
    } else if (EsIntermedio(R.back(), R[Inicio], R[Inicio + 1])) {
      ++Inicio;
      Cambio = true;
    }
  }
  P.assign(R.begin() + std::ptrdiff_t(Inicio), R.end());
  P.push_back(P.front());
}

// The trace of -T's reference point while T slides around C.
TContorno Deslizar(const ACoordenada &T, const TContorno &C) {
  const ACoordenada &P = C.Puntos;
  const size_t N = P.size() - 1; // P[N] repeats P[0]
  const size_t M = T.size();
  ACoordenada Salida;
  size_t J = VerticeContacto(T, P[1] - P[0], 0);
  Salida.push_back(P[0] - T[J]);
  for (size_t I = 1; I < N; ++I) {
    Salida.push_back(P[I] - T[J]);
    const size_t Contacto = VerticeContacto(T, P[I + 1] - P[I], J);
    while (J != Contacto) {
      J = (J + 1) % M;
      Salida.push_back(P[I] - T[J]);
    }
  }
  Salida.push_back(P[N] - T[J]);
  // Round the closing corner until the trace meets its start; at most once
  // round T, since P[N] is P[0].
  for (size_t K = 0; K < M && !(Salida.back() == Salida.front()); ++K) {
    J = (J + 1) % M;
    Salida.push_back(P[N] - T[J]);
  }
  if (!(Salida.back() == Salida.front())) Salida.push_back(Salida.front());
  QuitarIntermedios(Salida);
  return TContorno(std::move(Salida), C.Hueco);
}

// --- Exact fits ------------------------------------------------------------------

// a/b < c/d for positive b and d.
bool Menor(__int128 A, __int128 B, __int128 C, __int128 D) { return A * D < C * B; }

// True when the segment A-B has a point strictly inside the clockwise
// convex polygon P: the open range of t in (0, 1) where A + t(B - A) lies
// on the inner side of every edge is not empty.
bool SegmentoEntra(const ACoordenada &P, TCoordenada A, TCoordenada B) {
  __int128 LoN = 0, LoD = 1, HiN = 1, HiD = 1;
  const size_t N = P.size();
  for (size_t I = 0; I < N; ++I) {
    const TCoordenada Q = P[I], D = P[(I + 1) % N] - Q;
    if (D == TCoordenada{}) continue;
    const __int128 S0 = __int128(D.X) * (int64_t(A.Y) - Q.Y) - __int128(D.Y) * (int64_t(A.X) - Q.X);
    const __int128 S1 = __int128(D.X) * (int64_t(B.Y) - A.Y) - __int128(D.Y) * (int64_t(B.X) - A.X);
    // Inside means S0 + t*S1 < 0: the inside of a clockwise edge is on its right.
    if (S1 == 0) {
      if (S0 >= 0) return false;
    } else if (S1 > 0) {
      if (Menor(-S0, S1, HiN, HiD)) HiN = -S0, HiD = S1;
    } else if (Menor(LoN, LoD, S0, -S1)) {
      LoN = S0, LoD = -S1;
    }
    if (!Menor(LoN, LoD, HiN, HiD)) return false;
  }
  return true;
}

// Winding number of the contours around the point (QX / 3, QY / 3).
int VueltasTercio(const AContorno &Contornos, int64_t QX, int64_t QY) {
  int Vueltas = 0;
  for (const TContorno &C : Contornos)
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
      const int64_t X1 = 3 * int64_t(C.Puntos[I].X), Y1 = 3 * int64_t(C.Puntos[I].Y);
      const int64_t X2 = 3 * int64_t(C.Puntos[I + 1].X), Y2 = 3 * int64_t(C.Puntos[I + 1].Y);
      const __int128 Lado = __int128(X2 - X1) * (QY - Y1) - __int128(QX - X1) * (Y2 - Y1);
      if (Y1 <= QY && Y2 > QY && Lado > 0) ++Vueltas;
      if (Y2 <= QY && Y1 > QY && Lado < 0) --Vueltas;
    }
  return Vueltas;
}

// False only when the convex polygon T moved by V and the region of the
// contours share no inner point, decided exactly: when no edge of the
// region enters the moved T, the inside of T lies wholly in or wholly out
// of the region, and one inner point of T tells which.
bool PuedeSolapar(const ACoordenada &T, TCoordenada V, const AContorno &Region) {
  ACoordenada P;
  P.reserve(T.size());
  TRectangulo Caja;
  for (const TCoordenada &Q : T) {
    P.push_back(Q + V);
    Caja = Caja | P.back();
  }
  for (const TContorno &C : Region)
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
      const TCoordenada A = C.Puntos[I], B = C.Puntos[I + 1];
      // An edge that does not reach inside the box cannot enter T.
      if (std::max(A.X, B.X) <= Caja.X1 || std::min(A.X, B.X) >= Caja.X2 || std::max(A.Y, B.Y) <= Caja.Y1 ||
          std::min(A.Y, B.Y) >= Caja.Y2)
        continue;
      if (SegmentoEntra(P, A, B)) return true;
    }
  for (size_t I = 1; I + 1 < P.size(); ++I) {
    if (Cruz(P[I] - P[0], P[I + 1] - P[0]) == 0) continue;
    const int64_t QX = int64_t(P[0].X) + P[I].X + P[I + 1].X, QY = int64_t(P[0].Y) + P[I].Y + P[I + 1].Y;
    return VueltasTercio(Region, QX, QY) != 0;
  }
  return true; // a flat T: nothing proved, so no exact fit is claimed
}

// The points through which a trace passes twice: there T may fit exactly
// between two parts of the fixed figure.
void PuntosDobles(const AContorno &Trazas, ACoordenada &Candidatos) {
  ACoordenada Puntos;
  for (const TContorno &C : Trazas)
    if (C.Puntos.size() > 1) Puntos.insert(Puntos.end(), C.Puntos.begin(), C.Puntos.end() - 1);
  std::sort(Puntos.begin(), Puntos.end(),
            [](TCoordenada A, TCoordenada B) { return A.X != B.X ? A.X < B.X : A.Y < B.Y; });
  for (size_t I = 1; I < Puntos.size(); ++I)
    if (Puntos[I] == Puntos[I - 1] && !(I >= 2 && Puntos[I] == Puntos[I - 2])) Candidatos.push_back(Puntos[I]);
}

bool EnBorde(const THodografo &H, TCoordenada P) {
  for (const TContorno &C : H.Contornos)
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
      const TCoordenada A = C.Puntos[I], B = C.Puntos[I + 1];
      if (Cruz(B - A, P - A) == 0 && std::min(A.X, B.X) <= P.X && P.X <= std::max(A.X, B.X) &&
          std::min(A.Y, B.Y) <= P.Y && P.Y <= std::max(A.Y, B.Y))
        return true;
    }
  return false;
}

// Where two parts of a trace meet at a single point the outline has no
// zero-width piece and covers the point. Each such point at which no
// trapezoid of the moving figure overlaps the fixed one is an exact fit and
// becomes a point hole of the result.
void AgregarAjustesExactos(const ACoordenada &Candidatos, const std::vector<ACoordenada> &Trapecios,
                           const AContorno &Region, THodografo &Hod) {
  ACoordenada Unicos = Candidatos;
  std::sort(Unicos.begin(), Unicos.end(),
            [](TCoordenada A, TCoordenada B) { return A.X != B.X ? A.X < B.X : A.Y < B.Y; });
  Unicos.erase(std::unique(Unicos.begin(), Unicos.end()), Unicos.end());
  for (const TCoordenada &V : Unicos) {
    if (EnBorde(Hod, V)) continue;
    const bool Libre = std::none_of(Trapecios.begin(), Trapecios.end(),
                                    [&](const ACoordenada &T) { return PuedeSolapar(T, V, Region); });
    if (Libre) Hod.AddPunto(V);
  }
}

} // namespace

void HodografoPareja(const TFigura &Fija, const TFigura &Movil, int32_t Reflexion, THodografo &Hod,
                     int32_t Angulo) {
  const int32_t R = Reflexion % 2 != 0 ? 1 : 0;
  if (Movil.GetTrapes().size() > Fija.GetTrapes().size()) {
    // The region of a fixed figure against a moving one is the point
    // reflection of the reverse pair: the figure with fewer trapezoids moves.
    THodografo Inverso;
    HodografoPareja(Movil, Fija, R, Inverso, -Angulo * fs(R));
    Hod = (Inverso > R) < (Angulo + 180);
    return;
  }
  THodografo Resultado;
  std::vector<ACoordenada> Colocados;
  ACoordenada Candidatos;
  for (const TTrapecio &T : Movil.GetTrapes()) {
    const TTrapecio Colocado = (T > R) < Angulo;
    if (Colocado.Puntos.empty()) continue;
    AHodografo Dos(2);
    for (const TContorno &C : Fija.GetCreci())
      if (C.Puntos.size() >= 2) Dos[1].Contornos.push_back(Deslizar(Colocado.Puntos, C));
    PuntosDobles(Dos[1].Contornos, Candidatos);
    Colocados.push_back(Colocado.Puntos);
    Dos[0] = std::move(Resultado);
    Resultado = THodografo();
    ContornoHodografo(Dos, 0, 1, Resultado, 0);
  }
  AgregarAjustesExactos(Candidatos, Colocados, Fija.GetCreci(), Resultado);
  Hod = std::move(Resultado);
}

// --- Group hodograph ---------------------------------------------------------------

namespace {

bool MismoTipo(const TUbicacion &A, const TUbicacion &B) {
  return A.Figura == B.Figura && A.Reflexion == B.Reflexion && A.Rotacion == B.Rotacion;
}

// The end (one past) of the run of equal kinds that starts at Desde.
size_t FinTramo(const AUbicacion &Ubis, size_t Desde) {
  size_t Fin = Desde + 1;
  while (Fin < Ubis.size() && MismoTipo(Ubis[Fin], Ubis[Desde])) ++Fin;
  return Fin;
}

} // namespace

void CalcularHod(const AFigura &Figs, const AUbicacion &Fijas, const AUbicacion &Moviles, THodografo &Hod,
                 const TCallBackProgreso &Progreso) {
  BaseHods.RegistrarFiguras(Figs);
  AUbicacion F = Fijas, M = Moviles;
  DesglosarMatrices(F, F);
  DesglosarMatrices(M, M);
  OrdenarUbis(F, CompararUbiTipo);
  OrdenarUbis(M, CompararUbiTipo);
  TProgreso Informe(Progreso);
  const int64_t Total = int64_t(M.size()) * int64_t(F.size()) + 1;
  Informe.Inicializar(int32_t(std::min<int64_t>(Total, std::numeric_limits<int32_t>::max())),
                      TextoCalculandoHodografos);
  AHodografo Grupos;
  for (size_t IM = 0; IM < M.size();) {
    const size_t FinM = FinTramo(M, IM);
    const TUbicacion &M0 = M[IM];
    assert(size_t(M0.Figura) < Figs.size() && "placement of a figure outside the array");
    AHodografo Piezas;
    for (size_t IF = 0; IF < F.size();) {
      const size_t FinF = FinTramo(F, IF);
      const TUbicacion &F0 = F[IF];
      assert(size_t(F0.Figura) < Figs.size() && "placement of a figure outside the array");
      THodografo H;
      BaseHods.ObtenerHodografo(Figs[size_t(M0.Figura)], Figs[size_t(F0.Figura)], M0.Reflexion, M0.Rotacion,
                                F0.Reflexion, F0.Rotacion, H);
      const size_t Pieza0 = Piezas.size();
      Piezas.push_back(H + (F0.Pos - M0.Pos));
      Informe.EnCurso(0, 0);
      for (size_t K = IF + 1; K < FinF; ++K) {
        Piezas.push_back(Piezas[Pieza0] + (F[K].Pos - F0.Pos));
        Informe.EnCurso(0, 0);
      }
      IF = FinF;
    }
    Grupos.push_back(THodografo::Union(Piezas, int32_t(Piezas.size()) - 1));
    Informe.EnCurso(0, 0);
    const size_t G0 = Grupos.size() - 1;
    for (size_t K = IM + 1; K < FinM; ++K) {
      Grupos.push_back(Grupos[G0] + (M0.Pos - M[K].Pos));
      Informe.EnCurso(-int32_t(F.size()), 0);
    }
    IM = FinM;
  }
  Hod = THodografo::Union(Grupos, int32_t(Grupos.size()) - 1);
  Informe.EnCurso(0, 0);
  Informe.Finalizar("", 0);
}

// --- Positions on hodographs -----------------------------------------------------------

namespace {

// y of the line through P and Q at x (P.X != Q.X), rounded half to even.
int32_t YEnX(TCoordenada P, TCoordenada Q, int32_t X) {
  const TRecta L = EcuacionRecta(P, Q);
  return int32_t(std::nearbyint(double(L.C - int64_t(L.A) * X) / double(L.B)));
}

// x of the line through P and Q at y (P.Y != Q.Y), rounded half to even.
int32_t XEnY(TCoordenada P, TCoordenada Q, int32_t Y) {
  const TRecta L = EcuacionRecta(P, Q);
  return int32_t(std::nearbyint(double(L.C - int64_t(L.B) * Y) / double(L.A)));
}

bool Entre(int32_t V, int32_t A, int32_t B) { return std::min(A, B) < V && V < std::max(A, B); }

} // namespace

void PolosHod(const THodografo &Hod, APolo &Polos, TCoordenada Ref) {
  Polos.clear();
  for (const TContorno &C : Hod.Contornos) {
    const uint8_t Hueco = C.Hueco ? 1 : 0;
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
      const TCoordenada P = C.Puntos[I], Q = C.Puntos[I + 1];
      Polos.push_back({P, uint8_t(C.GetConv(int32_t(I)) ? 1 : 0), Hueco});
      if (Entre(Ref.X, P.X, Q.X)) Polos.push_back({{Ref.X, YEnX(P, Q, Ref.X)}, 1, Hueco});
      if (Entre(Ref.Y, P.Y, Q.Y)) Polos.push_back({{XEnY(P, Q, Ref.Y), Ref.Y}, 1, Hueco});
      if (DistanciaCheb(P, Q) >= 2) Polos.push_back({(P + Q) / 2, 1, Hueco});
    }
  }
}

bool MasCercanoEnHod(const THodografo &Hod, TCoordenada P, const TRectangulo &Ventana, const TRectangulo &Area,
                     TCoordenada &Q, const std::function<bool(TCoordenada)> &Acepta) {
  const int64_t MedioLargo = Ventana.Largo() / 2, MedioAncho = Ventana.Ancho() / 2;
  const auto Aceptable = [&](TCoordenada X) {
    if (X.X < Ventana.X1 || X.X > Ventana.X2 || X.Y < Ventana.Y1 || X.Y > Ventana.Y2) return false;
    return X.X - MedioLargo >= Area.X1 && X.X + MedioLargo <= Area.X2 && X.Y - MedioAncho >= Area.Y1 &&
           X.Y + MedioAncho <= Area.Y2;
  };
  int64_t Mejor = std::numeric_limits<int64_t>::max();
  bool Hallado = false;
  Q = {0, 0};
  const auto Probar = [&](TCoordenada X, int64_t Distancia) {
    if (Distancia >= Mejor || !Aceptable(X) || (Acepta && !Acepta(X))) return;
    Mejor = Distancia;
    Q = X;
    Hallado = true;
  };
  for (const TContorno &C : Hod.Contornos)
    for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
      const TCoordenada A = C.Puntos[I], B = C.Puntos[I + 1];
      Probar(A, DistanciaCheb(A, P));
      const TCoordenada Medio = Div(A + B, 2);
      Probar(Medio, DistanciaCheb(Medio, P));
      const bool EnX = Entre(P.X, A.X, B.X), EnY = Entre(P.Y, A.Y, B.Y);
      if (EnX && EnY) {
        const int32_t Y = YEnX(A, B, P.X), X = XEnY(A, B, P.Y);
        Probar({P.X, Y}, std::llabs(int64_t(P.Y) - Y));
        Probar({X, P.Y}, std::llabs(int64_t(P.X) - X));
      } else if (EnX && A.Y == B.Y) {
        Probar({P.X, A.Y}, std::llabs(int64_t(P.Y) - A.Y));
      } else if (EnY && A.X == B.X) {
        Probar({A.X, P.Y}, std::llabs(int64_t(P.X) - A.X));
      }
    }
  return Hallado;
}

namespace {

// A place where the ray meets a contour: Cambio is the change of cover when
// moving outwards across it (+1 entering a region, -1 leaving it, 0 a touch).
struct TCruce {
  TFraccion X;
  int32_t Cambio;
};

// Half-open rule: a vertex on the axis counts as lying below it, so every
// crossing is counted once; vertices on the axis are listed again as touches
// so that a boundary that only meets the ray is still a candidate.
void CrucesEjeX(const TContorno &C, std::vector<TCruce> &Cruces) {
  for (size_t I = 0; I + 1 < C.Puntos.size(); ++I) {
    const TCoordenada P = C.Puntos[I], Q = C.Puntos[I + 1];
    if (P.Y == 0 && P.X > 0) Cruces.push_back({TFraccion::Create(P.X), 0});
    if ((P.Y > 0) == (Q.Y > 0)) continue;
    const __int128 Numerador = __int128(P.X) * Q.Y - __int128(Q.X) * P.Y;
    const TFraccion X = TFraccion::Create128(Numerador, __int128(Q.Y) - P.Y);
    if (X <= TFraccion::Create(0)) continue;
    // Clockwise outer contours and counter-clockwise holes both have the
    // solid on the right of their edges: an upward edge is entered.
    Cruces.push_back({X, Q.Y > P.Y ? 1 : -1});
  }
}

} // namespace

int32_t DistanciaLibre(const AHodografo &Hods, int32_t Ultimo, int32_t Angulo, int32_t Minimo) {
  Ultimo = std::min(Ultimo, int32_t(Hods.size()) - 1);
  std::vector<TCruce> Cruces;
  for (int32_t I = 0; I <= Ultimo; ++I) {
    const THodografo Girado = Hods[size_t(I)] < -Angulo;
    for (const TContorno &C : Girado.Contornos) CrucesEjeX(C, Cruces);
  }
  if (Cruces.empty()) return Minimo;
  std::sort(Cruces.begin(), Cruces.end(), [](const TCruce &A, const TCruce &B) { return A.X > B.X; });
  TFraccion Respuesta = Cruces.front().X;
  const TFraccion Limite = TFraccion::Create(Minimo);
  // Cover beyond a group of equal crossings is minus the changes of every
  // farther one, since the cover far away is 0.
  int32_t Lejanos = 0;
  for (size_t I = 0; I < Cruces.size();) {
    const TFraccion X = Cruces[I].X;
    if (X < Limite) break;
    if (Lejanos == 0) Respuesta = X;
    for (; I < Cruces.size() && Cruces[I].X == X; ++I) Lejanos += Cruces[I].Cambio;
  }
  return Respuesta.Redondear();
}

// --- Pair table --------------------------------------------------------------------------

THodografo &TBloqueHods::En(int32_t Reflexion, int32_t Angulo) {
  return Hods[size_t((Reflexion % 2 != 0 ? 360 : 0) + gn(Angulo))];
}

const THodografo &TBloqueHods::En(int32_t Reflexion, int32_t Angulo) const {
  return Hods[size_t((Reflexion % 2 != 0 ? 360 : 0) + gn(Angulo))];
}

void TMatrizHodografos::CrearTablaHodPares(int32_t N) {
  if (N < 0) N = 0;
  if (int32_t(Filas.size()) == N) return;
  Filas.clear();
  Filas.resize(size_t(N));
  for (int32_t I = 0; I < N; ++I) Filas[size_t(I)].resize(size_t(N - I));
}

TBloqueHods &TMatrizHodografos::FilaHodPar(int32_t I, int32_t J) {
  if (J < I || I < 0 || J >= int32_t(Filas.size())) throw EUbica(MsgIndicesFueraDeOrden);
  return Filas[size_t(I)][size_t(J - I)];
}

const TBloqueHods &TMatrizHodografos::FilaHodPar(int32_t I, int32_t J) const {
  return const_cast<TMatrizHodografos *>(this)->FilaHodPar(I, J);
}

THodografo &TMatrizHodografos::HodPar(int32_t I, int32_t J, int32_t Angulo, int32_t Reflexion) {
  return FilaHodPar(I, J).En(Reflexion, Angulo);
}

const THodografo &TMatrizHodografos::HodPar(int32_t I, int32_t J, int32_t Angulo, int32_t Reflexion) const {
  return FilaHodPar(I, J).En(Reflexion, Angulo);
}

THodografo TMatrizHodografos::HodParSimetrico(int32_t I, int32_t J, int32_t Angulo, int32_t Reflexion) const {
  if (I >= J) return HodPar(J, I, Angulo, Reflexion);
  const int32_t R = Reflexion % 2 != 0 ? 1 : 0;
  return (HodPar(I, J, -Angulo * fs(R), R) > R) < (Angulo + 180);
}

} // namespace MotorUbi
