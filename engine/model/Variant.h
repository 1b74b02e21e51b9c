// Variant.h - the engine's one value type.
//
// Properties, report cells, grid values and script values all travel as a
// Variant: empty, null, Boolean, integers of 8 to 64 bits, single, double,
// Currency (value × 10000), date, string (UTF-8), arrays with bounds, and the
// engine's own kinds: a job object, a job window, an open script file, a
// reference to a script variable, a reference to a function and a plane vector.
// Job objects, windows and files are named weakly: a value outlives what it
// names without dangling (TAnclado). The conversion and operator rules are in
// docs/DESIGN.md ("Variant").
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class IDravo;
class Variant;

// --- Errors of the value type (the framework's variant errors) ------------------

class EVariantError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};
// A value that cannot become the wanted kind ("Tipo de dato incorrecto" to scripts).
class EVariantTypeCastError : public EVariantError {
public:
  EVariantTypeCastError();
  using EVariantError::EVariantError;
};
// An operator that is not defined for the operands ("Operación no permitida").
class EVariantInvalidOpError : public EVariantError {
public:
  EVariantInvalidOpError();
};
// A division of numbers by zero.
class EVariantZeroDivide : public EVariantError {
public:
  EVariantZeroDivide();
};
// An array index outside its bounds.
class EVariantBadIndexError : public EVariantError {
public:
  EVariantBadIndexError();
};

// --- Weak naming ----------------------------------------------------------------

// Shared between an object and the values that name it; the object clears it
// when it dies, so the values then read as "gone".
// Atomic: a script thread may test a value while the main thread frees the object.
struct TAncla {
  std::atomic<void *> Ptr{nullptr};
};

// Base of everything a Variant may name weakly. Copies get their own anchor.
class TAnclado {
public:
  TAnclado() = default;
  TAnclado(const TAnclado &) {}
  TAnclado &operator=(const TAnclado &) { return *this; }
  std::shared_ptr<TAncla> Ancla(void *Yo);

protected:
  ~TAnclado() { SoltarAncla(); }
  // Called first by a destructor, so that values stop reaching the object
  // before any of its parts is destroyed.
  void SoltarAncla();

private:
  std::shared_ptr<TAncla> FAncla;
};

// A job window as scripts see it; the program's windows implement it.
class IVentanaDravo : public TAnclado {
public:
  virtual ~IVentanaDravo() { SoltarAncla(); }
  virtual std::string NombreVentana() const = 0;
  // Shows or hides the window, and closes it as the user would (a modified
  // job asks to be saved). A window that cannot refuses with
  // EVariantInvalidOpError.
  virtual void MostrarVentana(bool Visible);
  virtual void CerrarVentana();
};

// An open text file of a script; the script's interpreter owns it.
class IArchivoTeskal : public TAnclado {
public:
  virtual ~IArchivoTeskal() { SoltarAncla(); }
  virtual std::string NombreArchivo() const = 0;
};

// --- Kinds -----------------------------------------------------------------------

enum class TTipoVar : uint8_t {
  Empty, Null, Boolean,
  ShortInt, Byte, SmallInt, Word, Integer, LongWord, Int64,
  Single, Double, Currency, Date, String, Array,
  DravoObj, DravoWin, TeskalFile, TeskalRef, TeskalFun, Vector
};

struct TVarArray;

// How the calling thread reads the text of a job object: a script thread
// hands the read to the main thread, where job objects are changed and
// freed. None (the default): read at once.
using TLectorObjetos = void (*)(const std::function<void()> &Leer);
void SetLectorObjetos(TLectorObjetos Lector);

class Variant {
public:
  Variant() = default;
  Variant(bool B) : Tipo(TTipoVar::Boolean), I(B ? 1 : 0) {}
  Variant(int32_t N) : Tipo(TTipoVar::Integer), I(N) {}
  Variant(uint32_t N) : Tipo(TTipoVar::LongWord), I(N) {}
  Variant(int64_t N) : Tipo(TTipoVar::Int64), I(N) {}
  Variant(double D) : Tipo(TTipoVar::Double), D(D) {}
  Variant(const char *S) : Tipo(TTipoVar::String), S(S) {}
  Variant(std::string S) : Tipo(TTipoVar::String), S(std::move(S)) {}
  Variant(std::string_view S) : Tipo(TTipoVar::String), S(S) {}

  static Variant Nulo();
  static Variant Entero(TTipoVar Tipo, int64_t N); // any of the integer kinds
  static Variant Sencillo(float F);
  static Variant Moneda(int64_t ValorPor10000);
  static Variant Fecha(double Dias);
  static Variant Vector(double X, double Y);
  static Variant Objeto(IDravo *Obj);          // empty for none
  static Variant Ventana(IVentanaDravo *Win);  // empty for none
  static Variant Archivo(IArchivoTeskal *F);   // empty for none
  static Variant RefTeskal(int32_t Indice);
  static Variant FunTeskal(char Tipo, int32_t Indice);
  // A new array of Empty elements with the given bounds per dimension.
  // EVariantBadIndexError for no dimension, unequal bound lists, a high bound
  // below the low one less one, or more than 64M elements in all.
  static Variant Arreglo(const std::vector<int32_t> &Bajos, const std::vector<int32_t> &Altos,
                         TTipoVar TipoElem = TTipoVar::Empty);
  // The elements such an array has, or the same error.
  static size_t ContarElementos(const std::vector<int32_t> &Bajos, const std::vector<int32_t> &Altos);

  TTipoVar GetTipo() const { return Tipo; }
  bool EsVacio() const { return Tipo == TTipoVar::Empty; }
  bool EsNulo() const { return Tipo == TTipoVar::Null; }
  bool EsEntero() const;
  bool EsNumero() const; // integers, single, double, currency, date
  bool EsTexto() const { return Tipo == TTipoVar::String; }
  bool EsArreglo() const { return Tipo == TTipoVar::Array; }
  bool EsObjeto() const { return Tipo == TTipoVar::DravoObj; }
  bool EsVector() const { return Tipo == TTipoVar::Vector; }

  // Conversions by the rules of the value type; a failure raises EVariantTypeCastError.
  bool ComoBool() const;
  int32_t ComoInt() const;
  int64_t ComoInt64() const;
  double ComoDouble() const;
  int64_t ComoMoneda() const; // value × 10000
  std::string ComoTexto() const;

  // Payloads of the engine's kinds.
  IDravo *GetObjeto() const;        // none for a gone object or another kind
  bool ObjetoVivo() const;          // a job object that still exists
  IVentanaDravo *GetVentana() const;
  IArchivoTeskal *GetArchivo() const;
  double VecX() const { return D; }
  double VecY() const { return D2; }
  int32_t GetRefIndice() const { return static_cast<int32_t>(I); }
  char GetFunTipo() const { return static_cast<char>(D2); }
  int32_t GetFunIndice() const { return static_cast<int32_t>(I); }
  // Raw integer payload (integer kinds, Boolean as 0/1, Currency × 10000).
  int64_t RawInt() const { return I; }
  double RawDouble() const { return D; }
  const std::string &RawString() const { return S; }

  // Arrays: dimensions, bounds and elements (copy on write: a copied array
  // value never changes when the copy is changed).
  int DimCount() const;
  int32_t LowBound(int Dim) const;  // Dim 1-based
  int32_t HighBound(int Dim) const;
  TTipoVar TipoElemento() const;
  const Variant &Elemento(const std::vector<int32_t> &Indices) const;
  Variant &ElementoMut(const std::vector<int32_t> &Indices);
  const Variant &Elemento(int32_t I1) const { return Elemento(std::vector<int32_t>{I1}); }
  Variant &ElementoMut(int32_t I1) { return ElementoMut(std::vector<int32_t>{I1}); }
  // Changes the high bound of the last dimension, keeping the elements.
  // EVariantBadIndexError, and nothing changes, when the new bound is below
  // the low one less one or when the array would pass 64M elements in all.
  void Redimensionar(int32_t NuevoAlto);
  // The elements in storage order; none for a value that is no array.
  const std::vector<Variant> *Elementos() const;
  // True when another value shares this array: changing it copies it first.
  bool ArregloCompartido() const { return Tipo == TTipoVar::Array && A.use_count() > 1; }
  // Bytes of the value's own storage: a string's characters; an array's
  // elements and the strings right inside them (arrays inside count apart).
  size_t BytesPropios() const;

  // The type name as scripts show it ("Integer", "String", "Array Variant", ...).
  std::string NombreTipo() const;

private:
  TTipoVar Tipo = TTipoVar::Empty;
  int64_t I = 0;
  double D = 0, D2 = 0;
  std::string S;
  std::shared_ptr<TVarArray> A;
  std::shared_ptr<TAncla> Ref;
  friend struct TVarArray;
};

struct TVarArray {
  TVarArray() = default;
  TVarArray(const TVarArray &) = default;
  TVarArray &operator=(const TVarArray &) = default;
  // Frees the arrays inside that nothing else holds without recursion: a
  // script can nest arrays as deep as it likes.
  ~TVarArray();

  TTipoVar TipoElem = TTipoVar::Empty;
  std::vector<int32_t> Bajos, Altos;
  std::vector<Variant> Items;
  size_t Posicion(const std::vector<int32_t> &Indices) const;
};

// --- Operators -------------------------------------------------------------------------

enum class TOpVar : uint8_t { Suma, Resta, Producto, Division, DivEntera, Modulo, Y, O, OExcl, Shl, Shr };

Variant OpBinaria(TOpVar Op, const Variant &A, const Variant &B);
Variant Negar(const Variant &A);
Variant NoLogico(const Variant &A); // Boolean not, bitwise complement of integers

enum class TRelacionVar : int8_t { Menor = -1, Igual = 0, Mayor = 1, NoIgual = 2 };
// The ordering of two values; EVariantInvalidOpError when they cannot be ordered.
// NoIgual means "different but without order" (null against a value).
TRelacionVar Comparar(const Variant &A, const Variant &B);
// Equality never raises for empty or null operands; other kinds as Comparar.
bool Iguales(const Variant &A, const Variant &B);

inline Variant operator+(const Variant &A, const Variant &B) { return OpBinaria(TOpVar::Suma, A, B); }
inline Variant operator-(const Variant &A, const Variant &B) { return OpBinaria(TOpVar::Resta, A, B); }
inline Variant operator*(const Variant &A, const Variant &B) { return OpBinaria(TOpVar::Producto, A, B); }
inline Variant operator/(const Variant &A, const Variant &B) { return OpBinaria(TOpVar::Division, A, B); }
inline bool operator==(const Variant &A, const Variant &B) { return Iguales(A, B); }

// --- Process-wide words ----------------------------------------------------------------

// The Boolean words that text-to-Boolean conversion accepts; the first true and
// the first false word are the text of a Boolean value. Set by the string tables.
struct TPalabrasBool {
  std::vector<std::string> Verdaderas{"True"};
  std::vector<std::string> Falsas{"False"};
};
TPalabrasBool &PalabrasBool();
// Text of a Boolean word list lookup: True/False when S is one of the words
// (ignoring case) or a number (non-zero is True).
bool TryTextoABool(const std::string &S, bool &B);
std::string BoolATexto(bool B);

// Date-time (days since 30 December 1899) to "dd/mm/yyyy hh:nn:ss" (the time
// part is left out at midnight); never the locale's format.
std::string FechaATexto(double Dias);
double FechaHora(int Anio, int Mes, int Dia, int Hora, int Minuto, int Segundo);
