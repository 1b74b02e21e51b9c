// DLGNuevo.h - the new-job dialog: what a new job starts from.
#pragma once

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QListWidget;
class QLabel;

class TDLGNuevo : public QDialog {
  Q_OBJECT
public:
  explicit TDLGNuevo(QWidget *Padre = nullptr);
  // Fills the template list, then shows the dialog; true on OK.
  bool Ejecutar();
  // The template file of the choice (may not exist: then the job starts empty).
  QString Plantilla;

private:
  void CambioConfig(int Indice);
  void Examinar();
  QButtonGroup *rgConfig;
  QLabel *lbPlantillas;
  QListWidget *lbxPlantillas;
  QStringList RutasPlantillas;
};
