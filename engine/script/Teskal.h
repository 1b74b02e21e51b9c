// Teskal.h - the Teskal interpreter: compiler, evaluator and their shared state.
//
// One TTeskal compiles source text to byte code (TeskalCompilador.cpp), loads
// compiled programs (TeskalPrograma.cpp) and runs code (TeskalEvaluador.cpp);
// built-ins are handlers in the registration table (TeskalFunciones.h) that
// read their own arguments with the argument readers declared here. An
// interpreter is used by one thread at a time.
#pragma once

#include "script/TeskalDerechos.h"
#include "script/TeskalPresupuesto.h"

#include "model/Variant.h"
#include "model/VixExcepciones.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IDravo;
class TObjeto;
class TTeskalAS;

enum TIdiomaTeskal : uint8_t { ipEsp = 0, ipIng = 1 };

// SALE/EXIT: ends the run without an error.
class ETeskalExit : public ETeskal {
public:
  ETeskalExit() : ETeskal("") {}
};
// PROPAGA/THROW: the script's own error, passed to the caller unchanged.
class ETeskalUser : public ETeskal {
public:
  using ETeskal::ETeskal;
};
// The run was cancelled ("Ejecución cancelada").
class ETeskalStop : public ETeskal {
public:
  using ETeskal::ETeskal;
};

// One user function (DEFUN).
struct TTeskalDefun {
  int32_t NumValor = 0;   // parameters passed by value (before "&" or "/")
  int32_t NumRef = 0;     // parameters passed by reference (after "&")
  int32_t Marco = 0;      // frame size: parameters and locals
  uint32_t Offset = 0;    // first body node, from the start of the code
  // The code that Offset counts in, so that a function runs its own body even
  // when called from code of a later compilation; none after a failed one.
  std::shared_ptr<const std::string> Codigo;
};

class TTeskal {
public:
  using TTeskalCompiledCallBack = std::function<void(TTeskal &, int32_t Posicion)>;
  using TTeskalConsoleCallBack = std::function<void(const std::string &Texto)>;

  // --- Process-wide settings -------------------------------------------------------
  static TIdiomaTeskal FIdioma;                    // language in which names are shown
  static TTeskalCompiledCallBack FCompiledCallBack; // error position, or -1 after success
  static TTeskalConsoleCallBack FConsoleCallBack;   // console output of the language
  // Filled by the program: the application object (APL), the command line
  // (PARAMCMD), the folders of the file search and the jobs folder.
  static IDravo *FAplicacion;
  static std::vector<std::string> FArgumentos;
  static std::vector<std::string> FCarpetasBusqueda;
  static std::string FCarpetaTrabajos;
  // Begins (true) or ends (false) the change batch of the job of an object;
  // CAPTURA-EVENTOS uses it. Unassigned: the body simply runs.
  static std::function<void(IDravo *Obj, bool Comenzar)> FLoteCambios;

  explicit TTeskal(IDravo *Host = nullptr);
  virtual ~TTeskal();
  TTeskal(const TTeskal &) = delete;
  TTeskal &operator=(const TTeskal &) = delete;

  // Compiles and runs source (Coded false) or loads and runs a compiled
  // program (Coded true). Empty code gives the empty value.
  Variant Run(const std::string &Code, bool Coded);
  // Flag true: the bare code, functions and globals registered and the value
  // stack sized for them. Flag false: the compiled-program form.
  std::string Compila(const std::string &Source, bool Flag);
  // Loads and checks a compiled program without running it: its functions
  // and globals are registered, and its bare code is returned. "El código
  // compilado no es un programa Teskal" or "Código dañado" when it fails.
  std::string Cargar(const std::string &Programa) {
    std::string Codigo;
    CargarPrograma(Programa, Codigo);
    return Codigo;
  }

  // --- Rights and bounds ----------------------------------------------------------------
  // The rights classes this interpreter may call (all by default). A built-in
  // outside them is a compile error where it is written and a run error
  // where compiled code calls it; writing a job object's property needs
  // dtCambiaTrabajo, and a script plug-in dtPrograma.
  TDerechosTeskal GetDerechos() const { return FDerechos; }
  void SetDerechos(TDerechosTeskal Derechos) { FDerechos = Derechos; }
  bool Permitida(int Indice) const { return (TeskalDerechos::Clase(Indice) & FDerechos) != 0; }
  // "Función ... no permitida" unless the class of built-in Indice is allowed.
  void ComprobarDerecho(int Indice) const;
  // Steps one run may take before it ends with ETeskalStop "Se excede el
  // límite de %d pasos de cálculo" (at that node and at every later one, so
  // no CATCH can go on); 0 has no bound. A step is a node, or the work of
  // compiling BytesFuentePorPaso bytes of source or of building or copying
  // BytesPorPaso bytes of strings and arrays. The bound is shared: a bounded
  // run that starts while another one is in force on the thread (a label
  // read by a label, the labels of one drawing, the cells of one report run)
  // charges that run's budget and its limits (TeskalPresupuesto.h).
  int64_t GetLimitePasos() const { return FLimitePasos; }
  void SetLimitePasos(int64_t Pasos) { FLimitePasos = Pasos; }
  // Bytes of strings and arrays a bounded run may take (0: no bound); see
  // ReservarMemoria. Only runs with a step bound have a memory bound.
  int64_t GetLimiteBytes() const { return FLimiteBytes; }
  void SetLimiteBytes(int64_t Bytes) { FLimiteBytes = Bytes; }
  // A node takes 20 to 50 ns; so does copying 64 bytes, making one Variant
  // (96 bytes) or compiling a few bytes of source.
  static constexpr int64_t BytesPorPaso = 64;
  static constexpr int64_t BytesFuentePorPaso = 4;
  // The longest string (in bytes) a built-in may build, and the longest
  // output text: a doubling loop would otherwise take all memory.
  static constexpr size_t MaxBytesCadena = 64u * 1024 * 1024;
  // "Se excede el límite ..." when Bytes is above MaxBytesCadena.
  static void ComprobarCadena(size_t Bytes);
  // Work of a bounded run that is not a node; nothing outside a bounded run.
  void CargarPasos(int64_t Pasos);
  // Takes Bytes of the bounded run's memory, and the steps to build them,
  // before a built-in makes a value of that size; "Se excede el límite de %d
  // bytes de memoria" when they do not fit. The bytes a run takes stay taken
  // while the interpreter lives, except that what its globals really hold is
  // measured again between runs once the takings have grown: temporary values
  // are not told apart from kept ones while the run goes on.
  void ReservarMemoria(int64_t Bytes);

  // The file the next sources come from (a script file run as a whole): an
  // INCLUDE of that file adds nothing, as of any file included already.
  void SetArchivoFuente(const std::string &Ruta) { FArchivoFuente = Ruta; }

  // --- Overridable behaviour (clients) ---------------------------------------------
  // Runs bare code of Compila(..., true) from byte Desde on (the clients'
  // RunAgain); blank code gives the empty value. The code is trusted: it
  // comes from this interpreter's own compiler.
  Variant EjecutarDesde(const std::string &Codigo, size_t Desde);

  virtual void DoRun(Variant &Result);
  virtual void DoDefaultOutput(const std::string &Text);
  virtual std::string ResolveString(const std::string &Text);
  // A client parameter code 0..65534, or -1 when Name is no parameter.
  virtual int32_t TryParamCode(const std::string &Name);
  virtual void GetParametro(int32_t Code, Variant &Value);

  // --- Argument readers for built-ins ----------------------------------------------
  void Expresion(Variant &V);
  void ExpresionDef(Variant &V);
  // True when the current argument list has ended (the EOF reader).
  bool Eof() const { return *FCodigoPtr == ')'; }
  void PasarExpresion();
  void PasarParExpresiones();
  void ExpIDravo(Variant &V);
  void ExpFile(bool AllowEmpty, Variant &V);
  void ExpVector(Variant &V);
  int32_t VarRefIndex();
  int32_t VarIndex();
  void RefFuncion(Variant &V);
  // Convenience readers used throughout the built-ins.
  Variant Arg();
  Variant ArgDef();
  std::string ArgTexto();
  int32_t ArgEntero();
  double ArgReal();

  // --- Output ------------------------------------------------------------------------
  void DoPrint(const std::string &Text, const Variant &Stream, Variant &Result);
  void DoWrite(const std::string &Text, const Variant &Stream, Variant &Result);
  void WriteInConsole(const std::string &Text);

  // --- Names -----------------------------------------------------------------------------
  std::string GetFunctionName(char Kind, int32_t Index) const;
  // Type name and subtype of a value as TIPO, SUBTIPO and printed results show them.
  std::string SubTipo(const Variant &V) const;
  // A run's result as the console prints it ("nada", "V", "<Vector: TVector>", ...).
  std::string TextoResultado(const Variant &V) const;
  static bool VarIsFalse(const Variant &V) {
    return V.EsVacio() || (V.GetTipo() == TTipoVar::Boolean && V.RawInt() == 0);
  }

  // --- Calls ---------------------------------------------------------------------------
  // Calls the function of a reference with the rest of the current argument
  // list as its arguments (APLICA).
  void LlamarReferencia(const Variant &Fn, Variant &R);
  // Runs a main-thread worker: directly unless this interpreter runs in a
  // script thread (then through the host's synchronisation).
  void SincronizarLlamada(const std::function<void()> &Worker);
  // Asks a running script to stop at its next node (from any thread).
  void Detener() { FDetener = true; }
  // Calls user function Indice with the reserved global (slot 0) as its one
  // argument and returns its value; the code pointer is put back afterwards.
  Variant LlamarUsuario(int32_t Indice);
  // Runs F, which evaluates script code, with the native-stack guard of the
  // calling thread: a main-thread call may run script code (the pattern
  // filter's function) while the guard was set for the script thread.
  void EvaluarAqui(const std::function<void()> &F);

  // --- State the built-ins reach -----------------------------------------------------
  // The code position, for built-ins that run part of their arguments again
  // (loops) or skip back over them (CAPTURA-EVENTOS).
  const uint8_t *Posicion() const { return FCodigoPtr; }
  void IrA(const uint8_t *P) { FCodigoPtr = P; }
  // What CAPTURA puts back after it has caught an error.
  struct TEstado {
    int32_t Tope, Base;
    size_t Llamadas;
    const uint8_t *Ptr;
  };
  TEstado Estado() const { return {FTope, FBase, FPilaLlamadas.size(), FCodigoPtr}; }
  void Restaurar(const TEstado &E);
  // Kind << 16 | index of the innermost call in progress.
  uint32_t LlamadaActual() const { return FPilaLlamadas.empty() ? 0 : FPilaLlamadas.back(); }
  Variant &Slot(int32_t Indice) { return FPila[static_cast<size_t>(Indice)]; }
  Variant GetHost() const { return FHost; }
  void SetHost(const Variant &Host) { FHost = Host; }
  std::string &TextoSalida() { return FTextoSalida; }
  std::vector<std::string> &Diccionario() { return FDiccionario; }
  const std::vector<std::pair<std::string, TTeskalDefun>> &FuncionesUsuario() const { return FFunciones; }
  const std::vector<std::string> &NombresGlobales() const { return FGlobales; }
  bool Compilado() const { return FCompilado; }
  // The script thread that runs this interpreter, none when it runs in its caller's thread.
  TTeskalAS *GetHiloScript() const { return FHiloScript; }
  void SetHiloScript(TTeskalAS *Hilo) { FHiloScript = Hilo; }
  bool EnHiloScript() const { return FHiloScript != nullptr; }
  // True while a main-thread call of this interpreter runs.
  bool EnLlamadaPrincipal() const { return FEnLlamadaPrincipal; }

  // Objects the script made that belong to no collection yet (PIEZA, COPIA,
  // ...): the interpreter owns them until INSERTA hands one to a collection,
  // and frees the rest when it is destroyed. Main thread only.
  IDravo *Adoptar(std::unique_ptr<TObjeto> Obj);
  // Gives up ownership of an adopted object; none when Obj is not one.
  std::unique_ptr<TObjeto> Soltar(const TObjeto *Obj);

  // Open files of the script; the interpreter owns them and closes those
  // still open when it is destroyed.
  class TArchivo;
  Variant AbrirArchivo(const std::string &Nombre, char Modo);
  void CerrarArchivo(const Variant &F);
  TArchivo &Archivo(const Variant &F); // "Tipo de dato incorrecto" when closed

  // Resolution of a source or data file: the default extension when the name
  // has none, then the name as given, then the search folders. Empty when none.
  static std::string BuscarArchivo(const std::string &Nombre, const std::string &ExtDefecto);

  // --- Class functions of the name tables ----------------------------------------------
  static bool EsFuncion(const std::string &Name);
  static bool EsConstante(const std::string &Name);
  // EPropInvalida "Propiedad %s no definida" when unknown.
  static int32_t CodigoProp(const std::string &Name);
  static std::string NombreProp(int32_t Code);
  // -1 when unknown.
  static int32_t CodigoConfig(const std::string &Name);
  static std::string NombreConfig(int32_t Code);
  // EPropInvalida "Objeto %s no definido" when unknown.
  static int32_t CodigoObj(const std::string &Name);
  static std::string NombreObj(int32_t Index);
  // The property code of a dotted property path ("Material.Largo").
  int32_t GetPropCode(const Variant &V) const;

private:
  friend class TCompiladorTeskal;

  void CargarPrograma(const std::string &Programa, std::string &Codigo);
  void Funcion(Variant &V);
  void Valor(Variant &V);
  void FuncionUser(int32_t Indice, Variant &V);
  void LeerPropiedad(int32_t Prop, Variant &V);
  void EscribirPropiedad(int32_t Prop, Variant &V);
  void ComprobarCancelacion();
  [[noreturn]] void PasosAgotados() const;
  // The string and array bytes a built-in's or getter's new value holds,
  // and the growth of the output text, taken from the run's memory bound.
  void ReservarResultado(const Variant &V);
  void ComprobarResultado(const Variant &V);
  void ComprobarSalida();
  void ReservarSalida(); // the output's growth since the last time, in a bounded run
  // Bytes the interpreter's own values hold now: every slot of the value
  // stack, the dictionary and the output text, arrays once each.
  int64_t MedirRetenido();
  // While it lives (one compile or run), a bounded interpreter charges the
  // budget in force on its thread, or one of its own; an unbounded one is
  // left as it is.
  class TEnPresupuesto;
  void ComprobarPilaNativa();
  [[noreturn]] void ErrorEjecucion(const std::exception &E, const std::string &Mensaje);
  void AsegurarPila(int32_t Fin);
  void FijarLimitePila();
  void AvisarCompilado(int32_t Posicion);

  Variant FHost;                           // weak job object, may be empty
  std::string FCodigo;                     // the code being run
  const uint8_t *FCodigoBase = nullptr;
  const uint8_t *FCodigoPtr = nullptr;
  std::vector<uint32_t> FPilaLlamadas;     // kind << 16 | index per call in progress
  std::vector<std::pair<std::string, TTeskalDefun>> FFunciones;
  std::vector<std::string> FGlobales;
  std::vector<std::string> FDiccionario;   // name=value texts of DIC
  std::vector<std::unique_ptr<TArchivo>> FArchivos;
  std::vector<Variant> FPila;              // globals, then frames
  int32_t FTope = 0;                       // first slot above the current frame
  int32_t FBase = 0;                       // first slot of the current frame
  TDerechosTeskal FDerechos = DerechosCompletos;
  int64_t FLimitePasos = 0;
  int64_t FLimiteBytes = 0;
  std::string FArchivoFuente;
  TPresupuestoTeskal *FPresupuesto = nullptr; // while a bounded compile or run goes on
  int64_t FBytesReservados = 0;            // taken from the budget numbered FSerieReservada
  uint64_t FSerieReservada = 0;
  int64_t FBytesMedidos = 0;               // what the last measure found held
  size_t FSalidaReservada = 0;             // output bytes of this run already taken
  bool FCompilado = false;
  bool FCancelado = false;                 // the cancel error was raised once this run
  std::atomic<bool> FDetener{false};
  std::string FTextoSalida;
  uintptr_t FLimiteNativo = 0;             // lowest native stack address a call may use
  bool FEnLlamadaPrincipal = false;
  TTeskalAS *FHiloScript = nullptr;
  std::vector<std::unique_ptr<TObjeto>> FSueltos;
};

class TTeskal::TEnPresupuesto {
public:
  explicit TEnPresupuesto(TTeskal &Interprete);
  ~TEnPresupuesto();
  TEnPresupuesto(const TEnPresupuesto &) = delete;
  TEnPresupuesto &operator=(const TEnPresupuesto &) = delete;

  // True for the outermost compile or run of a bounded interpreter: none of
  // its values lives outside its value stack then.
  bool Exterior() const { return Ambito && !Anterior; }

private:
  TTeskal &T;
  TPresupuestoTeskal *Anterior;
  std::optional<TAmbitoPresupuesto> Ambito;
};
