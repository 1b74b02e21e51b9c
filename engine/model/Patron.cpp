// Patron.cpp - cutting patterns.
#include "model/Patron.h"

TPatron *TPatron::Proximo() const {
  if (!Cole)
    return nullptr;
  for (int32_t I = ID + 1; I <= Cole->Contador(); ++I)
    if (TItem *P = Cole->GetItem(I); P && P->GetActivo())
      return static_cast<TPatron *>(P);
  return nullptr;
}

TPatron *TPatron::Anterior() const {
  if (!Cole)
    return nullptr;
  for (int32_t I = ID - 1; I >= 1; --I)
    if (TItem *P = Cole->GetItem(I); P && P->GetActivo())
      return static_cast<TPatron *>(P);
  return nullptr;
}
