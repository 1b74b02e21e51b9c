// LectorInstancias.cpp - the three instance formats and the job they make.
#include "LectorInstancias.h"

#include "model/Calculo.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/Unidades.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace banco {

namespace {

// Sizes above this many decimals cannot be exact on the unit grid anyway.
constexpr int32_t MaximoDecimales = 8;

// Every rejection in the readers ends here, so the message starts with the path or label the
// caller gave. No partial list of instances is returned, because the exception leaves LeerTexto
// before its return.
[[noreturn]] void Fallo(const std::string &Origen, const std::string &Que) {
  throw std::runtime_error(Origen + ": " + Que);
}

// A cursor over the text: numbers and names, lines when they matter.
class TLector {
public:
  TLector(const std::string &ATexto, const std::string &AOrigen) : Texto(ATexto), Origen(AOrigen) {}

  bool Fin() {
    SaltarBlancos();
    return Pos >= Texto.size();
  }

  // A name: quoted (single or double quotes, may hold blanks) or a bare word.
  std::string Nombre() {
    SaltarBlancos();
    if (Pos >= Texto.size())
      Fallo(Origen, "a name was expected at the end of the file");
    char Q = Texto[Pos];
    if (Q == '\'' || Q == '"') {
      // Only the same kind of quote closes the name, so "a 'b' c" keeps its single quotes. There
      // are no escapes, and the search runs across line ends.
      size_t Cierre = Texto.find(Q, Pos + 1);
      if (Cierre == std::string::npos)
        Fallo(Origen, "an unclosed quoted name");
      std::string N = Texto.substr(Pos + 1, Cierre - Pos - 1);
      Pos = Cierre + 1;
      return N;
    }
    return Palabra();
  }

  // A number; its count of significant decimals raises Decimales.
  double Numero() {
    std::string P = Palabra();
    if (P.empty())
      Fallo(Origen, "a number was expected at the end of the file");
    double V = 0;
    // from_chars ignores the locale, so the decimal mark is always a point. The whole word has to
    // be consumed, which refuses "12x", and the finite test is needed because from_chars accepts
    // "inf" and "nan".
    auto [Final, Error] = std::from_chars(P.data(), P.data() + P.size(), V);
    if (Error != std::errc() || Final != P.data() + P.size() || !std::isfinite(V))
      Fallo(Origen, "'" + P + "' is no number");
    size_t Punto = P.find('.');
    if (Punto != std::string::npos && P.find_first_of("eE") == std::string::npos) {
      // Trailing zeros do not count: "12.50" has the point at 2 and the last other digit at 3,
      // hence 1 decimal. In "12.00" the search stops at the point itself, hence 0. Words with an
      // exponent leave Decimales as it was.
      size_t Ultima = P.find_last_not_of('0');
      int32_t D = Ultima > Punto ? static_cast<int32_t>(Ultima - Punto) : 0;
      Decimales = std::max(Decimales, D);
    }
    return V;
  }

  // Counts go through Numero, so "3.0" is accepted as 3. The range is tested before the cast,
  // since converting a double that int32_t cannot hold is undefined.
  int32_t Entero() {
    double V = Numero();
    if (V != std::floor(V) || V < 0 || V > 2147483647.0)
      Fallo(Origen, "a whole count was expected");
    return static_cast<int32_t>(V);
  }

  // The largest count over everything read so far; it is final only once the whole text has been
  // consumed.
  int32_t Decimales = 0;

private:
  void SaltarBlancos() {
    while (Pos < Texto.size() && std::isspace(static_cast<unsigned char>(Texto[Pos])))
      ++Pos;
  }
  std::string Palabra() {
    SaltarBlancos();
    size_t Inicio = Pos;
    while (Pos < Texto.size() && !std::isspace(static_cast<unsigned char>(Texto[Pos])))
      ++Pos;
    return Texto.substr(Inicio, Pos - Inicio);
  }

  // Both strings are held by reference and must outlive the reader.
  const std::string &Texto;
  const std::string &Origen;
  size_t Pos = 0;
};

// Names go into one word of the benchmark's output line.
std::string Palabra(const std::string &Nombre) {
  std::string R;
  bool Blanco = false;
  for (char C : Nombre) {
    if (std::isspace(static_cast<unsigned char>(C))) {
      // A run of blanks is only remembered here and written as one underscore when the next
      // visible character arrives. Leading and trailing blanks therefore vanish: " TP  1 " gives
      // "TP_1".
      Blanco = !R.empty();
      continue;
    }
    if (Blanco)
      R += '_';
    Blanco = false;
    R += C;
  }
  return R.empty() ? "?" : R;
}

// Sizes that repeat become one piece: the optimiser's rows are distinct sizes.
void Agregar(TInstancia &I, double L, double A, int32_t N, std::map<std::pair<double, double>, size_t> &Indice) {
  if (N <= 0)
    return;
  // The size taken before the push is the position the new article will have, so Indice and
  // Articulos stay in step. Sizes match only when the doubles are equal: 45 read three times gives
  // one article with Cantidad 3.
  auto [It, Nuevo] = Indice.try_emplace({L, A}, I.Articulos.size());
  if (Nuevo)
    I.Articulos.push_back({L, A, N});
  else
    I.Articulos[It->second].Cantidad += N;
}

// Sides are compared as given, length with length and width with width, without trying a turn.
// Bars pass the same test because stock and pieces both get width 1.
void Comprobar(const TInstancia &I, const std::string &Origen) {
  if (!(I.Largo > 0) || !(I.Ancho > 0))
    Fallo(Origen, I.Nombre + ": the stock has no size");
  for (const TArticulo &A : I.Articulos)
    if (!(A.Largo > 0) || !(A.Ancho > 0) || A.Largo > I.Largo || A.Ancho > I.Ancho)
      Fallo(Origen, I.Nombre + ": a piece that the stock cannot hold");
}

// Layout: the number of problems, then for each its name, capacity, item count, the value kept in
// Mejor and one size per item.
std::vector<TInstancia> LeerOrLib(TLector &L, const std::string &Origen) {
  std::vector<TInstancia> R;
  int32_t Problemas = L.Entero();
  for (int32_t iProblema = 0; iProblema < Problemas; ++iProblema) {
    TInstancia I;
    I.Nombre = Palabra(L.Nombre());
    I.Largo = L.Numero();
    I.Ancho = 1;
    int32_t N = L.Entero();
    I.Mejor = L.Entero();
    // A fresh index per problem, as its positions refer to this instance's Articulos only.
    std::map<std::pair<double, double>, size_t> Indice;
    for (int32_t iItem = 0; iItem < N; ++iItem)
      Agregar(I, L.Numero(), 1, 1, Indice);
    Comprobar(I, Origen);
    R.push_back(std::move(I));
  }
  return R;
}

// There is no leading count, so instances are read until only blanks remain. Each has a name, its
// number of distinct sizes, the capacity and then pairs of size and count.
std::vector<TInstancia> LeerBpp(TLector &L, const std::string &Origen) {
  std::vector<TInstancia> R;
  while (!L.Fin()) {
    TInstancia I;
    I.Nombre = Palabra(L.Nombre());
    int32_t Distintos = L.Entero();
    I.Largo = L.Numero();
    I.Ancho = 1;
    std::map<std::pair<double, double>, size_t> Indice;
    for (int32_t iItem = 0; iItem < Distintos; ++iItem) {
      // Read in its own statement because the order in which call arguments are evaluated is
      // unspecified; size and count could otherwise be swapped.
      double Tam = L.Numero();
      Agregar(I, Tam, 1, L.Entero(), Indice);
    }
    Comprobar(I, Origen);
    R.push_back(std::move(I));
  }
  return R;
}

// The text holds one instance without a name, so the file's stem supplies it: "dir/caso1.txt"
// becomes "caso1".
std::vector<TInstancia> Leer2bp(TLector &L, const std::string &Origen) {
  TInstancia I;
  I.Nombre = Palabra(std::filesystem::path(Origen).stem().string());
  I.Barras = false;
  I.Largo = L.Numero();
  I.Ancho = L.Numero();
  int32_t N = L.Entero();
  std::map<std::pair<double, double>, size_t> Indice;
  for (int32_t iItem = 0; iItem < N; ++iItem) {
    double W = L.Numero(), H = L.Numero();
    L.Numero(); // the profit: sheets are counted, not valued
    Agregar(I, W, H, L.Entero(), Indice);
  }
  Comprobar(I, Origen);
  return {I};
}

std::vector<std::string> PrimerasLineas(const std::string &Texto, size_t Cuantas) {
  std::vector<std::string> R;
  std::istringstream S(Texto);
  std::string Linea;
  // Lines holding only blanks are skipped and do not count towards Cuantas. The carriage return is
  // among the blanks because LeerArchivo reads in binary mode.
  while (R.size() < Cuantas && std::getline(S, Linea))
    if (Linea.find_first_not_of(" \t\r") != std::string::npos)
      R.push_back(Linea);
  return R;
}

std::vector<std::string> Palabras(const std::string &Linea) {
  std::vector<std::string> R;
  std::istringstream S(Linea);
  for (std::string P; S >> P;)
    R.push_back(P);
  return R;
}

bool EsNumero(const std::string &P) {
  double V;
  auto [Final, Error] = std::from_chars(P.data(), P.data() + P.size(), V);
  return Error == std::errc() && Final == P.data() + P.size();
}

} // namespace

const char *NombreFormato(TFormato F) {
  switch (F) {
  case TFormato::OrLib: return "orlib";
  case TFormato::Bpp: return "bpp";
  case TFormato::Bp2: return "2bp";
  default: return "?";
  }
}

// Searches through NombreFormato, so each spelling is written once. The match is exact, and an
// unknown name gives Desconocido, which makes LeerTexto guess.
TFormato FormatoDeNombre(const std::string &Nombre) {
  for (TFormato F : {TFormato::OrLib, TFormato::Bpp, TFormato::Bp2})
    if (Nombre == NombreFormato(F))
      return F;
  return TFormato::Desconocido;
}

// Judges by the shape of the first two lines that are not blank; with fewer than two it gives no
// answer.
TFormato AdivinarFormato(const std::string &Texto) {
  std::vector<std::string> Lineas = PrimerasLineas(Texto, 3);
  if (Lineas.size() < 2)
    return TFormato::Desconocido;
  std::vector<std::string> Primera = Palabras(Lineas[0]);
  if (Primera.empty())
    return TFormato::Desconocido;
  char C = Primera[0][0];
  if (C == '\'' || C == '"' || !EsNumero(Primera[0]))
    return TFormato::Bpp; // a name first
  std::vector<std::string> Segunda = Palabras(Lineas[1]);
  if (Primera.size() == 1 && Segunda.size() == 1 && !EsNumero(Segunda[0]))
    return TFormato::OrLib; // a count of problems, then a name
  // Stock length, stock width and piece count, followed by a row of width, height, profit and
  // copies.
  if (Primera.size() == 3 && std::all_of(Primera.begin(), Primera.end(), EsNumero) && Segunda.size() == 4)
    return TFormato::Bp2;
  return TFormato::Desconocido;
}

std::vector<TInstancia> LeerTexto(const std::string &Texto, const std::string &Origen, TFormato F) {
  if (F == TFormato::Desconocido)
    F = AdivinarFormato(Texto);
  TLector L(Texto, Origen);
  std::vector<TInstancia> R;
  switch (F) {
  case TFormato::OrLib: R = LeerOrLib(L, Origen); break;
  case TFormato::Bpp: R = LeerBpp(L, Origen); break;
  case TFormato::Bp2: R = Leer2bp(L, Origen); break;
  default: Fallo(Origen, "the format cannot be told from the text; name it");
  }
  // The grid is the file's: every instance of it at the precision of its finest size.
  for (TInstancia &I : R)
    I.Decimales = std::min(L.Decimales, MaximoDecimales);
  return R;
}

std::vector<TInstancia> LeerArchivo(const std::string &Ruta, TFormato F) {
  std::ifstream Archivo(Ruta, std::ios::binary);
  if (!Archivo)
    Fallo(Ruta, "cannot be read");
  std::ostringstream S;
  S << Archivo.rdbuf();
  return LeerTexto(S.str(), Ruta, F);
}

int32_t TInstancia::TotalPiezas() const {
  int32_t N = 0;
  for (const TArticulo &A : Articulos)
    N += A.Cantidad;
  return N;
}

// The tolerance absorbs rounding: three pieces of 0.1 on a bar of 0.3 give a quotient just above
// 1, which ceil alone would turn into 2. Without articles the result is 0. Comprobar has already
// ensured that the divisor is positive.
int32_t TInstancia::CotaArea() const {
  double Area = 0;
  for (const TArticulo &A : Articulos)
    Area += A.Largo * A.Ancho * A.Cantidad;
  return static_cast<int32_t>(std::ceil(Area / (Largo * Ancho) - 1e-9));
}

void CrearTrabajo(TVix &V, const TInstancia &I, const TAjustesTrabajo &A) {
  // The grid first: lengths set afterwards are snapped to it.
  V.GetUnidades()->SetTipoUM(uDecimal);
  V.GetUnidades()->SetPrecisionUM(static_cast<uint8_t>(I.Decimales));
  TTecnologia *T = V.GetTecnologia();
  T->SetTipoDravo(I.Barras ? tcBarras : tcPlanchas);
  T->SetDistanciaPiezas(A.Kerf);
  // The technology's margins are cleared; the requested margin is set on the stock material below.
  for (TMargen Lado : {mIzq, mDer, mInf, mSup})
    T->SetMargen(Lado, 0);
  if (!I.Barras)
    T->SetRotarPiezas(A.Rotar);
  // Zero is a setting here and only a negative value keeps the default, whereas CotaRedondeo also
  // keeps it at zero.
  if (A.Aceleracion >= 0)
    V.GetCalculo()->SetAceleracion(A.Aceleracion);
  if (A.CotaRedondeo > 0)
    V.GetCalculo()->SetCotaRed(A.CotaRedondeo);

  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(static_cast<float>(I.Largo));
  M->SetAncho(static_cast<float>(I.Barras ? 1 : I.Ancho));
  M->SetCantidad(0); // as many as needed
  M->SetCosto(10000);
  for (TMargen Lado : {mIzq, mDer, mInf, mSup})
    M->SetMargen(Lado, static_cast<float>(A.Margen));

  for (const TArticulo &Art : I.Articulos) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetLargo(static_cast<float>(Art.Largo));
    P->SetAncho(static_cast<float>(I.Barras ? 1 : Art.Ancho));
    P->SetCantidad(Art.Cantidad);
    // Turning is set on each piece as well as on the technology, and for sheets only.
    if (!I.Barras)
      P->SetPuedeRotar(A.Rotar);
  }
}

} // namespace banco
