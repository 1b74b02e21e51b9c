// TeskalCadenas.cpp - built-ins: strings, dictionary, name=value lists, number
// formats and the job's units.
//
// Positions and lengths count characters (Texto), never UTF-8 bytes. Numbers
// are written and read with '.' as decimal separator; the parsers also take ','.
// The job's formats and units are the job model's own (TVix::UserDim and the
// Format... routines), so that a script reads and shows a length exactly as
// the grids do.
#include "script/TeskalFunciones.h"

#include "script/Teskal.h"
#include "script/TeskalArgumentos.h"
#include "script/TeskalMensajes.h"

#include "model/GuardadoSeguro.h"
#include "model/LecturaSegura.h"
#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/Unidades.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <cmath>

namespace TeskalFunciones {

namespace {

// --- name=value lists --------------------------------------------------------------

std::string Nombre(const std::string &Item) { return Item.substr(0, Item.find('=')); }

// Position of the item called N (letter case ignored), or npos.
size_t BuscarNombre(const std::vector<std::string> &Lista, const std::string &N) {
  for (size_t I = 0; I < Lista.size(); ++I)
    if (Lista[I].find('=') != std::string::npos && Texto::MismoTexto(Nombre(Lista[I]), N))
      return I;
  return std::string::npos;
}

std::string LeerValor(const std::vector<std::string> &Lista, const std::string &N) {
  size_t I = BuscarNombre(Lista, N);
  return I == std::string::npos ? std::string() : Lista[I].substr(Lista[I].find('=') + 1);
}

// An empty value removes the name, as the old string lists did.
void PonerValor(std::vector<std::string> &Lista, const std::string &N, const std::string &Valor) {
  size_t I = BuscarNombre(Lista, N);
  if (Valor.empty()) {
    if (I != std::string::npos)
      Lista.erase(Lista.begin() + static_cast<std::ptrdiff_t>(I));
    return;
  }
  if (I == std::string::npos)
    Lista.push_back(N + "=" + Valor);
  else
    Lista[I] = N + "=" + Valor;
}

std::vector<std::string> Partir(const std::string &S, char Delim) {
  if (S.empty())
    return {};
  return Texto::Dividir(S, Delim);
}

std::string Unir(const std::vector<std::string> &L, char Delim) {
  std::string R;
  for (size_t I = 0; I < L.size(); ++I)
    R += (I ? std::string(1, Delim) : std::string()) + L[I];
  return R;
}

char Delimitador(TTeskal &T) {
  Variant D = T.ArgDef();
  return D.EsVacio() ? ';' : static_cast<char>(D.ComoInt() & 0xFF);
}

// --- text files ---------------------------------------------------------------------

std::vector<std::string> Lineas(const std::string &S) {
  std::vector<std::string> R;
  std::string L;
  for (size_t I = 0; I < S.size(); ++I) {
    char C = S[I];
    if (C == '\r' || C == '\n') {
      R.push_back(L);
      L.clear();
      if (C == '\r' && I + 1 < S.size() && S[I + 1] == '\n')
        ++I;
    } else {
      L += C;
    }
  }
  if (!L.empty())
    R.push_back(L);
  return R;
}

// --- number formats ------------------------------------------------------------------

double LeerReal(const std::string &S) {
  std::string T = S;
  for (char &C : T)
    if (C == ',')
      C = '.';
  return Rtl::StrToFloat(T);
}

// Digits of |X| with Decimales after the point, as "ddd" and "ddd".
void Digitos(double X, int Decimales, std::string &Entera, std::string &Fraccion) {
  std::string S = Rtl::FloatToStrFixed(std::fabs(X), Decimales);
  size_t P = S.find('.');
  Entera = S.substr(0, P);
  Fraccion = P == std::string::npos ? std::string() : S.substr(P + 1);
}

std::string ConMiles(const std::string &Entera) {
  std::string R;
  for (size_t I = 0; I < Entera.size(); ++I) {
    if (I && (Entera.size() - I) % 3 == 0)
      R += ',';
    R += Entera[I];
  }
  return R;
}

// One section of a float pattern: placeholders "0" and "#", ".", ",",
// "E+"/"E-" exponents and quoted or plain literal characters.
std::string FormatearSeccion(double X, const std::string &P, bool ConSigno) {
  int EnteroCeros = 0, DecCeros = 0, DecTotal = 0, ExpCeros = 0;
  bool EnDecimales = false, Miles = false, Exponente = false, ExpSigno = false, VistoCero = false;
  for (size_t I = 0; I < P.size(); ++I) {
    char C = P[I];
    if (C == '"' || C == '\'') {
      size_t F = P.find(C, I + 1);
      I = F == std::string::npos ? P.size() : F;
    } else if ((C == 'E' || C == 'e') && I + 1 < P.size() && (P[I + 1] == '+' || P[I + 1] == '-')) {
      Exponente = true;
      ExpSigno = P[I + 1] == '+';
      I += 2;
      while (I < P.size() && P[I] == '0') {
        ++ExpCeros;
        ++I;
      }
      --I;
    } else if (C == '.' && !Exponente) {
      EnDecimales = true;
    } else if (C == ',' && !EnDecimales) {
      Miles = true;
    } else if ((C == '0' || C == '#') && !Exponente) {
      if (EnDecimales) {
        ++DecTotal;
        DecCeros = C == '0' ? DecTotal : DecCeros;
      } else {
        VistoCero = VistoCero || C == '0';
        EnteroCeros += VistoCero ? 1 : 0;
      }
    }
  }
  // Past the digits a double holds, more places only show its binary noise.
  DecTotal = std::min(DecTotal, 18);
  DecCeros = std::min(DecCeros, DecTotal);
  int Exp = 0;
  double Mantisa = std::fabs(X);
  if (Exponente && Mantisa != 0) {
    int Enteras = std::max(1, EnteroCeros);
    Exp = static_cast<int>(std::floor(std::log10(Mantisa))) - (Enteras - 1);
    Mantisa /= std::pow(10.0, Exp);
  }
  std::string Entera, Fraccion;
  Digitos(Mantisa, DecTotal, Entera, Fraccion);
  if (Exponente && Entera.size() > static_cast<size_t>(std::max(1, EnteroCeros))) { // rounding carried a digit
    ++Exp;
    Digitos(Mantisa / 10, DecTotal, Entera, Fraccion);
  }
  while (static_cast<int>(Fraccion.size()) > DecCeros && !Fraccion.empty() && Fraccion.back() == '0')
    Fraccion.pop_back();
  size_t Primero = Entera.find_first_not_of('0');
  Entera = Primero == std::string::npos ? std::string() : Entera.substr(Primero);
  while (static_cast<int>(Entera.size()) < EnteroCeros)
    Entera = "0" + Entera;
  if (Miles)
    Entera = ConMiles(Entera);

  std::string R;
  bool EnteraPuesta = false, FraccionPuesta = false;
  EnDecimales = false;
  for (size_t I = 0; I < P.size(); ++I) {
    char C = P[I];
    if (C == '"' || C == '\'') {
      size_t F = P.find(C, I + 1);
      R += P.substr(I + 1, (F == std::string::npos ? P.size() : F) - I - 1);
      I = F == std::string::npos ? P.size() : F;
    } else if ((C == 'E' || C == 'e') && I + 1 < P.size() && (P[I + 1] == '+' || P[I + 1] == '-')) {
      if (!EnteraPuesta) {
        R += Entera;
        EnteraPuesta = true;
      }
      std::string Digs = std::to_string(std::abs(Exp));
      while (static_cast<int>(Digs.size()) < ExpCeros)
        Digs = "0" + Digs;
      R += C;
      R += Exp < 0 ? "-" : ExpSigno ? "+" : "";
      R += Digs;
      I += 1;
      while (I + 1 < P.size() && P[I + 1] == '0')
        ++I;
    } else if (C == '0' || C == '#' || C == ',') {
      if (!EnDecimales && !EnteraPuesta) {
        R += Entera;
        EnteraPuesta = true;
      } else if (EnDecimales && !FraccionPuesta && C != ',') {
        R += Fraccion;
        FraccionPuesta = true;
      }
    } else if (C == '.') {
      if (!EnteraPuesta) {
        R += Entera;
        EnteraPuesta = true;
      }
      EnDecimales = true;
      if (!Fraccion.empty())
        R += '.';
    } else {
      R += C;
    }
  }
  bool Cero = Entera.find_first_not_of("0,") == std::string::npos && Fraccion.find_first_not_of('0') == std::string::npos;
  if (ConSigno && X < 0 && !Cero)
    R = "-" + R;
  return R;
}

std::vector<std::string> Secciones(const std::string &F) {
  std::vector<std::string> R(1);
  char Comilla = 0;
  for (char C : F) {
    if (Comilla) {
      Comilla = C == Comilla ? 0 : Comilla;
    } else if (C == '"' || C == '\'') {
      Comilla = C;
    } else if (C == ';') {
      R.emplace_back();
      continue;
    }
    R.back() += C;
  }
  return R;
}

} // namespace

// The framework's FormatFloat: up to three sections (positive; negative; zero).
std::string FormatoReal(double X, const std::string &Patron) {
  if (Patron.empty())
    return Rtl::FloatToStr(X);
  std::vector<std::string> S = Secciones(Patron);
  if (X == 0 && S.size() >= 3 && !S[2].empty())
    return FormatearSeccion(X, S[2], false);
  if (X < 0 && S.size() >= 2 && !S[1].empty())
    return FormatearSeccion(X, S[1], false);
  return FormatearSeccion(X, S[0], true);
}

// (LONCAD s1 [s2 ...])
void LonCad(TTeskal &T, Variant &R) {
  int64_t N = 0;
  do
    N += static_cast<int64_t>(Texto::Longitud(T.ArgTexto()));
  while (!T.Eof());
  R = Variant(static_cast<int32_t>(N));
}

// (CONCAD s1 [s2 ...])
void ConCad(TTeskal &T, Variant &R) {
  std::string S;
  do {
    S += T.ArgTexto();
    TTeskal::ComprobarCadena(S.size());
  } while (!T.Eof());
  R = Variant(std::move(S));
}

// (POSCAD sub s)
void PosCad(TTeskal &T, Variant &R) {
  std::string Sub = T.ArgTexto();
  std::string S = T.ArgTexto();
  R = Variant(static_cast<int32_t>(Texto::Posicion(Sub, S)));
}

// (COPICAD s start [count])
void CopiCad(TTeskal &T, Variant &R) {
  std::string S = T.ArgTexto();
  int64_t Desde = T.Arg().ComoInt64();
  Variant N = T.ArgDef();
  int64_t Cuenta = N.EsVacio() ? static_cast<int64_t>(Texto::Longitud(S)) : N.ComoInt64();
  R = Variant(Texto::Copiar(S, Desde, Cuenta));
}

// (CASOCAD s [lower])
void CasoCad(TTeskal &T, Variant &R) {
  std::string S = T.ArgTexto();
  bool Minus = !TTeskal::VarIsFalse(T.ArgDef());
  R = Variant(Minus ? Texto::Minusculas(S) : Texto::Mayusculas(S));
}

void RecoCad(TTeskal &T, Variant &R) { R = Variant(Texto::Recortar(T.ArgTexto())); }
void RecoCadI(TTeskal &T, Variant &R) { R = Variant(Texto::RecortarIzq(T.ArgTexto())); }
void RecoCadD(TTeskal &T, Variant &R) { R = Variant(Texto::RecortarDer(T.ArgTexto())); }

// Replacing every occurrence multiplies the length: the result's length is
// known from the count of occurrences before it is built.
static void ComprobarReemplazo(const std::string &S, const std::string &Viejo, const std::string &Nuevo, int32_t Modo) {
  if (!(Modo & 2) || Viejo.empty() || Nuevo.size() <= Viejo.size() ||
      S.size() / Viejo.size() * Nuevo.size() <= TTeskal::MaxBytesCadena)
    return;
  const std::string En = (Modo & 1) ? Texto::Mayusculas(S) : S;
  const std::string Buscado = (Modo & 1) ? Texto::Mayusculas(Viejo) : Viejo;
  size_t Veces = 0;
  for (size_t P = En.find(Buscado); P != std::string::npos; P = En.find(Buscado, P + Buscado.size()))
    ++Veces;
  TTeskal::ComprobarCadena(S.size() + Veces * (Nuevo.size() - Viejo.size()));
}

// (REEMCAD s old new [mode]): bit 1 every occurrence, bit 0 ignoring case
void ReemCad(TTeskal &T, Variant &R) {
  std::string S = T.ArgTexto(), Viejo = T.ArgTexto(), Nuevo = T.ArgTexto();
  int32_t Modo = T.ArgDef().ComoInt();
  if (Modo < 0 || Modo > 3)
    Modo = 0;
  ComprobarReemplazo(S, Viejo, Nuevo, Modo);
  R = Variant(Texto::Reemplazar(S, Viejo, Nuevo, (Modo & 2) != 0, (Modo & 1) != 0));
}

void EncoCad(TTeskal &T, Variant &R) {
  std::string S(1, '"');
  S += T.ArgTexto();
  S += '"';
  R = Variant(std::move(S));
}

// (CAR n)
void Car(TTeskal &T, Variant &R) {
  int64_t N = T.Arg().ComoInt64();
  // Codes that name no character would make text that is no UTF-8.
  if (N < 0 || N > 0x10FFFF || (N >= 0xD800 && N <= 0xDFFF))
    throw EVariantTypeCastError();
  std::string S;
  Texto::AgregarCodigo(S, Texto::CaracterDeCodigo(static_cast<uint32_t>(N)));
  R = Variant(std::move(S));
}

// (ANSI s): a character with no Windows-1252 byte counts as '?'
void Ansi(TTeskal &T, Variant &R) {
  std::u32string S = Texto::Decodificar(T.ArgTexto());
  uint32_t C = S.empty() ? 0 : Texto::CodigoCaracter(S[0]);
  R = Variant(static_cast<int32_t>(C > 255 ? '?' : C));
}

// (DIC name [value])
void Dic(TTeskal &T, Variant &R) {
  std::string N = T.ArgTexto();
  Variant V = T.ArgDef();
  if (V.EsVacio()) {
    R = Variant(LeerValor(T.Diccionario(), N));
    return;
  }
  PonerValor(T.Diccionario(), N, V.ComoTexto());
  R = V;
}

// (LEEVAL text name [delim])
void LeeVal(TTeskal &T, Variant &R) {
  std::string S = T.ArgTexto(), N = T.ArgTexto();
  char D = Delimitador(T);
  R = Variant(LeerValor(Partir(S, D), N));
}

// (PONVAL text name [value [delim]])
void PonVal(TTeskal &T, Variant &R) {
  std::string S = T.ArgTexto(), N = T.ArgTexto();
  std::string V = T.ArgDef().ComoTexto();
  char D = Delimitador(T);
  std::vector<std::string> L = Partir(S, D);
  PonerValor(L, N, V);
  R = Variant(Unir(L, D));
}

// (CARGADEFICH file): the name as given; UTF-8 when valid, else Windows-1252
void CargaDeFich(TTeskal &T, Variant &R) {
  std::string Ruta = T.ArgTexto();
  std::string S = LeerArchivoSeguro(Ruta, RSTeskalLeerArchivo.Texto(), TTeskal::MaxBytesCadena);
  if (!Texto::EsUtf8Valido(S))
    S = Texto::Cp1252AUtf8(S);
  std::vector<std::string> L = Lineas(S);
  std::string Texto;
  for (size_t I = 0; I < L.size(); ++I)
    Texto += (I ? "\r\n" : "") + L[I];
  R = Variant(std::move(Texto));
}

// (GUARDAENFICH text file): every line ends with CR LF; the file is replaced
// whole or not at all
void GuardaEnFich(TTeskal &T, Variant &R) {
  std::string S = T.ArgTexto(), Ruta = T.ArgTexto();
  std::string Datos;
  for (const std::string &L : Lineas(S))
    Datos += L + "\r\n";
  GuardarArchivoSeguro(Ruta, Datos, RSTeskalEscribirArchivo.Texto());
  R = Variant();
}

// (CONVDC x [format])
void ConvDC(TTeskal &T, Variant &R) {
  double X = T.ArgReal();
  Variant F = T.ArgDef();
  if (F.EsVacio())
    R = Variant(Rtl::FloatToStr(X));
  else if (F.EsTexto())
    R = Variant(FormatoReal(X, F.RawString()));
  else
    R = Variant(Rtl::FloatToStrFixed(X, std::clamp(F.ComoInt(), 0, 18)));
}

void ConvCD(TTeskal &T, Variant &R) { R = Variant(LeerReal(T.ArgTexto())); }

// (CONVEC n [format])
void ConvEC(TTeskal &T, Variant &R) {
  int64_t N = T.Arg().ComoInt64();
  Variant F = T.ArgDef();
  if (F.EsVacio())
    R = Variant(Rtl::IntToStr(N));
  else if (F.EsTexto())
    R = Variant(Rtl::Format("%." + F.RawString(), {Rtl::AArg(N)}));
  else
    R = Variant(Rtl::Format("%.*d", {Rtl::AArg(static_cast<int64_t>(std::clamp(F.ComoInt(), 0, 64))), Rtl::AArg(N)}));
}

void ConvCE(TTeskal &T, Variant &R) { R = Variant(Rtl::StrToInt64(Texto::Recortar(T.ArgTexto()))); }

namespace {

// The job's display text of X by a one-letter format (empty: by the kind of value).
std::string FormatoTrabajo(const TVix &V, const Variant &X, char Letra) {
  switch (Letra) {
  case 0: return V.Formato(0, X, true);
  case 'M': case 'm': return V.FormatMedida(X.ComoDouble());
  case 'A': case 'a': return V.FormatArea(X.ComoDouble(), false);
  case 'L': case 'l': return V.FormatArea(X.ComoDouble(), true);
  case '%': return V.FormatPorc(X.ComoDouble());
  case '#': return V.FormatNum(X.ComoDouble());
  case '$': return V.FormatMone(VarToCurr(X));
  case 'G': case 'g': return V.FormatCNC(X.ComoDouble());
  }
  throw ETeskal(Rtl::Fmt(RSTeskalNoEsperado.Texto(), std::string(1, Letra)));
}

} // namespace

// (FORMATO x [format] [job]): a pattern of more than one character is the
// framework's float formatting and needs no job.
void Formato(TTeskal &T, Variant &R) {
  Variant X = T.Arg();
  std::string F = T.ArgDef().ComoTexto();
  if (Texto::Longitud(F) > 1) {
    if (!T.Eof())
      T.PasarExpresion(); // the job, which a pattern does not use
    R = Variant(FormatoReal(X.ComoDouble(), F));
    return;
  }
  static const std::string Validos = "MmAaLl%#$Gg";
  if (Texto::Longitud(F) == 1 && (F.size() != 1 || Validos.find(F[0]) == std::string::npos))
    throw ETeskal(Rtl::Fmt(RSTeskalNoEsperado.Texto(), F));
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { R = Variant(FormatoTrabajo(*VixDe(Obj), X, F.empty() ? '\0' : F[0])); });
}

// --- Units of measure ---------------------------------------------------------------------------

namespace {

// (CONVxx x [job]): Convertir turns x into the value, in the main thread.
template <class F> void ConvertirUnidad(TTeskal &T, Variant &R, F Convertir) {
  Variant X = T.Arg();
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { R = Convertir(*VixDe(Obj), X); });
}

} // namespace

// x read as a length typed in the grids: a number, "12,5", "1'6\"", "3 1/2" ...
void ConvMD(TTeskal &T, Variant &R) {
  ConvertirUnidad(T, R, [](const TVix &V, const Variant &X) { return Variant(V.UserDim(X)); });
}
void ConvDM(TTeskal &T, Variant &R) {
  ConvertirUnidad(T, R, [](const TVix &V, const Variant &X) { return Variant(V.FormatMedida(X.ComoDouble())); });
}
void ConvMC(TTeskal &T, Variant &R) {
  ConvertirUnidad(T, R,
                  [](const TVix &V, const Variant &X) { return Variant(V.GetUnidades()->DoubleToUC(V.UserDim(X))); });
}
void ConvCM(TTeskal &T, Variant &R) {
  ConvertirUnidad(T, R,
                  [](const TVix &V, const Variant &X) { return Variant(V.GetUnidades()->UCToDouble(X.ComoDouble())); });
}
void ConvMG(TTeskal &T, Variant &R) {
  ConvertirUnidad(T, R,
                  [](const TVix &V, const Variant &X) { return Variant(V.GetUnidades()->DoubleToUG(V.UserDim(X))); });
}
void ConvGM(TTeskal &T, Variant &R) {
  ConvertirUnidad(T, R,
                  [](const TVix &V, const Variant &X) { return Variant(V.GetUnidades()->UGToDouble(X.ComoDouble())); });
}

} // namespace TeskalFunciones
