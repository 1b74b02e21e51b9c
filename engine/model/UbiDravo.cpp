// UbiDravo.cpp - the placement of a cut-tree leaf: its area and the pattern's totals.
#include "model/UbiDravo.h"

#include "geometry/Forma.h"
#include "model/Dravo.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

// Ties a placement of free shapes to the cut-tree leaf that holds it: the leaf gives the room, and
// changes flow back to the leaf's pattern. Quantity changes go to the pattern's piece totals,
// except inside the pattern's own edit bracket, and geometry changes go to its tree. Without a
// leaf that has a pattern, the area is empty and nothing is passed on.
TRRect TUbiDravo::GetRectArea() const {
  if (!Dravo || !Dravo->GetPatron())
    return TRRect{0, 0, 0, 0};
  const double M = 2.0 * Dravo->GetMargenNodo();
  return TRRect{0, 0, Dravo->GetLargo() - M, Dravo->GetAncho() - M};
}

void TUbiDravo::ActualizarTotales(int32_t Delta, TPolo *Polo) {
  TUbi::ActualizarTotales(Delta, Polo);
  TPatron *P = Dravo ? Dravo->GetPatron() : nullptr;
  // Inside the pattern's own edit bracket the tree's totals are redone at its end.
  if (!P || P->ContadorCambios > 0 || !Polo || !Polo->GetForma() || !Polo->GetForma()->GetPieza())
    return;
  P->ActualizarTotalesPieza(Delta, Polo->GetForma()->GetPieza(), Polo->GetContador());
}

std::vector<std::pair<TPieza *, int32_t>> TUbiDravo::PiezasColocadas() const {
  std::vector<std::pair<TPieza *, int32_t>> R;
  // Shapes count from 0 here, poles from 1. A shape without a piece is left out, and two shapes of
  // one piece give two entries.
  for (int32_t I = 0; I < GetCantFormas(); ++I)
    if (TPieza *P = GetFormaUbi(I)->GetPieza())
      R.emplace_back(P, GetCantUbi(I));
  return R;
}

int32_t TUbiDravo::GetMulPieza(const TPieza *Pieza) const {
  return Pieza && Pieza->GetForma() ? GetMulForma(Pieza->GetForma()) : 0;
}

void TUbiDravo::EliminaPieza(TPieza *Pieza) {
  if (!Pieza)
    return;
  TLoteCambios Lote(Vix);
  // Runs from the last pole down: deleting one moves those behind it forward, so an upward loop
  // would skip its neighbour.
  for (int32_t I = Polos->Contador(); I >= 1; --I)
    if (TForma *F = GetPolo(I)->GetForma(); F && F->GetPieza() == Pieza)
      Polos->Eliminar(I);
}

void TUbiDravo::Absorber(TUbiDravo &Otra, double DX, double DY) {
  for (int32_t I = 1; I <= Otra.Polos->Contador(); ++I) {
    // A copy is moved and added, so Otra keeps its own poles unchanged.
    std::unique_ptr<TPolo> P(static_cast<TPolo *>(Otra.GetPolo(I)->Copia().release()));
    P->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
    P->Trasladar(TRPoint{DX, DY});
    Polos->Agregar(std::move(P));
  }
  CambioGeometria();
}

void TUbiDravo::DoRect() {
  if (Polos->Contador() == 0)
    Rect = TRRect{0, 0, 0, 0};
  else
    TUbi::DoRect();
}

bool TUbiDravo::Habilitado() const { return Dravo && Dravo->GetPatron(); }

void TUbiDravo::DoCambioGeometria() {
  TUbi::DoCambioGeometria();
  if (Dravo && Dravo->GetPatron())
    Dravo->GetPatron()->CambioArbol(Dravo);
}

Variant TUbiDravo::GetInheritedProp(int32_t Code, bool &Found) {
  if (NumeroProp(Code) == 93) {
    Found = true;
    return Variant::Objeto(Dravo);
  }
  Found = false;
  return {};
}

void TUbiDravo::Asignar(const TObjeto &Source) {
  TUbi::Asignar(Source);
  // The leaf is not taken from Source; SetDravo has to hang this placement again.
  Dravo = nullptr;
}
