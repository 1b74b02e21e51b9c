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

#include <utility>

namespace {

// Filling reports one progress per stage of the nesting engine, and the
// status bar forgets a cancel permission when a progress ends: while the
// command runs, every stage may be cancelled.
class TCancelableMientras {
public:
  TCancelableMientras(TAplDravo &A, TMiStatusBar &Barra) : Apl(A), Anterior(A.MostrarProgreso) {
    Apl.MostrarProgreso = [this, &Barra](char Estado, int32_t Cuenta, const std::string &Msg, bool Cancelar) {
      if (Estado == 'I')
        Barra.PermitirCancelar();
      if (Anterior)
        Anterior(Estado, Cuenta, Msg, Cancelar);
    };
  }
  ~TCancelableMientras() { Apl.MostrarProgreso = std::move(Anterior); }
  TCancelableMientras(const TCancelableMientras &) = delete;
  TCancelableMientras &operator=(const TCancelableMientras &) = delete;

private:
  TAplDravo &Apl;
  TEventoProgreso Anterior;
};

} // namespace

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
