// Forma.h - TForma, the free shape of a piece.
#pragma once

#include "model/Objeto.h"

class TForma : public TItem {
  DRAVO_CLASE(TForma)
public:
  explicit TForma(TVix *Vix) : TItem(Vix) {}
  explicit TForma(TCole *Cole) : TItem(Cole) {}
};
