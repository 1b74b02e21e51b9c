// ChildWinSubgrupos.cpp - the sub-group list of a group: a check list of the
// job's groups dropped over the cell being edited, whose checked entries, in
// the order they were checked, become the group's sub-groups.
#include "shell/ChildWin.h"

#include "grid/Inspector.h"
#include "shell/MiDclGlobals.h"

#include "model/Grupo.h"
#include "model/Recursos.h"
#include "model/Servicios.h"
#include "model/VixUtilsItems.h"
#include "model/Vixorio.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

const TCadenaRecurso RSSubgruposNinguno{"RSSubgruposNinguno", "Ninguno"};

namespace {

// Ends the edit when the list loses the focus, and sends Escape's focus back to the cell.
class TFiltroSubgrupos : public QObject {
public:
  TFiltroSubgrupos(QListWidget *Lista, std::function<void()> AlSalir)
      : QObject(Lista), Lista(Lista), AlSalir(std::move(AlSalir)) {}

protected:
  bool eventFilter(QObject *O, QEvent *E) override {
    if (O != Lista)
      return false;
    if (E->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(E)->key() == Qt::Key_Escape) {
      if (QWidget *Padre = Lista->parentWidget())
        Padre->setFocus();
      return true;
    }
    if (E->type() == QEvent::FocusOut && Lista->isVisible())
      AlSalir();
    return false;
  }

private:
  QListWidget *Lista;
  std::function<void()> AlSalir;
};

} // namespace

void TChildWin::EditarSubgrupos(QAbstractItemView *Control, TMiInspector *Ins, TPropiedad &Prop) {
  if (!cklGrupos) {
    cklGrupos = new QListWidget(this);
    cklGrupos->setObjectName("cklGrupos");
    cklGrupos->setUniformItemSizes(true);
    FiltroGrupos = new TFiltroSubgrupos(cklGrupos, [this] { cklGruposExit(); });
    cklGrupos->installEventFilter(FiltroGrupos);
    connect(cklGrupos, &QListWidget::itemChanged, this, [this](QListWidgetItem *I) {
      if (I->checkState() == Qt::Checked)
        cklGruposClickCheck(cklGrupos->row(I));
    });
  }
  InsSubgrupos = Ins;
  FilaSubgrupos = -1;
  for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I)
    if (Ins->Propiedad(I) == &Prop)
      FilaSubgrupos = I;
  QSignalBlocker Guardia(cklGrupos);
  cklGrupos->clear();
  auto *Ninguno = new QListWidgetItem(QString::fromStdString(RSSubgruposNinguno.Texto()), cklGrupos);
  Ninguno->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  // The groups the row names come first, in its order, so that the checked
  // entries stand together at the top and closing the list keeps the order.
  TGrupos *Grupos = Documento.GetGrupos();
  Prop.LeerValor();
  TItemArray Nombrados = ItemsFromList(Prop.GetValor(), *Grupos, U'/');
  std::vector<TGrupo *> Orden;
  for (TItem *I : Nombrados)
    if (auto *G = dynamic_cast<TGrupo *>(I); G && std::find(Orden.begin(), Orden.end(), G) == Orden.end())
      Orden.push_back(G);
  const size_t Marcados = Orden.size();
  for (int32_t I = 1; I <= Grupos->Contador(); ++I)
    if (TGrupo *G = Documento.GetGrupo(I); G && std::find(Orden.begin(), Orden.end(), G) == Orden.end())
      Orden.push_back(G);
  for (size_t K = 0; K < Orden.size(); ++K) {
    const QString Ref = QString::fromStdString(Orden[K]->Referencia());
    auto *Item = new QListWidgetItem(Ref, cklGrupos);
    Item->setFlags(Ref.isEmpty() ? Qt::ItemIsUserCheckable
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    Item->setCheckState(K < Marcados ? Qt::Checked : Qt::Unchecked);
  }
  Ninguno->setCheckState(Marcados == 0 ? Qt::Checked : Qt::Unchecked);
  cklGrupos->setCurrentRow(0);

  // Under the cell, or above it when the client area ends first.
  QRect Celda = Control->visualRect(Control->currentIndex()).translated(Control->viewport()->pos());
  const int Alto1 = std::max(cklGrupos->sizeHintForRow(0), 11);
  const int Alto = std::min((cklGrupos->count() + 1) * Alto1, 20 * Alto1) + 2 * cklGrupos->frameWidth();
  int Arriba = Celda.bottom() + 1;
  if (Arriba + Alto > Control->height())
    Arriba = Celda.top() - Alto - 1;
  cklGrupos->setParent(Control);
  cklGrupos->setGeometry(Celda.left(), Arriba, std::max(Celda.width(), 80), Alto);
  cklGrupos->show();
  cklGrupos->raise();
  // The cell's editor closes after its ellipsis and hands the focus to its
  // view: the list takes it on the next turn, so that this is no loss of focus.
  QMetaObject::invokeMethod(
      cklGrupos,
      [this] {
        if (cklGrupos->isVisible())
          cklGrupos->setFocus();
      },
      Qt::QueuedConnection);
}

void TChildWin::CerrarSubgrupos() {
  if (!cklGrupos)
    return;
  // Going down with the window, the list loses the focus without ending an edit.
  cklGrupos->removeEventFilter(FiltroGrupos);
  InsSubgrupos = nullptr;
  delete cklGrupos;
  cklGrupos = nullptr;
}

void TChildWin::cklGruposClickCheck(int32_t Indice) {
  QSignalBlocker Guardia(cklGrupos);
  if (Indice == 0) {
    for (int32_t I = 1; I < cklGrupos->count(); ++I)
      cklGrupos->item(I)->setCheckState(Qt::Unchecked);
    return;
  }
  cklGrupos->item(0)->setCheckState(Qt::Unchecked);
  // The checked groups stay together at the top, in the order they were checked.
  int32_t Destino = 1;
  while (Destino < Indice && cklGrupos->item(Destino)->checkState() == Qt::Checked)
    ++Destino;
  if (Destino == Indice)
    return;
  // Moved by shifting the entries' contents: the item whose check is being
  // signalled must stay in the list.
  const QString Texto = cklGrupos->item(Indice)->text();
  const Qt::ItemFlags Marcas = cklGrupos->item(Indice)->flags();
  for (int32_t I = Indice; I > Destino; --I) {
    QListWidgetItem *A = cklGrupos->item(I), *B = cklGrupos->item(I - 1);
    A->setText(B->text());
    A->setFlags(B->flags());
    A->setCheckState(B->checkState());
  }
  QListWidgetItem *Item = cklGrupos->item(Destino);
  Item->setText(Texto);
  Item->setFlags(Marcas);
  Item->setCheckState(Qt::Checked);
  cklGrupos->setCurrentItem(Item);
}

void TChildWin::cklGruposExit() {
  cklGrupos->hide();
  TMiInspector *Ins = InsSubgrupos;
  InsSubgrupos = nullptr;
  TPropiedad *Prop = Ins ? Ins->Propiedad(FilaSubgrupos) : nullptr;
  if (!Prop)
    return;
  std::string Valor;
  if (cklGrupos->item(0)->checkState() != Qt::Checked)
    for (int32_t I = 1; I < cklGrupos->count(); ++I)
      if (cklGrupos->item(I)->checkState() == Qt::Checked)
        Valor += (Valor.empty() ? "" : "/") + cklGrupos->item(I)->text().toStdString();
  // Closing the list unchanged writes nothing, so the job stays unmodified.
  if (Valor == Prop->GetValor())
    return;
  std::string Error;
  if (!Ins->ConfirmarValor(*Prop, Valor, Error))
    Host().MsgError(Error);
}
