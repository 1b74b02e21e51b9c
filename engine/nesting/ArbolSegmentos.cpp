// ArbolSegmentos.cpp - cover counting over the sweep positions.
#include "nesting/ArbolSegmentos.h"

#include "nesting/Excepciones.h"

#include <cassert>

namespace MotorUbi {

// Nodes are stored heap-fashion from index 1, the children of K being 2K and 2K+1, and the root
// spans positions 1 to P-1. With P = 6 the root is [1,5], its children are [1,3] and [3,5], and
// the leaves run from [1,2] to [4,5]. Any earlier cover is dropped.
void TArbolSegmentos::Construir(int32_t P, TModoSegmentos ModoArbol, ISumideroContorno *SumideroArbol) {
  Modo = ModoArbol;
  Sumidero = SumideroArbol;
  const size_t Nodos = 4 * size_t(P < 1 ? 1 : P) + 2;
  Lo.assign(Nodos, 0);
  Hi.assign(Nodos, 0);
  Cuenta.assign(Nodos, 0);
  Dueno.assign(Nodos, nullptr);
  Estado.assign(Nodos, TStatus::Empty);
  // Only msCuenta sizes these arrays here, and the side and point methods index them, so those
  // methods depend on a tree built in that mode.
  if (Modo == msCuenta) {
    Pasa.assign(Nodos, 0);
    ExtremoA.assign(Nodos, 0);
    ExtremoB.assign(Nodos, 0);
    VerticeA.assign(Nodos, 0);
    VerticeB.assign(Nodos, 0);
  }
  Tramos.clear();
  ConstruirNodo(1, 1, P - 1 < 1 ? 1 : P - 1);
}

// Both halves share the midpoint M because a node stands for a stretch between positions, not for
// a set of positions. A leaf is one step long.
void TArbolSegmentos::ConstruirNodo(int32_t K, int32_t L, int32_t H) {
  Lo[K] = L;
  Hi[K] = H;
  if (H - L <= 1) return;
  const int32_t M = (L + H) >> 1;
  ConstruirNodo(2 * K, L, M);
  ConstruirNodo(2 * K + 1, M, H);
}

// Full depends on the node's own count alone: two full children still make a Partial parent. The
// children's states must be current, hence the calls made after each descent.
void TArbolSegmentos::Recalcular(int32_t K) {
  if (Cuenta[K] != 0)
    Estado[K] = TStatus::Full;
  else if (EsHoja(K) || (Estado[2 * K] == TStatus::Empty && Estado[2 * K + 1] == TStatus::Empty))
    Estado[K] = TStatus::Empty;
  else
    Estado[K] = TStatus::Partial;
}

// Hands a full node's cover to its children so that part of it can change. The counts are added,
// since in counting mode a child may already hold its own.
void TArbolSegmentos::Bajar(int32_t K) {
  if (EsHoja(K)) return;
  for (int32_t Hijo : {2 * K, 2 * K + 1}) {
    Estado[Hijo] = TStatus::Full;
    Cuenta[Hijo] += Cuenta[K];
    Dueno[Hijo] = Dueno[K];
  }
  // Sides that spanned the whole node now count as passing its midpoint. With Cuenta = 2 on [1,5],
  // both children gain 2 and Pasa for position 3 gains 2.
  if (Modo == msCuenta) Pasa[K] += Cuenta[K];
  Dueno[K] = nullptr;
  Cuenta[K] = 0;
  Estado[K] = TStatus::Partial;
}

// --- Plain mode ----------------------------------------------------------------

void TArbolSegmentos::Alternar(int32_t K, TPiezaSegmentos *Pieza) {
  // An owned node is released and an unowned one is taken, so the two calls around a cover report
  // the same stretch once at each end.
  if (Dueno[K]) {
    Sumidero->AgregarTramo(Lo[K], Hi[K], Pieza, 3);
    Dueno[K] = nullptr;
  } else {
    Dueno[K] = Pieza;
    Sumidero->AgregarTramo(Lo[K], Hi[K], Pieza, 0);
  }
}

void TArbolSegmentos::Cambiar(TPiezaSegmentos *Pieza, int32_t D) {
  if (Pieza->Inferior < Pieza->Superior) DoCambiar(1, Pieza, D);
}

void TArbolSegmentos::DoCambiar(int32_t K, TPiezaSegmentos *P, int32_t D) {
  if (Cubierto(K, P) && Estado[K] != TStatus::Partial) {
    // The sink hears only of changes to or from zero. With D = +1, going 0 to 1 reports the
    // stretch and 1 to 2 is silent; with D = -1, 1 to 0 reports it again.
    if (Cuenta[K] == 0) Alternar(K, P);
    Cuenta[K] += D;
    if (Cuenta[K] == 0) Alternar(K, P);
    Recalcular(K);
    return;
  }
  if (EsHoja(K)) return;
  if (Estado[K] == TStatus::Full) Bajar(K);
  const int32_t M = Medio(K);
  // Strict comparisons keep a piece that merely touches the midpoint out of the other half: piece
  // 2..3 under [1,5] goes left only.
  if (M > P->Inferior) DoCambiar(2 * K, P, D);
  if (M < P->Superior) DoCambiar(2 * K + 1, P, D);
  Recalcular(K);
}

// --- Trapezoid mode ------------------------------------------------------------
//
// A count is only ever registered at a node whose children are empty (a full
// node is pushed down before anything below it changes). Registering it on a
// partly covered node as well would let one removal report a whole node as
// uncovered while a child still holds an older cover, and two trapezoids
// would then overlap where contours overlap.

void TArbolSegmentos::Cubrir(TPiezaSegmentos *Pieza) {
  if (Pieza->Inferior < Pieza->Superior) DoCubrir(1, Pieza);
}

void TArbolSegmentos::DoCubrir(int32_t K, TPiezaSegmentos *P) {
  if (Cubierto(K, P) && Estado[K] != TStatus::Partial) {
    // The piece that raises the count from zero stays the owner while further covers come and go,
    // and becomes the left side of the stretch Descubrir records.
    if (Cuenta[K] == 0) Dueno[K] = P;
    ++Cuenta[K];
    Recalcular(K);
    return;
  }
  if (EsHoja(K)) return;
  if (Estado[K] == TStatus::Full) Bajar(K);
  const int32_t M = Medio(K);
  if (M > P->Inferior) DoCubrir(2 * K, P);
  if (M < P->Superior) DoCubrir(2 * K + 1, P);
  Recalcular(K);
}

void TArbolSegmentos::Descubrir(TPiezaSegmentos *Pieza) {
  if (Pieza->Inferior < Pieza->Superior) DoDescubrir(1, Pieza);
}

void TArbolSegmentos::DoDescubrir(int32_t K, TPiezaSegmentos *P) {
  if (Cubierto(K, P) && Estado[K] == TStatus::Full) {
    if (--Cuenta[K] == 0) {
      // The descent runs from low to high positions, so neighbouring stretches arrive in sequence.
      // [1,3] followed by [3,5] with the same two sides becomes a single [1,5].
      if (!Tramos.empty() && Tramos.back().Hi == Lo[K] && Tramos.back().Izquierda == Dueno[K] &&
          Tramos.back().Derecha == P)
        Tramos.back().Hi = Hi[K];
      else
        Tramos.push_back({Lo[K], Hi[K], Dueno[K], P});
      Dueno[K] = nullptr;
    }
    Recalcular(K);
    return;
  }
  // An empty covered node means the pieces do not close; nothing to remove.
  if (EsHoja(K) || Estado[K] == TStatus::Empty) return;
  if (Estado[K] == TStatus::Full) Bajar(K);
  const int32_t M = Medio(K);
  if (M > P->Inferior) DoDescubrir(2 * K, P);
  if (M < P->Superior) DoDescubrir(2 * K + 1, P);
  Recalcular(K);
}

// --- Counting mode -------------------------------------------------------------

// The balances at a node's midpoint for a side passing by it; Signo is +1 when
// the side is put and -1 when it is taken away.
void TArbolSegmentos::ReglaMedio(int32_t K, const TPiezaSegmentos *P, int32_t Signo) {
  // An end whose bit in Extremos is clear counts as passing the midpoint and lowers its own
  // balance; one whose bit is set only raises the opposite balance. Putting 3..5 on [1,5] with
  // Extremos = 0 gives ExtremoA -1 and Pasa +1, and Signo = -1 undoes exactly that.
  const int32_t M = Medio(K);
  if (M == P->Inferior) {
    if ((P->Extremos & 1) == 0) {
      ExtremoA[K] -= Signo;
      Pasa[K] += Signo;
    } else {
      ExtremoB[K] += Signo;
    }
  } else if (M == P->Superior) {
    if ((P->Extremos & 2) == 0) {
      ExtremoB[K] -= Signo;
      Pasa[K] += Signo;
    } else {
      ExtremoA[K] += Signo;
    }
  } else if (P->Inferior < M && M < P->Superior) {
    Pasa[K] += Signo;
  }
  if (Pasa[K] < 0) throw EHodoCorrupto();
}

// Pairs vertices through a slot: the first waits in it, the second is linked to it and empties it.
// If the sink returns 7 and then 9, Enlazar gets (9, 7). Zero marks an empty slot, so a vertex
// number must not be 0.
void TArbolSegmentos::AlternarRanura(int32_t K, TPiezaSegmentos *Pieza, bool RanuraA) {
  int32_t &Vertice = RanuraA ? VerticeA[K] : VerticeB[K];
  const int32_t Nuevo = Sumidero->AgregarVertice(Medio(K), Pieza, RanuraA ? 1 : 4);
  if (Vertice != 0) {
    Sumidero->Enlazar(Nuevo, Vertice);
    Vertice = 0;
  } else {
    Vertice = Nuevo;
  }
}

// Reads the balances without changing them; only the vertex slots move. Whenever both slots
// toggle, A goes before B, which fixes the order in which the sink receives the vertices.
void TArbolSegmentos::ReglaEmision(int32_t K, TPiezaSegmentos *P) {
  const int32_t M = Medio(K);
  if (M == P->Inferior) {
    if ((P->Extremos & 1) == 0) {
      AlternarRanura(K, P, true);
      if (ExtremoB[K] != 0) AlternarRanura(K, P, false);
    } else if (ExtremoB[K] == 0) {
      AlternarRanura(K, P, false);
    }
  } else if (M == P->Superior) {
    if ((P->Extremos & 2) == 0) {
      if (ExtremoA[K] != 0) AlternarRanura(K, P, true);
      AlternarRanura(K, P, false);
    } else if (ExtremoA[K] == 0) {
      AlternarRanura(K, P, true);
    }
  } else if (P->Inferior < M && M < P->Superior) {
    if (ExtremoA[K] != 0) AlternarRanura(K, P, true);
    if (ExtremoB[K] != 0) AlternarRanura(K, P, false);
  }
}

void TArbolSegmentos::PonerLado(TPiezaSegmentos *Pieza) {
  if (Pieza->Inferior < Pieza->Superior) DoPonerLado(1, Pieza);
}

void TArbolSegmentos::DoPonerLado(int32_t K, TPiezaSegmentos *P) {
  // Unlike the other modes, this registers on a partly covered node too, so a full node may have
  // covers below it. Nothing has to be pushed down, because counts at different levels simply add
  // up.
  if (Cubierto(K, P)) {
    ++Cuenta[K];
    Recalcular(K);
    return;
  }
  if (EsHoja(K)) return;
  ReglaMedio(K, P, +1);
  const int32_t M = Medio(K);
  if (M > P->Inferior) DoPonerLado(2 * K, P);
  if (M < P->Superior) DoPonerLado(2 * K + 1, P);
  Recalcular(K);
}

void TArbolSegmentos::QuitarLado(TPiezaSegmentos *Pieza) {
  if (Pieza->Inferior < Pieza->Superior) DoQuitarLado(1, Pieza);
}

void TArbolSegmentos::DoQuitarLado(int32_t K, TPiezaSegmentos *P) {
  // A side put whole on a node may since have been pushed down. If 1..5 sat on the root and
  // removing 1..3 split it, removing 1..5 finds the root Partial, lowers its Pasa and takes one
  // count from each child.
  if (Cubierto(K, P) && Estado[K] == TStatus::Full) {
    --Cuenta[K];
    Recalcular(K);
    return;
  }
  // A side taken from an uncovered leaf was never put: the outline is open.
  if (EsHoja(K)) throw EHodoCorrupto();
  if (Estado[K] == TStatus::Full) Bajar(K);
  ReglaMedio(K, P, -1);
  const int32_t M = Medio(K);
  if (M > P->Inferior) DoQuitarLado(2 * K, P);
  if (M < P->Superior) DoQuitarLado(2 * K + 1, P);
  Recalcular(K);
}

void TArbolSegmentos::EmitirLado(TPiezaSegmentos *Pieza) {
  if (Pieza->Inferior < Pieza->Superior) DoEmitirLado(1, Pieza);
}

void TArbolSegmentos::DoEmitirLado(int32_t K, TPiezaSegmentos *P) {
  // A full node hides everything below it, so neither stretches nor vertices come out of it.
  // Covers are left untouched.
  if (Estado[K] == TStatus::Full) return;
  if (Cubierto(K, P) && Estado[K] == TStatus::Empty) {
    Sumidero->AgregarTramo(Lo[K], Hi[K], P, P->Clase);
    return;
  }
  if (EsHoja(K)) return;
  const int32_t M = Medio(K);
  if (M > P->Inferior) DoEmitirLado(2 * K, P);
  if (M < P->Superior) DoEmitirLado(2 * K + 1, P);
  // The midpoint yields vertices only when no side passes over it, and after both halves have
  // reported their stretches.
  if (Pasa[K] == 0) ReglaEmision(K, P);
}

// The node whose midpoint is L, or 0 when there is none (L being the highest
// position, which no closed outline puts a point on). Camino receives the
// nodes walked, from the root.
int32_t TArbolSegmentos::NodoDelPunto(int32_t L, bool BajarLlenos, bool ParaEnLlenos,
                                      std::vector<int32_t> &Camino) {
  int32_t K = 1;
  while (true) {
    if (ParaEnLlenos && Estado[K] == TStatus::Full) return 0;
    Camino.push_back(K);
    if (BajarLlenos && Estado[K] == TStatus::Full) Bajar(K);
    const int32_t M = Medio(K);
    if (M == L) return K;
    // Under [1,5], position 4 is found at [3,5], while 5 ends at leaf [4,5] without a match and
    // gives 0.
    if (EsHoja(K) || L < Lo[K] || L > Hi[K]) return 0;
    K = L < M ? 2 * K : 2 * K + 1;
  }
}

void TArbolSegmentos::QuitarPunto(TPiezaSegmentos *Pieza) {
  std::vector<int32_t> Camino;
  // Full nodes on the way are pushed down first, so Pasa includes the sides that were held as
  // whole-node counts.
  const int32_t K = NodoDelPunto(Pieza->Inferior, true, false, Camino);
  if (K != 0) {
    --Pasa[K];
    ++ExtremoA[K];
    ++ExtremoB[K];
  }
  // Deepest node first, since each state is derived from its children's. This also runs when no
  // node matched, as the walk may have pushed covers down.
  for (auto I = Camino.rbegin(); I != Camino.rend(); ++I) Recalcular(*I);
  if (K != 0 && Pasa[K] < 0) throw EHodoCorrupto();
}

void TArbolSegmentos::PonerPunto(TPiezaSegmentos *Pieza) {
  std::vector<int32_t> Camino;
  const int32_t K = NodoDelPunto(Pieza->Inferior, false, false, Camino);
  if (K == 0) return;
  // Exact inverse of the changes in QuitarPunto. Cuenta is untouched, so no state needs
  // recalculating.
  ++Pasa[K];
  --ExtremoA[K];
  --ExtremoB[K];
}

void TArbolSegmentos::EmitirPunto(TPiezaSegmentos *Pieza) {
  std::vector<int32_t> Camino;
  const int32_t K = NodoDelPunto(Pieza->Inferior, false, true, Camino);
  // A point under a full node gives K = 0 and one with sides passing over it has Pasa above zero;
  // neither is emitted.
  if (K == 0 || Pasa[K] != 0) return;
  AlternarRanura(K, Pieza, true);
  AlternarRanura(K, Pieza, false);
}

} // namespace MotorUbi
