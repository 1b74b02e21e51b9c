// TeskalClientes.cpp - the label, report and curve interpreters and the label built-ins.
#include "script/TeskalClientes.h"

#include "script/TeskalCodigo.h"
#include "script/TeskalMensajes.h"

#include "model/Dravo.h"
#include "model/Etiqueta.h"
#include "model/Forma.h"
#include "model/Reporte.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <cmath>

using namespace TeskalCodigo;

static const TCadenaRecurso RSTeskalSoloEtiqueta{"RSTeskalSoloEtiqueta",
                                                 "Función habilitada solamente para el formato de etiqueta"};
static const TCadenaRecurso RSTeskalEntreParametro{"RSTeskalEntreParametro", "Entre el parámetro %s"};
static const TCadenaRecurso RSTeskalColumnas{"RSTeskalColumnas", "columnas de reporte"};
static const TCadenaRecurso RSTeskalParametrosCurva{"RSTeskalParametrosCurva", "parámetros de curva"};
static const TCadenaRecurso RSTeskalPasosCurva{"RSTeskalPasosCurva", "pasos de curva"};

namespace {

[[noreturn]] void CodigoDanado() {
  throw ETeskal(Rtl::Fmt(RSTeskalErrorEjecucion.Texto(), RSTeskalCodigoDanado.Texto(), ""));
}

// The evaluator trusts node lengths, so a run may only start where a
// top-level node starts: anywhere else its bytes would be read as a length.
bool EsInicioDeNodo(const std::string &Code, size_t Offset) {
  // Walks the top-level nodes from the start, adding header and body length, until it reaches or
  // passes Offset. With nodes at 0 and 20, an Offset of 12 moves Pos from 0 to 20 and the final
  // comparison fails, while 20 itself matches.
  size_t Pos = 0;
  while (Pos < Offset) {
    // The length field lies inside the header, so the whole header must fit before it is read;
    // truncated code is refused here.
    if (Pos + CabeceraNodo > Code.size())
      return false;
    Pos += CabeceraNodo + Lee16(reinterpret_cast<const uint8_t *>(Code.data()) + Pos + 1);
  }
  return Pos == Offset;
}

// The label parameters whose values are lengths, shown in the job's unit.
bool EsMedida(int32_t Code) {
  switch (Code) {
  case 1: case 2: case 3: case 4: case 6: case 7: case 10: case 11: case 14: case 15: return true;
  default: return false;
  }
}

} // namespace

// --- TTeskalCliente -----------------------------------------------------------------------------

Variant TTeskalCliente::RunAgain(const std::string &Code, int32_t Offset) {
  // Blank as Trim sees it; checked in place, since reports run the same code for every row.
  if (std::all_of(Code.begin(), Code.end(), [](char C) { return static_cast<unsigned char>(C) <= ' '; }))
    return Variant();
  // Must come before the cast: a negative offset would turn into a huge size_t and pass below for
  // a run past the end, giving an empty value instead of an error.
  if (Offset < 0)
    CodigoDanado();
  size_t Desde = static_cast<size_t>(Offset);
  // Starting at or past the end is not damage, just nothing left to run.
  if (Desde >= Code.size())
    return Variant();
  if (!EsInicioDeNodo(Code, Desde))
    CodigoDanado();
  return EjecutarDesde(Code, Desde);
}

// Output gathers here during the run; for labels, TTeskalEtiqueta::DoRun hands it back as the
// result.
void TTeskalCliente::DoDefaultOutput(const std::string &Text) { TextoSalida() += Text; }

// --- TTeskalEtiqueta ----------------------------------------------------------------------------

TTeskalEtiqueta::TTeskalEtiqueta(TEtiqueta &Label) : TTeskalCliente(Label.GetNodo()), Etiqueta(Label) {
  LimitarACalculo();
}

// The value of the last expression is dropped: a label evaluates to the text it has written.
void TTeskalEtiqueta::DoRun(Variant &Result) {
  TTeskal::DoRun(Result);
  Result = Variant(TextoSalida());
}

// Parameters go in first, so the base class's own resolving also sees the values they brought.
std::string TTeskalEtiqueta::ResolveString(const std::string &Text) {
  return TTeskal::ResolveString(ResolveParameters(Text));
}

std::string TTeskalEtiqueta::ResolveParameters(const std::string &Text) {
  if (Text.find('#') == std::string::npos)
    return Text;
  // Scanning the original text from left to right replaces every occurrence
  // of each token and never looks into a value already put in: a value that
  // holds its own token (a piece named "#RFP") would otherwise grow forever.
  const std::u32string C = Texto::Decodificar(Text);
  std::string R;
  size_t I = 0;
  // Works on decoded characters, so the token length of 4 holds for accented text too. For
  // "A#RFPB" it copies "A", looks up "#RFP" and resumes at index 5 with "B".
  while (I < C.size()) {
    size_t Marca = C.find(U'#', I);
    if (Marca == std::u32string::npos) {
      R += Texto::Codificar(std::u32string_view(C).substr(I));
      break;
    }
    R += Texto::Codificar(std::u32string_view(C).substr(I, Marca - I));
    // Charged for each '#' found, before the lookup, whether or not it names a parameter.
    CargarPasos(PasosParametro);
    std::string Token = Texto::Codificar(std::u32string_view(C).substr(Marca, 4));
    int32_t Code = TryParamCode(Token);
    Variant V;
    if (Code >= 0)
      GetParametro(Code, V);
    // An unknown token or an empty value puts nothing in the result, yet its characters are still
    // skipped.
    if (!V.EsVacio()) {
      TVix *Vix = Etiqueta.GetVix();
      R += EsMedida(Code) && Vix ? Vix->FormatMedida(V.ComoDouble()) : V.ComoTexto();
    }
    // A '#' near the end gives a token shorter than 4, so the next position is capped at the
    // length for substr to stay in range.
    I = std::min(C.size(), Marca + 4);
  }
  return R;
}

int32_t TTeskalEtiqueta::TryParamCode(const std::string &Name) {
  if (Name.empty() || Name[0] != '#')
    return -1;
  return TDravo::CodigoParametro(Name);
}

void TTeskalEtiqueta::GetParametro(int32_t Code, Variant &Value) {
  TDravo *Nodo = Etiqueta.GetNodo();
  Value = Nodo ? Nodo->Parametro(Code) : Variant();
}

bool TTeskalEtiqueta::EsParam(const std::string &Name) {
  return !Name.empty() && Name[0] == '#' && TDravo::CodigoParametro(Name) >= 0;
}

// --- TTeskalReporte -----------------------------------------------------------------------------

TTeskalReporte::TTeskalReporte(TReporte *Report) : TTeskalCliente(Report), Reporte(Report) { LimitarACalculo(); }

int32_t TTeskalReporte::TryParamCode(const std::string &Name) {
  // The size test also rejects a lone "[", which would make the substr length below wrap around.
  // "[12]" yields column 12.
  if (Name.size() < 2 || Name.front() != '[' || Name.back() != ']')
    return -1;
  int32_t N = Rtl::StrToInt(Name.substr(1, Name.size() - 2));
  // The code's parameter field has 16 bits; 65535 is kept free.
  if (N > static_cast<int32_t>(MaxIndice) - 1)
    throw ETeskal(Rtl::Fmt(RSTeskalLimite.Texto(), static_cast<int64_t>(MaxIndice) - 1, RSTeskalColumnas.Texto()));
  return N;
}

void TTeskalReporte::GetParametro(int32_t Code, Variant &Value) {
  // Without a column reader set, each column reads as empty.
  Value = LeerColumna ? LeerColumna(Code) : Variant();
}

// --- TTeskalCurva ---------------------------------------------------------------------------------

TTeskalCurva::TTeskalCurva(TForma *AForma, double ADesde, double AHasta, double APaso)
    : TTeskalCliente(AForma), Forma(AForma), Desde(ADesde), Hasta(AHasta), Paso(APaso), Valores{Variant(ADesde)},
      Nombres{"@"}, Preguntado{true} {
  LimitarACalculo();
}

// A code is an index shared by Nombres, Valores and Preguntado; index 0 is "@", the curve's
// running variable. New '#' names get the next index and known ones keep theirs: "#A", "#B", "#A"
// give 1, 2, 1.
int32_t TTeskalCurva::TryParamCode(const std::string &Name) {
  if (Name == "@")
    return 0;
  if (Name.empty() || Name[0] != '#')
    return -1;
  auto It = Codigos.find(Name);
  if (It != Codigos.end())
    return It->second;
  if (Nombres.size() >= MaxIndice)
    throw ETeskal(Rtl::Fmt(RSTeskalLimite.Texto(), static_cast<int64_t>(MaxIndice) - 1,
                           RSTeskalParametrosCurva.Texto()));
  int32_t Code = static_cast<int32_t>(Nombres.size());
  // These containers must grow together, or GetParametro would pair a code with the wrong name or
  // answer.
  Nombres.push_back(Name);
  Codigos.emplace(Name, Code);
  Valores.emplace_back();
  Preguntado.push_back(false);
  return Code;
}

void TTeskalCurva::GetParametro(int32_t Code, Variant &Value) {
  if (Code <= 0) {
    Value = Valores[0];
    return;
  }
  // A compiled program loaded from a file may name codes never given here.
  size_t I = static_cast<size_t>(Code);
  if (I >= Valores.size()) {
    Value = Variant();
    return;
  }
  // The flag, not the value, records that the user was asked, so a cancelled or empty answer is
  // not asked for again. Interpola leaves it set, so later curves from the same object reuse the
  // answers.
  if (!Preguntado[I]) {
    Preguntado[I] = true;
    // The leading '#' is cut from the name: "#Radio" asks "Entre el parámetro Radio:".
    std::string Mensaje = Rtl::Fmt(RSTeskalEntreParametro.Texto(), Nombres[I].substr(1) + ":");
    std::string Respuesta;
    SincronizarLlamada([&] {
      if (!Host().EntradaTexto("Teskal", Mensaje, Respuesta))
        Respuesta.clear();
    });
    Valores[I] = Variant(Respuesta);
  }
  Value = Valores[I];
}

// Accepts a vector or an object, taking the object's properties 128 and 129 as X and Y; other
// kinds of value throw.
TRPoint TTeskalCurva::Punto(const Variant &V) const {
  Variant X, Y;
  if (V.EsVector()) {
    X = Variant(V.VecX());
    Y = Variant(V.VecY());
  } else if (V.EsObjeto()) {
    IDravo *D = V.GetObjeto();
    if (!D)
      throw EVariantTypeCastError();
    X = D->GetProp(128);
    Y = D->GetProp(129);
  } else {
    throw EVariantInvalidOpError();
  }
  TVix *Vix = Forma ? Forma->GetVix() : nullptr;
  if (!Vix)
    return {X.ComoDouble(), Y.ComoDouble()};
  // With a job, coordinates are read as lengths typed by the user; without one they are taken as
  // plain numbers.
  return {Vix->UserDim(X), Vix->UserDim(Y)};
}

void TTeskalCurva::Interpola(const std::string &Code, const TRPoint &Origen, std::vector<TRPoint> &Puntos) {
  Puntos.clear();
  // Counts the whole steps: from 0 to 10 by 3 the quotient is 3.33 and N is 3, so the code runs at
  // 0, 3, 6, 9 and finally 10.
  const double Cociente = std::fabs((Hasta - Desde) / Paso);
  int64_t N = 0;
  // A zero step over an empty range gives 0/0, which leaves N at 0. A zero step over a real range
  // gives infinity and fails the limit, which must be tested before the cast because an
  // out-of-range double has no defined int64 value.
  if (!std::isnan(Cociente)) {
    if (Cociente > static_cast<double>(MaxPasosCurva))
      throw ETeskal(Rtl::Fmt(RSTeskalLimite.Texto(), MaxPasosCurva, RSTeskalPasosCurva.Texto()));
    N = static_cast<int64_t>(std::trunc(Cociente));
  }
  bool Primero = true;
  TRPoint P0;
  // Shifts the curve so that its first point falls on Origen. With Origen (100, 50) and a first
  // point (2, 3), a later (5, 7) becomes (103, 54). A point equal to the one before it is dropped.
  auto Agregar = [&](const Variant &V) {
    TRPoint P = Punto(V);
    if (Primero) {
      P0 = P;
      Primero = false;
    }
    TRPoint Q{P.X - P0.X + Origen.X, P.Y - P0.Y + Origen.Y};
    if (Puntos.empty() || !(Puntos.back() == Q))
      Puntos.push_back(Q);
  };
  // Declared ahead of the compilation so that one scope spans it and all the runs of the curve.
  TAmbitoPresupuesto Presupuesto(GetLimitePasos(), GetLimiteBytes());
  // An earlier call leaves Hasta here, so the variable has to be reset before the first run.
  Valores[0] = Variant(Desde);
  const std::string Codigo = Compila(Code, true);
  Agregar(RunAgain(Codigo, 0));
  for (int64_t K = 0; K < N; ++K) {
    Valores[0] = Variant(Valores[0].ComoDouble() + Paso);
    Agregar(RunAgain(Codigo, 0));
  }
  // Sets the exact end, since adding Paso repeatedly gathers rounding error. When the steps
  // already land on it, the repeated point is dropped by Agregar.
  Valores[0] = Variant(Hasta);
  Agregar(RunAgain(Codigo, 0));
}

// --- Label built-ins ------------------------------------------------------------------------------

namespace TeskalFunciones {

namespace {

// Gives the built-ins below the label being evaluated, and throws when another kind of interpreter
// calls them.
TEtiqueta &EtiquetaDe(TTeskal &T) {
  auto *Cliente = dynamic_cast<TTeskalEtiqueta *>(&T);
  if (!Cliente)
    throw ETeskal(RSTeskalSoloEtiqueta.Texto());
  return Cliente->GetEtiqueta();
}

// One letter of an ALIGN argument: the bit it sets and the others of its group.
struct TLetraAlinea {
  char Letra;
  TAlineacionesEti Pone, Quita;
};

// Bits 1, 2 and 16 exclude one another, as do 64, 128 and 256; each row clears the other two bits
// of its group. One letter from each group can therefore stand together.
constexpr TLetraAlinea LetrasVertical[] = {
    {'T', 1, 2 | 16},     {'B', 2, 1 | 16},     {'C', 16, 1 | 2},
    {'I', 64, 128 | 256}, {'O', 128, 64 | 256}, {'U', 256, 64 | 128},
};
constexpr TLetraAlinea LetrasHorizontal[] = {
    {'L', 4, 8 | 32},        {'R', 8, 4 | 32},         {'C', 32, 4 | 8},
    {'I', 512, 1024 | 2048}, {'O', 1024, 512 | 2048}, {'U', 2048, 512 | 1024},
};

// Rows apply in table order, not in the order of the letters: "TB" and "BT" both end with bit 2,
// because B comes after T. Letters not in the table are ignored, and an empty argument changes
// nothing.
template <size_t N> void Alinear(TAlineacionesEti &A, const std::string &Argumento, const TLetraAlinea (&Letras)[N]) {
  for (const TLetraAlinea &L : Letras)
    if (Argumento.find(L.Letra) != std::string::npos)
      A = static_cast<TAlineacionesEti>((A | L.Pone) & ~L.Quita);
}

} // namespace

// (ALIGN [vertical] [horizontal])
void Align(TTeskal &T, Variant &R) {
  TEtiqueta &E = EtiquetaDe(T);
  // The tables hold capitals only. 'C' stands in both with different bits, so the two arguments
  // must stay apart.
  std::string V = Texto::Mayusculas(T.ArgDef().ComoTexto());
  std::string H = Texto::Mayusculas(T.ArgDef().ComoTexto());
  Alinear(E.Alineaciones, V, LetrasVertical);
  Alinear(E.Alineaciones, H, LetrasHorizontal);
  R = Variant();
}

// (FONT [name] [size] [style] [colour])
void Font(TTeskal &T, Variant &R) {
  TEtiqueta &E = EtiquetaDe(T);
  std::string Nombre = T.ArgDef().ComoTexto();
  std::string Tamano = T.ArgDef().ComoTexto();
  std::string Estilo = T.ArgDef().ComoTexto();
  std::string Color = T.ArgDef().ComoTexto();
  // An empty or omitted argument keeps the current setting, so a call without arguments just
  // returns the font name.
  if (!Nombre.empty())
    E.Font.Nombre = Nombre;
  if (!Tamano.empty())
    E.Font.Tamano = Rtl::StrToInt(Tamano);
  if (!Estilo.empty())
    E.Font.Estilo = StrToFontStyle(Texto::Mayusculas(Estilo));
  if (!Color.empty())
    E.Font.Color = Rtl::StrToInt(Color);
  R = Variant(E.Font.Nombre);
}

// (SMART [letters])
void Smart(TTeskal &T, Variant &R) {
  TEtiqueta &E = EtiquetaDe(T);
  // No argument at all only queries the state, whereas an empty string goes in and clears the
  // options.
  if (!T.Eof()) {
    std::string Letras = Texto::Mayusculas(T.ArgTexto());
    // The letters replace the earlier set instead of adding to it: "AR" followed by "H" leaves
    // only eiOcultar.
    E.Inteligente = 0;
    if (Letras.find('A') != std::string::npos)
      E.Inteligente |= ConOpcionEti(eiAutoAlinear);
    if (Letras.find('R') != std::string::npos)
      E.Inteligente |= ConOpcionEti(eiReducirFuente);
    if (Letras.find('H') != std::string::npos)
      E.Inteligente |= ConOpcionEti(eiOcultar);
  }
  R = Variant(E.Inteligente != 0);
}

} // namespace TeskalFunciones
