// ExportarTabla.h - an executed report's table as text for other programs:
// plain text, comma-separated values, a web page, an XML document or a
// one-sheet workbook in the old binary spreadsheet format.
#pragma once

#include <string>

class TReporte;

enum TFormatoTabla { ftTexto, ftCSV, ftHTML, ftXML, ftXLS };

// The format of a file name's extension (any case); false for none of them.
bool FormatoTablaDe(const std::string &Archivo, TFormatoTabla &Formato);

// The title, the visible columns' titles, one line per row and the visible
// summaries, written safely to Archivo. Raises EVix naming the file.
void ExportarTabla(const TReporte &Reporte, const std::string &Titulo, const std::string &Archivo,
                   TFormatoTabla Formato);
// The same bytes, for callers that keep them.
std::string TextoTabla(const TReporte &Reporte, const std::string &Titulo, TFormatoTabla Formato);
