// Reempaque.cpp - the exact packing of pieces into a given count of bars
// (see the header).
#include "optimiser/Reempaque.h"

#include <algorithm>

TReempaque::TReempaque(const std::vector<TClase> &AClases, int64_t ACapacidad, int64_t ALimite)
    : Originales(AClases), Capacidad(ACapacidad), Limite(ALimite) {
  for (const TClase &K : Originales)
    if (!C.empty() && C.back().Paso == K.Paso)
      C.back().Cota += K.Cota;
    else
      C.push_back({0, K.Paso, K.Cota});
  Quedan.resize(C.size());
  for (size_t i = 0; i < C.size(); ++i)
    Quedan[i] = C[i].Cota;
}

std::vector<std::vector<int32_t>> TReempaque::Barras() const {
  std::vector<std::vector<int32_t>> R;
  std::vector<int32_t> Libres(Originales.size());
  for (size_t i = 0; i < Originales.size(); ++i)
    Libres[i] = Originales[i].Cota;
  for (const std::vector<int32_t> &B : Solucion) {
    std::vector<int32_t> Copias(Originales.size(), 0);
    size_t o = 0;
    for (size_t c = 0; c < C.size(); ++c)
      for (int32_t n = B[c]; n > 0;) {
        while (Originales[o].Paso != C[c].Paso || Libres[o] == 0)
          ++o;
        const int32_t k = std::min(n, Libres[o]);
        Copias[o] += k;
        Libres[o] -= k;
        n -= k;
      }
    R.push_back(std::move(Copias));
  }
  return R;
}

bool TReempaque::Buscar(int32_t Barras) {
  int64_t Total = 0;
  for (const TClase &K : C) {
    if (K.Paso > Capacidad)
      return false;
    Total += K.Cota * K.Paso;
  }
  const int64_t Holgura = Barras * Capacidad - Total;
  if (Holgura < 0)
    return false;
  // Limited discrepancy: first the fullest way at every bar, then trees
  // that leave it at most D times in all, until one holds no way left out.
  for (int32_t D = 0; Pasos <= Limite; ++D) {
    Recortado = false;
    Solucion.clear();
    if (Colocar(Barras, Holgura, D))
      return true;
    if (!Recortado)
      return false;
  }
  return false;
}

bool TReempaque::Colocar(int32_t Libres, int64_t Holgura, int32_t Disc) {
  size_t i = 0;
  while (i < C.size() && Quedan[i] == 0)
    ++i;
  if (i == C.size())
    return true;
  if (Libres == 0)
    return false;
  Actual.assign(C.size(), 0);
  Actual[i] = 1;
  --Quedan[i];
  TNivel N;
  N.Disc = Disc;
  bool Hecho = Completar(i, Capacidad - C[i].Paso, Libres, Holgura, N);
  ++Quedan[i];
  return Hecho;
}

bool TReempaque::Completar(size_t k, int64_t Libre, int32_t Libres, int64_t Holgura, TNivel &N) {
  if (++Pasos > Limite)
    return false;
  if (N.Hojas > N.Disc) {
    Recortado = true;
    return false;
  }
  // Even every piece left that might still go in would leave too much free.
  int64_t Resto = 0;
  for (size_t j = k; j < C.size() && Resto < Libre - Holgura; ++j)
    if (C[j].Paso <= Libre)
      Resto += Quedan[j] * C[j].Paso;
  if (Libre - Resto > Holgura)
    return false;
  size_t j = k;
  while (j < C.size() && (Quedan[j] == 0 || C[j].Paso > Libre))
    ++j;
  if (j == C.size()) {
    // A way is left out when a piece left would still fit it, or would
    // fit in place of a shorter piece taken: swapping the two gives a
    // fuller bar and leaves the others as they could be.
    int64_t Menor = -1; // the shortest piece left seen so far, all longer
    for (size_t x = 0; x < C.size(); ++x) {
      if (Actual[x] > 0 && Menor >= 0 && Menor - C[x].Paso <= Libre)
        return false;
      if (Quedan[x] > 0) {
        if (C[x].Paso <= Libre)
          return false;
        Menor = C[x].Paso;
      }
    }
    const int32_t Orden = N.Hojas++;
    Solucion.push_back(Actual);
    std::vector<int32_t> Guardado = Actual;
    if (Colocar(Libres - 1, Holgura - Libre, N.Disc - Orden))
      return true;
    Actual = std::move(Guardado);
    Solucion.pop_back();
    return false;
  }
  const int32_t Mas = static_cast<int32_t>(std::min<int64_t>(Quedan[j], Libre / C[j].Paso));
  for (int32_t n = Mas; n >= 0 && Pasos <= Limite; --n) {
    Actual[j] += n;
    Quedan[j] -= n;
    bool Hecho = Completar(j + 1, Libre - n * C[j].Paso, Libres, Holgura, N);
    Actual[j] -= n;
    Quedan[j] += n;
    if (Hecho)
      return true;
  }
  return false;
}
