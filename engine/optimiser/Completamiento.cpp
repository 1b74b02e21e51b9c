// Completamiento.cpp - completion of the rounded solution: new patterns that
// carry the pieces still missing, found by a bounded depth-first search over
// the free rectangles of a guillotine tree in integer units.
#include "optimiser/Mochila.h"

#include "model/Calculo.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "optimiser/ProgresoCalculo.h"

#include <algorithm>

// Working tree and search of one Completar call.

struct TNodoComp {
  const TRedravo *Redravo = nullptr;
  // Index of the first candidate worth testing here; both parts of a cut inherit it, because a
  // block too large for this rectangle is too large for its parts too.
  int32_t Cursor = 0;
  // 0 for a leaf, 1 for a cut that divides Largo, -1 for one that divides Ancho. Posicion is the
  // size of the first part along the divided side.
  int32_t Direccion = 0;
  int32_t Posicion = 0;
  int32_t Largo = 0, Ancho = 0;
  // Distance of the rectangle's low edge from the bottom of the sheet, needed because AgaOK judges
  // a block by the height at which it lies.
  int32_t Altura = 0;
  std::unique_ptr<TNodoComp> Hijo1, Hijo2;
  // Set for cuts and filled leaves taken over from a given pattern; the search neither lists nor
  // rewrites them.
  bool Fijo = false;
  TDravo *Origen = nullptr; // the node of the given pattern, for a Fijo node

  // Deep copy, so that the best tree survives when the search takes its own tree apart again.
  // Origen still points to the same pattern node.
  std::unique_ptr<TNodoComp> Copia() const {
    auto C = std::make_unique<TNodoComp>();
    C->Redravo = Redravo;
    C->Cursor = Cursor;
    C->Direccion = Direccion;
    C->Posicion = Posicion;
    C->Largo = Largo;
    C->Ancho = Ancho;
    C->Altura = Altura;
    C->Fijo = Fijo;
    C->Origen = Origen;
    if (Hijo1)
      C->Hijo1 = Hijo1->Copia();
    if (Hijo2)
      C->Hijo2 = Hijo2->Copia();
    return C;
  }
};

// A free leaf waiting in the search's stack. DirPadre is the direction of the cut that made it (0
// at the root) and Nivel that cut's level; together they tell whether a further cut opens a new
// level.
struct TLibre {
  TNodoComp *Nodo;
  int32_t DirPadre;
  int32_t Nivel;
};

// The search changes one tree in place and undoes each step on the way back. It also books placed
// pieces directly in the knapsack's Faltan, so every Contar with +1 needs its match with -1 before
// control leaves normally.
class TBusquedaComp {
public:
  TBusquedaComp(TMochila &AM, const APRedravo &ACands) : M(AM), T(AM.Tecnos), Cands(ACands) {
    PorPieza.assign(M.Piezas.size(), 0);
    for (int32_t iPieza = 1; iPieza <= M.GetCantPiezas(); ++iPieza)
      if (M.Faltan[static_cast<size_t>(iPieza)] > 0)
        Faltantes += M.Faltan[static_cast<size_t>(iPieza)];
    NivelesPermitidos = T.LimitarNivel ? T.NivelDravo : SinLimite;
    Barras = M.Vix->GetEsBarras();
  }

  // Prepares the best of one material.
  void NuevoMaterial() {
    // With the best area at 0, a tree that places nothing can still become Mejor through its
    // remnant; the caller therefore has to look at UsadaMejor as well.
    Mejor.reset();
    UsadaMejor = 0;
    CortesMejor = SinLimite;
    LibreMejor = 0;
  }

  // Searches from Raiz with its free leaves listed by the caller.
  void Desde(std::unique_ptr<TNodoComp> ARaiz, int32_t ACortes) {
    // Moving the pointer leaves the nodes where they are, so the leaves listed beforehand stay
    // valid.
    Raiz = std::move(ARaiz);
    Cortes = ACortes;
    Buscar(0);
    // Buscar puts back every leaf it took, so the starting leaves are still listed here and would
    // mix with those of the next start.
    Libres.clear();
    AreaLibre = 0;
  }

  void Listar(TNodoComp *N, int32_t DirPadre, int32_t Nivel) {
    Libres.push_back({N, DirPadre, Nivel});
    AreaLibre += static_cast<int64_t>(N->Largo) * N->Ancho;
  }

  // Starts the piece counters from the pieces already in a given pattern.
  void ContarExistentes(TPatron &P) {
    for (TPieza *Pieza : P.GetPiezas())
      if (Pieza->Tag > 0 && PorPieza[static_cast<size_t>(Pieza->Tag)]++ == 0)
        ++Distintas;
  }
  int32_t NivelesLimite() const { return NivelesPermitidos; }

  int32_t MinUtil = 1;
  std::unique_ptr<TNodoComp> Mejor;
  int64_t UsadaMejor = 0, LibreMejor = 0;
  int32_t CortesMejor = SinLimite;

private:
  // Once a complete tree has been found, only the remnant or the cuts can improve, and 100 pruned
  // branches without success are enough.
  int32_t LimiteVisitas() const { return Completo ? 100 : M.Progreso->GetLimiteComp(); }

  int64_t MayorResto() const {
    int64_t Mayor = 0;
    for (int64_t A : Restos)
      Mayor = std::max(Mayor, A);
    return Mayor;
  }

  // Takes the first candidate in sorted order that passes every test; the search tries no second
  // candidate for the same rectangle.
  const TRedravo *ElegirBloque(TNodoComp &N) {
    int32_t Cursor = static_cast<int32_t>(Cands.size());
    const TRedravo *Elegido = nullptr;
    for (int32_t iCand = N.Cursor; iCand < static_cast<int32_t>(Cands.size()); ++iCand) {
      const TRedravo &R = *Cands[static_cast<size_t>(iCand)];
      if (R.Largo > N.Largo || R.Ancho > N.Ancho)
        continue;
      // Only size moves the cursor. A block refused for its counts, piece kinds or remnant must
      // stay reachable, since those answers can change after backtracking or in a smaller part.
      Cursor = std::min(Cursor, iCand);
      if (!M.CantsOK(R) || !DistintasOK(R) || !M.SobOK(R, N.Largo - R.Largo, N.Ancho - R.Ancho) ||
          !M.AgaOK(R, N.Altura))
        continue;
      Elegido = &R;
      break;
    }
    N.Cursor = Cursor;
    return Elegido;
  }

  bool DistintasOK(const TRedravo &R) const {
    if (!T.LimitarPiezas)
      return true;
    int32_t Nuevas = 0;
    for (int32_t iPieza : R.Ubi->Puzle->Piezas)
      if (PorPieza[static_cast<size_t>(iPieza)] == 0)
        ++Nuevas;
    return Distintas + Nuevas <= T.PiezasPatron;
  }

  // Books a block with Signo +1 and takes it back with -1. PorPieza counts placements that contain
  // the piece, not copies, so Distintas changes only at the first placement and the last removal.
  void Contar(const TRedravo &R, int32_t Signo) {
    const TPuzle &P = *R.Ubi->Puzle;
    for (size_t i = 0; i < P.Piezas.size(); ++i) {
      size_t iPieza = static_cast<size_t>(P.Piezas[i]);
      int32_t N = P.Cants[i] * R.Cant;
      int32_t Antes = M.Faltan[iPieza];
      M.Faltan[iPieza] -= Signo * N;
      // Only the positive part of Faltan counts as missing. With Antes 3 and N 5, Faltan becomes
      // -2 and Faltantes drops by 3; undoing it goes from -2 to 3 and adds the same 3 back.
      Faltantes -= std::max(0, Antes) - std::max(0, M.Faltan[iPieza]);
      if (Signo > 0 && PorPieza[iPieza]++ == 0)
        ++Distintas;
      if (Signo < 0 && --PorPieza[iPieza] == 0)
        --Distintas;
    }
  }

  // LargoCorte is the side the cut runs across, not the one it divides. Cortes is the count before
  // this cut, hence the strict comparison.
  bool CorteOK(int32_t Nivel, int32_t LargoCorte) const {
    return Nivel <= NivelesPermitidos && Cortes < T.DravosPatron && LargoCorte <= T.DravoMaximo;
  }

  // A cut in its parent's direction stays on the parent's level; a turn opens the next one. The
  // root has direction 0, so its first cut is on level 1.
  static int32_t NivelDe(const TLibre &L, int32_t Dir) { return L.Nivel + (L.DirPadre != Dir ? 1 : 0); }

  void Completa() {
    Completo = Faltantes == 0;
    int64_t Mayor = MayorResto();
    // Order of merit: more piece area, then a larger single remnant, then fewer cuts.
    bool EsMejor = Usada > UsadaMejor || (Usada == UsadaMejor && Mayor > LibreMejor) ||
                   (Usada == UsadaMejor && Mayor == LibreMejor && Cortes < CortesMejor);
    if (!EsMejor)
      return;
    Mejor = Raiz->Copia();
    UsadaMejor = Usada;
    LibreMejor = Mayor;
    CortesMejor = Cortes;
    // An improvement renews the whole allowance of pruned branches.
    Visitas = 0;
  }

  // Cuts N in direction Dir at Pos: the first part keeps R, the second is listed.
  TNodoComp *Cortar(TNodoComp &N, int32_t Dir, int32_t Pos, const TLibre &Origen, int32_t Nivel) {
    N.Direccion = Dir;
    N.Posicion = Pos;
    N.Hijo1 = std::make_unique<TNodoComp>();
    N.Hijo2 = std::make_unique<TNodoComp>();
    TNodoComp &A = *N.Hijo1, &B = *N.Hijo2;
    A.Cursor = B.Cursor = N.Cursor;
    A.Redravo = N.Redravo;
    N.Redravo = nullptr;
    if (Dir == 1) {
      A.Largo = Pos;
      A.Ancho = N.Ancho;
      // The separation is lost between the parts: Largo 1000 cut at 300 with a separation of 5
      // leaves 695 for the second part.
      B.Largo = N.Largo - Pos - T.DistanciaPiezas;
      B.Ancho = N.Ancho;
      A.Altura = B.Altura = N.Altura;
    } else {
      A.Largo = B.Largo = N.Largo;
      A.Ancho = Pos;
      B.Ancho = N.Ancho - Pos - T.DistanciaPiezas;
      A.Altura = N.Altura;
      // The second part of a -1 cut lies above the first and the separation, so its height grows
      // by both.
      B.Altura = N.Altura + Pos + T.DistanciaPiezas;
    }
    ++Cortes;
    Listar(&B, Dir, Nivel);
    (void)Origen;
    return &A;
  }

  // Cortar handed the block down to the first part, perhaps twice, so it is fetched from the
  // innermost first child before the children are destroyed. The next direction then finds N whole
  // and still filled.
  void Descortar(TNodoComp &N) {
    TNodoComp *Hoja = N.Hijo1.get();
    while (Hoja->Hijo1)
      Hoja = Hoja->Hijo1.get();
    N.Redravo = Hoja->Redravo;
    N.Direccion = 0;
    N.Hijo1.reset();
    N.Hijo2.reset();
  }

  // Two cuts around R: first in direction Dir (along its used size), then
  // across inside the first part.
  bool Partir(TNodoComp &N, const TRedravo &R, const TLibre &L, int32_t Dir) {
    int32_t Usado1 = Dir == 1 ? R.Largo : R.Ancho, Total1 = Dir == 1 ? N.Largo : N.Ancho;
    int32_t Usado2 = Dir == 1 ? R.Ancho : R.Largo, Total2 = Dir == 1 ? N.Ancho : N.Largo;
    // For N of 1000 x 600, R of 400 x 300, no separation and Dir 1, the first cut at 400 is 600
    // long and frees 600 x 600; the second at 300 is 400 long and frees 400 x 300. With Dir -1 the
    // larger free part is 1000 x 300 instead.
    int32_t Nivel1 = NivelDe(L, Dir);
    if (Total1 - Usado1 < MinUtil || !CorteOK(Nivel1, Total2))
      return false;
    TNodoComp *Primera = Cortar(N, Dir, Usado1, L, Nivel1);
    int32_t Nivel2 = Nivel1 + 1;
    // Without this cut the strip beside R stays in its leaf as waste. When it is made, its free
    // part is listed last and therefore filled first.
    if (Total2 - Usado2 >= MinUtil && CorteOK(Nivel2, Usado1))
      Cortar(*Primera, -Dir, Usado2, L, Nivel2);
    return true;
  }

  // Handles the last listed leaf, then calls itself for the rest; an empty list means a finished
  // tree. On return Libres, AreaLibre, Cortes, Faltan and the tree are as they were on entry,
  // which the callers' own undoing relies on.
  void Buscar(int64_t AUsada) {
    Usada = AUsada;
    if (Visitas > LimiteVisitas())
      return;
    if (Libres.empty()) {
      Completa();
      return;
    }
    // Even filling all the free area could not reach the best, or, once complete, leave a larger
    // remnant among the open leaves. Equality goes on, because ties are decided by remnant and
    // cuts.
    if ((!Completo && Usada + AreaLibre < UsadaMejor) || (Completo && AreaLibre < LibreMejor)) {
      ++Visitas;
      return;
    }
    TLibre L = Libres.back();
    Libres.pop_back();
    TNodoComp &N = *L.Nodo;
    int64_t AreaN = static_cast<int64_t>(N.Largo) * N.Ancho;
    AreaLibre -= AreaN;
    size_t CantLibres = Libres.size();
    int64_t AreaGuardada = AreaLibre;
    int32_t CortesGuardados = Cortes;
    // Inner calls restore their own leaves, so shrinking the list only drops those added by
    // Partir.
    auto Restaurar = [&] {
      Libres.resize(CantLibres);
      AreaLibre = AreaGuardada;
      Cortes = CortesGuardados;
    };

    if (const TRedravo *R = ElegirBloque(N)) {
      N.Redravo = R;
      Contar(*R, +1);
      int64_t Nueva = AUsada + R->AreaPiezas();
      bool Partido = false;
      for (int32_t Dir : {1, -1}) {
        // Bars are divided along their length only.
        if (Dir == -1 && Barras)
          break;
        if (!Partir(N, *R, L, Dir))
          continue;
        Partido = true;
        Buscar(Nueva);
        // Must come before Descortar: the dropped entries point to the nodes it destroys.
        Restaurar();
        Descortar(N);
      }
      // Neither direction leaves a usable part or an allowed cut, so the block takes the whole
      // leaf.
      if (!Partido)
        Buscar(Nueva);
      Contar(*R, -1);
      N.Redravo = nullptr;
    } else {
      // No candidate fits: the rectangle becomes a remnant, and its area counts for MayorResto
      // while the other leaves are filled.
      Restos.push_back(AreaN);
      Buscar(AUsada);
      Restos.pop_back();
    }
    Restaurar();
    Usada = AUsada;
    Libres.push_back(L);
    AreaLibre += AreaN;
  }

  TMochila &M;
  const TTecnos &T;
  const APRedravo &Cands;
  std::unique_ptr<TNodoComp> Raiz;
  std::vector<TLibre> Libres;
  std::vector<int64_t> Restos;
  int64_t AreaLibre = 0;
  int64_t Usada = 0;
  int32_t Cortes = 0;
  AInt32 PorPieza;
  int32_t Distintas = 0;
  int64_t Faltantes = 0;
  int32_t NivelesPermitidos = SinLimite;
  int32_t Visitas = 0;
  bool Completo = false;
  bool Barras = false;
};

static std::unique_ptr<TNodoComp> NodoLibre(int32_t L, int32_t A) {
  auto N = std::make_unique<TNodoComp>();
  N->Largo = L;
  N->Ancho = A;
  return N;
}



namespace {

// Writes the tree below Nodo, turning internal units into user units. Leaves without a block are
// left as they are.
void EscribirNodo(const TMochila &M, const TNodoComp &N, TDravo *Nodo,
                  const std::function<void(const TRedravo &, TDravo *)> &Asignar) {
  if (N.Direccion != 0) {
    Nodo->InternalData(N.Direccion, static_cast<float>(M.Vix->UserDim(N.Posicion)), 0, 0, 0, 0, nullptr, false,
                       nullptr, 0);
    auto A = std::make_unique<TDravo>(Nodo->GetPatron()), B = std::make_unique<TDravo>(Nodo->GetPatron());
    // SetHijos takes the ownership, so the plain pointers are kept for the recursion.
    TDravo *PA = A.get(), *PB = B.get();
    Nodo->SetHijos(std::move(A), std::move(B));
    EscribirNodo(M, *N.Hijo1, PA, Asignar);
    EscribirNodo(M, *N.Hijo2, PB, Asignar);
    return;
  }
  if (N.Redravo)
    Asignar(*N.Redravo, Nodo);
}

} // namespace

namespace {

// The given tree in internal units: cuts and filled leaves are kept as they
// are, remnant leaves are free.
std::unique_ptr<TNodoComp> CopiarArbol(const TVix &V, TDravo &D) {
  auto N = std::make_unique<TNodoComp>();
  const TDravo::TDD &R = D.GetDD();
  N->Largo = V.InternalDim(R.X2 - R.X1);
  N->Ancho = V.InternalDim(R.Y2 - R.Y1);
  N->Altura = V.InternalDim(R.Y1);
  // Links the free leaf to the pattern node that will receive its filling; the pattern's tree must
  // not be restructured between this copy and EscribirSobreOrigen.
  N->Origen = &D;
  if (D.GetEsDravo()) {
    N->Fijo = true;
    N->Direccion = D.GetDir();
    N->Posicion = V.InternalDim(D.GetDim());
    N->Hijo1 = CopiarArbol(V, *D.GetIzq());
    N->Hijo2 = CopiarArbol(V, *D.GetDer());
  } else {
    N->Fijo = !D.GetEsSobrante();
  }
  return N;
}

} // namespace

// Free leaves of the given tree, within the cut levels and cuts allowed.
static void ListarLibres(TBusquedaComp &B, TNodoComp &N, int32_t DirPadre, int32_t Nivel, int32_t &Cortes,
                         const TTecnos &T) {
  if (N.Direccion != 0) {
    int32_t Propio = Nivel + (N.Direccion != DirPadre ? 1 : 0);
    ++Cortes;
    // Nothing below can be cut further, so its free leaves are not offered. Cortes is shared by
    // the whole walk and becomes the search's starting count.
    if (Propio > B.NivelesLimite() || Cortes >= T.DravosPatron)
      return;
    ListarLibres(B, *N.Hijo1, N.Direccion, Propio, Cortes, T);
    ListarLibres(B, *N.Hijo2, N.Direccion, Propio, Cortes, T);
    return;
  }
  if (!N.Fijo)
    B.Listar(&N, DirPadre, Nivel);
}

bool TMochila::AnalizarSobrante(TPatron &Patron, TBusquedaComp &B, const ADouble &Pesos) {
  TDravo &Raiz = *Patron.GetRaiz();
  // The copies the pattern holds before completion: what filling adds on
  // top of them is new.
  AInt32 Antes(Piezas.size(), 0);
  if (LlevaRelleno())
    for (int32_t iPieza : PiezasForma)
      Antes[static_cast<size_t>(iPieza)] = Patron.GetMulPieza(Piezas[static_cast<size_t>(iPieza)]->GetID());
  {
    // The remnants are rearranged before the tree is copied, so that Origen refers to the final
    // nodes.
    TCambioDravo Cambio(Raiz);
    Raiz.CortarSobrante(true);
    Raiz.OrdenarSobrante();
    Raiz.UnirSobrante(false);
  }
  auto Trabajo = CopiarArbol(*Vix, Raiz);
  B.ContarExistentes(Patron);
  B.NuevoMaterial();
  // Only a tree that places something is kept.
  B.UsadaMejor = 1;
  int32_t Cortes = 0;
  ListarLibres(B, *Trabajo, 0, 0, Cortes, Tecnos);
  B.Desde(std::move(Trabajo), Cortes);
  // Without a better tree the pattern can still gain from filling, and that alone decides the
  // result.
  if (!B.Mejor)
    return LlevaRelleno() && RellenarPatron(Patron, Pesos, &Antes);
  {
    TCambioDravo Cambio(Raiz);
    EscribirSobreOrigen(*B.Mejor);
  }
  if (LlevaRelleno())
    RellenarPatron(Patron, Pesos, &Antes);
  return true;
}

// Walks down through the fixed cuts and writes only at formerly free leaves. Nodes made by the
// search have no Origen, but they lie below such a leaf and are written by EscribirNodo.
void TMochila::EscribirSobreOrigen(const TNodoComp &N) {
  if (N.Fijo) {
    if (N.Direccion != 0) {
      EscribirSobreOrigen(*N.Hijo1);
      EscribirSobreOrigen(*N.Hijo2);
    }
    return;
  }
  EscribirNodo(*this, N, N.Origen, [this](const TRedravo &R, TDravo *Nodo) { AsignarRedravo(R, Nodo); });
}

bool TMochila::Completar(std::unique_ptr<TPatron> &Patron, bool Analizar) {
  if (!Analizar && PorPiezaBarras)
    return CompletarBarra(Patron);
  ActualizarDispMat();
  ActualizarFaltantePzas();
  std::vector<int32_t> ConUnidades;
  double Escala = Progreso->Escala;
  CostoMax = 0;
  for (int32_t iMat = 1; iMat <= GetCantMats(); ++iMat)
    if (Disponibles[static_cast<size_t>(iMat)] > 0) {
      ConUnidades.push_back(iMat);
      CostoMax = std::max(CostoMax, Materiales[static_cast<size_t>(iMat)]->GetCostoCalculo(Escala));
    }
  if (ConUnidades.empty())
    return false;
  // Pieces no longer missing keep weight 0, so a block's value comes from missing pieces.
  ADouble Pesos(Piezas.size() + Materiales.size(), 0.0);
  int32_t Menor = SinLimite;
  bool Barras = Vix->GetEsBarras();
  for (int32_t iPieza = 1; iPieza <= GetCantPiezas(); ++iPieza) {
    if (Faltan[static_cast<size_t>(iPieza)] <= 0)
      continue;
    Pesos[static_cast<size_t>(iPieza)] = static_cast<double>(Piezas[static_cast<size_t>(iPieza)]->AreaCalc());
    int32_t L = LargoPza[static_cast<size_t>(iPieza)], A = AnchoPza[static_cast<size_t>(iPieza)];
    Menor = std::min(Menor, Barras ? L : std::min(L, A));
  }
  ValorarPuzles(Pesos);
  APRedravo Cands;
  for (TRedravo *R : Redravos)
    if (R->Valor() > 1e-9 && CantsOK(*R))
      Cands.push_back(R);
  QuickSort(
      Cands, [](const TRedravo *A, const TRedravo *B) { return *A > *B; }, 0,
      static_cast<int64_t>(Cands.size()) - 1);
  if (Cands.empty())
    return false;
  TBusquedaComp B(*this, Cands);
  // A cut must leave room for the separation and the smallest missing side: with 5 and 80, a rest
  // of 84 is not cut off but 85 is.
  B.MinUtil = std::max<int64_t>(1, static_cast<int64_t>(Tecnos.DistanciaPiezas) + (Menor == SinLimite ? 0 : Menor));
  if (Analizar)
    return AnalizarSobrante(*Patron, B, Pesos);
  Redravos = Cands;
  AInt32 PuntosX, PuntosY;
  PuntosReticulados(Cands, PuntosX, PuntosY, false);
  int32_t Pasos = 0;
  for (int32_t iMat : ConUnidades) {
    int32_t L = LargoMat[static_cast<size_t>(iMat)], W = AnchoMat[static_cast<size_t>(iMat)];
    Pasos += 1;
    if (Tecnos.DravoMaximo >= W)
      Pasos += static_cast<int32_t>(std::count_if(PuntosX.begin(), PuntosX.end(), [L](int32_t X) { return X > 0 && X < L; }));
    if (Tecnos.DravoMaximo >= L)
      Pasos += static_cast<int32_t>(std::count_if(PuntosY.begin(), PuntosY.end(), [W](int32_t Y) { return Y > 0 && Y < W; }));
  }
  Progreso->IniciarProgreso(Pasos);

  int32_t iElegido = 0;
  std::unique_ptr<TNodoComp> Elegido;
  double MejorPuntaje = 1.7e308, MejorAprov = 0;
  int64_t MejorUsada = 0;
  bool Ponderar = Vix->GetCalculo()->GetCriteComp() == ccPonderarCostoAprov;
  // Compares the best tree of one material with the choice so far and takes it over by moving,
  // which leaves B.Mejor empty.
  auto Elegir = [&](int32_t iMat) {
    int32_t L = LargoMat[static_cast<size_t>(iMat)], W = AnchoMat[static_cast<size_t>(iMat)];
    if (!B.Mejor || B.UsadaMejor <= 0)
      return;
    double Aprov = static_cast<double>(B.UsadaMejor) / (static_cast<double>(L) * W);
    bool Tomar;
    if (Ponderar && CostoMax > 0 && Aprov > 0) {
      // Relative cost per used share, lower is better: cost 80 of at most 100 at 0.8 use gives 1.0
      // and beats cost 100 at 0.9 use, about 1.11.
      double Puntaje = Materiales[static_cast<size_t>(iMat)]->GetCostoCalculo(Escala) / CostoMax / Aprov;
      Tomar = Puntaje < MejorPuntaje - 1e-9 || (EQ(Puntaje, MejorPuntaje, 1e-9) && Aprov > MejorAprov);
      if (Tomar)
        MejorPuntaje = Puntaje;
    } else {
      Tomar = B.UsadaMejor > MejorUsada || (B.UsadaMejor == MejorUsada && Aprov > MejorAprov);
    }
    if (!Tomar)
      return;
    MejorUsada = B.UsadaMejor;
    MejorAprov = Aprov;
    iElegido = iMat;
    Elegido = std::move(B.Mejor);
  };
  try {
    for (int32_t iMat : ConUnidades) {
      int32_t L = LargoMat[static_cast<size_t>(iMat)], W = AnchoMat[static_cast<size_t>(iMat)];
      B.NuevoMaterial();
      try {
        auto Raiz = NodoLibre(L, W);
        B.Listar(Raiz.get(), 0, 0);
        B.Desde(std::move(Raiz), 0);
        Progreso->IncrementarProgreso(0);
        // Repeats the search with a prescribed first cut at every grid point, reaching trees that
        // cuts placed around the first block would not give. The best is shared by all starts of
        // the material.
        auto Inicios = [&](int32_t Dir, const AInt32 &Puntos, int32_t Total) {
          for (int32_t P : Puntos) {
            if (P <= 0 || P >= Total)
              continue;
            if (Total - P - Tecnos.DistanciaPiezas >= Tecnos.SobranteMinimo) {
              auto R = NodoLibre(L, W);
              R->Direccion = Dir;
              R->Posicion = P;
              R->Hijo1 = Dir == 1 ? NodoLibre(P, W) : NodoLibre(L, P);
              R->Hijo2 = Dir == 1 ? NodoLibre(L - P - Tecnos.DistanciaPiezas, W)
                                  : NodoLibre(L, W - P - Tecnos.DistanciaPiezas);
              if (Dir == -1)
                R->Hijo2->Altura = P + Tecnos.DistanciaPiezas;
              // Both parts already lie under one cut on level 1, which is why Desde starts with
              // one cut.
              B.Listar(R->Hijo1.get(), Dir, 1);
              B.Listar(R->Hijo2.get(), Dir, 1);
              B.Desde(std::move(R), 1);
            }
            Progreso->IncrementarProgreso(0);
          }
        };
        if (Tecnos.DravoMaximo >= W)
          Inicios(1, PuntosX, L);
        if (!Barras && Tecnos.DravoMaximo >= L)
          Inicios(-1, PuntosY, W);
      } catch (const ECalculoForzado &) {
        // A forced end keeps what has been found: the interrupted material still competes, the
        // remaining ones are skipped and the pattern is built as usual.
        Progreso->SetForced(false);
        Elegir(iMat);
        break;
      }
      Elegir(iMat);
    }
  } catch (...) {
    Progreso->FinalizarProgreso();
    throw;
  }
  Progreso->FinalizarProgreso();
  // Nothing fits on any material: no empty pattern.
  if (iElegido == 0 || !Elegido)
    return false;
  // The caller's pattern is replaced only here, so a false result or an exception during the
  // search leaves it untouched.
  Patron = std::make_unique<TPatron>(Vix, Materiales[static_cast<size_t>(iElegido)]);
  EscribirNodo(*this, *Elegido, Patron->GetRaiz(),
               [this](const TRedravo &R, TDravo *Nodo) { AsignarRedravo(R, Nodo); });
  Patron->InvalidarCaches();
  if (LlevaRelleno())
    RellenarPatron(*Patron, Pesos, nullptr);
  return true;
}
