// DlgEtiqueta.cpp - the label layout dialog.
#include "shell/DlgEtiqueta.h"

#include "shell/Guardia.h"
#include "shell/LienzoQt.h"

#include <QCheckBox>
#include <QEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The three alignments of each group: choosing one drops the other two.
const TAlineacionEti Grupos[4][3] = {
    {eaTop, eaBottom, eaCenV}, {eaInV, eaOutV, eaCutV}, {eaLeft, eaRight, eaCenH}, {eaInH, eaOutH, eaCutH}};

// Translates the label's font for the preview in meTexto. Qt rejects a point size of 0 or less
// with a warning, so a Tamano of 0 or below becomes 1.
QFont FuenteQt(const TFuente &F) {
  QFont Q(QString::fromStdString(F.Nombre));
  Q.setPointSize(std::max(1, F.Tamano));
  Q.setBold(F.Estilo.test(fsBold));
  Q.setItalic(F.Estilo.test(fsItalic));
  Q.setUnderline(F.Estilo.test(fsUnderline));
  Q.setStrikeOut(F.Estilo.test(fsStrikeOut));
  return Q;
}

} // namespace

// Builds the four pages and wires the controls. The handlers share one pattern: change Etiqueta,
// then let MostrarEtiqueta reload the controls from it. No label exists until Preparar is called,
// so they test for null first.
TDlgEtiqueta::TDlgEtiqueta(QWidget *Padre) : QDialog(Padre) {
  setObjectName("DlgEtiqueta");
  setWindowTitle(tr("Etiqueta"));
  auto *L = new QVBoxLayout(this);
  pcPaginas = new QTabWidget;
  L->addWidget(pcPaginas);

  // Alignment: two groups of position and relation per axis.
  auto *Alineacion = new QWidget;
  auto *LA = new QHBoxLayout(Alineacion);
  const QString Posiciones[2][3] = {{tr("Arriba"), tr("Abajo"), tr("Centro")},
                                    {tr("Izquierda"), tr("Derecha"), tr("Centro")}};
  const QString Relaciones[3] = {tr("por dentro"), tr("por fuera"), tr("por el dravo")};
  const char *Nombres[4][3] = {{"rbVTop", "rbVBot", "rbVCen"},
                               {"rbVIn", "rbVOut", "rbVCut"},
                               {"rbHLef", "rbHRig", "rbHCen"},
                               {"rbHIn", "rbHOut", "rbHCut"}};
  for (int Eje = 0; Eje < 2; ++Eje) {
    auto *G = new QGroupBox(Eje == 0 ? tr("Vertical") : tr("Horizontal"));
    auto *LG = new QVBoxLayout(G);
    for (int Parte = 0; Parte < 2; ++Parte) {
      if (Parte == 1)
        LG->addWidget(new QLabel(tr("En relación al semiproducto:")));
      // Numbers the group 0 to 3 and indexes both Grupos and Nombres, so the two tables must keep
      // the same order. Eje 1 with Parte 0 gives 2: eaLeft, eaRight, eaCenH beside rbHLef, rbHRig,
      // rbHCen.
      const int Grupo = Eje * 2 + Parte;
      for (int I = 0; I < 3; ++I) {
        auto *R = new QRadioButton(Parte == 0 ? Posiciones[Eje][I] : Relaciones[I]);
        R->setObjectName(Nombres[Grupo][I]);
        // The checks show the label's set exactly, so no group is exclusive by itself.
        R->setAutoExclusive(false);
        const TAlineacionEti A = Grupos[Grupo][I];
        R->setProperty("Tag", int(A));
        // MostrarEtiqueta dereferences each entry from 0 to eaCutH, so an alignment left out of
        // Grupos would leave a null pointer there.
        Radios[A] = R;
        // Uses clicked, which setChecked does not emit, so reloading the buttons from the label
        // does not come back here.
        connect(R, &QRadioButton::clicked, this, [this, A] { Alinear(A); });
        LG->addWidget(R);
      }
    }
    LA->addWidget(G);
  }
  pcPaginas->addTab(Alineacion, tr("Alineación"));

  auto *Smart = new QWidget;
  auto *LS = new QVBoxLayout(Smart);
  ckbEIActivar = new QCheckBox(tr("Activar"));
  ckbEIAlinear = new QCheckBox(tr("Probar diferentes alineaciones"));
  ckbEIFont = new QCheckBox(tr("Reducir el tamaño de letra"));
  ckbEIOcultar = new QCheckBox(tr("Ocultar si hay solapamiento"));
  for (QCheckBox *C : {ckbEIActivar, ckbEIAlinear, ckbEIFont, ckbEIOcultar})
    LS->addWidget(C);
  LS->addStretch();
  pcPaginas->addTab(Smart, tr("Inteligente"));
  // Acts on the whole set: ticking turns on every option in EtiInteligenteTodas, unticking leaves
  // none. The reload then brings the three boxes below into line.
  connect(ckbEIActivar, &QCheckBox::clicked, this, [this](bool Activa) {
    if (Cargando || !Etiqueta)
      return;
    Etiqueta->FormatSmart(Activa ? EtiInteligenteTodas : TEtiInteligente(0));
    MostrarEtiqueta();
  });
  connect(ckbEIAlinear, &QCheckBox::clicked, this, [this](bool A) { Inteligente(eiAutoAlinear, A); });
  connect(ckbEIFont, &QCheckBox::clicked, this, [this](bool A) { Inteligente(eiReducirFuente, A); });
  connect(ckbEIOcultar, &QCheckBox::clicked, this, [this](bool A) { Inteligente(eiOcultar, A); });

  meFormato = new QPlainTextEdit;
  meFormato->setObjectName("meFormato");
  meFormato->setLineWrapMode(QPlainTextEdit::NoWrap);
  pcPaginas->addTab(meFormato, tr("Formato"));
  meTexto = new QPlainTextEdit;
  meTexto->setObjectName("meTexto");
  meTexto->setReadOnly(true);
  // The memo itself is the page widget; Preparar looks up its tab index through this pointer in
  // order to hide it.
  tsTexto = meTexto;
  pcPaginas->addTab(meTexto, tr("Texto"));
  meFormato->installEventFilter(this);
  // Takes over a script still being edited when the user changes page, so that the text page shows
  // what the new script produces.
  connect(pcPaginas, &QTabWidget::currentChanged, this, [this] {
    if (!Cargando && Etiqueta && meFormato->document()->isModified()) {
      Etiqueta->Formato = meFormato->toPlainText().toStdString();
      MostrarEtiqueta();
    }
  });

  auto *Botones = new QHBoxLayout;
  ckbPropagar = new QCheckBox(tr("Propagar formato"));
  btRestaurar = new QPushButton(tr("&Restaurar"));
  btFuente = new QPushButton(tr("&Fuente..."));
  btEditar = new QPushButton(tr("E&ditar..."));
  btOK = new QPushButton(tr("OK"));
  auto *btCancelar = new QPushButton(tr("Cancelar"));
  btCancelar->setObjectName("btCancelar");
  Botones->addWidget(ckbPropagar);
  Botones->addStretch();
  for (QPushButton *B : {btRestaurar, btFuente, btEditar, btOK, btCancelar})
    Botones->addWidget(B);
  L->addLayout(Botones);

  connect(btRestaurar, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      if (!Etiqueta)
        return;
      Etiqueta->Restaurar();
      // Goes through Preparar instead of MostrarEtiqueta, which also returns to the first page and
      // clears the Propagar tick.
      Preparar(Etiqueta);
    });
  });
  connect(btFuente, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      if (!Etiqueta || !ElegirFuente)
        return;
      // The chooser edits a copy, so a cancelled choice leaves the label's font alone.
      // ElegirFuente is tested beforehand because calling an empty std::function throws.
      TFuente F = Etiqueta->Font;
      if (ElegirFuente(F)) {
        Etiqueta->FormatFont(F);
        MostrarEtiqueta();
      }
    });
  });
  connect(btEditar, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      if (!Etiqueta || !EditarScript)
        return;
      QString Texto = QString::fromStdString(Etiqueta->Formato);
      if (EditarScript(Etiqueta->GetTipo(), Texto)) {
        Etiqueta->Formato = Texto.toStdString();
        MostrarEtiqueta();
      }
    });
  });
  connect(btOK, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      if (Etiqueta) {
        // A click need not take the focus off the editor first, so pending text is collected here
        // before Aplicar. If either step throws, accept is not reached and the dialog stays open.
        if (meFormato->document()->isModified())
          Etiqueta->Formato = meFormato->toPlainText().toStdString();
        Etiqueta->Aplicar();
      }
      accept();
    });
  });
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Works out the state of btEditar at each showing, because the console may have opened or closed
// in between. An unset ConsolaVisible counts as a console that is not visible.
void TDlgEtiqueta::showEvent(QShowEvent *E) {
  QDialog::showEvent(E);
  // The console cannot be a window and this dialog's editor at once.
  btEditar->setEnabled(EditarScript && !(ConsolaVisible && ConsolaVisible()));
  if (auto *C = findChild<QPushButton *>("btCancelar"))
    C->setFocus();
}

// Stores the typed script when the editor loses the focus. The event still goes on to QDialog, so
// the editor handles it as usual; an unmodified document is skipped, which spares running the
// script again.
bool TDlgEtiqueta::eventFilter(QObject *O, QEvent *E) {
  if (O == meFormato && E->type() == QEvent::FocusOut && !Cargando && Etiqueta &&
      meFormato->document()->isModified()) {
    Etiqueta->Formato = meFormato->toPlainText().toStdString();
    MostrarEtiqueta();
  }
  return QDialog::eventFilter(O, E);
}

bool TDlgEtiqueta::Propagar() const { return ckbPropagar->isEnabled() && ckbPropagar->isChecked(); }

// Starts an editing session. An implicit label loses its text page and can be neither restored nor
// propagated. With null the same controls are switched off and MostrarEtiqueta returns without
// touching the rest.
void TDlgEtiqueta::Preparar(TEtiqueta *AEtiqueta) {
  Etiqueta = AEtiqueta;
  ckbPropagar->setChecked(false);
  const bool DeNodo = Etiqueta && !Etiqueta->GetEsImplicita();
  const int I = pcPaginas->indexOf(tsTexto);
  pcPaginas->setTabVisible(I, DeNodo);
  ckbPropagar->setEnabled(DeNodo);
  btRestaurar->setEnabled(DeNodo);
  pcPaginas->setCurrentIndex(0);
  MostrarEtiqueta();
}

void TDlgEtiqueta::MostrarEtiqueta() {
  if (!Etiqueta)
    return;
  // Blocks the handlers while the controls are being filled, so that loading is not mistaken for
  // an edit.
  Cargando = true;
  meFormato->setPlainText(QString::fromStdString(Etiqueta->Formato));
  meFormato->document()->setModified(false);
  // Running the script reads its directives into the label's fields.
  meTexto->setPlainText(QString::fromStdString(Etiqueta->GetTexto()));
  // The options, font and alignments are read only after GetTexto has run the script; read
  // earlier, they would still hold the values of the previous run.
  const TEtiInteligente S = Etiqueta->Inteligente;
  // Ticked as soon as one option is on: with eiOcultar alone, both this box and ckbEIOcultar show
  // a tick.
  ckbEIActivar->setChecked(S != 0);
  ckbEIAlinear->setChecked(S & ConOpcionEti(eiAutoAlinear));
  ckbEIFont->setChecked(S & ConOpcionEti(eiReducirFuente));
  ckbEIOcultar->setChecked(S & ConOpcionEti(eiOcultar));
  meTexto->setFont(FuenteQt(Etiqueta->Font));
  Trabajo = Etiqueta->Alineaciones;
  for (int A = 0; A <= eaCutH; ++A)
    Radios[A]->setChecked(Trabajo & ConAlineacion(TAlineacionEti(A)));
  Cargando = false;
}

// With exclusivity off, clicking a button that is already ticked unticks it. The member is set
// here regardless and the reload ticks the button again, so a group cannot be emptied by clicking.
void TDlgEtiqueta::Alinear(TAlineacionEti A) {
  if (Cargando || !Etiqueta)
    return;
  // Clears the whole group of A and then sets A, leaving the other three groups alone. From
  // {eaTop, eaInV, eaLeft, eaInH}, choosing eaCenV gives {eaCenV, eaInV, eaLeft, eaInH}.
  Proteger([&] {
    for (const auto &Grupo : Grupos)
      if (Grupo[0] == A || Grupo[1] == A || Grupo[2] == A)
        for (TAlineacionEti Otra : Grupo)
          Trabajo &= static_cast<TAlineacionesEti>(~ConAlineacion(Otra));
    Trabajo |= ConAlineacion(A);
    Etiqueta->FormatAlign(Trabajo);
  });
  MostrarEtiqueta();
}

// Switches one option and keeps the others. When the last one goes, the set becomes 0 and the
// reload unticks ckbEIActivar too.
void TDlgEtiqueta::Inteligente(TOpcionEti O, bool Activa) {
  if (Cargando || !Etiqueta)
    return;
  Proteger([&] {
    TEtiInteligente S = Etiqueta->Inteligente;
    S = Activa ? TEtiInteligente(S | ConOpcionEti(O)) : TEtiInteligente(S & ~ConOpcionEti(O));
    Etiqueta->FormatSmart(S);
  });
  MostrarEtiqueta();
}
