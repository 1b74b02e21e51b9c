// MotorUbi.cpp - the placement calculation thread of a job's placement.
#include "nesting/MotorUbi.h"

#include "model/VixUtilsFiguras.h"
#include "geometry/Forma.h"
#include "geometry/Ubi.h"
#include "model/Servicios.h"
#include "model/Ubicacion.h"
#include "model/Vixorio.h"
#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"

// Turns a placement's poles into figures and a descriptor, hands both to the engine and swaps the
// poles for what comes back. Inicializar, Ejecutar and Resumir must run in that order, since Desc
// and Figs carry the data from one to the next. Ubi->Seleccion chooses between recomputing the
// selected poles and the whole area, and stays set until Resumir clears it.
TMotorUbi::TMotorUbi(TUbi *AUbi) : TMotorCalc(AUbi->GetVix()), Ubi(AUbi) { Ubi->Motor = this; }

TMotorUbi::~TMotorUbi() {
  // Another engine may have linked itself to the placement since, so only this engine's own link
  // is cleared.
  if (Ubi && Ubi->Motor == this) Ubi->Motor = nullptr;
}

void TMotorUbi::Inicializar() {
  std::vector<TPolo *> Polos;
  for (int32_t I = 1; I <= Ubi->GetPolos()->Contador(); ++I) {
    TPolo *P = Ubi->GetPolo(I);
    if (!P->GetForma() || !P->GetForma()->GetPuedeUbicarse()) continue;
    if (Ubi->Seleccion && !P->GetSeleccionado()) continue;
    Polos.push_back(P);
  }
  const TUbicacion *U = Vix->GetUbicacion();
  std::vector<TForma *> Formas;
  if (Polos.empty()) {
    if (!(U->GetFases() & fsPuzle)) throw MotorUbi::EUbica(MotorUbi::MsgSinFormasPuzleManual);
    TAutoCole *Todas = Vix->GetFormas();
    for (int32_t I = 1; I <= Todas->Contador(); ++I) {
      auto *F = static_cast<TForma *>(Todas->GetItem(I));
      if (F->GetPuedeUbicarse()) Formas.push_back(F);
    }
  }
  Desc.Create();
  CrearPolosCalc(Formas, Polos, Desc.Fijas);
  CrearFigsCalc(Formas, Figs, U->GetMulFormas());
  IdentidadesPropias(Figs);
  if (Ubi->Seleccion) {
    // The selection's corners are used without InternalDim: SelX1 = 200 and SelX2 = 1200 give a
    // LargoArea of 1000.
    Desc.LargoArea = Ubi->SelX2 - Ubi->SelX1;
    Desc.AnchoArea = Ubi->SelY2 - Ubi->SelY1;
  } else {
    Desc.LargoArea = Vix->InternalDim(Ubi->GetLargoArea());
    Desc.AnchoArea = Vix->InternalDim(Ubi->GetAnchoArea());
    Desc.LargoPuzle = Vix->InternalDim(U->GetLargoPuzle());
    Desc.AnchoPuzle = Vix->InternalDim(U->GetAnchoPuzle());
  }
  Desc.Fases = U->GetFases();
  Desc.Puzle = U->GetPuzle();
  Desc.Repeticion = U->GetRepeticion();
  Desc.Relleno = U->GetRelleno();
  Desc.EncajeParejas = U->GetEncajeParejas();
  Desc.RotPuzle = U->GetRotPuzle();
  Desc.RotRepe = U->GetRotRepe();
  Desc.RotRelle = U->GetRotRelle();
  PrepararVista();
}

void TMotorUbi::Ejecutar() {
  // The run's figures are its own: their hodographs leave the shared base
  // with them, whatever way the run ends.
  MotorUbi::TLimpiarHods Limpiar{Figs};
  try {
    MotorUbi::CalcularUbi(Figs, Desc, [this](MotorUbi::TEstadoProgreso E, const MotorUbi::TInfoProgreso &I,
                                             bool &C) { ProgresoMotorUbi(E, I, C); });
  } catch (const MotorUbi::ECanceladoUsuario &) {
    // Set before rethrowing, so that Resumir discards the run even if Desc.Ubis already holds
    // partial results.
    Cancelado = true;
    throw;
  }
}

void TMotorUbi::ProgresoMotorUbi(MotorUbi::TEstadoProgreso E, const MotorUbi::TInfoProgreso &I, bool &C) {
  // The stop request is read before the visibility test, so a run with a hidden window can still
  // be cancelled.
  C = GetTerminado();
  if (C) return;
  if (!Vista->Visible()) return;
  // The calculation thread (or a union worker) waits while the main thread
  // shows the report.
  Host().Sincronizar([this, E, &I] {
    Estado = E;
    Info = I;
    Vista->SynProgresoUbicacion(int32_t(E), I.Total, I.Actual, I.Extra, I.Texto);
  });
}

void TMotorUbi::Resumir() {
  const bool SinResultado = Cancelado || Desc.Ubis.empty();
  if (SinResultado) {
    Ubi->Seleccion = false;
    return;
  }
  TLoteCambios Lote(Vix);
  TPolos *Polos = Ubi->GetPolos();
  // The shift below works on this copy, so Desc.Ubis keeps the engine's coordinates: with SelX1 =
  // 200, a result at X = 50 is written at 250.
  MotorUbi::AUbicacion Ubis = Desc.Ubis;
  if (Ubi->Seleccion) {
    for (int32_t I = 1; I <= Polos->Contador();)
      if (Ubi->GetPolo(I)->GetSeleccionado())
        Polos->Eliminar(I);
      else
        ++I;
    // The engine placed the results relative to the selection.
    for (MotorUbi::TUbicacion &R : Ubis) R.Pos = R.Pos + MotorUbi::TCoordenada{Ubi->SelX1, Ubi->SelY1};
  } else {
    while (Polos->Contador() > 0) Polos->Eliminar(Polos->Contador());
  }
  Ubi->AsignarPolosCalc(Ubis);
  Ubi->Seleccion = false;
}
