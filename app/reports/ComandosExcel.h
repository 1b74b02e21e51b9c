// ComandosExcel.h - the main window's spreadsheet commands and the
// application object's spreadsheet events answered by the program.
#pragma once

class TExcel;
class TMainForm;

// The program's workbooks (one for the program's life).
TExcel &ExcelPrograma();

// Answers XlsImportar, XlsExportar and the workbook, sheet and cell events of
// the main window's application object; shown books open in the desktop's
// spreadsheet program.
void EnlazarExcel(TMainForm &Principal);

// "Hoja de Excel...": the import form for the current sheet of the active job window.
void ImportarExcelVentana(TMainForm &Principal);
bool PuedeImportarExcel(const TMainForm &Principal);
// "Libro de Excel...": the export form for the active job window.
void ExportarExcelVentana(TMainForm &Principal);
