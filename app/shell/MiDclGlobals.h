// MiDclGlobals.h - what the program's two grid controls share: the base grid,
// the base cell editor and the one hint window that shows a truncated cell's
// full text over the cell.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>

// Base of the data grid and of the inspector's grid; they hold no data.
class TBaseGrid : public QTableView {
  Q_OBJECT
public:
  using QTableView::QTableView;
};

// Base of the grids' in-place editors.
class TBaseEdit : public QLineEdit {
  Q_OBJECT
public:
  using QLineEdit::QLineEdit;
};

class TMiHintWindow : public QLabel {
  Q_OBJECT
public:
  TMiHintWindow();
  // Shows Texto (wrapped at 300 pixels) with its top left at Punto (global
  // coordinates). With a control, the hint takes the mouse so that a click on
  // it reaches the cell below.
  void MostrarHint(const QPoint &Punto, const QString &Texto, QWidget *Control);
  void OcultarHint();
  bool Visible() const { return Mostrando; }
  QWidget *Control() const { return Objetivo; }

protected:
  void mouseMoveEvent(QMouseEvent *E) override;
  void mousePressEvent(QMouseEvent *E) override;

private:
  bool Mostrando = false;
  QPointer<QWidget> Objetivo;
};

// The process-wide hint window of the grids.
TMiHintWindow &HintGrids();

// Texts of the grids.
QString TextoElementos(int Total, int Seleccionados); // "%d elementos (%d seleccionados)"
QString TextoDeN(int I, int N);                       // "%d de %d"
