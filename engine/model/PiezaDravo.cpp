// PiezaDravo.cpp - how a piece fits a cut-tree leaf (blocks, repetitions, yield).
#include "model/Pieza.h"

// The cut tree lands with the patterns; until then no leaf holds a block.
bool TPieza::TryDistribucion(TDravo *, bool, int32_t &CX, int32_t &CY) {
  CX = CY = 0;
  return false;
}

int32_t TPieza::GetMaximaRepeticion(TDravo *) { return Cantidad - GetReal().ComoInt(); }

double TPieza::GetMaximoAprov(TDravo *, bool) { return 0; }
