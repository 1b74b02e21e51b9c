// Ventanas.cpp - window helpers.
#include "shell/Ventanas.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
void Habilitar(QWidget *W, bool Valor) {
  // Qt's Enabled is inherited; the widget's own mark (WA_Disabled) is the
  // state the rule compares, so children keep their own mark as well.
  if (W->testAttribute(Qt::WA_Disabled) == !Valor)
    return;
  W->setEnabled(Valor);
  for (QWidget *Hijo : W->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
    Habilitar(Hijo, Valor);
}
} // namespace

void EnableControls(const QList<QWidget *> &Controles, bool Valor) {
  for (QWidget *W : Controles)
    if (W)
      Habilitar(W, Valor);
}

void ActivarTitulo(QLabel *Panel, bool Activo) {
  QFont F = Panel->font();
  F.setBold(Activo);
  Panel->setFont(F);
}

void SetFormMetrics(QWidget *Ventana, int Izquierda, int Arriba, int Ancho, int Alto) {
  if (Izquierda == 0 && Arriba == 0 && Ancho == 0 && Alto == 0)
    return;
  Ventana->setGeometry(Izquierda, Arriba, Ancho, Alto);
}

void ColocarEnPantalla(QWidget *Ventana, const QWidget *Referencia) {
  // A window not shown yet grows to what its layout needs when it shows:
  // place it at that size.
  if (!Ventana->isVisible()) {
    if (!Ventana->testAttribute(Qt::WA_Resized))
      Ventana->adjustSize();
    Ventana->resize(Ventana->size().expandedTo(Ventana->minimumSizeHint()));
  }
  const QWidget *Base = Referencia && Referencia->isVisible() ? Referencia->window() : nullptr;
  QScreen *Pantalla = Base ? Base->screen() : Ventana->screen();
  if (!Pantalla)
    return;
  QRect Area = Pantalla->availableGeometry();
  // The frame the window manager adds is not known before the first show:
  // leave room for a usual title bar.
  QSize Marco = Ventana->isVisible() ? Ventana->frameGeometry().size() - Ventana->size() : QSize(8, 32);
  QSize Maximo = Area.size() - Marco;
  if (Ventana->width() > Maximo.width() || Ventana->height() > Maximo.height())
    Ventana->resize(Ventana->size().boundedTo(Maximo));
  QRect R(QPoint(0, 0), Ventana->size() + Marco);
  R.moveCenter(Base ? Base->frameGeometry().center() : Area.center());
  // A window larger than the screen even at its least keeps its top left
  // (and its title bar) in reach.
  R.moveLeft(std::max(Area.left(), std::min(R.left(), Area.right() - R.width() + 1)));
  R.moveTop(std::max(Area.top(), std::min(R.top(), Area.bottom() - R.height() + 1)));
  Ventana->move(R.topLeft());
}

void GetFormMetrics(const QWidget *Ventana, int &Izquierda, int &Arriba, int &Ancho, int &Alto) {
  QRect G = Ventana->geometry();
  Izquierda = G.left();
  Arriba = G.top();
  Ancho = G.width();
  Alto = G.height();
}

uint32_t OscurecerColor(uint32_t Color, double Factor) {
  uint32_t R = Color & 0xFF000000u;
  for (int Byte = 0; Byte < 3; ++Byte) {
    double V = std::nearbyint(double((Color >> (8 * Byte)) & 0xFF) * Factor);
    R |= static_cast<uint32_t>(std::clamp(V, 0.0, 255.0)) << (8 * Byte);
  }
  return R;
}

void HideLwHorScrollBar(QTreeView *Lista) {
  QHeaderView *H = Lista->header();
  int Otras = 0;
  for (int I = 1; I < H->count(); ++I)
    Otras += H->sectionSize(I);
  Lista->setColumnWidth(0, std::max(0, Lista->viewport()->width() - Otras));
}

void InitEdits(QWidget *Ventana) {
  for (QLineEdit *E : Ventana->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
    E->setModified(false);
}
