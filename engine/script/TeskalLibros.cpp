// TeskalLibros.cpp - built-ins: spreadsheets.
//
// The engine holds no spreadsheet code: each built-in reads its arguments in
// the running thread and hands them, in the main thread, to the application
// object, whose events the program answers. Books and sheets are whatever
// values the program returns; an event the program leaves unanswered gives
// an empty value.
#include "script/TeskalFunciones.h"

#include "script/Teskal.h"
#include "script/TeskalArgumentos.h"
#include "script/TeskalMensajes.h"

#include "model/AplDravo.h"
#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <bit>

namespace TeskalFunciones {

namespace {

std::string TextoDef(TTeskal &T) {
  Variant V = T.ArgDef();
  return V.EsVacio() ? std::string() : V.ComoTexto();
}

// Workbooks are ".xlsx" files: an old ".xls" name is read as the same name with "x".
std::string ConXlsx(const std::string &Archivo) {
  std::string Ext = Archivo.size() >= 4 ? Archivo.substr(Archivo.size() - 4) : std::string();
  return Texto::MismoTexto(Ext, ".xls") ? Archivo + "x" : Archivo;
}

// A workbook file that exists, by the language's file search; empty when none.
std::string BuscarLibro(const std::string &Nombre) {
  if (Nombre.empty())
    return {};
  std::string R = TTeskal::BuscarArchivo(ConXlsx(Nombre), ".xlsx");
  return R.empty() ? TTeskal::BuscarArchivo(Nombre, ".xlsx") : R;
}

} // namespace

// (EXPORTAXLS [sheets] [file] [show] [job])
void ExportaXls(TTeskal &T, Variant &R) {
  Variant Bits = T.ArgDef();
  uint32_t Hojas = Bits.EsVacio() ? 0u : static_cast<uint32_t>(Bits.ComoInt());
  if (Hojas == 0)
    Hojas = 255;
  std::string Archivo = TextoDef(T);
  bool Mostrar = !TTeskal::VarIsFalse(T.ArgDef());
  Variant Obj;
  T.ExpIDravo(Obj);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    if (!Archivo.empty())
      Archivo = ConXlsx(CompletarNombre(Archivo, V->GetRuta(), ".xlsx"));
    Aplicacion(T)->ExportarExcel(V, Hojas, Archivo, Mostrar || Archivo.empty());
  });
  R = Variant(Archivo);
}

// (IMPORTAXLS sheet [file] [autolink] [columns] [show] [worksheet] [job])
void ImportaXls(TTeskal &T, Variant &R) {
  int32_t Hoja = T.ArgEntero();
  uint32_t Bits = static_cast<uint32_t>(Hoja);
  if (Bits == 0)
    throw ETeskal(Rtl::Fmt(RSTeskalNoEsperado.Texto(), Rtl::IntToStr(Hoja)));
  auto Rejilla = static_cast<uint8_t>(std::countr_zero(Bits) + 1);
  std::string Archivo = BuscarLibro(TextoDef(T));
  bool Enlazar = !TTeskal::VarIsFalse(T.ArgDef());
  std::string Columnas = TextoDef(T);
  bool Mostrar = !TTeskal::VarIsFalse(T.ArgDef());
  Variant HojaXls = T.ArgDef();
  Variant Obj;
  T.ExpIDravo(Obj);
  T.SincronizarLlamada([&] {
    Aplicacion(T)->ImportarExcel(VixDe(Obj), Rejilla, Archivo, HojaXls, Enlazar, Columnas, Mostrar);
  });
  R = Variant(Archivo);
}

// (XLVISIBLE flag)
void XlVisible(TTeskal &T, Variant &R) {
  Variant Flag = T.Arg();
  bool Mostrar = !TTeskal::VarIsFalse(Flag);
  T.SincronizarLlamada([&] {
    if (Mostrar)
      Aplicacion(T)->ShowExcel();
    else
      Aplicacion(T)->HideExcel();
  });
  R = Flag;
}

// (XLCREALIBRO)
void XlCreaLibro(TTeskal &T, Variant &R) {
  T.SincronizarLlamada([&] { R = Aplicacion(T)->AddXlsBook(); });
}

// (XLABRELIBRO [file])
void XlAbreLibro(TTeskal &T, Variant &R) {
  std::string Nombre = TextoDef(T);
  std::string Archivo = BuscarLibro(Nombre);
  if (Archivo.empty())
    Archivo = ConXlsx(Nombre); // the program says why it does not open
  T.SincronizarLlamada([&] { R = Aplicacion(T)->OpenXls(Archivo); });
}

// (XLGUARDALIBRO [file] [workbook])
void XlGuardaLibro(TTeskal &T, Variant &R) {
  std::string Archivo = ConXlsx(TextoDef(T));
  Variant Libro = T.ArgDef();
  T.SincronizarLlamada([&] { Aplicacion(T)->SaveXls(Libro, Archivo); });
  R = Variant();
}

// (XLCIERRALIBRO [save] [workbook])
void XlCierraLibro(TTeskal &T, Variant &R) {
  bool Guardar = !TTeskal::VarIsFalse(T.ArgDef());
  Variant Libro = T.ArgDef();
  T.SincronizarLlamada([&] { Aplicacion(T)->CloseXls(Libro, Guardar); });
  R = Variant();
}

// (XLLIBROACT [value]) and (XLHOJAACT [value])
void XlLibroAct(TTeskal &T, Variant &R) {
  Variant V = T.ArgDef();
  T.SincronizarLlamada([&] { Aplicacion(T)->ActiveXlsBook(V); });
  R = V;
}

void XlHojaAct(TTeskal &T, Variant &R) {
  Variant V = T.ArgDef();
  T.SincronizarLlamada([&] { Aplicacion(T)->ActiveXlsSheet(V); });
  R = V;
}

// (XLLEEHOJA [workbook] [name or index]) and (XLADIHOJA [workbook] [name])
void XlLeeHoja(TTeskal &T, Variant &R) {
  Variant Libro = T.ArgDef();
  Variant Nombre = T.ArgDef();
  T.SincronizarLlamada([&] { R = Aplicacion(T)->GetXlsSheet(Libro, Nombre); });
}

void XlAdiHoja(TTeskal &T, Variant &R) {
  Variant Libro = T.ArgDef();
  Variant Nombre = T.ArgDef();
  T.SincronizarLlamada([&] { R = Aplicacion(T)->AddXlsSheet(Libro, Nombre); });
}

// (XLELIHOJA [worksheet])
void XlEliHoja(TTeskal &T, Variant &R) {
  Variant Hoja = T.ArgDef();
  T.SincronizarLlamada([&] { R = Aplicacion(T)->DelXlsSheet(Hoja); });
}

// (XLLEECELDA worksheet column [row])
void XlLeeCelda(TTeskal &T, Variant &R) {
  Variant Hoja = T.Arg();
  Variant Columna = T.Arg();
  Variant Fila = T.ArgDef();
  T.SincronizarLlamada([&] { R = Aplicacion(T)->GetXlsCell(Hoja, Columna, Fila); });
}

// (XLPONCELDA worksheet column value [row])
void XlPonCelda(TTeskal &T, Variant &R) {
  Variant Hoja = T.Arg();
  Variant Columna = T.Arg();
  Variant Valor = T.Arg();
  Variant Fila = T.ArgDef();
  T.SincronizarLlamada([&] { Aplicacion(T)->SetXlsCell(Hoja, Columna, Fila, Valor); });
  R = Valor;
}

} // namespace TeskalFunciones
