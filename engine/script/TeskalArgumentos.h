// TeskalArgumentos.h - object arguments of the job-model built-ins and the
// live objects they name.
//
// Arguments are read in the running thread; the objects behind them are
// looked up only in the main thread (inside SincronizarLlamada), since that
// is where they may be deleted. A value of the wrong kind is "Tipo de dato
// incorrecto".
#pragma once

#include "script/Teskal.h"

#include "model/Objeto.h"
#include "model/Variant.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

namespace TeskalFunciones {

// A required object argument.
inline Variant ArgObjeto(TTeskal &T) {
  Variant V = T.Arg();
  if (!V.EsObjeto())
    throw EVariantTypeCastError();
  return V;
}

// An optional object argument: the host object when omitted.
inline Variant ArgObjetoDef(TTeskal &T) {
  Variant V;
  T.ExpIDravo(V);
  return V;
}

// Main thread: the live object a value names.
inline IDravo *Objeto(const Variant &V) {
  IDravo *D = V.GetObjeto();
  if (!D)
    throw EVariantTypeCastError();
  return D;
}

template <class C> C *De(const Variant &V) {
  auto *P = dynamic_cast<C *>(Objeto(V));
  if (!P)
    throw EVariantTypeCastError();
  return P;
}

// Main thread: the job itself, or the job that owns the object.
inline TVix *VixDe(const Variant &V) {
  IDravo *D = Objeto(V);
  if (auto *X = dynamic_cast<TVix *>(D))
    return X;
  if (auto *O = dynamic_cast<TObjeto *>(D))
    if (O->GetVix())
      return O->GetVix();
  throw EVariantTypeCastError();
}

} // namespace TeskalFunciones
