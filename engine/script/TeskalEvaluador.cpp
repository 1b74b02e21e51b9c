// TeskalEvaluador.cpp - runs Teskal byte code: a recursive walk over the nodes.
//
// Values live on one value stack: the globals, then one frame per user-function
// call in progress. Calls dispatch on their kind byte and 16-bit index without
// name look-ups. Every run error leaves through DoRun, which adds the list of
// functions in progress (ErrorEjecucion).
//
// The walk recurses natively once per call node, so besides the language's own
// value-stack limit the evaluator watches the native stack of the running
// thread (ComprobarPilaNativa) and raises the same "Stack Overflow" before the
// thread's stack can run out.
#include "model/AplDravo.h"
#include "script/Teskal.h"

#include "script/TeskalArchivo.h"
#include "script/TeskalCodigo.h"
#include "script/TeskalFunciones.h"
#include "script/TeskalMensajes.h"
#include "script/TeskalNombres.h"
#include "script/VarVec.h"

#include "model/Objeto.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <unordered_set>

using namespace TeskalCodigo;

TTeskal::TTeskalCompiledCallBack TTeskal::FCompiledCallBack;
TTeskal::TTeskalConsoleCallBack TTeskal::FConsoleCallBack;
IDravo *TTeskal::FAplicacion = nullptr;
std::vector<std::string> TTeskal::FArgumentos;
std::vector<std::string> TTeskal::FCarpetasBusqueda;
std::string TTeskal::FCarpetaTrabajos;
std::function<void(IDravo *, bool)> TTeskal::FLoteCambios;

namespace {

[[noreturn]] void Danado() { throw ETeskal(RSTeskalCodigoDanado.Texto()); }

// Strings of the code are Windows-1252 bytes; most are plain ASCII.
std::string TextoDeCodigo(const uint8_t *P, size_t N) {
  const char *C = reinterpret_cast<const char *>(P);
  for (size_t I = 0; I < N; ++I)
    if (P[I] >= 0x80)
      return Texto::Cp1252AUtf8(std::string_view(C, N));
  return std::string(C, N);
}

// Native stack kept free below the deepest call: room for a built-in's own
// work and for the exception machinery that unwinds the recursion.
constexpr uintptr_t ReservaNativa = 256 * 1024;

bool EsIndexada1(int32_t P) { return P == 77 || P == 94 || P == 96 || P == 104 || P == 105 || P == 130 || P == 131; }
bool EsIndexada2(int32_t P) { return P == 102 || P == 103; }

} // namespace

TTeskal::TTeskal(IDravo *Host) : FHost(Variant::Objeto(Host)) { FGlobales.emplace_back(); }

TTeskal::~TTeskal() {
  // What this interpreter took of a budget still in force goes back to it
  // (a label read by another label ends before the run that asked for it).
  TPresupuestoTeskal *P = TPresupuestoTeskal::Vigente();
  if (P && P->GetSerie() == FSerieReservada)
    P->Liberar(FBytesReservados);
}

// --- Bounded work ---------------------------------------------------------------------------

TTeskal::TEnPresupuesto::TEnPresupuesto(TTeskal &Interprete) : T(Interprete), Anterior(Interprete.FPresupuesto) {
  if (T.FLimitePasos <= 0)
    return;
  Ambito.emplace(T.FLimitePasos, T.FLimiteBytes);
  TPresupuestoTeskal &P = Ambito->Presupuesto();
  T.FPresupuesto = &P;
  // The bytes taken in an earlier budget are still held by the values.
  if (T.FSerieReservada != P.GetSerie()) {
    P.Asumir(T.FBytesReservados);
    T.FSerieReservada = P.GetSerie();
  }
}

TTeskal::TEnPresupuesto::~TEnPresupuesto() { T.FPresupuesto = Anterior; }

void TTeskal::PasosAgotados() const { throw ETeskalStop(FPresupuesto->MensajePasos()); }

void TTeskal::CargarPasos(int64_t Pasos) {
  if (FPresupuesto && Pasos > 0 && !FPresupuesto->Gastar(Pasos))
    PasosAgotados();
}

void TTeskal::ReservarMemoria(int64_t Bytes) {
  if (!FPresupuesto || Bytes <= 0)
    return;
  if (!FPresupuesto->Reservar(Bytes))
    throw ETeskal(Rtl::Fmt(RSTeskalLimite.Texto(), FPresupuesto->GetLimiteBytes(), RSTeskalBytesMemoria.Texto()));
  FBytesReservados += Bytes;
  CargarPasos(Bytes / BytesPorPaso);
}

namespace {

// Bytes a value adds when it is made: a string's characters; an array that
// nobody else holds yet, its own storage. Arrays inside arrays were counted
// when they were made.
int64_t BytesNuevos(const Variant &V) {
  return V.ArregloCompartido() ? 0 : static_cast<int64_t>(V.BytesPropios());
}

} // namespace

int64_t TTeskal::MedirRetenido() {
  int64_t Bytes = static_cast<int64_t>(FTextoSalida.size() + FPila.size() * sizeof(Variant));
  for (const std::string &S : FDiccionario)
    Bytes += static_cast<int64_t>(S.size());
  // Arrays are walked with a stack of their own and counted once, however
  // many values share them: a script can nest them as deep as it likes.
  std::unordered_set<const void *> Vistos;
  std::vector<const Variant *> Pendientes;
  for (const Variant &V : FPila)
    Pendientes.push_back(&V);
  int64_t Visitados = 0;
  while (!Pendientes.empty()) {
    const Variant *V = Pendientes.back();
    Pendientes.pop_back();
    ++Visitados;
    if (V->EsTexto()) {
      Bytes += static_cast<int64_t>(V->RawString().size());
      continue;
    }
    const std::vector<Variant> *E = V->Elementos();
    if (!E || !Vistos.insert(E).second)
      continue;
    Bytes += static_cast<int64_t>(E->size() * sizeof(Variant));
    for (const Variant &X : *E)
      Pendientes.push_back(&X);
  }
  CargarPasos(Visitados / 8);
  return Bytes;
}


// --- Running ------------------------------------------------------------------------------

Variant TTeskal::Run(const std::string &Code, bool Coded) {
  if (Code.empty())
    return Variant();
  // Compiling and running share one budget.
  TEnPresupuesto Presupuesto(*this);
  std::string Codigo;
  if (Coded) {
    CargarPasos(static_cast<int64_t>(Code.size()) / BytesFuentePorPaso);
    CargarPrograma(Code, Codigo);
  } else {
    Codigo = Compila(Code, true);
  }
  return EjecutarDesde(Codigo, 0);
}

Variant TTeskal::EjecutarDesde(const std::string &Codigo, size_t Desde) {
  if (Desde >= Codigo.size() || Codigo.find_first_not_of(" \t\r\n", Desde) == std::string::npos)
    return Variant();
  TEnPresupuesto Presupuesto(*this);
  // A report runs the same code, behind its start script's, for every cell.
  CargarPasos(static_cast<int64_t>(Codigo.size()) / BytesPorPaso);
  // Between runs nothing but the interpreter's own values holds memory: when
  // its takings have grown by half of what is left, they become what those
  // values hold now, so that a report's many cells pay for what they keep.
  if (FPresupuesto && Presupuesto.Exterior() &&
      FBytesReservados - FBytesMedidos > (FPresupuesto->GetLimiteBytes() - FBytesMedidos) / 2) {
    const int64_t Retenido = MedirRetenido();
    FPresupuesto->Liberar(FBytesReservados);
    FPresupuesto->Asumir(Retenido);
    FBytesReservados = FBytesMedidos = Retenido;
  }
  FCodigo = Codigo;
  FCodigoBase = reinterpret_cast<const uint8_t *>(FCodigo.data());
  FCodigoPtr = FCodigoBase + Desde;
  Variant Result;
  DoRun(Result);
  return Result;
}

void TTeskal::DoRun(Variant &Result) {
  Result = Variant();
  FBase = 0;
  FCancelado = false;
  FTextoSalida.clear();
  FSalidaReservada = 0;
  FPilaLlamadas.clear();
  FijarLimitePila();
  const uint8_t *Fin = FCodigoBase + FCodigo.size();
  try {
    // Top-level nodes start without the cancel check of Expresion.
    while (FCodigoPtr < Fin) {
      switch (*FCodigoPtr) {
      case tagLlamada:
        Funcion(Result);
        break;
      case tagValor:
        Valor(Result);
        break;
      case tagTexto: {
        uint16_t N = Lee16(FCodigoPtr + 1);
        FTextoSalida += ResolveString(TextoDeCodigo(FCodigoPtr + 3, N));
        ComprobarSalida();
        FCodigoPtr += CabeceraNodo + N;
        Result = Variant();
        break;
      }
      default:
        Danado();
      }
    }
  } catch (const ETeskalExit &) {
    FPilaLlamadas.clear();
  } catch (const ETeskalUser &) {
    FPilaLlamadas.clear();
    throw;
  } catch (const ETeskalStop &) {
    FPilaLlamadas.clear();
    throw;
  } catch (const EVariantTypeCastError &E) {
    ErrorEjecucion(E, EVariantTypeCastError().what());
  } catch (const EVariantInvalidOpError &E) {
    ErrorEjecucion(E, EVariantInvalidOpError().what());
  } catch (const std::exception &E) {
    ErrorEjecucion(E, E.what());
  }
}

void TTeskal::ErrorEjecucion(const std::exception &, const std::string &Mensaje) {
  // A deep recursion has thousands of calls in progress: the message keeps
  // the outermost and the innermost ones and says how many it leaves out.
  constexpr size_t Extremo = 10;
  std::string Lista;
  const size_t N = FPilaLlamadas.size();
  for (size_t I = 0; I < N; ++I) {
    if (I == Extremo && N > 2 * Extremo) {
      Lista += Rtl::Fmt(RSTeskalLlamadasOmitidas.Texto(), static_cast<int64_t>(N - 2 * Extremo)) + " ";
      I = N - Extremo - 1;
      continue;
    }
    uint32_t L = FPilaLlamadas[I];
    Lista += GetFunctionName(static_cast<char>(L >> 16), static_cast<int32_t>(L & 0xFFFF)) + " ";
  }
  FPilaLlamadas.clear();
  throw ETeskal(Rtl::Fmt(RSTeskalErrorEjecucion.Texto(), Mensaje, Lista));
}

void TTeskal::FijarLimitePila() {
  // Asked once per thread: on the main thread the answer comes from reading
  // the process's memory map, and a report or a curve starts a run per cell
  // or point.
  thread_local std::optional<uintptr_t> LimiteHilo;
  if (!LimiteHilo) {
    LimiteHilo = 0;
    pthread_attr_t Atributos;
    if (pthread_getattr_np(pthread_self(), &Atributos) == 0) {
      void *Direccion = nullptr;
      size_t Tamano = 0;
      if (pthread_attr_getstack(&Atributos, &Direccion, &Tamano) == 0 && Tamano > 2 * ReservaNativa)
        LimiteHilo = reinterpret_cast<uintptr_t>(Direccion) + ReservaNativa;
      pthread_attr_destroy(&Atributos);
    }
  }
  FLimiteNativo = *LimiteHilo;
}

void TTeskal::ComprobarPilaNativa() {
  if (reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < FLimiteNativo)
    throw ETeskal(RSTeskalStackOverflow.Texto());
}

void TTeskal::ComprobarCadena(size_t Bytes) {
  if (Bytes > MaxBytesCadena)
    throw ETeskal(Rtl::Fmt(RSTeskalLimite.Texto(), static_cast<int64_t>(MaxBytesCadena), RSTeskalBytesCadena.Texto()));
}

void TTeskal::ComprobarDerecho(int Indice) const {
  if (!Permitida(Indice))
    throw ETeskal(Rtl::Fmt(RSTeskalSinDerecho.Texto(), GetFunctionName(llBuiltin, Indice)));
}

void TTeskal::ComprobarCancelacion() {
  // A bounded run that has spent its steps raises at every later node too,
  // so that no handler inside the script can catch it and go on.
  if (FPresupuesto && !FPresupuesto->Paso())
    PasosAgotados();
  if (FDetener.load(std::memory_order_relaxed) && !FCancelado) {
    FCancelado = true;
    throw ETeskalStop(RSTeskalCancelada.Texto());
  }
}

// --- Nodes ------------------------------------------------------------------------------------

void TTeskal::Expresion(Variant &V) {
  ComprobarCancelacion();
  switch (*FCodigoPtr) {
  case tagLlamada:
    return Funcion(V);
  case tagValor:
    return Valor(V);
  case tagFin:
    throw ETeskal(RSTeskalFaltanArgumentos.Texto());
  default:
    Danado();
  }
}

void TTeskal::Valor(Variant &V) {
  const uint8_t *P = FCodigoPtr;
  const uint8_t *Carga = P + 4;
  FCodigoPtr = P + CabeceraNodo + Lee16(P + 1);
  auto Variable = [&](size_t Indice) {
    if (Indice >= FPila.size())
      Danado();
    const Variant &X = FPila[Indice];
    if (X.GetTipo() == TTipoVar::TeskalRef)
      V = FPila[static_cast<size_t>(X.GetRefIndice())];
    else
      V = X;
  };
  switch (P[3]) {
  case vNada: V = Variant(); break;
  case vByte: V = Variant::Entero(TTipoVar::Byte, Carga[0]); break;
  case vWord: V = Variant::Entero(TTipoVar::Word, Lee16(Carga)); break;
  case vEntero: V = Variant(static_cast<int32_t>(Lee32(Carga))); break;
  case vInt64: V = Variant(static_cast<int64_t>(Lee64(Carga))); break;
  case vDouble: {
    uint64_t Bits = Lee64(Carga);
    double D;
    std::memcpy(&D, &Bits, 8);
    V = Variant(D);
    break;
  }
  case vBool: V = Variant(Lee16(Carga) != 0); break;
  case vCadena: V = Variant(TextoDeCodigo(Carga + 2, Lee16(Carga))); break;
  case vParametro: GetParametro(Lee16(Carga), V); break;
  case vLocal: Variable(static_cast<size_t>(FBase) + Lee16(Carga)); break;
  case vGlobal: Variable(Lee16(Carga)); break;
  default: Danado();
  }
  // Reading a string copies it: many copies held at once (the arguments of
  // nested calls) would otherwise pass every bound on a single string.
  if (FPresupuesto && V.EsTexto())
    ReservarMemoria(static_cast<int64_t>(V.RawString().size()));
}

void TTeskal::Funcion(Variant &V) {
  const uint8_t *Nodo = FCodigoPtr;
  uint16_t Largo = Lee16(Nodo + 1);
  uint8_t Tipo = Nodo[3];
  uint16_t Indice = Lee16(Nodo + 4);
  ComprobarPilaNativa();
  FPilaLlamadas.push_back(static_cast<uint32_t>(Tipo) << 16 | Indice);
  FCodigoPtr = Nodo + CabeceraLlamada;
  // An exception leaves the entry in place: the calls it crossed are listed
  // by the run error, and CAPTURA cuts the list back when it catches.
  switch (Tipo) {
  case llBuiltin:
    if (Indice == biDefun) {
      FCodigoPtr = Nodo + CabeceraNodo + Largo - 1;
      V = Variant();
    } else {
      TManejador H = TeskalFunciones::Manejador(Indice);
      if (!H)
        Danado();
      ComprobarDerecho(Indice); // compiled code may come from a wider interpreter
      H(*this, V);
      ComprobarResultado(V);
    }
    break;
  case llGetter:
    LeerPropiedad(Indice, V);
    ReservarResultado(V);
    break;
  case llSetter: EscribirPropiedad(Indice, V); break;
  case llUsuario: FuncionUser(Indice, V); break;
  default: Danado();
  }
  if (*FCodigoPtr != tagFin)
    throw ETeskal(RSTeskalSobranArgumentos.Texto());
  ++FCodigoPtr;
  FPilaLlamadas.pop_back();
}

// A built-in builds at most a few times its arguments' length, so checking
// every result keeps strings and the output text within twice the bound.
void TTeskal::ComprobarResultado(const Variant &V) {
  if (V.EsTexto())
    ComprobarCadena(V.RawString().size());
  ComprobarCadena(FTextoSalida.size());
  if (FPresupuesto) {
    ReservarSalida();
    ReservarMemoria(BytesNuevos(V));
  }
}

void TTeskal::ComprobarSalida() {
  ComprobarCadena(FTextoSalida.size());
  if (FPresupuesto)
    ReservarSalida();
}

void TTeskal::ReservarSalida() {
  if (FTextoSalida.size() <= FSalidaReservada)
    return;
  const size_t Crecido = FTextoSalida.size() - FSalidaReservada;
  FSalidaReservada = FTextoSalida.size();
  ReservarMemoria(static_cast<int64_t>(Crecido));
}

void TTeskal::ReservarResultado(const Variant &V) {
  if (FPresupuesto)
    ReservarMemoria(BytesNuevos(V));
}

void TTeskal::AsegurarPila(int32_t Fin) {
  while (FPila.size() <= static_cast<size_t>(Fin)) {
    if (Fin >= LimitePila)
      throw ETeskal(RSTeskalStackOverflow.Texto());
    FPila.resize(FPila.size() + PasoPila);
  }
}

namespace {
// Puts back the caller's frame and code however the call is left.
struct TRestaurarMarco {
  int32_t &Tope, &Base;
  const uint8_t *&Ptr, *&CodigoBase;
  int32_t TopeViejo, BaseVieja;
  const uint8_t *BaseCodigoVieja;
  const uint8_t *PtrViejo = nullptr;
  ~TRestaurarMarco() {
    Tope = TopeViejo;
    Base = BaseVieja;
    CodigoBase = BaseCodigoVieja;
    if (PtrViejo)
      Ptr = PtrViejo;
  }
};
} // namespace

void TTeskal::FuncionUser(int32_t Indice, Variant &V) {
  if (static_cast<size_t>(Indice) >= FFunciones.size())
    Danado();
  const TTeskalDefun &D = FFunciones[static_cast<size_t>(Indice)].second;
  if (!D.Codigo || D.Offset >= D.Codigo->size())
    Danado();
  const std::string *Cuerpo = D.Codigo.get(); // the list does not change while code runs
  const int32_t NumValor = D.NumValor, NumRef = D.NumRef, Marco = D.Marco;
  const uint32_t Offset = D.Offset;
  int32_t Nueva = FTope;
  AsegurarPila(Nueva + Marco);
  // Clearing the frame is work the node count does not see; a compiled
  // program may declare frames of thousands of slots, so a bounded run is
  // charged a step for every 8 of them (about what a node costs).
  CargarPasos(Marco / 8);
  TRestaurarMarco Guarda{FTope, FBase, FCodigoPtr, FCodigoBase, FTope, FBase, FCodigoBase};
  // The frame is claimed before the arguments run, so calls made while
  // evaluating them build their frames above it.
  FTope = Nueva + Marco;
  int32_t Slot = Nueva;
  for (int32_t I = 0; I < NumValor; ++I) {
    Variant A;
    Expresion(A);
    FPila[static_cast<size_t>(Slot++)] = std::move(A);
  }
  for (int32_t I = 0; I < NumRef; ++I) {
    int32_t Ref = VarIndex();
    FPila[static_cast<size_t>(Slot++)] = Variant::RefTeskal(Ref);
  }
  while (Slot < Nueva + Marco)
    FPila[static_cast<size_t>(Slot++)] = Variant();
  Guarda.PtrViejo = FCodigoPtr;
  FBase = Nueva;
  FCodigoBase = reinterpret_cast<const uint8_t *>(Cuerpo->data());
  FCodigoPtr = FCodigoBase + Offset;
  V = Variant();
  while (*FCodigoPtr != tagFin)
    Expresion(V);
}

void TTeskal::LeerPropiedad(int32_t Prop, Variant &V) {
  int32_t I1 = 0, I2 = 0;
  if (EsIndexada1(Prop) || EsIndexada2(Prop))
    I1 = ArgEntero();
  if (EsIndexada2(Prop))
    I2 = ArgEntero();
  Variant Obj;
  ExpIDravo(Obj);
  if (Obj.EsVector()) {
    if (Prop == 128)
      V = Variant(Obj.VecX());
    else if (Prop == 129)
      V = Variant(Obj.VecY());
    else
      RaiseInvalidProp(Prop, "TVector");
  } else {
    // The object is looked up in the main thread, where it may be deleted.
    SincronizarLlamada([&] {
      IDravo *D = Obj.GetObjeto();
      if (!D)
        throw EVariantTypeCastError();
      V = EsIndexada2(Prop) ? D->GetMProp(Prop, I1, I2) : EsIndexada1(Prop) ? D->GetAProp(Prop, I1) : D->GetProp(Prop);
    });
  }
  if (Eof())
    return;
  Variant Mostrar = Arg();
  Variant Bandera = ArgDef();
  if (VarIsFalse(Mostrar))
    return;
  // The display text comes from the formats of the object's job, which lives
  // in the main thread; a configuration property names its option.
  int32_t Codigo = Prop == 96 ? (I1 | 0x4000000) : Prop;
  SincronizarLlamada([&] {
    IDravo *D = Obj.GetObjeto();
    TVix *Vix = dynamic_cast<TVix *>(D);
    if (auto *O = dynamic_cast<TObjeto *>(D); !Vix && O)
      Vix = O->GetVix();
    if (!Vix)
      throw ETeskal(Rtl::Fmt(RSTeskalNoDisponible.Texto(), GetFunctionName(llGetter, Prop) + " T"));
    V = Variant(Vix->Formato(Codigo, V, !VarIsFalse(Bandera)));
  });
}

void TTeskal::EscribirPropiedad(int32_t Prop, Variant &V) {
  int32_t I1 = 0, I2 = 0;
  if (EsIndexada1(Prop) || EsIndexada2(Prop))
    I1 = ArgEntero();
  if (EsIndexada2(Prop))
    I2 = ArgEntero();
  Variant Valor = Arg();
  Variant Obj;
  ExpIDravo(Obj);
  if (Obj.EsVector()) {
    // A vector argument is a copy: the write changes nothing the script holds.
    if (Prop != 128 && Prop != 129)
      RaiseInvalidProp(Prop, "TVector");
  } else {
    if (!(FDerechos & dtCambiaTrabajo))
      throw ETeskal(Rtl::Fmt(RSTeskalSinDerecho.Texto(), GetFunctionName(llSetter, Prop)));
    SincronizarLlamada([&] {
      IDravo *D = Obj.GetObjeto();
      if (!D)
        throw EVariantTypeCastError();
      if (EsIndexada2(Prop))
        D->SetMProp(Prop, I1, I2, Valor);
      else if (EsIndexada1(Prop))
        D->SetAProp(Prop, I1, Valor);
      else
        D->SetProp(Prop, Valor);
    });
  }
  V = std::move(Valor);
}

void TTeskal::SincronizarLlamada(const std::function<void()> &Worker) {
  if (!EnHiloScript() || FEnLlamadaPrincipal)
    return Worker();
  FEnLlamadaPrincipal = true;
  struct TFin {
    bool &B;
    ~TFin() { B = false; }
  } Fin{FEnLlamadaPrincipal};
  Host().Sincronizar(Worker);
}

void TTeskal::AvisarCompilado(int32_t Posicion) {
  if (!FCompiledCallBack)
    return;
  // The console that listens lives in the main thread.
  if (EnHiloScript())
    Host().Sincronizar([&] { FCompiledCallBack(*this, Posicion); });
  else
    FCompiledCallBack(*this, Posicion);
}

void TTeskal::EvaluarAqui(const std::function<void()> &F) {
  if (!EnHiloScript())
    return F(); // already the thread the guard was set for
  uintptr_t Anterior = FLimiteNativo;
  FijarLimitePila();
  struct TFin {
    uintptr_t &L;
    uintptr_t V;
    ~TFin() { L = V; }
  } Fin{FLimiteNativo, Anterior};
  F();
}

Variant TTeskal::LlamarUsuario(int32_t Indice) {
  // A call whose one argument is the variable node of the reserved global.
  static const uint8_t Llamada[] = {tagValor, 3, 0, vGlobal, 0, 0, tagFin};
  const uint8_t *Ptr = FCodigoPtr;
  struct TFin {
    const uint8_t *&P;
    const uint8_t *V;
    ~TFin() { P = V; }
  } Fin{FCodigoPtr, Ptr};
  FCodigoPtr = Llamada;
  ComprobarPilaNativa();
  FPilaLlamadas.push_back(static_cast<uint32_t>(llUsuario) << 16 | static_cast<uint32_t>(Indice & 0xFFFF));
  Variant V;
  FuncionUser(Indice, V);
  FPilaLlamadas.pop_back();
  return V;
}

IDravo *TTeskal::Adoptar(std::unique_ptr<TObjeto> Obj) {
  TObjeto *P = Obj.get();
  if (P)
    FSueltos.push_back(std::move(Obj));
  return P;
}

std::unique_ptr<TObjeto> TTeskal::Soltar(const TObjeto *Obj) {
  auto I = std::find_if(FSueltos.begin(), FSueltos.end(), [&](const auto &P) { return P.get() == Obj; });
  if (I == FSueltos.end())
    return nullptr;
  std::unique_ptr<TObjeto> R = std::move(*I);
  FSueltos.erase(I);
  return R;
}

int32_t TTeskal::GetPropCode(const Variant &V) const { return MascaraProp(V.ComoTexto()); }

// --- Argument readers ----------------------------------------------------------------------------

void TTeskal::ExpresionDef(Variant &V) {
  if (Eof())
    V = Variant();
  else
    Expresion(V);
}

Variant TTeskal::Arg() {
  Variant V;
  Expresion(V);
  return V;
}

Variant TTeskal::ArgDef() {
  Variant V;
  ExpresionDef(V);
  return V;
}

std::string TTeskal::ArgTexto() { return Arg().ComoTexto(); }
int32_t TTeskal::ArgEntero() { return Arg().ComoInt(); }
double TTeskal::ArgReal() { return Arg().ComoDouble(); }

void TTeskal::PasarExpresion() {
  const uint8_t *P = FCodigoPtr;
  if (*P == tagFin)
    throw ETeskal(RSTeskalFaltanArgumentos.Texto());
  if (*P != tagLlamada && *P != tagValor)
    Danado();
  FCodigoPtr = P + CabeceraNodo + Lee16(P + 1);
}

void TTeskal::PasarParExpresiones() {
  PasarExpresion();
  PasarExpresion();
}

void TTeskal::ExpIDravo(Variant &V) {
  if (Eof()) {
    V = FHost;
    return;
  }
  Expresion(V);
  if (V.EsObjeto() || V.EsVector())
    return;
  throw EVariantTypeCastError();
}

void TTeskal::ExpFile(bool AllowEmpty, Variant &V) {
  ExpresionDef(V);
  if (V.GetTipo() == TTipoVar::TeskalFile || (AllowEmpty && V.EsVacio()))
    return;
  throw EVariantTypeCastError();
}

int32_t TTeskal::VarRefIndex() {
  const uint8_t *P = FCodigoPtr;
  if (*P != tagValor || (P[3] != vLocal && P[3] != vGlobal))
    throw ETeskal(Rtl::Fmt(RSTeskalSeEsperaba.Texto(), RSTeskalVariable.Texto()));
  FCodigoPtr = P + CabeceraNodo + Lee16(P + 1);
  size_t Indice = Lee16(P + 4) + (P[3] == vLocal ? static_cast<size_t>(FBase) : 0);
  if (Indice >= FPila.size())
    Danado();
  return static_cast<int32_t>(Indice);
}

int32_t TTeskal::VarIndex() {
  int32_t I = VarRefIndex();
  const Variant &X = FPila[static_cast<size_t>(I)];
  return X.GetTipo() == TTipoVar::TeskalRef ? X.GetRefIndice() : I;
}

void TTeskal::RefFuncion(Variant &V) {
  const uint8_t *P = FCodigoPtr;
  char Tipo = static_cast<char>(P[0]);
  if (Tipo != llBuiltin && Tipo != llGetter && Tipo != llSetter && Tipo != llUsuario)
    throw ETeskal(Rtl::Fmt(RSTeskalSeEsperaba.Texto(), RSTeskalFuncion.Texto()));
  V = Variant::FunTeskal(Tipo, Lee16(P + 1));
  FCodigoPtr = P + 3;
}

// --- Names and printed values -------------------------------------------------------------------

std::string TTeskal::GetFunctionName(char Kind, int32_t Index) const {
  bool Esp = FIdioma == ipEsp;
  switch (Kind) {
  case llBuiltin:
    return Index >= 0 && Index < TeskalNombres::NumFunciones ? TeskalNombres::Funciones[Index] : "?";
  case llUsuario:
    return Index >= 0 && static_cast<size_t>(Index) < FFunciones.size() ? FFunciones[static_cast<size_t>(Index)].first
                                                                       : "?";
  case llGetter:
    return std::string(Esp ? "LEE_" : "GET_") + Texto::Mayusculas(NombreProp(Index));
  case llSetter:
    return std::string(Esp ? "PON_" : "SET_") + Texto::Mayusculas(NombreProp(Index));
  case 'E':
    if (auto *Apl = dynamic_cast<TAplDravo *>(FAplicacion))
      if (TTeskalPlugIn *P = Apl->GetTeskalPlugIn(Index))
        return Texto::Mayusculas(P->FileName);
    return std::string(1, Kind) + Rtl::IntToStr(Index);
  default:
    return std::string(1, Kind) + Rtl::IntToStr(Index);
  }
}

std::string TTeskal::SubTipo(const Variant &V) const {
  switch (V.GetTipo()) {
  case TTipoVar::DravoObj: {
    IDravo *D = V.GetObjeto();
    if (!D)
      throw EVariantTypeCastError();
    return D->ClassName();
  }
  case TTipoVar::Vector:
    return "TVector";
  case TTipoVar::TeskalFun:
    return GetFunctionName(V.GetFunTipo(), V.GetFunIndice());
  case TTipoVar::TeskalFile:
    if (!V.GetArchivo())
      throw EVariantTypeCastError();
    return V.GetArchivo()->NombreArchivo();
  case TTipoVar::DravoWin:
    if (!V.GetVentana())
      throw EVariantTypeCastError();
    return V.GetVentana()->NombreVentana();
  case TTipoVar::TeskalRef:
    if (static_cast<size_t>(V.GetRefIndice()) < FPila.size())
      return FPila[static_cast<size_t>(V.GetRefIndice())].NombreTipo();
    return "";
  default:
    return "";
  }
}

std::string TTeskal::TextoResultado(const Variant &V) const {
  bool Esp = FIdioma == ipEsp;
  switch (V.GetTipo()) {
  case TTipoVar::Empty:
    return Esp ? "nada" : "nil";
  case TTipoVar::Boolean:
    return V.RawInt() ? (Esp ? "V" : "T") : "F";
  case TTipoVar::Array:
    return V.NombreTipo();
  case TTipoVar::DravoObj:
  case TTipoVar::DravoWin:
  case TTipoVar::TeskalFile:
  case TTipoVar::TeskalRef:
  case TTipoVar::TeskalFun:
  case TTipoVar::Vector:
    try {
      std::string S(1, '<');
      S += V.NombreTipo();
      S += ": ";
      S += SubTipo(V);
      return S + ">";
    } catch (const EVariantError &) {
      return "<" + V.NombreTipo() + ": >";
    }
  default:
    return V.ComoTexto();
  }
}

// --- Output --------------------------------------------------------------------------------------

std::string TTeskal::ResolveString(const std::string &Text) {
  if (Text.find('\\') == std::string::npos)
    return Text;
  std::string R;
  R.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    char C = Text[I];
    if (C != '\\' || I + 1 >= Text.size()) {
      R += C;
      continue;
    }
    const char *Sustituto = nullptr;
    switch (Text[I + 1]) {
    case 'n': Sustituto = "\r\n"; break;
    case 'r': Sustituto = "\r"; break;
    case 'f': Sustituto = "\n"; break;
    case 't': Sustituto = "\t"; break;
    case 's': Sustituto = " "; break;
    case 'b': Sustituto = "\b"; break;
    case 'e': Sustituto = "\x1B"; break;
    case 'q': Sustituto = "\""; break;
    case 'c': Sustituto = ";"; break;
    case '1': Sustituto = "("; break;
    case '2': Sustituto = ")"; break;
    case '\\': Sustituto = "\\"; break;
    default: break;
    }
    if (!Sustituto) {
      R += C; // a backslash before any other character stays
      continue;
    }
    R += Sustituto;
    ++I;
  }
  return R;
}

void TTeskal::DoPrint(const std::string &Text, const Variant &Stream, Variant &Result) {
  DoWrite(ResolveString(Text), Stream, Result);
}

void TTeskal::DoWrite(const std::string &Text, const Variant &Stream, Variant &Result) {
  if (Stream.EsVacio())
    DoDefaultOutput(Text);
  else
    Archivo(Stream).Escribir(Text);
  Result = Variant(Text);
}

void TTeskal::DoDefaultOutput(const std::string &Text) { WriteInConsole(Text); }

void TTeskal::WriteInConsole(const std::string &Text) {
  if (!FConsoleCallBack)
    return;
  if (EnHiloScript())
    Host().Sincronizar([&] { FConsoleCallBack(Text); });
  else
    FConsoleCallBack(Text);
}

int32_t TTeskal::TryParamCode(const std::string &) { return -1; }

void TTeskal::GetParametro(int32_t, Variant &Value) { Value = Variant(); }

// --- Calls through references and caught errors -------------------------------------------------

void TTeskal::Restaurar(const TEstado &E) {
  FTope = E.Tope;
  FBase = E.Base;
  FPilaLlamadas.resize(std::min(FPilaLlamadas.size(), E.Llamadas));
  FCodigoPtr = E.Ptr;
}

void TTeskal::LlamarReferencia(const Variant &Fn, Variant &R) {
  if (Fn.GetTipo() != TTipoVar::TeskalFun)
    throw EVariantTypeCastError();
  char Tipo = Fn.GetFunTipo();
  int32_t Indice = Fn.GetFunIndice();
  ComprobarPilaNativa();
  FPilaLlamadas.push_back(static_cast<uint32_t>(static_cast<uint8_t>(Tipo)) << 16 | static_cast<uint32_t>(Indice & 0xFFFF));
  switch (Tipo) {
  case llBuiltin: {
    TManejador H = TeskalFunciones::Manejador(Indice);
    if (Indice == biDefun || !H)
      throw EVariantTypeCastError();
    ComprobarDerecho(Indice);
    H(*this, R);
    ComprobarResultado(R);
    break;
  }
  case llGetter: LeerPropiedad(Indice, R); break;
  case llSetter: EscribirPropiedad(Indice, R); break;
  case llUsuario: FuncionUser(Indice, R); break;
  case 'E': {
    // A script plug-in takes a value and an integer, and runs in the main thread.
    if (!(FDerechos & dtPrograma))
      throw ETeskal(Rtl::Fmt(RSTeskalSinDerecho.Texto(), "PLUGIN"));
    auto *Apl = dynamic_cast<TAplDravo *>(FAplicacion);
    TTeskalPlugIn *P = Apl ? Apl->GetTeskalPlugIn(Indice) : nullptr;
    if (!P || !P->Execute)
      throw EVariantTypeCastError();
    Variant Valor = Arg();
    int32_t Codigo = ArgEntero();
    Variant Resultado;
    Host().Sincronizar([&] { P->Execute(Codigo, &Valor, &Resultado); });
    R = Resultado;
    break;
  }
  default: throw EVariantTypeCastError();
  }
  FPilaLlamadas.pop_back();
}

void TTeskal::ExpVector(Variant &V) {
  Variant X = Arg();
  if (X.EsNumero()) {
    double Y = ArgReal();
    V = Variant::Vector(X.ComoDouble(), Y);
    return;
  }
  V = VarAsVector(X);
}
