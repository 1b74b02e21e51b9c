// DLGFiltro.cpp - pattern filter, other data and ideal consumption.
#include "shell/DLGFiltro.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "shell/ChildWin.h"

#include "model/Material.h"
#include "model/Patron.h"
#include "model/Recursos.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// Holds three dialogs that work on a job. The pattern filter is not modal: Mostrar ties it to a
// job window, the buttons send an action number to Filtrar, and Filtrar turns the controls into
// one call on the job; closing or hiding it drops the window. The other-data form splits a
// delimited text into table rows and joins them again, with a larger editor laid over the value
// column. The consumption form keeps the job given to Preparar and shows the figure of the
// material chosen.
const TCadenaRecurso RSCampoNoVisible{"RSCampoNoVisibleFiltro", "Campo no visible para el filtro"};
const TCadenaRecurso RSExplicacionConsumo{
    "RSExplicacionConsumo",
    "Cantidad es la razón entre el área total consumida por las piezas solicitadas y el área efectiva del material "
    "seleccionado, calculada para todas las piezas activas que quepan en el material.\r\n\r\nExpresa la cantidad "
    "mínima de unidades de material necesarias para extraer las piezas, sin tener en cuenta las restricciones del "
    "dravo y asumiendo, además, que el material sea el único utilizado."};

namespace {

QPushButton *Boton(const QString &Texto, const QString &Ayuda) {
  auto *B = new QPushButton(Texto);
  B->setToolTip(Ayuda);
  return B;
}

// Connectors start disabled, since one has a meaning only between two conditions; Habilitar turns
// them on.
QRadioButton *Conector(const QString &Texto) {
  auto *R = new QRadioButton(Texto);
  QFont F = R->font();
  F.setBold(true);
  R->setFont(F);
  R->setEnabled(false);
  return R;
}

} // namespace

// --- Pattern filter ------------------------------------------------------------------------

TDLGFiltro::TDLGFiltro(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Filtro de Patrones"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);
  cbMaterial = new QComboBox;
  cbMaterial->addItems({tr("No considerar"), tr("Activo"), tr("Grupo activo")});
  cbPiezas = new QComboBox;
  cbPiezas->addItems({tr("No considerar"), tr("Todas activas"), tr("Al menos una activa"),
                      tr("Todos los grupos activos"), tr("Al menos un grupo activo")});
  cbCampo = new QComboBox;
  cbCampo->setMaxVisibleItems(20);
  cbCampo->addItem(tr("No considerar"));
  cbRelacion = new QComboBox;
  cbRelacion->addItems({tr("Igual a"), tr("Menor que"), tr("Mayor que"), tr("Como")});
  // The relation and the criterion start disabled because the field combo starts at its first
  // entry, "No considerar".
  cbRelacion->setEnabled(false);
  cbCriterio = new QComboBox;
  cbCriterio->setEditable(true);
  cbCriterio->setInsertPolicy(QComboBox::NoInsert);
  cbCriterio->setEnabled(false);
  // Tag is 0 until the sample pattern has been shown once; after that, choosing "Como" leaves the
  // criterion text alone.
  cbCriterio->setProperty("Tag", 0);
  cbCriterio->lineEdit()->installEventFilter(this);
  ckbNegarMaterial = new QCheckBox(tr("Negar condición"));
  ckbNegarPiezas = new QCheckBox(tr("Negar condición"));
  ckbNegarCampo = new QCheckBox(tr("Negar condición"));
  for (QCheckBox *C : {ckbNegarMaterial, ckbNegarPiezas, ckbNegarCampo})
    C->setEnabled(false);
  rbYPiezas = Conector(tr("Y"));
  rbOPiezas = Conector(tr("O"));
  rbYCampo = Conector(tr("Y"));
  rbOCampo = Conector(tr("O"));
  rbYPiezas->setChecked(true);
  // Each pair of connectors is a group of its own.
  auto *PanelPiezas = new QWidget;
  auto *LP = new QHBoxLayout(PanelPiezas);
  LP->addWidget(rbYPiezas);
  LP->addWidget(rbOPiezas);
  auto *PanelCampo = new QWidget;
  auto *LC = new QHBoxLayout(PanelCampo);
  LC->addWidget(rbYCampo);
  LC->addWidget(rbOCampo);
  rbYCampo->setChecked(true);

  auto *G = new QGroupBox(tr("En la Solución"));
  auto *L = new QGridLayout(G);
  L->addWidget(new QLabel(tr("Material")), 0, 0);
  L->addWidget(cbMaterial, 0, 1);
  L->addWidget(ckbNegarMaterial, 0, 2);
  L->addWidget(PanelPiezas, 1, 1);
  L->addWidget(new QLabel(tr("Piezas")), 2, 0);
  L->addWidget(cbPiezas, 2, 1);
  L->addWidget(ckbNegarPiezas, 2, 2);
  L->addWidget(PanelCampo, 3, 1);
  L->addWidget(new QLabel(tr("Campo")), 4, 0);
  L->addWidget(cbCampo, 4, 1);
  L->addWidget(ckbNegarCampo, 4, 2);
  L->addWidget(cbRelacion, 5, 1);
  L->addWidget(cbCriterio, 6, 1);

  BtAplicar = Boton(tr("&Aplicar"), tr("Aplica este filtro a todos los patrones"));
  btEliminar = Boton(tr("&Quitar"), tr("Elimina el filtro actual"));
  btActualizar = Boton(tr("&Actualizar"), tr("Aplica este filtro a los patrones ya filtrados"));
  btSeleccion = Boton(tr("&Selección"), tr("Filtra los patrones seleccionados en la Hoja de Solución"));
  BtCerrar = Boton(tr("&Cerrar"), QString());
  BtCerrar->setDefault(true);
  auto *Botones = new QHBoxLayout;
  for (QPushButton *B : {BtAplicar, btEliminar, btActualizar, btSeleccion, BtCerrar})
    Botones->addWidget(B);
  auto *Todo = new QVBoxLayout(this);
  Todo->addWidget(G);
  Todo->addLayout(Botones);

  // This signal also fires when code changes the index, so a field selection changed by
  // LlenarCampos updates the controls too. The items were added before this connection, hence the
  // controls disabled by hand above.
  for (QComboBox *C : {cbMaterial, cbPiezas, cbCampo})
    connect(C, &QComboBox::currentIndexChanged, this, [this] { Habilitar(); });
  connect(cbRelacion, &QComboBox::activated, this, [this](int I) {
    // The first time "Como" is chosen it shows an example pattern.
    if (I == 3 && cbCriterio->property("Tag").toInt() == 0) {
      cbCriterio->setEditText("?*");
      cbCriterio->setProperty("Tag", 1);
    }
  });
  // Makes a click handler for one action number. An exception from Filtrar, such as a failed
  // operation on the job, ends here as a message and does not travel up into Qt's event loop.
  auto Pulsar = [this](int32_t A) {
    return [this, A] {
      try {
        Filtrar(A);
      } catch (const std::exception &E) {
        Host().MsgError(E.what());
      }
    };
  };
  connect(BtAplicar, &QPushButton::clicked, this, Pulsar(0));
  connect(btActualizar, &QPushButton::clicked, this, Pulsar(1));
  connect(btSeleccion, &QPushButton::clicked, this, Pulsar(2));
  connect(btEliminar, &QPushButton::clicked, this, Pulsar(3));
  connect(BtCerrar, &QPushButton::clicked, this, &QDialog::close);
}

// Index 0 of each of the three combos means that the condition is not considered. With Material
// and Campo set and Piezas at 0, the field's connectors are enabled and the pieces' connectors
// stay off, because Piezas has nothing to join.
void TDLGFiltro::Habilitar() {
  ckbNegarMaterial->setEnabled(cbMaterial->currentIndex() > 0);
  ckbNegarPiezas->setEnabled(cbPiezas->currentIndex() > 0);
  bool Campo = cbCampo->currentIndex() > 0;
  ckbNegarCampo->setEnabled(Campo);
  cbRelacion->setEnabled(Campo);
  cbCriterio->setEnabled(Campo);
  // Reads the check boxes as they were set just above, so those lines must run first.
  bool ConectarCampo = Campo && (ckbNegarPiezas->isEnabled() || ckbNegarMaterial->isEnabled());
  rbYCampo->setEnabled(ConectarCampo);
  rbOCampo->setEnabled(ConectarCampo);
  bool ConectarPiezas = ckbNegarPiezas->isEnabled() && ckbNegarMaterial->isEnabled();
  rbYPiezas->setEnabled(ConectarPiezas);
  rbOPiezas->setEnabled(ConectarPiezas);
}

// Keeps the criteria newest first, and a text already in the list is not added again or moved.
void TDLGFiltro::AgregarCriterio() {
  QString T = cbCriterio->currentText();
  if (cbCriterio->findText(T, Qt::MatchExactly) < 0) {
    cbCriterio->insertItem(0, T);
    // The list holds at most 20 criteria: the 21st insertion drops index 20, the oldest.
    if (cbCriterio->count() == 21)
      cbCriterio->removeItem(20);
  }
  // Changing the items can alter the current entry, so the typed text is put back, then selected
  // so that the next key replaces it.
  cbCriterio->setEditText(T);
  cbCriterio->lineEdit()->selectAll();
}

bool TDLGFiltro::eventFilter(QObject *O, QEvent *E) {
  if (O == cbCriterio->lineEdit() && E->type() == QEvent::KeyPress) {
    auto *K = static_cast<QKeyEvent *>(E);
    if (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter) {
      AgregarCriterio();
      // Enter stops here; passed on, it could reach the dialog's default button, which closes it.
      return true;
    }
  }
  return QDialog::eventFilter(O, E);
}

// Entry 0, "No considerar", survives the refill. Each other entry carries its TCampo pointer,
// which Filtrar reads back, so the list has to be rebuilt when the columns change.
void TDLGFiltro::LlenarCampos() {
  int Antes = cbCampo->currentIndex();
  while (cbCampo->count() > 1)
    cbCampo->removeItem(1);
  if (Ventana) {
    TMiGrid *G = Ventana->sgResultados;
    for (int32_t I = 0; I < G->ContadorVisibles(); ++I)
      if (TCampo *C = G->CampoVisible(I))
        cbCampo->addItem(G->TituloVisible(C->GetNombre()), QVariant::fromValue(static_cast<void *>(C)));
  }
  // The selection is restored by position, not by field. An old index of 7 in a list that now has
  // 5 entries becomes 4.
  cbCampo->setCurrentIndex(std::clamp(Antes, 0, cbCampo->count() - 1));
}

void TDLGFiltro::Mostrar(TChildWin *W) {
  // Set before LlenarCampos, which reads the grid through Ventana; with a null window the list
  // keeps just its first entry.
  Ventana = W;
  LlenarCampos();
  btEliminar->setEnabled(W && W->Vix().GetFiltroAplicado());
  show();
  raise();
}

// Action 3 removes the filter, and action 2 filters by the IDs of the selected patterns with the
// conditions switched off. Actions 0 and 1 share the path that reads the controls; they differ
// only in that 0 removes the old filter first, while 1 works on top of it.
void TDLGFiltro::Filtrar(int32_t A) {
  if (!Ventana)
    return;
  Accion = A;
  TVix &V = Ventana->Vix();
  if (A == 3) {
    V.QuitarFiltro();
  } else if (A == 2) {
    AInt32 IDs;
    TMiInspector *Ins = Ventana->InsPatron;
    // The selection is cut to the filtered count: rows 3 to 9 with 6 filtered patterns give 3 to
    // 6. Objects that are not patterns are passed over.
    if (Ins->HaySeleccion())
      for (int32_t I = Ins->Primero(); I <= std::min(Ins->Ultimo(), V.GetContadorFiltro()); ++I)
        if (auto *P = dynamic_cast<TPatron *>(Ins->GetObjeto(I)))
          IDs.push_back(P->GetID());
    V.FiltrarPatrones(IDs, TVix::fcmNoConsiderar, TVix::fcpNoConsiderar, TVix::fccNoConsiderar, 0, 0, 0, "");
  } else {
    // Combo indexes are cast straight to the enums, so the order of the items in the constructor
    // must match the enum values. The max turns -1, no selection, into 0.
    auto Material = static_cast<TVix::TFiltroCondicionMaterial>(std::max(0, cbMaterial->currentIndex()));
    auto Piezas = static_cast<TVix::TFiltroCondicionPiezas>(std::max(0, cbPiezas->currentIndex()));
    auto Relacion = static_cast<TVix::TFiltroCondicionCampo>(std::max(0, cbRelacion->currentIndex()));
    uint8_t Negaciones = (ckbNegarMaterial->isChecked() ? TVix::fnMaterial : 0) |
                         (ckbNegarPiezas->isChecked() ? TVix::fnPiezas : 0) |
                         (ckbNegarCampo->isChecked() ? TVix::fnCampo : 0);
    // A clear bit here stands for the "O" button, since the two buttons of a pair exclude each
    // other.
    uint8_t Y = (rbYPiezas->isChecked() ? TVix::fcaPiezas : 0) | (rbYCampo->isChecked() ? TVix::fcaCampo : 0);
    int32_t Campo = -1;
    if (cbCampo->currentIndex() <= 0) {
      // The relation combo has no entry for "not considered", so that value is set here when no
      // field is chosen.
      Relacion = TVix::fccNoConsiderar;
    } else {
      // The column may have been hidden since LlenarCampos stored this pointer. The check throws
      // before the old filter is touched, so a failure leaves the patterns as they were.
      auto *C = static_cast<TCampo *>(cbCampo->currentData().value<void *>());
      if (!C || C->IndiceVisible() < 0)
        throw EVix(RSCampoNoVisible.Texto());
      Campo = C->GetIDUsuario();
    }
    std::string Criterio = cbCriterio->currentText().toStdString();
    // Removing the old filter and setting the new one form a single batch of changes.
    TLoteCambios Lote(&V);
    if (A == 0)
      V.QuitarFiltro();
    V.FiltrarPatrones({}, Material, Piezas, Relacion, Negaciones, Y, Campo, Criterio);
  }
  // The remove button follows the job's real state, whichever action ran.
  btEliminar->setEnabled(V.GetFiltroAplicado());
  V.GetPatrones()->SetIDActual(1);
  if (Ventana->AlCambiarEstado)
    Ventana->AlCambiarEstado();
}

// With Ventana null, Filtrar returns at once, so a closed dialog cannot act on a job window that
// may be gone. Mostrar sets it again.
void TDLGFiltro::closeEvent(QCloseEvent *E) {
  Ventana = nullptr;
  QDialog::closeEvent(E);
}

void TDLGFiltro::hideEvent(QHideEvent *E) {
  Ventana = nullptr;
  QDialog::hideEvent(E);
}

// --- Other data ------------------------------------------------------------------------------

TFrmOtrosDatos::TFrmOtrosDatos(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Otros Datos"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  vlDatos = new QTableWidget(0, 2);
  vlDatos->setHorizontalHeaderLabels({tr("Nombre"), tr("Valor")});
  vlDatos->setColumnWidth(0, 91);
  vlDatos->setColumnWidth(1, 318);
  vlDatos->verticalHeader()->hide();
  vlDatos->setToolTip(tr("Pulse tecla abajo para insertar. Haga doble-clic en el valor para expandirlo"));
  vlDatos->viewport()->installEventFilter(this);
  meValor = new QPlainTextEdit(vlDatos);
  meValor->hide();
  meValor->installEventFilter(this);
  auto *B = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  B->button(QDialogButtonBox::Ok)->setText("OK");
  B->button(QDialogButtonBox::Cancel)->setText(tr("Cancelar"));
  connect(B, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(B, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *L = new QVBoxLayout(this);
  L->addWidget(vlDatos, 1);
  L->addWidget(B);
  resize(440, 260);
}

// Replaces all rows. Only the first '=' splits a pair, so a=b=c gives the name a and the value
// b=c, and a piece without '=' becomes a name with an empty value.
void TFrmOtrosDatos::SetDatos(const QString &Texto) {
  vlDatos->setRowCount(0);
  // ';' alone delimits: blanks belong to the values.
  for (const QString &Par : Texto.split(';', Qt::SkipEmptyParts)) {
    int Igual = Par.indexOf('=');
    int F = vlDatos->rowCount();
    vlDatos->insertRow(F);
    vlDatos->setItem(F, 0, new QTableWidgetItem(Igual < 0 ? Par : Par.left(Igual)));
    vlDatos->setItem(F, 1, new QTableWidgetItem(Igual < 0 ? QString() : Par.mid(Igual + 1)));
  }
}

// A cell never filled has no item and counts as empty. Rows with both cells empty are left out,
// while a name alone is written as name=.
QString TFrmOtrosDatos::GetDatos() const {
  QStringList Pares;
  for (int F = 0; F < vlDatos->rowCount(); ++F) {
    QString N = vlDatos->item(F, 0) ? vlDatos->item(F, 0)->text() : QString();
    QString V = vlDatos->item(F, 1) ? vlDatos->item(F, 1)->text() : QString();
    if (!N.isEmpty() || !V.isEmpty())
      Pares << N + "=" + V;
  }
  return Pares.join(';');
}

void TFrmOtrosDatos::ExpandirValor() {
  int F = vlDatos->currentRow();
  if (F < 0 || vlDatos->currentColumn() < 1)
    return;
  QRect R = vlDatos->viewport()->geometry();
  int Ancho0 = vlDatos->columnWidth(0);
  // The editor is a child of the table, so the viewport's geometry is already in its coordinates.
  // It covers everything right of the name column: a viewport 400 wide with a 91 name column gives
  // a width of 310.
  meValor->setGeometry(R.left() + Ancho0, R.top(), R.width() - Ancho0 + 1, R.height() + 1);
  meValor->setPlainText(vlDatos->item(F, 1) ? vlDatos->item(F, 1)->text() : QString());
  // Cleared so that losing the focus writes the value back only if the user has edited it.
  meValor->document()->setModified(false);
  meValor->moveCursor(QTextCursor::Start);
  meValor->show();
  meValor->setFocus();
}

// Watches two objects: a double click on a value opens the large editor, and the loss of focus
// closes it and stores the text.
bool TFrmOtrosDatos::eventFilter(QObject *O, QEvent *E) {
  if (O == vlDatos->viewport() && E->type() == QEvent::MouseButtonDblClick) {
    auto *M = static_cast<QMouseEvent *>(E);
    QModelIndex I = vlDatos->indexAt(M->position().toPoint());
    if (I.isValid() && I.column() > 0) {
      vlDatos->setCurrentCell(I.row(), I.column());
      ExpandirValor();
      // Swallowing the double click keeps the table from opening its own cell editor as well.
      return true;
    }
  }
  if (O == meValor && E->type() == QEvent::FocusOut && meValor->isVisible()) {
    meValor->hide();
    int F = vlDatos->currentRow();
    if (meValor->document()->isModified() && F >= 0)
      vlDatos->setItem(F, 1, new QTableWidgetItem(meValor->toPlainText()));
  }
  return QDialog::eventFilter(O, E);
}

void TFrmOtrosDatos::resizeEvent(QResizeEvent *E) {
  QDialog::resizeEvent(E);
  // A resize drops the expanded edit unwritten.
  meValor->document()->setModified(false);
  // The modified flag has to be cleared before this, because hiding a focused editor can send
  // FocusOut, and eventFilter would then store the text.
  meValor->hide();
}

// --- Ideal consumption -------------------------------------------------------------------------

TDlgConsumo::TDlgConsumo(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Consumo ideal"));
  cbMaterial = new QComboBox;
  stCantidad = new QLabel;
  stCantidad->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto *G = new QGroupBox(tr("Seleccione un material"));
  auto *LG = new QGridLayout(G);
  LG->addWidget(cbMaterial, 0, 0, 1, 2);
  LG->addWidget(new QLabel(tr("Cantidad:")), 1, 0);
  LG->addWidget(stCantidad, 1, 1);
  Label1 = new QLabel(QString::fromStdString(RSExplicacionConsumo.Texto()).replace("\r\n", "\n"));
  Label1->setWordWrap(true);
  auto *G2 = new QGroupBox;
  (new QVBoxLayout(G2))->addWidget(Label1);
  auto *B = new QDialogButtonBox(QDialogButtonBox::Ok);
  B->button(QDialogButtonBox::Ok)->setText("OK");
  connect(B, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto *L = new QVBoxLayout(this);
  L->addWidget(G);
  L->addWidget(G2);
  L->addWidget(B);
  // The activated signal comes only from a user's choice, which is why Preparar calls Elegir
  // itself for the first material.
  connect(cbMaterial, &QComboBox::activated, this, [this](int I) { Elegir(I); });
}

// Keeps a pointer to the job, not a copy, so the job must outlive any use of the dialog. Without
// materials the combo is disabled and the quantity stays blank.
void TDlgConsumo::Preparar(TVix &V) {
  Vix = &V;
  cbMaterial->clear();
  stCantidad->clear();
  for (int32_t I = 1; I <= V.GetMateriales()->Contador(); ++I)
    cbMaterial->addItem(QString::fromStdString(V.GetMateriales()->GetItem(I)->Referencia()));
  cbMaterial->setEnabled(cbMaterial->count() > 0);
  if (cbMaterial->count() > 0) {
    cbMaterial->setCurrentIndex(0);
    Elegir(0);
  }
}

// Combo rows count from 0 and materials from 1, so row 0 shows material 1. An index out of range
// leaves the shown quantity unchanged.
void TDlgConsumo::Elegir(int I) {
  if (!Vix || I < 0 || I >= Vix->GetMateriales()->Contador())
    return;
  stCantidad->setText(" " + QString::fromStdString(Vix->FormatNum(Vix->GetMaterial(I + 1)->GetConsumoIdeal())));
}
