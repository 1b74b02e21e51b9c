// DravoEdicion.cpp - editing a cut tree: the change bracket, the checked edits and their workers.
//
// A public edit is a test (Can...) and a worker (Do...). The edit runs the
// test and then the worker inside the node's change bracket, which keeps the
// job's totals and the pattern's caches right and announces the change once.
// Workers neither test nor announce: the optimiser and the tidying call them
// inside brackets of their own, or on patterns the job does not show yet.
#include "model/Dravo.h"

#include "model/Cadenas.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>

namespace {

constexpr double Infinito = std::numeric_limits<double>::infinity();

bool Barras(const TVix *V) { return V && V->GetEsBarras(); }

double CorteMaximo(const TVix *V) { return V ? V->GetTecnologia()->CMUser() : Infinito; }

bool EsCorteEn(const TDravo *N, int32_t Dir) { return N && N->GetEsDravo() && N->GetDir() == Dir; }

// The size of a node along the axis a cut of direction Dir divides.
double LadoCortado(const TDravo *N, int32_t Dir) { return Dir == ddVertical ? N->GetLargo() : N->GetAncho(); }

// The smallest length the subtree can have along the axis a cut of direction
// Dir divides without any node below getting a negative size: a cut across
// that axis keeps its first child and the kerf and shrinks its second child;
// a cut along it shrinks both children together.
double MinimoEje(const TDravo *N, int32_t Dir, double Kerf) {
  if (!N || !N->GetEsDravo())
    return 0;
  if (N->GetDir() == Dir)
    return N->GetDim() + Kerf + MinimoEje(N->GetDer(), Dir, Kerf);
  return std::max(MinimoEje(N->GetIzq(), Dir, Kerf), MinimoEje(N->GetDer(), Dir, Kerf));
}

// Reducible amount of spare of a subtree along the axis of a cut of
// direction Dir (vertical: X). Two children side by side along the axis (a
// cut in the other direction) give back only what both can, unless the
// difference is itself a remnant worth keeping.
double Monto(const TDravo *N, int32_t Dir, double SobranteMinimo) {
  if (N->GetEsSobrante())
    return LadoCortado(N, Dir);
  if (N->GetEsFinal())
    return Dir == ddVertical ? N->GetSX() : N->GetSY();
  if (N->GetDir() == Dir)
    return Monto(N->GetDer(), Dir, SobranteMinimo);
  double A = Monto(N->GetIzq(), Dir, SobranteMinimo), B = Monto(N->GetDer(), Dir, SobranteMinimo);
  if (EQ(A, B, 1e-9))
    return A;
  if (A > B && GE(A - B, SobranteMinimo))
    return B;
  if (B > A && GE(B - A, SobranteMinimo))
    return A;
  return std::min(std::max(0.0, A - SobranteMinimo), std::max(0.0, B - SobranteMinimo));
}

// Growing the second child of a cut of direction Dir by D must keep every
// cut across it within the longest cut; the first such cut on each path
// decides, since the cuts below it do not grow.
bool CorteMaximoOk(const TDravo *N, int32_t Dir, double D, double CM) {
  if (!N || !N->GetEsDravo())
    return true;
  if (N->GetDir() == -Dir)
    return N->GetDir() == ddVertical ? LE(N->GetAncho() + D, CM) : LE(N->GetLargo() + D, CM);
  return CorteMaximoOk(N->GetIzq(), Dir, D, CM) && CorteMaximoOk(N->GetDer(), Dir, D, CM);
}

bool Vacio(const TDravo *N) { return LE(N->GetLargo(), 0) || (!Barras(N->GetVix()) && LE(N->GetAncho(), 0)); }

// A piece of this job that stands for Source's piece of another job: the one
// with the same change stamp (for shaped pieces, among the shaped ones).
TPieza *BuscarPiezaPorSerie(TVix *V, const TPieza *Source) {
  TPiezas *Ps = V->GetPiezas();
  bool ConForma = Source->GetForma() != nullptr;
  for (int32_t I = 1; I <= Ps->Contador(); ++I) {
    TPieza *P = Ps->GetItem(I);
    if (P && P->GetSerie() == Source->GetSerie() && (!ConForma || P->GetForma()))
      return P;
  }
  return nullptr;
}

TPieza *PiezaLocal(TVix *V, TPieza *Source) {
  if (!Source || !V || Source->GetVix() == V)
    return Source;
  if (TPieza *P = BuscarPiezaPorSerie(V, Source))
    return P;
  std::unique_ptr<TObjeto> C = Source->Copia();
  std::unique_ptr<TPieza> Copia(static_cast<TPieza *>(C.release()));
  Copia->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
  Copia->SetVix(V);
  return V->GetPiezas()->Agregar(std::move(Copia));
}

} // namespace

// --- Bracket ----------------------------------------------------------------------------------------

void TDravo::ExigirPatron() const {
  if (!Patron)
    RaiseAccionInvalida(ClassName());
}

void TDravo::ComenzarCambio() {
  ExigirPatron();
  if (++Patron->ContadorCambios != 1)
    return;
  Patron->DravoActualCambio = Patron->DravoActual();
  TVix *V = Patron->GetVix();
  try {
    if (V && V->AlAjustar)
      V->AlAjustar(Patron);
    Patron->ActualizarTotales(-1);
  } catch (...) {
    // The bracket never opened: the caller's guard will not close it.
    Patron->ContadorCambios = 0;
    Patron->DravoActualCambio = nullptr;
    throw;
  }
}

void TDravo::FinalizarCambio() {
  if (!Patron)
    return;
  if (--Patron->ContadorCambios > 0)
    return;
  Patron->ContadorCambios = 0;
  bool EraActual = Patron->DravoActual() == this || Patron->DravoActualCambio == this;
  Patron->DravoActualCambio = nullptr;
  Patron->InvalidarCaches();
  Patron->ActualizarTotales(+1);
  Patron->NotificarCambio();
  if (TVix *V = Patron->GetVix())
    V->GetObjetoTotales()->NotificarCambio();
  if (EraActual) {
    // The list holds nodes it does not own: it finds them by position, not by collection.
    TAutoCole *Lista = Patron->GetDravos();
    Lista->SetIDActual(Lista->PosicionDe(this));
  }
}

TCambioDravo::TCambioDravo(TDravo &D) : Dravo(D), Excepciones(std::uncaught_exceptions()) { D.ComenzarCambio(); }

TCambioDravo::~TCambioDravo() noexcept(false) {
  if (std::uncaught_exceptions() > Excepciones) {
    // The worker's exception is the one the caller must see.
    try {
      Dravo.FinalizarCambio();
    } catch (...) {
    }
    return;
  }
  Dravo.FinalizarCambio();
}

bool TDravo::Ejecutar(bool Puede, void (TDravo::*Worker)()) {
  if (!Puede)
    return false;
  TCambioDravo Cambio(*this);
  (this->*Worker)();
  return true;
}

// --- Helpers ------------------------------------------------------------------------------------------

double TDravo::Kerf() const { return Patron ? Patron->GetAnchoDravo() : 0; }

void TDravo::CambioEstructura() {
  if (Patron)
    Patron->CambioArbol(this);
}

// --- Tests -----------------------------------------------------------------------------------------------

bool TDravo::CanCutVer() const {
  if (!Patron || !GetEsFinal() || !LE(GetAncho(), CorteMaximo(Vix)))
    return false;
  return GetEsSobrante() || GT(GetSX(), Kerf());
}

bool TDravo::CanCutHor() const {
  if (!Patron || !GetEsFinal() || Barras(Vix) || !LE(GetLargo(), CorteMaximo(Vix)))
    return false;
  return GetEsSobrante() || GT(GetSY(), Kerf());
}

bool TDravo::CanExtend() const { return Patron && GetEsDravo() && EsCorteEn(Der.get(), Dir); }

bool TDravo::CanSwitchChildren() const {
  if (!Patron || !GetEsDravo())
    return false;
  if (Dir == ddVertical)
    return true;
  return Patron->ZonaAgarreOk(static_cast<float>(Der->MinAgarre() - Izq->GetAncho()));
}

bool TDravo::CanDiminish() const {
  if (!Patron || !GetEsDravo())
    return false;
  return EsCorteEn(Izq.get(), Dir) || CanReduceSI();
}

bool TDravo::CanRotateTo(int32_t Nuevo) const {
  // Nuevo is the direction the node will have: it is cut the other way now,
  // and its children (or one of them) are cut in direction Nuevo.
  if (!Patron || !EsCorteEn(this, -Nuevo))
    return false;
  if (Nuevo == ddHorizontal ? !LE(GetLargo(), CorteMaximo(Vix)) : !LE(GetAncho(), CorteMaximo(Vix)))
    return false;
  bool A = EsCorteEn(Izq.get(), Nuevo), B = EsCorteEn(Der.get(), Nuevo);
  if (A && B)
    return EQ(Izq->Dim, Der->Dim, 1e-9);
  return (A && Der->GetEsSobrante()) || (B && Izq->GetEsSobrante());
}

bool TDravo::CanRotateToHor() const { return !Barras(Vix) && CanRotateTo(ddHorizontal); }
bool TDravo::CanRotateToVer() const { return CanRotateTo(ddVertical); }

bool TDravo::CanJointChildren() const {
  if (!Patron || !GetEsDravo())
    return false;
  const TDravo *A = Izq.get(), *B = Der.get();
  auto AgarreOk = [&] {
    return Dir == ddVertical || Patron->ZonaAgarreOk(static_cast<float>(B->MinAgarre() - A->GetAncho()));
  };
  if (A->GetEsSobrante() && B->GetEsSobrante())
    return true;
  if (A->GetEsUbi() && B->GetEsUbi())
    return EQ(A->Margen, B->Margen, 1e-9);
  if (A->GetEsUbi() && B->GetEsSobrante())
    return true;
  if (A->GetEsSobrante() && B->GetEsUbi())
    return AgarreOk();
  if (A->GetEsPieza() && B->GetEsPieza()) {
    if (A->GetIDPiezaRot() != B->GetIDPiezaRot() || !EQ(A->IX, B->IX, 1e-9) || !EQ(A->IY, B->IY, 1e-9))
      return false;
    return Dir == ddVertical ? A->CY == B->CY : A->CX == B->CX;
  }
  if (A->GetEsSobrante() && B->GetEsPieza())
    return AgarreOk();
  return A->GetEsPieza() && B->GetEsSobrante();
}

bool TDravo::CanReduce(int32_t Eje, double &D) const {
  if (!Patron || GetEsSobrante())
    return false;
  double M = Vix ? Vix->GetTecnologia()->GetSobranteMinimo() : 0;
  D = Monto(this, Eje, M);
  return GE(D, Vix ? Vix->MinSob() : 0);
}

bool TDravo::CanReduceSX(double &D) const { return CanReduce(ddVertical, D); }
bool TDravo::CanReduceSY(double &D) const { return CanReduce(ddHorizontal, D); }

bool TDravo::CanReduceSI() const {
  if (!Patron || !GetEsDravo())
    return false;
  double D = 0;
  if (Dir == ddVertical) {
    if (!Izq->CanReduceSX(D))
      return false;
  } else {
    if (!Izq->CanReduceSY(D) || !Patron->ZonaAgarreOk(static_cast<float>(Der->MinAgarre() - D)))
      return false;
  }
  if (Vix && Vix->Tiene(eAjustando) && !(D < LadoCortado(this, Dir) / 2))
    return false;
  return CorteMaximoOk(Der.get(), Dir, D, CorteMaximo(Vix));
}

double TDravo::MinAgarre() const {
  if (!Vix || EQ(Vix->GetTecnologia()->GetAgarreFormas(), 0, 1e-9))
    return Infinito;
  if (GetEsDravo())
    return std::min(Izq->MinAgarre(), Der->MinAgarre());
  if (Ubi || (Pieza && Pieza->GetForma()))
    return GetDD().Y1;
  return Infinito;
}

// --- Checked edits ------------------------------------------------------------------------------------------

bool TDravo::CutVertical(double ADim) {
  ExigirPatron();
  if (!CanCutVer())
    return false;
  if (GetEsSobrante()) {
    // A position beyond the node would give the second remnant a negative length.
    double P = ADim == 0 ? (GetLargo() - Kerf()) / 2 : ADim;
    if (LT(P, 0) || LT(GetLargo() - P - Kerf(), 0))
      RaiseAccionInvalida(ClassName());
  }
  TCambioDravo Cambio(*this);
  DoCutVertical(ADim);
  return true;
}

bool TDravo::CutHorizontal(double ADim) {
  ExigirPatron();
  if (!CanCutHor())
    return false;
  if (GetEsSobrante()) {
    double P = ADim == 0 ? (GetAncho() - Kerf()) / 2 : ADim;
    if (LT(P, 0) || LT(GetAncho() - P - Kerf(), 0))
      RaiseAccionInvalida(ClassName());
  }
  TCambioDravo Cambio(*this);
  DoCutHorizontal(ADim);
  return true;
}

bool TDravo::JointChildren() {
  ExigirPatron();
  return Ejecutar(CanJointChildren(), &TDravo::DoJointChildren);
}

bool TDravo::SwitchChildren() {
  ExigirPatron();
  return Ejecutar(CanSwitchChildren(), &TDravo::DoSwitchChildren);
}

bool TDravo::Extend() {
  ExigirPatron();
  return Ejecutar(CanExtend(), &TDravo::DoExtend);
}

bool TDravo::Diminish() {
  ExigirPatron();
  return Ejecutar(CanDiminish(), &TDravo::DoDiminish);
}

bool TDravo::Rotate() {
  ExigirPatron();
  return Ejecutar(CanRotate(), &TDravo::DoRotate);
}

bool TDravo::RotateToVer() {
  ExigirPatron();
  return Ejecutar(CanRotateToVer(), &TDravo::DoRotateToVer);
}

bool TDravo::RotateToHor() {
  ExigirPatron();
  return Ejecutar(CanRotateToHor(), &TDravo::DoRotateToHor);
}

bool TDravo::Clear() {
  ExigirPatron();
  return Ejecutar(!GetEsSobrante(), &TDravo::DoClear);
}

void TDravo::Reemplazar(const TDravo &Source) {
  ExigirPatron();
  TCambioDravo Cambio(*this);
  DoReemplazar(Source);
}

void TDravo::DistribuirPieza(int32_t IDPieza) {
  ExigirPatron();
  if (!GetEsFinal())
    RaiseAccionInvalida(ClassName());
  bool Rotar = IDPieza < 0;
  TPieza *P = Vix->GetPieza(static_cast<int32_t>(std::llabs(static_cast<long long>(IDPieza))));
  if (Rotar && !P->GetRotar90())
    throw ERotacionPieza();
  int32_t NX = 0, NY = 0;
  if (!P->TryDistribucion(this, Rotar, NX, NY))
    throw ETecno();
  TCambioDravo Cambio(*this);
  DoDistribuirPieza(P, Rotar, NX, NY);
}

void TDravo::SetUbi(std::unique_ptr<TUbiDravo> AUbi) {
  if (!Patron) {
    // The placement stays with whoever hangs it, if anyone does.
    if (AUbi && AUbi->GetDravo() && AUbi->GetDravo() != this)
      AUbi.release();
    RaiseAccionInvalida(ClassName());
  }
  if (AUbi && AUbi.get() == Ubi.get()) {
    AUbi.release(); // the node's own placement: nothing changes
    return;
  }
  if (AUbi && AUbi->GetDravo() && AUbi->GetDravo() != this) {
    std::string Clase = AUbi->ClassName();
    AUbi.release(); // owned by the node it hangs at
    RaiseAccionInvalida(Clase);
  }
  if (!AUbi && !Ubi)
    return;
  TCambioDravo Cambio(*this);
  DoSetUbi(std::move(AUbi));
}

void TDravo::SetMargen(float Value) {
  ExigirPatron();
  if (!GetEsFinal())
    return;
  double V = std::max(0.0, Vix->GetUnidades()->Normaliza(Value));
  if (std::fabs(V - Margen) <= 1e-9)
    return;
  TCambioDravo Cambio(*this);
  DoSetMargen(static_cast<float>(V));
}

void TDravo::SetDim(float Value) {
  ExigirPatron();
  if (!CanDimCut())
    return;
  float V = std::fabs(Value);
  if (std::fabs(static_cast<double>(V) - Dim) <= 1e-9)
    return;
  // Both children must keep a size of at least 0, and so must every node below them.
  double K = Kerf();
  if (LT(V, MinimoEje(Izq.get(), Dir, K)) || LT(LadoCortado(this, Dir) - V - K, MinimoEje(Der.get(), Dir, K)))
    RaiseAccionInvalida(ClassName());
  TCambioDravo Cambio(*this);
  Dim = V;
  CambioEstructura();
}

void TDravo::FijarPaso(float &Campo, float Value) {
  ExigirPatron();
  float V = std::fabs(Value);
  if (std::fabs(static_cast<double>(V) - Campo) <= 1e-9)
    return;
  TCambioDravo Cambio(*this);
  Campo = V;
  CambioEstructura();
}

void TDravo::SetIX(float Value) { FijarPaso(IX, Value); }
void TDravo::SetIY(float Value) { FijarPaso(IY, Value); }

void TDravo::FijarCuenta(int32_t &Campo, int32_t Value) {
  ExigirPatron();
  if (!GetEsPieza())
    RaiseAccionInvalida(ClassName());
  TCambioDravo Cambio(*this);
  // |INT32_MIN| has no 32-bit value: the largest count stands for it.
  Campo = Value == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : std::abs(Value);
  CambioEstructura();
}

void TDravo::SetCX(int32_t Value) { FijarCuenta(CX, Value); }
void TDravo::SetCY(int32_t Value) { FijarCuenta(CY, Value); }

void TDravo::SetFormatoEtiqueta(const std::string &Text) {
  if (Text == GetFormatoEtiqueta())
    return;
  TCambioDravo Cambio(*this);
  std::string T = Texto::Recortar(Text);
  if (T.empty()) {
    FmtEtiqueta = "\\del";
  } else if (T == "\\def") {
    FmtEtiqueta.clear();
  } else {
    AString Nombres(Cadenas.ParametrosEti.begin(), Cadenas.ParametrosEti.end());
    FmtEtiqueta = VixCodeParams(T, Nombres);
  }
}

void TDravo::PropagarEtiqueta() {
  TCambioDravo Cambio(*this);
  DoPropagarEtiqueta();
}

// --- Workers ------------------------------------------------------------------------------------------------

void TDravo::DoCut(int32_t ADir, double ADim) {
  // Only a leaf is cut: a cut here would drop its whole subtree.
  if (!GetEsFinal())
    return;
  bool Ver = ADir == ddVertical;
  auto A = std::make_unique<TDravo>(Patron);
  auto B = std::make_unique<TDravo>(Patron);
  double P;
  if (Pieza || Ubi) {
    // The cut goes right after the block or the placement.
    P = Ver ? GetLargo() - GetSX() : GetAncho() - GetSY();
    A->InternalData(0, 0, CX, CY, IX, IY, Pieza, Rotar90, std::move(Ubi), Margen);
  } else {
    P = ADim == 0 ? ((Ver ? GetLargo() : GetAncho()) - Kerf()) / 2 : ADim;
  }
  InternalData(ADir, static_cast<float>(P), 0, 0, 0, 0, nullptr, false, nullptr, 0);
  SetHijos(std::move(A), std::move(B));
  CambioEstructura();
}

void TDravo::DoCutVertical(double ADim) { DoCut(ddVertical, ADim); }
void TDravo::DoCutHorizontal(double ADim) { DoCut(ddHorizontal, ADim); }

void TDravo::DoSwitchChildren() {
  if (!GetEsDravo())
    return;
  double P = LadoCortado(Der.get(), Dir);
  std::swap(Izq, Der);
  Dim = static_cast<float>(P);
  CambioEstructura();
}

void TDravo::DoExtend() {
  // A | (B | C) becomes (A | B) | C; A, B and C keep their places.
  if (!GetEsDravo() || !EsCorteEn(Der.get(), Dir))
    return;
  std::unique_ptr<TDravo> A, M, B, C;
  ChildrenOff(A, M);
  M->ChildrenOff(B, C);
  double P = Dim, Q = M->Dim;
  Dim = static_cast<float>(P + Q + Kerf());
  M->Dim = static_cast<float>(P);
  M->SetHijos(std::move(A), std::move(B));
  SetHijos(std::move(M), std::move(C));
  CambioEstructura();
}

void TDravo::DoDiminish() {
  if (!GetEsDravo())
    return;
  if (EsCorteEn(Izq.get(), Dir)) {
    // (A | B) | C becomes A | (B | C), the inverse of DoExtend.
    std::unique_ptr<TDravo> M, C, A, B;
    ChildrenOff(M, C);
    M->ChildrenOff(A, B);
    double P = Dim, Q = M->Dim;
    Dim = static_cast<float>(Q);
    M->Dim = static_cast<float>(P - Q - Kerf());
    M->SetHijos(std::move(B), std::move(C));
    SetHijos(std::move(A), std::move(M));
    CambioEstructura();
    return;
  }
  double D = 0;
  if (Dir == ddVertical)
    Izq->CanReduceSX(D);
  else
    Izq->CanReduceSY(D);
  // Rounding of the rectangles may make D exceed the position by a hair.
  Dim = static_cast<float>(std::max(0.0, Dim - D));
  CambioEstructura();
  if (Dim > 0)
    Izq->UnirVacios();
}

// Pre-order from this node: where a child has no size left, its parent's
// children are joined and that branch is not searched further.
void TDravo::UnirVacios() {
  if (!GetEsDravo())
    return;
  for (TDravo *Hijo : {Izq.get(), Der.get()}) {
    if (Vacio(Hijo)) {
      DoJointChildren();
      return;
    }
    Hijo->UnirVacios();
  }
}

void TDravo::DoRotateTo(int32_t Nuevo) {
  // The node (direction -Nuevo at P) has children cut in direction Nuevo at Q,
  // or one such child and a remnant, which is cut at the other's position first
  // (exactly there: for a remnant the worker reads position 0 as the middle).
  if (!EsCorteEn(this, -Nuevo))
    return;
  if (Izq->GetEsSobrante() && EsCorteEn(Der.get(), Nuevo)) {
    Izq->DoCut(Nuevo, Der->Dim);
    Izq->Dim = Der->Dim;
  } else if (Der->GetEsSobrante() && EsCorteEn(Izq.get(), Nuevo)) {
    Der->DoCut(Nuevo, Izq->Dim);
    Der->Dim = Izq->Dim;
  }
  if (!EsCorteEn(Izq.get(), Nuevo) || !EsCorteEn(Der.get(), Nuevo))
    return;
  float P = Dim, Q = Izq->Dim;
  // The four quarters keep their places: only the first child's second and
  // the second child's first grandchild change parents.
  std::swap(Izq->Der, Der->Izq);
  Dir = Nuevo;
  Dim = Q;
  for (TDravo *Hijo : {Izq.get(), Der.get()}) {
    Hijo->Dir = -Nuevo;
    Hijo->Dim = P;
  }
  CambioEstructura();
}

void TDravo::DoRotateToVer() { DoRotateTo(ddVertical); }
void TDravo::DoRotateToHor() { DoRotateTo(ddHorizontal); }

void TDravo::DoRotate() {
  if (!GetEsDravo())
    return;
  if (GetEsDravoVer())
    DoRotateToHor();
  else
    DoRotateToVer();
  for (TDravo *Hijo : {Izq.get(), Der.get()})
    if (Hijo->GetEsDravo() && Hijo->Izq->GetEsSobrante() && Hijo->Der->GetEsSobrante())
      Hijo->DoClear();
}

void TDravo::DoJointChildren() {
  if (!GetEsDravo())
    return;
  if (Izq->GetEsSobrante() && Der->GetEsSobrante()) {
    DoClear();
    return;
  }
  if (Izq->GetEsSobrante() || Der->GetEsSobrante()) {
    if (Der->GetEsSobrante())
      DoSwitchChildren();
    // The node takes over the other child whole: content and children.
    std::unique_ptr<TDravo> Resto, Otro, OI, OD;
    ChildrenOff(Resto, Otro);
    Otro->ChildrenOff(OI, OD);
    InternalData(Otro->Dir, Otro->Dim, Otro->CX, Otro->CY, Otro->IX, Otro->IY, Otro->Pieza, Otro->Rotar90,
                 std::move(Otro->Ubi), Otro->Margen);
    SetHijos(std::move(OI), std::move(OD));
    Resto.reset();
    Otro.reset();
    CambioEstructura();
    return;
  }
  bool Ver = Dir == ddVertical;
  if (Izq->GetEsUbi() && Der->GetEsUbi()) {
    double DX = Ver ? Izq->GetLargo() - Izq->GetSX() + Kerf() : 0;
    double DY = Ver ? 0 : Izq->GetAncho() - Izq->GetSY() + Kerf();
    Izq->Ubi->Absorber(*Der->Ubi, DX, DY);
    std::unique_ptr<TDravo> A, B;
    ChildrenOff(A, B);
    InternalData(0, 0, 0, 0, 0, 0, nullptr, false, std::move(A->Ubi), A->Margen);
    A.reset();
    B.reset();
    CambioEstructura();
    return;
  }
  if (Izq->GetEsPieza() && Der->GetEsPieza()) {
    int32_t NX = Ver ? Izq->CX + Der->CX : Izq->CX;
    int32_t NY = Ver ? Izq->CY : Izq->CY + Der->CY;
    std::unique_ptr<TDravo> A, B;
    ChildrenOff(A, B);
    InternalData(0, 0, NX, NY, A->IX, A->IY, A->Pieza, A->Rotar90, nullptr, A->Margen);
    A.reset();
    B.reset();
    CambioEstructura();
  }
}

void TDravo::DoClear() {
  ClearChildren();
  InternalData(0, 0, 0, 0, 0, 0, nullptr, false, nullptr, 0);
  CambioEstructura();
}

void TDravo::DoSetUbi(std::unique_ptr<TUbiDravo> AUbi) {
  float M = Margen;
  DoClear();
  Margen = M;
  if (AUbi && AUbi->GetVix() != Vix) {
    AUbi->SetVix(Vix);
    AUbi->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
  }
  Ubi = std::move(AUbi);
  if (Ubi)
    Ubi->SetDravo(this);
  CambioEstructura();
}

void TDravo::DoDistribuirPieza(TPieza *APieza, bool ARotar90, int32_t ACX, int32_t ACY) {
  float M = Margen;
  DoClear();
  InternalData(0, 0, ACX, ACY, 0, 0, APieza, ARotar90, nullptr, M);
  float D = APieza ? APieza->GetDistancia() : 0;
  IX = static_cast<float>(GetLPX() + D);
  IY = static_cast<float>(GetLPY() + D);
  CambioEstructura();
}

void TDravo::DoReemplazar(const TDravo &Source) {
  // Clearing this node would free Source when Source lies in its subtree, and
  // copying would never end when this node lies in Source's: a source of the
  // same tree is copied out first.
  if (&Source == this || Source.Patron == Patron) {
    TDravo Copia(Source);
    CopiarDe(Copia);
    return;
  }
  CopiarDe(Source);
}

void TDravo::CopiarDe(const TDravo &Source) {
  DoClear();
  Dir = Source.Dir;
  Dim = Source.Dim;
  CX = Source.CX;
  CY = Source.CY;
  IX = Source.IX;
  IY = Source.IY;
  Rotar90 = Source.Rotar90;
  Margen = Source.Margen;
  FmtEtiqueta = Source.FmtEtiqueta;
  Activo = Source.Activo;
  Tag = Source.Tag;
  OtrosDatos = Source.OtrosDatos;
  Pieza = PiezaLocal(Vix, Source.Pieza);
  if (Source.Ubi) {
    std::unique_ptr<TObjeto> C = Source.Ubi->Copia();
    std::unique_ptr<TUbiDravo> Copia(static_cast<TUbiDravo *>(C.release()));
    Copia->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
    Copia->SetDravo(nullptr);
    DoSetUbi(std::move(Copia));
  }
  if (Source.Izq && Source.Der) {
    auto A = std::make_unique<TDravo>(Patron);
    auto B = std::make_unique<TDravo>(Patron);
    A->CopiarDe(*Source.Izq);
    B->CopiarDe(*Source.Der);
    SetHijos(std::move(A), std::move(B));
  }
  CambioEstructura();
}

void TDravo::DoPropagarEtiqueta() {
  if (!GetEsDravo())
    return;
  std::string F = GetFormatoEtiqueta();
  for (TDravo *Hijo : {Izq.get(), Der.get()}) {
    Hijo->SetFormatoEtiqueta(F);
    Hijo->DoPropagarEtiqueta();
  }
}

// --- The pattern's side --------------------------------------------------------------------------------------

bool TPatron::ZonaAgarreOk(float Y) const {
  float Agarre = Vix ? Vix->GetTecnologia()->GetAgarreFormas() : 0;
  return GE(static_cast<double>(Y) - Margenes[mInf], Agarre);
}

void TPatron::CambioArbol(const TDravo *Nodo) {
  const TDravo *Valido = NodoDD;
  InvalidarCaches();
  // A node's own rectangle does not move when its content or its children change.
  if (Valido && Valido == Nodo)
    NodoDD = Valido;
}

TDravo *TPatron::DravoActual() const {
  if (!Dravos)
    return nullptr;
  return static_cast<TDravo *>(Dravos->GetActual());
}
