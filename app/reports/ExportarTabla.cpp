// ExportarTabla.cpp - writing a report's table as text, CSV or HTML.
#include "reports/ExportarTabla.h"

#include "model/GuardadoSeguro.h"
#include "model/Recursos.h"
#include "model/Reporte.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

const TCadenaRecurso RSNoSeExportaReporte{"RSNoSeExportaReporte", "No se puede exportar el reporte %s"};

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
    std::string S = T;
    for (char &C : S)
      if (C == '\t' || C == '\r' || C == '\n')
        C = ' ';
    return S;
  }
  }
}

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

bool FormatoTablaDe(const std::string &Archivo, TFormatoTabla &Formato) {
  const QString Ext = QFileInfo(QString::fromStdString(Archivo)).suffix().toUpper();
  if (Ext == "TXT")
    Formato = ftTexto;
  else if (Ext == "CSV")
    Formato = ftCSV;
  else if (Ext == "HTML" || Ext == "HTM")
    Formato = ftHTML;
  else
    return false;
  return true;
}

std::string TextoTabla(const TReporte &R, const std::string &Titulo, TFormatoTabla F) {
  std::vector<int32_t> Visibles;
  for (int32_t I = 0; I < R.GetContadorCampos(); ++I)
    if (R.GetCampo(I)->GetVisible())
      Visibles.push_back(I);
  std::string S;
  if (F == ftHTML)
    S = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Campo(Titulo, F) +
        "</title></head><body>\n<h1>" + Campo(Titulo, F) + "</h1>\n<table>\n";
  else if (F == ftTexto)
    S = Campo(Titulo, F) + "\r\n";
  std::vector<std::string> Celdas;
  for (int32_t I : Visibles)
    Celdas.push_back(R.GetCampo(I)->GetTitulo());
  if (!Celdas.empty())
    S += Linea(Celdas, F, "th");
  for (int32_t Fila = 1; Fila <= R.GetContadorReg(); ++Fila) {
    Celdas.clear();
    for (int32_t I : Visibles)
      Celdas.push_back(R.GetTablaF(Fila, I));
    S += Linea(Celdas, F);
  }
  // The summary area below the table, by the summaries' resolved places.
  int32_t Filas = 0;
  for (int32_t I = 0; I < R.GetContadorResumenes(); ++I)
    if (R.GetResumen(I)->GetVisible())
      Filas = std::max(Filas, R.GetResumen(I)->Fila + 1);
  const size_t Columnas = std::max<size_t>(1, Visibles.size());
  std::vector<std::vector<std::string>> Resumen(static_cast<size_t>(Filas), std::vector<std::string>(Columnas));
  for (int32_t I = 0; I < R.GetContadorResumenes(); ++I) {
    const TRepResumen *Res = R.GetResumen(I);
    if (Res->GetVisible())
      Resumen[size_t(Res->Fila)][std::min(Columnas - 1, size_t(std::max(0, Res->Columna)))] = Res->Valor.ComoTexto();
  }
  for (const auto &L : Resumen)
    S += Linea(L, F);
  if (F == ftHTML)
    S += "</table>\n</body></html>\n";
  return S;
}

void ExportarTabla(const TReporte &R, const std::string &Titulo, const std::string &Archivo, TFormatoTabla F) {
  GuardarArchivoSeguro(Archivo, TextoTabla(R, Titulo, F), RSNoSeExportaReporte.Texto());
}
