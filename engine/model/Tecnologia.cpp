// Tecnologia.cpp - the cutting technology of a job.
#include "model/Tecnologia.h"

void TTecnologia::SetTipoDravo(TTipoDravo Value) {
  if (Value == TipoDravo)
    return;
  TipoDravo = Value;
  NotificarCambio();
}
