// DibForma.h - the shape editor's drawing device: contour copies in white
// (grey when inactive, dotted when selected), selected segments in red, and
// hits that select the segment and the contour copy it belongs to.
#pragma once

#include "editors/DibScreen.h"

class TRefCon;
class TSegmento;

class TDibForma : public TDibScreen {
public:
  using TDibScreen::TDibScreen;
  using TDibScreen::Circulo;
  using TDibScreen::Linea;
  using TDibScreen::Poligono;
  using TDibScreen::Rectangulo;

  void ComienzaRefCon(TRefCon *Ref, bool &Cancelar) override;
  void Segmento(TSegmento *Seg, const TRPoint &Offset, const TTrMat &M) override;
  void Forma(TForma *F, const TRPoint &Offset, const TTrMat &M) override;
  void ComenzarSeleccion(const TPoint &P1, const TPoint &P2) override;
  void Marcar() override;

  // A reference not drawn at all: the contour an edit command is rebuilding.
  TRefCon *RefOculta = nullptr;
  TSegmento *SegmentoActual = nullptr;
  TSegmento *UltimoSegmento = nullptr;
};
