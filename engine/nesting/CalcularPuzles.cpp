// CalcularPuzles.cpp - small rectangular blocks of shapes that nest well
// together, for the optimiser to cut as plain pieces.
//
// A depth-first search from every shape as seed: at each level the shapes
// that may join are tried on the poles of their hodographs around the
// partial block, and only the 10 best candidates go deeper. Each level's
// hodographs are the previous level's united with the pair hodograph of the
// placement just added, so they are built once per level for every
// orientation.
#include "nesting/DescriptorUbi.h"

#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"
#include "nesting/Solape.h"

#include <algorithm>
#include <array>
#include <climits>
#include <set>
#include <tuple>

namespace MotorUbi {

namespace {

constexpr size_t AnchoHaz = 10; // candidates kept per level

struct TPoloPuzle {
  int32_t Figura = 0; // index in the search list
  TCoordenada Pos;
  int32_t Rotacion = 0;
  int32_t Reflexion = 0;
  double DistCentro = 0;
  double Encaje = 0;
  TRectangulo RectFig;
  TRectangulo RectUnion;
  bool Hueco = false;
  bool Valido = false;
};

// A on a hole beats B off one; otherwise the better fit, then the nearer.
bool Supera(const TPoloPuzle &A, const TPoloPuzle &B) {
  if (A.Hueco != B.Hueco) return A.Hueco;
  if (A.Encaje != B.Encaje) return A.Encaje > B.Encaje;
  return A.DistCentro < B.DistCentro;
}

double Encaje(const TRectangulo &A, const TRectangulo &B) {
  const TRectangulo I = A & B;
  const double Inter = I.EsVacio() ? 0.0 : double(I.Area());
  const double Union = double((A | B).Area());
  return Union > 0 ? Inter / Union : 0.0;
}

class TBuscaPuzles {
public:
  TBuscaPuzles(AFigura &Figs, int32_t Largo, int32_t Ancho, int32_t Rotacion, int32_t Nivel, int32_t Limite,
               const TCallBackProgreso &Progreso)
      : Figs(Figs), Largo(Largo), Ancho(Ancho), Rotacion(Norm180(Rotacion)), Nivel(Nivel),
        Limite(Limite <= 0 ? INT32_MAX : Limite), ConLimite(Limite > 0), Informe(Progreso) {}

  void Ejecutar(MUbicacion &Puzles);

private:
  AFigura &Figs;
  const int32_t Largo, Ancho, Rotacion, Nivel, Limite;
  const bool ConLimite;
  TProgreso Informe;

  std::vector<int32_t> Lista;        // search list: indices into Figs
  AUbicacion Bloque;                 // Figura = index in Lista
  std::vector<int32_t> EnUso;        // copies of each list entry in the block (with a limit)
  int32_t Semilla = 0;               // list index of the block's first figure
  std::vector<std::vector<THodsOrientados>> Hods; // [placements in the block][list index]
  std::vector<double> MejorRazon;    // by copies in the block
  MUbicacion MejorBloque;

  TFigura &Fig(int32_t L) { return Figs[size_t(Lista[size_t(L)])]; }
  void PrepararLista();
  void LlenarBase();
  void HodografosNivel(size_t N);
  void Buscar(const TRectangulo &B, int32_t Distintas, int64_t Area);
};

void TBuscaPuzles::PrepararLista() {
  for (size_t I = 0; I < Figs.size(); ++I) {
    TFigura &F = Figs[I];
    if (!F.Puzle) continue;
    F.SetRotacion(int32_t(mcm(F.GetRotacion(), Rotacion)));
    // Union workers and the overlap check read the caches: fill them here.
    F.Calcular();
    F.GetRects();
    int32_t Angulo = 0;
    if (!F.TryAnguloCabe(Largo, Ancho, Angulo)) continue;
    F.Indice = Angulo;
    Lista.push_back(int32_t(I));
  }
  std::stable_sort(Lista.begin(), Lista.end(), [this](int32_t A, int32_t B) {
    return CompararFiguras(&Figs[size_t(A)], &Figs[size_t(B)]);
  });
}

// Every relative orientation a pair of the list can meet in, computed once
// into the shared base so that the search only reads it.
void TBuscaPuzles::LlenarBase() {
  struct TPar {
    int32_t Movil, Fija, Reflexion, Angulo;
    bool operator<(const TPar &O) const {
      return std::tie(Movil, Fija, Reflexion, Angulo) < std::tie(O.Movil, O.Fija, O.Reflexion, O.Angulo);
    }
  };
  std::set<TPar> Pares;
  for (int32_t I = 0; I < int32_t(Lista.size()); ++I)
    for (int32_t J = I; J < int32_t(Lista.size()); ++J) {
      const TFigura &Fi = Fig(I), &Fj = Fig(J);
      for (int32_t Ri = 0; Ri <= Fi.GetReflexion(); ++Ri)
        for (int32_t Ki = 0; Ki < NumRotaciones(Fi.GetRotacion()); ++Ki)
          for (int32_t Rj = 0; Rj <= Fj.GetReflexion(); ++Rj)
            for (int32_t Kj = 0; Kj < NumRotaciones(Fj.GetRotacion()); ++Kj) {
              const int32_t A = gn((Ki * Fi.GetRotacion() - Kj * Fj.GetRotacion()) * fs(Rj));
              Pares.insert({I, J, (Ri + Rj) % 2, A});
            }
    }
  Informe.Inicializar(int32_t(std::min<size_t>(Pares.size(), INT32_MAX)), TextoCalculandoHodografos);
  for (const TPar &P : Pares) {
    THodografo H;
    BaseHods.Obtener(Fig(P.Movil), Fig(P.Fija), P.Reflexion, P.Angulo, H);
    Informe.EnCurso(0, 0);
  }
}

// Hods[N][j]: figure j at each orientation around the block of N placements.
void TBuscaPuzles::HodografosNivel(size_t N) {
  std::vector<THodsOrientados> &Nivel = Hods[N];
  const TUbicacion &Ultima = Bloque[N - 1];
  TFigura &FUltima = Fig(Ultima.Figura);
  MHodografo Trabajos;
  for (int32_t J = Semilla; J < int32_t(Lista.size()); ++J) {
    TFigura &F = Fig(J);
    Nivel[size_t(J)] = THodsOrientados(F.GetRotacion(), F.GetReflexion());
    for (int32_t R = 0; R <= F.GetReflexion(); ++R)
      for (int32_t K = 0; K < NumRotaciones(F.GetRotacion()); ++K) {
        const int32_t A = K * F.GetRotacion();
        THodografo H;
        BaseHods.ObtenerHodografo(F, FUltima, R, A, Ultima.Reflexion, Ultima.Rotacion, H);
        if (N == 1) {
          Nivel[size_t(J)].En(R, A) = std::move(H);
        } else {
          Trabajos.push_back({Hods[N - 1][size_t(J)].En(R, A), H + Ultima.Pos});
        }
      }
  }
  if (N == 1) return;
  AHodografo Uniones;
  UnionParalela(Trabajos, nullptr, Uniones);
  size_t I = 0;
  for (int32_t J = Semilla; J < int32_t(Lista.size()); ++J) {
    const TFigura &F = Fig(J);
    for (int32_t R = 0; R <= F.GetReflexion(); ++R)
      for (int32_t K = 0; K < NumRotaciones(F.GetRotacion()); ++K)
        Nivel[size_t(J)].En(R, K * F.GetRotacion()) = std::move(Uniones[I++]);
  }
}

void TBuscaPuzles::Buscar(const TRectangulo &B, int32_t Distintas, int64_t Area) {
  const size_t N = Bloque.size();
  const int64_t AreaB = B.Area();
  const double Razon = AreaB > 0 ? double(Area) / double(AreaB) : 0.0;
  if (Razon > MejorRazon[N]) {
    MejorRazon[N] = Razon;
    MejorBloque[N] = Bloque;
  } else if (N > 3) {
    return;
  }
  if (int32_t(N) >= Nivel) return;

  HodografosNivel(N);
  std::array<TPoloPuzle, AnchoHaz> Haz{};
  // Placements of the block as figure indices, for the exact overlap check.
  AUbicacion Colocadas = Bloque;
  for (TUbicacion &U : Colocadas) U.Figura = Lista[size_t(U.Figura)];
  const TCoordenada Centro = B.Centro();
  for (int32_t J = N == 1 ? Semilla + 1 : Semilla; J < int32_t(Lista.size()); ++J) {
    const TFigura &F = Fig(J);
    if (F.MulPuzle <= 0) continue;
    if (ConLimite && EnUso[size_t(J)] == 0 && Distintas >= Limite) continue;
    for (int32_t R = 0; R <= F.GetReflexion(); ++R)
      for (int32_t K = 0; K < NumRotaciones(F.GetRotacion()); ++K) {
        const int32_t A = K * F.GetRotacion();
        const TRectangulo Rj = F.GetRectRot(R, A);
        APolo Polos;
        PolosHod(Hods[N][size_t(J)].En(R, A), Polos, {B.X1 - Rj.X1, B.Y1 - Rj.Y1});
        for (const TPolo &P : Polos) {
          TPoloPuzle C;
          C.Figura = J;
          C.Pos = P.Pos;
          C.Rotacion = A;
          C.Reflexion = R;
          C.RectFig = Rj + P.Pos;
          C.RectUnion = B | C.RectFig;
          if (C.RectUnion.Largo() > Largo || C.RectUnion.Ancho() > Ancho) continue;
          C.DistCentro = Distancia(P.Pos, Centro);
          C.Encaje = Encaje(B, C.RectFig);
          C.Hueco = P.Hueco != 0;
          C.Valido = true;
          size_t Sitio = 0;
          while (Sitio < AnchoHaz && Haz[Sitio].Valido && !Supera(C, Haz[Sitio])) ++Sitio;
          if (Sitio == AnchoHaz) continue;
          // The hodographs keep the shapes apart; the exact check refuses a
          // pole that rounding of a turned outline let through.
          TUbicacion U;
          U.Figura = Lista[size_t(J)];
          U.Pos = P.Pos;
          U.Rotacion = A;
          U.Reflexion = R;
          if (SolapaAlguna(Figs, {U}, Colocadas)) continue;
          std::move_backward(Haz.begin() + Sitio, Haz.end() - 1, Haz.end());
          Haz[Sitio] = C;
        }
      }
  }

  for (const TPoloPuzle &C : Haz) {
    if (!C.Valido) break;
    TFigura &F = Fig(C.Figura);
    TUbicacion U;
    U.Figura = C.Figura;
    U.Pos = C.Pos;
    U.Rotacion = C.Rotacion;
    U.Reflexion = C.Reflexion;
    U.Rect = C.RectFig;
    Bloque.push_back(U);
    --F.MulPuzle;
    const bool Nueva = ConLimite && EnUso[size_t(C.Figura)]++ == 0;
    Buscar(C.RectUnion, Distintas + (Nueva ? 1 : 0), Area + F.GetArea());
    if (ConLimite) --EnUso[size_t(C.Figura)];
    ++F.MulPuzle;
    Bloque.pop_back();
  }
  Informe.EnCurso(0, 0);
}

void TBuscaPuzles::Ejecutar(MUbicacion &Puzles) {
  Puzles.clear();
  BaseHods.RegistrarFiguras(Figs);
  PrepararLista();
  LlenarBase();

  const int32_t Niveles = std::max(Nivel, 1);
  Hods.assign(size_t(Niveles), std::vector<THodsOrientados>(Lista.size()));
  EnUso.assign(Lista.size(), 0);
  for (Semilla = 0; Semilla < int32_t(Lista.size()); ++Semilla) {
    TFigura &F = Fig(Semilla);
    TUbicacion U;
    U.Figura = Semilla;
    U.Rotacion = F.Indice;
    U.Rect = F.GetRectRot(0, F.Indice);
    Bloque = {U};
    --F.MulPuzle;
    if (ConLimite) ++EnUso[size_t(Semilla)];
    Informe.Inicializar(std::max(0, Nivel - 3) * 2 + 100, std::string(TextoCalculandoPuzles) + " (" +
                                                              std::to_string(Lista.size() - size_t(Semilla)) +
                                                              ")");
    MejorRazon.assign(size_t(Niveles) + 1, 0.0);
    MejorBloque.assign(size_t(Niveles) + 1, {});
    Buscar(U.Rect, 1, F.GetArea());
    for (int32_t N = 2; N <= Nivel; ++N)
      if (!MejorBloque[size_t(N)].empty()) Puzles.push_back(MejorBloque[size_t(N)]);
    Informe.Finalizar("", int32_t(std::min<size_t>(Puzles.size(), INT32_MAX)));
    ++F.MulPuzle;
    if (ConLimite) --EnUso[size_t(Semilla)];
  }
  for (AUbicacion &P : Puzles)
    for (TUbicacion &U : P) U.Figura = Fig(U.Figura).Dueno;
}

} // namespace

void CalcularPuzles(AFigura &Figs, int32_t Largo, int32_t Ancho, int32_t Rotacion, int32_t Nivel, int32_t Limite,
                    MUbicacion &Puzles, const TCallBackProgreso &Progreso) {
  // The copies lent to the block go back however the search ends (a
  // cancel included).
  struct TRestaurarCopias {
    AFigura &Figs;
    std::vector<int32_t> Copias;
    ~TRestaurarCopias() {
      for (size_t I = 0; I < Figs.size(); ++I) Figs[I].MulPuzle = Copias[I];
    }
  } Restaurar{Figs, {}};
  for (const TFigura &F : Figs) Restaurar.Copias.push_back(F.MulPuzle);
  TBuscaPuzles Busca(Figs, Largo, Ancho, Rotacion, Nivel, Limite, Progreso);
  Busca.Ejecutar(Puzles);
}

} // namespace MotorUbi
