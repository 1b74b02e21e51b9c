// FormatoRep.cpp - the report format dialog: every control writes into the working format.
#include "reports/FormatoRep.h"

#include "model/Rtl.h"
#include "shell/LienzoQt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Edits the format of a report text on a working copy, Edicion. Preparar must run before the
// dialog is shown: it copies the format in, and Cargar sets the controls from it while Cargando
// keeps their signals from writing back. From then on each control's signal stores its own value
// in Edicion, and the caller reads the result through FormatoEdicion and GetCopiarEn. Fonts pass
// through FuentePantalla on their way to the font dialog and through CopiarQFont on their way
// back.
QFont FuentePantalla(const TFuente &F) {
  QFont Q(QString::fromStdString(F.Nombre), std::max(1, F.Tamano));
  Q.setBold(F.Estilo.test(fsBold));
  Q.setItalic(F.Estilo.test(fsItalic));
  Q.setUnderline(F.Estilo.test(fsUnderline));
  Q.setStrikeOut(F.Estilo.test(fsStrikeOut));
  return Q;
}

namespace {

// The way back from FuentePantalla. Qt reports a point size of -1 for a font sized in pixels,
// hence the floor of 1.
void CopiarQFont(const QFont &Q, TFuente &F) {
  F.Nombre = Q.family().toStdString();
  F.Tamano = std::max(1, Q.pointSize());
  F.Estilo.reset();
  F.Estilo.set(fsBold, Q.bold());
  F.Estilo.set(fsItalic, Q.italic());
  F.Estilo.set(fsUnderline, Q.underline());
  F.Estilo.set(fsStrikeOut, Q.strikeOut());
}

} // namespace

TDlgFormatoRep::TDlgFormatoRep(QWidget *Padre) : QDialog(Padre) {
  setObjectName("DlgFormatoRep");
  setWindowTitle(tr("Formato de Impresión"));
  auto *Alineacion = new QGroupBox(tr("Alineación"));
  auto *LA = new QVBoxLayout(Alineacion);
  rgAlineacion = new QButtonGroup(this);
  const QString Textos[3] = {tr("Izquierda"), tr("Derecha"), tr("Centro")};
  // The position is the button's id, which is cast straight to TRepAlineacion and looked up again
  // in Cargar, so the texts must keep the order of that enum.
  for (int I = 0; I < 3; ++I) {
    auto *B = new QRadioButton(Textos[I]);
    rgAlineacion->addButton(B, I);
    LA->addWidget(B);
  }
  auto *Ancho = new QGroupBox(tr("Ancho"));
  auto *LW = new QVBoxLayout(Ancho);
  gbAncho = new QButtonGroup(this);
  rbAuto = new QRadioButton(tr("Auto"));
  rbManual = new QRadioButton(tr("Manual"));
  rbExtender = new QRadioButton(tr("Extender"));
  // These ids 0, 1 and 2 are cast to TRepTipoAncho in the same way, so the order of the list
  // matters.
  int Tag = 0;
  for (QRadioButton *B : {rbAuto, rbManual, rbExtender}) {
    gbAncho->addButton(B, Tag++);
    LW->addWidget(B);
  }
  edAncho = new QLineEdit;
  edAncho->setObjectName("edAncho");
  edAncho->setToolTip(tr("Ancho manual en píxeles"));
  LW->addWidget(edAncho);
  ckbMarco = new QCheckBox(tr("Marco"));
  btFuente = new QPushButton(tr("&Fuente..."));
  btColor = new QPushButton(tr("&Color..."));
  btColor->setToolTip(tr("Color de fondo"));
  ckbCopiarEn = new QCheckBox(tr("Aplicar a"));
  ckbCopiarEn->setToolTip(tr("Aplica este formato al resto de las etiquetas en la misma categoría"));
  rbTodos = new QRadioButton(tr("Todos"));
  rbSiguientes = new QRadioButton(tr("Siguientes"));
  rbAnteriores = new QRadioButton(tr("Anteriores"));
  // One of the three is marked from the start, so GetCopiarEn has a choice to read as soon as the
  // box is ticked. They need no button group: radio buttons with the same parent exclude each
  // other.
  rbTodos->setChecked(true);
  auto *Copia = new QHBoxLayout;
  for (QWidget *W : {static_cast<QWidget *>(ckbCopiarEn), static_cast<QWidget *>(rbTodos),
                     static_cast<QWidget *>(rbSiguientes), static_cast<QWidget *>(rbAnteriores)})
    Copia->addWidget(W);
  auto *Botones = new QDialogButtonBox;
  Botones->addButton(tr("OK"), QDialogButtonBox::AcceptRole)->setObjectName("btOk");
  Botones->addButton(tr("Cancelar"), QDialogButtonBox::RejectRole)->setObjectName("btCancelar");
  // The width box commits on OK too, also when it still has the focus.
  connect(Botones, &QDialogButtonBox::accepted, this, [this] {
    ConfirmarAncho();
    accept();
  });
  connect(Botones, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *L = new QGridLayout(this);
  L->addWidget(Alineacion, 0, 0, 2, 1);
  L->addWidget(Ancho, 0, 1, 2, 1);
  L->addWidget(ckbMarco, 0, 2);
  auto *LB = new QVBoxLayout;
  LB->addWidget(btFuente);
  LB->addWidget(btColor);
  L->addLayout(LB, 1, 2);
  L->addLayout(Copia, 2, 0, 1, 3);
  L->addWidget(Botones, 3, 0, 1, 3);

  ElegirFuente = [this](TFuente &F) {
    bool OK = false;
    const QFont Q = QFontDialog::getFont(&OK, FuentePantalla(F), this);
    if (OK)
      CopiarQFont(Q, F);
    return OK;
  };
  ElegirColor = [this](int32_t &C) {
    const QColor Q = QColorDialog::getColor(TLienzoQt::Color(static_cast<TColor>(C)), this);
    // Cancelling gives an invalid colour, and C then stays as it was.
    if (!Q.isValid())
      return false;
    // Red goes in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
    C = Q.red() | (Q.green() << 8) | (Q.blue() << 16);
    return true;
  };

  connect(rgAlineacion, &QButtonGroup::idClicked, this, [this](int Id) {
    if (!Cargando)
      Edicion.Alineacion = static_cast<TRepAlineacion>(Id);
  });
  connect(gbAncho, &QButtonGroup::idClicked, this, [this](int Id) {
    if (!Cargando)
      Edicion.TipoAncho = static_cast<TRepTipoAncho>(Id);
    ActualizarAncho();
  });
  connect(edAncho, &QLineEdit::editingFinished, this, [this] { ConfirmarAncho(); });
  // This signal also fires when Cargar sets the box from code, which is what the flag holds off.
  connect(ckbMarco, &QCheckBox::toggled, this, [this](bool On) {
    if (!Cargando)
      Edicion.Marco = On;
  });
  connect(btFuente, &QPushButton::clicked, this, [this] {
    // The dialog works on a copy, so cancelling leaves the working font alone.
    TFuente F = Edicion.Font;
    if (ElegirFuente && ElegirFuente(F))
      Edicion.SetFont(F);
  });
  connect(btColor, &QPushButton::clicked, this, [this] {
    int32_t C = Edicion.ColorFondo;
    if (ElegirColor && ElegirColor(C))
      Edicion.ColorFondo = C;
  });
  connect(ckbCopiarEn, &QCheckBox::toggled, this, [this](bool On) {
    for (QRadioButton *B : {rbTodos, rbSiguientes, rbAnteriores})
      B->setEnabled(On);
  });
  // The initial state has to be set by hand, since toggled fires only on a change and the box
  // starts unchecked.
  for (QRadioButton *B : {rbTodos, rbSiguientes, rbAnteriores})
    B->setEnabled(false);
}

// Runs when editing ends and again on OK; the second run just stores the same number. " 120 "
// gives 120, "abc" or an empty box 0.
void TDlgFormatoRep::ConfirmarAncho() {
  if (Cargando)
    return;
  int32_t N = 0;
  // A width that is no integer is 0, which reads as automatic.
  if (!Rtl::TryStrToInt(edAncho->text().trimmed().toStdString(), N))
    N = 0;
  Edicion.Ancho = N;
}

// The box can be edited under Manual only. Its text stays when it is disabled, and ConfirmarAncho
// still stores it.
void TDlgFormatoRep::ActualizarAncho() { edAncho->setEnabled(rbManual->isEnabled() && rbManual->isChecked()); }

void TDlgFormatoRep::Cargar() {
  Cargando = true;
  rgAlineacion->button(Edicion.Alineacion)->setChecked(true);
  gbAncho->button(Edicion.GetTipoAncho())->setChecked(true);
  // 0 shows as an empty box, which ConfirmarAncho reads back as 0.
  edAncho->setText(Edicion.Ancho == 0 ? QString() : QString::number(Edicion.Ancho));
  ckbMarco->setChecked(Edicion.Marco);
  Cargando = false;
  ActualizarAncho();
}

void TDlgFormatoRep::Preparar(const TRepFormato &Formato, const std::string &NombreTipo) {
  Edicion.CopiarDe(Formato);
  // Must come before Cargar, whose last step disables the width box again unless Manual is chosen.
  // The other way round, the box would stay open under Auto.
  for (QWidget *W : {static_cast<QWidget *>(rbAuto), static_cast<QWidget *>(rbManual),
                     static_cast<QWidget *>(rbExtender), static_cast<QWidget *>(edAncho),
                     static_cast<QWidget *>(ckbCopiarEn)})
    W->setEnabled(true);
  Cargar();
  setWindowTitle(tr("Formato de Impresión - %1").arg(QString::fromStdString(NombreTipo)));
  // If the box was ticked, this also disables the three choices through its signal; they keep
  // their last mark.
  ckbCopiarEn->setChecked(false);
}

// The box is asked first, because the choices stay marked while disabled.
int TDlgFormatoRep::GetCopiarEn() const {
  if (!ckbCopiarEn->isChecked())
    return -1;
  return rbTodos->isChecked() ? 0 : rbSiguientes->isChecked() ? 1 : 2;
}
