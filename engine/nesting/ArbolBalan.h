// ArbolBalan.h - height-balanced search tree of pointers: the sweep status and
// the optimiser's key sets.
//
// An AVL tree whose nodes also keep their subtree size. Items that compare
// equal keep their insertion order from left to right. Every node change is
// reported to an optional callback, so callers can keep their own per-node
// aggregate in Dato.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace MotorUbi {

enum TAccionArbol { aaInsertar, aaEliminar, aaActualizar };
enum TOrdenRecorrido { orPreOrden, orPostOrden, orSimetrico };

template <class T, class TDato = void> struct TNodoArbol {
  int32_t Altura = 1; // a leaf is 1
  int32_t Tamano = 1; // nodes of the subtree
  T *Item = nullptr;
  TDato *Dato = nullptr;
  std::unique_ptr<TNodoArbol> Izq;
  std::unique_ptr<TNodoArbol> Der;
};

template <class T, class TDato = void> class TArbolBalan {
public:
  using TNodo = TNodoArbol<T, TDato>;
  using APNodoArbol = std::vector<TNodo *>;
  // Compara(A, B): A goes before B.
  using TCompara = std::function<bool(const T *, const T *)>;
  using TAccion = std::function<void(TNodo *, TAccionArbol)>;

  explicit TArbolBalan(TCompara Compara, TAccion Accion = nullptr)
      : Compara(std::move(Compara)), Accion(std::move(Accion)) {}
  ~TArbolBalan() { Limpiar(); }
  TArbolBalan(const TArbolBalan &) = delete;
  TArbolBalan &operator=(const TArbolBalan &) = delete;

  // Inserts Item and gives its in-order neighbours (nullptr at the ends).
  TNodo *Insertar(T *Item, T *&Previo, T *&Sgte) {
    Previo = Sgte = nullptr;
    TNodo *Nuevo = nullptr;
    DoInsertar(Raiz, Item, Previo, Sgte, Nuevo);
    return Nuevo;
  }
  TNodo *Insertar(T *Item, TDato *Dato = nullptr) {
    T *Previo, *Sgte;
    TNodo *Nuevo = Insertar(Item, Previo, Sgte);
    if (Dato) Nuevo->Dato = Dato;
    return Nuevo;
  }

  // Removes the node holding exactly this pointer and gives the neighbours it
  // had. False when the item is not stored.
  bool Eliminar(T *Item, T *&Previo, T *&Sgte) {
    Previo = Sgte = nullptr;
    return DoEliminar(Raiz, Item, Previo, Sgte);
  }
  bool Eliminar(T *Item) {
    T *Previo, *Sgte;
    return Eliminar(Item, Previo, Sgte);
  }

  // The neighbours between which Item would be inserted.
  void Buscar(const T *Item, T *&Previo, T *&Sgte) const {
    Previo = Sgte = nullptr;
    for (TNodo *N = Raiz.get(); N;) {
      if (Compara(Item, N->Item)) {
        Sgte = N->Item;
        N = N->Izq.get();
      } else {
        Previo = N->Item;
        N = N->Der.get();
      }
    }
  }

  // The node holding exactly Item, or nullptr; Visita sees every node of the
  // search path from the root.
  TNodo *Buscar(const T *Item, const std::function<void(TNodo *)> &Visita = nullptr) const {
    return DoBuscar(Raiz.get(), Item, Visita);
  }
  bool Existe(const T *Item) const { return Buscar(Item) != nullptr; }

  int32_t GetContador() const { return Raiz ? Raiz->Tamano : 0; }
  TNodo *GetRaiz() const { return Raiz.get(); }

  void Recorrer(TOrdenRecorrido Orden, std::vector<T *> &Items) const {
    Items.clear();
    Items.reserve(size_t(GetContador()));
    PorCada(Orden, [&Items](T *Item, TDato *) { Items.push_back(Item); });
  }
  void PorCada(TOrdenRecorrido Orden, const std::function<void(T *, TDato *)> &Proc) const {
    DoPorCada(Raiz.get(), Orden, Proc);
  }

  static TNodo *NodoMin(TNodo *N) {
    while (N && N->Izq) N = N->Izq.get();
    return N;
  }
  static TNodo *NodoMax(TNodo *N) {
    while (N && N->Der) N = N->Der.get();
    return N;
  }
  static TNodo *DoPrevio(TNodo *N) { return N ? NodoMax(N->Izq.get()) : nullptr; }
  static TNodo *DoSgte(TNodo *N) { return N ? NodoMin(N->Der.get()) : nullptr; }

  // Reports every node as removed, in pre-order, and frees them all.
  void Limpiar() {
    if (Accion) DoPorNodo(Raiz.get(), [this](TNodo *N) { Accion(N, aaEliminar); });
    Raiz.reset();
  }

private:
  std::unique_ptr<TNodo> Raiz;
  TCompara Compara;
  TAccion Accion;

  static int32_t Altura(const std::unique_ptr<TNodo> &N) { return N ? N->Altura : 0; }
  static int32_t Tamano(const std::unique_ptr<TNodo> &N) { return N ? N->Tamano : 0; }

  void Actualizar(TNodo *N) {
    N->Altura = 1 + std::max(Altura(N->Izq), Altura(N->Der));
    N->Tamano = 1 + Tamano(N->Izq) + Tamano(N->Der);
    if (Accion) Accion(N, aaActualizar);
  }

  void RotarIzquierda(std::unique_ptr<TNodo> &N) {
    std::unique_ptr<TNodo> R = std::move(N->Der);
    N->Der = std::move(R->Izq);
    Actualizar(N.get());
    R->Izq = std::move(N);
    N = std::move(R);
    Actualizar(N.get());
  }

  void RotarDerecha(std::unique_ptr<TNodo> &N) {
    std::unique_ptr<TNodo> L = std::move(N->Izq);
    N->Izq = std::move(L->Der);
    Actualizar(N.get());
    L->Der = std::move(N);
    N = std::move(L);
    Actualizar(N.get());
  }

  // Single rotations alone leave a zig-zag subtree unbalanced (and can let the
  // height grow without bound), so the inner child is turned first. In-order
  // sequence and neighbours do not depend on the rotations.
  void Balancear(std::unique_ptr<TNodo> &N) {
    const int32_t Hl = Altura(N->Izq), Hr = Altura(N->Der);
    if (Hr - Hl >= 2) {
      if (Altura(N->Der->Izq) > Altura(N->Der->Der)) RotarDerecha(N->Der);
      RotarIzquierda(N);
    } else if (Hl - Hr >= 2) {
      if (Altura(N->Izq->Der) > Altura(N->Izq->Izq)) RotarIzquierda(N->Izq);
      RotarDerecha(N);
    } else {
      Actualizar(N.get());
    }
  }

  void DoInsertar(std::unique_ptr<TNodo> &N, T *Item, T *&Previo, T *&Sgte, TNodo *&Nuevo) {
    if (!N) {
      N = std::make_unique<TNodo>();
      N->Item = Item;
      Nuevo = N.get();
      if (Accion) Accion(Nuevo, aaInsertar);
      return;
    }
    if (Compara(Item, N->Item)) {
      DoInsertar(N->Izq, Item, Previo, Sgte, Nuevo);
      if (!Sgte) Sgte = N->Item;
    } else {
      DoInsertar(N->Der, Item, Previo, Sgte, Nuevo);
      if (!Previo) Previo = N->Item;
    }
    Balancear(N);
  }

  // Unlinks the minimum of the subtree N and returns it.
  std::unique_ptr<TNodo> EliminarMin(std::unique_ptr<TNodo> &N) {
    if (!N->Izq) {
      std::unique_ptr<TNodo> Minimo = std::move(N);
      N = std::move(Minimo->Der);
      return Minimo;
    }
    std::unique_ptr<TNodo> Minimo = EliminarMin(N->Izq);
    Balancear(N);
    return Minimo;
  }

  bool DoEliminar(std::unique_ptr<TNodo> &N, T *Item, T *&Previo, T *&Sgte) {
    if (!N) return false;
    if (N->Item != Item) {
      // Equal keys may sit on either side of a node after rotations, so an
      // item that compares equal is looked for in both subtrees.
      const bool Antes = Compara(Item, N->Item);
      const bool Despues = !Antes && Compara(N->Item, Item);
      bool Encontrado = false;
      if (!Despues && DoEliminar(N->Izq, Item, Previo, Sgte)) {
        if (!Sgte) Sgte = N->Item;
        Encontrado = true;
      } else if (!Antes && DoEliminar(N->Der, Item, Previo, Sgte)) {
        if (!Previo) Previo = N->Item;
        Encontrado = true;
      }
      if (Encontrado) Balancear(N);
      return Encontrado;
    }
    if (Accion) Accion(N.get(), aaEliminar);
    if (TNodo *P = DoPrevio(N.get())) Previo = P->Item;
    if (TNodo *S = DoSgte(N.get())) Sgte = S->Item;
    if (!N->Izq || !N->Der) {
      N = std::move(N->Izq ? N->Izq : N->Der);
      if (N) Balancear(N);
      return true;
    }
    std::unique_ptr<TNodo> Minimo = EliminarMin(N->Der);
    N->Item = Minimo->Item;
    N->Dato = Minimo->Dato;
    Balancear(N);
    return true;
  }

  TNodo *DoBuscar(TNodo *N, const T *Item, const std::function<void(TNodo *)> &Visita) const {
    while (N) {
      if (Visita) Visita(N);
      if (N->Item == Item) return N;
      if (Compara(Item, N->Item)) {
        N = N->Izq.get();
      } else if (Compara(N->Item, Item)) {
        N = N->Der.get();
      } else {
        if (TNodo *Hallado = DoBuscar(N->Izq.get(), Item, Visita)) return Hallado;
        N = N->Der.get();
      }
    }
    return nullptr;
  }

  static void DoPorCada(TNodo *N, TOrdenRecorrido Orden, const std::function<void(T *, TDato *)> &Proc) {
    if (!N) return;
    if (Orden == orPreOrden) Proc(N->Item, N->Dato);
    DoPorCada(N->Izq.get(), Orden, Proc);
    if (Orden == orSimetrico) Proc(N->Item, N->Dato);
    DoPorCada(N->Der.get(), Orden, Proc);
    if (Orden == orPostOrden) Proc(N->Item, N->Dato);
  }

  static void DoPorNodo(TNodo *N, const std::function<void(TNodo *)> &Proc) {
    if (!N) return;
    Proc(N);
    DoPorNodo(N->Izq.get(), Proc);
    DoPorNodo(N->Der.get(), Proc);
  }
};

} // namespace MotorUbi
