// DLGParametros.h - TDLGParametros, the list of parameters to insert into a
// reference or label format.
#pragma once

#include "model/Salida.h"

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;

class TDLGParametros : public QDialog {
  Q_OBJECT
public:
  explicit TDLGParametros(QWidget *Padre = nullptr);

  // Lists the parameters of the format's kind; those already in Texto show grey.
  void CargarParametros(TFormatoSalida Tipo, const QString &Texto);
  // The ticked names, each followed by a blank, in list order (after OK).
  QString Resultado;

  QLabel *lbNota;
  QListWidget *cklbParametros;

  void accept() override;

private:
  TFormatoSalida FTipo = fsEtiGeneral;
};
