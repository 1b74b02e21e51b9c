// Inspector.cpp - the property inspector widget.
#include "grid/Inspector.h"

#include "grid/MiInplaceEdit.h"

#include "model/Servicios.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString Q(const std::string &S) { return QString::fromStdString(S); }

// The selector's drop-down marks the objects in the selected range with "»";
// its edit field shows the description alone.
class TLineasSelector : public QStyledItemDelegate {
public:
  TLineasSelector(TMiInspector *I) : QStyledItemDelegate(I), Inspector(I) {}
  void initStyleOption(QStyleOptionViewItem *O, const QModelIndex &I) const override {
    QStyledItemDelegate::initStyleOption(O, I);
    // Items count from 0 and objects from 1. The last item, the summary that RellenarSelector
    // adds, gets N = count + 1 and is never marked.
    int32_t N = I.row() + 1;
    if (N <= Inspector->GetContadorObjetos() && N >= Inspector->Primero() && N <= Inspector->Ultimo())
      O->text = QString::fromUtf8("» ") + O->text;
  }

private:
  TMiInspector *Inspector;
};
} // namespace

// --- TModeloInspector --------------------------------------------------------------------

TModeloInspector::TModeloInspector(TMiInspector *I) : QAbstractTableModel(I), Inspector(I) {}

// Cells have no children, so a valid parent has no rows; a table model has to answer that way.
int TModeloInspector::rowCount(const QModelIndex &P) const { return P.isValid() ? 0 : Inspector->ContadorFilas(); }

int TModeloInspector::columnCount(const QModelIndex &P) const { return P.isValid() ? 0 : 2; }

QVariant TModeloInspector::data(const QModelIndex &I, int Rol) const {
  TPropiedad *P = Inspector->PropiedadEnFila(I.row());
  if (!P)
    return {};
  if (Rol == Qt::FontRole && P->GetEstilo() == epCategoria) {
    QFont F = Inspector->font();
    F.setBold(true);
    return F;
  }
  if (Rol == Qt::ToolTipRole && !P->Ayuda.empty())
    return Q(P->Ayuda);
  if ((Rol == Qt::BackgroundRole || Rol == Qt::ForegroundRole) && I.column() == 1 && Inspector->AlColorearProp) {
    // The owner's colour cues of a value: its background or its text.
    QColor Fondo, Texto;
    // The handler gets an object only when exactly one is inspected, otherwise null. A colour it
    // leaves invalid keeps the normal look.
    TObjeto *Obj = Inspector->HayUnico() ? Inspector->GetObjeto(Inspector->Primero()) : nullptr;
    Inspector->AlColorearProp(Obj, *P, Fondo, Texto);
    QColor C = Rol == Qt::BackgroundRole ? Fondo : Texto;
    return C.isValid() ? QVariant(C) : QVariant();
  }
  if (Rol != Qt::DisplayRole && Rol != Qt::EditRole)
    return {};
  if (I.column() == 0) {
    // The tree margin and the fold box, in text: the name column is plain.
    QString Caja = P->GetContenedor() ? (P->GetContraido() ? "+ " : "- ") : "  ";
    // Two blanks for every 4 units of Sangria beyond 15: 23 gives 8 / 4 * 2 = 4 blanks. A row
    // without a fold box gets two blanks in its place, so that the names line up.
    return QString((P->Sangria() - 15) / 4 * 2, ' ') + Caja + Inspector->TituloVisible(P->GetNombre());
  }
  // A category row shows a value only when it carries a code of its own.
  if (P->GetEstilo() == epCategoria && P->GetIDUsuario() == -1)
    return {};
  // Editing works on the bare value; only the displayed text passes through AlMostrarProp in
  // TextoValor.
  if (Rol == Qt::EditRole)
    return Q(P->GetValor());
  return Inspector->TextoValor(I.row());
}

Qt::ItemFlags TModeloInspector::flags(const QModelIndex &I) const {
  if (!I.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags F = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Read-only properties are flagged editable as well. What holds them back is AbrirEdicion, the
  // key filter of TInspGrid and the delegate's SoloLectura, so all three have to stay in step.
  if (I.column() == 1)
    F |= Qt::ItemIsEditable;
  return F;
}

void TModeloInspector::Reiniciar() {
  // Nothing happens between the two calls because the rows live in the inspector and have already
  // changed. The reset makes the view drop its current cell and any open editor.
  beginResetModel();
  endResetModel();
}

void TModeloInspector::FilaCambiada(int Fila) {
  if (Fila < 0 || Fila >= rowCount())
    return;
  emit dataChanged(index(Fila, 0), index(Fila, 1));
}

// --- TInspGrid -----------------------------------------------------------------------

TInspGrid::TInspGrid(TMiInspector *I) : TBaseGrid(I), Inspector(I) {
  // No mouse triggers: clicks reach the editor through AbrirEdicion, which can first decide
  // between folding and editing.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(15 + 4);
  setShowGrid(false);
  // Moves must arrive without a pressed button too, or the cursor would not change over the column
  // border.
  setMouseTracking(true);
  horizontalHeader()->setStretchLastSection(true);
}

void TInspGrid::paintEvent(QPaintEvent *E) {
  // A refresh of stale values takes the place of this paint: the repaint
  // that the changed rows ask for draws the new values.
  if (Inspector->RefrescarSiViejos()) {
    // This paint draws nothing and asks for another, so values appear once RefrescarSiViejos
    // answers false.
    viewport()->update();
    return;
  }
  TBaseGrid::paintEvent(E);
}

void TInspGrid::Enter() {
  TPropiedad *P = Inspector->PropiedadEnFila(currentIndex().row());
  if (!P)
    return;
  // True means that the property was a container and has been folded or unfolded; only other rows
  // go on to the editor.
  if (Inspector->AlternarContenedor(*P))
    return;
  Inspector->AbrirEdicion(currentIndex().row());
}

void TInspGrid::keyPressEvent(QKeyEvent *E) {
  bool Editando = state() == QAbstractItemView::EditingState;
  if (!Editando && (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter)) {
    Enter();
    E->accept();
    return;
  }
  TPropiedad *P = Inspector->PropiedadEnFila(currentIndex().row());
  // Without this a typed character would reach the AnyKeyPressed trigger, since the model flags
  // the cell as editable. Keys without printable text, such as the arrows, still go to the base
  // class.
  if (!Editando && P && P->SoloLectura() && !E->text().isEmpty() && E->text().at(0).isPrint()) {
    E->accept();
    return;
  }
  TBaseGrid::keyPressEvent(E);
}

// Three pixels on either side: with a caption width of 120, from 117 to 123.
bool TInspGrid::EnBorde(int X) const { return std::abs(X - columnWidth(0)) <= 3; }

void TInspGrid::mouseMoveEvent(QMouseEvent *E) {
  int X = E->position().toPoint().x();
  // While the border is dragged the base class sees no moves, so no cells are selected. In a
  // viewport 200 wide the border stops at 30 and 190; when there is no room for both limits, the
  // 30 wins.
  if (ArrastrandoBorde) {
    // The caption column keeps 30 pixels and leaves 10 to the values.
    setColumnWidth(0, std::max(30, std::min(X, viewport()->width() - 10)));
    return;
  }
  viewport()->setCursor(EnBorde(X) ? Qt::SplitHCursor : Qt::ArrowCursor);
  TBaseGrid::mouseMoveEvent(E);
}

void TInspGrid::mouseReleaseEvent(QMouseEvent *E) {
  // The base class never saw the press that began the drag, so it must not see its release either.
  if (ArrastrandoBorde) {
    ArrastrandoBorde = false;
    return;
  }
  TBaseGrid::mouseReleaseEvent(E);
}

void TInspGrid::mousePressEvent(QMouseEvent *E) {
  if (E->button() == Qt::LeftButton && EnBorde(E->position().toPoint().x())) {
    ArrastrandoBorde = true;
    return;
  }
  TBaseGrid::mousePressEvent(E);
  QModelIndex I = indexAt(E->position().toPoint());
  TPropiedad *P = Inspector->PropiedadEnFila(I.row());
  if (!P)
    return;
  if (I.column() == 0 && P->GetContenedor()) {
    Inspector->AlternarContenedor(*P);
    return;
  }
  // A click on the caption of an ordinary property also opens its value, because AbrirEdicion
  // always works on column 1.
  Inspector->AbrirEdicion(I.row());
}

void TInspGrid::mouseDoubleClickEvent(QMouseEvent *E) {
  QModelIndex I = indexAt(E->position().toPoint());
  if (I.isValid())
    setCurrentIndex(model()->index(I.row(), 1));
  Enter();
}

void TInspGrid::resizeEvent(QResizeEvent *E) { TBaseGrid::resizeEvent(E); }

// --- TMiInspector ----------------------------------------------------------------------

TMiInspector::TMiInspector(QWidget *Padre) : QWidget(Padre) {
  CajaSelector = new QComboBox(this);
  CajaSelector->setItemDelegate(new TLineasSelector(this));
  Rejilla = new TInspGrid(this);
  Modelo = new TModeloInspector(this);
  Rejilla->setModel(Modelo);
  Rejilla->setColumnWidth(0, 120);
  Delegado = new TMiInplaceEdit(this);
  Delegado->DescartarAlSalir = true;
  Rejilla->setItemDelegateForColumn(1, Delegado);
  auto *L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->setSpacing(3);
  L->addWidget(CajaSelector);
  L->addWidget(Rejilla);
  setFocusProxy(Rejilla);

  // The delegate's callbacks look the property up by row at each call instead of keeping it,
  // because folding shifts the rows.
  Delegado->Tipo = [this](const QModelIndex &I) {
    TPropiedad *P = PropiedadEnFila(I.row());
    if (!P)
      return TMiInplaceEdit::tNormal;
    switch (P->GetEstilo()) {
    case epEllipsis:
      return TMiInplaceEdit::tEllipsis;
    case epLista:
    case epSiNo:
      return TMiInplaceEdit::tLista;
    case epIterador:
      return TMiInplaceEdit::tIterador;
    default:
      return TMiInplaceEdit::tNormal;
    }
  };
  Delegado->Iterador = [this](const QModelIndex &I, int &Pos, int &Max) {
    TPropiedad *P = PropiedadEnFila(I.row());
    // Iteration needs one single object; for several or none the delegate is told that there is no
    // position.
    if (!P || !HayUnico() || !AlIterar)
      return false;
    int32_t Posicion = 0, Maximo = 0;
    AlIterar(GetObjeto(Primero()), *P, Posicion, Maximo);
    Pos = Posicion;
    Max = Maximo;
    return true;
  };
  Delegado->Lista = [this](const QModelIndex &I) {
    TPropiedad *P = PropiedadEnFila(I.row());
    return P ? ListaEditor(*P) : std::vector<std::string>{};
  };
  Delegado->SoloLectura = [this](const QModelIndex &I) {
    TPropiedad *P = PropiedadEnFila(I.row());
    return !P || P->SoloLectura();
  };
  Delegado->AlPulsarEllipsis = [this](const QModelIndex &I) {
    if (TPropiedad *P = PropiedadEnFila(I.row()); P && AlPulsarOpciones)
      AlPulsarOpciones(*P);
  };
  Delegado->Confirmar = [this](const QModelIndex &I, const QString &T) { return ConfirmarTexto(I, T); };

  // From here on the rules drive the widget: a changed value repaints one row, while a changed set
  // of rows resets the whole model.
  AlCambiarFila = [this](int32_t Fila) { Modelo->FilaCambiada(Fila); };
  AlCambiarFilas = [this] { Modelo->Reiniciar(); };
  AlInvalidar = [this] { Rejilla->viewport()->update(); };
  AlCambiarSelector = [this] { RellenarSelector(); };
  // The activated signal comes from a choice by the user only, so setting the current item in code
  // does not lead back into ElegirItem.
  connect(CajaSelector, &QComboBox::activated, this, [this](int I) { ElegirItem(I); });
  RellenarSelector();
}

TMiInspector::~TMiInspector() {
  // Removing the grid while an editor is open could otherwise commit or press into an object that
  // is half destroyed.
  Delegado->Confirmar = nullptr;
  Delegado->AlPulsarEllipsis = nullptr;
  CajaSelector->disconnect(this);
  AlCambiarFila = nullptr;
  AlCambiarFilas = nullptr;
  AlInvalidar = nullptr;
  AlCambiarSelector = nullptr;
  // Children would be destroyed after the rules they read from: go first.
  delete Rejilla;
  // The grid goes before its model, since the view reads from it. The null in CajaSelector below
  // is what RellenarSelector, SetIcono and DibujarIconos test.
  Rejilla = nullptr;
  delete Modelo;
  delete CajaSelector;
  CajaSelector = nullptr;
}

// Answers the selector's own setting even while the inspector is not on screen, when isVisible
// would be false.
bool TMiInspector::GetSelectorVisible() const { return CajaSelector->isVisibleTo(this); }

void TMiInspector::SetSelectorVisible(bool Visible) { CajaSelector->setVisible(Visible); }

QString TMiInspector::TituloVisible(const std::string &Titulo) const {
  // A single letter is an axis, the same in every language; the module's
  // one-letter texts are words.
  if (!ContextoTitulos || Titulo.size() < 2)
    return Q(Titulo);
  return QCoreApplication::translate(ContextoTitulos, Titulo.c_str());
}

void TMiInspector::SetAnchoNombres(int Ancho) { Rejilla->setColumnWidth(0, Ancho); }

QString TMiInspector::TextoValor(int32_t Fila) const {
  TPropiedad *P = PropiedadEnFila(Fila);
  if (!P)
    return {};
  std::string Texto = P->GetValor();
  // The handler may rewrite the text in place; the property's value stays as it is.
  if (AlMostrarProp)
    AlMostrarProp(HayUnico() ? GetObjeto(Primero()) : nullptr, *P, Texto);
  return Q(Texto);
}

void TMiInspector::RellenarSelector() {
  if (!CajaSelector)
    return;
  // Clearing and filling move the current item, which would otherwise be signalled as if the
  // selection had changed.
  QSignalBlocker B(CajaSelector);
  CajaSelector->clear();
  for (int32_t I = 1; I <= GetContadorObjetos(); ++I) {
    CajaSelector->addItem(Q(Descripcion(I)));
    // Thumbnails come from the owner when its objects are all valid (SetIcono).
    if (static_cast<size_t>(I) < Iconos.size() && !Iconos[static_cast<size_t>(I)].isNull())
      CajaSelector->setItemIcon(CajaSelector->count() - 1, Iconos[static_cast<size_t>(I)]);
  }
  // The summary comes after the objects: with 3 of them it is item 3. An empty inspector gets no
  // items at all.
  if (GetContadorObjetos() > 0)
    CajaSelector->addItem(Q(Resumen()));
  CajaSelector->setCurrentIndex(ItemSelector());
}

void TMiInspector::MostrarPropiedad(int32_t Indice) {
  bool Abrir = false;
  int32_t Fila = TReglasInspector::MostrarPropiedad(Indice, Abrir);
  if (Fila < 0)
    return;
  Rejilla->setCurrentIndex(Modelo->index(Fila, 1));
  if (Rejilla->focusPolicy() != Qt::NoFocus)
    Rejilla->setFocus();
  // The editor opens last, because giving the grid the focus afterwards would take it away from
  // the editor.
  if (Abrir)
    AbrirEdicion(Fila);
}

void TMiInspector::AbrirEdicion(int32_t Fila) {
  TPropiedad *P = PropiedadEnFila(Fila);
  if (!P)
    return;
  QModelIndex I = Modelo->index(Fila, 1);
  Rejilla->setCurrentIndex(I);
  // A read-only row just becomes the current one.
  if (!P->SoloLectura())
    Rejilla->edit(I);
}

bool TMiInspector::ConfirmarTexto(const QModelIndex &I, const QString &Texto) {
  TPropiedad *P = PropiedadEnFila(I.row());
  // Handlers run by ConfirmarValor may move the focus and make the editor commit again; that
  // nested commit is refused. The flag is down again before the error is shown.
  if (!P || Confirmando)
    return false;
  Confirmando = true;
  std::string Error;
  bool Bien = ConfirmarValor(*P, Texto.toStdString(), Error);
  Confirmando = false;
  if (Bien)
    return true;
  if (AlMostrarError)
    AlMostrarError(Error);
  else
    Host().MsgError(Error);
  // The editor comes back with the rejected text, so the user can correct it instead of typing it
  // anew.
  Delegado->Reabrir(Rejilla, I, Texto, [this](const QPersistentModelIndex &P) { Rejilla->setCurrentIndex(P); });
  return false;
}

void TMiInspector::SetIcono(int32_t I, const QIcon &Icono) {
  if (I < 1)
    return;
  // Slot 0 stays unused so that the index is the object's number: icon 3 needs a size of 4. An
  // icon set before its item exists is kept, and RellenarSelector applies it later.
  if (static_cast<size_t>(I) >= Iconos.size())
    Iconos.resize(static_cast<size_t>(I) + 1);
  Iconos[static_cast<size_t>(I)] = Icono;
  if (CajaSelector && I - 1 < CajaSelector->count())
    CajaSelector->setItemIcon(I - 1, Icono);
}

void TMiInspector::DibujarIconos(int32_t Desde, int32_t Hasta) {
  if (!AlDibujarItem || !CajaSelector)
    return;
  // Cuts off icons left from a longer list of objects. The loop then clamps the range: 0 to 50
  // with 12 objects draws 1 to 12, and a null object keeps the icon it had.
  Iconos.resize(static_cast<size_t>(GetContadorObjetos()) + 1);
  for (int32_t I = std::max(1, Desde); I <= std::min(Hasta, GetContadorObjetos()); ++I) {
    TObjeto *Obj = GetObjeto(I);
    if (!Obj)
      continue;
    QPixmap Imagen(CajaSelector->iconSize());
    Imagen.fill(CajaSelector->palette().color(QPalette::Base));
    QPainter P(&Imagen);
    AlDibujarItem(Obj, P, QRect(QPoint(0, 0), Imagen.size()), false);
    // The painter has to let go of the pixmap before the icon takes its copy.
    P.end();
    SetIcono(I, QIcon(Imagen));
  }
}
