// Reempaque.h - pieces of a few lengths packed into a given count of bars
// of one length, by an exact search within a count of steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pieces of one kind in a subset sum: the step one copy takes, the most
// copies that may be taken.
struct TClase {
  int32_t Pieza = 0;
  int64_t Paso = 0;
  int32_t Cota = 0;
};

// Packs pieces into a given count of bars by bin completion: each bar
// holds the longest piece left and one of the ways to fill it that leave
// no piece left fitting, fuller ways first; the free length of all bars
// together may not pass what the count leaves. Bounded by a count of steps.
class TReempaque {
public:
  // Clases longest first; pieces of the same length are one class here.
  TReempaque(const std::vector<TClase> &AClases, int64_t ACapacidad, int64_t ALimite);

  // Each bar of the solution as copies per class given, the classes of a
  // length shared out in their order.
  std::vector<std::vector<int32_t>> Barras() const;

  // True when the pieces fit Barras bars; Solucion then holds each bar's copies per class.
  bool Buscar(int32_t Barras);

  std::vector<std::vector<int32_t>> Solucion;
  int64_t Pasos = 0;

private:
  // The ways tried at one bar, against the discrepancies it may spend.
  struct TNivel {
    int32_t Hojas = 0;
    int32_t Disc = 0;
  };

  bool Colocar(int32_t Libres, int64_t Holgura, int32_t Disc);
  bool Completar(size_t k, int64_t Libre, int32_t Libres, int64_t Holgura, TNivel &N);

  std::vector<TClase> Originales, C;
  std::vector<int32_t> Quedan, Actual;
  int64_t Capacidad;
  int64_t Limite;
  bool Recortado = false;
};
