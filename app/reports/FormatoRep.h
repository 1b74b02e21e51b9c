// FormatoRep.h - TDlgFormatoRep, the print format of one report text:
// alignment, width rule and width, frame, font and background colour.
#pragma once

#include "model/Reporte.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QFont;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A report font as a screen font, in points.
QFont FuentePantalla(const TFuente &Fuente);

class TDlgFormatoRep : public QDialog {
  Q_OBJECT
public:
  explicit TDlgFormatoRep(QWidget *Padre = nullptr);

  // Copies the format into the working one and fills the controls; the
  // caption names the kind. "Aplicar a" starts unchecked every time.
  void Preparar(const TRepFormato &Formato, const std::string &NombreTipo);
  // What the controls made of the working format, read after OK.
  const TRepFormato &FormatoEdicion() const { return Edicion; }
  // Which other elements take the format too: 0 all, 1 those after, 2 those
  // before; -1 when "Aplicar a" is not checked.
  int GetCopiarEn() const;

  // The font and colour dialogs; tests answer them. False when cancelled.
  std::function<bool(TFuente &)> ElegirFuente;
  std::function<bool(int32_t &)> ElegirColor;

  QButtonGroup *rgAlineacion, *gbAncho;
  QRadioButton *rbAuto, *rbManual, *rbExtender;
  QLineEdit *edAncho;
  QCheckBox *ckbMarco, *ckbCopiarEn;
  QRadioButton *rbTodos, *rbSiguientes, *rbAnteriores;
  QPushButton *btFuente, *btColor;

private:
  void Cargar();
  void ActualizarAncho();
  void ConfirmarAncho();
  TRepFormato Edicion;
  bool Cargando = false;
};
