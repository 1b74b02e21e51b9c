// Variant.cpp - conversions, operators and comparison of the engine's value type.
//
// The rules are the old framework's variant rules as the job files, reports and
// scripts rely on them; docs/DESIGN.md holds them as a table.
#include "model/Variant.h"

#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixProps.h"

#include <cmath>
#include <limits>
#include <mutex>

// Implements a tagged value: Tipo tells which payload field counts, and every conversion, operator
// and comparison branches on it. Binary operators settle null, arrays, handles and vectors first,
// then widen both operands to the higher numeric class and compute there. Array storage is shared
// between copies and cloned just before a write. Objects, windows and files are held through an
// anchor whose pointer is cleared when the target lets go, so the getters can return null. The end
// of the code handles Boolean words and dates counted in days.
EVariantTypeCastError::EVariantTypeCastError() : EVariantError("Tipo de dato incorrecto") {}
EVariantInvalidOpError::EVariantInvalidOpError() : EVariantError("Operación no permitida") {}

void IVentanaDravo::MostrarVentana(bool) { throw EVariantInvalidOpError(); }
void IVentanaDravo::CerrarVentana() { throw EVariantInvalidOpError(); }
EVariantZeroDivide::EVariantZeroDivide() : EVariantError("División por cero") {}
EVariantBadIndexError::EVariantBadIndexError() : EVariantError("Índice fuera de rango") {}

// --- Weak naming ----------------------------------------------------------------------

std::shared_ptr<TAncla> TAnclado::Ancla(void *Yo) {
  // Values and poles may name one object from the main thread and a
  // calculation's thread at once.
  static std::mutex Cerrojo;
  // One lock serves all objects. It joins the test and the creation into one step, so two threads
  // naming the same object get the same anchor.
  std::lock_guard<std::mutex> Guarda(Cerrojo);
  if (!FAncla) {
    FAncla = std::make_shared<TAncla>();
    // Yo must be a pointer of the exact type the getters cast back to, such as IDravo, because a
    // void pointer keeps no record of any base-class offset.
    FAncla->Ptr = Yo;
  }
  return FAncla;
}

void TAnclado::SoltarAncla() {
  if (FAncla) {
    // Clearing the pointer comes first: values that still share the anchor then see a dead target.
    // Dropping only this reference would leave them pointing at the old address.
    FAncla->Ptr = nullptr;
    FAncla.reset();
  }
}

// --- Construction ------------------------------------------------------------------------

Variant Variant::Nulo() {
  Variant V;
  V.Tipo = TTipoVar::Null;
  return V;
}

Variant Variant::Entero(TTipoVar Tipo, int64_t N) {
  Variant V;
  V.Tipo = Tipo;
  // N is stored as given and not narrowed to Tipo, so the caller must pass a number that fits the
  // kind.
  V.I = N;
  return V;
}

Variant Variant::Sencillo(float F) {
  Variant V;
  V.Tipo = TTipoVar::Single;
  V.D = F;
  return V;
}

Variant Variant::Moneda(int64_t ValorPor10000) {
  Variant V;
  V.Tipo = TTipoVar::Currency;
  // Fixed point in ten-thousandths: 12.5 is stored as 125000.
  V.I = ValorPor10000;
  return V;
}

Variant Variant::Fecha(double Dias) {
  Variant V;
  V.Tipo = TTipoVar::Date;
  V.D = Dias;
  return V;
}

Variant Variant::Vector(double X, double Y) {
  Variant V;
  V.Tipo = TTipoVar::Vector;
  V.D = X;
  V.D2 = Y;
  return V;
}

Variant Variant::Objeto(IDravo *Obj) {
  Variant V;
  // A null pointer gives an Empty value, not a reference to nothing; Ventana and Archivo do the
  // same.
  if (!Obj)
    return V;
  V.Tipo = TTipoVar::DravoObj;
  V.Ref = Obj->Ancla(Obj);
  return V;
}

Variant Variant::Ventana(IVentanaDravo *Win) {
  Variant V;
  if (!Win)
    return V;
  V.Tipo = TTipoVar::DravoWin;
  V.Ref = Win->Ancla(Win);
  return V;
}

Variant Variant::Archivo(IArchivoTeskal *F) {
  Variant V;
  if (!F)
    return V;
  V.Tipo = TTipoVar::TeskalFile;
  V.Ref = F->Ancla(F);
  return V;
}

Variant Variant::RefTeskal(int32_t Indice) {
  Variant V;
  V.Tipo = TTipoVar::TeskalRef;
  V.I = Indice;
  return V;
}

Variant Variant::FunTeskal(char Tipo, int32_t Indice) {
  Variant V;
  V.Tipo = TTipoVar::TeskalFun;
  V.I = Indice;
  // Going through unsigned char keeps codes above 127 positive where plain char is signed.
  V.D2 = static_cast<unsigned char>(Tipo);
  return V;
}

namespace {

// Far beyond what any job or script needs; refuse rather than exhaust memory.
constexpr size_t MaxElementosArreglo = 64u * 1024 * 1024;

// Elements of an array with these bounds; EVariantBadIndexError for a
// negative count in any dimension or more than MaxElementosArreglo in all.
size_t ElementosDe(const std::vector<int32_t> &Bajos, const std::vector<int32_t> &Altos) {
  size_t Total = 1;
  for (size_t K = 0; K < Bajos.size(); ++K) {
    // Bounds are inclusive, so 0..9 has ten elements, and a high bound one below the low one is a
    // legal empty dimension. The sum is done in 64 bits because the full int32 range holds 2^32
    // indices.
    int64_t N = static_cast<int64_t>(Altos[K]) - Bajos[K] + 1;
    if (N < 0)
      throw EVariantBadIndexError();
    // Dividing the limit, instead of multiplying first, detects an excessive total before the
    // product can overflow.
    if (N > 0 && Total > MaxElementosArreglo / static_cast<size_t>(N))
      throw EVariantBadIndexError();
    Total *= static_cast<size_t>(N);
  }
  return Total;
}

} // namespace

size_t Variant::ContarElementos(const std::vector<int32_t> &Bajos, const std::vector<int32_t> &Altos) {
  // At least one dimension is required. Redimensionar relies on that when it takes the last bound.
  if (Bajos.empty() || Bajos.size() != Altos.size())
    throw EVariantBadIndexError();
  return ElementosDe(Bajos, Altos);
}

Variant Variant::Arreglo(const std::vector<int32_t> &Bajos, const std::vector<int32_t> &Altos,
                         TTipoVar TipoElem) {
  // The count is checked before anything is allocated. The elements then start out Empty: TipoElem
  // is only recorded, not applied to them.
  const size_t Total = ContarElementos(Bajos, Altos);
  auto Arr = std::make_shared<TVarArray>();
  Arr->TipoElem = TipoElem;
  Arr->Bajos = Bajos;
  Arr->Altos = Altos;
  Arr->Items.resize(Total);
  Variant V;
  V.Tipo = TTipoVar::Array;
  V.A = std::move(Arr);
  return V;
}

// --- Kind tests ----------------------------------------------------------------------------

bool Variant::EsEntero() const {
  // Boolean is left out although it too keeps its value in I, so callers that want it name it
  // separately.
  switch (Tipo) {
  case TTipoVar::ShortInt: case TTipoVar::Byte: case TTipoVar::SmallInt: case TTipoVar::Word:
  case TTipoVar::Integer: case TTipoVar::LongWord: case TTipoVar::Int64:
    return true;
  default:
    return false;
  }
}

bool Variant::EsNumero() const {
  return EsEntero() || Tipo == TTipoVar::Single || Tipo == TTipoVar::Double ||
         Tipo == TTipoVar::Currency || Tipo == TTipoVar::Date;
}

// --- Conversions ---------------------------------------------------------------------------

namespace {

[[noreturn]] void ErrorCast() { throw EVariantTypeCastError(); }

// Held per thread: a reader installed through SetLectorObjetos serves only the thread that set it,
// and a new thread starts with none.
thread_local TLectorObjetos LectorObjetos = nullptr;

int64_t RedondearSeguro(double X) {
  // Turns the rounding failure into the cast error, so callers of the conversions have one
  // exception type to handle for an unusable value.
  try {
    return Rtl::Round(X);
  } catch (const Rtl::EInvalidOp &) {
    ErrorCast();
  }
}

} // namespace

bool Variant::ComoBool() const {
  switch (Tipo) {
  case TTipoVar::Empty:
    return false;
  case TTipoVar::Boolean:
    return I != 0;
  case TTipoVar::String: {
    bool B;
    if (TryTextoABool(S, B))
      return B;
    ErrorCast();
  }
  default:
    // Currency is tested with the integers because its scaled amount sits in I; scaling does not
    // change whether it is zero. Null matches no branch and ends in the cast error.
    if (EsEntero() || Tipo == TTipoVar::Currency)
      return I != 0;
    if (EsNumero())
      return D != 0;
    ErrorCast();
  }
}

int64_t Variant::ComoInt64() const {
  switch (Tipo) {
  case TTipoVar::Empty:
    return 0;
  case TTipoVar::Boolean:
    // True is -1, all bits set, so in a bitwise operation with an integer it leaves the other
    // operand unchanged under And.
    return I ? -1 : 0;
  case TTipoVar::Single:
  case TTipoVar::Double:
  case TTipoVar::Date:
    return RedondearSeguro(D);
  case TTipoVar::Currency:
    return RedondearSeguro(static_cast<double>(I) / 10000.0);
  case TTipoVar::String: {
    int64_t N;
    // The integer reading comes first so that long whole numbers keep every digit, which a double
    // could not beyond 2^53. Text such as "2.7" takes the second path and rounds to 3.
    if (Rtl::TryStrToInt64(S, N))
      return N;
    double X;
    if (Rtl::TryStrToFloat(S, X))
      return RedondearSeguro(X);
    ErrorCast();
  }
  default:
    if (EsEntero())
      return I;
    ErrorCast();
  }
}

int32_t Variant::ComoInt() const {
  int64_t N = ComoInt64();
  // 4294967295 comes back as -1, while 4294967296 and anything below -2147483648 throw.
  if (N < std::numeric_limits<int32_t>::min() || N > std::numeric_limits<int32_t>::max()) {
    // Unsigned 32-bit values keep their bits, as the old framework did.
    if (N > 0 && N <= static_cast<int64_t>(UINT32_MAX))
      return static_cast<int32_t>(static_cast<uint32_t>(N));
    throw EVariantError("Desbordamiento al convertir el valor");
  }
  return static_cast<int32_t>(N);
}

double Variant::ComoDouble() const {
  switch (Tipo) {
  case TTipoVar::Empty:
    return 0;
  case TTipoVar::Boolean:
    return I ? -1.0 : 0.0;
  case TTipoVar::Single:
  case TTipoVar::Double:
  case TTipoVar::Date:
    return D;
  case TTipoVar::Currency:
    return static_cast<double>(I) / 10000.0;
  case TTipoVar::String: {
    double X;
    if (Rtl::TryStrToFloat(S, X))
      return X;
    ErrorCast();
  }
  default:
    if (EsEntero())
      return static_cast<double>(I);
    ErrorCast();
  }
}

int64_t Variant::ComoMoneda() const {
  if (Tipo == TTipoVar::Currency)
    return I;
  // Whole values are scaled in integer arithmetic and so stay exact, without a detour through
  // double. True becomes -10000, that is -1.0000.
  if (EsEntero() || Tipo == TTipoVar::Boolean || Tipo == TTipoVar::Empty) {
    int64_t N = ComoInt64();
    // The range is tested before multiplying, since signed overflow afterwards would be undefined.
    if (N > INT64_MAX / 10000 || N < INT64_MIN / 10000)
      throw EVariantError("Desbordamiento al convertir el valor");
    return N * 10000;
  }
  double X = ComoDouble() * 10000.0;
  // The negated test also catches NaN, which would otherwise reach the cast.
  if (!(std::fabs(X) < 9.2233720368547758e18))
    throw EVariantError("Desbordamiento al convertir el valor");
  return static_cast<int64_t>(Rtl::RoundDouble(X));
}

std::string Variant::ComoTexto() const {
  switch (Tipo) {
  case TTipoVar::Empty:
  case TTipoVar::Null:
    return {};
  case TTipoVar::Boolean:
    return BoolATexto(I != 0);
  case TTipoVar::Single:
    // A single holds about seven significant digits; more would only show
    // the binary noise of the stored float.
    return Rtl::FloatToStr(D, 7);
  case TTipoVar::Double:
    return Rtl::FloatToStr(D);
  case TTipoVar::Currency:
    return Rtl::CurrToStr(I);
  case TTipoVar::Date:
    return FechaATexto(D);
  case TTipoVar::String:
    return S;
  case TTipoVar::Vector:
    return Rtl::FloatToStr(D) + " " + Rtl::FloatToStr(D2);
  case TTipoVar::DravoObj: {
    std::string R;
    // Leer captures the local R and this value by reference, so an installed reader must run it
    // before returning. The object is looked up inside it, so the liveness test and the call to
    // TextoVariant happen together.
    auto Leer = [&] {
      IDravo *Obj = GetObjeto();
      if (!Obj)
        ErrorCast();
      R = Obj->TextoVariant();
    };
    if (LectorObjetos)
      LectorObjetos(Leer);
    else
      Leer();
    return R;
  }
  case TTipoVar::DravoWin:
  case TTipoVar::TeskalFile:
    // A released target has no address left to show and counts as a failed conversion.
    if (!Ref || !Ref->Ptr)
      ErrorCast();
    return "$" + std::to_string(reinterpret_cast<uintptr_t>(Ref->Ptr.load()));
  case TTipoVar::TeskalRef:
  case TTipoVar::TeskalFun:
    return "$" + Rtl::IntToStr(I);
  case TTipoVar::Array:
    ErrorCast();
  default:
    // Narrowing to uint32 first shows the unsigned value even if the payload was stored negative:
    // -1 prints as 4294967295.
    if (Tipo == TTipoVar::LongWord)
      return Rtl::IntToStr(static_cast<uint32_t>(I));
    return Rtl::IntToStr(I);
  }
}

void SetLectorObjetos(TLectorObjetos Lector) { LectorObjetos = Lector; }

IDravo *Variant::GetObjeto() const {
  // Null means either another kind or a target already released. The pointer is borrowed: holding
  // the value does not keep the object alive.
  if (Tipo != TTipoVar::DravoObj || !Ref)
    return nullptr;
  return static_cast<IDravo *>(Ref->Ptr.load());
}

bool Variant::ObjetoVivo() const { return GetObjeto() != nullptr; }

IVentanaDravo *Variant::GetVentana() const {
  if (Tipo != TTipoVar::DravoWin || !Ref)
    return nullptr;
  return static_cast<IVentanaDravo *>(Ref->Ptr.load());
}

IArchivoTeskal *Variant::GetArchivo() const {
  if (Tipo != TTipoVar::TeskalFile || !Ref)
    return nullptr;
  return static_cast<IArchivoTeskal *>(Ref->Ptr.load());
}

// --- Arrays -------------------------------------------------------------------------------

TVarArray::~TVarArray() {
  // Arrays held only here are taken out before the elements go, so that each
  // is freed by this loop with no array of its own left inside: the native
  // stack stays flat however deep the nesting.
  std::vector<std::shared_ptr<TVarArray>> Pendientes;
  auto Recoger = [&Pendientes](std::vector<Variant> &Elementos) {
    // A count of one means this is the last holder. An array shared with another value stays where
    // it is, and its count merely drops.
    for (Variant &V : Elementos)
      if (V.A && V.A.use_count() == 1)
        Pendientes.push_back(std::move(V.A));
  };
  Recoger(Items);
  while (!Pendientes.empty()) {
    std::shared_ptr<TVarArray> Arr = std::move(Pendientes.back());
    Pendientes.pop_back();
    Recoger(Arr->Items);
  }
}

size_t TVarArray::Posicion(const std::vector<int32_t> &Indices) const {
  if (Indices.size() != Bajos.size())
    throw EVariantBadIndexError();
  // Row-major order with the last index moving fastest. In an array of 0..1 by 0..2, indices 1 and
  // 2 give 1 * 3 + 2 = 5.
  size_t Pos = 0;
  for (size_t K = 0; K < Indices.size(); ++K) {
    if (Indices[K] < Bajos[K] || Indices[K] > Altos[K])
      throw EVariantBadIndexError();
    size_t N = static_cast<size_t>(static_cast<int64_t>(Altos[K]) - Bajos[K] + 1);
    Pos = Pos * N + static_cast<size_t>(static_cast<int64_t>(Indices[K]) - Bajos[K]);
  }
  return Pos;
}

int Variant::DimCount() const { return Tipo == TTipoVar::Array ? static_cast<int>(A->Bajos.size()) : 0; }

// Dimensions are numbered from 1 here and in HighBound, while the bounds vectors start at 0.
int32_t Variant::LowBound(int Dim) const {
  if (Tipo != TTipoVar::Array || Dim < 1 || Dim > DimCount())
    throw EVariantBadIndexError();
  return A->Bajos[static_cast<size_t>(Dim - 1)];
}

int32_t Variant::HighBound(int Dim) const {
  if (Tipo != TTipoVar::Array || Dim < 1 || Dim > DimCount())
    throw EVariantBadIndexError();
  return A->Altos[static_cast<size_t>(Dim - 1)];
}

TTipoVar Variant::TipoElemento() const { return Tipo == TTipoVar::Array ? A->TipoElem : TTipoVar::Empty; }

const std::vector<Variant> *Variant::Elementos() const { return Tipo == TTipoVar::Array ? &A->Items : nullptr; }

size_t Variant::BytesPropios() const {
  if (Tipo == TTipoVar::String)
    return S.size();
  if (Tipo != TTipoVar::Array)
    return 0;
  // Counts one level only: a nested array adds just its own cell, and storage shared with other
  // values is counted in full for each of them.
  size_t N = A->Items.size() * sizeof(Variant);
  for (const Variant &X : A->Items)
    if (X.Tipo == TTipoVar::String)
      N += X.S.size();
  return N;
}

const Variant &Variant::Elemento(const std::vector<int32_t> &Indices) const {
  if (Tipo != TTipoVar::Array)
    throw EVariantInvalidOpError();
  return A->Items[A->Posicion(Indices)];
}

Variant &Variant::ElementoMut(const std::vector<int32_t> &Indices) {
  if (Tipo != TTipoVar::Array)
    throw EVariantInvalidOpError();
  // Other values sharing the storage must not see the write, so it is cloned first. The clone is
  // shallow: nested arrays stay shared until they are written in turn. Do not keep the returned
  // reference across a copy of this value, or a write through it would show in both.
  if (A.use_count() > 1)
    A = std::make_shared<TVarArray>(*A);
  return A->Items[A->Posicion(Indices)];
}

void Variant::Redimensionar(int32_t NuevoAlto) {
  if (Tipo != TTipoVar::Array)
    throw EVariantInvalidOpError();
  // Every dimension counts: a 1000 x 1 array grown to 67108864 columns
  // would ask for 6 TB.
  std::vector<int32_t> Altos = A->Altos;
  Altos.back() = NuevoAlto;
  // Called only for its checks: a negative or excessive size throws here, before the array is
  // cloned or altered.
  ElementosDe(A->Bajos, Altos);
  if (A.use_count() > 1)
    A = std::make_shared<TVarArray>(*A);
  TVarArray &Arr = *A;
  size_t Ultima = Arr.Bajos.size() - 1;
  int64_t NuevoN = static_cast<int64_t>(NuevoAlto) - Arr.Bajos[Ultima] + 1;
  size_t Viejo = static_cast<size_t>(static_cast<int64_t>(Arr.Altos[Ultima]) - Arr.Bajos[Ultima] + 1);
  // Only the last dimension can change, so the data is treated as rows of Viejo cells. Going from
  // 2 x 3 to 2 x 5 gives two rows, and the last old cell moves from position 5 to 7.
  size_t Filas = Viejo ? Arr.Items.size() / Viejo : 0;
  // With an empty last dimension there are no items to count rows from, so the row count comes
  // from the other dimensions.
  if (Ultima > 0 && Viejo == 0) {
    Filas = 1;
    for (size_t K = 0; K < Ultima; ++K)
      Filas *= static_cast<size_t>(static_cast<int64_t>(Arr.Altos[K]) - Arr.Bajos[K] + 1);
  } else if (Ultima == 0) {
    Filas = 1;
  }
  // The new block is allocated before any element moves, so a failed allocation loses no data.
  // Cells beyond the old width stay Empty.
  std::vector<Variant> Nuevos(Filas * static_cast<size_t>(NuevoN));
  size_t Copia = std::min(Viejo, static_cast<size_t>(NuevoN));
  for (size_t F = 0; F < Filas; ++F)
    for (size_t C = 0; C < Copia; ++C)
      Nuevos[F * static_cast<size_t>(NuevoN) + C] = std::move(Arr.Items[F * Viejo + C]);
  Arr.Items = std::move(Nuevos);
  Arr.Altos[Ultima] = NuevoAlto;
}

// --- Type names -------------------------------------------------------------------------------

namespace {

const char *NombreDeTipo(TTipoVar T) {
  switch (T) {
  case TTipoVar::Empty: return "Empty";
  case TTipoVar::Null: return "Null";
  case TTipoVar::Boolean: return "Boolean";
  case TTipoVar::ShortInt: return "ShortInt";
  case TTipoVar::Byte: return "Byte";
  case TTipoVar::SmallInt: return "Smallint";
  case TTipoVar::Word: return "Word";
  case TTipoVar::Integer: return "Integer";
  case TTipoVar::LongWord: return "LongWord";
  case TTipoVar::Int64: return "Int64";
  case TTipoVar::Single: return "Single";
  case TTipoVar::Double: return "Double";
  case TTipoVar::Currency: return "Currency";
  case TTipoVar::Date: return "Date";
  case TTipoVar::String: return "String";
  // NombreTipo handles array values itself, so this name appears only when arrays are the element
  // type.
  case TTipoVar::Array: return "Variant";
  case TTipoVar::DravoObj: return "DravoObj";
  case TTipoVar::DravoWin: return "DravoWin";
  case TTipoVar::TeskalFile: return "TeskalFile";
  case TTipoVar::TeskalRef: return "TeskalRef";
  case TTipoVar::TeskalFun: return "TeskalFun";
  case TTipoVar::Vector: return "Vector";
  }
  return "Unknown";
}

} // namespace

std::string Variant::NombreTipo() const {
  // Gives "Array Double" for a typed array and "Array Variant" when the element type is Empty.
  if (Tipo == TTipoVar::Array)
    return std::string("Array ") + (A->TipoElem == TTipoVar::Empty ? "Variant" : NombreDeTipo(A->TipoElem));
  return NombreDeTipo(Tipo);
}

// --- Operators ------------------------------------------------------------------------------

namespace {

// Numeric classes in the order in which mixed operands widen.
enum class TClaseNum { Entero, Int64, Moneda, Fecha, Real };

// These kinds take no part in arithmetic: OpBinaria refuses them and Comparar only tells equal
// from different.
bool EsKindPropio(TTipoVar T) {
  return T == TTipoVar::DravoObj || T == TTipoVar::DravoWin || T == TTipoVar::TeskalFile ||
         T == TTipoVar::TeskalRef || T == TTipoVar::TeskalFun;
}

TClaseNum ClaseDe(const Variant &V) {
  switch (V.GetTipo()) {
  case TTipoVar::Int64: return TClaseNum::Int64;
  // Values above 2147483647 are valid here, so this kind computes with the 64-bit class.
  case TTipoVar::LongWord: return TClaseNum::Int64;
  case TTipoVar::Currency: return TClaseNum::Moneda;
  case TTipoVar::Date: return TClaseNum::Fecha;
  case TTipoVar::Single:
  case TTipoVar::Double:
  // Text takes part in arithmetic as a number: "3" times 2 is the Double 6.
  case TTipoVar::String: return TClaseNum::Real;
  default: return TClaseNum::Entero; // Empty, Boolean and the small integers
  }
}

Variant EnteroResultado(__int128 R, bool Amplio) {
  // A narrow result grows only when it must: 2147483647 + 1 becomes an Int64. With Amplio set,
  // even a small result stays Int64, so the wider operand decides the kind.
  if (!Amplio && R >= INT32_MIN && R <= INT32_MAX)
    return Variant(static_cast<int32_t>(R));
  if (R >= INT64_MIN && R <= INT64_MAX)
    return Variant(static_cast<int64_t>(R));
  return Variant(static_cast<double>(R)); // beyond 64 bits the value can only be approximate
}

Variant OpVector(TOpVar Op, const Variant &A, const Variant &B) {
  bool VA = A.EsVector(), VB = B.EsVector();
  if (VA && VB) {
    switch (Op) {
    case TOpVar::Suma: return Variant::Vector(A.VecX() + B.VecX(), A.VecY() + B.VecY());
    case TOpVar::Resta: return Variant::Vector(A.VecX() - B.VecX(), A.VecY() - B.VecY());
    case TOpVar::Producto: return Variant(A.VecX() * B.VecX() + A.VecY() * B.VecY());
    default: throw EVariantInvalidOpError();
    }
  }
  // Adding text depends on the order: "P=" plus the vector (1, 2) gives "P=1 2", while a vector
  // plus text is refused.
  if (VA && B.EsTexto() && Op == TOpVar::Suma)
    throw EVariantInvalidOpError();
  if (!VA && A.EsTexto() && Op == TOpVar::Suma)
    return Variant(A.RawString() + B.ComoTexto());
  // From here the operand order is forgotten, which suits product, rotation and reflection.
  // Division needs VA again, because a number cannot be divided by a vector.
  const Variant &Vec = VA ? A : B;
  const Variant &Num = VA ? B : A;
  if (!Num.EsNumero())
    throw EVariantInvalidOpError();
  double K = Num.ComoDouble();
  double X = Vec.VecX(), Y = Vec.VecY();
  switch (Op) {
  case TOpVar::Producto:
    return Variant::Vector(X * K, Y * K);
  case TOpVar::Division:
    if (!VA)
      throw EVariantInvalidOpError();
    if (K == 0)
      throw EVariantZeroDivide();
    return Variant::Vector(X / K, Y / K);
  case TOpVar::Y: { // rotation by angle K
    // The angle is in radians: (1, 0) rotated by pi/2 gives (0, 1), up to rounding.
    double C = std::cos(K), S = std::sin(K);
    return Variant::Vector(X * C - Y * S, X * S + Y * C);
  }
  case TOpVar::O: { // reflection about the axis at angle K: (X, -Y) rotated by 2K
    double C = std::cos(2 * K), S = std::sin(2 * K);
    return Variant::Vector(X * C + Y * S, X * S - Y * C);
  }
  default:
    throw EVariantInvalidOpError();
  }
}

Variant OpLogica(TOpVar Op, const Variant &A, const Variant &B) {
  if (A.GetTipo() == TTipoVar::Boolean && B.GetTipo() == TTipoVar::Boolean) {
    bool X = A.RawInt() != 0, Y = B.RawInt() != 0;
    switch (Op) {
    case TOpVar::Y: return Variant(X && Y);
    case TOpVar::O: return Variant(X || Y);
    default: return Variant(X != Y);
    }
  }
  // Any other mix works on the bits of the integers: True And 6 is -1 & 6 = 6. Fractional operands
  // are rounded first.
  int64_t X = A.ComoInt64(), Y = B.ComoInt64();
  bool Amplio = ClaseDe(A) == TClaseNum::Int64 || ClaseDe(B) == TClaseNum::Int64;
  switch (Op) {
  case TOpVar::Y: return EnteroResultado(X & Y, Amplio);
  case TOpVar::O: return EnteroResultado(X | Y, Amplio);
  case TOpVar::OExcl: return EnteroResultado(X ^ Y, Amplio);
  // The mask keeps the count within 0..63, as a shift by 64 or more is undefined; a count of 65
  // therefore shifts by 1. Shifting unsigned avoids trouble with negative values.
  case TOpVar::Shl: return EnteroResultado(static_cast<int64_t>(static_cast<uint64_t>(X) << (Y & 63)), Amplio);
  // The right shift brings in zeros, not copies of the sign: -1 shifted by 60 gives 15.
  default: return EnteroResultado(static_cast<int64_t>(static_cast<uint64_t>(X) >> (Y & 63)), Amplio);
  }
}

} // namespace

Variant OpBinaria(TOpVar Op, const Variant &A, const Variant &B) {
  TTipoVar TA = A.GetTipo(), TB = B.GetTipo();
  // Null is tested before the kinds are checked, so it yields null even against an array or an
  // object.
  if (TA == TTipoVar::Null || TB == TTipoVar::Null)
    return Variant::Nulo();
  if (TA == TTipoVar::Array || TB == TTipoVar::Array || EsKindPropio(TA) || EsKindPropio(TB))
    throw EVariantInvalidOpError();
  if (TA == TTipoVar::Vector || TB == TTipoVar::Vector)
    return OpVector(Op, A, B);
  if (Op == TOpVar::Y || Op == TOpVar::O || Op == TOpVar::OExcl || Op == TOpVar::Shl || Op == TOpVar::Shr)
    return OpLogica(Op, A, B);

  // Only text with text is joined. "2" + 3 falls through to the numeric part and gives 5, and text
  // that is no number raises the cast error there.
  if (Op == TOpVar::Suma) {
    if (TA == TTipoVar::String && TB == TTipoVar::String)
      return Variant(A.RawString() + B.RawString());
    if (TA == TTipoVar::String && TB == TTipoVar::Empty)
      return A;
    if (TB == TTipoVar::String && TA == TTipoVar::Empty)
      return B;
    if (TA == TTipoVar::Empty && TB == TTipoVar::Empty)
      return Variant();
  }

  if (Op == TOpVar::Division) {
    double Y = B.ComoDouble();
    double X = A.ComoDouble();
    // Tested after both conversions, so an unreadable dividend reports the cast error even when
    // the divisor is zero. The result is a Double whatever the operands: 7 / 2 is 3.5.
    if (Y == 0)
      throw EVariantZeroDivide();
    return Variant(X / Y);
  }
  if (Op == TOpVar::DivEntera || Op == TOpVar::Modulo) {
    // Operands are rounded before dividing, so 7.6 by 2 is 8 / 2 = 4. The quotient truncates
    // toward zero and the remainder takes the sign of the dividend: -7 by 2 gives -3 and -1.
    int64_t X = A.ComoInt64(), Y = B.ComoInt64();
    if (Y == 0)
      throw EVariantZeroDivide();
    bool Amplio = ClaseDe(A) == TClaseNum::Int64 || ClaseDe(B) == TClaseNum::Int64;
    // The quotient would be 2^63, one more than int64 can hold, and the division itself would be
    // undefined. It is returned as a Double instead.
    if (X == INT64_MIN && Y == -1)
      return Op == TOpVar::Modulo ? Variant(static_cast<int64_t>(0)) : Variant(-static_cast<double>(X));
    return EnteroResultado(Op == TOpVar::DivEntera ? X / Y : X % Y, Amplio);
  }

  // The enumerators' order decides the result. A Date with an Integer or Currency stays a Date,
  // while a Date with a Double or text falls under Real and gives a Double.
  TClaseNum C = std::max(ClaseDe(A), ClaseDe(B));
  switch (C) {
  case TClaseNum::Entero:
  case TClaseNum::Int64: {
    // 128 bits hold any sum or product of two int64 values, so nothing wraps before
    // EnteroResultado picks the kind.
    __int128 X = A.ComoInt64(), Y = B.ComoInt64();
    bool Amplio = C == TClaseNum::Int64;
    switch (Op) {
    case TOpVar::Suma: return EnteroResultado(X + Y, Amplio);
    case TOpVar::Resta: return EnteroResultado(X - Y, Amplio);
    default: return EnteroResultado(X * Y, Amplio);
    }
  }
  case TClaseNum::Moneda: {
    if (Op == TOpVar::Producto) {
      // Multiplying the scaled integers would apply the 10000 twice, so the product uses real
      // values: 1.5 * 2 = 3, stored as 30000.
      double R = A.ComoDouble() * B.ComoDouble();
      return Variant::Moneda(Variant(R).ComoMoneda());
    }
    // Sums stay exact in ten-thousandths: 0.1 + 0.2 is 1000 + 2000 = 3000, with no binary
    // rounding.
    __int128 X = A.ComoMoneda(), Y = B.ComoMoneda();
    __int128 R = Op == TOpVar::Suma ? X + Y : X - Y;
    if (R > INT64_MAX || R < INT64_MIN)
      throw EVariantError("Desbordamiento en la operación");
    return Variant::Moneda(static_cast<int64_t>(R));
  }
  case TClaseNum::Fecha:
  case TClaseNum::Real: {
    double X = A.ComoDouble(), Y = B.ComoDouble();
    double R = Op == TOpVar::Suma ? X + Y : Op == TOpVar::Resta ? X - Y : X * Y;
    if (C == TClaseNum::Fecha)
      return Variant::Fecha(R);
    return Variant(R);
  }
  }
  throw EVariantInvalidOpError();
}

Variant Negar(const Variant &A) {
  switch (A.GetTipo()) {
  case TTipoVar::Empty:
  case TTipoVar::Null:
    return A;
  case TTipoVar::Vector:
    return Variant::Vector(-A.VecX(), -A.VecY());
  case TTipoVar::Currency:
    if (A.RawInt() == INT64_MIN)
      throw EVariantError("Desbordamiento en la operación");
    return Variant::Moneda(-A.RawInt());
  case TTipoVar::Single:
  case TTipoVar::Double:
  case TTipoVar::String:
    return Variant(-A.ComoDouble());
  case TTipoVar::Date:
    return Variant::Fecha(-A.RawDouble());
  default:
    // Negating in 128 bits lets the lowest integer of a kind widen instead of wrapping. True
    // counts as -1, so its negation is 1.
    if (A.EsEntero() || A.GetTipo() == TTipoVar::Boolean)
      return EnteroResultado(-static_cast<__int128>(A.ComoInt64()), ClaseDe(A) == TClaseNum::Int64);
    throw EVariantInvalidOpError();
  }
}

Variant NoLogico(const Variant &A) {
  switch (A.GetTipo()) {
  case TTipoVar::Null:
    return A;
  case TTipoVar::Boolean:
    return Variant(A.RawInt() == 0);
  case TTipoVar::String: {
    bool B;
    if (TryTextoABool(A.RawString(), B))
      return Variant(!B);
    throw EVariantTypeCastError();
  }
  default:
    // Numbers are inverted bit by bit after rounding: 5 gives -6 and 2.6 gives -4. Empty counts as
    // 0 and gives -1.
    if (A.EsNumero() || A.EsVacio())
      return EnteroResultado(~A.ComoInt64(), ClaseDe(A) == TClaseNum::Int64);
    throw EVariantInvalidOpError();
  }
}

// --- Comparison ------------------------------------------------------------------------

namespace {

// Built on less-than alone, so a NaN would come out as equal; Comparar filters NaN before calling
// it.
template <typename T> TRelacionVar Relacion(T X, T Y) {
  if (X < Y)
    return TRelacionVar::Menor;
  if (Y < X)
    return TRelacionVar::Mayor;
  return TRelacionVar::Igual;
}

} // namespace

TRelacionVar Comparar(const Variant &A, const Variant &B) {
  TTipoVar TA = A.GetTipo(), TB = B.GetTipo();
  // Empty is below every other value; null differs from every value but null.
  if (TA == TTipoVar::Empty || TB == TTipoVar::Empty) {
    if (TA == TB)
      return TRelacionVar::Igual;
    return TA == TTipoVar::Empty ? TRelacionVar::Menor : TRelacionVar::Mayor;
  }
  if (TA == TTipoVar::Null || TB == TTipoVar::Null)
    return TA == TB ? TRelacionVar::Igual : TRelacionVar::NoIgual;
  // Comes after the Empty and null tests, so an array can still be compared with those two without
  // throwing.
  if (TA == TTipoVar::Array || TB == TTipoVar::Array)
    throw EVariantInvalidOpError();
  if (TA == TTipoVar::Vector || TB == TTipoVar::Vector) {
    if (TA != TB)
      throw EVariantInvalidOpError();
    // Each coordinate may differ by just under 0.0001. Vectors have no order, so the answer is
    // only equal or not equal.
    bool Igual = std::fabs(A.VecX() - B.VecX()) < 1e-4 && std::fabs(A.VecY() - B.VecY()) < 1e-4;
    return Igual ? TRelacionVar::Igual : TRelacionVar::NoIgual;
  }
  if (EsKindPropio(TA) || EsKindPropio(TB)) {
    if (TA != TB)
      throw EVariantInvalidOpError();
    if (TA == TTipoVar::DravoObj || TA == TTipoVar::DravoWin || TA == TTipoVar::TeskalFile) {
      void *PA = TA == TTipoVar::DravoObj ? static_cast<void *>(A.GetObjeto())
                 : TA == TTipoVar::DravoWin ? static_cast<void *>(A.GetVentana())
                                            : static_cast<void *>(A.GetArchivo());
      void *PB = TA == TTipoVar::DravoObj ? static_cast<void *>(B.GetObjeto())
                 : TA == TTipoVar::DravoWin ? static_cast<void *>(B.GetVentana())
                                            : static_cast<void *>(B.GetArchivo());
      // The live pointers are compared, not the anchors, so two references of one kind whose
      // targets have both been released count as equal.
      return PA == PB ? TRelacionVar::Igual : TRelacionVar::NoIgual;
    }
    bool Igual = A.RawInt() == B.RawInt() && (TA != TTipoVar::TeskalFun || A.GetFunTipo() == B.GetFunTipo());
    return Igual ? TRelacionVar::Igual : TRelacionVar::NoIgual;
  }
  // The result is cast directly, so the numbers CompararCadenas returns must match the enumerators
  // of TRelacionVar.
  if (TA == TTipoVar::String && TB == TTipoVar::String)
    return static_cast<TRelacionVar>(Texto::CompararCadenas(A.RawString(), B.RawString()));
  if (TA == TTipoVar::Boolean && TB == TTipoVar::Boolean)
    return Relacion(A.RawInt(), B.RawInt());
  // Integers are compared without going through double, which would merge 9007199254740992 and
  // 9007199254740993.
  if (A.EsEntero() && B.EsEntero())
    return Relacion(A.RawInt(), B.RawInt());
  if (TA == TTipoVar::Currency && TB == TTipoVar::Currency)
    return Relacion(A.RawInt(), B.RawInt());
  // Mixed kinds meet as doubles, so the text "10" equals the number 10. Text that cannot be read
  // throws, which Iguales turns into false.
  double X = A.ComoDouble(), Y = B.ComoDouble();
  if (std::isnan(X) || std::isnan(Y))
    return TRelacionVar::NoIgual;
  return Relacion(X, Y);
}

bool Iguales(const Variant &A, const Variant &B) {
  try {
    // Only the cast error is absorbed. The invalid operation raised for arrays or for handles of
    // different kinds still reaches the caller.
    return Comparar(A, B) == TRelacionVar::Igual;
  } catch (const EVariantTypeCastError &) {
    // A text that is no number against a number: simply different.
    return false;
  }
}

// --- Boolean words and dates --------------------------------------------------------------

TPalabrasBool &PalabrasBool() {
  // One shared, modifiable set of words: a change through the returned reference affects every
  // later conversion between Boolean and text.
  static TPalabrasBool P;
  return P;
}

bool TryTextoABool(const std::string &S, bool &B) {
  // Words win over numbers, and the true list over the false one. Text matching neither is read as
  // a number, so "2.5" is true. B stays unset when the result is false.
  const TPalabrasBool &P = PalabrasBool();
  for (const auto &W : P.Verdaderas)
    if (Texto::MismoTexto(S, W)) {
      B = true;
      return true;
    }
  for (const auto &W : P.Falsas)
    if (Texto::MismoTexto(S, W)) {
      B = false;
      return true;
    }
  double X;
  if (Rtl::TryStrToFloat(S, X)) {
    B = X != 0;
    return true;
  }
  return false;
}

std::string BoolATexto(bool B) {
  const TPalabrasBool &P = PalabrasBool();
  // The first word of each list is the one shown; the others are only accepted on reading. An
  // empty list falls back to the English word.
  const auto &L = B ? P.Verdaderas : P.Falsas;
  if (L.empty())
    return B ? "True" : "False";
  return L.front();
}

namespace {

// Days from 1 March of year 0 (proleptic Gregorian) - the civil-from-days algorithm.
int64_t DiasDesdeCivil(int64_t Y, unsigned M, unsigned D) {
  // The year is taken to start in March, which puts the leap day last; January and February
  // therefore belong to the year before.
  Y -= M <= 2;
  // A block of 400 years always has 146097 days. The adjustment for negative years makes the
  // division round down instead of toward zero.
  const int64_t Era = (Y >= 0 ? Y : Y - 399) / 400;
  const unsigned Yoe = static_cast<unsigned>(Y - Era * 400);
  // The formula gives the days before a month counted from March: for April the index is 1 and
  // (153 + 2) / 5 = 31.
  const unsigned Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
  const unsigned Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
  // The last term moves the origin, so the result counts from 1 January 1970, which gives 0.
  return Era * 146097 + static_cast<int64_t>(Doe) - 719468;
}

void CivilDesdeDias(int64_t Z, int64_t &Y, unsigned &M, unsigned &D) {
  Z += 719468;
  const int64_t Era = (Z >= 0 ? Z : Z - 146096) / 146097;
  const unsigned Doe = static_cast<unsigned>(Z - Era * 146097);
  // Removes the leap days so that dividing by 365 yields the year within the block. For day 0, Doe
  // is 135080 and this gives 369, which with four blocks makes 1969, counted from March.
  const unsigned Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
  Y = static_cast<int64_t>(Yoe) + Era * 400;
  const unsigned Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
  const unsigned Mp = (5 * Doy + 2) / 153;
  D = Doy - (153 * Mp + 2) / 5 + 1;
  // Turns the March-based index back into a calendar month; the next line then moves January and
  // February into the following year. Day 0 has index 10, so it ends as 1 January 1970.
  M = Mp < 10 ? Mp + 3 : Mp - 9;
  Y += M <= 2;
}

// 30 December 1899 counted from 1 January 1970.
constexpr int64_t DiaBase = -25569;

std::string Dos(int64_t N) { return (N < 10 ? "0" : "") + std::to_string(N); }

} // namespace

double FechaHora(int Anio, int Mes, int Dia, int Hora, int Minuto, int Segundo) {
  // Subtracting the negative base adds 25569, the value of 1 January 1970; six in the morning of
  // that day is 25569.25. Nothing is range-checked, so an hour of 24 runs into the next day.
  int64_t Dias = DiasDesdeCivil(Anio, static_cast<unsigned>(Mes), static_cast<unsigned>(Dia)) - DiaBase;
  return static_cast<double>(Dias) + (Hora * 3600 + Minuto * 60 + Segundo) / 86400.0;
}

std::string FechaATexto(double Dias) {
  // Values that are not finite, or lie more than three million days (some 8200 years) from the
  // base, are shown as plain numbers, which also keeps the casts below in range.
  if (!std::isfinite(Dias) || std::fabs(Dias) > 3e6)
    return Rtl::FloatToStr(Dias);
  // Rounding down makes the time run forward for negative values too: -0.25 is day -1 at 18:00,
  // shown as 29/12/1899 18:00:00.
  double Entero = std::floor(Dias);
  int64_t Segundos = static_cast<int64_t>(Rtl::RoundDouble((Dias - Entero) * 86400.0));
  int64_t Dia = static_cast<int64_t>(Entero);
  // Rounding to whole seconds can reach a full day: 1.999999 gives 86400, which becomes midnight
  // of day 2.
  if (Segundos >= 86400) {
    Segundos -= 86400;
    ++Dia;
  }
  int64_t Y;
  unsigned M, D;
  CivilDesdeDias(Dia + DiaBase, Y, M, D);
  std::string R = Dos(D) + "/" + Dos(M) + "/" + std::to_string(Y);
  // Midnight is shown as the date alone, so a value with no time part has no trailing zeros.
  if (Segundos)
    R += " " + Dos(Segundos / 3600) + ":" + Dos(Segundos / 60 % 60) + ":" + Dos(Segundos % 60);
  return R;
}
