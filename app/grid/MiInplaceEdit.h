// MiInplaceEdit.h - the in-place cell editor shared by the data grid and the
// inspector: a plain line, a line with an ellipsis button, or an editable
// pick list; what it writes goes to its owner, never into the item model.
#pragma once

#include <QAbstractItemView>
#include "shell/MiDclGlobals.h"

#include <QStyledItemDelegate>

#include <functional>
#include <string>
#include <vector>

class TMiInplaceEdit : public QStyledItemDelegate {
  Q_OBJECT
public:
  enum TTipo { tNormal, tEllipsis, tLista, tIterador };
  explicit TMiInplaceEdit(QObject *Padre) : QStyledItemDelegate(Padre) {}

  // Filled by the owning control.
  std::function<TTipo(const QModelIndex &)> Tipo;
  std::function<std::vector<std::string>(const QModelIndex &)> Lista;
  std::function<bool(const QModelIndex &)> SoloLectura;
  std::function<void(const QModelIndex &)> AlPulsarEllipsis;
  // Commits a modified text; false refuses (the owner reopens the editor).
  std::function<bool(const QModelIndex &, const QString &)> Confirmar;
  // Position and maximum of an iterator row; false leaves its control disabled.
  std::function<bool(const QModelIndex &, int &Pos, int &Max)> Iterador;
  // Draws a cell itself; false leaves it to the default drawing.
  std::function<bool(QPainter *, const QStyleOptionViewItem &, const QModelIndex &)> Dibujar;
  // A text to put in the next editor instead of the cell's (a failed commit's).
  QString TextoPendiente;
  bool HayPendiente = false;
  // The inspector's editor drops what was typed when the focus leaves for
  // anything but its own grid; the data grid's commits as it goes.
  bool DescartarAlSalir = false;
  // Set when the editor closes because of Enter (not a move to another cell).
  bool EnterPulsado = false;

  // Reopens the editor on I with the refused Texto once the current event is
  // over (the refusing commit is still running): Situar makes I current,
  // each control in its own way.
  void Reabrir(QAbstractItemView *Vista, const QModelIndex &I, const QString &Texto,
               std::function<void(const QPersistentModelIndex &)> Situar);

  QWidget *createEditor(QWidget *Padre, const QStyleOptionViewItem &Opcion, const QModelIndex &I) const override;
  void setEditorData(QWidget *Editor, const QModelIndex &I) const override;
  void setModelData(QWidget *Editor, QAbstractItemModel *Modelo, const QModelIndex &I) const override;
  void paint(QPainter *P, const QStyleOptionViewItem &Opcion, const QModelIndex &I) const override;

protected:
  bool eventFilter(QObject *Objeto, QEvent *Evento) override;
};
