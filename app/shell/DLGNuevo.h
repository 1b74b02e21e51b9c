// DLGNuevo.h - the new-job dialog: what a new job starts from.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QListWidget;
class QLabel;

class TDLGNuevo : public QDialog {
  Q_OBJECT
public:
  explicit TDLGNuevo(QWidget *Padre = nullptr);
  // Fills the template list, then shows the dialog through Mostrar; true on OK.
  bool Ejecutar(const std::function<bool(QDialog &)> &Mostrar);
  // The template file of the choice; the caller reports one that does not exist.
  QString Plantilla;
  // The template of a standard start (0 sheets, 1 bars, 2 shapes).
  static QString PlantillaBase(int Config);

private:
  void CambioConfig(int Indice);
  void Examinar();
  QButtonGroup *rgConfig;
  QLabel *lbPlantillas;
  QListWidget *lbxPlantillas;
  QStringList RutasPlantillas;
};
