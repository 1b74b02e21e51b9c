// DibUbi.h - the placement editor's drawing device: selected poles hatched
// and dotted, and a click anywhere inside a placed shape selects its pole.
#pragma once

#include "editors/DibScreen.h"

class TDibUbi : public TDibScreen {
public:
  using TDibScreen::TDibScreen;
  using TDibScreen::Circulo;
  using TDibScreen::Linea;
  using TDibScreen::Poligono;
  using TDibScreen::Rectangulo;

  // In a click's hit test, a click inside the shape's nesting figure (not in
  // one of its holes) marks the pole being drawn; otherwise the outline is
  // drawn or tested as usual.
  void Forma(TForma *F, const TRPoint &Offset, const TTrMat &M) override;
  void Polo(TPolo *P, const TRPoint &Offset, const TTrMat &M) override;
};
