// VixUtilsItems.cpp - routines over job items.
#include "model/VixUtilsItems.h"

#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"

#include <cmath>

// Converts job items to and from text and Variant values: IDs and references are joined into
// lists, and references are resolved back into items of a collection. Resolution runs through
// RefToItem, which ItemsFromList calls per entry and VarToItem falls back to for values that are
// not objects. Items travel as plain pointers and none is freed here. The last routine measures
// the distance between two point-like values.
std::string ItemIDToStr(const TItem *Item) { return Item ? Rtl::IntToStr(Item->GetID()) : std::string(); }

std::string ListaIDs(const TItemArray &Items) {
  std::string R;
  for (size_t K = 0; K < Items.size(); ++K) {
    if (K)
      R += ',';
    R += ItemIDToStr(Items[K]);
  }
  return R;
}

int32_t ItemInArray(const TItemArray &Items, const TItem *Item) {
  for (size_t K = 0; K < Items.size(); ++K)
    if (Items[K] == Item)
      return static_cast<int32_t>(K);
  return -1;
}

TItem *RefToItem(const std::string &Text, const TCole &Cole) {
  int32_t N;
  // Number reading comes first, so a reference text that parses as an integer is taken as a
  // position and never reaches Buscar.
  if (Rtl::TryStrToInt(Text, N))
    return N < 1 ? nullptr : Cole.GetItem(N);
  return Cole.Buscar(Text);
}

TItem *VarToItem(const Variant &V, const TCole &Cole) {
  if (V.EsObjeto()) {
    auto *Item = dynamic_cast<TItem *>(V.GetObjeto());
    if (Item && Cole.EsItemValido(Item))
      return Item;
    // An object that is refused is not retried as text; the error carries its class name, or "nil"
    // for an empty object value.
    IDravo *Obj = V.GetObjeto();
    RaiseTipoIncorrecto(Obj ? Obj->ClassName() : "nil");
  }
  return RefToItem(V.ComoTexto(), Cole);
}

TItemArray ItemsFromList(std::string_view Text, const TCole &Cole, char32_t Delim) {
  TItemArray R;
  for (const std::string &Ref : ListToValues(Text, Delim))
    if (TItem *I = RefToItem(Ref, Cole))
      R.push_back(I);
  return R;
}

std::string ListFromItems(const TItemArray &Items, char32_t Delim) {
  TListaCadenas L(Delim);
  // Null entries add empty text, so the other references keep their positions.
  for (TItem *I : Items)
    L.Add(I ? I->Referencia() : std::string());
  return Items.empty() ? std::string() : L.GetDelimitedText();
}

void SafeItemArray(const TItemArray &Items, Variant &V) {
  if (Items.empty()) {
    V = Variant();
    return;
  }
  // Bounds start at 1, hence K + 1 below: three items fill elements 1 to 3.
  V = Variant::Arreglo({1}, {static_cast<int32_t>(Items.size())});
  for (size_t K = 0; K < Items.size(); ++K)
    V.ElementoMut(static_cast<int32_t>(K + 1)) = Variant::Objeto(Items[K]);
}

namespace {

void PuntoDe(const Variant &V, double &X, double &Y) {
  if (V.EsVector()) {
    X = V.VecX();
    Y = V.VecY();
    return;
  }
  IDravo *Obj = VarAsIDravo(V);
  if (!Obj)
    RaiseCastError();
  X = Obj->GetProp(128).ComoDouble();
  Y = Obj->GetProp(129).ComoDouble();
}

} // namespace

double edist(const Variant &V1, const Variant &V2) {
  double X1, Y1, X2, Y2;
  PuntoDe(V1, X1, Y1);
  PuntoDe(V2, X2, Y2);
  return std::sqrt((X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2));
}
