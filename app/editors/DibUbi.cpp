// DibUbi.cpp - the placement editor's drawing device.
#include "editors/DibUbi.h"

#include "geometry/Figura.h"
#include "geometry/Forma.h"
#include "geometry/Polo.h"
#include "model/VixGeometria.h"

#include <vector>

void TDibUbi::Forma(TForma *F, const TRPoint &Offset, const TTrMat &M) {
  if (F && GetSeleccionando() && GetModoSeleccion() == msClic) {
    // By the figure, not by the rectangle: a disc nested in a ring's hole
    // lies inside the ring's rectangle but outside its figure.
    TFigura *Fig = F->GetFig();
    std::vector<TContornoFigura> Contornos;
    Contornos.reserve(static_cast<size_t>(Fig->Contador()));
    for (int32_t I = 1; I <= Fig->Contador(); ++I) {
      TContorFig *K = Fig->GetCon(I);
      TContornoFigura C{K->GetPoliLinea(), K->GetTipoTopol()};
      if (C.TipoTopol != ttCable && !C.Puntos.empty() && !(C.Puntos.front() == C.Puntos.back()))
        C.Puntos.push_back(C.Puntos.front());
      Contornos.push_back(std::move(C));
    }
    if (PtInFig(RealPoint(LineaSel[0]), F->GetRect(), Fig->GetRect(), Contornos, Offset, M)) {
      Marcar();
      return;
    }
  }
  TDibScreen::Forma(F, Offset, M);
}

void TDibUbi::Polo(TPolo *P, const TRPoint &Offset, const TTrMat &M) {
  PuntoActual = P;
  if (!GetSeleccionando()) {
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
