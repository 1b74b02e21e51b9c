// Objeto.cpp - the base object model: notification, collections, copies.
#include "model/Objeto.h"

#include "model/Cadenas.h"
#include "model/Flujo.h"
#include "model/Patron.h"
#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <atomic>

// Implements the behaviour shared by the objects of a job: numbered properties, change
// notification, and collections that own their items. Setters end in NotificarCambio, which queues
// the object in its document while a batch is open and otherwise fires the event at once.
// Inserting and deleting run inside a TLoteCambios, pass through Sustituir to attach or release
// the item, and use IndiceCambiado to keep an item's ID equal to its position. The flags in Estado
// tie this together: they stop double queueing, silence detached copies, and mark items whose
// release must wait for the end of the batch.
static const TCadenaRecurso RSConfirmarLimpiar{
    "RSConfirmarLimpiar", "Debe limpiar la solución para continuar con esta acción ¿OK para limpiar?"};

// --- TObjeto -------------------------------------------------------------------------------

TObjeto::TObjeto(TVix *Vix) : Vix(Vix) {}

TObjeto::TObjeto(const TObjeto &Source) : IDravo(Source), Estado(eoCopiado), Vix(Source.Vix) {}

TObjeto::~TObjeto() {
  SoltarAncla();
  // An owner that frees a queued child must not leave it in the queue.
  if ((Estado & eoNotificado) && Vix)
    Vix->Desencolar(this);
}

std::unique_ptr<TObjeto> TObjeto::Copia() const { RaiseAccionInvalida(ClassName()); }

// Overwrites the whole of Estado, eoNotificado included, so it belongs on a new copy and not on an
// object that is waiting in a queue.
void TObjeto::Asignar(const TObjeto &Source) {
  ComprobarCopia(*this, Source);
  Estado = eoCopiado;
}

// Last stop of the GetProp chain: derived classes handle their own numbers and pass the rest down.
// What is not answered here goes to GetInheritedProp, and the call raises unless that sets Found.
Variant TObjeto::GetProp(int32_t Code) {
  Code &= ~MASCARA_VIX;
  switch (NumeroProp(Code)) {
  case 49:
    return Variant::Objeto(this);
  case 97:
    return Variant::Objeto(Vix);
  default:
    break;
  }
  bool Found = false;
  Variant V = GetInheritedProp(Code, Found);
  if (!Found)
    RaiseInvalidProp(Code, ClassName());
  return V;
}

void TObjeto::SetProp(int32_t Code, const Variant &Value) {
  bool Found = false;
  SetInheritedProp(Code, Value, Found);
  if (!Found)
    RaiseInvalidProp(Code, ClassName());
}

Variant TObjeto::GetAProp(int32_t Code, int32_t) { RaiseInvalidAProp(Code, ClassName()); }
void TObjeto::SetAProp(int32_t Code, int32_t, const Variant &) { RaiseInvalidAProp(Code, ClassName()); }
Variant TObjeto::GetMProp(int32_t Code, int32_t, int32_t) { RaiseInvalidAProp(Code, ClassName()); }
void TObjeto::SetMProp(int32_t Code, int32_t, int32_t, const Variant &) { RaiseInvalidAProp(Code, ClassName()); }

Variant TObjeto::GetInheritedProp(int32_t, bool &Found) {
  Found = false;
  return {};
}

void TObjeto::SetInheritedProp(int32_t, const Variant &, bool &Found) { Found = false; }

void TObjeto::Props(AByte &Codes) const { Codes.push_back(97); }
void TObjeto::Relaciones(TRelaciones &Rel) const { Rel.clear(); }

// The first test makes repeated calls cheap: after three setter calls in one batch the object is
// queued once, because the second and third find eoNotificado set. Detached copies and objects
// pending deletion stay silent.
void TObjeto::NotificarCambio() {
  if (Estado & (eoNotificado | eoCopiado | eoEliminado))
    return;
  if (!Vix)
    return;
  if (Vix->GetUpdateCount() > 0) {
    Estado |= eoNotificado;
    Vix->Encolar(this);
    return;
  }
  // The saved mark is dropped before the event fires, so a handler already sees the job as
  // modified. Configuration mode leaves the mark alone.
  if (!Vix->GetModoConfig() && ModificaGuardado())
    Vix->Excluir(eGuardado);
  if (Vix->AlModificar && PuedeNotificar())
    Vix->AlModificar(this);
}

// Holds back the event while the document is saving or calculating. NotificarCambio does not ask
// this before queueing, so a change made in an open batch is queued even then.
bool TObjeto::PuedeNotificar() const { return Vix && !Vix->Tiene(eGuardando | eCalculando); }

void TObjeto::Write(TWriter &) const {}
void TObjeto::Read(TReader &, int32_t) {}

// --- TItem ---------------------------------------------------------------------------------

TItem::TItem(TVix *Vix) : TObjeto(Vix) {}
// Cole supplies the document but is not stored: the item belongs to no collection until Sustituir
// attaches it.
TItem::TItem(TCole *Cole) : TObjeto(Cole ? Cole->GetVix() : nullptr) {}
TItem::TItem(const TItem &Source)
    : TObjeto(Source), Tag(Source.Tag), Cole(nullptr), ID(Source.ID), Activo(Source.Activo),
      OtrosDatos(Source.OtrosDatos) {}

std::unique_ptr<TObjeto> TItem::Copia() const {
  auto C = std::make_unique<TItem>(*this);
  C->Asignar(*this);
  return C;
}

// The ID is the position, so changing it swaps two items: SetID(5) on item 2 sends the former item
// 5 to position 2. Mover raises if NewID is out of range. Outside a collection the call does
// nothing.
void TItem::SetID(int32_t NewID) {
  if (Cole && NewID != ID)
    Cole->Mover(ID, NewID);
}

// Records the new position and notifies, but moves nothing. The collection calls it after the item
// is in place.
void TItem::IDCambiado(int32_t NewID) {
  ID = NewID;
  NotificarCambio();
}

void TItem::SetActivo(bool Value) {
  if (Value == Activo)
    return;
  Activo = Value;
  // Runs before the notification, so whatever a derived class adjusts here is already in place
  // when observers hear of the change.
  DoActivar();
  NotificarCambio();
}

void TItem::SetOtrosDatos(const std::string &Text) {
  OtrosDatos = Text;
  NotificarCambio();
}

// The items of a collection waiting to be freed at the end of the batch are
// gone for every observer.
bool TItem::PuedeNotificar() const {
  return Cole != nullptr && !(Cole->Estado & eoEliminado) && TObjeto::PuedeNotificar();
}

// Stays quiet while a job is being read, so loading does not raise one insertion event per item.
void TItem::AlInsertar() {
  if (Vix && !Vix->Tiene(eLeyendo) && Vix->AlInsertar)
    Vix->AlInsertar(this);
}

void TItem::AlEliminar() {
  if (Vix && Vix->AlEliminar)
    Vix->AlEliminar(this);
}

void TItem::Eliminar() {
  if (Estado & eoEliminado)
    return;
  if (Cole) {
    // The item may be freed inside this call, so nothing after it may touch a member.
    Cole->Eliminar(ID);
    return;
  }
  // An item outside any collection has no owner to free it; its creator
  // keeps it in a unique_ptr and deletes it there.
  RaiseAccionInvalida(ClassName());
}

std::string TItem::Referencia() const {
  // The first reference parameter of the string tables ("#ID") stands for the ID.
  return Texto::Reemplazar(GetFormatoRef(), Cadenas.ParametrosRef[0], Rtl::IntToStr(ID), true, true);
}

Variant TItem::GetProp(int32_t Code) {
  switch (NumeroProp(Code & ~MASCARA_VIX)) {
  case 0: return Variant(ID);
  case 1: return Variant(GetActivo());
  case 22: return Variant(Referencia());
  case 107: return Variant(Tag);
  case 108: return Variant(OtrosDatos);
  default: return TObjeto::GetProp(Code);
  }
}

// A value that cannot be converted is reported as an incorrect value, with its text, or with an
// empty text if it is an array. Numbers not listed here, such as the read-only 22, go on to
// TObjeto::SetProp, which raises unless SetInheritedProp accepts them.
void TItem::SetProp(int32_t Code, const Variant &Value) {
  try {
    switch (NumeroProp(Code & ~MASCARA_VIX)) {
    case 0: SetID(Value.ComoInt()); return;
    case 1: SetActivo(Value.ComoBool()); return;
    case 107: Tag = Value.ComoInt(); return;
    case 108: SetOtrosDatos(Value.ComoTexto()); return;
    default: break;
    }
  } catch (const EVariantError &) {
    RaiseValorIncorrecto(Value.EsArreglo() ? std::string() : Value.ComoTexto());
  }
  TObjeto::SetProp(Code, Value);
}

void TItem::Props(AByte &Codes) const {
  TObjeto::Props(Codes);
  for (uint8_t N : {0, 1, 22, 107, 108})
    Codes.push_back(N);
}

// ID and Tag are not written. Read must take the fields in this same order.
void TItem::Write(TWriter &Writer) const {
  Writer.WriteBoolean(Activo);
  Writer.WriteString(OtrosDatos);
}

// Assigns the fields directly instead of using the setters, so loading runs neither DoActivar nor
// a notification.
void TItem::Read(TReader &Reader, int32_t) {
  Activo = Reader.ReadBoolean();
  OtrosDatos = Reader.ReadString();
}

// --- TDato ------------------------------------------------------------------------------------

std::unique_ptr<TObjeto> TDato::Copia() const {
  auto C = std::make_unique<TDato>(*this);
  C->Asignar(*this);
  return C;
}

void TDato::SetCodigo(const std::string &Text) {
  if (Text == Codigo)
    return;
  Codigo = Text;
  NotificarCambio();
}

void TDato::SetDesc(const std::string &Text) {
  if (Text == Desc)
    return;
  Desc = Text;
  NotificarCambio();
}

std::string TDato::Referencia() const {
  std::string R = TItem::Referencia();
  R = Texto::Reemplazar(R, Cadenas.ParametrosRef[4], Codigo, true, true);
  return Texto::Reemplazar(R, Cadenas.ParametrosRef[5], Desc, true, true);
}

Variant TDato::GetProp(int32_t Code) {
  switch (NumeroProp(Code & ~MASCARA_VIX)) {
  case 5: return Variant(Codigo);
  case 6: return Variant(Desc);
  default: return TItem::GetProp(Code);
  }
}

void TDato::SetProp(int32_t Code, const Variant &Value) {
  switch (NumeroProp(Code & ~MASCARA_VIX)) {
  case 5: SetCodigo(Value.ComoTexto()); return;
  case 6: SetDesc(Value.ComoTexto()); return;
  default: TItem::SetProp(Code, Value);
  }
}

void TDato::Props(AByte &Codes) const {
  TItem::Props(Codes);
  Codes.push_back(5);
  Codes.push_back(6);
}

// The base fields come first, then code and description. Read depends on this order, so a change
// in one must be matched in the other.
void TDato::Write(TWriter &Writer) const {
  TItem::Write(Writer);
  Writer.WriteString(Codigo);
  Writer.WriteString(Desc);
}

void TDato::Read(TReader &Reader, int32_t Version) {
  TItem::Read(Reader, Version);
  Codigo = Reader.ReadString();
  Desc = Reader.ReadString();
}

// --- TItemActual --------------------------------------------------------------------------------

TItemActual::TItemActual(TCole *Cole) : TObjeto(Cole->GetVix()), Cole(Cole) {}

std::unique_ptr<TObjeto> TItemActual::Copia() const {
  auto C = std::make_unique<TItemActual>(*this);
  C->Asignar(*this);
  return C;
}

// Both the document and the collection must allow it, so a detached copy's holder does not depend
// on its own state alone.
bool TItemActual::PuedeNotificar() const { return TObjeto::PuedeNotificar() && Cole && Cole->PuedeNotificar(); }

// --- TCole ------------------------------------------------------------------------------------------

TCole::TCole(TVix *Vix) : TObjeto(Vix), Actual(std::make_unique<TItemActual>(this)) {}

// Builds a new TItemActual because a copied one would still point at Source. Empty positions are
// copied as empty, which keeps the copied IDs equal to the positions.
TCole::TCole(const TCole &Source)
    : TObjeto(Source), IContenedor(), Actual(std::make_unique<TItemActual>(this)), IDActual(Source.IDActual),
      DireccionOrden(Source.DireccionOrden), OrdenActivo(Source.OrdenActivo), CodigoOrden(Source.CodigoOrden) {
  Actual->Estado = eoCopiado;
  Items.reserve(Source.Items.size());
  for (const auto &It : Source.Items) {
    std::unique_ptr<TItem> C;
    if (It) {
      std::unique_ptr<TObjeto> O = It->Copia();
      C.reset(static_cast<TItem *>(O.release()));
      C->Cole = this;
      // The copies are attached to this collection from here on, so they lose the detached mark;
      // the collection itself keeps its own.
      C->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
    }
    Items.push_back(std::move(C));
  }
}

// Items go through DeleteAndNil so that one still queued in an open batch is handed to the
// document instead of leaving a dangling pointer in its queue. AlEliminar is not called on this
// path.
TCole::~TCole() {
  SoltarAncla();
  for (int32_t I = Contador(); I >= 1; --I)
    if (Items[static_cast<size_t>(I - 1)])
      DeleteAndNil(Extraer(I));
  Items.clear();
  DeleteAndNil(Actual);
}

std::unique_ptr<TObjeto> TCole::Copia() const { RaiseAccionInvalida(ClassName()); }

std::unique_ptr<TItem> TCole::Extraer(int32_t I) {
  std::unique_ptr<TItem> R = std::move(Items[static_cast<size_t>(I - 1)]);
  return R;
}

// A negative N counts as 0. Growing adds empty positions without creating items: going from 3 to 5
// leaves 4 and 5 empty, and GetItem returns null for them.
void TCole::SetContador(int32_t N) {
  N = std::max(0, N);
  if (N == Contador())
    return;
  // Only empty positions may be cut off; items in them are deleted first.
  while (Contador() > N) {
    if (Items.back())
      DeleteAndNil(std::unique_ptr<TObjeto>(Items.back().release()));
    Items.pop_back();
  }
  Items.resize(static_cast<size_t>(N));
  ContadorCambiado();
}

void TCole::ContadorCambiado() { NotificarCambio(); }

TItem *TCole::GetItem(int32_t I) const {
  if (I < 1 || I > Contador())
    RaiseIDIncorrecto(I, ClassName());
  return Items[static_cast<size_t>(I - 1)].get();
}

// Restores the rule that an item's ID equals its position. Call it after any move inside Items;
// empty positions are skipped.
void TCole::IndiceCambiado(int32_t I) {
  if (TItem *It = Items[static_cast<size_t>(I - 1)].get())
    It->IDCambiado(I);
}

// The checks come before Items grows, so a rejected item leaves the collection unchanged.
TItem *TCole::Insertar(int32_t Pos, std::unique_ptr<TItem> Item) {
  TLoteCambios Lote(Vix);
  if (!Item)
    Item = CrearItem();
  else if (!EsItemValido(Item.get()))
    throw EItemIncorrecto(Rtl::Fmt(RSItemIncorrecto.Texto(), Item->ClassName(), ClassName()));
  else if (Item->Cole)
    throw EItemInsertado(Rtl::Fmt(RSItemInsertado.Texto(), Item->ClassName()));
  Items.emplace_back();
  int32_t N = Contador();
  if (Pos < 1 || Pos > N)
    Pos = N;
  // Shifts from the end so that nothing is overwritten. With 3 items and Pos 2, N is 4: item 3
  // moves to 4, then item 2 to 3, and slot 2 is left empty for Sustituir.
  for (int32_t K = N; K > Pos; --K) {
    Items[static_cast<size_t>(K - 1)] = std::move(Items[static_cast<size_t>(K - 2)]);
    IndiceCambiado(K);
  }
  TItem *R = Item.get();
  Sustituir(Pos, std::move(Item));
  // A newly inserted item becomes the current one, except while a job is being read.
  if (Vix && !Vix->Tiene(eLeyendo))
    SetIDActual(Pos);
  ContadorCambiado();
  return R;
}

void TCole::Sustituir(int32_t I, std::unique_ptr<TItem> Item) {
  std::unique_ptr<TItem> &Slot = Items[static_cast<size_t>(I - 1)];
  if (Slot) {
    std::unique_ptr<TItem> Viejo = std::move(Slot);
    // The old item still knows its collection and ID during this call, although its slot is
    // already empty. The link is cut afterwards.
    Viejo->AlEliminar();
    Viejo->Cole = nullptr;
    // The document's queue still refers to a notified item, so it is marked and given to the
    // document to free later.
    if (Viejo->Estado & eoNotificado) {
      Viejo->Estado |= eoEliminado;
      if (Vix)
        Vix->PorLiberar(std::move(Viejo));
    }
    // Otherwise it is freed here.
  }
  if (!Item)
    return;
  // Must be cleared before IndiceCambiado, since NotificarCambio ignores an object marked
  // eoCopiado.
  Item->Estado &= static_cast<TEstadoObjeto>(~eoCopiado);
  if (Item->GetVix() != Vix)
    Item->SetVix(Vix);
  Item->Cole = this;
  TItem *P = Item.get();
  Items[static_cast<size_t>(I - 1)] = std::move(Item);
  IndiceCambiado(I);
  // Comes last, so that a handler finds the item in its slot with its document, collection and ID
  // set.
  P->AlInsertar();
}

std::unique_ptr<TItem> TCole::Sacar(int32_t I) {
  // Called for its range check; the result is not needed.
  GetItem(I);
  std::unique_ptr<TItem> Item = std::move(Items[static_cast<size_t>(I - 1)]);
  if (!Item)
    return nullptr;
  Item->AlEliminar();
  Item->Cole = nullptr;
  // The caller now owns the item and may free it at any time, so the queue must not keep a pointer
  // to it.
  if ((Item->Estado & eoNotificado) && Vix)
    Vix->Desencolar(Item.get());
  // Trades the queued mark for the detached one and keeps the other flags: 0x09 becomes 0x0A.
  Item->Estado = static_cast<TEstadoObjeto>((Item->Estado & ~eoNotificado) | eoCopiado);
  return Item;
}

void TCole::Eliminar(int32_t I) {
  TLoteCambios Lote(Vix);
  GetItem(I);
  Sustituir(I, nullptr);
  // Closes the gap left by Sustituir. Deleting position 2 of 4 moves 3 to 2 and 4 to 3, then
  // pop_back drops the empty last slot.
  for (int32_t K = I; K < Contador(); ++K) {
    Items[static_cast<size_t>(K - 1)] = std::move(Items[static_cast<size_t>(K)]);
    IndiceCambiado(K);
  }
  Items.pop_back();
  ContadorCambiado();
}

void TCole::Mover(int32_t I, int32_t J) {
  GetItem(I);
  GetItem(J);
  if (I == J)
    return;
  std::swap(Items[static_cast<size_t>(I - 1)], Items[static_cast<size_t>(J - 1)]);
  IndiceCambiado(I);
  IndiceCambiado(J);
}

// Replaces by appending, swapping and deleting. With 3 items and I = 2, the new item enters at 4,
// SetID(2) swaps it with the old one, and Eliminar(4) deletes the old one.
void TCole::SetItem(int32_t I, std::unique_ptr<TItem> Item) {
  TLoteCambios Lote(Vix);
  GetItem(I);
  TItem *Nuevo = Agregar(std::move(Item));
  Nuevo->SetID(I);
  Eliminar(Contador());
}

void TCole::Limpiar() {
  TLoteCambios Lote(Vix);
  // Going backwards always removes the last position, so no item has to shift or be renumbered.
  for (int32_t I = Contador(); I >= 1; --I)
    Eliminar(I);
  SetIDActual(0);
}

void TCole::Purgar() {
  TLoteCambios Lote(Vix);
  // Goes backwards because Eliminar shifts the later items down, and those have already been
  // visited. Empty positions are removed too.
  for (int32_t I = Contador(); I >= 1; --I) {
    TItem *It = Items[static_cast<size_t>(I - 1)].get();
    if (!It || It->PuedePurgarse())
      Eliminar(I);
  }
  // Stores the current position again, cut to the new count, and announces it.
  SetIDActual(GetIDActual());
}

void TCole::Ordenar(int32_t From, int32_t To, const TComparaItems &Compare) {
  if (To == 0)
    To = Contador();
  From = std::max(1, From);
  To = std::max(1, std::min(To, Contador()));
  if (To <= From)
    return;
  TLoteCambios Lote(Vix);
  // Hoare's scheme with the middle element as pivot, as the old program
  // sorted: equal elements end where it put them.
  std::function<void(int32_t, int32_t)> Ordena = [&](int32_t Lo, int32_t Hi) {
    // The pivot is kept as a pointer to the item, so it stays the same when swaps move that item.
    // For positions 1 to 4 it is the item at 2.
    TItem *P = Items[static_cast<size_t>((Lo + Hi) / 2 - 1)].get();
    int32_t I = Lo, J = Hi;
    do {
      // Neither scan has a bounds test, so Compare must be strict: it has to return false for an
      // item against itself, or the scan could run past the pivot and out of the array.
      while (Compare(Items[static_cast<size_t>(I - 1)].get(), P))
        ++I;
      while (Compare(P, Items[static_cast<size_t>(J - 1)].get()))
        --J;
      if (I <= J) {
        std::swap(Items[static_cast<size_t>(I - 1)], Items[static_cast<size_t>(J - 1)]);
        ++I;
        --J;
      }
    } while (I <= J);
    if (Lo < J)
      Ordena(Lo, J);
    if (I < Hi)
      Ordena(I, Hi);
  };
  Ordena(From, To);
  // IDs are renewed after the whole sort because ComparaCampo breaks ties by ID, which must stay
  // stable while items are moving.
  for (int32_t K = From; K <= To; ++K)
    IndiceCambiado(K);
}

// The three settings are stored first because ComparaCampo reads them from the fields during the
// sort. They remain afterwards for the getters.
void TCole::OrdenarPor(int32_t Code, int32_t From, int32_t To, int32_t Direction, int32_t ActiveOrder) {
  CodigoOrden = Code;
  DireccionOrden = Direction;
  OrdenActivo = ActiveOrder;
  Ordenar(From, To, [this](TItem *A, TItem *B) { return ComparaCampo(A, B); });
}

bool TCole::ComparaCampo(TItem *P1, TItem *P2) {
  Variant V1 = P1->GetProp(CodigoOrden), V2 = P2->GetProp(CodigoOrden);
  if (V1.EsObjeto())
    V1 = Variant(V1.ComoTexto());
  if (V2.EsObjeto())
    V2 = Variant(V2.ComoTexto());
  // Activity outranks the field and ignores the direction: a positive OrdenActivo puts active
  // items first, a negative one puts them last, and 0 leaves activity out.
  if (OrdenActivo != 0 && P1->GetActivo() != P2->GetActivo())
    return P1->GetActivo() ? OrdenActivo > 0 : OrdenActivo < 0;
  TRelacionVar R;
  try {
    R = Comparar(V1, V2);
  } catch (const EVariantError &) {
    // Values that cannot be compared as they are get compared as text, so a mixed column still
    // sorts.
    R = static_cast<TRelacionVar>(Texto::CompararCadenas(V1.ComoTexto(), V2.ComoTexto()));
  }
  // Ties go to the lower ID when ascending, which includes direction 0, and to the higher ID when
  // descending.
  if (DireccionOrden >= 0)
    return R == TRelacionVar::Menor || (R == TRelacionVar::Igual && P1->GetID() < P2->GetID());
  return R == TRelacionVar::Mayor || (R == TRelacionVar::Igual && P1->GetID() > P2->GetID());
}

TItem *TCole::Buscar(const std::string &Text) const {
  std::string Buscado = Texto::Recortar(Text);
  for (const auto &It : Items)
    if (It && Texto::MismoTexto(Texto::Recortar(It->Referencia()), Buscado))
      return It.get();
  return nullptr;
}

// Deleting items does not adjust IDActual, so the cut is made on reading: a stored 5 with 3 items
// left gives 3.
int32_t TCole::GetIDActual() const { return std::min(IDActual, Contador()); }

TItem *TCole::GetActual() const {
  int32_t I = GetIDActual();
  return I > 0 ? Items[static_cast<size_t>(I - 1)].get() : nullptr;
}

// Ignored while the document is notifying, so a handler cannot change the current item at that
// time. ReasignarIDActual receives N by reference and may replace it before it is stored.
void TCole::SetIDActual(int32_t N) {
  if (Vix && Vix->Tiene(eNotificando))
    return;
  N = std::clamp(N, 0, Contador());
  ReasignarIDActual(N);
  IDActual = N;
  Actual->NotificarCambio();
}

void TCole::SetActual(TItem *Item) {
  if (!Item) {
    SetIDActual(0);
    return;
  }
  // An ID means something only within its own collection; without this test an item from another
  // one would select whatever sits at the same position here.
  if (Item->GetCole() != this)
    throw EItemNoCole(Rtl::Fmt(RSItemNoCole.Texto(), Item->ClassName()));
  SetIDActual(Item->GetID());
}

TItemArray TCole::GetSeleccion() {
  TItemArray Sel;
  if (Vix && Vix->LeeSeleccion)
    Vix->LeeSeleccion(this, Sel);
  return Sel;
}

Variant TCole::GetProp(int32_t Code) {
  switch (NumeroProp(Code)) {
  case 75: return Variant(Contador());
  case 76: return Variant(GetIDActual());
  case 81: return Variant::Objeto(GetActual());
  case 171: {
    TItemArray Sel = GetSeleccion();
    if (Sel.empty())
      return {};
    // The array is 1-based like the collections: two selected items give bounds 1 to 2. An empty
    // selection gives an empty Variant, not an empty array.
    Variant V = Variant::Arreglo({1}, {static_cast<int32_t>(Sel.size())});
    for (size_t K = 0; K < Sel.size(); ++K)
      V.ElementoMut(static_cast<int32_t>(K + 1)) = Variant::Objeto(Sel[K]);
    return V;
  }
  default:
    // Other numbers are answered by the current item, so 97 also goes to it and not to TObjeto.
    // With no current item the result is empty.
    if (TItem *It = GetActual())
      return It->GetProp(Code);
    return {};
  }
}

void TCole::SetProp(int32_t Code, const Variant &Value) {
  switch (NumeroProp(Code)) {
  case 76:
    SetIDActual(Value.ComoInt());
    return;
  case 81: {
    IDravo *Obj = VarAsIDravo(Value);
    SetActual(dynamic_cast<TItem *>(Obj));
    return;
  }
  default:
    // Other numbers are written to the current item; without one the write is ignored.
    if (TItem *It = GetActual())
      It->SetProp(Code, Value);
  }
}

Variant TCole::GetAProp(int32_t Code, int32_t Index) {
  // Index 0 stands for the current item, which may be none; other indexes are range-checked by
  // GetItem.
  if (NumeroProp(Code) == 77)
    return Variant::Objeto(Index == 0 ? GetActual() : GetItem(Index));
  return TObjeto::GetAProp(Code, Index);
}

void TCole::SetAProp(int32_t Code, int32_t Index, const Variant &Value) {
  if (NumeroProp(Code) != 77)
    TObjeto::SetAProp(Code, Index, Value);
  // The Variant names an object that lives elsewhere: a copy takes its place.
  auto *Item = dynamic_cast<TItem *>(VarAsIDravo(Value));
  if (!Item)
    RaiseCastError();
  std::unique_ptr<TObjeto> C = Item->Copia();
  SetItem(Index, std::unique_ptr<TItem>(static_cast<TItem *>(C.release())));
}

void TCole::Props(AByte &Codes) const {
  TObjeto::Props(Codes);
  for (uint8_t N : {75, 77, 76, 81, 171})
    Codes.push_back(N);
}

// The items and the holder of the current item must follow, or they would go on reporting their
// changes to the former document.
void TCole::SetVix(TVix *NuevoVix) {
  TObjeto::SetVix(NuevoVix);
  for (auto &It : Items)
    if (It)
      It->SetVix(NuevoVix);
  Actual->SetVix(NuevoVix);
}

// --- TAutoCole ----------------------------------------------------------------------------------

TAutoCole::~TAutoCole() {
  // The items belong elsewhere: forget them without freeing.
  for (auto &It : Items)
    (void)It.release();
  // The TCole destructor runs next and would free any item still in the array.
  Items.clear();
}

std::unique_ptr<TObjeto> TAutoCole::Copia() const { RaiseAccionInvalida(ClassName()); }

// The unique_ptr only borrows the item here, and the destructor releases it unfreed. Inherited
// calls that free a position, such as Sustituir or SetContador, are meant for owned items.
void TAutoCole::AddItem(TItem *Item) {
  if (Item)
    Items.emplace_back(Item);
}

int32_t TAutoCole::PosicionDe(const TItem *Item) const {
  for (size_t K = 0; K < Items.size(); ++K)
    if (Items[K].get() == Item)
      return static_cast<int32_t>(K + 1);
  return 0;
}

TItem *TAutoCole::Insertar(int32_t, std::unique_ptr<TItem>) { RaiseAccionInvalida(ClassName()); }
void TAutoCole::Eliminar(int32_t) { RaiseAccionInvalida(ClassName()); }
void TAutoCole::Limpiar() { RaiseAccionInvalida(ClassName()); }
void TAutoCole::Purgar() { RaiseAccionInvalida(ClassName()); }

// --- Shared routines --------------------------------------------------------------------------

void DeleteAndNil(std::unique_ptr<TObjeto> Obj) {
  if (!Obj)
    return;
  if ((Obj->Estado & eoNotificado) && Obj->GetVix()) {
    Obj->Estado |= eoEliminado;
    // Read before the move, because Obj is empty once it has been handed over.
    TVix *V = Obj->GetVix();
    V->PorLiberar(std::move(Obj));
  }
}

void ComprobarCopia(const TObjeto &Target, const TObjeto &Source) {
  if (typeid(Target) != typeid(Source))
    throw ECopiaInvalida();
}

int32_t SiguienteSerie() {
  // The first stamp is 1, and the atomic increment gives different values to threads that call at
  // the same time.
  static std::atomic<int32_t> Serie{0};
  return ++Serie;
}

// Call it before changing the setting: a refusal leaves by exception, and the caller's change must
// not have happened yet. With no patterns there is nothing to lose and no question is asked.
void ConfirmarLimpiarSolucion(TVix *Vix) {
  if (Vix->GetModoConfig()) {
    Vix->AgregarPendiente(cpLimpiarSol);
    return;
  }
  if (Vix->GetPatrones()->Contador() == 0)
    return;
  if (Host().MsgConfirmar(RSConfirmarLimpiar.Texto(), mrYes, false) != mrYes)
    throw ELimpiarSolucion();
  Vix->GetPatrones()->Limpiar();
}

// Remembers how many exceptions are in flight, so the destructor can tell a new one from one that
// was already unwinding when the batch opened.
TLoteCambios::TLoteCambios(TVix *Vix) : Vix(Vix), Excepciones(std::uncaught_exceptions()) {
  if (Vix)
    Vix->ComenzarActualizacion();
}

// Closing the batch may throw, and a destructor without noexcept(false) would then end the
// program. A batch opened during unwinding starts with a count of 1 and finds 1 again here, so it
// closes normally; a count of 2 means its own scope failed.
TLoteCambios::~TLoteCambios() noexcept(false) {
  if (!Vix)
    return;
  if (std::uncaught_exceptions() > Excepciones) {
    // Already unwinding: close the batch but never throw a second exception.
    try {
      Vix->FinalizarActualizacion();
    } catch (...) {
    }
    return;
  }
  Vix->FinalizarActualizacion();
}
