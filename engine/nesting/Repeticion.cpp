// Repeticion.cpp - repetition of a finished puzzle over the area: a plain
// grid of bounding rectangles, an incremental search of regular matrices
// (single copies and pairs turned by 180 degrees or mirrored), a greedy
// placement copy after copy, and the doubling of a whole block of copies.
// One judge keeps the best candidate.
//
// A matrix's steps are free distances along the axes of the unit's
// hodograph around itself: beyond them a copy never meets another, so a
// matrix never overlaps whatever its counts.
#include "nesting/CalculoUbi.h"

#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"
#include "nesting/Solape.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace MotorUbi {

namespace {

struct TPasos {
  int32_t X = 0, Y = 0;
};

// Copies of H moved by +-k*Paso along one axis, for every k up to where H
// can no longer reach the origin's line.
AHodografo Hilera(const THodografo &H, TCoordenada Paso, int64_t Alcance) {
  AHodografo Fila{H};
  const int64_t Largo = std::max<int64_t>(1, std::max(std::abs(Paso.X), std::abs(Paso.Y)));
  for (int64_t K = 1; K == 1 || K * Largo < Alcance; ++K) {
    Fila.push_back(H + Paso * int32_t(K));
    Fila.push_back(H - Paso * int32_t(K));
  }
  return Fila;
}

// The two step pairs (row first, column first) of an object of rectangle R
// whose hodograph around itself is H; empty when a free distance is 0 (an
// object without area).
std::vector<TPasos> PasosHodografo(const THodografo &H, const TRectangulo &R) {
  const TRectangulo E = H.GetRect();
  // The hodograph reaches as far as the grown shapes do, which may be
  // beyond R: the rows are built over that reach so that kerfs are kept.
  const int64_t AlcanceX = std::max<int64_t>(R.Largo(), std::max<int64_t>(E.X2, -int64_t(E.X1)));
  const int64_t AlcanceY = std::max<int64_t>(R.Ancho(), std::max<int64_t>(E.Y2, -int64_t(E.Y1)));
  const AHodografo Solo{H};
  std::vector<TPasos> Pasos;
  const int32_t DX = DistanciaLibre(Solo, 0, 0, 0);
  if (DX > 0) {
    const AHodografo Fila = Hilera(H, {DX, 0}, AlcanceX);
    const int32_t Min = DX < R.Largo() / 2 ? int32_t(R.Ancho() / 2) : 0;
    const int32_t DY = DistanciaLibre(Fila, int32_t(Fila.size()) - 1, -90, Min);
    if (DY > 0) Pasos.push_back({DX, DY});
  }
  const int32_t DY = DistanciaLibre(Solo, 0, -90, 0);
  if (DY > 0) {
    const AHodografo Columna = Hilera(H, {0, DY}, AlcanceY);
    const int32_t Min = DY < R.Ancho() / 2 ? int32_t(R.Largo() / 2) : 0;
    const int32_t DX2 = DistanciaLibre(Columna, int32_t(Columna.size()) - 1, 0, Min);
    if (DX2 > 0) Pasos.push_back({DX2, DY});
  }
  return Pasos;
}

// The pair with more copies in the area, the smaller extent on a tie.
bool MejorMatriz(int32_t LargoArea, int32_t AnchoArea, const TRectangulo &R, const std::vector<TPasos> &Pasos,
                 int32_t &PasoX, int32_t &PasoY, int32_t &Cols, int32_t &Rows) {
  Cols = Rows = 1;
  PasoX = PasoY = 0;
  int64_t MejorCantidad = 0, MejorArea = INT64_MAX;
  for (const TPasos &P : Pasos) {
    int32_t C, F;
    DistriRect(LargoArea, AnchoArea, int32_t(R.Largo()), int32_t(R.Ancho()), P.X, P.Y, C, F);
    const int64_t N = int64_t(C) * F;
    const int64_t A = AreaRect(int32_t(R.Largo()), P.X, int32_t(R.Ancho()), P.Y, C, F).Area();
    if (N < MejorCantidad || (N == MejorCantidad && A >= MejorArea)) continue;
    MejorCantidad = N;
    MejorArea = A;
    PasoX = P.X;
    PasoY = P.Y;
    Cols = C;
    Rows = F;
  }
  return MejorCantidad > 0;
}

bool Cabe(const TRectangulo &R, int32_t LimLargo, int32_t LimAncho) {
  return R.Largo() <= LimLargo && R.Ancho() <= LimAncho;
}

double Longitud(TCoordenada P) { return std::hypot(double(P.X), double(P.Y)); }

bool EnBorde(const TContorno &C, TCoordenada P) {
  for (size_t I = 1; I < C.Puntos.size(); ++I) {
    const TCoordenada A = C.Puntos[I - 1], B = C.Puntos[I];
    const int64_t Cruz = int64_t(B.X - A.X) * (P.Y - A.Y) - int64_t(B.Y - A.Y) * (P.X - A.X);
    if (Cruz == 0 && std::min(A.X, B.X) <= P.X && P.X <= std::max(A.X, B.X) && std::min(A.Y, B.Y) <= P.Y &&
        P.Y <= std::max(A.Y, B.Y))
      return true;
  }
  return C.Puntos.size() == 1 && C.Puntos[0] == P;
}

// A translation strictly inside the hodograph: there the copies overlap (or
// come closer than their kerfs). Its edges, pockets, slits and points are
// touching positions.
bool Prohibida(const THodografo &H, TCoordenada P) {
  int32_t Dentro = 0;
  for (const TContorno &C : H.Contornos) {
    if (!C.Hueco)
      Dentro += C.EsPuntoInterior(P) ? 1 : 0;
    else if (C.EsPuntoInterior(P) || EnBorde(C, P))
      --Dentro;
  }
  return Dentro > 0;
}

// Calls F(I, J) for the lattice points I*A + J*B (not the origin) inside
// Caja, until F returns false; false then, or when the lattice is flat or
// holds more than Tope points there.
template <class TFun>
bool PuntosEnrejado(TCoordenada A, TCoordenada B, const TRectangulo &Caja, int64_t Tope, TFun &&F) {
  const double Det = double(A.X) * B.Y - double(A.Y) * B.X;
  if (Det == 0) return false;
  double IMin = INFINITY, IMax = -INFINITY, JMin = INFINITY, JMax = -INFINITY;
  for (const TCoordenada V : {TCoordenada{Caja.X1, Caja.Y1}, TCoordenada{Caja.X1, Caja.Y2},
                              TCoordenada{Caja.X2, Caja.Y1}, TCoordenada{Caja.X2, Caja.Y2}}) {
    const double I = (double(V.X) * B.Y - double(V.Y) * B.X) / Det, J = (double(A.X) * V.Y - double(A.Y) * V.X) / Det;
    IMin = std::min(IMin, I);
    IMax = std::max(IMax, I);
    JMin = std::min(JMin, J);
    JMax = std::max(JMax, J);
  }
  const int64_t I1 = int64_t(std::floor(IMin)), I2 = int64_t(std::ceil(IMax));
  const int64_t J1 = int64_t(std::floor(JMin)), J2 = int64_t(std::ceil(JMax));
  if ((I2 - I1 + 1) * (J2 - J1 + 1) > Tope) return false;
  for (int64_t I = I1; I <= I2; ++I)
    for (int64_t J = J1; J <= J2; ++J) {
      if (I == 0 && J == 0) continue;
      const int64_t X = I * A.X + J * B.X, Y = I * A.Y + J * B.Y;
      if (X < Caja.X1 || X > Caja.X2 || Y < Caja.Y1 || Y > Caja.Y2) continue;
      if (!F(int32_t(I), int32_t(J), TCoordenada{int32_t(X), int32_t(Y)})) return false;
    }
  return true;
}

// Beyond this many lattice points around one unit a lattice is not judged:
// it would be a sliver that no regular arrangement improves.
constexpr int64_t TopeVecinos = 20000;

// The steps of a repetition unit in an oblique lattice, from its hodograph
// around itself H and its rectangle R. Incr1 is the snuggest neighbour (the
// rectangles overlapping most), Incr2 the nearest place of a second row
// against a row of copies along Incr1. False when the lattice would let
// two copies overlap: then the unit has no oblique candidate.
struct TEnrejado {
  TCoordenada Incr1, Incr2;
  bool Valido = false;
};

TCoordenada PrimerIncremento(const THodografo &H, const TRectangulo &R, bool &Hallado) {
  TDescMejorUbi Mejor = TDescMejorUbi::Create(INT32_MAX, INT32_MAX, crInterMax);
  TCoordenada P;
  Hallado = RectBest(H, R, R, P, Mejor) && !(P == TCoordenada{});
  return P;
}

// A row of copies along Incr1, as far as the unit's reach: K copies to
// either side, K * |Incr1| at least the diagonal of the unit's rectangle
// (or of its hodograph when the kerfs reach further).
int32_t CopiasFila(const THodografo &H, const TRectangulo &R, TCoordenada Incr1) {
  const TRectangulo E = H.GetRect();
  const double Diagonal = std::max(std::hypot(double(R.Largo()), double(R.Ancho())),
                                   std::hypot(double(E.Largo()) / 2, double(E.Ancho()) / 2));
  const double L = Longitud(Incr1);
  int32_t K = 1;
  while (double(K) * L < Diagonal) ++K;
  return K;
}

bool EnrejadoLibre(const THodografo &H, TCoordenada Incr1, TCoordenada Incr2) {
  return PuntosEnrejado(Incr1, Incr2, H.GetRect(), TopeVecinos,
                        [&H](int32_t, int32_t, TCoordenada V) { return !Prohibida(H, V); });
}

} // namespace

void CalcularRepeticion(const THodografo &Hod, const TRectangulo &R, int32_t LargoArea, int32_t AnchoArea,
                        int32_t &PasoX, int32_t &PasoY, int32_t &Cols, int32_t &Rows) {
  MejorMatriz(LargoArea, AnchoArea, R, PasosHodografo(Hod, R), PasoX, PasoY, Cols, Rows);
}

// --- Preparation ----------------------------------------------------------------------------

void TCalculoUbi::RectsRotadosPuzle() {
  const int32_t Cuarto = Norm90(Desc.RotRepe);
  for (int32_t K = 0; K < NumRotaciones90(Cuarto); ++K)
    RectsPuzle.SetRect90(K * Cuarto, RectGrupo(Desc.UbisPuzle, 0, K * Cuarto));
}

void TCalculoUbi::HodografosRepeticion() {
  // The incremental search turns the hodographs at angle 0 itself and pairs
  // copies turned by half a turn; the other strategies use every step.
  const int32_t Paso = (Desc.Repeticion & rpIncre) ? (Desc.RotRepe == 0 ? 0 : 180) : Desc.RotRepe;
  HodsRepe = THodsOrientados(Paso, ReflexRepe);
  MHodografo Trabajos;
  for (int32_t R = 0; R <= ReflexRepe; ++R)
    for (int32_t K = 0; K < NumRotaciones(Paso); ++K) {
      Trabajos.emplace_back();
      PiezasHod(Desc.UbisPuzle, Desc.UbisPuzle, R, K * Paso, Trabajos.back());
    }
  Informe.Inicializar(int32_t(Trabajos.size()), TextoCalculandoHodografos);
  AHodografo Uniones;
  UnionParalela(Trabajos, &Informe, Uniones);
  size_t N = 0;
  for (int32_t R = 0; R <= ReflexRepe; ++R)
    for (int32_t K = 0; K < NumRotaciones(Paso); ++K) HodsRepe.En(R, K * Paso) = std::move(Uniones[N++]);
}

// --- The judge ------------------------------------------------------------------------------

void TCalculoUbi::ProbarRepeticion(const AUbicacion &Copias, const TRectangulo &R, int32_t PasoX, int32_t PasoY,
                                   int32_t Cols, int32_t Rows) {
  // With a caller that collects every alternative, each candidate is applied.
  if (Repe) {
    MejorCantidad = 0;
    MejorAprov = 0;
  }
  const int64_t N = int64_t(Copias.size()) * Cols * Rows;
  const int64_t A = AreaRect(int32_t(R.Largo()), PasoX, int32_t(R.Ancho()), PasoY, Cols, Rows).Area();
  const double U = A > 0 ? double(N) * double(AreaCrecida) / double(A) : 0.0;
  const bool Mejor = (Desc.Repeticion & rpMejorAprov)
                         ? (U > MejorAprov || (U == MejorAprov && N > MejorCantidad))
                         : (N > MejorCantidad || (N == MejorCantidad && A < MejorArea));
  if (Mejor) {
    MejorCantidad = N;
    MejorAprov = U;
    MejorArea = A;
    Desc.UbisRepe = Copias;
    for (TUbicacion &C : Desc.UbisRepe) {
      C.DX = PasoX;
      C.DY = PasoY;
      C.Cols = Cols;
      C.Rows = Rows;
    }
    Desc.RectTotal = R | (R + TCoordenada{(Cols - 1) * PasoX, (Rows - 1) * PasoY});
    const int64_t Extra = int64_t(Desc.UbisPuzle.size()) * MejorCantidad;
    Informe.EnCurso(std::max(1, Informe.Info.Actual), int32_t(std::min<int64_t>(Extra, INT32_MAX)));
  }
  if (Repe && MejorCantidad != 0) Repe(Desc);
}

void TCalculoUbi::ProbarMatriz(const AUbicacion &Copias, const TRectangulo &R, const THodografo &H) {
  int32_t PasoX, PasoY, Cols, Rows;
  if (!MejorMatriz(LimLargo, LimAncho, R, PasosHodografo(H, R), PasoX, PasoY, Cols, Rows)) return;
  // The unit against the neighbours it can reach, checked exactly: a step
  // that a hodograph let through by mistake drops the candidate.
  AUbicacion Unidad;
  for (const TUbicacion &C : Copias) {
    const AUbicacion Partes = ComponerUbis(Desc.UbisPuzle, C);
    Unidad.insert(Unidad.end(), Partes.begin(), Partes.end());
  }
  for (int32_t J = 0; J < Rows && int64_t(J) * PasoY < R.Ancho(); ++J)
    for (int32_t I = J == 0 ? 1 : 1 - Cols; I < Cols; ++I) {
      if (std::abs(int64_t(I) * PasoX) >= R.Largo()) continue;
      TUbicacion Vecina;
      Vecina.Pos = {I * PasoX, J * PasoY};
      if (SolapaAlguna(Figs, ComponerUbis(Unidad, Vecina), Unidad)) return;
    }
  ProbarRepeticion(Copias, R, PasoX, PasoY, Cols, Rows);
}

void TCalculoUbi::ProbarEnrejado(const AUbicacion &Copias, const TRectangulo &R, TCoordenada Incr1,
                                 TCoordenada Incr2) {
  // The unit against every neighbour its rectangle reaches, checked
  // exactly; the lattice is the same around every copy, and a neighbour at
  // -V is met as the one at V.
  AUbicacion Unidad;
  for (const TUbicacion &C : Copias) {
    const AUbicacion Partes = ComponerUbis(Desc.UbisPuzle, C);
    Unidad.insert(Unidad.end(), Partes.begin(), Partes.end());
  }
  const int32_t L = int32_t(R.Largo()), A = int32_t(R.Ancho());
  const bool Libre = PuntosEnrejado(Incr1, Incr2, TRectangulo{-L, -A, L, A}, TopeVecinos,
                                    [&](int32_t I, int32_t J, TCoordenada V) {
                                      if (J < 0 || (J == 0 && I < 0)) return true;
                                      TUbicacion Vecina;
                                      Vecina.Pos = V;
                                      return !SolapaAlguna(Figs, ComponerUbis(Unidad, Vecina), Unidad);
                                    });
  if (!Libre) return;
  AUbicacion Lista;
  TRectangulo Rect;
  EnrejadoOblicuo(Copias, R, Incr1, Incr2, Lista, Rect);
  ProbarRepeticion(Lista, Rect, 0, 0, 1, 1);
}

void TCalculoUbi::EnrejadoOblicuo(const AUbicacion &Unidad, const TRectangulo &R, TCoordenada Incr1,
                                  TCoordenada Incr2, AUbicacion &Lista, TRectangulo &Rect) const {
  Lista = Unidad;
  Rect = R;
  const double D = std::hypot(double(LimLargo), double(LimAncho));
  const int64_t M1 = int64_t(std::nearbyint(D / Longitud(Incr1))), M2 = int64_t(std::nearbyint(D / Longitud(Incr2)));
  // Each copy of the unit goes in on its own while the whole still fits.
  const auto Poner = [&](int64_t X, int64_t Y) {
    const TCoordenada T{int32_t(X), int32_t(Y)};
    for (const TUbicacion &C : Unidad) {
      const TRectangulo Movido = C.Rect + T, Union = Rect | Movido;
      if (!Cabe(Union, LimLargo, LimAncho)) continue;
      TUbicacion Nueva = C;
      Nueva.Pos = C.Pos + T;
      Nueva.Rect = Movido;
      Lista.push_back(Nueva);
      Rect = Union;
    }
  };
  // No copy moved farther than this from the first one can fit: the rows
  // are walked only over the interval of j where some might, which adds
  // exactly what the whole walk would.
  const double AX = double(LimLargo) + double(R.Largo()), AY = double(LimAncho) + double(R.Ancho());
  const auto Tramo = [&](double BX, double BY, double WX, double WY, int64_t &Desde, int64_t &Hasta) {
    double Lo = 1, Hi = double(M2 - 1);
    for (const auto &[B, W, Lim] : {std::tuple{BX, WX, AX}, std::tuple{BY, WY, AY}}) {
      if (W == 0) {
        if (std::abs(B) > Lim) Hi = 0;
        continue;
      }
      const double T1 = (-Lim - B) / W, T2 = (Lim - B) / W;
      Lo = std::max(Lo, std::min(T1, T2));
      Hi = std::min(Hi, std::max(T1, T2));
    }
    Desde = std::max<int64_t>(1, int64_t(std::floor(Lo)));
    Hasta = std::min<int64_t>(M2 - 1, int64_t(std::ceil(Hi)));
  };
  for (const int64_t S : {1, -1})
    for (int64_t I = 0; I < M1; ++I) {
      const int64_t BX = I * S * Incr1.X, BY = I * S * Incr1.Y;
      if (I > 0) {
        if (std::abs(double(BX)) <= AX && std::abs(double(BY)) <= AY) Poner(BX, BY);
      } else if (S < 0)
        continue;
      int64_t D1, H1, D2, H2;
      Tramo(double(BX), double(BY), Incr2.X, Incr2.Y, D1, H1);
      Tramo(double(BX), double(BY), -double(Incr2.X), -double(Incr2.Y), D2, H2);
      for (int64_t J = std::min(D1, D2); J <= std::max(H1, H2); ++J) {
        const bool Mas = D1 <= J && J <= H1, Menos = D2 <= J && J <= H2;
        if (!Mas && !Menos) {
          // The gap between the two intervals.
          J = std::max(J, std::min(D1 > J ? D1 : INT64_MAX, D2 > J ? D2 : INT64_MAX) - 1);
          continue;
        }
        if (Mas) Poner(BX + J * Incr2.X, BY + J * Incr2.Y);
        if (Menos) Poner(BX - J * Incr2.X, BY - J * Incr2.Y);
      }
    }
}

// --- Strategies -----------------------------------------------------------------------------

void TCalculoUbi::RepetirPuzle() {
  if (!(Desc.Repeticion & (rpIncre | rpVoraz | rpFractal | rpTrivial))) Desc.Repeticion |= rpIncre;
  MejorCantidad = 0;
  MejorAprov = 0;
  MejorArea = INT64_MAX;
  if (Desc.Repeticion & rpTrivial) return RepeticionTrivial();
  if (Desc.Repeticion & rpIncre) return RepeticionIncremental();
  Criterio = CriterioDe(Desc.Repeticion);
  Ciclo = {(Desc.Repeticion & rpCicloRot) != 0, 0, 1};
  const int64_t Estimacion =
      std::max<int64_t>(1, int64_t(std::nearbyint(0.8 * double(AreaTotal))) / std::max<int64_t>(1, AreaCrecida));
  if (Desc.Repeticion & rpVoraz) {
    Informe.Inicializar(int32_t(std::min<int64_t>(Estimacion, INT32_MAX)), TextoRepitiendo);
    RepeticionVoraz();
  } else {
    Informe.Inicializar(int32_t(std::nearbyint(std::log2(double(Estimacion)))) + 1, TextoRepitiendo);
    RepeticionFractal();
  }
  Informe.Finalizar("", 0);
}

void TCalculoUbi::RepeticionTrivial() {
  const TRectangulo R = Desc.RectPuzle;
  const int32_t PasoX = SangriaMax + int32_t(R.Largo()), PasoY = SangriaMax + int32_t(R.Ancho());
  int32_t Cols, Rows;
  DistriRect(LimLargo, LimAncho, int32_t(R.Largo()), int32_t(R.Ancho()), PasoX, PasoY, Cols, Rows);
  TUbicacion Copia;
  ProbarRepeticion({Copia}, R, PasoX, PasoY, Cols, Rows);
}

void TCalculoUbi::RepeticionIncremental() {
  const int32_t RotRepe = Desc.RotRepe;
  const bool Div90 = RotRepe != 0 && RotRepe <= 90 && mcd(RotRepe, 90) == RotRepe;
  const bool Oblicuos = !(Desc.Repeticion & rpIncrRect);
  const TRectangulo R0 = RectsPuzle.GetRect(0, 0);

  // Repetition units: the single copy, and the puzzle with a second copy
  // turned by 180 degrees at a pole of their hodograph, and (when every
  // figure may be mirrored) with a mirrored copy at 0 and 180 degrees.
  struct TUnidad {
    TUbicacion Segunda;
    THodografo Hod;
    TRectangulo Rect; // at angle 0
    TEnrejado Pasos;
  };
  std::vector<TUnidad> Unidades{{TUbicacion(), HodsRepe.En(0, 0), R0, {}}};
  if (Desc.Repeticion & rpEmparejar) {
    // The two copies of a unit are checked exactly against each other, as
    // every other pair of copies is: a pole that a hodograph's rounding
    // left inside the other copy makes no unit.
    const auto Separadas = [this](const TUbicacion &S) {
      return !SolapaAlguna(Figs, ComponerUbis(Desc.UbisPuzle, S), Desc.UbisPuzle);
    };
    std::vector<TUbicacion> Segundas;
    const THodografo &H180 = HodsRepe.En(0, 180);
    APolo Polos;
    PolosHod(H180, Polos, H180.GetRect().Centro());
    for (const TPolo &P : Polos) {
      TUbicacion S;
      S.Pos = P.Pos;
      S.Rotacion = 180;
      if (Separadas(S)) Segundas.push_back(S);
    }
    if (ReflexRepe == 1)
      for (int32_t Angulo : {0, 180}) {
        TDescMejorUbi Mejor = TDescMejorUbi::Create(INT32_MAX, INT32_MAX, crUnionMin);
        TUbicacion S;
        S.Reflexion = 1;
        S.Rotacion = Angulo;
        const auto Acepta = [&](TCoordenada Q) {
          TUbicacion T = S;
          T.Pos = Q;
          return Separadas(T);
        };
        if (RectBest(HodsRepe.En(1, Angulo), R0, RectsPuzle.GetRect(1, Angulo), S.Pos, Mejor, Acepta))
          Segundas.push_back(S);
      }
    // A unit's hodograph around itself: each of its two copies around each.
    MHodografo Trabajos;
    for (const TUbicacion &S : Segundas)
      Trabajos.push_back({HodsRepe.En(0, 0), HodAlrededor(HodsRepe, S, 0, 0),
                          HodsRepe.En(S.Reflexion, S.Rotacion) - S.Pos,
                          HodAlrededor(HodsRepe, S, S.Reflexion, S.Rotacion) - S.Pos});
    Informe.Inicializar(int32_t(Trabajos.size()), TextoCalculandoHodografos);
    AHodografo Uniones;
    UnionParalela(Trabajos, &Informe, Uniones);
    for (size_t I = 0; I < Segundas.size(); ++I)
      Unidades.push_back({Segundas[I], std::move(Uniones[I]),
                          R0 | (RectsPuzle.GetRect(Segundas[I].Reflexion, Segundas[I].Rotacion) + Segundas[I].Pos),
                          {}});
  }

  // The oblique steps of every unit: its snuggest neighbour, then a row of
  // copies along that step and the nearest place of a second row.
  if (Oblicuos) {
    MHodografo Filas;
    std::vector<size_t> ConFila;
    std::vector<TRectangulo> RectsFila;
    for (size_t U = 0; U < Unidades.size(); ++U) {
      TUnidad &Un = Unidades[U];
      bool Hallado;
      Un.Pasos.Incr1 = PrimerIncremento(Un.Hod, Un.Rect, Hallado);
      if (!Hallado) continue;
      const int32_t K = CopiasFila(Un.Hod, Un.Rect, Un.Pasos.Incr1);
      AHodografo Fila{Un.Hod};
      for (int32_t I = 1; I <= K; ++I) {
        Fila.push_back(Un.Hod + Un.Pasos.Incr1 * I);
        Fila.push_back(Un.Hod - Un.Pasos.Incr1 * I);
      }
      Filas.push_back(std::move(Fila));
      ConFila.push_back(U);
      RectsFila.push_back(Un.Rect | (Un.Rect + Un.Pasos.Incr1 * (K + 1)));
    }
    AHodografo Uniones;
    UnionParalela(Filas, nullptr, Uniones);
    for (size_t F = 0; F < ConFila.size(); ++F) {
      TUnidad &Un = Unidades[ConFila[F]];
      TDescMejorUbi Mejor = TDescMejorUbi::Create(INT32_MAX, INT32_MAX, crRadioMin);
      if (!RectBest(Uniones[F], RectsFila[F], RectsFila[F], Un.Pasos.Incr2, Mejor)) continue;
      Un.Pasos.Valido = EnrejadoLibre(Un.Hod, Un.Pasos.Incr1, Un.Pasos.Incr2);
    }
  }

  Informe.Inicializar(NumRotaciones180(RotRepe), TextoRepitiendo);
  for (int32_t K = 0; K < NumRotaciones180(RotRepe); ++K) {
    const int32_t A = K * RotRepe;
    const bool Ejes = A <= 90 || !Div90;
    TUbicacion Copia;
    Copia.Rotacion = A;
    const TRectangulo Ra = RectsPuzle.GetRect(0, A);
    Copia.Rect = Ra;
    for (const TUnidad &U : Unidades) {
      AUbicacion Copias{Copia};
      TRectangulo Rp = Ra;
      if (&U != &Unidades[0]) {
        TUbicacion Segunda = ComponerUbi(U.Segunda, Copia);
        Segunda.Rect = RectsPuzle.GetRect(Segunda.Reflexion, Segunda.Rotacion) + Segunda.Pos;
        Rp = Rp | Segunda.Rect;
        Copias.push_back(Segunda);
      }
      if (!Cabe(Rp, LimLargo, LimAncho)) continue;
      if (Ejes) ProbarMatriz(Copias, Rp, U.Hod < A);
      if (U.Pasos.Valido) ProbarEnrejado(Copias, Rp, U.Pasos.Incr1 < A, U.Pasos.Incr2 < A);
    }
    Informe.EnCurso(0, 0);
  }
  Informe.Finalizar("", 0);
  if (!Desc.UbisRepe.empty()) Desc.RectPuzle = RectsPuzle.GetRect(0, Desc.UbisRepe[0].Rotacion);
}

void TCalculoUbi::RepeticionVoraz() {
  TUbicacion Primera;
  Primera.Rect = Desc.RectPuzle;
  AUbicacion Lista{Primera};
  TRectangulo Grupo = Desc.RectPuzle;
  THodsOrientados H = HodsRepe;
  AUbicacion Puestas = Desc.UbisPuzle; // every figure of every copy
  const TAceptaPolo Acepta = SinSolapes(Figs, Desc.UbisPuzle, Puestas);
  try {
    TUbicacion P;
    while (MejorOrientacion(H, Grupo, RectsPuzle, P, ReflexRepe, Desc.RotRepe, Criterio, LimLargo, LimAncho,
                            &Ciclo, Acepta)) {
      Informe.EnCurso(0, int32_t(Lista.size()));
      Grupo = Grupo | P.Rect;
      Lista.push_back(P);
      const AUbicacion Nuevas = ComponerUbis(Desc.UbisPuzle, P);
      Puestas.insert(Puestas.end(), Nuevas.begin(), Nuevas.end());
      MHodografo Trabajos;
      for (int32_t R = 0; R <= ReflexRepe; ++R)
        for (int32_t K = 0; K < H.GetRotaciones(); ++K)
          Trabajos.push_back({H.En(R, K * Desc.RotRepe), HodAlrededor(HodsRepe, P, R, K * Desc.RotRepe)});
      AHodografo Uniones;
      UnionParalela(Trabajos, nullptr, Uniones);
      size_t N = 0;
      for (int32_t R = 0; R <= ReflexRepe; ++R)
        for (int32_t K = 0; K < H.GetRotaciones(); ++K) H.En(R, K * Desc.RotRepe) = std::move(Uniones[N++]);
    }
  } catch (...) {
    ProbarRepeticion(Lista, Grupo, 0, 0, 1, 1);
    throw;
  }
  ProbarRepeticion(Lista, Grupo, 0, 0, 1, 1);
}

void TCalculoUbi::RepeticionFractal() {
  THodsOrientados H = HodsRepe;
  TRectRotados Rb = RectsPuzle;
  TRectangulo Bloque = Desc.RectPuzle;
  AUbicacion Duplicaciones;
  int64_t Tamano = 1;
  const int32_t Paso = Desc.RotRepe, Cuarto = Norm90(Paso);
  const auto Judge = [&]() {
    AUbicacion Copias{TUbicacion()};
    for (const TUbicacion &P : Duplicaciones) {
      const size_t N = Copias.size();
      for (size_t I = 0; I < N; ++I) Copias.push_back(ComponerUbi(Copias[I], P));
    }
    ProbarRepeticion(Copias, Bloque, 0, 0, 1, 1);
  };
  AUbicacion Figuras = Desc.UbisPuzle; // every figure of the block
  const TAceptaPolo Acepta = SinSolapes(Figs, Figuras, Figuras);
  try {
    TUbicacion P;
    while (MejorOrientacion(H, Bloque, Rb, P, ReflexRepe, Paso, Criterio, LimLargo, LimAncho, nullptr, Acepta)) {
      Informe.EnCurso(0, int32_t(std::min<int64_t>(2 * Tamano, INT32_MAX)));
      Bloque = Bloque | P.Rect;
      const AUbicacion Mitad = ComponerUbis(Figuras, P);
      Figuras.insert(Figuras.end(), Mitad.begin(), Mitad.end());
      // The doubled block around itself: each half around each half.
      MHodografo Trabajos;
      for (int32_t R = 0; R <= ReflexRepe; ++R)
        for (int32_t K = 0; K < H.GetRotaciones(); ++K) {
          const int32_t A = K * Paso;
          TUbicacion Movil;
          Movil.Reflexion = R;
          Movil.Rotacion = A;
          const TUbicacion Q = ComponerUbi(P, Movil);
          Trabajos.push_back({H.En(R, A), HodAlrededor(H, P, R, A), H.En(Q.Reflexion, Q.Rotacion) - Q.Pos,
                              HodAlrededor(H, P, Q.Reflexion, Q.Rotacion) - Q.Pos});
        }
      AHodografo Uniones;
      UnionParalela(Trabajos, nullptr, Uniones);
      size_t N = 0;
      for (int32_t R = 0; R <= ReflexRepe; ++R)
        for (int32_t K = 0; K < H.GetRotaciones(); ++K) H.En(R, K * Paso) = std::move(Uniones[N++]);
      TRectRotados Nuevo = Rb;
      for (int32_t K = 0; K < NumRotaciones90(Cuarto); ++K) {
        const int32_t G = K * Cuarto;
        Nuevo.SetRect90(G, Rb.GetRect90(G) | (Rb.GetRect(P.Reflexion, P.Rotacion + G) + (P.Pos < G)));
      }
      Rb = Nuevo;
      Duplicaciones.push_back(P);
      Tamano *= 2;
    }
  } catch (...) {
    Judge();
    throw;
  }
  Judge();
}

} // namespace MotorUbi
