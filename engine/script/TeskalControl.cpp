// TeskalControl.cpp - built-ins: control forms, variables, function references, host object.
//
// Each handler decides which of its arguments run, in which order and how
// often; a skipped argument is stepped over by its length without running.
#include "model/AplDravo.h"
#include "script/TeskalFunciones.h"

#include "script/Teskal.h"
#include "script/TeskalCodigo.h"
#include "script/TeskalMensajes.h"

#include "model/Rtl.h"
#include "model/VixProps.h"

#include <filesystem>

namespace TeskalFunciones {

namespace {
void SaltarResto(TTeskal &T) {
  while (!T.Eof())
    T.PasarExpresion();
}
} // namespace

// (SI cond [then [else]])
void Si(TTeskal &T, Variant &R) {
  bool Cierto = !TTeskal::VarIsFalse(T.Arg());
  if (!Cierto && !T.Eof())
    T.PasarExpresion();
  T.ExpresionDef(R);
  if (Cierto && !T.Eof())
    T.PasarExpresion();
}

// (HAZ e1 e2 ...)
void Haz(TTeskal &T, Variant &R) {
  R = Variant();
  while (!T.Eof())
    T.Expresion(R);
}

// (REPITE n body...)
void Repite(TTeskal &T, Variant &R) {
  int32_t N = T.ArgEntero();
  const uint8_t *Cuerpo = T.Posicion();
  R = Variant();
  // An empty body does nothing however often it runs, and would spin
  // without a node the step bound or a cancel could see.
  if (T.Eof())
    N = 0;
  for (int32_t I = 0; I < N; ++I) {
    T.IrA(Cuerpo);
    while (!T.Eof())
      T.Expresion(R);
  }
  SaltarResto(T);
}

// (MIENTRAS cond body...)
void Mientras(TTeskal &T, Variant &R) {
  const uint8_t *Inicio = T.Posicion();
  R = Variant();
  while (true) {
    T.IrA(Inicio);
    if (TTeskal::VarIsFalse(T.Arg()))
      break;
    while (!T.Eof())
      T.Expresion(R);
  }
  SaltarResto(T);
}

// (COND c1 v1 c2 v2 ...)
void Cond(TTeskal &T, Variant &R) {
  R = Variant();
  while (!T.Eof()) {
    if (TTeskal::VarIsFalse(T.Arg())) {
      T.PasarExpresion();
      continue;
    }
    T.Expresion(R);
    while (!T.Eof())
      T.PasarParExpresiones();
    return;
  }
}

// (CAPTURA expr): the message of a caught error, else empty
void Captura(TTeskal &T, Variant &R) {
  TTeskal::TEstado Estado = T.Estado();
  try {
    Variant Tmp;
    T.Expresion(Tmp);
    R = Variant();
  } catch (const ETeskalExit &) {
    throw;
  } catch (const ETeskalStop &) {
    throw;
  } catch (const std::exception &E) {
    std::string Mensaje = E.what();
    T.Restaurar(Estado);
    T.PasarExpresion();
    R = Variant(Mensaje);
  }
}

// (PROPAGA [value])
void Propaga(TTeskal &T, Variant &) { throw ETeskalUser(T.ArgDef().ComoTexto()); }

// (SALE)
void Sale(TTeskal &, Variant &) { throw ETeskalExit(); }

// (CAPTURA-EVENTOS body [object]): the object's job holds its change
// notifications back until the body has run.
void CapturaEventos(TTeskal &T, Variant &R) {
  const uint8_t *Cuerpo = T.Posicion();
  T.PasarExpresion();
  Variant Obj;
  T.ExpIDravo(Obj);
  const uint8_t *Fin = T.Posicion();
  IDravo *D = Obj.GetObjeto();
  T.IrA(Cuerpo);
  bool Lote = D && TTeskal::FLoteCambios;
  if (Lote)
    T.SincronizarLlamada([&] { TTeskal::FLoteCambios(D, true); });
  struct TFinLote {
    TTeskal &T;
    IDravo *D;
    bool Activo;
    ~TFinLote() {
      if (Activo)
        T.SincronizarLlamada([&] { TTeskal::FLoteCambios(D, false); });
    }
  } FinLote{T, D, Lote};
  T.Expresion(R);
  T.IrA(Fin);
}

// (SEA var value var value ...)
void Sea(TTeskal &T, Variant &R) {
  do {
    int32_t Indice = T.VarIndex();
    Variant Valor = T.Arg();
    T.Slot(Indice) = Valor;
    R = std::move(Valor);
  } while (!T.Eof());
}

// (TIPO value)
void Tipo(TTeskal &T, Variant &R) { R = Variant(T.Arg().NombreTipo()); }

// (SUBTIPO value)
void SubTipo(TTeskal &T, Variant &R) {
  Variant V = T.Arg();
  // A job object's class is asked where the object may be freed.
  T.SincronizarLlamada([&] { R = Variant(T.SubTipo(V)); });
}

// (FUNCTION name): the name was resolved by the compiler
void Funcion(TTeskal &T, Variant &R) { T.RefFuncion(R); }

// (APLICA fn args...)
void Aplica(TTeskal &T, Variant &R) {
  Variant Fn = T.Arg();
  T.LlamarReferencia(Fn, R);
}

// (ESTE [object])
void Este(TTeskal &T, Variant &R) {
  if (!T.Eof()) {
    Variant Obj;
    T.ExpIDravo(Obj);
    T.SetHost(Obj);
  }
  R = T.GetHost();
}

// (CON object expr): expr runs with object as host; the value is the object
void Con(TTeskal &T, Variant &R) {
  Variant Obj = T.Arg();
  if (!Obj.EsObjeto() && !Obj.EsVector())
    throw EVariantTypeCastError();
  Variant Anterior = T.GetHost();
  T.SetHost(Obj);
  struct TRestaurar {
    TTeskal &T;
    Variant &Anterior;
    ~TRestaurar() { T.SetHost(Anterior); }
  } Restaurar{T, Anterior};
  Variant Tmp;
  T.Expresion(Tmp);
  R = Obj;
}

// (APL)
void Apl(TTeskal &T, Variant &R) {
  if (!TTeskal::FAplicacion)
    NoDisponible(T, R);
  R = Variant::Objeto(TTeskal::FAplicacion);
}

// (PLUGIN name): a reference to the script plug-in of that library, called
// with APLICA.
void Plugin(TTeskal &T, Variant &R) {
  std::string Nombre = T.ArgTexto();
  if (auto *Apl = dynamic_cast<TAplDravo *>(TTeskal::FAplicacion))
    if (TTeskalPlugIn *P = Apl->BuscarTeskalPlugIn(Nombre))
      for (int32_t I = 0; I < Apl->ContadorTeskalPlugIns(); ++I)
        if (Apl->GetTeskalPlugIn(I) == P) {
          R = Variant::FunTeskal('E', I);
          return;
        }
  if (!std::filesystem::path(Nombre).has_extension())
    Nombre += ".dll";
  throw EVix(Rtl::Fmt(RSTeskalPluginNoEncontrado.Texto(), Nombre));
}

// (PARAMCMD [i])
void ParamCmd(TTeskal &T, Variant &R) {
  int32_t I = T.ArgDef().ComoInt();
  const auto &A = TTeskal::FArgumentos;
  R = Variant(I >= 0 && static_cast<size_t>(I) < A.size() ? A[static_cast<size_t>(I)] : std::string());
}

// (CUENTACMD): arguments after the program's path
void CuentaCmd(TTeskal &, Variant &R) {
  size_t N = TTeskal::FArgumentos.size();
  R = Variant(static_cast<int32_t>(N > 0 ? N - 1 : 0));
}

void NoDisponible(TTeskal &T, Variant &) {
  uint32_t L = T.LlamadaActual();
  throw ETeskal(Rtl::Fmt(RSTeskalNoDisponible.Texto(),
                         T.GetFunctionName(static_cast<char>(L >> 16), static_cast<int32_t>(L & 0xFFFF))));
}

} // namespace TeskalFunciones
