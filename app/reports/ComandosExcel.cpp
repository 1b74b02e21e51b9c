// ComandosExcel.cpp - spreadsheet commands and services of the main window.
#include "reports/ComandosExcel.h"

#include "reports/Excel.h"
#include "reports/ExcelExport.h"
#include "reports/ServiciosExcel.h"
#include "reports/UExcel.h"

#include "shell/ChildWin.h"
#include "shell/Globales.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/MiStatusBar.h"

#include "model/AplDravo.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QUrl>

namespace {

const TCadenaRecurso RSXlsGuardadoEn{"RSXlsGuardadoEn", "El libro de Excel se guardó en \"%s\"."};
const TCadenaRecurso RSXlsCopiaMostrada{"RSXlsCopiaMostrada",
                                       "El libro de Excel no se guardó: se abrió una copia, \"%s\"."};

// Windows are matched by the address of their job, so a null Vix or a job with no open window
// gives nullptr; both callbacks in EnlazarExcel then return without doing anything.
TChildWin *VentanaDe(const TMainForm &P, TVix *Vix) {
  for (TMDIChild *H : P.Ventanas())
    if (&H->Vix() == Vix)
      return H->Cuerpo();
  return nullptr;
}

// Colours 11 and 10 of the settings record: the title blocks' text and background.
int32_t ColorTitulo() { return static_cast<int32_t>(Globales().Entorno.GetColor(11) & 0xFFFFFF); }
// The mask keeps the low 24 bits, so whatever the stored colour carries in its top byte is dropped
// and the result is never negative.
int32_t FondoTitulo() { return static_cast<int32_t>(Globales().Entorno.GetColor(10) & 0xFFFFFF); }

// Closes the import form whatever happens.
struct TCierreImportacion {
  TFRMExcel &F;
  // Runs on every way out of the scope, an exception included. A form still on screen ends through
  // accept; one that is not visible gets Olvidar directly.
  ~TCierreImportacion() {
    if (F.isVisible())
      F.accept();
    else
      F.Olvidar();
  }
};

} // namespace

// Built on the first call and shared from then on, so the address handed out by EnlazarExcel stays
// valid until the program ends.
TExcel &ExcelPrograma() {
  static TExcel Excel;
  return Excel;
}

// The import and export callbacks hold a reference to P, so the main window must outlive any call
// made through the application object.
void EnlazarExcel(TMainForm &P) {
  TExcel &X = ExcelPrograma();
  X.AbrirEnPrograma = [](const std::string &Archivo) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(Archivo)));
  };
  TAplDravo &A = P.Aplicacion();
  EnlazarServiciosExcel(A, X);
  FRMExcel().Excel = &X;
  A.XlsImportar = [&P](TVix *Vix, uint8_t Hoja, const std::string &Libro, const Variant &HojaXls, bool Enlazar,
                       const std::string &Columnas, bool Mostrar) {
    TChildWin *V = VentanaDe(P, Vix);
    // Hoja counts from 1 to 8 here, while MostrarHoja below counts from 0: Hoja 3 shows sheet 2.
    if (!V || Hoja < 1 || Hoja > 8)
      return;
    TFRMExcel &F = FRMExcel();
    TCierreImportacion Cierre{F};
    F.Olvidar();
    // PrepararImportacion receives the window but no sheet number, so the wanted sheet has to be
    // the current one before it runs.
    V->MostrarHoja(Hoja - 1);
    PrepararImportacion(*V, F);
    // Without a workbook name the user takes over in the modal form, and HojaXls, Enlazar and
    // Columnas are not used.
    if (Libro.empty()) {
      F.CargarLibro(nullptr);
      P.MostrarModal(F);
      return;
    }
    if (Mostrar)
      F.show();
    F.AbrirLibro(Libro);
    if (!HojaXls.EsVacio())
      F.ActivarHoja(HojaXls);
    if (Enlazar)
      F.EnlazarColumnas();
    F.AsignarColumnas(Columnas);
    F.ImportarFilas(true);
  };
  A.XlsExportar = [&P](TVix *Vix, uint32_t Hojas, const std::string &Libro, bool Mostrar) {
    TChildWin *V = VentanaDe(P, Vix);
    if (!V)
      return;
    TFrmExportXL &F = FrmExportXL();
    // Code that changes a check box does not emit clicked, so the handler is called by hand.
    // Everything starts unmarked and the loop marks what Hojas asks for: 5, binary 101, marks
    // elements 0 and 2.
    F.ckbSelElementos->setCheckState(Qt::Unchecked);
    F.ckbSelElementosClick();
    for (int32_t I = 0; I < TFrmExportXL::NumElementos; ++I)
      if (Hojas & (1u << I))
        F.Marcar(I, true);
    F.Preparar(ExcelPrograma(), *V, Libro, ColorTitulo(), FondoTitulo(), Mostrar);
    F.ExportarLibro();
  };
}

bool PuedeImportarExcel(const TMainForm &P) {
  TMDIChild *V = P.VentanaActual();
  if (!V)
    return false;
  int32_t H = V->Cuerpo()->HojaActual();
  return H == TChildWin::tbPiezas || H == TChildWin::tbMateriales || H == TChildWin::tbCintas;
}

void ImportarExcelVentana(TMainForm &P) {
  // The same test that enables the command guards it, so VentanaActual below is not null.
  if (!PuedeImportarExcel(P))
    return;
  TFRMExcel &F = FRMExcel();
  TCierreImportacion Cierre{F};
  F.Olvidar();
  PrepararImportacion(*P.VentanaActual()->Cuerpo(), F);
  P.MostrarModal(F);
}

void ExportarExcelVentana(TMainForm &P) {
  TMDIChild *V = P.VentanaActual();
  if (!V)
    return;
  TFrmExportXL &F = FrmExportXL();
  // The export form is shared between runs, so the name still in edBook goes back in as the
  // proposed book.
  F.Preparar(ExcelPrograma(), *V->Cuerpo(), F.edBook->text().toStdString(), ColorTitulo(), FondoTitulo(), true);
  if (!P.MostrarModal(F))
    return;
  // Lets the windows repaint after the dialog closes, before the export keeps this thread busy.
  QCoreApplication::processEvents();
  P.GetStatusBar()->PermitirCancelar();
  TLibroXls &Libro = F.ExportarLibro();
  // Where the book went: its file, or, without a name or when saving failed
  // (said already), the copy the spreadsheet program shows.
  const bool Guardado = !F.edBook->text().trimmed().isEmpty() && !Libro.Archivo.empty() && !Libro.Modificado;
  // With a blank name Guardado is false and the message names the shown copy; when there is no
  // copy either, nothing is said.
  if (Guardado)
    Host().MsgInfo(RSExportacionExistosa.Texto() + "\n" + Rtl::Fmt(RSXlsGuardadoEn.Texto(), Libro.Archivo));
  else if (!F.GetArchivoMostrado().empty())
    Host().MsgInfo(RSExportacionExistosa.Texto() + "\n" + Rtl::Fmt(RSXlsCopiaMostrada.Texto(), F.GetArchivoMostrado()));
}
