// ServiciosExcel.cpp - workbooks, sheets and cells for scripts.
#include "reports/ServiciosExcel.h"

#include "model/AplDravo.h"
#include "model/Recursos.h"
#include "model/Rtl.h"

namespace {

// Gives scripts their workbook functions by filling the application's Xls callbacks with lambdas
// over one TExcel. Each call turns the script's Variants into a book, a sheet and a cell, acts on
// them, and hands books and sheets back as Variants in the reference parameters. The lambdas hold
// a pointer to Excel, and XlsOpen a reference to Apl, so both objects must live as long as the
// callbacks can be called.
const TCadenaRecurso RSXlsCeldaInvalida{"RSXlsCeldaInvalida", "La celda \"%s\" no es válida"};

std::string Texto(const Variant &V) { return V.EsVacio() ? std::string() : V.ComoTexto(); }

// What a cell keeps of a script value: numbers, texts, booleans or nothing.
Variant ValorDeCelda(const Variant &V) {
  if (V.EsVacio() || V.EsNulo())
    return Variant();
  // Tested before the numbers, so that a boolean keeps its type and is not turned into a double.
  if (V.GetTipo() == TTipoVar::Boolean)
    return V;
  if (V.EsNumero())
    return Variant(V.ComoDouble());
  return Variant(V.ComoTexto());
}

} // namespace

// Takes either a whole cell name in Columna with Fila empty, or a column (number or letters) and a
// row, both counted from 1. F and C may already be changed when it throws.
void CeldaDe(const Variant &Columna, const Variant &Fila, int32_t &F, int32_t &C) {
  std::string Nombre = Texto(Columna) + (Fila.EsVacio() ? "" : "," + Texto(Fila));
  bool Bien = false;
  if (Fila.EsVacio()) {
    Bien = Columna.EsTexto() && LeerNombreCelda(Columna.RawString(), F, C);
  } else {
    C = Columna.EsNumero() ? Columna.ComoInt() : ColumnaDeLetras(Texto(Columna));
    // A row that is neither number nor text becomes 0, which the range check below refuses.
    F = Fila.EsNumero() || Fila.EsTexto() ? Fila.ComoInt() : 0;
    Bien = C >= 1 && C <= MaxColumnasXls && F >= 1 && F <= MaxFilasXls;
  }
  if (!Bien)
    throw EExcel(Rtl::Fmt(RSXlsCeldaInvalida.Texto(), Nombre));
}

void EnlazarServiciosExcel(TAplDravo &Apl, TExcel &Excel) {
  TExcel *X = &Excel;
  Apl.XlsShow = [X](bool Mostrar) { X->SetVisible(Mostrar); };
  // V works both ways: a book passed in is activated first, then V receives the active book, or
  // empty when there is none.
  Apl.XlsActiveBook = [X](Variant &V) {
    if (!V.EsVacio())
      X->Activar(X->LibroDe(V));
    V = X->LibroActivo() ? TExcel::ValorLibro(*X->LibroActivo()) : Variant();
  };
  Apl.XlsOpen = [X, &Apl](const std::string &Archivo, Variant &Libro) {
    if (Archivo.empty()) {
      // Cleared first, because XlsActiveBook would activate a book still held in the script's
      // variable instead of just reporting the active one.
      Libro = Variant();
      Apl.XlsActiveBook(Libro);
      return;
    }
    Libro = TExcel::ValorLibro(X->AbrirLibro(NombreXlsx(Archivo)));
  };
  // A book that cannot be saved says so: its changes would be lost unseen.
  Apl.XlsSave = [X](const Variant &Libro, const std::string &Archivo) { X->GuardarLibro(X->LibroDe(Libro), Archivo); };
  Apl.XlsClose = [X](const Variant &Libro, bool Guardar) {
    TLibroXls &L = X->LibroDe(Libro);
    // Saving comes first: if it throws, the book stays open with its changes.
    if (Guardar)
      X->GuardarLibro(L);
    X->CerrarLibro(L);
  };
  Apl.XlsAddBook = [X](Variant &V) { V = TExcel::ValorLibro(X->NuevoLibro()); };
  Apl.XlsGetSheet = [X](const Variant &Libro, const Variant &NombreIndice, Variant &Hoja) {
    TLibroXls &L = X->LibroDe(Libro);
    Hoja = TExcel::ValorHoja(L, L.HojaRequerida(NombreIndice));
  };
  // As the spreadsheet adds one: before the active sheet, which it becomes.
  Apl.XlsAddSheet = [X](const Variant &Libro, const Variant &Nombre, Variant &Hoja) {
    TLibroXls &L = X->LibroDe(Libro);
    std::string N = Texto(Nombre);
    // Without a name, a book of three sheets proposes Hoja4 to NombreLibre.
    THojaXls &H = L.AgregarHoja(N.empty() ? L.NombreLibre("Hoja" + Rtl::IntToStr(L.ContadorHojas() + 1)) : N,
                                L.GetActiva());
    X->Activar(L);
    Hoja = TExcel::ValorHoja(L, H);
  };
  // The first two arguments are ignored: Hoja alone names the sheet to delete and comes back as
  // the active one.
  Apl.XlsDelSheet = [X](const Variant &, const Variant &, Variant &Hoja) {
    TLibroXls *L = nullptr;
    THojaXls &H = X->HojaDe(Hoja, &L);
    L->EliminarHoja(L->IndiceDe(&H));
    Hoja = TExcel::ValorHoja(*L, *L->HojaActiva());
  };
  Apl.XlsGetCell = [X](const Variant &Hoja, const Variant &Columna, const Variant &Fila, Variant &Valor) {
    THojaXls &H = X->HojaDe(Hoja);
    int32_t F = 0, C = 0;
    CeldaDe(Columna, Fila, F, C);
    Valor = H.Valor(F, C);
  };
  Apl.XlsSetCell = [X](const Variant &Hoja, const Variant &Columna, const Variant &Fila, Variant &Valor) {
    TLibroXls *L = nullptr;
    THojaXls &H = X->HojaDe(Hoja, &L);
    int32_t F = 0, C = 0;
    CeldaDe(Columna, Fila, F, C);
    // An invalid cell has thrown by now, so neither the sheet nor Modificado changes.
    H.PonerValor(F, C, ValorDeCelda(Valor));
    L->Modificado = true;
  };
  Apl.XlsActiveSheet = [X](Variant &V) {
    if (!V.EsVacio()) {
      TLibroXls *L = nullptr;
      THojaXls &H = X->HojaDe(V, &L);
      L->SetHojaActiva(L->IndiceDe(&H));
      // The book is activated too, since the answer below is read from the active book.
      X->Activar(*L);
    }
    TLibroXls *L = X->LibroActivo();
    V = L && L->HojaActiva() ? TExcel::ValorHoja(*L, *L->HojaActiva()) : Variant();
  };
}
