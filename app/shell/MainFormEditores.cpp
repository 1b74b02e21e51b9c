// MainFormEditores.cpp - the frame while a graphic editor is docked: the
// editor's main menu stands in the menu bar and the tool bars step aside.
#include "shell/MainForm.h"
#include "options/DlgOpciones.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

void TMainForm::FusionarMenu(const std::vector<QAction *> &Menu) {
  if (Menu == MenuFusionado)
    return;
  SepararMenu();
  for (QToolBar *B : Barras)
    if (B)
      B->hide();
  // The editor's menus go where the frame's edit menu stood; the frame's
  // edit, view and tools menus act on the sheets, which the editor covers.
  QAction *Antes = MenuEdicion ? MenuEdicion->menuAction() : nullptr;
  for (QMenu *M : {MenuEdicion, MenuVer, MPHerr})
    if (M)
      M->menuAction()->setVisible(false);
  menuBar()->insertActions(Antes, QList<QAction *>(Menu.begin(), Menu.end()));
  // With their menus and bars out of sight, the frame's commands keep their
  // keys through the frame itself.
  for (auto &[Nombre, A] : Acciones)
    addAction(A);
  MenuFusionado = Menu;
}

void TMainForm::SepararMenu() {
  if (MenuFusionado.empty())
    return;
  for (QAction *A : MenuFusionado)
    menuBar()->removeAction(A);
  MenuFusionado.clear();
  for (auto &[Nombre, A] : Acciones)
    removeAction(A);
  for (QMenu *M : {MenuEdicion, MenuVer, MPHerr})
    if (M)
      M->menuAction()->setVisible(true);
  const bool Todas = Accion("AVToolBars")->isChecked();
  for (size_t I = 0; I < Barras.size(); ++I)
    if (Barras[I])
      Barras[I]->setVisible(Todas && AccionesBarras[I]->isChecked());
}

void TMainForm::OpcionesDesdeEditor() {
  // Sheets turned into bars would leave the edited shape or placement
  // without a meaning: the choice waits until the edit ends.
  struct TReactivar {
    QWidget *W;
    ~TReactivar() { W->setEnabled(true); }
  } Reactivar{DlgOpciones->rgTipoDravo};
  Reactivar.W->setEnabled(false);
  OpcionesTrabajo();
}
