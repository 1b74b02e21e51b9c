// LibroXLS.h - a one-sheet workbook in the old binary spreadsheet format
// (".xls": BIFF8 records in a compound file), for report tables that other
// programs open as they opened the reports exported before.
#pragma once

#include "reports/Excel.h"

#include <string>
#include <vector>

// Rows of cells (UTF-8 texts) on one sheet named Hoja, as the file's bytes.
// Below the first FilasTexto rows (the titles), a text that reads as one of
// the job's numbers (NumeroDeTexto with Afijos) is written as a number whose
// format shows it as the text did; every other cell is text. A sheet name is
// cut to the 31 characters the format allows and loses the characters it
// forbids; a text cell keeps at most 255 characters. Raises std::length_error
// beyond the format's 65536 rows or 256 columns, or past what one compound
// file header can map (about 7 MB of cells).
std::string LibroXLS(const std::vector<std::vector<std::string>> &Filas, const std::string &Hoja,
                     const TAfijosNumero &Afijos, size_t FilasTexto);
