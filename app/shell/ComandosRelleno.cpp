// ComandosRelleno.cpp - the main window's filling commands: the current
// node of the current pattern, or every visible pattern, filled with the
// free shapes still missing, under a status-bar progress that a key press
// cancels.
#include "shell/ChildWin.h"
#include "shell/Guardia.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/MiStatusBar.h"

#include "model/AplDravo.h"
#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/Vixorio.h"

void TMainForm::CrearAccionesRelleno() {
  const auto Libre = [this] { return Actual && !Actual->Vix().Tiene(eOptimizando | eCalculando); };
  const auto ConFormas = [this] { return Actual->Vix().GetFormas()->Contador() > 0; };

  QAction *Nodo = Accion("AARellenar");
  connect(Nodo, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual || !Actual->Cuerpo()->PuedeComando(TChildWin::cdLimpiar))
        return;
      TCancelableMientras Cancelable(*Apl, *PSB);
      Actual->Cuerpo()->NodoActual()->Rellenar();
    });
  });
  Pruebas[Nodo] = [this, Libre, ConFormas] {
    return Libre() && Actual->Cuerpo()->PuedeComando(TChildWin::cdLimpiar) && ConFormas();
  };

  QAction *Patrones = Accion("ASRellenar");
  connect(Patrones, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual)
        return;
      TCancelableMientras Cancelable(*Apl, *PSB);
      Actual->Vix().Rellenar();
    });
  });
  Pruebas[Patrones] = [this, Libre, ConFormas] {
    return Libre() && Actual->Vix().GetPatrones()->Contador() > 0 && ConFormas();
  };
}
