// DlgRepeticion.cpp - the repetition, multiply, history and unit dialogs.
#include "shell/DlgRepeticion.h"

#include "model/Cadenas.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

const TCadenaRecurso RSEscalaCero{"RSEscalaCero", "La escala actual no puede ser 0"};

namespace {

// Makes the button row shared by these dialogs and ties it to accept and reject of D. The box has
// no parent yet; the layout it is added to gives it one.
QDialogButtonBox *Botones(QDialog *D, bool ConCancelar) {
  auto *B = new QDialogButtonBox(ConCancelar ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel : QDialogButtonBox::Ok);
  B->button(QDialogButtonBox::Ok)->setText("OK");
  if (ConCancelar)
    B->button(QDialogButtonBox::Cancel)->setText(QObject::tr("Cancelar"));
  QObject::connect(B, &QDialogButtonBox::accepted, D, &QDialog::accept);
  QObject::connect(B, &QDialogButtonBox::rejected, D, &QDialog::reject);
  return B;
}

QString Q(const std::string &S) { return QString::fromStdString(S); }

} // namespace

// The value row starts disabled to match the ticked box. Only a user's click runs ckbAutoClick, so
// code that changes ckbAuto must call it as well.
TDlgRepeticion::TDlgRepeticion(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Repetición"));
  auto *G = new QGroupBox;
  ckbAuto = new QCheckBox(tr("&Asignar automáticamente"));
  ckbAuto->setChecked(true);
  lbValor = new QLabel(tr("Nuevo valor"));
  Edit1 = new QLineEdit;
  Edit1->setObjectName("Edit1");
  lbValor->setEnabled(false);
  Edit1->setEnabled(false);
  auto *LG = new QFormLayout(G);
  LG->addRow(ckbAuto);
  LG->addRow(lbValor, Edit1);
  auto *L = new QVBoxLayout(this);
  L->addWidget(G);
  L->addWidget(Botones(this, true));
  connect(ckbAuto, &QCheckBox::clicked, this, [this] { ckbAutoClick(); });
}

void TDlgRepeticion::ckbAutoClick() {
  bool Manual = !ckbAuto->isChecked();
  lbValor->setEnabled(Manual);
  Edit1->setEnabled(Manual);
  if (Manual)
    Edit1->setFocus();
}

TDlgMultiplicar::TDlgMultiplicar(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Multiplicar"));
  auto *G = new QGroupBox;
  Edit1 = new QLineEdit;
  Edit1->setObjectName("Edit1");
  auto *LG = new QFormLayout(G);
  auto *Etiqueta = new QLabel(tr("Factor"));
  Etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LG->addRow(Etiqueta, Edit1);
  auto *L = new QVBoxLayout(this);
  L->addWidget(G);
  L->addWidget(Botones(this, true));
}

// The constructor runs once while the dialog may be shown many times, so the focus is set at each
// showing.
void TDlgMultiplicar::showEvent(QShowEvent *E) {
  QDialog::showEvent(E);
  Edit1->setFocus();
}

TDlgHistorico::TDlgHistorico(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Histórico del Cálculo"));
  resize(625, 473);
  meHis = new QPlainTextEdit;
  meHis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LbVixorio = new QLabel;
  auto *Pie = new QHBoxLayout;
  Pie->addWidget(LbVixorio, 1);
  auto *B = Botones(this, false);
  Pie->addWidget(B);
  auto *L = new QVBoxLayout(this);
  L->addWidget(meHis, 1);
  L->addLayout(Pie);
  // Edits are handed back on accepted alone. There is no cancel button, but closing the window or
  // pressing Escape rejects the dialog and drops them.
  connect(this, &QDialog::accepted, this, [this] { OKBtnClick(); });
}

// Keeps a pointer to V for OKBtnClick, so the job must outlive the showing. The modified mark is
// cleared after loading, which lets OK tell the user's edits from the loaded text.
void TDlgHistorico::Mostrar(TVix &V) {
  Vix = &V;
  QStringList Lineas;
  for (const std::string &S : V.GetHis())
    Lineas << Q(S);
  meHis->setPlainText(Lineas.join('\n'));
  meHis->document()->setModified(false);
  LbVixorio->setText(Q(V.GetNombre()));
}

// Splitting undoes the join of Mostrar: two entries make two lines and return as two. An emptied
// memo returns one empty line, because splitting an empty string yields one empty part.
void TDlgHistorico::OKBtnClick() {
  if (!Vix || !meHis->document()->isModified())
    return;
  AString Lineas;
  for (const QString &S : meHis->toPlainText().split('\n'))
    Lineas.push_back(S.toStdString());
  Vix->SetHis(Lineas);
}

TDlgConvertirUnidades::TDlgConvertirUnidades(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Convertir Unidades"));
  // Makes the sunken read-only labels that show the current unit.
  auto Hundido = [] {
    auto *L = new QLabel;
    L->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return L;
  };
  stTipo = Hundido();
  stPrecision = Hundido();
  stSimbolo = Hundido();
  auto *Actual = new QGroupBox(tr("Unidad actual"));
  auto *LA = new QHBoxLayout(Actual);
  LA->addWidget(new QLabel(tr("Tipo, Precisión, Símbolo")));
  LA->addWidget(stTipo);
  LA->addWidget(stPrecision);
  LA->addWidget(stSimbolo);
  cbTipo = new QComboBox;
  cbPrecision = new QComboBox;
  cbPrecision->setMaxVisibleItems(15);
  cbSimbolo = new QComboBox;
  // Editable, so a symbol outside the list can be typed; the empty last item stands for no symbol.
  cbSimbolo->setEditable(true);
  cbSimbolo->setMaxVisibleItems(9);
  cbSimbolo->addItems({"mm", "cm", "dm", "m", "'", "\"", "ft", "in", ""});
  cbSimbolo->setCurrentText("");
  edEscalaA = new QLineEdit("1");
  edEscalaN = new QLineEdit("1");
  auto *Nueva = new QGroupBox(tr("Unidad nueva"));
  auto *LN = new QFormLayout(Nueva);
  auto *Fila = new QHBoxLayout;
  Fila->addWidget(cbTipo);
  Fila->addWidget(cbPrecision);
  Fila->addWidget(cbSimbolo);
  LN->addRow(tr("Tipo, Precisión, Símbolo"), Fila);
  auto *Escala = new QHBoxLayout;
  auto *A = new QVBoxLayout;
  A->addWidget(edEscalaA);
  A->addWidget(new QLabel(tr("actuales")));
  auto *N = new QVBoxLayout;
  N->addWidget(edEscalaN);
  N->addWidget(new QLabel(tr("nuevas")));
  Escala->addLayout(A);
  Escala->addWidget(new QLabel("="));
  Escala->addLayout(N);
  LN->addRow(tr("Escala de conversión"), Escala);
  auto *L = new QVBoxLayout(this);
  L->addWidget(Actual);
  L->addWidget(Nueva);
  L->addWidget(Botones(this, true));
  // Filled in table order, because the position in this list is the type number that Aplicar
  // passes on.
  for (const std::string &U : Cadenas.Unidades)
    cbTipo->addItem(Q(U));
  // The activated signal comes from the user's choice only. Setting the index in code does not
  // send it, which is why Preparar calls cbTipoSelect itself.
  connect(cbTipo, &QComboBox::activated, this, [this] { cbTipoSelect(); });
}

// Refills the precisions for the chosen type and selects the first. An empty selection has index
// -1, which the clamp turns into type 0.
void TDlgConvertirUnidades::cbTipoSelect() {
  cbPrecision->clear();
  int K = std::clamp(cbTipo->currentIndex(), 0, 3);
  for (const std::string &P : Cadenas.Precisiones[static_cast<size_t>(K)])
    cbPrecision->addItem(Q(P));
  cbPrecision->setCurrentIndex(0);
}

// Shows the job's unit and offers the same type as the new one, at its first precision. The symbol
// and both scales stay as last used.
void TDlgConvertirUnidades::Preparar(const TUnidades &U) {
  // The remainder and the cap of 8 keep both indexes within the tables: type 5 reads as 1,
  // precision 12 as 8.
  size_t K = static_cast<size_t>(U.GetTipoUM()) % 4;
  stTipo->setText(Q(Cadenas.Unidades[K]));
  stPrecision->setText(Q(Cadenas.Precisiones[K][std::min<size_t>(U.GetPrecisionUM(), 8)]));
  stSimbolo->setText(Q(U.GetSimboloUM()));
  cbTipo->setCurrentIndex(static_cast<int>(K));
  cbTipoSelect();
}

// The scales say that A current units equal N new ones: from inches to millimetres, 1 and 25.4.
// Both are parsed before V is touched, so a text that fails to parse leaves the job as it was.
void TDlgConvertirUnidades::Aplicar(TVix &V) {
  double A = StringToFloat(edEscalaA->text().toStdString());
  double N = StringToFloat(edEscalaN->text().toStdString());
  // Without a current scale the factor would be undefined: nothing converts.
  if (A == 0)
    throw EVix(RSEscalaCero.Texto());
  // A combo box without a selection gives -1, which the cast would turn into 255; it is sent as 0
  // instead.
  V.ConvertirUnidadesA(static_cast<uint8_t>(std::max(0, cbTipo->currentIndex())),
                       static_cast<uint8_t>(std::max(0, cbPrecision->currentIndex())),
                       cbSimbolo->currentText().toStdString(), A, N);
}
