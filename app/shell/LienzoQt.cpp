// LienzoQt.cpp - drawing the engine's primitives with QPainter.
#include "shell/LienzoQt.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// Values without a case of their own draw a solid line.
Qt::PenStyle EstiloQt(TEstiloPluma E) {
  switch (E) {
  case epGuiones: return Qt::DashLine;
  case epPuntos: return Qt::DotLine;
  case epGuionPunto: return Qt::DashDotLine;
  case epGuionPuntoPunto: return Qt::DashDotDotLine;
  case epNinguno: return Qt::NoPen;
  default: return Qt::SolidLine;
  }
}

// The diagonal names cross over: Adelante is Qt's BDiagPattern and Atras its FDiagPattern. Other
// values fill solid.
Qt::BrushStyle EstiloQt(TEstiloBrocha E) {
  switch (E) {
  case ebNinguno: return Qt::NoBrush;
  case ebHorizontal: return Qt::HorPattern;
  case ebVertical: return Qt::VerPattern;
  case ebDiagonalAdelante: return Qt::BDiagPattern;
  case ebDiagonalAtras: return Qt::FDiagPattern;
  case ebCruz: return Qt::CrossPattern;
  case ebCruzDiagonal: return Qt::DiagCrossPattern;
  default: return Qt::SolidPattern;
  }
}

QPolygon APoligono(const APoint &Puntos) {
  QPolygon Q;
  Q.reserve(static_cast<int>(Puntos.size()));
  for (const TPoint &Pt : Puntos)
    Q << QPoint(Pt.X, Pt.Y);
  return Q;
}

// With the odd-even rule an inner ring cuts a hole whatever its direction. Empty rings are
// skipped, and closing each subpath keeps the rings apart.
QPainterPath Camino(const MPoint &Anillos) {
  QPainterPath C;
  C.setFillRule(Qt::OddEvenFill);
  for (const APoint &A : Anillos)
    if (!A.empty()) {
      C.addPolygon(QPolygonF(APoligono(A)));
      C.closeSubpath();
    }
  return C;
}

// The view need not end in a zero, so its length goes along.
QString Texto(std::string_view S) { return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size())); }

} // namespace

void TLienzoQt::AplicarModo() {
  // Exclusive-or drawing: painting twice restores the picture.
  P.setCompositionMode(Modo == mpXor ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
}

// The screen rule overrides the paper rule. With UnidadesPixel 10 a width of 25 becomes 3 screen
// pixels, and a width of 0 becomes 1. Modo is also kept for EscribirTexto.
void TLienzoQt::SetPluma(const TPluma &Pluma) {
  QPen Pen(Color(Pluma.Color));
  // Width 0 is one pixel of the device: on paper, one pixel of the drawing.
  Pen.setWidth(PixelesPorPunto > 0 ? std::max(1, Pluma.Ancho) : Pluma.Ancho);
  if (UnidadesPixel > 0) {
    // Pixels of the screen, not of the drawing: a preview zoomed out neither
    // fades nor drops them.
    Pen.setCosmetic(true);
    Pen.setWidth(std::max(1, static_cast<int>(std::lround(Pluma.Ancho / UnidadesPixel))));
  }
  Pen.setStyle(EstiloQt(Pluma.Estilo));
  P.setPen(Pen);
  Modo = Pluma.Modo;
  AplicarModo();
}

void TLienzoQt::SetBrocha(const TBrocha &Brocha) { P.setBrush(QBrush(Color(Brocha.Color), EstiloQt(Brocha.Estilo))); }

// With PixelesPorPunto 2.5, size 10 becomes 25 pixels. Sizes stop at 1 because Qt rejects zero and
// below. The text colour is held aside, since the painter's pen belongs to the lines.
void TLienzoQt::SetFuente(const TFuente &Fuente) {
  QFont F(QString::fromStdString(Fuente.Nombre));
  if (PixelesPorPunto > 0)
    F.setPixelSize(std::max(1, static_cast<int>(std::lround(Fuente.Tamano * PixelesPorPunto))));
  else
    F.setPointSize(std::max(1, Fuente.Tamano));
  F.setBold(Fuente.Estilo.test(fsBold));
  F.setItalic(Fuente.Estilo.test(fsItalic));
  F.setUnderline(Fuente.Estilo.test(fsUnderline));
  F.setStrikeOut(Fuente.Estilo.test(fsStrikeOut));
  P.setFont(F);
  TextoColor = Color(Fuente.Color);
}

void TLienzoQt::LineaA(int32_t X, int32_t Y) {
  P.drawLine(Actual, QPoint(X, Y));
  Actual = QPoint(X, Y);
}

// QRect counts both corners as inside, so the subtraction keeps the width at Right - Left: 0 to 10
// gives 10.
void TLienzoQt::Rectangulo(const TRect &R) { P.drawRect(QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1))); }
void TLienzoQt::Elipse(const TRect &R) { P.drawEllipse(QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1))); }
void TLienzoQt::Polilinea(const APoint &Puntos) { P.drawPolyline(APoligono(Puntos)); }

// A single ring takes the direct call; several rings need one path so that holes stay open.
void TLienzoQt::Poligono(const MPoint &Anillos) {
  if (Anillos.size() == 1) {
    P.drawPolygon(APoligono(Anillos[0]), Qt::OddEvenFill);
    return;
  }
  P.drawPath(Camino(Anillos));
}

// Fills with the current brush and leaves the outline undrawn.
void TLienzoQt::PintarRegion(const MPoint &Anillos) { P.fillPath(Camino(Anillos), P.brush()); }

void TLienzoQt::SetRecorte(const TRect &R) {
  P.setClipRect(QRect(QPoint(R.Left, R.Top), QPoint(R.Right, R.Bottom)));
}

// Turns the anchor into a left edge and a baseline. For a text 40 wide at X 100, right alignment
// starts at 60 and centred at 80.
void TLienzoQt::EscribirTexto(const TRect &Recorte, int32_t X, int32_t Y, std::string_view S) {
  QString T = Texto(S);
  QFontMetrics M(P.font());
  int Ancho = M.horizontalAdvance(T);
  int X0 = Ancla.Horz == ahDerecha ? X - Ancho : Ancla.Horz == ahCentro ? X - Ancho / 2 : X;
  int Base = Ancla.Vert == avAbajo ? Y - M.descent() : Y + M.ascent();
  // The clip and pen set below are undone by the restore; the intersection respects a clip from
  // SetRecorte.
  P.save();
  P.setClipRect(QRect(QPoint(Recorte.Left, Recorte.Top), QPoint(Recorte.Right, Recorte.Bottom)), Qt::IntersectClip);
  // In exclusive-or mode the overlapping copies would cancel one another, so the halo is left out.
  if (ConHalo && Modo == mpCopiar) {
    // The letters drawn one pixel off in every direction in the halo colour.
    P.setPen(HaloColor);
    for (int DX = -1; DX <= 1; ++DX)
      for (int DY = -1; DY <= 1; ++DY)
        if (DX != 0 || DY != 0)
          P.drawText(QPoint(X0 + DX, Base + DY), T);
  }
  P.setPen(TextoColor);
  P.drawText(QPoint(X0, Base), T);
  P.restore();
}

// The height is the font's line height, so an empty text still measures one line.
TPoint TLienzoQt::MedirTexto(std::string_view S) {
  QFontMetrics M(P.font());
  return TPoint{M.horizontalAdvance(Texto(S)), M.height()};
}
