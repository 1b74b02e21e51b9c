// MainFormReportes.cpp - the main window's report commands, the preview's zoom,
// and the report services it answers for the engine.
#include "shell/MainForm.h"

#include "shell/ChildWin.h"
#include "shell/Guardia.h"
#include "shell/MDIChild.h"

#include "reports/ReporteImpreso.h"

#include "geometry/Dibujo.h"
#include "model/AplDravo.h"
#include "model/Patron.h"
#include "model/Reporte.h"
#include "model/UbiVix.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QAction>
#include <QFileDialog>

namespace {

// The graphic report commands in the order of their kinds.
const char *const AccionesGraficas[3] = {"ARPatrones", "ARDetalle", "ARUbis"};

// Whether a job window may show graphic report Tipo.
bool PuedeGrafico(TMDIChild *V, int Tipo) {
  // Null is a valid argument here: callers pass Actual or the result of VentanaDe, and either may
  // be null.
  if (!V)
    return false;
  TVix &Vix = V->Vix();
  switch (Tipo) {
  case 0: return Vix.GetContadorFiltro() >= 1;
  // The detail needs a current pattern and a view with some extent. One direction is enough: X1 =
  // 0, X2 = 10 with Y1 = Y2 passes, while a single point does not.
  case 1: {
    const TRRect R = Vix.GetDibujo()->GetRealView();
    return Vix.GetPatrones()->GetActual() && (R.X2 > R.X1 || R.Y2 > R.Y1);
  }
  case 2: return Vix.GetUbisVix()->Contador() >= 1;
  default: return false;
  }
}

// A true result also proves V is not null, so callers may pass Actual unchecked and dereference it
// afterwards.
bool Mostrado(TMDIChild *V) { return V && V->Cuerpo()->GetReporteMostrado(); }

} // namespace

// A null job stands for the active window. Otherwise windows are matched by the address of their
// job, and a job without a window gives nullptr, so callers must check the result.
TMDIChild *TMainForm::VentanaDe(TVix *Vix) const {
  if (!Vix)
    return Actual;
  for (TMDIChild *H : Hijas)
    if (&H->Vix() == Vix)
      return H;
  return nullptr;
}

bool TMainForm::ExportarQuickRep(TMDIChild *Ventana, const QString &Archivo) {
  if (!Mostrado(Ventana))
    return false;
  TCursorEspera Espera;
  return Ventana->Cuerpo()->ExportarReporte(Archivo.toStdString());
}

QString TMainForm::FiltrosExportarReporte(bool Grafico) {
  // Pictures go to PDF only; a table report has every export form.
  if (Grafico)
    return tr("Documento PDF (*.pdf)");
  return tr("Hoja de cálculo de Excel (*.xls);;Página Web (*.html);;"
            "Documento XML (*.xml);;Documento PDF (*.pdf);;Archivo CSV (*.csv);;"
            "Archivo de Texto (*.txt)");
}

void TMainForm::CrearAccionesReporte() {
  // A chooser set before this call is kept, so the export can get its file name without opening
  // the dialog.
  if (!ElegirReporteExportar)
    ElegirReporteExportar = [this](const QString &Propuesto) {
      // Actual is read when the name is asked for, not when the command is created. A title
      // "Corte" is proposed as "Corte.pdf" for a graphic report and "Corte.txt" for a table.
      const bool Grafico = Actual && Actual->Cuerpo()->GetEsReporteGrafico();
      return QFileDialog::getSaveFileName(this, tr("Exportar Reporte"), Propuesto + (Grafico ? ".pdf" : ".txt"),
                                          FiltrosExportarReporte(Grafico), nullptr);
    };
  auto HayMostrado = [this] { return Mostrado(Actual); };
  // Hacer is captured by value because the connection outlives this function. Handlers get a valid
  // window body and need no null check of their own.
  auto Comando = [this](QAction *A, std::function<void(TChildWin &)> Hacer) {
    connect(A, &QAction::triggered, this, [this, Hacer] {
      Proteger([&] {
        if (Actual)
          Hacer(*Actual->Cuerpo());
        // Asked for even when no window is active, but not reached if Hacer throws.
        PedirEstado();
      });
    });
  };

  // The preview's zoom: the modes 0 whole page, 1 page width, 2 real size.
  struct TZoom {
    const char *Nombre;
    QString Titulo;
    int Modo;
  };
  for (const TZoom &Z : {TZoom{"AVZoom100", tr("Tamaño real"), 2}, TZoom{"AVZoomAncho", tr("Ancho de página"), 1},
                         TZoom{"AVZoomTodo", tr("Toda la página"), 0}}) {
    QAction *A = NuevaAccion(Z.Nombre, Z.Titulo);
    A->setCheckable(true);
    // The lambdas below outlive the loop's temporary table, so they hold a copy of the mode and
    // not a reference to Z.
    const int Modo = Z.Modo;
    Comando(A, [Modo](TChildWin &W) { W.ZoomReporte(Modo); });
    // The test also sets the check mark, which keeps the three commands exclusive without an
    // action group: in mode 1 only AVZoomAncho is checked, and with no report shown none is.
    Pruebas[A] = [this, A, Modo] {
      const bool Si = Mostrado(Actual);
      A->setChecked(Si && Actual->Cuerpo()->GetModoZoom() == Modo);
      return Si;
    };
  }
  QAction *AVCicloZoom = NuevaAccion("AVCicloZoom", tr("&Zoom Reporte"));
  // Whole page, page width, real size, and round again.
  Comando(AVCicloZoom, [](TChildWin &W) { W.ZoomReporte((W.GetModoZoom() + 1) % 3); });
  Pruebas[AVCicloZoom] = HayMostrado;

  QAction *ARVista = NuevaAccion("ARVistaPreliminar", tr("Vista preliminar"), QKeySequence("F9"));
  ARVista->setCheckable(true);
  Comando(ARVista, [](TChildWin &W) { W.AlternarVistaPreliminar(); });
  // Available in two situations: a preview is shown and can be closed, or there is a current
  // report, or a current report id above 0, to open.
  Pruebas[ARVista] = [this, ARVista] {
    ARVista->setChecked(Mostrado(Actual));
    return Mostrado(Actual) || (Actual && (Actual->Cuerpo()->ReporteActual() ||
                                           Actual->Vix().GetReportes()->GetIDActual() > 0));
  };
  QAction *ARImprimir = NuevaAccion("ARImprimir", tr("Im&primir..."));
  Comando(ARImprimir, [](TChildWin &W) { W.Imprimir(true); });
  Pruebas[ARImprimir] = HayMostrado;
  QAction *ARPagina = NuevaAccion("ARPagina", tr("Configurar &impresión"));
  Comando(ARPagina, [](TChildWin &W) { W.ConfigurarPagina(); });
  Pruebas[ARPagina] = HayMostrado;
  QAction *ARExportar = NuevaAccion("ARExportar", tr("Exportar..."));
  // Connected directly and not through Comando, because ExportarQuickRep needs the job window and
  // not just its body.
  connect(ARExportar, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Mostrado(Actual))
        return;
      TChildWin *W = Actual->Cuerpo();
      TReporte *R = W->ReporteActual();
      // A graphic report takes its title from what is shown, a table from the current report. With
      // neither, the title is empty and the default chooser proposes only the extension.
      const QString Propuesto = W->GetEsReporteGrafico() ? W->GetReporteMostrado()->GetTitulo()
                                : R                       ? QString::fromStdString(R->GetTitulo())
                                                          : QString();
      const QString Archivo = ElegirReporteExportar(Propuesto);
      // An empty name means the choice was cancelled, so nothing is written.
      if (!Archivo.isEmpty())
        ExportarQuickRep(Actual, Archivo);
    });
  });
  Pruebas[ARExportar] = HayMostrado;
  QAction *AREditar = NuevaAccion("AREditar", tr("&Editar..."));
  connect(AREditar, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (Actual)
        Actual->Cuerpo()->EditarReporte(MostrarModal);
      PedirEstado();
    });
  });
  // Editing does not need a report on screen, only an active window that is not showing a graphic
  // one.
  Pruebas[AREditar] = [this] { return Actual && !Actual->Cuerpo()->GetEsReporteGrafico(); };
  const QString Titulos[3] = {tr("&Patrones de Dravo"), tr("&Detalle de Patrón"), tr("&Ubicaciones")};
  // Tipo ties together the command name, the title, the case in PuedeGrafico and the kind passed
  // to the window, so all four must keep the same order.
  for (int Tipo = 0; Tipo < 3; ++Tipo) {
    QAction *A = NuevaAccion(AccionesGraficas[Tipo], Titulos[Tipo]);
    Comando(A, [Tipo](TChildWin &W) { W.MostrarReporteGrafico(Tipo); });
    Pruebas[A] = [this, Tipo] { return PuedeGrafico(Actual, Tipo); };
  }
}

// The three callbacks capture this form, so they must not be called once it is gone.
void TMainForm::EnlazarReportes(TAplDravo &A) {
  // A request whose command is disabled does nothing, as the command would.
  auto Habilitado = [this](TMDIChild *V, bool Prueba) {
    // Prueba is worked out by the caller before V is checked here, so it must cope with a null V
    // itself, as Mostrado and PuedeGrafico do.
    return V && Prueba && !V->Vix().Tiene(eOptimizando);
  };
  A.ImprimirReporte = [this, Habilitado](TVix *Vix, bool Configurar) {
    TMDIChild *V = VentanaDe(Vix);
    if (Habilitado(V, Mostrado(V)))
      V->Cuerpo()->Imprimir(Configurar);
  };
  A.ExportarReporte = [this, Habilitado](TVix *Vix, const std::string &Archivo) {
    TMDIChild *V = VentanaDe(Vix);
    if (!Habilitado(V, Mostrado(V)))
      return;
    if (Archivo.empty()) {
      // With no name the user is asked through the export command. That command works on Actual,
      // so a request for another window does nothing.
      if (V == Actual)
        Accion("ARExportar")->trigger();
      return;
    }
    ExportarQuickRep(V, QString::fromStdString(CompletarNombre(Archivo, V->Vix().GetRuta(), ".pdf")));
  };
  A.MostrarReporte = [this, Habilitado](TVix *Vix, int32_t Tipo) {
    TMDIChild *V = VentanaDe(Vix);
    if (!V)
      return;
    TChildWin *W = V->Cuerpo();
    // Kinds 0 to 2 are the graphic reports, numbered as in PuedeGrafico.
    if (Tipo >= 0 && Tipo <= 2) {
      if (Habilitado(V, PuedeGrafico(V, Tipo)))
        W->MostrarReporteGrafico(Tipo);
      return;
    }
    // Closing first makes the toggle below open a fresh preview where it would otherwise close the
    // one shown. Kinds other than 0 to 3 only close, and this happens even while the job is
    // optimizing.
    W->CerrarVistaPreliminar();
    if (Tipo == 3 && Habilitado(V, W->ReporteActual() != nullptr))
      W->AlternarVistaPreliminar();
  };
}
