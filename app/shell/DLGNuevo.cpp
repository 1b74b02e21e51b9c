// DLGNuevo.cpp - the new-job dialog.
#include "shell/DLGNuevo.h"

#include "shell/ServiciosQt.h"

#include "model/VixTypes.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The three standard starts: the user's own default in the data folder when
// there is one, else the program's template, built and placed beside it.
const char *PlantillasUsuario[] = {"defaultsheets.pla", "defaultbars.pla", "defaultshapes.pla"};
// Runs parallel to PlantillasUsuario: the same index must mean the same kind of job in both
// arrays.
const char *PlantillasBase[] = {"Planchas.pla", "Barras.pla", "Formas.pla"};
// The name is appended directly, so MyAppDataPath must end with a separator.
QString CarpetaPlantillasUsuario() { return QString::fromStdString(MyAppDataPath) + "Plantillas"; }
} // namespace

// Config indexes both arrays unchecked, so it must be 0 to 2; Ejecutar calls this only below 3.
// The base path is returned without testing that the file exists.
QString TDLGNuevo::PlantillaBase(int Config) {
  QString Propia = QString::fromStdString(MyAppDataPath) + PlantillasUsuario[Config];
  if (QFileInfo::exists(Propia))
    return Propia;
  return QString::fromStdString(ExePath) + "Plantillas/" + PlantillasBase[Config];
}

TDLGNuevo::TDLGNuevo(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Vixorio nuevo"));
  auto *Grupo = new QGroupBox(tr("Configuración inicial"), this);
  auto *LG = new QHBoxLayout(Grupo);
  rgConfig = new QButtonGroup(this);
  int I = 0;
  // The order gives the button ids 0 to 3. Ids 0 to 2 index the template arrays, and 3 is the user
  // template tested for in CambioConfig and Ejecutar.
  for (const QString &T : {tr("Planchas"), tr("Barras"), tr("Formas"), tr("Plantilla")}) {
    auto *B = new QRadioButton(T, Grupo);
    rgConfig->addButton(B, I++);
    LG->addWidget(B);
  }
  rgConfig->button(0)->setChecked(true);
  lbPlantillas = new QLabel(tr("Plantillas:"), this);
  lbxPlantillas = new QListWidget(this);
  lbxPlantillas->setToolTip(
      tr("Seleccione la plantilla de usuario o haga doble-clic en Examinar para buscar en las carpetas"));
  lbPlantillas->setEnabled(false);
  lbxPlantillas->setEnabled(false);
  auto *Botones = new QDialogButtonBox(this);
  Botones->addButton(tr("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  Botones->addButton(tr("Cancelar"), QDialogButtonBox::RejectRole);
  auto *L = new QVBoxLayout(this);
  L->addWidget(Grupo);
  L->addWidget(lbPlantillas);
  L->addWidget(lbxPlantillas);
  L->addWidget(Botones);
  connect(rgConfig, &QButtonGroup::idClicked, this, &TDLGNuevo::CambioConfig);
  connect(Botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lbxPlantillas, &QListWidget::itemDoubleClicked, this, [this] {
    // The last row is always the browse entry; a double click on any other row accepts that
    // template.
    if (lbxPlantillas->currentRow() == lbxPlantillas->count() - 1)
      Examinar();
    else
      accept();
  });
}

void TDLGNuevo::CambioConfig(int Indice) {
  lbPlantillas->setEnabled(Indice == 3);
  lbxPlantillas->setEnabled(Indice == 3);
}

// The chosen path fills the last slot of RutasPlantillas, the one of the browse row, where
// Ejecutar finds it after accept. Cancelling the file dialog leaves this one open.
void TDLGNuevo::Examinar() {
  QString F = QFileDialog::getOpenFileName(this, windowTitle(), CarpetaPlantillasUsuario(),
                                           FiltroQt(tr("Plantilla de Vixorio (*.pla)|*.pla").toStdString()));
  if (F.isEmpty())
    return;
  RutasPlantillas.last() = F;
  accept();
}

// The list rows and RutasPlantillas are filled in step, so a row number is also the index of its
// path. Two templates found take rows 0 and 1, and the browse entry takes row 2.
bool TDLGNuevo::Ejecutar(const std::function<bool(QDialog &)> &Mostrar) {
  lbxPlantillas->clear();
  RutasPlantillas.clear();
  const QFileInfoList Archivos = QDir(CarpetaPlantillasUsuario()).entryInfoList({"*.pla"}, QDir::Files, QDir::Name);
  for (const QFileInfo &F : Archivos) {
    lbxPlantillas->addItem(F.completeBaseName());
    RutasPlantillas << F.absoluteFilePath();
  }
  lbxPlantillas->addItem(tr("Examinar..."));
  // An empty path holds the browse row's place until Examinar fills it.
  RutasPlantillas << QString();
  lbxPlantillas->setCurrentRow(0);
  if (!Mostrar(*this))
    return false;
  int Config = rgConfig->checkedId();
  if (Config < 3) {
    Plantilla = PlantillaBase(Config);
    return true;
  }
  int Fila = lbxPlantillas->currentRow();
  Plantilla = Fila >= 0 && Fila < RutasPlantillas.size() ? RutasPlantillas[Fila] : QString();
  // OK on the browse row with no file picked leaves the path empty and counts as a cancel.
  return !Plantilla.isEmpty();
}
