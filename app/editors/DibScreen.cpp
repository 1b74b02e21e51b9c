// DibScreen.cpp - the editors' drawing device: rubber bands and hit tests.
#include "editors/DibScreen.h"

#include "geometry/Punto.h"
#include "model/VixGeometria.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace {

// Inverted on purpose: the first minimum or maximum taken against it yields the new figure's own
// bounds, and EsVacio recognises it as empty.
constexpr TRect GomaVacia{INT32_MAX, INT32_MAX, -INT32_MAX, -INT32_MAX};

bool EsVacio(const TRect &R) { return R.Right < R.Left || R.Bottom < R.Top; }

} // namespace

TDibScreen::TDibScreen(TVix *V, int Ancho, int Alto) : TDibujo(V) {
  // If either size is missing, both are raised to at least the primary screen's, or to 1920 by
  // 1080 when there is no screen.
  if (Ancho <= 0 || Alto <= 0) {
    QScreen *S = QGuiApplication::primaryScreen();
    QSize T = S ? S->size() : QSize(1920, 1080);
    Ancho = std::max(Ancho, T.width());
    Alto = std::max(Alto, T.height());
  }
  Mascara = QImage(Ancho, Alto, QImage::Format_Mono);
  Mascara.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  // A new QImage has undefined pixels. Declaring the whole mask touched makes LimpiarGoma blacken
  // all of it.
  RectGoma = TRect{0, 0, Ancho - 1, Alto - 1};
  LimpiarGoma();
}

void TDibScreen::LimpiarGoma() {
  if (!EsVacio(RectGoma)) {
    // Black is "nothing": only what the band touched is cleared.
    QPainter P(&Mascara);
    P.fillRect(QRect(QPoint(RectGoma.Left, RectGoma.Top), QPoint(RectGoma.Right, RectGoma.Bottom)), Qt::black);
  }
  RectGoma = GomaVacia;
}

void TDibScreen::ComenzarGoma() {
  EnGoma = true;
  Detenido = false;
  DetenerConEntrada = true;
  // Only the record of the touched area is reset, not the pixels. An earlier band must be wiped
  // with LimpiarGoma before this call, as its area is forgotten here.
  RectGoma = GomaVacia;
}

void TDibScreen::TerminarGoma() {
  EnGoma = false;
  Detenido = false;
  DetenerConEntrada = false;
}

void TDibScreen::CrecerGoma(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  const TRect &Clip = GetCanvasClip();
  int32_t Derecha = EsVacio(Clip) ? Mascara.width() - 1 : Clip.Right;
  int32_t Abajo = EsVacio(Clip) ? Mascara.height() - 1 : Clip.Bottom;
  // Each side gets a margin of one pixel, computed in 64 bits so that extreme coordinates saturate
  // instead of overflowing. From the empty band, a line from (10, 20) to (30, 5) gives left 9, top
  // 4, right 31 and bottom 21, before the limits of the clip or mask.
  auto Menos = [](int32_t A, int32_t B) { return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, int64_t(std::min(A, B)) - 1)); };
  auto Mas = [](int32_t A, int32_t B) { return static_cast<int32_t>(std::min<int64_t>(INT32_MAX, int64_t(std::max(A, B)) + 1)); };
  RectGoma.Left = std::max(0, Menos(RectGoma.Left, std::min(X1, X2)));
  RectGoma.Top = std::max(0, Menos(RectGoma.Top, std::min(Y1, Y2)));
  RectGoma.Right = std::min(Derecha, Mas(RectGoma.Right, std::max(X1, X2)));
  RectGoma.Bottom = std::min(Abajo, Mas(RectGoma.Bottom, std::max(Y1, Y2)));
}

void TDibScreen::SetModoSeleccion(TModoSeleccion Modo) {
  // The mode is fixed during a pass, so all its hits are judged by the same test.
  if (!Seleccionando)
    ModoSeleccion = Modo;
}

void TDibScreen::ComenzarSeleccion(const TPoint &P1, const TPoint &P2) {
  Seleccionando = true;
  UltimoMarcado = nullptr;
  LineaSel[0] = P1;
  LineaSel[1] = P2;
  RectSel = TRect{std::min(P1.X, P2.X), std::min(P1.Y, P2.Y), std::max(P1.X, P2.X), std::max(P1.Y, P2.Y)};
  // Whole circles are drawn as arcs, through Linea, so that they are tested.
  SoloSegmentos = true;
  // FinalizarSeleccion restores this clip, so the two calls must be paired; a second start in
  // between would save the narrowed clip instead.
  ClipGuardado = GetCanvasClip();
  // Everything far from the figure is skipped by the drawing pass.
  if (!EsVacio(RectSel))
    SetCanvasClip(TRect{RectSel.Left - 5, RectSel.Top - 5, RectSel.Right + 5, RectSel.Bottom + 5});
  Detenido = false;
}

void TDibScreen::FinalizarSeleccion() {
  Seleccionando = false;
  SetCanvasClip(ClipGuardado);
  SoloSegmentos = false;
  // Toggling lasts for one pass and has to be requested again for the next.
  Alternar = false;
  Detenido = false;
}

void TDibScreen::Marcar() {
  // Successive hits on one object count once. When toggling, a second edge hit would otherwise
  // undo the selection made by the first.
  if (PuntoActual == UltimoMarcado)
    return;
  UltimoMarcado = PuntoActual;
  if (!PuntoActual)
    return;
  PuntoActual->SetSeleccionado(Alternar ? !PuntoActual->GetSeleccionado() : true);
  // A click selects at most one object.
  if (ModoSeleccion == msClic && PuntoActual->GetSeleccionado())
    Detenido = true;
}

bool TDibScreen::SegmentoTocado(const TPoint &A, const TPoint &B, bool Poligonal) const {
  // Polygon edges are tested by crossing the selection line in every mode except msRectangulo,
  // single lines only in msLinea. The remaining cases ask whether the piece reaches into RectSel.
  bool PorLinea = Poligonal ? ModoSeleccion != msRectangulo : ModoSeleccion == msLinea;
  if (PorLinea)
    return interseg(A, B, LineaSel[0], LineaSel[1]);
  int32_t X1 = A.X, Y1 = A.Y, X2 = B.X, Y2 = B.Y;
  return ClipLine(X1, Y1, X2, Y2, RectSel);
}

void TDibScreen::Linea(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  // Selection takes precedence over the rubber band, and neither reaches the real canvas. The
  // other drawing methods keep the same order.
  if (Seleccionando) {
    if (SegmentoTocado(TPoint{X1, Y1}, TPoint{X2, Y2}, false))
      Marcar();
    return;
  }
  if (EnGoma) {
    QPainter P(&Mascara);
    // Qt draws a pen of width 0 one pixel wide; negative widths are raised to that.
    P.setPen(QPen(Qt::white, std::max(0, GetPluma().Ancho)));
    P.drawLine(X1, Y1, X2, Y2);
    CrecerGoma(X1, Y1, X2, Y2);
    return;
  }
  TDibujo::Linea(X1, Y1, X2, Y2);
}

void TDibScreen::Rectangulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (Seleccionando)
    return; // rectangles are never tested
  if (EnGoma) {
    QPainter P(&Mascara);
    P.setPen(QPen(Qt::white, std::max(0, GetPluma().Ancho)));
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRect(QPoint(X1, Y1), QPoint(X2, Y2)));
    // Qt draws the outline of a QRect one pixel beyond its right and bottom. With X2 at 20 the
    // edge falls on 21, so the touched area must include it.
    CrecerGoma(X1, Y1, X2 + 1, Y2 + 1);
    return;
  }
  TDibujo::Rectangulo(X1, Y1, X2, Y2);
}

void TDibScreen::Circulo(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  if (Seleccionando)
    return; // circles are found through their arcs
  if (EnGoma) {
    QPainter P(&Mascara);
    P.setPen(QPen(Qt::white, std::max(0, GetPluma().Ancho)));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(QRect(QPoint(X1, Y1), QPoint(X2, Y2)));
    CrecerGoma(X1, Y1, X2 + 1, Y2 + 1);
    return;
  }
  TDibujo::Circulo(X1, Y1, X2, Y2);
}

void TDibScreen::Poligono(const APoint &Puntos, bool Relleno) {
  if (Seleccionando) {
    // Edge by edge, without the closing one; the first hit is enough.
    for (size_t I = 1; I < Puntos.size(); ++I)
      if (SegmentoTocado(Puntos[I - 1], Puntos[I], true)) {
        Marcar();
        break;
      }
    return;
  }
  if (EnGoma) {
    if (Puntos.size() < 2)
      return;
    QPainter P(&Mascara);
    P.setPen(QPen(Qt::white, std::max(0, GetPluma().Ancho)));
    // The outline stays open unless the caller repeats the first point at the end.
    for (size_t I = 1; I < Puntos.size(); ++I) {
      P.drawLine(Puntos[I - 1].X, Puntos[I - 1].Y, Puntos[I].X, Puntos[I].Y);
      CrecerGoma(Puntos[I - 1].X, Puntos[I - 1].Y, Puntos[I].X, Puntos[I].Y);
    }
    return;
  }
  TDibujo::Poligono(Puntos, Relleno);
}
