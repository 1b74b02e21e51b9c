// VixTypes.cpp - operators of the plane types, bit array, quantity list,
// the process folders and the shared translatable texts.
#include "model/VixTypes.h"

#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Equality within a tolerance is not transitive: X values 0, 0.00008 and 0.00016 match neighbour
// to neighbour, but the first and last differ. Points compared this way are therefore unfit as
// sort or hash keys.
constexpr double TolCoordenada = 1e-4;
constexpr double TolCero = 1e-9;
constexpr double TolEje = 1e-5;

// acos of a ratio that rounding may push a hair beyond [-1, 1].
double ArcoCoseno(double C) { return std::acos(std::clamp(C, -1.0, 1.0)); }

// The box starts from a real corner, not from EMPTYRECT, and only grows, so the result is
// normalised and never empty. Callers must turn empty rectangles away first, or they would come
// back as real ones.
TRRect CajaDeEsquinas(const TRPoint (&Esquinas)[4]) {
  TRRect R{Esquinas[0].X, Esquinas[0].Y, Esquinas[0].X, Esquinas[0].Y};
  for (const TRPoint &P : Esquinas)
    R = R | P;
  return R;
}

} // namespace

// --- TRPoint ------------------------------------------------------------------------

double TRPoint::GetModulo() const { return std::sqrt(X * X + Y * Y); }

double TRPoint::GetAngulo() const {
  // Y is tested before X, so (-5, 0.000001) gives exactly pi and the zero vector gives 0. The
  // tolerance is absolute, not relative to the length of the vector.
  if (EQ(Y, 0, TolEje))
    return X < 0 ? std::numbers::pi : 0.0;
  if (EQ(X, 0, TolEje))
    return Y > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  // acos only covers [0, pi], so the sign of Y picks the half plane: (1, -1) gives acos(0.707) =
  // pi/4, returned as -pi/4.
  double Angulo = ArcoCoseno(X / GetModulo());
  return Y < 0 ? -Angulo : Angulo;
}

double TRPoint::AnguloCon(const TRPoint &Q) const {
  double Producto = GetModulo() * Q.GetModulo();
  // The product of the lengths is tested, not each length, which guards the division below. Two
  // vectors of length 0.00001 give 1e-10 and count as having no angle.
  if (EQ(Producto, 0, TolCero))
    return 0;
  double C = (*this * Q) / Producto;
  // acos is very steep near 1 and -1: a cosine only 1e-9 short of 1 already gives about 0.000045
  // radians. Snapping both ends keeps rounding noise from making parallel vectors look skewed.
  if (EQ(C, 1, TolCero))
    return 0;
  if (EQ(C, -1, TolCero))
    return std::numbers::pi;
  return ArcoCoseno(C);
}

TRPoint operator*(const TRPoint &P, const TTrMat &M) {
  // The address is compared, not the contents: only the shared constant takes the shortcut.
  // Another identity matrix runs through the product and gives the same point.
  if (&M == &NOTRANSFORM)
    return P;
  // Each column yields one coordinate. A quarter turn has M11 = 0, M12 = 1, M21 = -1, M22 = 0, so
  // (1, 0) becomes (0, 1).
  return {P.X * M.M11 + P.Y * M.M21, P.X * M.M12 + P.Y * M.M22};
}

TRPoint operator<(const TRPoint &P, double A) {
  if (EQ(A, 0, TolCero))
    return P;
  // Both calls use the same angle, so the second is served from the one-entry cache behind cose
  // and seno.
  double C = cose(A), S = seno(A);
  return {P.X * C - P.Y * S, P.X * S + P.Y * C};
}

// Flipping about the X axis and then turning by 2A sends direction t to 2A - t: (1, 0) about the
// line at pi/4 becomes (0, 1). The expression needs no parentheses because < binds more loosely
// than *.
TRPoint operator>(const TRPoint &P, double A) { return TRPoint{P.X, -P.Y} < 2 * A; }

bool operator==(const TRPoint &P, const TRPoint &Q) {
  return EQ(P.X, Q.X, TolCoordenada) && EQ(P.Y, Q.Y, TolCoordenada);
}

// --- TRRect -------------------------------------------------------------------------

TRRect TRRect::Create(double X1, double Y1, double X2, double Y2) {
  // Swapped corners are put right here, so this can't build an empty rectangle; use EMPTYRECT or
  // plain braces for that.
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

TRRect TRRect::Create(const TRPoint &P1, const TRPoint &P2) { return Create(P1.X, P1.Y, P2.X, P2.Y); }

// Because nothing is reordered, the inverted EMPTYSCRRECT is still empty after the conversion.
TRRect TRRect::Create(const TRect &R) { return {double(R.Left), double(R.Top), double(R.Right), double(R.Bottom)}; }

// Without the test, a rectangle inverted on both axes would get a positive area, as -1 times -1 is
// 1.
double TRRect::Area() const { return EsVacio() ? 0.0 : Largo() * Ancho(); }

TRPoint TRRect::Centro() const {
  if (EsVacio())
    return ORIGEN;
  return {(X1 + X2) / 2, (Y1 + Y2) / 2};
}

// One inverted axis is enough. Equal coordinates are not empty, so a line or a single point still
// takes part in unions and motions.
bool TRRect::EsVacio() const { return GT(X1, X2) || GT(Y1, Y2); }

// A single point counts as a line too. Emptiness is not looked at: {0, 5, 0, 3} is both a line and
// empty.
bool TRRect::EsLinea() const { return EQ(X1, X2, TolCero) || EQ(Y1, Y2, TolCero); }

bool TRRect::EsInterior(const TRPoint &P) const { return LT(X1, P.X) && LT(P.X, X2) && LT(Y1, P.Y) && LT(P.Y, Y2); }

bool operator==(const TRRect &R, const TRRect &S) {
  return EQ(R.X1, S.X1, TolCoordenada) && EQ(R.Y1, S.Y1, TolCoordenada) && EQ(R.X2, S.X2, TolCoordenada) &&
         EQ(R.Y2, S.Y2, TolCoordenada);
}

// Negation reverses the order, so the corners trade places: {1, 2, 3, 4} becomes {-3, -4, -1, -2}.
// An inverted rectangle stays inverted, which is why no test for emptiness is needed.
TRRect operator-(const TRRect &R) { return {-R.X2, -R.Y2, -R.X1, -R.Y1}; }

// The old operators normalised an empty rectangle too, which turned the
// inverted EMPTYRECT into one covering the whole plane (and, for the huge
// corners, into infinities). An empty set stays empty under any motion.
TRRect operator+(const TRRect &R, const TRPoint &P) {
  if (R.EsVacio())
    return R;
  return TRRect::Create(R.X1 + P.X, R.Y1 + P.Y, R.X2 + P.X, R.Y2 + P.Y);
}

TRRect operator-(const TRRect &R, const TRPoint &P) { return R + (-P); }

TRRect operator<(const TRRect &R, double A) {
  if (EQ(A, 0, TolCero) || R.EsVacio())
    return R;
  // After a turn any corner may be the extreme one, so all four are mapped. The box grows: a unit
  // square turned by pi/4 measures about 1.414 a side, and turning that box back gives 2, not 1.
  // Rotate the original rather than chaining boxes.
  const TRPoint Esquinas[4] = {TRPoint{R.X1, R.Y1} < A, TRPoint{R.X2, R.Y1} < A, TRPoint{R.X2, R.Y2} < A,
                               TRPoint{R.X1, R.Y2} < A};
  return CajaDeEsquinas(Esquinas);
}

TRRect operator*(const TRRect &R, const TTrMat &M) {
  if (&M == &NOTRANSFORM || R.EsVacio())
    return R;
  const TRPoint Esquinas[4] = {TRPoint{R.X1, R.Y1} * M, TRPoint{R.X2, R.Y1} * M, TRPoint{R.X2, R.Y2} * M,
                               TRPoint{R.X1, R.Y2} * M};
  return CajaDeEsquinas(Esquinas);
}

TRRect operator&(const TRRect &R, const TRRect &S) {
  // Disjoint operands come out inverted and so empty: {0, 0, 2, 2} and {3, 0, 5, 2} give {3, 0, 2,
  // 2}. Operands that merely touch give a line, which is not empty.
  return {std::max(R.X1, S.X1), std::max(R.Y1, S.Y1), std::min(R.X2, S.X2), std::min(R.Y2, S.Y2)};
}

TRRect operator|(const TRRect &R, const TRRect &S) {
  // Only EMPTYRECT is neutral. Another empty operand still adds its corners: {3, 0, 2, 2} with
  // {10, 10, 11, 11} gives {3, 0, 11, 11}.
  return {std::min(R.X1, S.X1), std::min(R.Y1, S.Y1), std::max(R.X2, S.X2), std::max(R.Y2, S.Y2)};
}

TRRect operator|(const TRRect &R, const TRPoint &P) {
  // Starting from EMPTYRECT, the first point gives a rectangle of zero size at that point.
  return {std::min(R.X1, P.X), std::min(R.Y1, P.Y), std::max(R.X2, P.X), std::max(R.Y2, P.Y)};
}

// --- TTrMat -------------------------------------------------------------------------

TTrMat TTrMat::Create(TTransformacion Tipo, double Value) {
  // The coefficients start at zero with neutral Angulo, Signo and Escala; each case sets only what
  // differs.
  TTrMat M{0, 0, 0, 0, 0, 1, 1};
  switch (Tipo) {
  case tNinguna:
    M.M11 = M.M22 = 1;
    break;
  case tRotacion: {
    double C = cose(Value), S = seno(Value);
    M.M11 = C;
    // S sits in M12 and -S in M21 because points are row vectors; exchanging them would turn the
    // other way from operator< on points.
    M.M12 = S;
    M.M21 = -S;
    M.M22 = C;
    M.Angulo = Value;
    break;
  }
  case tSimetria:
    M.M11 = 1;
    M.M22 = -1;
    M.Signo = -1;
    // This is the same flip and double turn as operator> on points. For Value = pi/4 the matrix
    // becomes {0, 1, 1, 0}, which swaps X and Y; the product also leaves Signo at -1 and Angulo at
    // pi/2.
    if (!EQ(Value, 0, TolCero))
      M = M * Create(tRotacion, 2 * Value);
    break;
  case tEscala:
    // A negative factor would amount to a half turn that Angulo does not record, so the sign is
    // dropped: -2 scales by 2.
    M.Escala = std::fabs(Value);
    M.M11 = M.M22 = M.Escala;
    break;
  default:
    throw std::invalid_argument("TTrMat::Create: tipo de transformación desconocido");
  }
  return M;
}

// Order matters: a quarter turn followed by a flip about the X axis sends (1, 0) to (0, -1), while
// the flip first gives (0, 1). Angles are added without wrapping, so four quarter turns read 2 pi.
TTrMat operator*(const TTrMat &A, const TTrMat &B) {
  return {A.M11 * B.M11 + A.M12 * B.M21, A.M11 * B.M12 + A.M12 * B.M22,
          A.M21 * B.M11 + A.M22 * B.M21, A.M21 * B.M12 + A.M22 * B.M22,
          A.Angulo + B.Angulo,           A.Signo * B.Signo,
          A.Escala * B.Escala};
}

// --- TBoolArray ---------------------------------------------------------------------

namespace {

constexpr uint32_t Mascara(int32_t I) { return 0x80000000u >> (I % 32); }

} // namespace

TBoolArray TBoolArray::Create(int32_t Count) {
  if (Count < 0)
    throw std::out_of_range("TBoolArray::Create: cantidad negativa " + std::to_string(Count));
  TBoolArray B;
  // The extra word makes index Count itself valid, which suits 1-based use. Count = 32 gives two
  // words and indexes 0 to 63, and Count = 0 still gives one word, so GetIsEmpty is false.
  B.Valores.assign(static_cast<size_t>(Count / 32 + 1), 0);
  return B;
}

bool TBoolArray::GetValue(int32_t I) const {
  // The limit is the word-rounded capacity, not the Count given to Create: after Create(35), index
  // 40 is accepted.
  if (I < 0 || I >= Capacidad())
    throw std::out_of_range("TBoolArray: índice " + std::to_string(I) + " fuera de rango");
  return (Valores[I / 32] & Mascara(I)) != 0;
}

void TBoolArray::SetValue(int32_t I, bool Value) {
  if (I < 0 || I >= Capacidad())
    throw std::out_of_range("TBoolArray: índice " + std::to_string(I) + " fuera de rango");
  if (Value)
    Valores[I / 32] |= Mascara(I);
  else
    Valores[I / 32] &= ~Mascara(I);
}

// To visit the true indexes, start with I = -1 and pass each result back in until it equals
// Capacidad().
int32_t TBoolArray::NextTrueIndex(int32_t I) const {
  const int32_t Fin = Capacidad();
  int32_t Desde = I < -1 ? 0 : I + 1;
  if (Desde >= Fin)
    return Fin;
  size_t Palabra = static_cast<size_t>(Desde / 32);
  // Bits below Desde in its word are masked off; lower indexes sit in the high bits.
  uint32_t Resto = Valores[Palabra] & (0xFFFFFFFFu >> (Desde % 32));
  while (true) {
    // With bits 3 and 40 set and I = 3, the mask 0x0FFFFFFF removes bit 3 from word 0. Word 1 then
    // holds 0x00800000, whose 8 leading zeros give 32 + 8 = 40.
    if (Resto)
      return static_cast<int32_t>(Palabra * 32) + std::countl_zero(Resto);
    if (++Palabra >= Valores.size())
      return Fin;
    Resto = Valores[Palabra];
  }
}

int32_t TBoolArray::GetTrueCount() const {
  int32_t N = 0;
  for (uint32_t W : Valores)
    N += std::popcount(W);
  return N;
}

void TBoolArray::LogicalAnd(const TBoolArray &Other) {
  for (size_t K = 0; K < Valores.size(); ++K)
    Valores[K] &= K < Other.Valores.size() ? Other.Valores[K] : 0u;
}

// The array keeps its own length, so words that only Other has are not taken over.
void TBoolArray::LogicalOr(const TBoolArray &Other) {
  size_t N = std::min(Valores.size(), Other.Valores.size());
  for (size_t K = 0; K < N; ++K)
    Valores[K] |= Other.Valores[K];
}

bool TBoolArray::AtLeastOneIn(const TBoolArray &Other) const {
  size_t N = std::min(Valores.size(), Other.Valores.size());
  for (size_t K = 0; K < N; ++K)
    if (Valores[K] & Other.Valores[K])
      return true;
  return false;
}

// --- TListaCant ---------------------------------------------------------------------

std::string TListaCant::GetKey(const TObjeto *Obj) const {
  // The address identifies an object only while it lives. Remove its entry before destroying it,
  // or a new object at the same address would inherit the quantity. An override must give distinct
  // objects distinct keys, because equal keys share one entry.
  return "$" + Rtl::IntToHex(reinterpret_cast<uintptr_t>(Obj), 2 * sizeof(void *));
}

int32_t TListaCant::IndexOf(const std::string &Clave) const {
  auto It = Indice.find(Texto::Mayusculas(Clave));
  return It == Indice.end() ? -1 : static_cast<int32_t>(It->second);
}

// Rewrites positions but removes no keys, so the key of a deleted entry must already be gone from
// Indice.
void TListaCant::ReindexarDesde(size_t Desde) {
  for (size_t K = Desde; K < Entradas.size(); ++K)
    Indice[Texto::Mayusculas(Entradas[K].Clave)] = K;
}

const TListaCant::TEntrada &TListaCant::Entrada(int32_t I) const {
  if (I < 0 || I >= Count())
    throw std::out_of_range("TListaCant: índice " + std::to_string(I) + " fuera de rango");
  return Entradas[static_cast<size_t>(I)];
}

int32_t TListaCant::GetCant(const TObjeto *Obj) const {
  int32_t I = IndexOf(GetKey(Obj));
  return I < 0 ? 0 : Entradas[static_cast<size_t>(I)].Cant;
}

void TListaCant::SetCant(TObjeto *Obj, int32_t N) {
  std::string Clave = GetKey(Obj);
  int32_t I = IndexOf(Clave);
  // A changed quantity keeps the entry's position and its stored object pointer.
  if (I >= 0 && N != 0) {
    Entradas[static_cast<size_t>(I)].Cant = N;
    return;
  }
  if (I >= 0) {
    // The three steps belong together. Removing entry 1 of 0, 1, 2 moves the last one to position
    // 1; without reindexing, its key would still point at 2, past the end.
    Indice.erase(Texto::Mayusculas(Clave));
    Entradas.erase(Entradas.begin() + I);
    ReindexarDesde(static_cast<size_t>(I));
    return;
  }
  if (N == 0)
    return;
  // The size before push_back is the new entry's position, and Clave must be used here before it
  // is moved from.
  Indice[Texto::Mayusculas(Clave)] = Entradas.size();
  Entradas.push_back({std::move(Clave), Obj, N});
}

int32_t TListaCant::GetCantItem(int32_t I) const { return Entrada(I).Cant; }

TObjeto *TListaCant::GetItem(int32_t I) const { return Entrada(I).Obj; }

const std::string &TListaCant::GetNombre(int32_t I) const { return Entrada(I).Clave; }

void TListaCant::Clear() {
  Entradas.clear();
  Indice.clear();
}

// --- Folders ------------------------------------------------------------------------

std::string ExePath;
std::string MyDocumentsPath;
std::string MyAppDataPath;

namespace {

const char *const CarpetaDravo = "Dravo 7/";

// An empty folder stays empty; adding the slash would turn "not found" into the root folder.
std::string ConBarra(std::string Carpeta) {
  if (!Carpeta.empty() && Carpeta.back() != '/')
    Carpeta += '/';
  return Carpeta;
}

// XDG asks to ignore relative values: they would depend on the current folder.
std::string VariableAbsoluta(const char *Nombre) {
  const char *V = std::getenv(Nombre);
  // An unset variable gives a null pointer and an empty one starts with the terminator, so both
  // end up as not found.
  if (!V || V[0] != '/')
    return {};
  return V;
}

std::string CarpetaPersonal() {
  std::string Home = VariableAbsoluta("HOME");
  if (!Home.empty())
    return Home;
  // Services and sanitised environments run without HOME; the password
  // database still knows the user's home.
  long Tamano = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when it has no limit to report, hence the fallback size. Registro's strings
  // live in this buffer, so pw_dir has to be copied into the returned string before the function
  // ends.
  std::vector<char> Buffer(Tamano > 0 ? static_cast<size_t>(Tamano) : 16384);
  passwd Registro{};
  passwd *Resultado = nullptr;
  // getpwuid_r also returns 0 when the user has no entry; only the null Resultado shows that case.
  if (getpwuid_r(getuid(), &Registro, Buffer.data(), Buffer.size(), &Resultado) == 0 && Resultado &&
      Resultado->pw_dir && Resultado->pw_dir[0] == '/')
    return Resultado->pw_dir;
  return {};
}

// Without a base folder the data folder stays empty rather than becoming
// "Dravo 7/" relative to wherever the program was started.
std::string CarpetaDeDatos(const char *VariableXdg, const char *BajoHome) {
  std::string Base = VariableAbsoluta(VariableXdg);
  if (Base.empty()) {
    std::string Home = CarpetaPersonal();
    if (Home.empty())
      return {};
    // With XDG_DATA_HOME unset and HOME = /home/u this gives /home/u/.local/share, and the
    // function returns /home/u/.local/share/Dravo 7/. Nothing is created on disk.
    Base = ConBarra(Home) + BajoHome;
  }
  return ConBarra(Base) + CarpetaDravo;
}

std::string CarpetaPrograma() {
  std::error_code Error;
  // The overload with an error code doesn't throw, so a system without /proc just leaves ExePath
  // empty.
  std::filesystem::path Programa = std::filesystem::read_symlink("/proc/self/exe", Error);
  if (Error || Programa.empty())
    return {};
  return ConBarra(Programa.parent_path().string());
}

} // namespace

// Plain globals are assigned without a lock, so this must finish before other threads read the
// folders.
void InicializarCarpetas() {
  ExePath = CarpetaPrograma();
  MyDocumentsPath = CarpetaDeDatos("XDG_DOCUMENTS_DIR", "Documents");
  MyAppDataPath = CarpetaDeDatos("XDG_DATA_HOME", ".local/share");
}

// --- Translatable texts -------------------------------------------------------------

const TCadenaRecurso RSCargandoPlugins{"RSCargandoPlugins", "Cargando plugins..."};
// A const at namespace scope is local to its file by default; the extern declarations in the
// header make these texts visible elsewhere, so a new text needs a line in both places.
const TCadenaRecurso RSExportacionExistosa{"RSExportacionExistosa", "La exportación concluyó exitosamente"};
const TCadenaRecurso RSPieza{"RSPieza", "Pieza"};
const TCadenaRecurso RSMaterial{"RSMaterial", "Material"};
const TCadenaRecurso RSCinta{"RSCinta", "Cinta"};
const TCadenaRecurso RSGrupo{"RSGrupo", "Grupo"};
const TCadenaRecurso RSPatron{"RSPatron", "Patrón"};
const TCadenaRecurso RSDravo{"RSDravo", "Dravo"};
const TCadenaRecurso RSReporte{"RSReporte", "Reporte"};
const TCadenaRecurso RSForma{"RSForma", "Forma"};
const TCadenaRecurso RSContorno{"RSContorno", "Contorno"};
const TCadenaRecurso RSSegmento{"RSSegmento", "Segmento"};
const TCadenaRecurso RSConRef{"RSConRef", "RefCon"};
const TCadenaRecurso RSPolo{"RSPolo", "Polo"};
const TCadenaRecurso RSUbicacion{"RSUbicacion", "Ubicación"};
const TCadenaRecurso RSVixorio{"RSVixorio", "Vixorio"};
const TCadenaRecurso RSSobrante{"RSSobrante", "Sobrante"};
const TCadenaRecurso RSArchivoCorrupto{"RSArchivoCorrupto", "Archivo corrupto"};
// Translations must keep the %d here and the %s in the texts below, since they are replaced by
// values.
const TCadenaRecurso RSOKToDelete{"RSOKToDelete", "¿Seguro desea eliminar %d elementos?"};
const TCadenaRecurso RSArchivoExistente{"RSArchivoExistente", "El archivo %s ya existe. ¿Sobreescribir?"};
const TCadenaRecurso RSArchivoNoEncontrado{"RSArchivoNoEncontrado", "No se encontró el archivo %s"};
const TCadenaRecurso RSCanceladoUsuario{"RSCanceladoUsuario", "Cancelado por el usuario"};
const TCadenaRecurso RSCalculoCancelado{"RSCalculoCancelado", "Cálculo cancelado"};
const TCadenaRecurso RSCancelar{"RSCancelar", "&Cancelar"};
const TCadenaRecurso RSCerrar{"RSCerrar", "&Cerrar"};
const TCadenaRecurso RSNuevo{"RSNuevo", "Nuevo"};
const TCadenaRecurso RSPrograma{"RSPrograma", "Programa"};
const TCadenaRecurso RSDone{"RSDone", "hecho"};
const TCadenaRecurso RSFinalizarCalculo{"RSFinalizarCalculo", "Finalice el cálculo antes de realizar esta acción"};
const TCadenaRecurso RSValorIncorrecto{"RSValorIncorrecto", "El valor \"%s\" es incorrecto"};
const TCadenaRecurso RSPag{"RSPag", "pág"};
const TCadenaRecurso RSGenerandoReporte{"RSGenerandoReporte", "Generando reporte..."};
const TCadenaRecurso RSExportandoReporte{"RSExportandoReporte", "Exportando reporte..."};
const TCadenaRecurso RSImprimiendoReporte{"RSImprimiendoReporte", "Imprimiendo reporte..."};
const TCadenaRecurso RSConfigurarPagina{"RSConfigurarPagina", "Configurar Página"};
const TCadenaRecurso RSExportarReporte{"RSExportarReporte", "Exportar Reporte"};
const TCadenaRecurso RSVistaPreliminar{"RSVistaPreliminar", "Vista preliminar"};
// Labels and patterns alternate, separated by '|'. A translation may change the labels but must
// keep the patterns and the separators.
const TCadenaRecurso RSExcelFilter{"RSExcelFilter",
                                   "Libro de Excel (*.xls, *.xlsx)|*.xls;*.xlsx|Cualquier archivo (*.*)|*.*"};
const TCadenaRecurso RSOpenReportFilter{"RSOpenReportFilter", "Reporte de Dravo (*.rpz)|*.rpz|Cualquier archivo (*.*)|*.*"};
const TCadenaRecurso RSExportReportFilter{
    "RSExportReportFilter",
    "Hoja de cálculo de Excel (*.xls)|*.xls|Página Web (*.html)|*.html|Documento XML (*.xml)|*.xml|Documento PDF "
    "(*.pdf)|*.pdf|Archivo CSV (*.csv)|*.csv|Archivo de Texto (*.txt)|*.txt|"};
const TCadenaRecurso RSDXFFilter{"RSDXFFilter", "Dibujo DXF de AutoCAD (*.dxf)|*.dxf"};
const TCadenaRecurso RSVixFilter{"RSVixFilter", "Vixorio de Dravo (*.vix)|*.vix"};
