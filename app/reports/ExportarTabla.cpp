// ExportarTabla.cpp - writing a report's table as text, CSV, HTML, XML or a
// spreadsheet.
#include "reports/ExportarTabla.h"

#include "reports/LibroXLS.h"
#include "reports/NumerosLibro.h"

#include "model/GuardadoSeguro.h"
#include "model/Recursos.h"
#include "model/Reporte.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"

#include <QFileInfo>
#include <QString>
#include <QXmlStreamWriter>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Turns an executed report into one string of finished bytes and saves it. Tabla first flattens
// the report into titles, record rows and summary rows of plain strings, so the writers after it
// need no knowledge of fields. TextoTabla then picks the writer: DocumentoXML for XML, LibroXLS
// for the workbook, and Linea with Campo, row by row, for text, CSV and HTML. ExportarTabla
// finishes that string before it starts the save, so a failure while building it never reaches the
// saving step.
const TCadenaRecurso RSNoSeExportaReporte{"RSNoSeExportaReporte", "No se puede exportar el reporte %s"};

// Makes one value fit its format. In CSV a"b becomes "a""b" in quotes, while a value without
// special characters stays bare.
std::string Campo(const std::string &T, TFormatoTabla F) {
  switch (F) {
  case ftCSV: {
    // Quoted when it holds a separator, a quote or a line break.
    if (T.find_first_of(",\"\r\n") == std::string::npos)
      return T;
    std::string Q = "\"";
    for (char C : T)
      Q += C == '"' ? std::string("\"\"") : std::string(1, C);
    return Q + "\"";
  }
  case ftHTML: return QString::fromStdString(T).toHtmlEscaped().toStdString();
  default: {
    // In plain text a tab parts cells and a line break ends the row, so either inside a value
    // would shift the columns. Each becomes one space, so CR LF gives two.
    std::string S = T;
    for (char &C : S)
      if (C == '\t' || C == '\r' || C == '\n')
        C = ' ';
    return S;
  }
  }
}

// Etiqueta counts in HTML only. In the other formats the separator goes before each cell but the
// first, and an empty row is just a line end.
std::string Linea(const std::vector<std::string> &Celdas, TFormatoTabla F, const char *Etiqueta = "td") {
  std::string L;
  if (F == ftHTML) {
    L = "<tr>";
    for (const std::string &C : Celdas)
      L += std::string("<") + Etiqueta + ">" + Campo(C, F) + "</" + Etiqueta + ">";
    return L + "</tr>\n";
  }
  const char *Sep = F == ftCSV ? "," : "\t";
  for (size_t I = 0; I < Celdas.size(); ++I)
    L += (I ? Sep : "") + Campo(Celdas[I], F);
  return L + "\r\n";
}

} // namespace

// Only the part after the last dot counts, so "a.b.csv" is CSV. On false, Formato keeps the value
// it had.
bool FormatoTablaDe(const std::string &Archivo, TFormatoTabla &Formato) {
  const QString Ext = QFileInfo(QString::fromStdString(Archivo)).suffix().toUpper();
  if (Ext == "TXT")
    Formato = ftTexto;
  else if (Ext == "CSV")
    Formato = ftCSV;
  else if (Ext == "HTML" || Ext == "HTM") // ".htm" too: the short name of the same format
    Formato = ftHTML;
  else if (Ext == "XML")
    Formato = ftXML;
  else if (Ext == "XLS")
    Formato = ftXLS;
  else
    return false;
  return true;
}

namespace {

// What every format writes: the visible columns' titles, one row per record,
// and the summary area below them by the summaries' resolved places.
struct TTablaExportada {
  std::vector<std::string> Titulos;
  std::vector<std::vector<std::string>> Filas, Resumen;
};

TTablaExportada Tabla(const TReporte &R) {
  TTablaExportada T;
  // Holds the fields' own indexes, not positions: with field 1 hidden, the second exported cell
  // still reads column 2 of the report.
  std::vector<int32_t> Visibles;
  for (int32_t I = 0; I < R.GetContadorCampos(); ++I)
    if (R.GetCampo(I)->GetVisible())
      Visibles.push_back(I);
  for (int32_t I : Visibles)
    T.Titulos.push_back(R.GetCampo(I)->GetTitulo());
  // Records count from 1 and fields from 0.
  for (int32_t Fila = 1; Fila <= R.GetContadorReg(); ++Fila) {
    T.Filas.emplace_back();
    for (int32_t I : Visibles)
      T.Filas.back().push_back(R.GetTablaF(Fila, I));
  }
  // The area reaches down to the lowest visible summary: summaries in rows 0 and 3 give four rows,
  // with 1 and 2 blank.
  int32_t Filas = 0;
  for (int32_t I = 0; I < R.GetContadorResumenes(); ++I)
    if (R.GetResumen(I)->GetVisible())
      Filas = std::max(Filas, R.GetResumen(I)->Fila + 1);
  // At least one column, as Columnas - 1 below would wrap around at zero.
  const size_t Columnas = std::max<size_t>(1, Visibles.size());
  T.Resumen.assign(static_cast<size_t>(Filas), std::vector<std::string>(Columnas));
  for (int32_t I = 0; I < R.GetContadorResumenes(); ++I) {
    const TRepResumen *Res = R.GetResumen(I);
    // A column outside the table moves to the nearest edge: with three columns, 7 lands in 2 and
    // -1 in 0. Of two summaries in one cell the later one stays.
    if (Res->GetVisible())
      T.Resumen[size_t(Res->Fila)][std::min(Columnas - 1, size_t(std::max(0, Res->Columna)))] = Res->Valor.ComoTexto();
  }
  return T;
}

QString Q(const std::string &S) { return QString::fromStdString(S); }

void FilaXML(QXmlStreamWriter &X, const char *Elemento, const std::vector<std::string> &Celdas) {
  X.writeStartElement(Elemento);
  for (const std::string &C : Celdas)
    X.writeTextElement("celda", Q(C));
  X.writeEndElement();
}

std::string DocumentoXML(const TTablaExportada &T, const std::string &Titulo) {
  QByteArray B;
  QXmlStreamWriter X(&B);
  X.setAutoFormatting(true);
  X.writeStartDocument();
  X.writeStartElement("reporte");
  X.writeAttribute("titulo", Q(Titulo));
  X.writeStartElement("columnas");
  for (const std::string &C : T.Titulos)
    X.writeTextElement("columna", Q(C));
  // Closes "columnas", so that the rows become its siblings under "reporte".
  X.writeEndElement();
  for (const auto &F : T.Filas)
    FilaXML(X, "fila", F);
  for (const auto &F : T.Resumen)
    FilaXML(X, "resumen", F);
  X.writeEndElement();
  X.writeEndDocument();
  return B.toStdString();
}

} // namespace

std::string TextoTabla(const TReporte &R, const std::string &Titulo, TFormatoTabla F) {
  const TTablaExportada T = Tabla(R);
  if (F == ftXML)
    return DocumentoXML(T, Titulo);
  if (F == ftXLS) {
    std::vector<std::vector<std::string>> Filas;
    if (!T.Titulos.empty())
      Filas.push_back(T.Titulos);
    // Records and summaries follow the titles in one grid. The last argument below counts the
    // title rows, so it is 0 when no title row was added.
    Filas.insert(Filas.end(), T.Filas.begin(), T.Filas.end());
    Filas.insert(Filas.end(), T.Resumen.begin(), T.Resumen.end());
    // The titles stay texts; the records' and summaries' numbers stay numbers.
    return LibroXLS(Filas, R.GetTitulo(), AfijosDe(R), T.Titulos.empty() ? 0 : 1);
  }
  // CSV gets no title line, so its first line holds the column titles.
  std::string S;
  if (F == ftHTML)
    S = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Campo(Titulo, F) +
        "</title></head><body>\n<h1>" + Campo(Titulo, F) + "</h1>\n<table>\n";
  else if (F == ftTexto)
    S = Campo(Titulo, F) + "\r\n";
  if (!T.Titulos.empty())
    S += Linea(T.Titulos, F, "th");
  for (const auto &L : T.Filas)
    S += Linea(L, F);
  for (const auto &L : T.Resumen)
    S += Linea(L, F);
  if (F == ftHTML)
    S += "</table>\n</body></html>\n";
  return S;
}

void ExportarTabla(const TReporte &R, const std::string &Titulo, const std::string &Archivo, TFormatoTabla F) {
  std::string Datos;
  try {
    Datos = TextoTabla(R, Titulo, F);
  } catch (const std::length_error &E) {
    // Only a length error is reworded to name the file; other exceptions pass through unchanged.
    throw EVix(Rtl::Fmt(RSNoSeExportaReporte.Texto(), Archivo) + ": " + E.what());
  }
  GuardarArchivoSeguro(Archivo, Datos, RSNoSeExportaReporte.Texto());
}
