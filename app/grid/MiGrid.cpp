// MiGrid.cpp - the data grid widget.
#include "grid/MiGrid.h"

#include "grid/MiInplaceEdit.h"

#include "model/Servicios.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString Q(const std::string &S) { return QString::fromStdString(S); }
} // namespace

// --- TModeloGrid ----------------------------------------------------------------------

TModeloGrid::TModeloGrid(TMiGrid *G) : QAbstractTableModel(G), Grid(G) {}

// Model rows hold data only and start at 0, while the grid's own rows start at 1 because its row 0
// is the caption row. A valid parent gives 0 since a table has no child rows.
int TModeloGrid::rowCount(const QModelIndex &P) const { return P.isValid() ? 0 : Grid->GetContadorFilas(); }

int TModeloGrid::columnCount(const QModelIndex &P) const { return P.isValid() ? 0 : Grid->ContadorVisibles(); }

QVariant TModeloGrid::data(const QModelIndex &I, int Rol) const {
  if (!I.isValid() || (Rol != Qt::DisplayRole && Rol != Qt::EditRole))
    return {};
  // Model row 0 is grid row 1, hence the + 1. The same text serves display and editing, so an
  // editor starts from what the cell shows.
  return Q(Grid->LeerCelda(I.column(), I.row() + 1));
}

QVariant TModeloGrid::headerData(int Seccion, Qt::Orientation O, int Rol) const {
  if (O != Qt::Horizontal || Rol != Qt::DisplayRole)
    return {};
  // Grid row 0 holds the captions. They are translated only on their way to the screen.
  return Grid->TituloVisible(Grid->LeerCelda(Seccion, 0));
}

Qt::ItemFlags TModeloGrid::flags(const QModelIndex &I) const {
  if (!I.isValid())
    return Qt::NoItemFlags;
  // Editable also when read-only: Enter opens a read-only editor there.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// A reset makes the view drop its current cell, its selection and any open editor, so
// ColumnasCambiadas saves the cell first and puts it back afterwards.
void TModeloGrid::Reiniciar() {
  beginResetModel();
  endResetModel();
}

// Fila is the model's row, counted from 0. A row out of range, or a grid without visible columns,
// is ignored, because index() would give an invalid index for the signal.
void TModeloGrid::FilaCambiada(int Fila) {
  if (Fila < 0 || Fila >= rowCount() || columnCount() == 0)
    return;
  emit dataChanged(index(Fila, 0), index(Fila, columnCount() - 1));
}

// Antes and N are row counts, and Aplicar must bring the rules to exactly N rows. Qt wants the
// change made between the begin and end calls: going from 3 to 5 rows announces rows 3 to 4 as
// inserted, and from 5 to 3 announces the same two as removed.
void TModeloGrid::CambiarFilas(int Antes, int N, const std::function<void()> &Aplicar) {
  // Rows inserted or removed, never a reset: a commit that appends an item
  // runs inside the editor, which a reset would destroy under its own feet.
  if (N > Antes) {
    beginInsertRows({}, Antes, N - 1);
    Aplicar();
    endInsertRows();
  } else if (N < Antes) {
    beginRemoveRows({}, N, Antes - 1);
    Aplicar();
    endRemoveRows();
  } else {
    Aplicar();
  }
}

// Announces new contents for the same rows and columns. Unlike Reiniciar it leaves the current
// cell, the selection and an open editor in place, so it can run during a commit.
void TModeloGrid::TodoCambiado() {
  if (rowCount() == 0 || columnCount() == 0)
    return;
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// --- TVistaGrid ------------------------------------------------------------------------

TVistaGrid::TVistaGrid(TMiGrid *G) : TBaseGrid(G), Grid(G) {
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                  QAbstractItemView::EditKeyPressed);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(17);
  // Without tracking, mouseMoveEvent would run only while a button is held, and the hints for cut
  // texts need plain moves.
  setMouseTracking(true);
  horizontalHeader()->setHighlightSections(true);
}

// Keys handled here apply only while no editor is open. Each branch that returns keeps the key
// from the base class, whose edit triggers or own navigation would otherwise act on it too.
void TVistaGrid::keyPressEvent(QKeyEvent *E) {
  if (!Grid)
    return TBaseGrid::keyPressEvent(E);
  bool Editando = state() == QAbstractItemView::EditingState;
  if (!Editando && (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter)) {
    Grid->AbrirEdicion();
    E->accept();
    return;
  }
  if (!Editando && (E->key() == Qt::Key_Tab || E->key() == Qt::Key_Backtab)) {
    MoverEnFila(E->key() == Qt::Key_Tab ? 1 : -1);
    E->accept();
    return;
  }
  if (!Editando && E->matches(QKeySequence::Copy)) {
    Grid->CopiarSeleccion();
    E->accept();
    return;
  }
  // This branch does not return: the base class still handles Down and moves to the row just
  // added. If the owner adds none, the cursor stays on the last row.
  if (!Editando && E->key() == Qt::Key_Down && !(E->modifiers() & Qt::ShiftModifier) &&
      Grid->Row() == Grid->GetContadorFilas() && Grid->AlQuererAdicionar) {
    // The owner appends an item and raises the row count: the cursor lands on it.
    Grid->AlQuererAdicionar();
  }
  if (!Editando && (E->key() == Qt::Key_Home || E->key() == Qt::Key_End) &&
      !(E->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
    // Home goes to the first cell that takes a value, not to the fixed ID
    // column, where typing would be lost; with Ctrl both go to the first or
    // last row as well.
    int32_t C = E->key() == Qt::Key_End ? Grid->ContadorVisibles() - 1 : Grid->ColumnasFijas();
    // Only Home skips read-only columns. The search stops at the last visible column even if that
    // one is read-only too, so C stays a valid column.
    while (E->key() == Qt::Key_Home && C < Grid->ContadorVisibles() - 1 && Grid->EsSoloLectura(C))
      ++C;
    // Plain Home and End keep the row. With Ctrl, Home takes row 1 and End the last row.
    int32_t F = !(E->modifiers() & Qt::ControlModifier) ? Grid->Row()
                : E->key() == Qt::Key_Home             ? 1
                                                       : Grid->GetContadorFilas();
    Grid->SetCelda(std::max(C, Grid->ColumnasFijas()), F);
    E->accept();
    return;
  }
  // A printable key would otherwise count as AnyKeyPressed and open the editor. Enter is handled
  // above and still opens it for reading.
  if (!Editando && !E->text().isEmpty() && E->text().at(0).isPrint() && Grid->EsSoloLectura(Grid->Col())) {
    E->accept(); // typing into a read-only cell does nothing
    return;
  }
  TBaseGrid::keyPressEvent(E);
}

// The base class finishes its own selection first, then a click that ClicFijo accepts replaces it
// with whole rows. Clicks it turns down keep the ordinary selection.
void TVistaGrid::mouseReleaseEvent(QMouseEvent *E) {
  TBaseGrid::mouseReleaseEvent(E);
  if (!Grid || state() == QAbstractItemView::EditingState || E->button() != Qt::LeftButton)
    return;
  QModelIndex I = indexAt(E->position().toPoint());
  if (!I.isValid())
    return;
  TReglasGrid::TClicFijo R{};
  if (!Grid->ClicFijo(I.column(), I.row() + 1, E->modifiers() & Qt::ShiftModifier, R))
    return;
  // Ancla is the row a range grows from, and a value below 1 means none is set yet. With Ancla 7
  // kept and a click giving row 3, Top is 3 and Bottom is 7, so the range works in both
  // directions.
  if (R.MoverAncla || Grid->Ancla < 1)
    Grid->Ancla = R.AnclaFila;
  int32_t Top = std::min(Grid->Ancla, R.Fila), Bottom = std::max(Grid->Ancla, R.Fila);
  Grid->SetSeleccion({0, Top, Grid->ContadorVisibles() - 1, Bottom});
}

// Shows the full text of a cell too narrow for it. CeldaHint remembers the last cell looked at, so
// each cell is measured once on entry and not at every move inside it.
void TVistaGrid::mouseMoveEvent(QMouseEvent *E) {
  TBaseGrid::mouseMoveEvent(E);
  if (!Grid)
    return;
  if (SaltarHint) {
    SaltarHint = false; // the first move after a scroll
    return;
  }
  if (E->buttons() != Qt::NoButton || HintGrids().Visible())
    return;
  QModelIndex I = indexAt(E->position().toPoint());
  if (!I.isValid()) {
    CeldaHint = QPersistentModelIndex();
    return;
  }
  if (I == CeldaHint)
    return;
  CeldaHint = I;
  QRect R = visualRect(I);
  QString Texto = I.data().toString();
  QFont F = font();
  F.setBold(I == currentIndex() && I.column() == 0);
  // Only a text wider than its cell brings the hint up.
  if (QFontMetrics(F).horizontalAdvance(Texto) + 4 <= R.width())
    return;
  HintGrids().MostrarHint(viewport()->mapToGlobal(R.topLeft()), Texto, viewport());
}

void TVistaGrid::paintEvent(QPaintEvent *E) {
  // The owner gets its call before anything is drawn, so values it brings up to date here appear
  // in this same paint.
  if (Grid && Grid->AlActualizar)
    Grid->AlActualizar();
  TBaseGrid::paintEvent(E);
}

// Decides where the cursor goes once an editor closes. ConfirmarTexto has left its result in
// UltimaConfirmacion by then, and the hint together with EnterPulsado tells Enter, Tab and other
// endings apart.
void TVistaGrid::closeEditor(QWidget *Editor, QAbstractItemDelegate::EndEditHint Pista) {
  if (!Grid)
    return TBaseGrid::closeEditor(Editor, QAbstractItemDelegate::NoHint);
  bool Mover = Pista == QAbstractItemDelegate::SubmitModelCache && Grid->Delegado->EnterPulsado &&
               Grid->UltimaConfirmacion;
  // Tab and Shift+Tab commit and go along the row; a refused value stays.
  int Lado = !Grid->UltimaConfirmacion                         ? 0
             : Pista == QAbstractItemDelegate::EditNextItem     ? 1
             : Pista == QAbstractItemDelegate::EditPreviousItem ? -1
                                                                : 0;
  // Both flags are reset after being read and before the cursor moves. An editor closed later
  // without a commit must not inherit an Enter or a refusal from this one.
  Grid->Delegado->EnterPulsado = false;
  Grid->UltimaConfirmacion = true;
  // The base class gets NoHint so that it only closes the editor. Given the real hint, it would
  // move to the next or previous cell by its own rules as well.
  TBaseGrid::closeEditor(Editor, QAbstractItemDelegate::NoHint);
  if (Lado != 0) {
    MoverEnFila(Lado);
    return;
  }
  if (!Mover)
    return;
  TRangoCeldas S = Grid->Seleccion();
  if (S.Left != S.Right || S.Top != S.Bottom)
    return; // a range closes the editor and stays
  int32_t C = Grid->Col(), F = Grid->Row();
  // MoverTrasEnter changes C and F in place, starting from the current cell, and SetCelda then
  // brings the result within the grid.
  Grid->MoverTrasEnter(C, F);
  Grid->SetCelda(C, F);
}

// One column along the current row, within the row's editable columns.
void TVistaGrid::MoverEnFila(int Lado) {
  // The move stops at either end and does not wrap to another row: with 1 fixed column and 5
  // visible, Tab on column 4 stays on 4 and Shift+Tab on column 1 stays on 1.
  int32_t C = std::clamp(Grid->Col() + Lado, Grid->ColumnasFijas(), Grid->ContadorVisibles() - 1);
  Grid->SetCelda(C, Grid->Row());
}

// Closes an open editor without committing its text. The revert hint is neither Enter nor Tab for
// closeEditor, so the cursor stays too.
void TVistaGrid::Cerrar() {
  if (state() != QAbstractItemView::EditingState)
    return;
  if (QWidget *Editor = indexWidget(currentIndex()))
    closeEditor(Editor, QAbstractItemDelegate::RevertModelCache);
}

// Keeps the header strip in step with the columns, since it is a separate widget that Qt does not
// scroll with the view. A hint on screen is hidden because its cell has moved away.
void TVistaGrid::scrollContentsBy(int DX, int DY) {
  TBaseGrid::scrollContentsBy(DX, DY);
  if (!Grid)
    return;
  if (HintGrids().Visible())
    HintGrids().OcultarHint();
  SaltarHint = true;
  CeldaHint = QPersistentModelIndex();
  // With ScrollPerItem the bar's value counts columns, not pixels. Fixed columns are never taken
  // as the first scrolled one: with 1 fixed column, value 0 gives LeftCol 1 and value 3 gives 3.
  Grid->LeftCol = std::max(Grid->ColumnasFijas(), horizontalScrollBar()->value());
  Grid->ActualizarAnchosCabecera();
  Grid->Cabecera->update();
}

// --- TCabeceraGrid -----------------------------------------------------------------------

TCabeceraGrid::TCabeceraGrid(TMiGrid *G) : QWidget(G), Grid(G) { setMouseTracking(true); }

QSize TCabeceraGrid::sizeHint() const { return {100, fontMetrics().height() + 6}; }

// Gives the section's rectangle in the header's own coordinates. Column positions are relative to
// the viewport, so its offset inside the view is added. A section whose first column starts at 40
// and whose last starts at 100 with width 80 is 140 wide. Scrolled columns can give a negative
// left side.
QRect TCabeceraGrid::RectSeccion(int I) const {
  const TMiHeaderSection &S = Grid->Secciones()[static_cast<size_t>(I)];
  TVistaGrid *V = Grid->VistaTabla;
  int X0 = V->viewport()->x();
  int Izq = V->columnViewportPosition(S.PrimeraColumna);
  int Der = V->columnViewportPosition(S.UltimaColumna) + V->columnWidth(S.UltimaColumna);
  return QRect(X0 + Izq, 0, Der - Izq, height() - 1);
}

// Returns the section whose right edge is within 3 pixels of X, or -1. Where two edges are that
// close, the first section wins.
int TCabeceraGrid::SeccionEnBorde(int X) const {
  for (int I = 0; I < static_cast<int>(Grid->Secciones().size()); ++I)
    if (std::abs(RectSeccion(I).right() - X) <= 3)
      return I;
  return -1;
}

void TCabeceraGrid::mouseMoveEvent(QMouseEvent *E) {
  int X = E->position().toPoint().x();
  // Arrastrando is the index of the section being resized, negative when there is none. Without a
  // drag, a move only changes the cursor shape over a border.
  if (Arrastrando < 0) {
    setCursor(SeccionEnBorde(X) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
    return;
  }
  // The section's columns on screen share the new width evenly.
  const TMiHeaderSection &S = Grid->Secciones()[static_cast<size_t>(Arrastrando)];
  int32_t Primera = S.PrimeraColumna;
  // Columns scrolled out of sight must not count in the width. For a section of columns 2 to 5
  // with LeftCol 4, the width is measured from column 4. Sections starting in the fixed columns
  // keep their first column.
  if (Grid->LeftCol > Primera && Primera >= Grid->ColumnasFijas())
    Primera = Grid->LeftCol;
  TVistaGrid *V = Grid->VistaTabla;
  int IzquierdaCelda = V->viewport()->x() + V->columnViewportPosition(Primera);
  Grid->RedimensionarSeccion(Arrastrando, X, IzquierdaCelda);
  update();
}

void TCabeceraGrid::mousePressEvent(QMouseEvent *E) {
  // A press away from any border stores -1, which leaves the header in its idle state.
  if (E->button() == Qt::LeftButton)
    Arrastrando = SeccionEnBorde(E->position().toPoint().x());
}

void TCabeceraGrid::mouseReleaseEvent(QMouseEvent *) { Arrastrando = -1; }

void TCabeceraGrid::paintEvent(QPaintEvent *) {
  QPainter P(this);
  P.fillRect(rect(), palette().button());
  for (int I = 0; I < static_cast<int>(Grid->Secciones().size()); ++I) {
    const TMiHeaderSection &S = Grid->Secciones()[static_cast<size_t>(I)];
    QRect R = RectSeccion(I);
    P.setPen(palette().color(QPalette::Mid));
    P.drawRect(R);
    // The sign of Alineacion chooses the side: negative left, zero centred, positive right.
    int Alinear = S.Alineacion < 0 ? Qt::AlignLeft : S.Alineacion > 0 ? Qt::AlignRight : Qt::AlignHCenter;
    P.setPen(palette().color(QPalette::ButtonText));
    P.drawText(R.adjusted(3, 0, -3, 0), Alinear | Qt::AlignVCenter, Grid->TituloVisible(S.Texto));
  }
}

// --- TMiGrid ---------------------------------------------------------------------------

TMiGrid::TMiGrid(QWidget *Padre) : QWidget(Padre) {
  // The order matters: the view needs its model before the connections below, because setModel is
  // what creates the selection model they attach to.
  Modelo = new TModeloGrid(this);
  VistaTabla = new TVistaGrid(this);
  VistaTabla->setModel(Modelo);
  Cabecera = new TCabeceraGrid(this);
  Cabecera->hide();
  Delegado = new TMiInplaceEdit(this);
  VistaTabla->setItemDelegate(Delegado);
  auto *L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(0);
  L->addWidget(Cabecera);
  L->addWidget(VistaTabla);
  // Focus given to the grid goes on to the table, which is the widget that handles the keys.
  setFocusProxy(VistaTabla);

  // The delegate knows nothing of fields. These callbacks answer its questions by column, so every
  // cell of a column has the same kind of editor, list and read-only state.
  Delegado->Tipo = [this](const QModelIndex &I) {
    switch (TipoEditor(I.column())) {
    case teEllipsis:
      return TMiInplaceEdit::tEllipsis;
    case teLista:
      return TMiInplaceEdit::tLista;
    default:
      return TMiInplaceEdit::tNormal;
    }
  };
  Delegado->Lista = [this](const QModelIndex &I) { return ListaEditor(I.column()); };
  Delegado->SoloLectura = [this](const QModelIndex &I) { return EsSoloLectura(I.column()); };
  Delegado->AlPulsarEllipsis = [this](const QModelIndex &I) {
    if (TCampo *C = CampoVisible(I.column()); C && AlPulsarEllipsis)
      AlPulsarEllipsis(Row(), *C);
  };
  Delegado->Confirmar = [this](const QModelIndex &I, const QString &T) { return ConfirmarTexto(I, T); };
  Delegado->Dibujar = [this](QPainter *P, const QStyleOptionViewItem &O, const QModelIndex &I) {
    return DibujarCelda(P, O, I);
  };

  AlCambiarColumnas = [this] { ColumnasCambiadas(); };
  // A width can change from either side: here a field's new width goes to the view, and the
  // sectionResized handler below takes the user's drag back to the field. AplicandoAnchos stops
  // each from setting off the other, since setColumnWidth itself emits sectionResized.
  AlAnchoColumna = [this](int32_t Columna, int32_t Ancho) {
    if (AplicandoAnchos)
      return;
    AplicandoAnchos = true;
    VistaTabla->setColumnWidth(Columna, Ancho);
    AplicandoAnchos = false;
    Cabecera->update();
  };
  connect(VistaTabla->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int I, int, int Nuevo) {
    if (AplicandoAnchos)
      return;
    AplicandoAnchos = true;
    if (TCampo *C = CampoVisible(I))
      C->SetAncho(Nuevo);
    AplicandoAnchos = false;
    Cabecera->update();
  });
  // Both signals are needed: SetSeleccion moves the current cell without touching the selection,
  // and the current row has its own colour. SeleccionCambiada sorts out the repeated calls.
  connect(VistaTabla->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { SeleccionCambiada(); });
  connect(VistaTabla->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { SeleccionCambiada(); });
  // The hooks miss anything set before they existed, so the view takes over the columns and widths
  // once here.
  ColumnasCambiadas();
}

TMiGrid::~TMiGrid() {
  // Closing comes first because closeEditor still needs the grid and its delegate. Text not yet
  // committed is dropped.
  VistaTabla->Cerrar();
  VistaTabla->Grid = nullptr; // the view outlives this object by a moment
  // The view and its editor die after this object's rules: nothing of theirs
  // may reach the rules or the owner any more.
  Delegado->Confirmar = nullptr;
  Delegado->AlPulsarEllipsis = nullptr;
  // Taking the view apart can still emit selection and width signals, and their handlers would use
  // members already on their way out.
  VistaTabla->selectionModel()->disconnect(this);
  VistaTabla->horizontalHeader()->disconnect(this);
  AlCambiarColumnas = nullptr;
  AlAnchoColumna = nullptr;
  // Children would be destroyed after the rules they read from: go first.
  delete VistaTabla;
  delete Cabecera;
  delete Modelo;
}

QString TMiGrid::TituloVisible(const std::string &Titulo) const {
  // A single letter is an axis, the same in every language; the module's
  // one-letter texts are words.
  if (!ContextoTitulos || Titulo.size() < 2)
    return Q(Titulo);
  // The caption itself is the lookup key. Where no translation exists, Qt returns it unchanged.
  return QCoreApplication::translate(ContextoTitulos, Titulo.c_str());
}

void TMiGrid::AnchoParaTitulo(TCampo &Campo) const {
  QHeaderView *H = VistaTabla->horizontalHeader();
  int Margen = 2 * H->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, H) + 8;
  int32_t Ancho = QFontMetrics(H->font()).horizontalAdvance(TituloVisible(Campo.GetNombre())) + Margen;
  // Only ever widens. With a header margin of 4, Margen is 16, so a caption of 62 pixels needs 78:
  // a field of width 64 grows to 78 and one of 100 keeps its width.
  if (Ancho > Campo.GetAncho())
    Campo.SetAncho(Ancho);
}

// Widens each visible column to fit its caption and the cells of the first Filas rows, never
// narrowing one. The limit keeps a long table from being read whole.
void TMiGrid::AnchoParaContenido(int32_t Filas) {
  if (!VistaTabla || Modelo->columnCount() == 0)
    return;
  QHeaderView *H = VistaTabla->horizontalHeader();
  const int MargenTitulo = 2 * H->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, H) + 8;
  const int MargenCelda = 2 * VistaTabla->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, VistaTabla) + 8;
  QFont Negrita = VistaTabla->font();
  Negrita.setBold(true);
  const QFontMetrics Normal(VistaTabla->font()), Gruesa(Negrita);
  const int N = std::min(Modelo->rowCount(), Filas);
  // Must be matched by FinalizarActualizacion at the end, so the loop between them has no early
  // exit.
  Campos.ComenzarActualizacion();
  for (int32_t C = 0; C < ContadorVisibles(); ++C) {
    TCampo *Campo = CampoVisible(C);
    int Ancho = QFontMetrics(H->font()).horizontalAdvance(TituloVisible(Campo->GetNombre())) + MargenTitulo;
    for (int F = 0; F < N; ++F) {
      const QString T = Modelo->data(Modelo->index(F, C), Qt::DisplayRole).toString();
      // The fixed column's current row is bold, and so may any other be.
      Ancho = std::max(Ancho, (C == 0 ? Gruesa : Normal).horizontalAdvance(T) + MargenCelda);
    }
    if (Ancho > Campo->GetAncho())
      Campo->SetAncho(Ancho);
  }
  Campos.FinalizarActualizacion();
}

void TMiGrid::ColumnasCambiadas() {
  if (!VistaTabla)
    return;
  // Read before the reset, which clears the current cell. SetCelda at the end clamps the column,
  // so a cell whose column is gone lands on the last one left.
  int32_t C = Col(), F = Row();
  Modelo->Reiniciar();
  // Without the flag, each setColumnWidth would come back through sectionResized and write the
  // width into the field again.
  AplicandoAnchos = true;
  for (int32_t I = 0; I < ContadorVisibles(); ++I)
    VistaTabla->setColumnWidth(I, CampoVisible(I)->GetAncho());
  AplicandoAnchos = false;
  Cabecera->setVisible(GetCategorizar());
  Cabecera->update();
  SetCelda(C, F);
}

void TMiGrid::SetContadorFilas(int32_t N) {
  int32_t Antes = GetContadorFilas();
  // The count the rules will end up with, never below one data row: N 0 gives 1 and N 5 gives 5.
  // The model must announce this figure and not N, or Qt's row count would disagree with rowCount.
  int32_t Despues = std::max(2, N + 1) - 1;
  // The base class version is called explicitly, between the begin and end calls of CambiarFilas.
  // The method of this class would call itself without end.
  Modelo->CambiarFilas(Antes, Despues, [this, N] { TReglasGrid::SetContadorFilas(N); });
  Modelo->TodoCambiado();
}

// Without a current cell, the first data row is the answer, so callers always get a row number
// they can use.
int32_t TMiGrid::Row() const {
  QModelIndex I = VistaTabla->currentIndex();
  return I.isValid() ? I.row() + 1 : 1;
}

int32_t TMiGrid::Col() const {
  QModelIndex I = VistaTabla->currentIndex();
  // Without a current cell, the answer is the first column after the fixed ones.
  return I.isValid() ? I.column() : ColumnasFijas();
}

void TMiGrid::SetRow(int32_t Fila) { SetCelda(Col(), Fila); }

// Columna counts from 0 and Fila from 1. Both are clamped, so callers may pass a position just
// past an edge: row 12 of 10 goes to row 10. An earlier range shrinks to this one cell.
void TMiGrid::SetCelda(int32_t Columna, int32_t Fila) {
  if (Modelo->rowCount() == 0 || Modelo->columnCount() == 0)
    return;
  Fila = std::clamp(Fila, 1, GetContadorFilas());
  Columna = std::clamp(Columna, 0, ContadorVisibles() - 1);
  QModelIndex I = Modelo->index(Fila - 1, Columna);
  VistaTabla->selectionModel()->setCurrentIndex(I, QItemSelectionModel::ClearAndSelect);
  // A grid on a sheet not in sight has no real width yet: scrolling it
  // sideways there would open it scrolled past its first columns.
  int Lado = VistaTabla->horizontalScrollBar()->value();
  VistaTabla->scrollTo(I);
  if (!VistaTabla->isVisible())
    VistaTabla->horizontalScrollBar()->setValue(Lado);
}

TRangoCeldas TMiGrid::Seleccion() const {
  QModelIndexList L = VistaTabla->selectionModel()->selectedIndexes();
  if (L.isEmpty())
    return {Col(), Row(), Col(), Row()};
  // The result is the smallest rectangle around the selected cells: cells at column 1, row 2 and
  // column 3, row 5 give columns 1 to 3 and rows 2 to 5.
  TRangoCeldas R{L[0].column(), L[0].row() + 1, L[0].column(), L[0].row() + 1};
  for (const QModelIndex &I : L) {
    R.Left = std::min(R.Left, I.column());
    R.Right = std::max(R.Right, I.column());
    R.Top = std::min(R.Top, I.row() + 1);
    R.Bottom = std::max(R.Bottom, I.row() + 1);
  }
  return R;
}

void TMiGrid::SetSeleccion(const TRangoCeldas &R) {
  if (Modelo->rowCount() == 0 || Modelo->columnCount() == 0)
    return;
  auto Celda = [this](int32_t C, int32_t F) {
    return Modelo->index(std::clamp(F, 1, GetContadorFilas()) - 1, std::clamp(C, 0, ContadorVisibles() - 1));
  };
  QItemSelection S(Celda(R.Left, R.Top), Celda(R.Right, R.Bottom));
  // The current cell goes to the bottom row of the range, outside the fixed columns: for columns 0
  // to 4 and rows 3 to 7 with 1 fixed column, it is column 1 of row 7. NoUpdate leaves the
  // selection to the next call.
  VistaTabla->selectionModel()->setCurrentIndex(Celda(std::max(R.Left, ColumnasFijas()), R.Bottom),
                                                QItemSelectionModel::NoUpdate);
  VistaTabla->selectionModel()->select(S, QItemSelectionModel::ClearAndSelect);
}

void TMiGrid::RefrescarFila(int32_t Fila) { Modelo->FilaCambiada(Fila - 1); }

void TMiGrid::Refrescar() { Modelo->TodoCambiado(); }

bool TMiGrid::EnEdicion() const { return VistaTabla->Editando(); }

void TMiGrid::AbrirEdicion() {
  QModelIndex I = VistaTabla->currentIndex();
  if (I.isValid())
    VistaTabla->edit(I);
}

void TMiGrid::CerrarEdicion() { VistaTabla->Cerrar(); }

void TMiGrid::CopiarSeleccion() { QApplication::clipboard()->setText(Q(CopiarTexto(Seleccion()))); }

bool TMiGrid::ConfirmarTexto(const QModelIndex &I, const QString &Texto) {
  // Writing a value can lead to a second commit from the same editor. That one is refused here,
  // before it can write again or change UltimaConfirmacion.
  if (Confirmando)
    return false;
  Confirmando = true;
  TRangoCeldas R = Seleccion();
  // The cell being edited belongs to the range written, whatever the selection says.
  if (I.column() < R.Left || I.column() > R.Right || I.row() + 1 < R.Top || I.row() + 1 > R.Bottom)
    R = {I.column(), I.row() + 1, I.column(), I.row() + 1};
  std::string Error;
  // One text goes to the whole range, so typing with several cells selected fills them all.
  bool Bien = ConfirmarRango(R, Texto.toStdString(), Error);
  Confirmando = false;
  // closeEditor reads this to decide whether Enter or Tab may move the cursor.
  UltimaConfirmacion = Bien;
  // Everything is announced, after a refusal too, because other rows and columns may show values
  // that depend on this one.
  Modelo->TodoCambiado();
  if (Bien)
    return true;
  if (AlMostrarError)
    AlMostrarError(Error);
  else
    Host().MsgError(Error);
  // Back on the cell with what the user typed, fully selected: the move is refused.
  Delegado->Reabrir(VistaTabla, I, Texto, [this](const QPersistentModelIndex &P) {
    VistaTabla->selectionModel()->setCurrentIndex(P, QItemSelectionModel::ClearAndSelect);
  });
  return false;
}

// Draws the whole cell for the delegate and returns true to say so. Layers go from the background
// to the text and then the sunken edge, so a later one covers an earlier one.
bool TMiGrid::DibujarCelda(QPainter *P, const QStyleOptionViewItem &Opcion, const QModelIndex &I) {
  TCampo *Campo = CampoVisible(I.column());
  if (!Campo)
    return true; // nothing is drawn without visible fields
  int32_t Fila = I.row() + 1;
  bool Fija = I.column() < ColumnasFijas();
  bool Seleccionada = (Opcion.state & QStyle::State_Selected) != 0;
  bool Actual = Fila == Row();
  QColor Fondo = palette().color(QPalette::Base);
  // The first match wins: fixed column, then selection, then current row. A selected cell turns to
  // the button colour when the grid has neither focus nor an open editor.
  if (Fija)
    Fondo = palette().color(QPalette::Button);
  else if (Seleccionada)
    Fondo = VistaTabla->hasFocus() || EnEdicion() ? ColorSeleccion : palette().color(QPalette::Button);
  else if (Actual)
    Fondo = ColorActual;
  P->save();
  P->fillRect(Opcion.rect, Fondo);
  QFont F = Opcion.font;
  F.setBold(Fija && Actual);
  P->setFont(F);
  P->setPen(ColorTexto);
  std::string Texto = LeerCelda(I.column(), Fila);
  bool Hecho = false;
  // The owner may draw the field itself and set Hecho, which skips the standard text. The
  // background is already filled, and restore() at the end undoes what it changes on the painter.
  if (AlDibujarCampo)
    AlDibujarCampo(Fila, *Campo, Texto, Opcion.rect, *P, Seleccionada, Hecho);
  if (!Hecho)
    P->drawText(Opcion.rect.adjusted(2, 2, -1, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                QString::fromStdString(Texto));
  // The focused cell of a field that can be written looks sunken.
  if (!Fija && I == VistaTabla->currentIndex() && Campo->GetEstilo() != ecSoloLectura) {
    // Lines are drawn on the pixels themselves, so the rectangle loses one at the right and bottom
    // to stay inside the cell. Dark left and top with light bottom and right give the sunken look.
    QRect R = Opcion.rect.adjusted(0, 0, -1, -1);
    P->setPen(palette().color(QPalette::Shadow));
    P->drawLine(R.bottomLeft(), R.topLeft());
    P->drawLine(R.topLeft(), R.topRight());
    P->setPen(palette().color(QPalette::Light));
    P->drawLine(R.bottomLeft(), R.bottomRight());
    P->drawLine(R.bottomRight(), R.topRight());
  }
  P->restore();
  return true;
}

void TMiGrid::SeleccionCambiada() {
  // The previous current row changes its colour.
  VistaTabla->viewport()->update();
  TRangoCeldas S = Seleccion();
  // Only a change of rows is reported to the owner: moving sideways within a row is not. One click
  // can arrive through both signals, and the second then finds the same rows and stays silent.
  bool Cambio = S.Top != SeleccionPrevia.Top || S.Bottom != SeleccionPrevia.Bottom;
  // Stored before the owner is called, so a selection change made inside AlCambiarSeleccion is
  // compared with the new rows and not the old ones.
  SeleccionPrevia = S;
  if (Cambio && AlCambiarSeleccion)
    AlCambiarSeleccion();
}
