// Excel.h - the program's small workbook layer: books of worksheets with
// cells, cell formats, merged ranges and drawing shapes, kept in memory and
// exchanged with ".xlsx" files (written through libxlsxwriter, read through
// libzip and pugixml). TExcel stands for the spreadsheet application: the
// books that are open, the active one, and showing a book to the user.
//
// Nothing here uses Qt, so the reader can be fuzzed on its own.
#pragma once

#include "model/Recursos.h"
#include "model/Variant.h"
#include "model/VixExcepciones.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Limits of the file format, and what the reader accepts of a file.
inline constexpr int32_t MaxFilasXls = 1048576;
inline constexpr int32_t MaxColumnasXls = 16384;
inline constexpr size_t MaxLargoNombreHoja = 31;
inline constexpr size_t MaxLargoTextoCelda = 32767;
// A default row's height and column's width, in points.
inline constexpr double AltoFilaXls = 15, AnchoColumnaXls = 48;

// How a cell or a range looks. Colours are 0x00BBGGRR; -1 leaves the default.
struct TEstiloCeldaXls {
  bool Negrita = false, Cursiva = false, Bordes = false, Centrado = false;
  int32_t ColorTexto = -1, ColorFondo = -1;
  // The number format code ("0.00", "\"$\"0.0000"); empty for General.
  std::string FormatoNumero;
  friend bool operator==(const TEstiloCeldaXls &, const TEstiloCeldaXls &) = default;
};

// The texts a job writes before its numbers (currency signs) and after them
// (units, with their blank), which a number in a cell may carry in its format.
struct TAfijosNumero {
  std::vector<std::string> Prefijos, Sufijos;
};

// A text as a spreadsheet program takes a typed value, without losing what it
// shows: a number when the text reads whole as one as the job writes them
// ('.' the decimal point, no thousands, no leading zeros, no exponent, at most
// 15 significant digits), alone or between one of the prefixes and one of the
// suffixes (a negative number takes no prefix). Formato is the number format
// that shows the value exactly as the text: "0", "0.00", "\"$\"0.0000",
// "0.00\" m2\"". False for any other text.
bool NumeroDeTexto(std::string_view Texto, const TAfijosNumero &Afijos, double &Valor, std::string &Formato);
// The text before and after the first number of Texto (an optional '-',
// digits, and a '.' with more digits): false when it holds none.
bool PartirNumero(std::string_view Texto, std::string &Antes, std::string &Numero, std::string &Despues);

struct TCeldaXls {
  Variant Valor; // empty, a number, a text or a boolean
  TEstiloCeldaXls Estilo;
};

// A rectangle of cells, 1-based and inclusive.
struct TRangoXls {
  int32_t Fila1 = 1, Columna1 = 1, Fila2 = 1, Columna2 = 1;
};

// A drawing object of a worksheet, in points from the sheet's top left corner.
struct TFiguraXls {
  enum TTipo : uint8_t { fxLinea, fxRectangulo, fxPolilinea, fxTexto } Tipo = fxLinea;
  // Lines: the two ends; polylines: every point; rectangles and text boxes: two corners.
  std::vector<std::pair<double, double>> Puntos;
  // Line format: Formato false keeps the spreadsheet's default line and fill.
  bool Formato = true;
  bool LineaVisible = true;
  int32_t ColorLinea = 0;
  double GrosorLinea = 0.75;
  bool LineaGuiones = false;
  // Fill: none, solid, or a hatch (Office's pattern number) over the back colour.
  enum TRelleno : uint8_t { rxNinguno, rxSolido, rxTrama } Relleno = rxNinguno;
  int32_t ColorRelleno = 0xFFFFFF, ColorFondoTrama = 0xFFFFFF;
  int32_t Trama = 0;
  // Text boxes: lines separated by line feeds, alignments -1 left/top, 0 centre, 1 right/bottom.
  std::string Texto;
  int8_t AlineacionH = 0, AlineacionV = 0;
  std::string Fuente = "Arial";
  double TamanoFuente = 8;
  bool FuenteNegrita = false, FuenteCursiva = false;
  int32_t ColorFuente = 0;
};

class THojaXls {
public:
  explicit THojaXls(std::string Nombre) : Nombre(std::move(Nombre)) {}
  const std::string &GetNombre() const { return Nombre; }

  // Empty beyond the written cells.
  const Variant &Valor(int32_t Fila, int32_t Columna) const;
  // An empty value clears the cell's value and keeps its format.
  void PonerValor(int32_t Fila, int32_t Columna, const Variant &Valor);
  // A text as the spreadsheet program takes it typed: a number with the
  // format that shows it as written (NumeroDeTexto), else the text. The rest
  // of the cell's look stays.
  void PonerTexto(int32_t Fila, int32_t Columna, const std::string &Texto, const TAfijosNumero &Afijos);
  void PonerEstilo(const TRangoXls &R, const TEstiloCeldaXls &E);
  const TEstiloCeldaXls *Estilo(int32_t Fila, int32_t Columna) const;
  bool Llena(int32_t Fila, int32_t Columna) const { return !Valor(Fila, Columna).EsVacio(); }
  // The content's end from a cell, as Ctrl+arrow moves: along a run of filled
  // cells to its last one, else to the next filled cell. Beyond the sheet's
  // content it stays on the last filled cell passed (the starting cell when
  // it is filled), 0 when there is none: an empty column or row has no end.
  int32_t FinAbajo(int32_t Fila, int32_t Columna) const;
  int32_t FinDerecha(int32_t Fila, int32_t Columna) const;
  // Shifts the cells of row Fila from column Columna rightwards down by one
  // row, as inserting cells there with shift down does.
  void InsertarAbajo(int32_t Fila, int32_t Columna1, int32_t Columna2);
  void Combinar(const TRangoXls &R) { Combinadas.push_back(R); }

  const std::map<std::pair<int32_t, int32_t>, TCeldaXls> &GetCeldas() const { return Celdas; }
  const std::vector<TRangoXls> &GetCombinadas() const { return Combinadas; }
  std::vector<TFiguraXls> Figuras;
  // The figures form one group in the file.
  bool Agrupada = false;

private:
  friend class TLibroXls;
  std::string Nombre;
  std::map<std::pair<int32_t, int32_t>, TCeldaXls> Celdas; // (row, column)
  std::vector<TRangoXls> Combinadas;
};

class TLibroXls {
public:
  TLibroXls() = default;
  // The file it was read from or last saved to; empty for a new book.
  std::string Archivo;
  // The name scripts and the import form show: the file's name, or "Libro1" and so on.
  std::string Nombre;
  bool Modificado = false;

  int32_t ContadorHojas() const { return static_cast<int32_t>(Hojas.size()); }
  // 1-based; none outside the list.
  THojaXls *Hoja(int32_t Indice) const;
  // Letter case ignored, as the spreadsheet compares sheet names; none when absent.
  THojaXls *HojaPorNombre(std::string_view Nombre) const;
  int32_t IndiceDe(const THojaXls *H) const;
  // By 1-based number, by name, or the active sheet for an empty value; EExcel when absent.
  THojaXls &HojaRequerida(const Variant &NombreIndice) const;
  // A new sheet before Antes (1-based) or after the last one (0). A name the
  // format refuses raises EVix with the reason.
  THojaXls &AgregarHoja(const std::string &Nombre, int32_t Antes = 0);
  // The name, or the name followed by 2, 3, ... when it is taken; characters
  // sheet names may not hold become "_" and the name is cut to fit.
  std::string NombreLibre(const std::string &Nombre) const;
  void EliminarHoja(int32_t Indice);
  THojaXls *HojaActiva() const { return Hoja(Activa); }
  void SetHojaActiva(int32_t Indice);
  int32_t GetActiva() const { return Activa; }
  // Empty when the name may stand, else why not.
  std::string NombreInvalido(const std::string &Nombre) const;

private:
  std::vector<std::unique_ptr<THojaXls>> Hojas;
  int32_t Activa = 0;
};

// A workbook that cannot be read, written or worked on.
class EExcel : public EVix {
public:
  using EVix::EVix;
};

// ".xlsx" bytes to a book (sheets, cell values, active sheet). A damaged or
// oversized file raises EExcel; nothing is kept of it.
std::unique_ptr<TLibroXls> LeerLibroXlsx(std::string_view Datos);
std::unique_ptr<TLibroXls> LeerArchivoXlsx(const std::string &Archivo);
// A book to ".xlsx" bytes, with its formats, merged ranges and drawings.
std::string EscribirLibroXlsx(const TLibroXls &Libro);

// Cell names: column letters to numbers and back, "B3" to row and column.
int32_t ColumnaDeLetras(std::string_view Letras); // 0 when not letters of a column
std::string LetrasDeColumna(int32_t Columna);
bool LeerNombreCelda(std::string_view Nombre, int32_t &Fila, int32_t &Columna);

// The spreadsheet application: the open books, in the order they were opened.
//
// The active book is the one last opened, created or activated; a book's
// active sheet is the one last added or activated. Showing a book hands it to
// the system's spreadsheet program: its own file when nothing changed since it
// was read or saved, else a copy written to the temporary folder, so that
// showing never overwrites a file. Only saving writes the book's own file.
class TExcel {
public:
  TExcel() = default;
  TExcel(const TExcel &) = delete;
  TExcel &operator=(const TExcel &) = delete;

  TLibroXls &NuevoLibro();
  // The book already open from that file, or the file read anew.
  TLibroXls &AbrirLibro(const std::string &Archivo);
  // Saves under Archivo, or under its own file when Archivo is empty (a new
  // book without a file raises EExcel). ".xls" names are written as ".xlsx".
  void GuardarLibro(TLibroXls &Libro, const std::string &Archivo = {});
  void CerrarLibro(TLibroXls &Libro);
  int32_t ContadorLibros() const { return static_cast<int32_t>(Libros.size()); }
  TLibroXls *Libro(int32_t Indice) const; // 1-based
  // A book by its name or file; none when not open.
  TLibroXls *LibroPorNombre(std::string_view Nombre) const;
  TLibroXls *LibroActivo() const { return Activo; }
  void Activar(TLibroXls &Libro) { Activo = &Libro; }

  // Whether books are shown; making them visible shows the active book.
  void SetVisible(bool Valor);
  bool GetVisible() const { return Visible; }
  // The file handed to the program: the book's own, or the copy written.
  std::string Mostrar(TLibroXls &Libro);
  // Opens a file in the system's spreadsheet program; the program sets it,
  // tests record the call.
  std::function<void(const std::string &Archivo)> AbrirEnPrograma;
  // Where copies of changed books are written to be shown (the temporary folder when empty).
  std::string CarpetaCopias;

  // Script values: a book is its name; a sheet is "[book]sheet". An empty
  // value names the active book or sheet; a text without brackets names a
  // sheet of the active book. Unknown names raise EExcel.
  static Variant ValorLibro(const TLibroXls &Libro) { return Variant(Libro.Nombre); }
  static Variant ValorHoja(const TLibroXls &Libro, const THojaXls &Hoja);
  TLibroXls &LibroDe(const Variant &V) const;
  THojaXls &HojaDe(const Variant &V, TLibroXls **Libro = nullptr) const;

private:
  std::vector<std::unique_ptr<TLibroXls>> Libros;
  TLibroXls *Activo = nullptr;
  bool Visible = false;
  int32_t Nuevos = 0;
};

// The file dialogs' filter of workbooks.
extern const TCadenaRecurso RSXlsFiltroLibro;

// ".xls" becomes ".xlsx"; other names stay.
std::string NombreXlsx(const std::string &Archivo);
