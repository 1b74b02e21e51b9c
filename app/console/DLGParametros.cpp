// DLGParametros.cpp - the parameter list: which names a format kind may use.
#include "console/DLGParametros.h"

#include "model/Cadenas.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Q(const std::string &S) { return QString::fromStdString(S); }

// Whether parameter I of the kind's list may be inserted.
bool Habilitado(TFormatoSalida Tipo, int I) {
  switch (Tipo) {
  case fsRefPieza:
  case fsRefMaterial:
    return I <= 5 || I == 13;
  case fsRefPatron:
    return I >= 6 && I <= 13;
  case fsRefCinta:
  case fsRefGrupo:
    return I == 0 || I == 4 || I == 5;
  case fsEtiDravo:
    return I <= 7 || I == 22;
  case fsEtiPieza:
    return I >= 3;
  case fsEtiSobrante:
    return (I >= 3 && I <= 7) || I == 22;
  default:
    return true;
  }
}

} // namespace

TDLGParametros::TDLGParametros(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Parámetros"));
  auto *Titulo = new QLabel(tr("Marque los parámetros a insertar en el formato:"));
  lbNota = new QLabel(tr("Nota: Los parámetros que resuelvan a cero, la cadena vacía, o no se apliquen al tipo de "
                         "semiproducto retornan el valor nil."));
  lbNota->setWordWrap(true);
  cklbParametros = new QListWidget;
  cklbParametros->setObjectName("cklbParametros");
  auto *B = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  B->button(QDialogButtonBox::Ok)->setText("OK");
  B->button(QDialogButtonBox::Cancel)->setText(tr("Cancelar"));
  connect(B, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(B, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *L = new QVBoxLayout(this);
  L->addWidget(Titulo);
  L->addWidget(cklbParametros, 1);
  L->addWidget(lbNota);
  L->addWidget(B);
  resize(420, 460);
  // A box the user clicks never stays grey: a used parameter becomes unticked.
  // (Qt would tick a grey box; the list's own cycle goes grey, then unticked.)
  connect(cklbParametros, &QListWidget::itemChanged, this, [](QListWidgetItem *I) {
    if (!I->data(Qt::UserRole).isValid())
      return; // still being filled
    int Antes = I->data(Qt::UserRole).toInt();
    if (I->checkState() == Antes)
      return;
    // The setData and setCheckState calls below raise itemChanged again, so this handler re-enters
    // itself. It stops because an inner call returns as soon as the stored state equals the box; a
    // clicked grey box settles with both at Unchecked.
    if (Antes == Qt::PartiallyChecked || I->checkState() == Qt::PartiallyChecked) {
      I->setData(Qt::UserRole, int(Qt::Unchecked));
      I->setCheckState(Qt::Unchecked);
      return;
    }
    I->setData(Qt::UserRole, int(I->checkState()));
  });
}

void TDLGParametros::CargarParametros(TFormatoSalida Tipo, const QString &Texto) {
  FTipo = Tipo;
  // Emptied on loading, so a cancelled dialog leaves no names behind from an earlier OK.
  Resultado.clear();
  // Relies on the enum's order: every label kind must come at or after fsEtiDravo, every reference
  // kind before it.
  bool Etiqueta = Tipo >= fsEtiDravo;
  lbNota->setVisible(Etiqueta);
  cklbParametros->clear();
  const QString Mayus = Texto.toUpper();
  // These counts must match the Cadenas arrays and reach the highest row that Habilitado names, 22
  // for labels and 13 for references.
  const int N = Etiqueta ? 23 : 14;
  for (int I = 0; I < N; ++I) {
    QString Nombre = Q(Etiqueta ? Cadenas.ParametrosEti[I] : Cadenas.ParametrosRef[I]);
    QString Desc = Q(Etiqueta ? Cadenas.DescParametrosEti[I] : Cadenas.DescParametrosRef[I]);
    auto *Item = new QListWidgetItem(Nombre + " " + Desc);
    // The bare name is kept apart because the visible text also carries the description; accept
    // reads it from here.
    Item->setData(Qt::UserRole + 1, Nombre);
    Qt::ItemFlags F = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
    if (Habilitado(Tipo, I))
      F |= Qt::ItemIsEnabled;
    Item->setFlags(F);
    // A plain substring search that ignores case.
    bool Usado = !Nombre.isEmpty() && Mayus.contains(Nombre.toUpper());
    Item->setCheckState(Usado ? Qt::PartiallyChecked : Qt::Unchecked);
    // From here on a change of the box is the user's.
    Item->setData(Qt::UserRole, int(Item->checkState()));
    // Until this call the item belongs to no list, so the changes above raise no signal. From here
    // the list owns it, and clear() deletes it.
    cklbParametros->addItem(Item);
  }
}

void TDLGParametros::accept() {
  Resultado.clear();
  for (int I = 0; I < cklbParametros->count(); ++I) {
    QListWidgetItem *Item = cklbParametros->item(I);
    // Grey rows are skipped because their names are already in the text.
    if (Item->checkState() == Qt::Checked)
      Resultado += Item->data(Qt::UserRole + 1).toString() + " ";
  }
  QDialog::accept();
}
