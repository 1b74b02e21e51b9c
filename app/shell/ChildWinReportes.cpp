// ChildWinReportes.cpp - the job window's printed reports: the preview in the
// reports sheet, printing, page set-up and export.
#include "shell/ChildWin.h"
#include "shell/Globales.h"

#include "grid/MiGrid.h"
#include "reports/CustomPaper.h"
#include "reports/EditorRep.h"
#include "reports/ExportarTabla.h"
#include "reports/GraphicRep.h"
#include "reports/TableRep.h"

#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/Reporte.h"
#include "model/Salida.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"

#include <QFileInfo>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabBar>

#include <algorithm>

namespace {

// Shows, prints and exports one report at a time, held in Impreso; while that is null, the
// commands that need a report return without acting. AlternarVistaPreliminar and
// MostrarReporteGrafico fill it and call VistaPreliminar, whose widget asks PintarVistaPreliminar
// for the pages. CrearVistaPreliminar has to run before these, as it makes the printer, the widget
// and the dialog functions. Preview and printing share that printer, so the report's page layout
// is set on it before each use.
const TCadenaRecurso RSGraficoSoloPDF{"RSGraficoSoloPDF",
                                     "Un reporte gráfico sólo se exporta como documento PDF (.pdf): %s"};

// Re-entry guard of one operation.
struct TGuardia {
  // The destructor sets the flag to false, not to its earlier value, so two guards on one flag
  // must not overlap. VistaPreliminar therefore ends its guard before IrAPagina takes another.
  bool &B;
  explicit TGuardia(bool &Bandera) : B(Bandera) { B = true; }
  ~TGuardia() { B = false; }
};

void ElegirImpresoraDe(QPrinter &Impresora, int32_t Indice) {
  const QStringList Nombres = QPrinterInfo::availablePrinterNames();
  // An index outside the list leaves the printer as it is, including the -1 that IndiceImpresora
  // gives for a name not found.
  if (Indice >= 0 && Indice < Nombres.size())
    Impresora.setPrinterName(Nombres[Indice]);
}

int32_t IndiceImpresora(const QPrinter &Impresora) {
  return static_cast<int32_t>(QPrinterInfo::availablePrinterNames().indexOf(Impresora.printerName()));
}

} // namespace

void TChildWin::CrearVistaPreliminar() {
  ImpresoraReportes = std::make_unique<QPrinter>(QPrinter::HighResolution);
  QRPreview1 = new QPrintPreviewWidget(ImpresoraReportes.get());
  QRPreview1->setObjectName("QRPreview1");
  QRPreview1->hide();
  connect(QRPreview1, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *P) { PintarVistaPreliminar(P); });
  // The user's scrolling changes the page the status text names.
  connect(QRPreview1, &QPrintPreviewWidget::previewChanged, this, [this] {
    // Moves made by the program itself are ignored here; IrAPagina sets the page and reports the
    // change on its own.
    if (MoviendoPagina || !Impreso)
      return;
    int32_t P = std::clamp(static_cast<int32_t>(QRPreview1->currentPage()), 0, GetContadorPaginasPreview());
    if (P == PaginaPreview)
      return;
    PaginaPreview = P;
    if (AlCambiarEstado)
      AlCambiarEstado();
  });
  // The dialogs are held as functions that return true when accepted, so Imprimir and
  // ConfigurarPagina depend only on the answer.
  ElegirImpresora = [this](QPrinter &P) {
    QPrintDialog D(&P, this);
    return D.exec() == QDialog::Accepted;
  };
  ElegirPagina = [this](QPrinter &P) {
    QPageSetupDialog D(&P, this);
    return D.exec() == QDialog::Accepted;
  };
  PedirPapel = [this](double &Largo, double &Ancho) { return TCustomPaper::Pedir(this, nullptr, Largo, Ancho); };
}

// Without a report the cast of a null pointer gives null, so the answer is false.
bool TChildWin::GetEsReporteGrafico() const { return dynamic_cast<TQRGraphicRep *>(Impreso.get()) != nullptr; }

void TChildWin::PintarVistaPreliminar(QPrinter *Impresora) {
  if (!Impreso)
    return;
  // Laid out afresh each time: the job may have changed since.
  Impreso->Preparar();
  // Puts ParaPantalla back to false even if Pintar throws, so that a later print or export is not
  // painted as for the screen.
  struct TPantalla {
    TReporteImpreso &R;
    ~TPantalla() { R.ParaPantalla = false; }
  } Pantalla{*Impreso};
  Impreso->ParaPantalla = true;
  Impreso->Pintar(*Impresora);
}

void TChildWin::VistaPreliminar() {
  // Impreso must be set by the caller; it is used here without a test.
  ImpresoraReportes->setPageLayout(Impreso->Pagina.Layout());
  dtbReportes->hide();
  sgReporte->hide();
  pnTituloReportes->setText(QString::fromStdString(RSVistaPreliminar.Texto()));
  MostrarHoja(tbReportes);
  QRPreview1->show();
  {
    // Refreshing and zooming can make the widget signal a page change, which must not be taken for
    // the user's scrolling. IrAPagina follows the refresh because it needs the new page count.
    TGuardia G(MoviendoPagina);
    QRPreview1->updatePreview();
    ZoomReporte(1);
  }
  IrAPagina(1);
  QRPreview1->raise();
  QRPreview1->setFocus();
  ActualizarAvisos();
}

void TChildWin::CerrarVistaPreliminar() {
  if (!Impreso)
    return;
  // With Impreso gone, the page count reads 0 and the widget's signals are ignored. The sheet then
  // goes back to the table of ReporteMostrado, or to the plain title if there is none.
  Impreso.reset();
  PaginaPreview = 0;
  QRPreview1->hide();
  dtbReportes->show();
  if (ReporteMostrado) {
    pnTituloReportes->setText(QString::fromStdString(ReporteMostrado->GetTitulo()));
    sgReporte->show();
  } else {
    pnTituloReportes->setText(QString::fromStdString(RSReporte.Texto()));
  }
  ActualizarAvisos();
}

void TChildWin::AlternarVistaPreliminar() {
  // A call that arrives while another is still running, as from a dialog's event loop, does
  // nothing.
  if (AlternandoVista)
    return;
  TGuardia G(AlternandoVista);
  if (Impreso) {
    CerrarVistaPreliminar();
    return;
  }
  if (!ReporteMostrado)
    return;
  Impreso = std::make_unique<TQRTableRep>(ReporteMostrado, QString::fromStdString(Documento.GetNombre()), PedirPapel);
  VistaPreliminar();
}

void TChildWin::RehacerVistaPreliminar() {
  if (Impreso)
    VistaPreliminar();
}

void TChildWin::MostrarReporteGrafico(int32_t Tipo) {
  // The earlier preview closes first, so a Tipo for which Crear gives nothing leaves no preview
  // open.
  CerrarVistaPreliminar();
  std::unique_ptr<TQRGraphicRep> G = TQRGraphicRep::Crear(Tipo, &Documento, PedirPapel);
  if (!G)
    return;
  Impreso = std::move(G);
  VistaPreliminar();
}

void TChildWin::Imprimir(bool Configurar) {
  if (!Impreso)
    return;
  QPrinter &P = *ImpresoraReportes;
  // Printer and layout come from the report before the dialog opens, so the dialog starts from the
  // report's own settings. Cancelling it prints nothing.
  ElegirImpresoraDe(P, Impreso->Pagina.PrinterIndex);
  P.setPageLayout(Impreso->Pagina.Layout());
  if (Configurar && ElegirImpresora && !ElegirImpresora(P))
    return;
  Impreso->Imprimir(P);
  // The preview painted on the same printer: it shows the report again.
  RehacerVistaPreliminar();
}

void TChildWin::ConfigurarPagina() {
  if (!Impreso || !ElegirPagina)
    return;
  QPrinter &P = *ImpresoraReportes;
  ElegirImpresoraDe(P, Impreso->Pagina.PrinterIndex);
  P.setPageLayout(Impreso->Pagina.Layout());
  if (!ElegirPagina(P))
    return;
  // The choice passes from the printer to a TPaginaRep, from there into I, and is then stored and
  // read back as the report's page.
  const TPaginaRep Elegida = PaginaDe(P.pageLayout(), IndiceImpresora(P));
  auto *Tabla = dynamic_cast<TQRTableRep *>(Impreso.get());
  // A table report keeps its own printer settings, while graphic reports share those of the job's
  // output. Starting from the stored settings keeps whatever GetPagina does not change.
  TImpresora I = Tabla ? Tabla->GetReporte()->GetImpresora() : Documento.GetSalida()->GetImpresora();
  GetPagina(Elegida, I);
  // The paper goes on to the jobs and reports made from now on.
  ElegirPapel(I.PaperSize, I.PaperLength, I.PaperWidth);
  if (Tabla)
    Tabla->GetReporte()->SetImpresora(I);
  else
    Documento.GetSalida()->SetImpresora(I);
  Impreso->Pagina = SetPagina(I, PedirPapel);
  RehacerVistaPreliminar();
}

// Returns false when there is no report or the file name gives no known table format. A graphic
// report under a name other than PDF throws instead.
bool TChildWin::ExportarReporte(const std::string &Archivo) {
  if (!Impreso)
    return false;
  // The suffix is compared in capitals, so "a.pdf" and "A.PDF" both count.
  if (QFileInfo(QString::fromStdString(Archivo)).suffix().toUpper() == "PDF") {
    Impreso->ExportarPDF(Archivo);
    return true;
  }
  // Pictures have no text or table form: any other name would write nothing.
  if (GetEsReporteGrafico())
    throw EVix(Rtl::Fmt(RSGraficoSoloPDF.Texto(), Archivo));
  auto *Tabla = dynamic_cast<TQRTableRep *>(Impreso.get());
  TFormatoTabla Formato;
  if (!Tabla || !FormatoTablaDe(Archivo, Formato))
    return false;
  TReporte *R = Tabla->GetReporte();
  ExportarTabla(*R, Documento.GetNombre() + " - " + R->GetTitulo(), Archivo, Formato);
  return true;
}

void TChildWin::ZoomReporte(int Modo) {
  ModoZoom = Modo;
  // Mode 0 fits the whole page, 2 shows it at full size, and any other value, such as the 1
  // VistaPreliminar passes, fits the width.
  switch (Modo) {
  case 0: QRPreview1->fitInView(); break;
  case 2: QRPreview1->setZoomFactor(1.0); break;
  default: QRPreview1->fitToWidth(); break;
  }
}

// --- Pages of the preview ---------------------------------------------------------------------

int32_t TChildWin::GetContadorPaginasPreview() const {
  return Impreso ? static_cast<int32_t>(QRPreview1->pageCount()) : 0;
}

int32_t TChildWin::GetPaginaPreview() const { return Impreso ? PaginaPreview : 0; }

void TChildWin::IrAPagina(int32_t Pagina) {
  const int32_t N = GetContadorPaginasPreview();
  if (N > 0) {
    // Brings any request into range: with 5 pages, 0 becomes 1 and 9 becomes 5. The commands for
    // the previous and next page rely on this and do no test of their own.
    Pagina = std::clamp(Pagina, 1, N);
    // The widget may settle on another page while it scrolls (the one most
    // visible); the page asked for is the one shown and counted.
    TGuardia G(MoviendoPagina);
    QRPreview1->setCurrentPage(Pagina);
    PaginaPreview = Pagina;
  } else {
    PaginaPreview = 0;
  }
  if (AlCambiarEstado)
    AlCambiarEstado();
}

void TChildWin::PrimeraPagina() { IrAPagina(1); }
void TChildWin::PaginaAnterior() { IrAPagina(GetPaginaPreview() - 1); }
void TChildWin::PaginaSiguiente() { IrAPagina(GetPaginaPreview() + 1); }
void TChildWin::UltimaPagina() { IrAPagina(GetContadorPaginasPreview()); }
bool TChildWin::HayPaginaAnterior() const { return GetPaginaPreview() > 1; }
// Without a report both numbers are 0, so there is neither a next nor a previous page.
bool TChildWin::HayPaginaSiguiente() const { return GetPaginaPreview() < GetContadorPaginasPreview(); }

TFrmEditorRep &TChildWin::Editor() {
  // The editor is made on first use and kept, so AlCrearEditor runs once for it, before its first
  // report is set.
  if (!EditorReportes) {
    EditorReportes = new TFrmEditorRep(this);
    if (AlCrearEditor)
      AlCrearEditor(*EditorReportes);
  }
  return *EditorReportes;
}

// Edits the report on show, closing its preview first since the editor may change what the preview
// paints. With none on show, a new report is added to the job and edited.
void TChildWin::EditarReporte(const std::function<bool(QDialog &)> &Mostrar) {
  TReporte *R = ReporteMostrado;
  if (!R)
    R = Documento.GetReportes()->Agregar();
  else
    CerrarVistaPreliminar();
  sgReporte->SetContadorFilas(0);
  TFrmEditorRep &E = Editor();
  E.SetReporte(R);
  // Only mrGenerar fills the sheet, which was emptied before the editor opened, and renames its
  // tab.
  if (E.Ejecutar(Mostrar) == TFrmEditorRep::mrGenerar) {
    CargarHojaReporte(R);
    TituloPestana(R);
  }
}
