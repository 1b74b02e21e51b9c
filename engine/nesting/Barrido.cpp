// Barrido.cpp - the exact sweep and the four polygon operations built on it.
//
// First pass (BarridoSegmentos): a Bentley-Ottmann style sweep. Events are
// ordered by Y, then X, then kind; the status is a balanced tree ordered by
// the exact x of the pieces. A piece is split where it crosses a neighbour, so
// that between two consecutive sweep positions no two pieces cross. A piece
// that ends while it has a left neighbour waits behind that neighbour, which
// puts the pieces in an order that is left to right on every horizontal line.
//
// Second pass: the pieces in that order drive a segment tree over the sweep
// positions (ArbolSegmentos.h); its reports become outline vertices, which
// are chained into contours and rounded once: outer contours to the nearest
// point, holes towards their centre so that they never grow.
#include "nesting/Barrido.h"

#include "nesting/ColaPrior.h"
#include "nesting/ArbolBalan.h"
#include "nesting/Excepciones.h"

#include <algorithm>

namespace MotorUbi {

// Works in a fixed chain: contours become linked pieces, DarPapeles gives them roles, TBarrido
// cuts and orders them, a TArbolSegmentos consumes them strictly in that order, and
// TConstructorContornos turns its reports into closed contours. The trapezoid path reads the
// tree's runs instead of using a builder. Pieces refer to one another by raw pointer, so the
// TAlmacenBarrido of an operation has to outlive the tree and the builder. Coordinates stay exact
// fractions until the final rounding, and the drivers assign their output after the work has
// succeeded.
std::function<void(bool)> CursorEspera;
std::function<bool()> EsHiloPrincipal;

namespace {

// Shows the wait cursor for the life of the guard, also when the operation
// raises.
class TGuardaCursor {
public:
  // The decision is stored, so the destructor undoes exactly what was done here even if the hooks
  // would answer differently later. Guards can nest: UnirContornos with Repetir gives the hook
  // true, true, false, false.
  TGuardaCursor() : Activo(CursorEspera && EsHiloPrincipal && EsHiloPrincipal()) {
    if (Activo) CursorEspera(true);
  }
  ~TGuardaCursor() {
    if (Activo) CursorEspera(false);
  }
  TGuardaCursor(const TGuardaCursor &) = delete;
  TGuardaCursor &operator=(const TGuardaCursor &) = delete;

private:
  bool Activo;
};

// Callers pass A = Y1 - Y2 and B = X2 - X1, so a negative A is an edge that rises. From (0,0) to
// (10,5), A = -5 gives class 0; from (0,0) to (10,0), A = 0 and B = 10 give class 1.
uint8_t ClaseDe(int64_t A, int64_t B) {
  if (A < 0) return 0;
  if (A > 0) return 3;
  if (B > 0) return 1;
  if (B < 0) return 4;
  return 2;
}

// A deque keeps the addresses of its elements on push_back, so the raw pointers between pieces
// stay valid. Role, class, serial and links are inherited from the model, but its waiting list is
// not: a copied list would put the waiting pieces into the result twice.
TSegmentoBarrido *NuevaPieza(TAlmacenBarrido &Almacen, const TSegmentoBarrido &Modelo) {
  Almacen.Piezas.push_back(Modelo);
  TSegmentoBarrido *P = &Almacen.Piezas.back();
  P->Espera.clear();
  P->EventoFin = P->EventoResto = nullptr;
  P->IndiceResultado = -1;
  return P;
}

TEventoBarrido *NuevoEvento(TAlmacenBarrido &Almacen, uint8_t Tipo, TSegmentoBarrido *Pieza,
                            const TPuntoExacto &Punto) {
  Almacen.Eventos.push_back({Tipo, Pieza, Punto.X, Punto.Y});
  return &Almacen.Eventos.back();
}

bool EventoAntes(const TEventoBarrido *A, const TEventoBarrido *B) {
  if (const int C = CompararFracciones(A->Y, B->Y)) return C < 0;
  if (const int C = CompararFracciones(A->X, B->X)) return C < 0;
  // At one point the kinds run 0, 1, 2, 3: a zero-width piece enters first and leaves last, and
  // ending pieces leave before starting ones enter. Two pieces joined end to end are therefore
  // never in the status together.
  return A->Tipo < B->Tipo;
}

// The status order; also the left-to-right order of pieces on one line.
bool OrdenEstado(const TSegmentoBarrido *P, const TSegmentoBarrido *Q) {
  // Whole parts settle most far-apart pairs without any fraction arithmetic. What follows assumes
  // that the two pieces share at least one height.
  const int32_t MaxP = std::max(P->Inicio.X.Entero, P->Fin.X.Entero);
  const int32_t MinP = std::min(P->Inicio.X.Entero, P->Fin.X.Entero);
  const int32_t MaxQ = std::max(Q->Inicio.X.Entero, Q->Fin.X.Entero);
  const int32_t MinQ = std::min(Q->Inicio.X.Entero, Q->Fin.X.Entero);
  if (MaxP < MinQ) return true;
  if (MinP > MaxQ) return false;
  // The common height range starts at the higher of the lower ends. Pieces that meet there are
  // told apart at the top of the range, by the side to which they diverge.
  const TFraccion &Abajo = std::max(P->Inicio.Y, Q->Inicio.Y);
  if (const int C = CompararFracciones(XEnPosicion(*P, Abajo), XEnPosicion(*Q, Abajo))) return C < 0;
  const TFraccion &Arriba = std::min(P->Fin.Y, Q->Fin.Y);
  if (const int C = CompararFracciones(XEnPosicion(*P, Arriba), XEnPosicion(*Q, Arriba))) return C < 0;
  // Here the pieces coincide over their common range, and the numeric role values decide. In a
  // union the opening piece (256) precedes the closing one (8192), so touching regions merge; in
  // the outline mode closing (1024) precedes opening (2048), so a slit remains between them.
  if (P->Papel != Q->Papel) return P->Papel < Q->Papel;
  return P->Serie < Q->Serie;
}

void DarPapeles(TAlmacenBarrido &Almacen, APSegmentoBarrido &Piezas, bool ModoUnion) {
  // Taken before the copies are appended, so that the loops below never visit a copy.
  const size_t Originales = Piezas.size();
  for (size_t I = 0; I < Originales; ++I) {
    TSegmentoBarrido *P = Piezas[I];
    if (ModoUnion) {
      P->Papel = P->Clase == 0 ? pbAbreUnion : (P->Clase == 3 ? pbCierraUnion : 0);
      continue;
    }
    switch (P->Clase) {
    case 0: P->Papel = pbAbreContorno; break;
    case 3: P->Papel = pbCierraContorno; break;
    case 2: P->Papel = pbPuntoInicial; break;
    // A flat contour has no rising or falling edge, so its turning points stand for it. Going
    // (0,0), (10,0), (0,0), the first edge runs right and is followed by a left one: it becomes
    // the final point (10,0). The second becomes the initial point (0,0).
    case 4: P->Papel = P->Sgte->Clase == 1 ? pbPuntoInicial : 0; break;
    case 1: P->Papel = P->Sgte->Clase == 4 ? pbPuntoFinal : 0; break;
    }
  }
  // Ends and line equations by role.
  for (size_t I = 0; I < Originales; ++I) {
    TSegmentoBarrido *P = Piezas[I];
    const TPuntoExacto Primero{P->X1, P->Y1}, Segundo{P->X2, P->Y2};
    if (P->Papel == pbAbreUnion || P->Papel == pbAbreContorno) {
      P->Inicio = Primero;
      P->Fin = Segundo;
    } else if (P->Papel == pbCierraUnion || P->Papel == pbCierraContorno) {
      P->Inicio = Segundo;
      P->Fin = Primero;
    } else if (P->EsAnchoCero()) {
      // The second end is the one to keep: for a horizontal edge it is the turning point, and for
      // a point both ends are equal. The zero coefficients make XEnPosicion return Inicio.X.
      P->X1 = P->X2;
      P->Y1 = P->Y2;
      P->Inicio = P->Fin = Segundo;
      P->A = P->B = 0;
      P->C = 0;
    }
  }
  // In the outline mode a point is doubled: one record takes it away from
  // the cover, the other puts it back, so that it can stay as a point of the
  // outline. A union has no use for points: they have no role there, and a
  // copy would stand in the sweep as a stray piece at the origin.
  for (size_t I = 0; I < Originales && !ModoUnion; ++I) {
    TSegmentoBarrido *P = Piezas[I];
    if (P->Clase != 2) continue;
    TSegmentoBarrido *Copia = NuevaPieza(Almacen, *P);
    Copia->Serie = NuevaSerieSegmento();
    Copia->Papel = pbPuntoFinal;
    // The point and its copy form a ring of two, so walking the links from either one stays valid.
    P->Previo = P->Sgte = Copia;
    Copia->Previo = Copia->Sgte = P;
    Piezas.push_back(Copia);
  }
  APSegmentoBarrido ConPapel;
  ConPapel.reserve(Piezas.size());
  for (TSegmentoBarrido *P : Piezas) {
    if (P->Papel != 0) {
      ConPapel.push_back(P);
      continue;
    }
    // Pieces without a role are mostly horizontals, which have no single x at a height and would
    // make XEnPosicion raise. Unlinking waits until now because the role choice above reads the
    // class of the next piece, while ContornoDe later needs neighbours that have a place in the
    // result.
    P->Previo->Sgte = P->Sgte;
    P->Sgte->Previo = P->Previo;
  }
  Piezas = std::move(ConPapel);
}

class TBarrido {
public:
  TBarrido(TAlmacenBarrido &Almacen, size_t NumPiezas)
      : Almacen(Almacen), Cola(int32_t(3 * NumPiezas + 1), EventoAntes,
                               [](const TEventoBarrido *A, const TEventoBarrido *B) { return EventoAntes(B, A); }),
        Estado(OrdenEstado) {}

  // Only starts are queued at first; Comenzar adds an end once it knows whether the piece was cut.
  // Heights 0, 5 and 10 become positions 1, 2 and 3, so a piece from 0 to 10 cut at 5 yields the
  // ranges [1, 2] and [2, 3].
  void Ejecutar(APSegmentoBarrido &Piezas, std::vector<TFraccion> &Posiciones) {
    for (TSegmentoBarrido *P : Piezas)
      Cola.Insertar(NuevoEvento(Almacen, P->EsAnchoCero() ? 0 : 2, P, P->Inicio));
    Posiciones.assign(1, TFraccion::MenosInfinito());
    while (!Cola.Vacia()) {
      TEventoBarrido *E = Cola.EliminarMin();
      if (E->Y > Posiciones.back()) Posiciones.push_back(E->Y);
      const int32_t Ultima = int32_t(Posiciones.size()) - 1;
      if (E->Tipo == 0 || E->Tipo == 2) {
        E->Pieza->Inferior = Ultima;
        Comenzar(E->Pieza);
      } else {
        E->Pieza->Superior = Ultima;
        Terminar(E->Pieza);
      }
    }
    Estado.Limpiar();
    // Places are final only now, since a piece can wait behind its neighbour until the sweep is
    // nearly over.
    for (size_t I = 0; I < Resultado.size(); ++I) Resultado[I]->IndiceResultado = int32_t(I);
    Piezas = std::move(Resultado);
  }

private:
  TAlmacenBarrido &Almacen;
  TColaPrior<TEventoBarrido> Cola;
  TArbolBalan<TSegmentoBarrido> Estado;
  APSegmentoBarrido Resultado;

  // A new piece can first cross one of its two direct neighbours. The second test works on the
  // piece as the first one left it, so a crossing above the first cut is ignored and one below it
  // cuts again.
  void Comenzar(TSegmentoBarrido *P) {
    TSegmentoBarrido *Izquierda, *Derecha;
    Estado.Insertar(P, Izquierda, Derecha);
    if (Izquierda) Probar(P, Izquierda);
    if (Derecha) Probar(P, Derecha);
    // The upper part of a split may already own the end event taken over in Partir; a second one
    // would end the piece twice.
    if (!P->EventoFin) {
      P->EventoFin = NuevoEvento(Almacen, P->EsAnchoCero() ? 3 : 1, P, P->Fin);
      Cola.Insertar(P->EventoFin);
    }
  }

  void Terminar(TSegmentoBarrido *P) {
    TSegmentoBarrido *Izquierda, *Derecha;
    const bool Estaba = Estado.Eliminar(P, Izquierda, Derecha);
    assert(Estaba && "an ending piece must be in the status");
    (void)Estaba;
    // The rest starts at the point where P ends, so it must enter the queue only after P has left
    // the status; its event then comes up at the same height.
    if (P->EventoResto) {
      Cola.Insertar(P->EventoResto);
      P->EventoResto = nullptr;
    }
    // Removing P has made these two adjacent for the first time since it stood between them. If
    // Izquierda is cut here, P still waits behind its lower part, the one that lies beside P.
    if (Izquierda && Derecha) Probar(Izquierda, Derecha);
    if (Izquierda) {
      Izquierda->Espera.push_back(P);
      return;
    }
    Emitir(P);
  }

  // P, then its waiting list in order, each followed by its own; iterative,
  // as waiting chains can be as long as the input.
  void Emitir(TSegmentoBarrido *P) {
    // Each entry holds a piece and the next place in its waiting list. If P has A and B waiting
    // and A has C, the result is P, A, C, B.
    std::vector<std::pair<TSegmentoBarrido *, size_t>> Pila{{P, 0}};
    Resultado.push_back(P);
    while (!Pila.empty()) {
      auto &[Pieza, Siguiente] = Pila.back();
      if (Siguiente == Pieza->Espera.size()) {
        Pila.pop_back();
        continue;
      }
      // The counter advances before emplace_back, which may move the stack and leave the two bound
      // references dangling.
      TSegmentoBarrido *W = Pieza->Espera[Siguiente++];
      Resultado.push_back(W);
      Pila.emplace_back(W, 0);
    }
  }

  // Splits P (only P) where it crosses Q strictly inside both.
  void Probar(TSegmentoBarrido *P, TSegmentoBarrido *Q) {
    if (P->EsAnchoCero() || Q->EsAnchoCero()) return;
    TPuntoExacto X;
    if (!InterseccionRectas({P->A, P->B, P->C}, {Q->A, Q->B, Q->C}, X.X, X.Y)) return;
    // The comparisons are strict because a cut at an end would create a part of zero height.
    // Cutting P alone is enough: if P is left of Q below the crossing, the order lower part, Q,
    // upper part is right on both sides of it.
    if (P->Inicio.Y < X.Y && X.Y < P->Fin.Y && Q->Inicio.Y < X.Y && X.Y < Q->Fin.Y) Partir(P, X);
  }

  void Partir(TSegmentoBarrido *P, const TPuntoExacto &X) {
    // Both parts keep the integer line coefficients of the original edge, so repeated cuts lose no
    // precision and the numbers in the line equation do not grow.
    TSegmentoBarrido *Parte = NuevaPieza(Almacen, *P);
    P->Fin = X;
    Parte->Inicio = X;
    if (P->Papel == pbAbreUnion || P->Papel == pbAbreContorno) {
      // Contour order runs upwards: the new part follows P.
      P->X2 = X.X, P->Y2 = X.Y;
      Parte->X1 = X.X, Parte->Y1 = X.Y;
      Parte->Previo = P;
      Parte->Sgte = P->Sgte;
      P->Sgte->Previo = Parte;
      P->Sgte = Parte;
    } else {
      // Contour order runs downwards here: the new upper part precedes P.
      P->X1 = X.X, P->Y1 = X.Y;
      Parte->X2 = X.X, Parte->Y2 = X.Y;
      Parte->Sgte = P;
      Parte->Previo = P->Previo;
      P->Previo->Sgte = Parte;
      P->Previo = Parte;
    }
    // The queued end event keeps its height and place in the queue and merely changes owner, so
    // the queue needs no removal. P receives a new end at the cut. If P has not finished Comenzar
    // there is no such event yet, and each part gets its own when it starts.
    if (P->EventoFin) {
      Parte->EventoFin = P->EventoFin;
      Parte->EventoFin->Pieza = Parte;
      P->EventoFin = NuevoEvento(Almacen, 1, P, X);
      Cola.Insertar(P->EventoFin);
    }
    // The part takes over an earlier rest, which keeps several cuts in a chain. With P from 0 to
    // 10 cut at 6 and then at 4, P ends at 4 and releases 4 to 6, which in turn releases 6 to 10.
    Parte->EventoResto = P->EventoResto;
    P->EventoResto = NuevoEvento(Almacen, 2, Parte, X);
  }
};

// --- Outline builder -----------------------------------------------------------

enum TLimpieza { lmUnion, lmHodografo };

// Collects the tree's reports as exact vertices and links. The order of the calls matters:
// vertices at one position are paired later by the order in which they were created, which is left
// to right because the pieces arrive in result order. Posiciones is held by reference and must
// outlive the builder.
class TConstructorContornos final : public ISumideroContorno {
public:
  explicit TConstructorContornos(const std::vector<TFraccion> &Posiciones)
      : Posiciones(Posiciones), PorPosicion(Posiciones.size()) {
    Vertices.emplace_back(); // index 0 means "none"
  }

  void AgregarTramo(int32_t Lo, int32_t Hi, TPiezaSegmentos *Pieza, int32_t Marca) override {
    if (!Pendientes.empty() && (Pendientes.back().Pieza != Pieza || Pendientes.back().Marca != Marca))
      Vaciar();
    // The tree reports one run per node, so a side arrives in parts. [1, 2] and then [2, 3] of the
    // same piece and mark become [1, 3], without a needless vertex at position 2.
    if (!Pendientes.empty() && Pendientes.back().Hi == Lo) {
      Pendientes.back().Hi = Hi;
      return;
    }
    Pendientes.push_back({Lo, Hi, Pieza, Marca});
  }

  int32_t AgregarVertice(int32_t Posicion, TPiezaSegmentos *Pieza, int32_t Marca) override {
    // Pending runs belong to earlier reports and must get their vertices first, or the
    // left-to-right order within a position would be lost.
    Vaciar();
    return NuevoVertice(Posicion, Pieza, Marca);
  }

  void Enlazar(int32_t A, int32_t B) override {
    Vertices[A].Enlace = B;
    Vertices[B].Enlace = A;
  }

  void Encadenar(AContorno &Resultado, TLimpieza Limpieza);

private:
  struct TTramo {
    int32_t Lo, Hi;
    TPiezaSegmentos *Pieza;
    int32_t Marca;
  };
  struct TVertice {
    TFraccion X, Y;
    int32_t Marca = 0;
    int32_t Enlace = 0;
    int32_t Indice = -1; // place in the final list
    bool Usado = false;
  };

  const std::vector<TFraccion> &Posiciones;
  std::vector<std::vector<int32_t>> PorPosicion;
  std::vector<TVertice> Vertices;
  std::vector<TTramo> Pendientes;

  int32_t NuevoVertice(int32_t Posicion, TPiezaSegmentos *Pieza, int32_t Marca) {
    const TFraccion &Y = Posiciones[size_t(Posicion)];
    TVertice V;
    // The tree knows pieces only by their base type; the drivers feed it nothing but
    // TSegmentoBarrido objects, which makes this downcast valid.
    V.X = XEnPosicion(*static_cast<TSegmentoBarrido *>(Pieza), Y);
    V.Y = Y;
    V.Marca = Marca;
    Vertices.push_back(V);
    const int32_t Indice = int32_t(Vertices.size()) - 1;
    PorPosicion[size_t(Posicion)].push_back(Indice);
    return Indice;
  }

  void Vaciar() {
    for (const TTramo &T : Pendientes) {
      const int32_t A = NuevoVertice(T.Lo, T.Pieza, T.Marca);
      const int32_t B = NuevoVertice(T.Hi, T.Pieza, T.Marca);
      Enlazar(A, B);
    }
    Pendientes.clear();
  }

  ACoordenada Redondear(const std::vector<int32_t> &Camino, bool Hueco) const;
};

// Camino must not be empty, as its first vertex seeds the bounds of a hole. The extra place
// reserved is for the closing point that Encadenar appends.
ACoordenada TConstructorContornos::Redondear(const std::vector<int32_t> &Camino, bool Hueco) const {
  ACoordenada Puntos;
  Puntos.reserve(Camino.size() + 1);
  if (!Hueco) {
    for (int32_t I : Camino) Puntos.push_back({Vertices[I].X.Redondear(), Vertices[I].Y.Redondear()});
    return Puntos;
  }
  // Each coordinate is rounded towards the centre of the hole, so a hole
  // never grows over material that the exact outline keeps.
  TFraccion XMin = Vertices[Camino[0]].X, XMax = XMin, YMin = Vertices[Camino[0]].Y, YMax = YMin;
  for (int32_t I : Camino) {
    XMin = std::min(XMin, Vertices[I].X);
    XMax = std::max(XMax, Vertices[I].X);
    YMin = std::min(YMin, Vertices[I].Y);
    YMax = std::max(YMax, Vertices[I].Y);
  }
  const TCoordenada Centro =
      TRectangulo::Create(XMin.Redondear(), YMin.Redondear(), XMax.Redondear(), YMax.Redondear()).Centro();
  for (int32_t I : Camino) {
    const TFraccion &X = Vertices[I].X, &Y = Vertices[I].Y;
    // With the centre at x = 10, a vertex at 14.6 goes down to 14 and one at 5.2 goes up to 6, so
    // both move inwards.
    Puntos.push_back({X.Entero >= Centro.X ? X.Piso() : X.Techo(), Y.Entero >= Centro.Y ? Y.Piso() : Y.Techo()});
  }
  return Puntos;
}

// Walks alternately along a link, which is a side of a piece, and across to the partner on the
// same horizontal line, until it is back at the start. Contours are appended to Resultado, which
// is not cleared.
void TConstructorContornos::Encadenar(AContorno &Resultado, TLimpieza Limpieza) {
  Vaciar();
  std::vector<int32_t> Lista;
  for (const std::vector<int32_t> &Posicion : PorPosicion)
    for (int32_t V : Posicion)
      if (Vertices[V].Enlace != 0) {
        Vertices[V].Indice = int32_t(Lista.size());
        Lista.push_back(V);
      }
  // Partners are the neighbours 2k, 2k + 1 on one horizontal line; anything
  // else means the pieces did not close, and walking on would loop or run off.
  if (Lista.size() % 2 != 0) throw EHodoCorrupto();
  for (size_t I = 0; I < Lista.size(); I += 2)
    if (!(Vertices[Lista[I]].Y == Vertices[Lista[I + 1]].Y)) throw EHodoCorrupto();
  // Flipping the lowest bit of the place swaps 0 with 1, 2 with 3 and so on.
  auto Pareja = [&](int32_t V) { return Lista[size_t(Vertices[V].Indice ^ 1)]; };

  for (int32_t V : Lista) {
    if (Vertices[V].Usado) continue;
    // The list runs upwards and from left to right, so V is the first vertex of its contour, at
    // its lowest height. In the plain mode mark 0 there means that cover begins, hence an outer
    // contour; mark 3 means that cover ends, hence the left wall of a hole.
    const int32_t Marca = Vertices[V].Marca;
    const bool Hueco = Marca == 1 || Marca == 3;
    // In the plain mode an outer contour is walked up its left side first, while a hole starts at
    // the partner and goes up its right side. The two kinds thus run in opposite directions.
    const int32_t Inicio = (Marca == 3 || Marca == 4) ? Pareja(V) : V;
    std::vector<int32_t> Camino;
    int32_t Actual = Inicio;
    do {
      const int32_t Enlazado = Vertices[Actual].Enlace;
      // A sound contour visits each vertex once, so meeting a used one before the start is reached
      // means broken links.
      if (Vertices[Actual].Usado || Vertices[Enlazado].Usado || Camino.size() > Lista.size())
        throw EHodoCorrupto();
      Vertices[Actual].Usado = Vertices[Enlazado].Usado = true;
      Camino.push_back(Actual);
      Camino.push_back(Enlazado);
      Actual = Pareja(Enlazado);
    } while (Actual != Inicio);

    TContorno C(Redondear(Camino, Hueco), Hueco);
    C.Puntos.push_back(C.Puntos.front());
    if (Limpieza == lmUnion) {
      SimplificarContorno(C.Puntos, true);
      // The first point is repeated at the end, so a triangle has four entries.
      if (C.Puntos.size() < 4) continue; // fewer than three corners: no area
    } else {
      LimpiarContorno(C.Puntos);
      // A hole stays however few points it has left, since slits and single points are such holes
      // in a hodograph outline.
      if (!Hueco && C.Puntos.size() < 4) continue;
    }
    Resultado.push_back(std::move(C));
  }
}

// --- Drivers -------------------------------------------------------------------

void UnirPlano(const AContorno &Contornos, bool SinHuecos, AContorno &Resultado, TLimpieza Limpieza) {
  TAlmacenBarrido Almacen;
  APSegmentoBarrido Piezas;
  CrearSegmentos(Contornos, SinHuecos, Almacen, Piezas);
  std::vector<TFraccion> Posiciones;
  BarridoSegmentos(Almacen, Piezas, Posiciones, true);
  TConstructorContornos Constructor(Posiciones);
  TArbolSegmentos Arbol;
  Arbol.Construir(int32_t(Posiciones.size()), msPlano, &Constructor);
  // DarPapeles has left only opening and closing pieces in union mode, so whatever does not open
  // must close.
  for (TSegmentoBarrido *P : Piezas) Arbol.Cambiar(P, P->Papel == pbAbreUnion ? +1 : -1);
  Constructor.Encadenar(Resultado, Limpieza);
}

void ContornoDe(const AHodografo &Hods, int32_t Desde, int32_t Hasta, THodografo &Resultado) {
  AContorno Contornos;
  for (int32_t I = Desde; I <= Hasta; ++I)
    Contornos.insert(Contornos.end(), Hods[size_t(I)].Contornos.begin(), Hods[size_t(I)].Contornos.end());
  TAlmacenBarrido Almacen;
  APSegmentoBarrido Piezas;
  CrearSegmentos(Contornos, false, Almacen, Piezas);
  std::vector<TFraccion> Posiciones;
  BarridoSegmentos(Almacen, Piezas, Posiciones, false);
  for (TSegmentoBarrido *P : Piezas) {
    // An opening piece has its next neighbour at the upper end and its previous one at the lower
    // end; for a closing piece it is the other way round. A bit is set when that neighbour comes
    // later than an opening piece, or earlier than a closing one. An opening piece at place 4 with
    // its next at 7 and its previous at 2 gets the value 2.
    const int32_t Yo = P->IndiceResultado;
    if (P->Papel == pbAbreContorno)
      P->Extremos = uint8_t((P->Sgte->IndiceResultado > Yo ? 2 : 0) | (P->Previo->IndiceResultado > Yo ? 1 : 0));
    else if (P->Papel == pbCierraContorno)
      P->Extremos = uint8_t((P->Sgte->IndiceResultado < Yo ? 1 : 0) | (P->Previo->IndiceResultado < Yo ? 2 : 0));
  }
  TConstructorContornos Constructor(Posiciones);
  TArbolSegmentos Arbol;
  Arbol.Construir(int32_t(Posiciones.size()), msCuenta, &Constructor);
  for (TSegmentoBarrido *P : Piezas) {
    // The emission sits on the same side of both kinds of change: after a removal and before an
    // addition, so a piece is reported while its own cover is not counted. Swapping a pair would
    // make it see itself.
    switch (P->Papel) {
    case pbPuntoInicial: Arbol.QuitarPunto(P); Arbol.EmitirPunto(P); break;
    case pbCierraContorno: Arbol.QuitarLado(P); Arbol.EmitirLado(P); break;
    case pbAbreContorno: Arbol.EmitirLado(P); Arbol.PonerLado(P); break;
    case pbPuntoFinal: Arbol.EmitirPunto(P); Arbol.PonerPunto(P); break;
    }
  }
  THodografo Nuevo;
  Constructor.Encadenar(Nuevo.Contornos, lmHodografo);
  // Assigned last, so a failure above leaves Resultado as it was for the retry.
  Resultado = std::move(Nuevo);
}

} // namespace

// --- Public operations -----------------------------------------------------------

TFraccion XEnPosicion(const TSegmentoBarrido &P, const TFraccion &Y) {
  // This test comes first because zero-width pieces have A = 0 as well and must not raise. The
  // stored ends are returned as they are, which spares the wide division.
  if (P.B == 0) return P.Inicio.X;
  if (P.A == 0) throw EUbica(MsgClaveInfinita);
  if (Y == P.Inicio.Y) return P.Inicio.X;
  if (Y == P.Fin.Y) return P.Fin.X;
  // x = (C - B*y) / A with y = e + r / q, over 128 bits: with crossings of
  // 24-bit coordinates the numerator reaches some 2^85.
  const __int128 Numerador =
      (__int128(P.C) - __int128(P.B) * Y.Entero) * Y.Denominador - __int128(P.B) * Y.Resto;
  // For x - 2y = 0 at y = 2 + 1/2 the numerator is (0 + 2*2)*2 + 2*1 = 10 and the denominator 1*2
  // = 2, giving x = 5.
  return TFraccion::Create128(Numerador, __int128(P.A) * Y.Denominador);
}

void CrearSegmentos(const AContorno &Contornos, bool SinHuecos, TAlmacenBarrido &Almacen,
                    APSegmentoBarrido &Piezas) {
  Piezas.clear();
  for (const TContorno &Contorno : Contornos) {
    if (SinHuecos && Contorno.Hueco) continue;
    // A copy, because closing the contour and splitting its edges change the points.
    ACoordenada Puntos = Contorno.Puntos;
    if (Puntos.empty()) continue;
    // A contour of one point equals its own front and so counts as closed; repeating the point
    // gives it the single zero-length edge that becomes a piece of class 2.
    if (!(Puntos.back() == Puntos.front()) || Puntos.size() == 1) Puntos.push_back(Puntos.front());
    PartirAristas(Puntos);
    TSegmentoBarrido *Primera = nullptr, *Anterior = nullptr;
    for (size_t I = 0; I + 1 < Puntos.size(); ++I) {
      const TCoordenada P = Puntos[I], Q = Puntos[I + 1];
      TSegmentoBarrido Modelo;
      Modelo.X1 = TFraccion::Create(P.X);
      Modelo.Y1 = TFraccion::Create(P.Y);
      Modelo.X2 = TFraccion::Create(Q.X);
      Modelo.Y2 = TFraccion::Create(Q.Y);
      // Widened before subtracting, as the difference of two 32-bit coordinates may not fit in 32
      // bits.
      Modelo.Clase = ClaseDe(int64_t(P.Y) - Q.Y, int64_t(Q.X) - P.X);
      const TRecta L = EcuacionRecta(P, Q);
      Modelo.A = L.A;
      Modelo.B = L.B;
      Modelo.C = L.C;
      Modelo.Serie = NuevaSerieSegmento();
      TSegmentoBarrido *Pieza = NuevaPieza(Almacen, Modelo);
      if (!Primera) Primera = Pieza;
      if (Anterior) {
        Anterior->Sgte = Pieza;
        Pieza->Previo = Anterior;
      }
      Anterior = Pieza;
      Piezas.push_back(Pieza);
    }
    if (Primera) {
      Anterior->Sgte = Primera;
      Primera->Previo = Anterior;
    }
  }
}

void BarridoSegmentos(TAlmacenBarrido &Almacen, APSegmentoBarrido &Piezas, std::vector<TFraccion> &Posiciones,
                      bool ModoUnion) {
  DarPapeles(Almacen, Piezas, ModoUnion);
  // The size is read after the roles are given, so it includes the doubled points and leaves out
  // the dropped pieces.
  TBarrido Barrido(Almacen, Piezas.size());
  Barrido.Ejecutar(Piezas, Posiciones);
}

// The points go lower left, upper left, upper right, lower right, which explains why XB2 precedes
// XB1. Equal neighbours are merged, so XA2 = XB2 yields a triangle.
TTrapecio TTrapecio::Create(int32_t Y1, int32_t Y2, int32_t XA1, int32_t XA2, int32_t XB2, int32_t XB1) {
  TTrapecio T;
  for (const TCoordenada P : {TCoordenada{XA1, Y1}, TCoordenada{XA2, Y2}, TCoordenada{XB2, Y2}, TCoordenada{XB1, Y1}})
    if (T.Puntos.empty() || !(T.Puntos.back() == P)) T.Puntos.push_back(P);
  if (T.Puntos.size() > 1 && T.Puntos.back() == T.Puntos.front()) T.Puntos.pop_back();
  return T;
}

TTrapecio operator<(const TTrapecio &T, int32_t A) {
  TTrapecio Copia = T;
  if (gn(A) == 0) return Copia;
  for (TCoordenada &P : Copia.Puntos) P = P < A;
  return Copia;
}

// Only the parity of R counts: 2 gives a plain copy and 3 acts like 1. After the odd operation the
// point order is reversed.
TTrapecio operator>(const TTrapecio &T, int32_t R) {
  TTrapecio Copia = T;
  if (R % 2 == 0) return Copia;
  for (TCoordenada &P : Copia.Puntos) P = P > 1;
  InvertirPuntos(Copia.Puntos);
  return Copia;
}

void UnirContornos(const AContorno &Contornos, AContorno &Resultado, bool Repetir) {
  TGuardaCursor Cursor;
  AContorno Lineales, Areas;
  for (const TContorno &C : Contornos) (C.Lineal ? Lineales : Areas).push_back(C);
  AContorno Union;
  if (!Areas.empty()) UnirPlano(Areas, false, Union, lmUnion);
  Union.insert(Union.end(), Lineales.begin(), Lineales.end());
  Resultado = std::move(Union);
  // Rounding moves vertices, so edges that were apart can meet or cross again; the second pass
  // resolves that on the rounded contours. Passing false ends the recursion.
  if (Repetir) UnirContornos(AContorno(Resultado), Resultado, false);
}

void UnirHodografo(const THodografo &Hod, THodografo &Resultado, int32_t Nivel) {
  THodografo Nuevo;
  UnirPlano(Hod.Contornos, Nivel >= 2, Nuevo.Contornos, lmHodografo);
  Resultado = std::move(Nuevo);
}

void DescomponerTrapecios(const AContorno &Contornos, ATrapecio &Trapecios) {
  TGuardaCursor Cursor;
  TAlmacenBarrido Almacen;
  APSegmentoBarrido Piezas;
  CrearSegmentos(Contornos, false, Almacen, Piezas);
  std::vector<TFraccion> Posiciones;
  BarridoSegmentos(Almacen, Piezas, Posiciones, true);
  TArbolSegmentos Arbol;
  Arbol.Construir(int32_t(Posiciones.size()), msTrapecios);
  for (TSegmentoBarrido *P : Piezas) {
    if (P->Papel == pbAbreUnion)
      Arbol.Cubrir(P);
    else
      Arbol.Descubrir(P);
  }
  ATrapecio Nuevos;
  for (const TTramoDescubierto &T : Arbol.GetTramos()) {
    // The heights are rounded inwards: a run from 2.3 to 7.8 becomes 3 to 7, while one from 2.3 to
    // 2.9 would become 3 to 2 and is skipped.
    const int32_t Y1 = Posiciones[size_t(T.Lo)].Techo(), Y2 = Posiciones[size_t(T.Hi)].Piso();
    if (Y1 >= Y2) continue;
    // The x of the sides are taken at the rounded heights: taken at the exact
    // positions, a slanted side could put a corner outside the region.
    const TSegmentoBarrido &Izquierda = *static_cast<TSegmentoBarrido *>(T.Izquierda);
    const TSegmentoBarrido &Derecha = *static_cast<TSegmentoBarrido *>(T.Derecha);
    const int32_t XA1 = XEnPosicion(Izquierda, TFraccion::Create(Y1)).Techo();
    // In a narrow place the inward rounding can make the sides pass each other: 4.2 and 4.8 become
    // 5 and 4. The maximum turns this into a base of zero width, and the trapezoid is kept if its
    // other base still has one.
    const int32_t XB1 = std::max(XA1, XEnPosicion(Derecha, TFraccion::Create(Y1)).Piso());
    const int32_t XA2 = XEnPosicion(Izquierda, TFraccion::Create(Y2)).Techo();
    const int32_t XB2 = std::max(XA2, XEnPosicion(Derecha, TFraccion::Create(Y2)).Piso());
    if (XA1 < XB1 || XA2 < XB2) Nuevos.push_back(TTrapecio::Create(Y1, Y2, XA1, XA2, XB2, XB1));
  }
  Trapecios = std::move(Nuevos);
}

void ContornoHodografo(const AHodografo &Hods, int32_t Desde, int32_t Hasta, THodografo &Resultado,
                       int32_t Nivel) {
  try {
    // Starting from Nivel 0 there are at most three attempts, at levels 0, 1 and 2; an EUbica at
    // level 2 goes to the caller.
    ContornoDe(Hods, Desde, Hasta, Resultado);
  } catch (const EUbica &) {
    if (Nivel >= 2) throw;
    AHodografo Limpios;
    for (int32_t I = Desde; I <= Hasta; ++I) {
      Limpios.emplace_back();
      UnirHodografo(Hods[size_t(I)], Limpios.back(), Nivel + 1);
    }
    // Limpios holds just the chosen range and is numbered from 0, so Desde and Hasta no longer
    // apply.
    ContornoHodografo(Limpios, 0, int32_t(Limpios.size()) - 1, Resultado, Nivel + 1);
  }
}

void ContornoHodografo(const AHodografo &Hods, THodografo &Resultado) {
  ContornoHodografo(Hods, 0, int32_t(Hods.size()) - 1, Resultado, 0);
}

} // namespace MotorUbi
