// ServiciosExcel.h - the application object's workbook events answered on a TExcel.
//
// Books and sheets reach scripts as the values of TExcel (a book's name,
// "[book]sheet" for a sheet). A cell is named by a column (letters or a
// number) and a row, or, without a row, by its name ("B3").
#pragma once

#include "reports/Excel.h"

class TAplDravo;

// Binds XlsShow, XlsOpen, XlsSave, XlsClose, XlsGetSheet, XlsAddSheet,
// XlsAddBook, XlsDelSheet, XlsGetCell, XlsSetCell, XlsActiveBook and
// XlsActiveSheet. Excel must outlive the binding.
void EnlazarServiciosExcel(TAplDravo &Apl, TExcel &Excel);

// The cell that a column and a row name; EExcel when they name none.
void CeldaDe(const Variant &Columna, const Variant &Fila, int32_t &F, int32_t &C);
