// ChildWinDravos.cpp - the cut-tree commands of the patterns sheet: each
// command has a test and an operation on the current node, which delegate to
// the node's own checked edits; and the pattern inspector's reveal of a row.
#include "shell/ChildWin.h"

#include "grid/Inspector.h"

#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

bool TChildWin::HayPatronActual() const { return Hoja == tbPatrones && PatronActual() != nullptr; }

TDravo *TChildWin::NodoActual() const {
  TPatron *P = PatronActual();
  return P ? P->GetActualORaiz() : nullptr;
}

bool TChildWin::PuedeComando(TComandoDravo C) const {
  if (!HayPatronActual())
    return false;
  TDravo *N = NodoActual();
  if (!N)
    return false;
  switch (C) {
  case cdLimpiar:
  case cdDeseleccionar:
  case cdAjustarDravos:
  case cdAjustarSobrante:
    return true;
  case cdDravoVer: return N->CanCutVer();
  case cdDravoHor: return N->CanCutHor();
  case cdIntercambiar: return N->CanSwitchChildren();
  case cdUnir: return N->CanJointChildren();
  case cdAmpliar: return N->CanExtend();
  case cdReducir: return N->CanDiminish();
  case cdRotar: return N->CanRotate();
  case cdPiezas: return N->GetEsFinal();
  case cdEncajar: return N->CanFitChildren();
  }
  return false;
}

void TChildWin::EjecutarComando(TComandoDravo C) {
  ComprobarEdicion();
  TDravo *N = NodoActual();
  if (!N)
    return;
  switch (C) {
  case cdLimpiar: N->Clear(); break;
  case cdDravoVer:
  case cdDravoHor:
    if (C == cdDravoVer ? N->CutVertical(0) : N->CutHorizontal(0))
      // A cut in an empty part: its position is typed at once.
      if (N->GetIzq() && N->GetIzq()->GetEsSobrante())
        MostrarFilaPatron(FilaDravo());
    break;
  case cdIntercambiar: N->SwitchChildren(); break;
  case cdUnir: N->JointChildren(); break;
  case cdAmpliar: N->Extend(); break;
  case cdReducir: N->Diminish(); break;
  case cdRotar: N->Rotate(); break;
  case cdPiezas:
    if (TPropiedad *P = InsPatron->PropiedadPorID(MascaraProp("Dravo.IDPieza")))
      MostrarFilaPatron(P->Indice());
    break;
  case cdAjustarDravos: N->AjustarDravos(); break;
  case cdAjustarSobrante: N->AjustarSobrante(0); break;
  case cdDeseleccionar: {
    TPatron *P = PatronActual();
    if (P)
      P->GetDravos()->SetIDActual(0);
    break;
  }
  case cdEncajar: N->FitChildren(); break;
  }
}

void TChildWin::MostrarFilaPatron(int32_t Indice) {
  if (!pcInspector->isTabVisible(tbPatron))
    return;
  pcInspector->setCurrentIndex(tbPatron);
  InsPatron->MostrarPropiedad(Indice);
  InsPatron->setFocus();
}
