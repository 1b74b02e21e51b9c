// TrabajosPrueba.h - small jobs and a quiet calculation context for the
// optimiser's tests.
#pragma once

#include "model/Calculo.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/Vixorio.h"
#include "optimiser/ProgresoCalculo.h"

#include <atomic>
#include <memory>

namespace prueba {

inline TPieza *Pieza(TVix &V, float L, float A, int32_t Cantidad, bool Rotar = true) {
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(L);
  P->SetAncho(A);
  P->SetCantidad(Cantidad);
  P->SetPuedeRotar(Rotar);
  return P;
}

// Cantidad 0: as many as needed.
inline TMaterial *Material(TVix &V, float L, float A, int32_t Cantidad = 0, int64_t Costo = 10000) {
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(L);
  M->SetAncho(A);
  M->SetCantidad(Cantidad);
  M->SetCosto(Costo);
  for (TMargen Lado : {mIzq, mDer, mInf, mSup})
    M->SetMargen(Lado, 0);
  return M;
}

// A calculation context with no window and no cancel: level and
// acceleration as the pricing of a running calculation would read them.
struct TContexto {
  explicit TContexto(TVix &V, int32_t Nivel = 2) : Progreso(&V, Terminado, nullptr) {
    Progreso.Nivel = Nivel;
    Progreso.SetNivelAcel(0);
  }
  std::atomic<bool> Terminado{false};
  TProgresoCalculo Progreso;
};

} // namespace prueba
