// ComandosDXF.cpp - the main window's DXF commands: drawings imported as
// shaped pieces of the active job, its visible patterns exported.
#include "shell/Globales.h"
#include "shell/Guardia.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/ServiciosQt.h"

#include "model/Objeto.h"
#include "model/Servicios.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"

#include <QFileDialog>

// Builds the actions that import and export DXF drawings. Each file dialog sits in a function
// member, and the handlers get only paths from it, with an empty answer for a cancelled dialog.
// Both handlers run inside Proteger, work on the job of Actual and leave at once when there is
// none.
void TMainForm::CrearAccionesDXF() {
  ElegirDXFAbrir = [this] {
    QFileDialog D(this, tr("DXF de AutoCad"), QString(), FiltroQt(RSDXFFilter.Texto()));
    D.setFileMode(QFileDialog::ExistingFiles);
    D.setDefaultSuffix("dxf");
    return D.exec() == QDialog::Accepted ? D.selectedFiles() : QStringList();
  };
  ElegirDXFGuardar = [this](const QString &Propuesto) {
    QFileDialog D(this, tr("DXF de AutoCad"), QString::fromStdString(Globales().Entorno.GetCarpetaVixorios()),
                  FiltroQt(RSDXFFilter.Texto()));
    D.setAcceptMode(QFileDialog::AcceptSave);
    D.setDefaultSuffix("dxf");
    D.selectFile(Propuesto);
    return D.exec() == QDialog::Accepted && !D.selectedFiles().isEmpty() ? D.selectedFiles().first() : QString();
  };

  QAction *Importar = NuevaAccion("AFImportarDXF", tr("DXF de AutoCad..."));
  connect(Importar, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual)
        return;
      // A cancelled dialog gives an empty list, and the loop below then imports nothing.
      const QStringList Archivos = ElegirDXFAbrir();
      TVix &V = Actual->Vix();
      // One batch: the job window redraws once for all the drawings.
      TLoteCambios Lote(&V);
      for (const QString &A : Archivos)
        V.ImportarDXF(A.toStdString());
    });
  });

  QAction *Exportar = NuevaAccion("AFExportarDXF", tr("DXF de AutoCad..."));
  connect(Exportar, &QAction::triggered, this, [this] {
    Proteger([&] {
      if (!Actual)
        return;
      TVix &V = Actual->Vix();
      const QString Archivo = ElegirDXFGuardar(QString::fromStdString(V.GetNombre()));
      if (Archivo.isEmpty())
        return;
      V.ExportarDXF(Archivo.toStdString());
      Host().MsgInfo(RSExportacionExistosa.Texto());
    });
  });
  // Export needs a job that is not of bars and a filter count above zero. Actual is tested first
  // because the other two tests go through it.
  Pruebas[Exportar] = [this] {
    return Actual && !Actual->Vix().GetEsBarras() && Actual->Vix().GetContadorFiltro() > 0;
  };
}
