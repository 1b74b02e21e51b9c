// MiInplaceEdit.cpp - the in-place cell editor.
#include "grid/MiInplaceEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTimer>
#include <QLineEdit>

namespace {
// Converts the owner's UTF-8 std::string texts to QString.
QString Q(const std::string &S) { return QString::fromStdString(S); }
} // namespace

// The row's kind picks the control. A read-only pick list falls through to the plain line, which
// is then set read-only, while a read-only iterator row keeps its spin box but disabled.
QWidget *TMiInplaceEdit::createEditor(QWidget *Padre, const QStyleOptionViewItem &, const QModelIndex &I) const {
  TTipo T = Tipo ? Tipo(I) : tNormal;
  bool Lectura = SoloLectura && SoloLectura(I);
  if (T == tLista && !Lectura) {
    auto *Combo = new QComboBox(Padre);
    Combo->setEditable(true);
    Combo->setMaxVisibleItems(20);
    Combo->setInsertPolicy(QComboBox::NoInsert);
    // Picking from the list writes at once.
    connect(Combo, &QComboBox::activated, this, [this, Combo] {
      // createEditor is const but the signal is not, hence the cast. commitData makes the view
      // call setModelData while the editor stays open.
      auto *Self = const_cast<TMiInplaceEdit *>(this);
      emit Self->commitData(Combo);
    });
    return Combo;
  }
  if (T == tIterador) {
    // An up-down control: each step commits the new position at once, so the
    // owner moves the object's iterator (another repetition, for example).
    auto *Paso = new QSpinBox(Padre);
    Paso->setRange(1, 32767);
    int Pos = 0, Max = 0;
    // Without a position inside 1..Max, such as 0 of 0, there is nothing to step through and the
    // control stays disabled.
    bool Activo = !Lectura && Iterador && Iterador(I, Pos, Max) && Pos >= 1 && Pos <= Max;
    Paso->setEnabled(Activo);
    if (Activo) {
      // Range and value are set before valueChanged is connected; otherwise placing the iterator
      // at its current position would already commit.
      Paso->setRange(1, Max);
      Paso->setValue(Pos);
    }
    // The row can move or vanish while the editor is open, so the handler keeps a persistent index
    // and tests it.
    QPersistentModelIndex P(I);
    connect(Paso, &QSpinBox::valueChanged, this, [this, P](int V) {
      if (Confirmar && P.isValid())
        Confirmar(P, QString::number(V));
    });
    return Paso;
  }
  auto *Linea = new TBaseEdit(Padre);
  Linea->setReadOnly(Lectura);
  if (T == tEllipsis && !Lectura) {
    QAction *Boton = Linea->addAction(QIcon(), QLineEdit::TrailingPosition);
    Boton->setText("...");
    Boton->setObjectName("ellipsis");
    QPersistentModelIndex P(I);
    connect(Boton, &QAction::triggered, this, [this, P, Linea] {
      auto *Self = const_cast<TMiInplaceEdit *>(this);
      if (AlPulsarEllipsis)
        AlPulsarEllipsis(P);
      emit Self->closeEditor(Linea, QAbstractItemDelegate::NoHint);
    });
  }
  return Linea;
}

// Fills an editor when it opens and again when the view refreshes the cell. A refused text waiting
// in TextoPendiente wins over the cell's own and is used once.
void TMiInplaceEdit::setEditorData(QWidget *Editor, const QModelIndex &I) const {
  auto *Self = const_cast<TMiInplaceEdit *>(this);
  QString Texto = HayPendiente ? TextoPendiente : I.data(Qt::EditRole).toString();
  bool Modificado = HayPendiente;
  Self->HayPendiente = false;
  if (qobject_cast<QSpinBox *>(Editor))
    return; // placed from the owner's iterator when created
  if (auto *Combo = qobject_cast<QComboBox *>(Editor)) {
    if (Combo->count() == 0 && Lista) // filled each time the editor opens
      for (const std::string &V : Lista(I))
        Combo->addItem(Q(V));
    Combo->setEditText(Texto);
    // The text setModelData compares with. After a refusal it is left blank, so that a refused
    // "12x" counts as changed and is tried again even if the user leaves it alone.
    Combo->setProperty("original", Modificado ? QString() : Texto);
    return;
  }
  if (auto *Linea = qobject_cast<QLineEdit *>(Editor)) {
    if (Linea->hasFocus() && Linea->isModified())
      return; // a refresh must not wipe what the user is typing
    Linea->setText(Texto);
    Linea->selectAll();
    // setText clears the modified flag, so this must come after it; a refused text stays marked as
    // still to be committed.
    Linea->setModified(Modificado);
  }
}

// Hands a changed text to Confirmar and leaves the model alone. An unchanged text is not sent, so
// merely opening and closing an editor writes nothing.
void TMiInplaceEdit::setModelData(QWidget *Editor, QAbstractItemModel *, const QModelIndex &I) const {
  QString Texto;
  if (auto *Combo = qobject_cast<QComboBox *>(Editor)) {
    Texto = Combo->currentText();
    if (Texto == Combo->property("original").toString())
      return;
    // Remembered before Confirmar runs, so that picking an item and then closing the editor does
    // not write the same text twice.
    Combo->setProperty("original", Texto);
  } else if (auto *Linea = qobject_cast<QLineEdit *>(Editor)) {
    if (!Linea->isModified() || Linea->isReadOnly())
      return;
    Texto = Linea->text();
    Linea->setModified(false);
  } else {
    // A spin box ends here: its steps were already committed through valueChanged.
    return;
  }
  if (Confirmar)
    Confirmar(I, Texto);
}

bool TMiInplaceEdit::eventFilter(QObject *Objeto, QEvent *Evento) {
  // Returning before the base filter matters: on a focus loss that one commits the text before
  // closing. Focus going to the viewport, the view or a child of the editor is not a departure.
  if (Evento->type() == QEvent::FocusOut && DescartarAlSalir) {
    auto *Editor = qobject_cast<QWidget *>(Objeto);
    QWidget *Nuevo = QApplication::focusWidget();
    QWidget *Vista = Editor ? Editor->parentWidget() : nullptr; // the view's viewport
    bool AlGrid = Nuevo && Vista && (Nuevo == Vista || Nuevo == Vista->parentWidget() || Editor->isAncestorOf(Nuevo));
    if (Editor && !AlGrid) {
      emit closeEditor(Editor, QAbstractItemDelegate::RevertModelCache);
      return false;
    }
  }
  // The view closes an editor the same way after Enter and after a move to
  // another row; only Enter moves the cursor on by itself.
  if (Evento->type() == QEvent::KeyPress) {
    // Noted before the base filter handles the key and closes the editor. This class only sets the
    // flag, so its reader has to clear it.
    int Tecla = static_cast<QKeyEvent *>(Evento)->key();
    if (Tecla == Qt::Key_Return || Tecla == Qt::Key_Enter)
      EnterPulsado = true;
  }
  return QStyledItemDelegate::eventFilter(Objeto, Evento);
}

void TMiInplaceEdit::paint(QPainter *P, const QStyleOptionViewItem &Opcion, const QModelIndex &I) const {
  if (Dibujar && Dibujar(P, Opcion, I))
    return;
  QStyledItemDelegate::paint(P, Opcion, I);
}

void TMiInplaceEdit::Reabrir(QAbstractItemView *Vista, const QModelIndex &I, const QString &Texto,
                             std::function<void(const QPersistentModelIndex &)> Situar) {
  QPersistentModelIndex P(I);
  // A zero timer runs once control is back in the event loop. With Vista as its context, it is
  // dropped if the view is destroyed first.
  QTimer::singleShot(0, Vista, [this, Vista, P, Texto, Situar = std::move(Situar)] {
    if (!P.isValid())
      return;
    // Stored only now, just before edit(), so that no editor opened in the meantime takes the
    // text.
    TextoPendiente = Texto;
    HayPendiente = true;
    Situar(P);
    Vista->edit(P);
  });
}
