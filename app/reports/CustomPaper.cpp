// CustomPaper.cpp - asking the length and width of a paper the program does not know.
#include "reports/CustomPaper.h"

#include "model/VixUtils.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// What the boxes held when the dialog was last closed.
QString UltimoLargo, UltimoAncho;
} // namespace

TCustomPaper::TCustomPaper(QWidget *Padre) : QDialog(Padre) {
  setObjectName("CustomPaper");
  setWindowTitle(tr("Papel de Impresión"));
  auto *Texto = new QLabel(tr("Lo siento pero no puedo reconocer el papel seleccionado. Entre sus dimensiones para "
                              "continuar generando el reporte."));
  Texto->setWordWrap(true);
  auto *Grupo = new QGroupBox(tr("Tamaño del papel en milímetros"));
  auto *Campos = new QFormLayout(Grupo);
  // Both boxes start with the text of the last run of the dialog, and are empty the first time.
  lbedLargo = new QLineEdit(UltimoLargo);
  lbedLargo->setObjectName("lbedLargo");
  lbedAncho = new QLineEdit(UltimoAncho);
  lbedAncho->setObjectName("lbedAncho");
  Campos->addRow(tr("Largo"), lbedLargo);
  Campos->addRow(tr("Ancho"), lbedAncho);
  auto *Botones = new QDialogButtonBox;
  QPushButton *btOK = Botones->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
  btOK->setObjectName("btOK");
  Botones->addButton(tr("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName("Button1");
  connect(Botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *L = new QVBoxLayout(this);
  L->addWidget(Texto);
  L->addWidget(Grupo);
  L->addWidget(Botones);
}

// The outputs are set to 0 first and filled after both texts have parsed, so one bad box never
// leaves a half-filled pair. The comma becomes a point before parsing: "210,5" is read as 210.5.
bool TCustomPaper::GetDimensiones(double &Largo, double &Ancho) const {
  Largo = Ancho = 0;
  double L = 0, A = 0;
  auto Numero = [](const QLineEdit *E) { return E->text().trimmed().replace(',', '.').toStdString(); };
  if (!TryStringToFloat(Numero(lbedLargo), L) || !TryStringToFloat(Numero(lbedAncho), A))
    return false;
  Largo = L;
  Ancho = A;
  return true;
}

// Mostrar decides how the dialog is shown, and an empty function falls back to exec. On cancel it
// returns before touching Largo and Ancho, so the caller's values stay.
bool TCustomPaper::Pedir(QWidget *Padre, const std::function<bool(QDialog &)> &Mostrar, double &Largo,
                         double &Ancho) {
  TCustomPaper D(Padre);
  const bool OK = Mostrar ? Mostrar(D) : D.exec() == QDialog::Accepted;
  // The texts are copied while D still exists and before OK is tested, so a cancelled attempt is
  // remembered too.
  UltimoLargo = D.lbedLargo->text();
  UltimoAncho = D.lbedAncho->text();
  if (!OK)
    return false;
  // A text that is no number counts as no dimension: the page refuses it.
  D.GetDimensiones(Largo, Ancho);
  return true;
}
