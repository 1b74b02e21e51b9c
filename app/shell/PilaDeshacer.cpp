// PilaDeshacer.cpp - the job window's pattern undo stack.
#include "shell/PilaDeshacer.h"

#include "model/Patron.h"
#include "model/Vixorio.h"

TPilaDeshacer::TPilaDeshacer(TVix &V) : Vix(V) {}

TPilaDeshacer::~TPilaDeshacer() = default;

void TPilaDeshacer::Apilar(const TPatron &Patron, TTipo Tipo) {
  if (Suspender)
    return;
  Entradas.push_back({std::make_unique<TPatron>(Patron), Tipo});
}

void TPilaDeshacer::Vaciar() { Entradas.clear(); }

void TPilaDeshacer::PasoAtras() {
  if (Entradas.empty())
    return;
  // The changes below notify the window, which must not push them again.
  struct TSuspension {
    bool &B;
    explicit TSuspension(bool &X) : B(X) { B = true; }
    ~TSuspension() { B = false; }
  } Guardia(Suspender);
  TEntrada E = std::move(Entradas.back());
  Entradas.pop_back();
  TPatrones *Patrones = Vix.GetPatrones();
  TLoteCambios Lote(&Vix);
  TItem *Restaurado = nullptr;
  int32_t ID = E.Copia->GetID();
  switch (E.Tipo) {
  case tdEliminado:
    // Back at its former place; beyond the end it goes last.
    Restaurado = Patrones->Insertar(std::min(ID, Patrones->Contador() + 1), std::move(E.Copia));
    break;
  case tdInsertado:
    if (ID >= 1 && ID <= Patrones->Contador())
      Patrones->Eliminar(ID);
    Restaurado = Patrones->GetActual();
    break;
  case tdCambiado:
    if (ID >= 1 && ID <= Patrones->Contador()) {
      Patrones->SetItem(ID, std::move(E.Copia));
      Restaurado = Patrones->GetItem(ID);
    }
    break;
  }
  if (Restaurado)
    Patrones->SetActual(Restaurado);
}
