// Excel.cpp - books, sheets and cells in memory, and the open books of TExcel.
#include "reports/Excel.h"

#include "model/GuardadoSeguro.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Texto.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

// Keeps spreadsheet books in memory: a sheet stores its cells in a map ordered by row and then
// column, a book owns its sheets, and TExcel owns the open books and remembers the active one.
// Callers get a book by creating, opening or naming it, then a sheet, then write cells as values
// or as text that may be turned into a formatted number. Rows, columns, sheets and books count
// from 1, and 0 or a null pointer means not found. Files are touched only when a book is opened,
// saved or shown; other changes stay in memory. References to books and sheets last until these
// are closed or deleted.
const TCadenaRecurso RSXlsFiltroLibro{"RSXlsFiltroLibro",
                                     "Libro de Excel (*.xls, *.xlsx)|*.xls;*.xlsx|Cualquier archivo (*.*)|*.*"};

namespace {

const TCadenaRecurso RSXlsNombreHojaVacio{"RSXlsNombreHojaVacio", "El nombre de una hoja no puede estar vacío"};
const TCadenaRecurso RSXlsNombreHojaLargo{"RSXlsNombreHojaLargo",
                                         "El nombre de hoja \"%s\" tiene más de 31 caracteres"};
const TCadenaRecurso RSXlsNombreHojaCaracter{"RSXlsNombreHojaCaracter",
                                            "El nombre de hoja \"%s\" contiene caracteres no permitidos"};
const TCadenaRecurso RSXlsNombreHojaRepetido{"RSXlsNombreHojaRepetido", "Ya existe una hoja llamada \"%s\""};
const TCadenaRecurso RSXlsUltimaHoja{"RSXlsUltimaHoja", "Un libro debe contener al menos una hoja"};
const TCadenaRecurso RSXlsSinLibro{"RSXlsSinLibro", "No hay un libro de Excel abierto"};
const TCadenaRecurso RSXlsLibroNoAbierto{"RSXlsLibroNoAbierto", "El libro \"%s\" no está abierto"};
const TCadenaRecurso RSXlsHojaNoExiste{"RSXlsHojaNoExiste", "No existe la hoja \"%s\""};
const TCadenaRecurso RSXlsSinArchivo{"RSXlsSinArchivo", "El libro \"%s\" no tiene nombre de archivo"};
const TCadenaRecurso RSXlsNoGuardado{"RSXlsNoGuardado", "No se pudo guardar el libro de Excel \"%s\""};
const TCadenaRecurso RSXlsLibro{"RSXlsLibro", "Libro"};
const TCadenaRecurso RSXlsHoja{"RSXlsHoja", "Hoja"};

// Shared empty value, so that Valor can return a reference even for a cell that is not in the map.
const Variant Vacio;

// NombreInvalido refuses these characters and NombreLibre replaces them, so both must keep using
// the same list.
constexpr std::string_view CaracteresProhibidos = "[]:*?/\\";

} // namespace

// --- Cell names -----------------------------------------------------------------------------

int32_t ColumnaDeLetras(std::string_view Letras) {
  // Three letters give at most 18278, so N cannot overflow.
  if (Letras.empty() || Letras.size() > 3)
    return 0;
  int32_t N = 0;
  for (char C : Letras) {
    if (C >= 'a' && C <= 'z')
      C = static_cast<char>(C - 'a' + 'A');
    if (C < 'A' || C > 'Z')
      return 0;
    N = N * 26 + (C - 'A' + 1);
  }
  return N <= MaxColumnasXls ? N : 0;
}

// The inverse of ColumnaDeLetras, built from the last letter to the first. Taking 1 away before
// dividing makes up for the missing zero digit: 28 gives remainder 1, "B", then 27 / 26 = 1 gives
// "A", hence "AB". Zero or a negative column gives an empty text.
std::string LetrasDeColumna(int32_t Columna) {
  std::string R;
  while (Columna > 0) {
    int32_t Resto = (Columna - 1) % 26;
    R.insert(R.begin(), static_cast<char>('A' + Resto));
    Columna = (Columna - 1) / 26;
  }
  return R;
}

// Splits a name such as "AB12" into column 28 and row 12. Nothing may follow the digits, and "$"
// signs are not accepted. On failure Columna may already have been overwritten, while Fila changes
// only on success.
bool LeerNombreCelda(std::string_view Nombre, int32_t &Fila, int32_t &Columna) {
  size_t I = 0;
  while (I < Nombre.size() && ((Nombre[I] >= 'A' && Nombre[I] <= 'Z') || (Nombre[I] >= 'a' && Nombre[I] <= 'z')))
    ++I;
  Columna = ColumnaDeLetras(Nombre.substr(0, I));
  // At most seven digits may follow the letters, which bounds the row before it is added up.
  if (Columna == 0 || I == Nombre.size() || Nombre.size() - I > 7)
    return false;
  int64_t F = 0;
  for (size_t J = I; J < Nombre.size(); ++J) {
    if (Nombre[J] < '0' || Nombre[J] > '9')
      return false;
    F = F * 10 + (Nombre[J] - '0');
  }
  if (F < 1 || F > MaxFilasXls)
    return false;
  Fila = static_cast<int32_t>(F);
  return true;
}

// Books are written in the xlsx format, so "ventas.xls" becomes "ventas.xlsx"; another extension,
// or none, stays as given.
std::string NombreXlsx(const std::string &Archivo) {
  std::filesystem::path P(Archivo);
  if (Texto::MismoTexto(P.extension().string(), ".xls"))
    return Archivo + "x";
  return Archivo;
}

// --- Numbers in texts -----------------------------------------------------------------------

namespace {

bool EsDigito(char C) { return C >= '0' && C <= '9'; }

// A literal of a number format: quoted, or character by character for a quote.
std::string Literal(const std::string &T) {
  if (T.empty())
    return {};
  // A quoted literal cannot hold a quote, so such a text is escaped with a backslash before each
  // character.
  if (T.find('"') == std::string::npos)
    return '"' + T + '"';
  std::string R;
  for (char C : T) {
    R += '\\';
    R += C;
  }
  return R;
}

bool Contiene(const std::vector<std::string> &L, const std::string &T) {
  return std::find(L.begin(), L.end(), T) != L.end();
}

} // namespace

// Cuts the text around its first number: "US$ 12.50 c/u" gives "US$ ", "12.50" and " c/u". Only a
// point counts as decimal separator, so "1,234" gives "1" and leaves ",234" behind. Returns false,
// with the outputs untouched, when there is no digit.
bool PartirNumero(std::string_view Texto, std::string &Antes, std::string &Numero, std::string &Despues) {
  size_t I = 0;
  while (I < Texto.size() && !EsDigito(Texto[I]))
    ++I;
  if (I == Texto.size())
    return false;
  // A minus sign belongs to the number only when it touches the first digit.
  size_t Inicio = I > 0 && Texto[I - 1] == '-' ? I - 1 : I;
  while (I < Texto.size() && EsDigito(Texto[I]))
    ++I;
  // The point is taken only with a digit after it, so the full stop in "Total 5." stays in
  // Despues.
  if (I + 1 < Texto.size() && Texto[I] == '.' && EsDigito(Texto[I + 1])) {
    ++I;
    while (I < Texto.size() && EsDigito(Texto[I]))
      ++I;
  }
  Antes = std::string(Texto.substr(0, Inicio));
  Numero = std::string(Texto.substr(Inicio, I - Inicio));
  Despues = std::string(Texto.substr(I));
  return true;
}

// Decides whether a text can be stored as a number and still look the same. With "$" among the
// prefixes, "$12.50" gives the value 12.5 and the format "$"0.00, quotes included, which shows the
// original text again. Texts that could not be shown back exactly are refused and remain text.
// Formato is set only on success.
bool NumeroDeTexto(std::string_view Texto, const TAfijosNumero &Afijos, double &Valor, std::string &Formato) {
  std::string Antes, Numero, Despues;
  if (!PartirNumero(Texto, Antes, Numero, Despues))
    return false;
  // The affixes must match whole, spaces included; this also refuses dates or codes such as
  // "12-34", whose rest "-34" is not a listed suffix.
  if ((!Antes.empty() && !Contiene(Afijos.Prefijos, Antes)) || (!Despues.empty() && !Contiene(Afijos.Sufijos, Despues)))
    return false;
  const bool Negativo = Numero[0] == '-';
  if (Negativo && !Antes.empty())
    return false; // the sign would show before the prefix
  const std::string_view Cifras = std::string_view(Numero).substr(Negativo ? 1 : 0);
  const size_t Punto = Cifras.find('.');
  const std::string_view Entera = Cifras.substr(0, Punto);
  const size_t Decimales = Punto == std::string_view::npos ? 0 : Cifras.size() - Punto - 1;
  // Leading zeros belong to codes ("007"), not to numbers.
  if (Entera.size() > 1 && Entera[0] == '0')
    return false;
  // Significant digits: from the first one that is not 0 to the last one written.
  std::string Digitos(Entera);
  if (Punto != std::string_view::npos)
    Digitos += Cifras.substr(Punto + 1);
  // For "0.050" the digits are "0050", the first one that counts is at 2, and two are significant.
  // The closing zero counts because the format will show it.
  const size_t Primera = Digitos.find_first_not_of('0');
  const size_t Significativas = Primera == std::string::npos ? 0 : Digitos.size() - Primera;
  if (Significativas > 15 || (Significativas == 0 && Negativo))
    return false; // beyond a double's digits, or a negative zero that would show without its sign
  if (!Rtl::TryStrToFloat(Numero, Valor))
    return false;
  // One zero per written decimal keeps closing zeros visible, which the double alone would lose.
  Formato = Literal(Antes) + (Decimales > 0 ? "0." + std::string(Decimales, '0') : std::string("0")) + Literal(Despues);
  return true;
}

// --- Sheets ---------------------------------------------------------------------------------

const Variant &THojaXls::Valor(int32_t Fila, int32_t Columna) const {
  auto I = Celdas.find({Fila, Columna});
  return I == Celdas.end() ? Vacio : I->second.Valor;
}

// An empty value never creates a cell. It removes one that has the default style and only blanks
// one with a style of its own, so formatting survives clearing.
void THojaXls::PonerValor(int32_t Fila, int32_t Columna, const Variant &Valor) {
  if (Valor.EsVacio()) {
    auto I = Celdas.find({Fila, Columna});
    if (I == Celdas.end())
      return;
    if (I->second.Estilo == TEstiloCeldaXls{})
      Celdas.erase(I);
    else
      I->second.Valor = Variant();
    return;
  }
  Celdas[{Fila, Columna}].Valor = Valor;
}

// Stores the text as a number when NumeroDeTexto accepts it, changing only the number format of
// the style; otherwise stores it as text, or clears the cell when it is empty.
void THojaXls::PonerTexto(int32_t Fila, int32_t Columna, const std::string &Texto, const TAfijosNumero &Afijos) {
  double Numero = 0;
  std::string Formato;
  if (NumeroDeTexto(Texto, Afijos, Numero, Formato)) {
    TCeldaXls &C = Celdas[{Fila, Columna}];
    C.Valor = Variant(Numero);
    C.Estilo.FormatoNumero = Formato;
    return;
  }
  PonerValor(Fila, Columna, Texto.empty() ? Variant() : Variant(Texto));
  // A format left by an earlier number must not stay on a text. The cell is looked up again
  // because PonerValor may have erased it.
  if (auto I = Celdas.find({Fila, Columna}); I != Celdas.end())
    I->second.Estilo.FormatoNumero.clear();
}

// Replaces the whole style and creates a cell for every position in the range, even without a
// value, so a large range costs memory. A range whose end comes before its start does nothing.
void THojaXls::PonerEstilo(const TRangoXls &R, const TEstiloCeldaXls &E) {
  for (int32_t F = R.Fila1; F <= R.Fila2; ++F)
    for (int32_t C = R.Columna1; C <= R.Columna2; ++C)
      Celdas[{F, C}].Estilo = E;
}

const TEstiloCeldaXls *THojaXls::Estilo(int32_t Fila, int32_t Columna) const {
  auto I = Celdas.find({Fila, Columna});
  return I == Celdas.end() ? nullptr : &I->second.Estilo;
}

// Finds where a jump down from the cell ends. With rows 1, 2, 3 and 7 filled, row 1 gives 3 (end
// of the block), row 3 gives 7 (next filled cell), row 7 gives 7 (nothing below) and row 8 gives
// 0. Cells that only have a style count as empty.
int32_t THojaXls::FinAbajo(int32_t Fila, int32_t Columna) const {
  // Filled cells of the column below the start, in order.
  int32_t Siguiente = 0;
  // The map runs row by row, so the search passes cells of other columns, and the first match is
  // the nearest one below.
  for (auto I = Celdas.upper_bound({Fila, Columna}); I != Celdas.end(); ++I)
    if (I->first.second == Columna && !I->second.Valor.EsVacio()) {
      Siguiente = I->first.first;
      break;
    }
  if (!Llena(Fila, Columna) || !Llena(Fila + 1, Columna))
    return Siguiente ? Siguiente : (Llena(Fila, Columna) ? Fila : 0);
  int32_t F = Fila;
  while (F < MaxFilasXls && Llena(F + 1, Columna))
    ++F;
  return F;
}

// The same jump as FinAbajo, along the row. The search can stop at the end of the row because its
// cells are contiguous in the map.
int32_t THojaXls::FinDerecha(int32_t Fila, int32_t Columna) const {
  int32_t Siguiente = 0;
  for (auto I = Celdas.upper_bound({Fila, Columna}); I != Celdas.end() && I->first.first == Fila; ++I)
    if (!I->second.Valor.EsVacio()) {
      Siguiente = I->first.second;
      break;
    }
  if (!Llena(Fila, Columna) || !Llena(Fila, Columna + 1))
    return Siguiente ? Siguiente : (Llena(Fila, Columna) ? Columna : 0);
  int32_t C = Columna;
  while (C < MaxColumnasXls && Llena(Fila, C + 1))
    ++C;
  return C;
}

// Opens a gap of one row within the given columns: with row 3 and columns 1 to 2, B5 moves to B6
// while C5 stays. Styles move with their cells. The map is rebuilt because its keys cannot be
// changed in place.
void THojaXls::InsertarAbajo(int32_t Fila, int32_t Columna1, int32_t Columna2) {
  std::map<std::pair<int32_t, int32_t>, TCeldaXls> Nuevas;
  for (auto &[Pos, Celda] : Celdas) {
    bool Mueve = Pos.first >= Fila && Pos.second >= Columna1 && Pos.second <= Columna2;
    if (Mueve && Pos.first >= MaxFilasXls)
      continue; // pushed off the sheet
    Nuevas[{Mueve ? Pos.first + 1 : Pos.first, Pos.second}] = std::move(Celda);
  }
  Celdas = std::move(Nuevas);
  // A merged range moves only if it starts at or below the row and lies wholly within the columns.
  for (TRangoXls &R : Combinadas)
    if (R.Fila1 >= Fila && R.Columna1 >= Columna1 && R.Columna2 <= Columna2) {
      ++R.Fila1;
      ++R.Fila2;
    }
}

// --- Books ----------------------------------------------------------------------------------

THojaXls *TLibroXls::Hoja(int32_t Indice) const {
  return Indice >= 1 && Indice <= ContadorHojas() ? Hojas[static_cast<size_t>(Indice - 1)].get() : nullptr;
}

THojaXls *TLibroXls::HojaPorNombre(std::string_view Nombre) const {
  for (const auto &H : Hojas)
    if (Texto::MismoTexto(H->GetNombre(), Nombre))
      return H.get();
  return nullptr;
}

int32_t TLibroXls::IndiceDe(const THojaXls *H) const {
  for (size_t I = 0; I < Hojas.size(); ++I)
    if (Hojas[I].get() == H)
      return static_cast<int32_t>(I + 1);
  return 0;
}

// A number selects by position, an empty value the active sheet, and anything else is looked up by
// name. Throws EExcel instead of returning null.
THojaXls &TLibroXls::HojaRequerida(const Variant &NombreIndice) const {
  THojaXls *H = NombreIndice.EsNumero()  ? Hoja(NombreIndice.ComoInt())
                : NombreIndice.EsVacio() ? HojaActiva()
                                         : HojaPorNombre(NombreIndice.ComoTexto());
  if (!H)
    throw EExcel(Rtl::Fmt(RSXlsHojaNoExiste.Texto(), NombreIndice.EsVacio() ? std::string() : NombreIndice.ComoTexto()));
  return *H;
}

// Returns the message for the first rule the name breaks, or an empty text when it can be used. A
// name already in this book is refused too.
std::string TLibroXls::NombreInvalido(const std::string &Nombre) const {
  if (Nombre.empty())
    return RSXlsNombreHojaVacio.Texto();
  if (Texto::Longitud(Nombre) > MaxLargoNombreHoja)
    return Rtl::Fmt(RSXlsNombreHojaLargo.Texto(), Nombre);
  if (Nombre.find_first_of(CaracteresProhibidos) != std::string::npos || Nombre.front() == '\'' ||
      Nombre.back() == '\'')
    return Rtl::Fmt(RSXlsNombreHojaCaracter.Texto(), Nombre);
  if (HojaPorNombre(Nombre))
    return Rtl::Fmt(RSXlsNombreHojaRepetido.Texto(), Nombre);
  return {};
}

// Inserts before position Antes, or at the end when Antes is out of range, and makes the new sheet
// active. The name is checked first, so a refused one leaves the book unchanged.
THojaXls &TLibroXls::AgregarHoja(const std::string &Nombre, int32_t Antes) {
  std::string Error = NombreInvalido(Nombre);
  if (!Error.empty())
    throw EExcel(Error);
  size_t Pos = Antes >= 1 && Antes <= ContadorHojas() ? static_cast<size_t>(Antes - 1) : Hojas.size();
  auto I = Hojas.insert(Hojas.begin() + static_cast<std::ptrdiff_t>(Pos), std::make_unique<THojaXls>(Nombre));
  Activa = static_cast<int32_t>(Pos + 1);
  Modificado = true;
  return **I;
}

// Turns a wished name into one not yet used in the book: forbidden characters become "_", outer
// apostrophes go, and a number from 2 is added while the name is taken, as in "Ventas", "Ventas2",
// "Ventas3".
std::string TLibroXls::NombreLibre(const std::string &Nombre) const {
  std::string Base;
  for (char C : Nombre)
    Base += CaracteresProhibidos.find(C) != std::string_view::npos ? '_' : C;
  while (!Base.empty() && Base.front() == '\'')
    Base.erase(Base.begin());
  while (!Base.empty() && Base.back() == '\'')
    Base.pop_back();
  if (Base.empty())
    Base = RSXlsHoja.Texto();
  for (int32_t N = 1;; ++N) {
    std::string Sufijo = N == 1 ? std::string() : Rtl::IntToStr(N);
    // The base is shortened to make room for the number: with a limit of 31, the suffix "10"
    // leaves 29 characters.
    std::string Candidato = Texto::Copiar(Base, 1, static_cast<int64_t>(MaxLargoNombreHoja - Sufijo.size())) + Sufijo;
    if (!HojaPorNombre(Candidato))
      return Candidato;
  }
}

// An unknown position is ignored, but deleting the last remaining sheet throws.
void TLibroXls::EliminarHoja(int32_t Indice) {
  if (!Hoja(Indice))
    return;
  if (ContadorHojas() == 1)
    throw EExcel(RSXlsUltimaHoja.Texto());
  Hojas.erase(Hojas.begin() + (Indice - 1));
  // Keeps the same sheet active when an earlier one goes: with sheet 3 active, deleting sheet 1
  // makes it 2. If the active sheet itself goes, the next one takes its place, or the previous one
  // when it was the last.
  if (Activa > ContadorHojas() || Activa > Indice)
    Activa = std::max(1, Activa - 1);
  Modificado = true;
}

void TLibroXls::SetHojaActiva(int32_t Indice) {
  if (Hoja(Indice))
    Activa = Indice;
}

// --- The application ----------------------------------------------------------------------------

TLibroXls &TExcel::NuevoLibro() {
  auto L = std::make_unique<TLibroXls>();
  // The counter is not lowered when a book closes, so a later new book does not reuse its number.
  L->Nombre = RSXlsLibro.Texto() + Rtl::IntToStr(++Nuevos);
  L->AgregarHoja(RSXlsHoja.Texto() + "1");
  // AgregarHoja has just marked the book as modified; an untouched new book must not count as
  // such.
  L->Modificado = false;
  Libros.push_back(std::move(L));
  Activo = Libros.back().get();
  return *Activo;
}

// A file that is already open is not read again: its book becomes active and is returned with its
// unsaved changes.
TLibroXls &TExcel::AbrirLibro(const std::string &Archivo) {
  // Paths are made absolute and normalized, here and in GuardarLibro, so that different spellings
  // of a path compare equal.
  std::string Completo = std::filesystem::absolute(Archivo).lexically_normal().string();
  for (const auto &L : Libros)
    if (L->Archivo == Completo) {
      Activo = L.get();
      return *L;
    }
  std::unique_ptr<TLibroXls> L = LeerArchivoXlsx(Completo);
  L->Archivo = Completo;
  L->Nombre = std::filesystem::path(Completo).filename().string();
  L->Modificado = false;
  Libros.push_back(std::move(L));
  Activo = Libros.back().get();
  return *Activo;
}

// An empty Archivo saves to the book's own file; a given name saves there and becomes the book's
// file from then on. Throws when there is neither.
void TExcel::GuardarLibro(TLibroXls &Libro, const std::string &Archivo) {
  std::string Destino = Archivo.empty() ? Libro.Archivo : NombreXlsx(Archivo);
  if (Destino.empty())
    throw EExcel(Rtl::Fmt(RSXlsSinArchivo.Texto(), Libro.Nombre));
  Destino = std::filesystem::absolute(Destino).lexically_normal().string();
  GuardarArchivoSeguro(Destino, EscribirLibroXlsx(Libro), RSXlsNoGuardado.Texto());
  // Updated only after the write, so an exception from it leaves the book with its old name and
  // still modified.
  Libro.Archivo = Destino;
  Libro.Nombre = std::filesystem::path(Destino).filename().string();
  Libro.Modificado = false;
}

// Destroys the book without saving it; references to it and its sheets are invalid afterwards. A
// book not in the list is ignored.
void TExcel::CerrarLibro(TLibroXls &Libro) {
  auto I = std::find_if(Libros.begin(), Libros.end(), [&](const auto &L) { return L.get() == &Libro; });
  if (I == Libros.end())
    return;
  Libros.erase(I);
  // Libro is already destroyed here, so only its address may be compared. The last book in the
  // list becomes active.
  if (Activo == &Libro)
    Activo = Libros.empty() ? nullptr : Libros.back().get();
}

TLibroXls *TExcel::Libro(int32_t Indice) const {
  return Indice >= 1 && Indice <= ContadorLibros() ? Libros[static_cast<size_t>(Indice - 1)].get() : nullptr;
}

// Accepts the book's name or its full path exactly as stored; the first match in opening order
// wins.
TLibroXls *TExcel::LibroPorNombre(std::string_view Nombre) const {
  for (const auto &L : Libros)
    if (Texto::MismoTexto(L->Nombre, Nombre) || (!L->Archivo.empty() && L->Archivo == Nombre))
      return L.get();
  return nullptr;
}

void TExcel::SetVisible(bool Valor) {
  Visible = Valor;
  if (Visible && Activo)
    Mostrar(*Activo);
}

// Opens an unmodified book straight from its file, and otherwise writes the current contents to a
// copy. The book keeps its own Archivo and Modificado, so showing does not count as saving.
// Returns the path shown, even when no AbrirEnPrograma is set.
std::string TExcel::Mostrar(TLibroXls &Libro) {
  std::string Archivo = Libro.Archivo;
  if (Archivo.empty() || Libro.Modificado) {
    // A copy: showing never overwrites what the user keeps.
    std::filesystem::path Carpeta =
        CarpetaCopias.empty() ? std::filesystem::temp_directory_path() / "dravo-libros" : std::filesystem::path(CarpetaCopias);
    std::filesystem::create_directories(Carpeta);
    std::string Nombre = std::filesystem::path(Libro.Nombre).stem().string();
    Archivo = (Carpeta / (Nombre + ".xlsx")).string();
    GuardarArchivoSeguro(Archivo, EscribirLibroXlsx(Libro), RSXlsNoGuardado.Texto());
  }
  if (AbrirEnPrograma)
    AbrirEnPrograma(Archivo);
  return Archivo;
}

// Names a sheet together with its book, as in "[Libro1]Hoja1", the form that HojaDe reads back.
Variant TExcel::ValorHoja(const TLibroXls &Libro, const THojaXls &Hoja) {
  return Variant("[" + Libro.Nombre + "]" + Hoja.GetNombre());
}

// An empty value means the active book. Throws EExcel when there is none or the named book is not
// open.
TLibroXls &TExcel::LibroDe(const Variant &V) const {
  std::string Nombre = V.EsVacio() ? std::string() : V.ComoTexto();
  if (Nombre.empty()) {
    if (!Activo)
      throw EExcel(RSXlsSinLibro.Texto());
    return *Activo;
  }
  TLibroXls *L = LibroPorNombre(Nombre);
  if (!L)
    throw EExcel(Rtl::Fmt(RSXlsLibroNoAbierto.Texto(), Nombre));
  return *L;
}

// Accepts "[Libro1]Hoja1", or "Hoja1" for a sheet of the active book. An empty sheet part means
// the active sheet, so "[Libro1]" gives that of Libro1. Libro may be null, and is set only when
// the sheet is found.
THojaXls &TExcel::HojaDe(const Variant &V, TLibroXls **Libro) const {
  std::string Nombre = V.EsVacio() ? std::string() : V.ComoTexto();
  TLibroXls *L = nullptr;
  std::string NombreHoja = Nombre;
  if (!Nombre.empty() && Nombre.front() == '[') {
    size_t Cierre = Nombre.find(']');
    if (Cierre == std::string::npos)
      throw EExcel(Rtl::Fmt(RSXlsHojaNoExiste.Texto(), Nombre));
    L = &LibroDe(Variant(Nombre.substr(1, Cierre - 1)));
    NombreHoja = Nombre.substr(Cierre + 1);
  } else {
    L = &LibroDe(Variant());
  }
  THojaXls *H = NombreHoja.empty() ? L->HojaActiva() : L->HojaPorNombre(NombreHoja);
  if (!H)
    throw EExcel(Rtl::Fmt(RSXlsHojaNoExiste.Texto(), Nombre));
  if (Libro)
    *Libro = L;
  return *H;
}
