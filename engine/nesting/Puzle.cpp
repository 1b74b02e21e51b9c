// Puzle.cpp - puzzle assembly: figures are paired into groups while their
// bounding rectangles overlap enough when snug, then the groups are added
// one by one, each where it fits best against what is placed.
//
// A group's hodograph is always the union of the pair hodographs of its
// figures (served by the shared base), never a figure computed anew; the
// hodographs of the groups around the puzzle grow by one union per
// placement, shared out to the worker threads.
#include "nesting/CalculoUbi.h"

#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"
#include "nesting/Solape.h"

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>

namespace MotorUbi {

namespace {

// A group of figure copies that moves as one piece.
struct TTupla {
  AUbicacion Ubis; // figure placements in the group's own frame (indices into the figure array)
  TRectangulo Rect;
  int64_t Area = 0, AreaCrecida = 0;
  int32_t Copias = 0;
  double Encaje = 0;
  int32_t ParteA = -1, ParteB = -1;
  int32_t Figuras = 1;
  int32_t Paso = 0;
  int32_t Reflex = 0;
  TRectRotados Rects;
  THodsOrientados HS; // around the puzzle placed so far
};

double Razon(const TRectangulo &A, const TRectangulo &B) {
  const TRectangulo I = A & B;
  const double Inter = I.X1 >= I.X2 || I.Y1 >= I.Y2 ? 0.0 : double(I.Area());
  const double Union = double((A | B).Area());
  return Union > 0 ? Inter / Union : 0.0;
}

int32_t Parejas(const std::vector<TTupla> &G, size_t I, size_t J) {
  return I == J ? G[I].Copias / 2 : std::min(G[I].Copias, G[J].Copias);
}

// Restores the limits of the position searches when the phase ends.
struct TRestaurarLimites {
  int32_t &Largo, &Ancho;
  int32_t L, A;
  ~TRestaurarLimites() {
    Largo = L;
    Ancho = A;
  }
};

} // namespace

bool TCalculoUbi::CabeFigura(const TFigura &F, int32_t &Angulo) {
  while (true) {
    if (F.TryAnguloCabe(Desc.LargoPuzle, Desc.AnchoPuzle, Angulo)) return true;
    if (Desc.Puzle & pzExtenderAncho) {
      Desc.AnchoPuzle = Desc.AnchoArea;
      Desc.Puzle &= ~pzExtenderAncho;
    } else if (Desc.Puzle & pzExtenderLargo) {
      Desc.LargoPuzle = Desc.LargoArea;
      Desc.Puzle &= ~pzExtenderLargo;
    } else {
      return false;
    }
  }
}

void TCalculoUbi::ArmarPuzle() {
  TRestaurarLimites Restaurar{LimLargo, LimAncho, Desc.LargoArea, Desc.AnchoArea};
  Criterio = CriterioDe(Desc.Puzle);
  const double Umbral = Desc.EncajeParejas / 100.0;

  std::vector<TTupla> Grupos;
  int64_t Total = 0;
  const auto Preparar = [this](TTupla &T) {
    const int32_t Cuarto = Norm90(T.Paso);
    for (int32_t K = 0; K < NumRotaciones90(Cuarto); ++K) T.Rects.SetRect90(K * Cuarto, RectGrupo(T.Ubis, 0, K * Cuarto));
    T.Rect = RectGrupo(T.Ubis, 0, 0);
    T.HS = THodsOrientados(T.Paso, T.Reflex);
  };
  for (int32_t I : FigsPuzle) {
    const TFigura &F = Figs[size_t(I)];
    TTupla T;
    int32_t Angulo = 0;
    if (!CabeFigura(F, Angulo)) throw EFiguraNoCabe();
    TUbicacion U;
    U.Figura = I;
    U.Rotacion = Angulo;
    T.Ubis = {U};
    T.Area = F.GetArea();
    T.AreaCrecida = F.GetAreaCreci();
    T.Copias = F.GetMulPuzle();
    T.Paso = Norm180(int32_t(mcm(F.GetRotacion(), Desc.RotPuzle)));
    T.Reflex = (F.GetReflexion() * ReflexPuzle) % 2;
    Preparar(T);
    Total += T.Copias;
    Grupos.push_back(std::move(T));
  }

  // Pair hodographs of groups, computed once per pair when first needed:
  // group J at each of its orientations around group I in I's frame.
  std::map<std::pair<size_t, size_t>, THodsOrientados> Pares;
  const auto HodsPar = [&](size_t I, size_t J) -> const THodsOrientados & {
    auto Hallado = Pares.find({I, J});
    if (Hallado != Pares.end()) return Hallado->second;
    const TTupla &Movil = Grupos[J];
    THodsOrientados H(Movil.Paso, Movil.Reflex);
    MHodografo Trabajos;
    for (int32_t R = 0; R <= Movil.Reflex; ++R)
      for (int32_t K = 0; K < NumRotaciones(Movil.Paso); ++K) {
        Trabajos.emplace_back();
        PiezasHod(Grupos[I].Ubis, Movil.Ubis, R, K * Movil.Paso, Trabajos.back());
      }
    AHodografo Uniones;
    UnionParalela(Trabajos, nullptr, Uniones);
    size_t N = 0;
    for (int32_t R = 0; R <= Movil.Reflex; ++R)
      for (int32_t K = 0; K < NumRotaciones(Movil.Paso); ++K) H.En(R, K * Movil.Paso) = std::move(Uniones[N++]);
    return Pares.emplace(std::make_pair(I, J), std::move(H)).first->second;
  };
  // Fijas: the figures already in place, which the moving group must not
  // overlap (checked exactly, apart from the hodographs).
  const auto ProbarPareja = [this](const THodsOrientados &H, const TRectangulo &Fija, const TTupla &Movil,
                                   double &MejorRazon, TUbicacion &Ubi, const AUbicacion &Fijas) {
    TUbicacion Candidato;
    const TAceptaPolo Acepta = SinSolapes(Figs, Movil.Ubis, Fijas);
    if (!MejorOrientacion(H, Fija, Movil.Rects, Candidato, Movil.Reflex, Movil.Paso, Criterio, LimLargo, LimAncho,
                          nullptr, Acepta))
      return false;
    const double R = Razon(Fija, Candidato.Rect);
    if (R < MejorRazon) return false;
    MejorRazon = R;
    Ubi = Candidato;
    return true;
  };

  // --- Pairs ---
  LimLargo = Desc.LimiteEstricto ? std::max(0, Desc.LargoPuzle - 1) : Desc.LargoPuzle;
  LimAncho = Desc.LimiteEstricto ? std::max(0, Desc.AnchoPuzle - 1) : Desc.AnchoPuzle;
  Informe.Inicializar(int32_t(std::min<int64_t>(Total, INT32_MAX)), TextoCalculandoParejas);
  int32_t Formadas = 0;
  while (true) {
    double MejorRazon = Umbral;
    bool Hallada = false;
    size_t MI = 0, MJ = 0;
    TUbicacion P;
    for (size_t I = 0; I < Grupos.size(); ++I)
      for (size_t J = I; J < Grupos.size(); ++J) {
        if (Parejas(Grupos, I, J) <= 0) continue;
        if (!ProbarPareja(HodsPar(I, J), Grupos[I].Rect, Grupos[J], MejorRazon, P, Grupos[I].Ubis)) continue;
        Hallada = true;
        MI = I;
        MJ = J;
      }
    if (!Hallada) break;
    // A success needs a ratio at least the best so far: the last one is the best.
    const TUbicacion Mejor = P;
    const TTupla &A = Grupos[MI], &B = Grupos[MJ];
    TTupla K;
    K.ParteA = int32_t(MI);
    K.ParteB = int32_t(MJ);
    K.Figuras = A.Figuras + B.Figuras;
    K.Area = A.Area + B.Area;
    K.AreaCrecida = A.AreaCrecida + B.AreaCrecida;
    K.Encaje = MejorRazon;
    K.Copias = Parejas(Grupos, MI, MJ);
    K.Paso = Norm180(int32_t(mcm(Norm180(A.Paso), Norm180(B.Paso))));
    K.Reflex = A.Reflex * B.Reflex;
    K.Ubis = A.Ubis;
    const AUbicacion Movidas = ComponerUbis(B.Ubis, Mejor);
    K.Ubis.insert(K.Ubis.end(), Movidas.begin(), Movidas.end());
    Preparar(K);
    Grupos[MI].Copias -= K.Copias;
    Grupos[MJ].Copias -= K.Copias;
    Grupos.push_back(std::move(K));
    Informe.EnCurso(0, Formadas++);
  }
  Informe.Finalizar("", Formadas);

  // --- Assembly ---
  std::vector<size_t> Orden(Grupos.size());
  std::iota(Orden.begin(), Orden.end(), size_t(0));
  std::stable_sort(Orden.begin(), Orden.end(), [&Grupos](size_t A, size_t B) {
    const int64_t AA = Grupos[A].Rect.Area(), AB = Grupos[B].Rect.Area();
    return AA != AB ? AA > AB : Grupos[A].Figuras > Grupos[B].Figuras;
  });
  size_t Semilla = Orden[0];
  for (size_t G : Orden)
    if (Grupos[G].Copias > 0) {
      Semilla = G;
      break;
    }
  std::vector<std::pair<size_t, TUbicacion>> Colocadas;
  {
    TUbicacion Origen;
    Origen.Rect = Grupos[Semilla].Rect;
    Colocadas.push_back({Semilla, Origen});
  }
  TRectangulo RectPuzle = Grupos[Semilla].Rect;
  AUbicacion Todas = Grupos[Semilla].Ubis; // every figure in place
  --Grupos[Semilla].Copias;
  AreaFiguras = Grupos[Semilla].Area;
  AreaCrecida = Grupos[Semilla].AreaCrecida;
  int64_t PorColocar = Total - Grupos[Semilla].Figuras;
  LimLargo = Desc.LargoPuzle;
  LimAncho = Desc.AnchoPuzle;

  // A group whose copies may still come back (by splitting a group that
  // holds it) keeps its hodograph around the puzzle current.
  const auto Vivos = [&Grupos]() {
    std::vector<char> V(Grupos.size(), 0);
    for (size_t G = Grupos.size(); G-- > 0;) {
      if (Grupos[G].Copias > 0 || Grupos[G].Figuras == 1) V[G] = 1;
      if (V[G] && Grupos[G].ParteA >= 0) V[size_t(Grupos[G].ParteA)] = V[size_t(Grupos[G].ParteB)] = 1;
    }
    return V;
  };
  // HS of every live group grows by the group just placed at P.
  const auto Crecer = [&](const AUbicacion &Nuevas, bool Primera) {
    const std::vector<char> V = Vivos();
    MHodografo Trabajos;
    std::vector<std::tuple<size_t, int32_t, int32_t>> Destinos;
    for (size_t U = 0; U < Grupos.size(); ++U) {
      if (!V[U]) continue;
      TTupla &T = Grupos[U];
      for (int32_t R = 0; R <= T.Reflex; ++R)
        for (int32_t K = 0; K < NumRotaciones(T.Paso); ++K) {
          Trabajos.emplace_back();
          if (!Primera) Trabajos.back().push_back(T.HS.En(R, K * T.Paso));
          PiezasHod(Nuevas, T.Ubis, R, K * T.Paso, Trabajos.back());
          Destinos.emplace_back(U, R, K * T.Paso);
        }
    }
    AHodografo Uniones;
    UnionParalela(Trabajos, nullptr, Uniones);
    for (size_t N = 0; N < Destinos.size(); ++N) {
      const auto [U, R, A] = Destinos[N];
      Grupos[U].HS.En(R, A) = std::move(Uniones[N]);
    }
  };
  Crecer(Grupos[Semilla].Ubis, true);

  const auto Salida = [&]() {
    for (const auto &[G, P] : Colocadas)
      for (TUbicacion U : ComponerUbis(Grupos[G].Ubis, P)) {
        U.IDPuzle = -1;
        U.Rect = Figs[size_t(U.Figura)].GetRectRot(U.Reflexion, U.Rotacion) + U.Pos;
        Desc.UbisPuzle.push_back(U);
      }
    Desc.RectPuzle = RectPuzle;
  };
  Informe.Inicializar(int32_t(std::min<int64_t>(PorColocar, INT32_MAX)), TextoArmandoPuzle);
  try {
    while (PorColocar > 0) {
      double MejorRazon = -1;
      bool Hallado = false, ConCopias = false;
      size_t Elegido = 0;
      TUbicacion P;
      for (size_t G : Orden) {
        if (Grupos[G].Copias <= 0) continue;
        ConCopias = true;
        if (!ProbarPareja(Grupos[G].HS, RectPuzle, Grupos[G], MejorRazon, P, Todas)) continue;
        Hallado = true;
        Elegido = G;
      }
      if (!ConCopias) break;
      if (!Hallado) {
        // Split the composite groups, or widen a limit once, and try again.
        bool Partido = false;
        for (size_t G : Orden) {
          TTupla &T = Grupos[G];
          if (T.ParteA < 0 || T.Copias <= 0) continue;
          Grupos[size_t(T.ParteA)].Copias += T.Copias;
          Grupos[size_t(T.ParteB)].Copias += T.Copias;
          T.Copias = 0;
          Partido = true;
        }
        if (Partido) continue;
        const bool SueltasConCopias = std::any_of(Grupos.begin(), Grupos.end(), [](const TTupla &T) {
          return T.ParteA < 0 && T.Copias > 0;
        });
        if ((Desc.Puzle & pzExtender) && SueltasConCopias) {
          if (Desc.Puzle & pzExtenderAncho) {
            LimAncho = Desc.AnchoArea;
            Desc.Puzle &= ~pzExtenderAncho;
          } else {
            LimLargo = Desc.LargoArea;
            Desc.Puzle &= ~pzExtenderLargo;
          }
          continue;
        }
        Desc.Incompleto = true;
        break;
      }
      TTupla &T = Grupos[Elegido];
      AreaFiguras += T.Area;
      AreaCrecida += T.AreaCrecida;
      --T.Copias;
      Colocadas.push_back({Elegido, P});
      RectPuzle = RectPuzle | P.Rect;
      PorColocar -= T.Figuras;
      const AUbicacion Nuevas = ComponerUbis(T.Ubis, P);
      Todas.insert(Todas.end(), Nuevas.begin(), Nuevas.end());
      if (PorColocar > 0) Crecer(Nuevas, false);
      Informe.EnCurso(int32_t(std::min<int64_t>(Total - PorColocar, INT32_MAX)),
                      int32_t(std::min<int64_t>(PorColocar, INT32_MAX)));
    }
  } catch (...) {
    // A cancel keeps the copies placed so far as the puzzle.
    Salida();
    throw;
  }
  Salida();
  Informe.Finalizar("", 0);
}

} // namespace MotorUbi
