// DibUbi.cpp - the placement editor's drawing device.
#include "editors/DibUbi.h"

#include "geometry/Polo.h"

void TDibUbi::Polo(TPolo *P, const TRPoint &Offset, const TTrMat &M) {
  PuntoActual = P;
  if (GetSeleccionando()) {
    // A click inside one of the pole's copies hits it, not only one on an outline.
    if (GetModoSeleccion() == msClic && P) {
      const TRPoint C = RealPoint(TPoint{(LineaSel[0].X + LineaSel[1].X) / 2, (LineaSel[0].Y + LineaSel[1].Y) / 2});
      const TRRect R = P->GetRect() * M + Offset;
      if (C.X >= R.X1 && C.X <= R.X2 && C.Y >= R.Y1 && C.Y <= R.Y2) {
        Marcar();
        return;
      }
    }
  } else {
    TPluma Pl = GetPluma();
    TBrocha B = GetBrocha();
    if (P && P->GetSeleccionado() && !GetEnGoma()) {
      Pl.Estilo = epPuntos;
      B.Estilo = ebDiagonalAtras;
    } else {
      Pl.Estilo = epSolido;
      B.Estilo = GetEnGoma() ? ebNinguno : ebSolido;
    }
    SetPluma(Pl);
    SetBrocha(B);
  }
  TDibScreen::Polo(P, Offset, M);
}
