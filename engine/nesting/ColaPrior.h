// ColaPrior.h - binary min-heap of pointers: the event queue of the sweep.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <vector>

namespace MotorUbi {

// Slots 1..Count hold the heap (slot 0 is unused); the item in slot i / 2
// never comes after the item in slot i. The queue never owns its items.
template <class T> class TColaPrior {
public:
  // Menor(A, B): A must leave before B; Mayor(A, B): A must leave after B.
  using TComparacion = std::function<bool(const T *, const T *)>;

  TColaPrior(int32_t Capacidad, TComparacion Menor, TComparacion Mayor)
      : Items(size_t(Capacidad < 0 ? 0 : Capacidad) + 1, nullptr), Menor(std::move(Menor)),
        Mayor(std::move(Mayor)) {}

  void Insertar(T *Item) {
    if (size_t(Count) + 1 >= Items.size()) Items.resize(Items.size() + 1024, nullptr);
    int32_t I = ++Count;
    while (I > 1 && Menor(Item, Items[I / 2])) {
      Items[I] = Items[I / 2];
      I /= 2;
    }
    Items[I] = Item;
  }

  // The queue must not be empty.
  T *EliminarMin() {
    assert(Count > 0 && "EliminarMin on an empty queue");
    T *Minimo = Items[1];
    T *Item = Items[Count];
    Items[Count--] = nullptr;
    if (Count == 0) return Minimo;
    int32_t I = 1;
    while (2 * I <= Count) {
      int32_t Hijo = 2 * I;
      if (Hijo + 1 <= Count && !Menor(Items[Hijo], Items[Hijo + 1])) ++Hijo;
      if (!Mayor(Item, Items[Hijo])) break;
      Items[I] = Items[Hijo];
      I = Hijo;
    }
    Items[I] = Item;
    return Minimo;
  }

  bool Vacia() const { return Count == 0; }
  int32_t GetCount() const { return Count; }

  // Hands every stored item to Liberar; the queue itself is dropped after.
  void Limpiar(const std::function<void(T *)> &Liberar) {
    for (int32_t I = 1; I <= Count; ++I) Liberar(Items[I]);
  }

private:
  std::vector<T *> Items;
  int32_t Count = 0;
  TComparacion Menor;
  TComparacion Mayor;
};

} // namespace MotorUbi
