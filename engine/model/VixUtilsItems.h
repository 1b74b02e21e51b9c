// VixUtilsItems.h - small routines over job items: IDs, references and lists of them.
#pragma once

#include "model/Objeto.h"

#include <string>
#include <string_view>

// The item's ID as text; "" for none.
std::string ItemIDToStr(const TItem *Item);
// The IDs as comma-separated text ("1,4,7"); "" for an empty list.
std::string ListaIDs(const TItemArray &Items);
// 0-based index of the first slot holding Item, -1 when absent.
int32_t ItemInArray(const TItemArray &Items, const TItem *Item);
// A number n: none for n < 1, else item n (EIDIncorrecto past the count);
// any other text: the item whose reference matches, or none.
TItem *RefToItem(const std::string &Text, const TCole &Cole);
// A job object of the collection's class, else ETipoIncorrecto; any other value by RefToItem.
TItem *VarToItem(const Variant &V, const TCole &Cole);
// The items named by the delimited references; unknown references are skipped.
TItemArray ItemsFromList(std::string_view Text, const TCole &Cole, char32_t Delim);
std::string ListFromItems(const TItemArray &Items, char32_t Delim);
// An array [1..n] of job-object values; none for an empty list.
void SafeItemArray(const TItemArray &Items, Variant &V);
// Distance between two point-like values (vectors, or objects with properties X and Y).
double edist(const Variant &V1, const Variant &V2);
