// CajaPintura.h - a paint box: a plain widget that its owner paints.
//
// The job window's pattern view, placement view and thumbnail keep no
// picture of their own; every paint asks the owner to draw on the widget.
#pragma once

#include <QPainter>
#include <QWidget>

#include <functional>

class TCajaPintura : public QWidget {
  Q_OBJECT
public:
  explicit TCajaPintura(QWidget *Padre = nullptr) : QWidget(Padre) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
  }
  std::function<void(QPainter &)> AlPintar;
  std::function<void()> AlCambiarTamano;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter P(this);
    P.fillRect(rect(), palette().color(QPalette::Base));
    if (AlPintar)
      AlPintar(P);
  }
  void resizeEvent(QResizeEvent *E) override {
    QWidget::resizeEvent(E);
    if (AlCambiarTamano)
      AlCambiarTamano();
  }
};
