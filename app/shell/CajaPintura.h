// CajaPintura.h - a paint box: a plain widget that its owner paints.
//
// The job window's pattern view, placement view and thumbnail keep no
// picture of their own; every paint asks the owner to draw on the widget,
// and the mouse goes to the owner as it comes. A paint that fails never
// opens a dialog from inside the paint (its own repaints would fail again,
// without end): its message is shown once, after the paint, and again only
// when a paint has worked in between or the message is another.
#pragma once

#include "shell/Guardia.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <exception>
#include <functional>
#include <string>

class TCajaPintura : public QWidget {
  Q_OBJECT
public:
  explicit TCajaPintura(QWidget *Padre = nullptr) : QWidget(Padre) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMouseTracking(true);
  }
  std::function<void(QPainter &)> AlPintar;
  std::function<void()> AlCambiarTamano, AlEntrar, AlSalir;
  std::function<void(QMouseEvent *)> AlPulsar, AlMover, AlSoltar;
  std::function<void(QWheelEvent *)> AlRueda;
  // Drops: whether the data is taken here, and taking it.
  std::function<bool(const QMimeData *)> AceptaSoltar;
  std::function<void(const QMimeData *)> AlDejarCaer;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter P(this);
    P.fillRect(rect(), palette().color(QPalette::Base));
    if (!AlPintar)
      return;
    try {
      AlPintar(P);
      ErrorAvisado.clear();
    } catch (const std::exception &E) {
      AvisarError(E.what());
    } catch (...) {
      AvisarError("?");
    }
  }
  void resizeEvent(QResizeEvent *E) override {
    QWidget::resizeEvent(E);
    if (AlCambiarTamano)
      AlCambiarTamano();
  }
  void mousePressEvent(QMouseEvent *E) override {
    if (AlPulsar)
      AlPulsar(E);
  }
  void mouseMoveEvent(QMouseEvent *E) override {
    if (AlMover)
      AlMover(E);
  }
  void mouseReleaseEvent(QMouseEvent *E) override {
    if (AlSoltar)
      AlSoltar(E);
  }
  void wheelEvent(QWheelEvent *E) override {
    if (AlRueda)
      AlRueda(E);
  }
  void dragEnterEvent(QDragEnterEvent *E) override {
    if (AceptaSoltar && AceptaSoltar(E->mimeData()))
      E->acceptProposedAction();
    else
      E->ignore();
  }
  void dragMoveEvent(QDragMoveEvent *E) override {
    if (AceptaSoltar && AceptaSoltar(E->mimeData()))
      E->acceptProposedAction();
    else
      E->ignore();
  }
  void dropEvent(QDropEvent *E) override {
    if (AlDejarCaer && AceptaSoltar && AceptaSoltar(E->mimeData())) {
      AlDejarCaer(E->mimeData());
      E->acceptProposedAction();
    }
  }
  void enterEvent(QEnterEvent *) override {
    if (AlEntrar)
      AlEntrar();
  }
  void leaveEvent(QEvent *) override {
    if (AlSalir)
      AlSalir();
  }

private:
  void AvisarError(const std::string &Mensaje) {
    if (Mensaje == ErrorAvisado)
      return;
    ErrorAvisado = Mensaje;
    QTimer::singleShot(0, this, [Mensaje] { MostrarExcepcion(Mensaje); });
  }
  // The last failure announced, until a paint works again.
  std::string ErrorAvisado;
};
