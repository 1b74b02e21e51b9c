// FormSobrantes.h - the remnants plug-in's window: pick another open job,
// tick its reusable remnants and add them as materials of the active job.
#pragma once

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class TAplDravo;
class TVix;

class TForm1 : public QDialog {
  Q_OBJECT
public:
  TForm1(TAplDravo &Aplicacion, QWidget *Padre = nullptr);
  // The remnants of the job chosen in cbVix, all ticked.
  void cbVixSelect(int Indice);
  // The ticked remnants become materials of the active job.
  void Button1Click();
  QComboBox *cbVix;
  QCheckBox *cbTodos;
  QListWidget *clbSobrantes;

protected:
  void resizeEvent(QResizeEvent *E) override;

private:
  void Columnas();
  TAplDravo &Apl;
  TVix *Origen = nullptr;
  int AnchoMaximo = 0;
};
