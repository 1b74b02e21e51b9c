// DibForma.cpp - the shape editor's drawing device.
#include "editors/DibForma.h"

#include "geometry/Forma.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"

void TDibForma::ComienzaRefCon(TRefCon *Ref, bool &Cancelar) {
  PuntoActual = Ref;
  if (Ref == RefOculta) {
    Cancelar = true;
    return;
  }
  TPluma P = GetPluma();
  P.Color = Ref->GetActivo() ? 0xFFFFFF : 0x808080;
  P.Estilo = Ref->GetSeleccionado() ? epPuntos : epSolido;
  SetPluma(P);
}

void TDibForma::Segmento(TSegmento *Seg, const TRPoint &Offset, const TTrMat &M) {
  SegmentoActual = Seg;
  if (!GetEnGoma() && PuntoActual && PuntoActual->GetSeleccionado()) {
    TPluma P = GetPluma();
    P.Color = Seg->GetSeleccionado() ? 0x0000FF : 0xFFFFFF;
    SetPluma(P);
  }
  TDibScreen::Segmento(Seg, Offset, M);
}

void TDibForma::Forma(TForma *F, const TRPoint &Offset, const TTrMat &M) {
  CopyMode();
  F->DibujarDise(*this, Offset, M);
}

void TDibForma::ComenzarSeleccion(const TPoint &P1, const TPoint &P2) {
  UltimoSegmento = nullptr;
  TDibScreen::ComenzarSeleccion(P1, P2);
}

void TDibForma::Marcar() {
  // One segment is marked once per pass, even when several of its pieces are hit.
  if (SegmentoActual == UltimoSegmento)
    return;
  UltimoSegmento = SegmentoActual;
  if (SegmentoActual) {
    if (Alternar) {
      SegmentoActual->SetSeleccionado(!SegmentoActual->GetSeleccionado());
      // A segment unselected leaves its contour copy as it was.
      if (!SegmentoActual->GetSeleccionado())
        return;
    } else {
      SegmentoActual->SetSeleccionado(true);
    }
  }
  TDibScreen::Marcar();
}
