// Tira.h - nesting onto a strip as a user does it: the shortest length of
// a strip of fixed width that takes every piece.
//
// The lengths are scanned upwards from the pieces' area over the width, in
// steps of 2 %, and the first complete layout is kept. Bisection would be
// unsafe: a layout found at one length may be missed at a longer one (Fu
// is complete at 1.42 times the area over the width, incomplete at 1.46 and
// complete again from 1.50). Shared by dravo-nest-bench and the nesting
// tests.
#pragma once

#include "nesting/BaseHods.h"
#include "nesting/DescriptorUbi.h"
#include "nesting/Excepciones.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Tira {

using namespace MotorUbi;

struct TCorrida {
  TDescriptorUbi Desc;
  int64_t Colocadas = 0; // single copies placed
  bool Completa = false; // every copy asked for was placed
  std::string Fallo;     // what the engine raised, if anything
};

// The settings of a strip run: the puzzle phase over the whole area, least
// union, pairs while their rectangles overlap by half, figures sorted by
// size, quarter turns where the figures allow them; the puzzle's limits
// are the area's.
inline TDescriptorUbi Modelo(int32_t Ancho) {
  TDescriptorUbi D;
  D.Create();
  D.Fases = fsPuzle | fsOrdenarFormas;
  D.Puzle = crUnionMin;
  D.EncajeParejas = 50;
  D.RotPuzle = 90;
  D.AnchoArea = Ancho;
  return D;
}

// Copies the figures ask for in a puzzle.
inline int64_t Pedidas(const AFigura &Figs) {
  int64_t N = 0;
  for (const TFigura &F : Figs) N += F.Puzle ? F.GetMulPuzle() : 0;
  return N;
}

// One placement run of copies of Figs over Modelo's area (the figures keep
// their identities, so pair hodographs computed once serve every run).
inline TCorrida Correr(const AFigura &Figs, const TDescriptorUbi &Modelo) {
  TCorrida C;
  C.Desc = Modelo;
  AFigura Copia = Figs;
  try {
    CalcularUbi(Copia, C.Desc, nullptr);
  } catch (const EUbica &E) {
    C.Fallo = E.what();
  }
  AUbicacion Sueltas, Ubis = C.Desc.Ubis;
  DesglosarMatrices(Ubis, Sueltas);
  C.Colocadas = int64_t(Sueltas.size());
  C.Completa = C.Fallo.empty() && C.Colocadas == Pedidas(Figs);
  return C;
}

struct TResultado {
  TCorrida Corrida; // the layout kept
  int32_t Largo = 0; // the area's length of that run
  int32_t Corridas = 0;
};

// The first complete layout over lengths ceil(A / W * (1 + 0.02 k)), k = 0,
// 1, ..., with A the figures' area and W Modelo.AnchoArea, up to LargoMax;
// when none is complete there, the run at LargoMax.
inline TResultado TiraMinima(const AFigura &Figs, const TDescriptorUbi &Modelo, int32_t LargoMax) {
  double Area = 0;
  for (const TFigura &F : Figs) Area += F.Puzle ? double(F.GetArea()) * F.GetMulPuzle() : 0.0;
  const double Base = Area / std::max(1, Modelo.AnchoArea);
  TResultado R;
  for (int32_t K = 0;; ++K) {
    int32_t Largo = int32_t(std::min<double>(LargoMax, std::ceil(Base * (1 + 0.02 * K))));
    if (R.Corridas > 0 && Largo <= R.Largo) Largo = std::min(LargoMax, R.Largo + 1);
    TDescriptorUbi D = Modelo;
    D.LargoArea = Largo;
    R.Corrida = Correr(Figs, D);
    R.Largo = Largo;
    ++R.Corridas;
    if (R.Corrida.Completa || Largo >= LargoMax) return R;
  }
}

} // namespace Tira
