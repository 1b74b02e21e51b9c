// PiezaDravo.cpp - how a piece fits a cut-tree leaf: the block, the repetition left, the yield.
#include "model/Pieza.h"

#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/Tecnologia.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <cstdint>

bool TPieza::TryDistribucion(TDravo *Dravo, bool Rotar, int32_t &CX, int32_t &CY) {
  CX = CY = 0;
  if (!Dravo || !Vix)
    return false;
  TTecnos Tecnos;
  Vix->GetTecnologia()->ParametrosCalculo(Tecnos);
  // Every piece but the last of a row needs its gap: the usable size gets one
  // gap back so that a row of N steps fits exactly.
  double D = GetDistancia();
  double PasoL = GetLargo() + D, PasoA = GetAncho() + D;
  if (Rotar && !Vix->GetEsBarras())
    std::swap(PasoL, PasoA);
  double M = Dravo->GetMargenNodo();
  double Largo = Dravo->GetLargo() - 2 * M + D, Ancho = Dravo->GetAncho() - 2 * M + D;
  int32_t SX = 0, SY = 0;
  return Vix->CalcularDistribucion(Vix->InternalDim(Largo), Vix->InternalDim(Ancho), Vix->InternalDim(PasoL),
                                   Vix->InternalDim(PasoA), CX, CY, SX, SY, Tecnos);
}

int32_t TPieza::GetMaximaRepeticion(TDravo *Dravo) {
  int64_t Faltan = static_cast<int64_t>(Cantidad) - GetReal().ComoInt();
  int64_t Rep = Dravo && Dravo->GetPatron() ? Dravo->GetPatron()->GetRepExacta() : 0;
  // The pieces this leaf already makes are not missing for it.
  if (Dravo && Dravo->GetPieza() == this)
    Faltan += static_cast<int64_t>(Dravo->GetCX()) * Dravo->GetCY() * Rep;
  int64_t R = Rep == 0 ? Faltan : Faltan / Rep;
  return static_cast<int32_t>(std::clamp<int64_t>(R, INT32_MIN, INT32_MAX));
}

double TPieza::GetMaximoAprov(TDravo *Dravo, bool Rotar) {
  int32_t NX = 0, NY = 0;
  if (!TryDistribucion(Dravo, Rotar, NX, NY))
    return 0;
  return Porcentaje(GetArea() * NX * NY, Dravo->GetArea());
}
