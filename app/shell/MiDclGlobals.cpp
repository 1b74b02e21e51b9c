// MiDclGlobals.cpp - the grids' shared hint window.
#include "shell/MiDclGlobals.h"

#include <QApplication>
#include <QMouseEvent>
#include <QToolTip>

// Runs the single hint label that the grids share. Showing it for a control grabs the mouse, so
// the label itself receives moves and clicks: it closes when the pointer leaves, and passes a
// press on to the control after hiding.
TMiHintWindow::TMiHintWindow() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setWordWrap(true);
  setMargin(2);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setAutoFillBackground(true);
  setPalette(QToolTip::palette());
  setMouseTracking(true);
}

void TMiHintWindow::MostrarHint(const QPoint &Punto, const QString &Texto, QWidget *Control) {
  setText(Texto);
  setMaximumWidth(300);
  adjustSize();
  move(Punto);
  Mostrando = true;
  show();
  Objetivo = Control;
  if (Control)
    grabMouse();
}

void TMiHintWindow::OcultarHint() {
  if (!Mostrando)
    return;
  // Another widget may have taken the grab since, and that one must be left alone.
  if (QWidget::mouseGrabber() == this)
    releaseMouse();
  hide();
  Mostrando = false;
}

void TMiHintWindow::mouseMoveEvent(QMouseEvent *E) {
  QPoint P = E->position().toPoint();
  // While the mouse is grabbed, positions outside the label arrive too, such as x = -1.
  if (P.x() < 0 || P.y() < 0 || P.x() > width() || P.y() > height())
    OcultarHint();
}

void TMiHintWindow::mousePressEvent(QMouseEvent *E) {
  // The guarded pointer turns null if the control is destroyed meanwhile.
  QPointer<QWidget> Destino = Objetivo;
  QPointF Global = E->globalPosition();
  // Hiding first releases the grab before the control handles the press.
  OcultarHint();
  if (!Destino)
    return;
  // The click belongs to the cell under the hint.
  QPointF Local = Destino->mapFromGlobal(Global);
  QMouseEvent Copia(E->type(), Local, Global, E->button(), E->buttons(), E->modifiers());
  QApplication::sendEvent(Destino, &Copia);
}

TMiHintWindow &HintGrids() {
  static TMiHintWindow *H = new TMiHintWindow; // lives as long as the process, like the unit's
  return *H;
}

QString TextoElementos(int Total, int Seleccionados) {
  return QObject::tr("%1 elementos (%2 seleccionados)").arg(Total).arg(Seleccionados);
}

QString TextoDeN(int I, int N) { return QObject::tr("%1 de %2").arg(I).arg(N); }
