// CustomPaper.h - TCustomPaper, the question for the size of a custom paper.
#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

class TCustomPaper : public QDialog {
  Q_OBJECT
public:
  explicit TCustomPaper(QWidget *Padre = nullptr);

  // The two boxes in millimetres; ',' reads as '.'. False, with both 0, when
  // a box does not hold a number.
  bool GetDimensiones(double &Largo, double &Ancho) const;

  QLineEdit *lbedLargo, *lbedAncho;

  // Shows the dialog through Mostrar (modal unless a test answers) and gives
  // the dimensions after OK; false when cancelled. The boxes keep what was
  // typed last time, for the whole run.
  static bool Pedir(QWidget *Padre, const std::function<bool(QDialog &)> &Mostrar, double &Largo, double &Ancho);
};
