// LibroXLS.h - a one-sheet workbook in the old binary spreadsheet format
// (".xls": BIFF8 records in a compound file), for report tables that other
// programs open as they opened the reports exported before.
#pragma once

#include <string>
#include <vector>

// Rows of text cells (UTF-8) on one sheet named Hoja, as the file's bytes.
// A sheet name is cut to the 31 characters the format allows and loses the
// characters it forbids; a cell keeps at most 255 characters. Raises
// std::length_error beyond the format's 65536 rows or 256 columns, or past
// what one compound file header can map (about 7 MB of cells).
std::string LibroXLS(const std::vector<std::vector<std::string>> &Filas, const std::string &Hoja);
