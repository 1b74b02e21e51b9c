// Grupo.cpp - groups: inherited activity, formulas and cycle repair.
#include "model/Grupo.h"

#include "model/Cadenas.h"
#include "model/Flujo.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/VixUtilsItems.h"
#include "model/Vixorio.h"
#include "script/TeskalNombres.h"

#include <algorithm>

// Works out whether a group is active and which formula text describes it by recursing through its
// sub-groups, as a product (intersection) or a sum (union). Each recursion raises its own guard
// flag; meeting a raised flag means a cycle, which Circular breaks by emptying that group's list
// before it raises. Setters that change the combination or the list notify and then rewrite the
// code from GetFormula. Loading takes two passes: Read keeps only IDs, and TGrupos::Leido turns
// them into pointers once all groups exist. A copied group takes the combination but starts
// without sub-groups.
TGrupo::TGrupo(const TGrupo &Source) : TDato(Source), Combinacion(Source.Combinacion) {}

TCombinacionGrupo TGrupo::GetCombinacion() const {
  if (GetEsElemental())
    return cgNinguna;
  if (GetEsIdentidad())
    return cgIdent;
  // Any stored byte other than cgUnion counts as an intersection, so the odd values that Read lets
  // through still give a usable combination.
  return Combinacion == cgUnion ? cgUnion : cgInter;
}

void TGrupo::SetCombinacion(TCombinacionGrupo Value) {
  // Only the two real combinations can be stored; cgIdent and cgNinguna follow from the number of
  // sub-groups and are ignored here.
  if ((Value != cgInter && Value != cgUnion) || Value == Combinacion)
    return;
  TLoteCambios Lote(Vix);
  Combinacion = Value;
  NotificarCambio();
  SetCodigo(GetFormula());
}

void TGrupo::SetSubGrupos(const TGrupoArray &Value) {
  // The comparison includes order, since the formula lists sub-groups in this order.
  if (Value == SubGrupos)
    return;
  SubGrupos = Value;
  if (Vix)
    Vix->ActualizarGrupos();
  TLoteCambios Lote(Vix);
  NotificarCambio();
  SetCodigo(GetFormula());
}

const TGrupoArray &TGrupo::GetSubGruposActivos() {
  // The flag tells an empty result from one not yet computed, so a group without active sub-groups
  // is not rescanned on each call.
  if (!ActivosHechos) {
    Activos.clear();
    for (TGrupo *G : SubGrupos)
      if (G->GetActivo())
        Activos.push_back(G);
    ActivosHechos = true;
  }
  return Activos;
}

std::string TGrupo::GetListaSubGrupos() const {
  TItemArray L(SubGrupos.begin(), SubGrupos.end());
  return ListFromItems(L, U'/');
}

void TGrupo::Circular() const {
  auto *Yo = const_cast<TGrupo *>(this);
  // The guards must be down first: SetSubGrupos below calls GetFormula, which would find its flag
  // still raised and come back here.
  GuardaFormula = GuardaPrecedencia = GuardaActivo = false;
  std::string Ref = Referencia();
  // Breaking the cycle here leaves the group elemental, so the next
  // evaluation succeeds.
  Yo->SetSubGrupos({});
  throw EHerenciaCircular(Rtl::Fmt(RSHerenciaCircular.Texto(), Ref));
}

bool TGrupo::HerenciaActiva() const {
  if (GetEsElemental())
    return true;
  // Reached again while an outer call on this same group is still running, so its sub-groups lead
  // back to it.
  if (GuardaActivo)
    Circular();
  GuardaActivo = true;
  // Lowers the flag on every way out, including the exception from a cycle found deeper down; a
  // flag left up would report a cycle that is not there.
  struct TLimpia {
    bool &G;
    ~TLimpia() { G = false; }
  } Limpia{GuardaActivo};
  bool A = SubGrupos[0]->GetActivo();
  // Both loops stop once the result is settled: an intersection of on, off, on never asks the
  // third. A lone sub-group falls to the default and passes its state through.
  switch (GetCombinacion()) {
  case cgInter:
    for (size_t K = 1; K < SubGrupos.size() && A; ++K)
      A = SubGrupos[K]->GetActivo();
    break;
  case cgUnion:
    for (size_t K = 1; K < SubGrupos.size() && !A; ++K)
      A = SubGrupos[K]->GetActivo();
    break;
  default:
    break;
  }
  return A;
}

// A group switched off itself never asks its sub-groups, so a cycle behind it goes unnoticed until
// it is switched on.
bool TGrupo::GetActivo() const { return Activo && HerenciaActiva(); }

void TGrupo::SetActivo(bool Value) {
  if (Value == Activo)
    return;
  if (Vix)
    Vix->ActualizarGrupos();
  TDato::SetActivo(Value);
}

int32_t TGrupo::Precedencia() {
  if (GetEsElemental())
    return 2;
  if (GuardaPrecedencia)
    Circular();
  GuardaPrecedencia = true;
  struct TLimpia {
    bool &G;
    ~TLimpia() { G = false; }
  } Limpia{GuardaPrecedencia};
  if (GetEsIdentidad())
    return SubGrupos[0]->Precedencia();
  // With one active sub-group the formula is just that sub-group's text, so its precedence is
  // borrowed too. Otherwise a sum binds loosest (0), then a product (1), then a plain reference
  // (2).
  const TGrupoArray &Act = GetSubGruposActivos();
  if (Act.size() == 1)
    return Act[0]->Precedencia();
  return GetCombinacion() == cgUnion ? 0 : 1;
}

std::string TGrupo::GetFormula() {
  if (GuardaFormula)
    Circular();
  GuardaFormula = true;
  struct TLimpia {
    bool &G;
    ~TLimpia() { G = false; }
  } Limpia{GuardaFormula};
  if (!GetActivo())
    return {};
  if (GetEsElemental())
    return Referencia();
  int32_t P = Precedencia();
  TCombinacionGrupo C = GetCombinacion();
  std::string R;
  bool Primero = true;
  for (TGrupo *G : GetSubGruposActivos()) {
    if (!Primero)
      R += C == cgInter ? "*" : C == cgUnion ? "+" : "";
    Primero = false;
    // Parentheses go only around a looser sub-formula: a product (1) holding the sum A+B (0) gives
    // (A+B)*C, while a sum holding the product A*B gives A*B+C.
    if (G->Precedencia() >= P)
      R += G->GetFormula();
    else
      R += "(" + G->GetFormula() + ")";
  }
  return R;
}

std::string TGrupo::GetFormatoRef() const { return Vix ? Vix->GetSalida()->GetFormatoSal(fsRefGrupo) : std::string(); }

std::string TGrupo::Referencia() const {
  std::string R = TDato::Referencia();
  return R.empty() ? RSGrupo.Texto() + Rtl::IntToStr(ID) : R;
}

void TGrupo::QuitarSubGrupo(TGrupo *G) {
  auto It = std::find(SubGrupos.begin(), SubGrupos.end(), G);
  if (It == SubGrupos.end())
    return;
  SubGrupos.erase(It);
  // The cached list may still hold G, which is about to be deleted when AlEliminar calls this.
  VaciarActivos();
  NotificarCambio();
}

void TGrupo::AlEliminar() {
  TDato::AlEliminar();
  if (!Vix)
    return;
  {
    // Pieces, materials and other groups hold plain pointers to this group, so each must let go
    // before it disappears.
    TLoteCambios Lote(Vix);
    for (int32_t I = 1; I <= Vix->GetPiezas()->Contador(); ++I)
      if (Vix->GetPiezas()->GetItem(I)->GetGrupo() == this)
        Vix->GetPiezas()->GetItem(I)->SetGrupo(nullptr);
    for (int32_t I = 1; I <= Vix->GetMateriales()->Contador(); ++I)
      if (Vix->GetMateriales()->GetItem(I)->GetGrupo() == this)
        Vix->GetMateriales()->GetItem(I)->SetGrupo(nullptr);
    for (int32_t I = 1; I <= Vix->GetGrupos()->Contador(); ++I)
      if (TGrupo *G = Vix->GetGrupos()->GetItem(I); G && G != this)
        G->QuitarSubGrupo(this);
    Vix->ActualizarGrupos();
  }
  TDato::AlEliminar();
}

Variant TGrupo::GetProp(int32_t Code) {
  // Dropping the group bit lets a code match the same cases with or without it.
  Code &= ~mpGrupo;
  switch (NumeroProp(Code)) {
  case 23: return Variant(GetListaSubGrupos());
  case 25: return Variant::Entero(TTipoVar::Byte, GetCombinacion());
  case 26: return Variant(GetFormula());
  default: return TDato::GetProp(Code);
  }
}

void TGrupo::SetProp(int32_t Code, const Variant &Value) {
  Code &= ~mpGrupo;
  switch (NumeroProp(Code)) {
  case 23: {
    TGrupoArray L;
    if (Vix)
      for (TItem *I : ItemsFromList(Value.ComoTexto(), *Vix->GetGrupos(), U'/'))
        L.push_back(static_cast<TGrupo *>(I));
    SetSubGrupos(L);
    return;
  }
  case 25: {
    AString Nombres(Cadenas.CombisGrupo.begin(), Cadenas.CombisGrupo.end());
    SetCombinacion(static_cast<TCombinacionGrupo>(StrToEnum(Value.ComoTexto(), Nombres, cgNinguna)));
    return;
  }
  default: TDato::SetProp(Code, Value);
  }
}

void TGrupo::Props(AByte &Codes) const {
  TDato::Props(Codes);
  for (uint8_t N : {23, 25, 26})
    Codes.push_back(N);
}

void TGrupo::Relaciones(TRelaciones &Rel) const {
  TRelacion R;
  Props(R.Props);
  FiltrarProps(R.Props, {97, 107});
  R.Mascara = mpGrupo;
  R.Nombre = TTeskal::NombreObj(opGrupo);
  Rel = {R};
}

void TGrupo::Write(TWriter &W) const {
  TDato::Write(W);
  W.WriteInteger(static_cast<int32_t>(Combinacion));
  W.WriteInteger(static_cast<int32_t>(SubGrupos.size()));
  for (TGrupo *G : SubGrupos)
    W.WriteInteger(G->GetID());
}

void TGrupo::Read(TReader &R, int32_t Version) {
  TDato::Read(R, Version);
  int32_t C = R.ReadInteger();
  if (C < 0 || C > 255)
    throw EArchivoCorrupto();
  Combinacion = static_cast<uint8_t>(C);
  int32_t N = R.ReadInteger();
  // Bounding the count by the bytes left stops a corrupt file from driving a huge loop.
  if (N < 0 || static_cast<size_t>(N) > R.Size() - R.Position())
    throw EArchivoCorrupto();
  IDsLeidos.clear();
  for (int32_t K = 0; K < N; ++K)
    IDsLeidos.push_back(R.ReadInteger());
}

// --- TGrupos ------------------------------------------------------------------------------------

void TGrupos::ContadorCambiado() {
  if (Contador() >= 256) {
    // The count is cut back before raising, so the collection stays at 255 groups after the error.
    SetContador(255);
    throw EMaximoGrupos();
  }
  TCole::ContadorCambiado();
}

void TGrupos::Leido() {
  for (int32_t I = 1; I <= Contador(); ++I) {
    TGrupo *G = GetItem(I);
    TGrupoArray L;
    for (int32_t Id : G->IDsLeidos) {
      // IDs serve as 1-based positions, and a group may name one stored after it, which is why
      // this waits until all are read.
      if (Id < 1 || Id > Contador())
        throw EArchivoCorrupto();
      L.push_back(GetItem(Id));
    }
    G->IDsLeidos.clear();
    G->CargarSubGrupos(L);
  }
}

void TGrupos::AsignarHerencia() {
  for (int32_t I = 1; I <= Contador(); ++I) {
    TGrupo *G = GetItem(I);
    TGrupoArray L;
    for (TItem *It : ItemsFromList(G->HerenciaTexto, *this, U','))
      L.push_back(static_cast<TGrupo *>(It));
    // Cleared before the assignment, so the text is not applied twice even if SetSubGrupos raises
    // on a cycle.
    G->HerenciaTexto.clear();
    G->SetSubGrupos(L);
  }
}
