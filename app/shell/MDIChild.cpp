// MDIChild.cpp - the job window frame.
#include "shell/MDIChild.h"

#include "shell/ChildWin.h"

#include "grid/Inspector.h"

#include "shell/DLGFiltro.h"
#include "shell/DlgRepeticion.h"
#include "shell/FrmCalc.h"
#include "shell/MainForm.h"
#include "shell/MiStatusBar.h"
#include "console/ConsolaTeskal.h"
#include "reports/EditorRep.h"
#include "reports/FormatoRep.h"

#include "model/Objeto.h"
#include "model/Servicios.h"
#include "model/Pieza.h"
#include "model/Material.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QInputDialog>
#include <QLineEdit>
#include <QLabel>
#include <QVBoxLayout>

TMDIChild::TMDIChild(TMainForm *P, const QString &Titulo) : Principal(P), Documento(std::make_unique<TVix>()) {
  setAttribute(Qt::WA_DeleteOnClose);
  Documento->Titulo = Titulo.toStdString();
  lbNombre = new QLabel(this);
  lbNombre->setAlignment(Qt::AlignCenter);
  QFont F = lbNombre->font();
  F.setPointSize(F.pointSize() + 6);
  lbNombre->setFont(F);
  lbNombre->hide(); // the sheets take its place
  Hojas = new TChildWin(*Documento, this);
  Hojas->VistaMarcada = [P](int32_t I) { return P->VistaMarcada(I); };
  Hojas->AplicarInspectores();
  Hojas->AplicarHojas();
  Hojas->AplicarMiniaturas();
  auto *L = new QVBoxLayout(this);
  L->setContentsMargins(0, 0, 0, 0);
  L->addWidget(Hojas);
  EnlazarEventos();
  Refrescar();
  Documento->Ventana = this;
}

TMDIChild::~TMDIChild() {
  // The job outlives no window: its events must not call into a dead one.
  // The sheets go first: the job is freed before the child widgets are.
  // A docked editor ends its edit while the job still lives.
  if (Hojas->EditorAcoplado() && Hojas->CerrarEditor)
    Hojas->CerrarEditor();
  Hojas->Desenlazar();
  Documento->Ventana = nullptr;
  Documento->AlGuardar = nullptr;
  Documento->AlRenombrar = nullptr;
}

void TMDIChild::EnlazarEventos() {
  // The sheets own the job's events; the frame adds its caption, status and
  // the recent-job list, which holds the jobs not open at the moment.
  Hojas->AlCambiarEstado = [this] { Refrescar(); };
  Hojas->AlCargarVix = [this] {
    Refrescar();
    if (!Documento->GetArchivo().empty() && !Documento->GetEsPlantilla())
      Principal->QuitarRecienteVixorio(QString::fromStdString(Documento->GetArchivo()));
  };
  Hojas->AlCerrarVix = [this] {
    if (!Documento->GetArchivo().empty())
      Principal->AgregarRecienteVixorio(QString::fromStdString(Documento->GetArchivo()));
  };
  Documento->AlGuardar = [this] { Refrescar(); };
  Documento->AlRenombrar = [this] { Refrescar(); };
  // The program's dialogs that the sheets open.
  Hojas->EditarOtrosDatos = [this](std::string &Texto) {
    Principal->FrmOtrosDatos->SetDatos(QString::fromStdString(Texto));
    if (!Principal->MostrarModal(*Principal->FrmOtrosDatos))
      return false;
    Texto = Principal->FrmOtrosDatos->GetDatos().toStdString();
    return true;
  };
  Hojas->ElegirColor = [this](uint32_t &C) { return Principal->ElegirColor(C); };
  Hojas->AlCrearEditor = [this](TFrmEditorRep &E) {
    E.EditarOtrosDatos = [this](QString &Datos) {
      Principal->FrmOtrosDatos->SetDatos(Datos);
      if (!Principal->MostrarModal(*Principal->FrmOtrosDatos))
        return false;
      Datos = Principal->FrmOtrosDatos->GetDatos();
      return true;
    };
    E.EditarGuion = [this](QString &Texto, int Tipo, const QStringList *Columnas) {
      TConsolaTeskal *K = Principal->Consola;
      if (!K)
        return false;
      K->Preparar(Texto, static_cast<uint8_t>(Tipo), Columnas, true, QString());
      if (!Principal->MostrarModal(*K))
        return false;
      Texto = K->GetTexto();
      return true;
    };
    E.ConsolaVisible = [this] { return Principal->Consola && Principal->Consola->isVisible(); };
    E.MostrarFormato = [this](TDlgFormatoRep &D) { return Principal->MostrarModal(D); };
  };
  Hojas->PedirProfundidad = [this](int &Bits) {
    // "Profundidad del color": the five depths, 256 colours first chosen.
    // Qt writes no 16-bit bitmaps: that depth says what it gets.
    const QStringList Nombres{tr("Monocromático"), tr("Paleta de 16 colores"), tr("Paleta de 256 colores"),
                              tr("Color verdadero de 16 bits (se guarda en 24 bits)"),
                              tr("Color verdadero de 24 bits")};
    bool Ok = false;
    QString E = QInputDialog::getItem(this, tr("Profundidad del color"), tr("Profundidad del color"), Nombres, 2,
                                      false, &Ok);
    if (!Ok)
      return false;
    const int Profundidades[] = {1, 4, 8, 16, 24};
    Bits = Profundidades[std::max<qsizetype>(0, Nombres.indexOf(E))];
    return true;
  };
  Hojas->AlAbrirReporte = [this](const std::string &A) { Principal->AgregarRecienteReporte(QString::fromStdString(A)); };
  Hojas->EditarRepeticion = [this] {
    if (Principal->MostrarModal(*Principal->DlgRepeticion))
      Hojas->Repetir(Principal->DlgRepeticion->ckbAuto->isChecked(),
                     Principal->DlgRepeticion->Edit1->text().toStdString());
  };
  Hojas->AlCerrarFiltro = [this] {
    if (Principal->DlgFiltro->Ventana == Hojas)
      Principal->DlgFiltro->close();
  };
  Hojas->AlColumnasResultados = [this] {
    if (Principal->DlgFiltro->Ventana == Hojas)
      Principal->DlgFiltro->LlenarCampos();
  };
}

TFrmCalc *TMDIChild::VentanaCalculo(bool DelOptimizador) {
  bool EsDelOptimizador = dynamic_cast<TFrmCalcVix *>(Progreso) != nullptr;
  if (Progreso && EsDelOptimizador != DelOptimizador) {
    delete Progreso;
    Progreso = nullptr;
  }
  if (!Progreso) {
    if (DelOptimizador)
      Progreso = new TFrmCalcVix(Documento.get(), this);
    else
      Progreso = new TFrmCalcUbi(Documento.get(), this);
  }
  return Progreso;
}

QString TMDIChild::NombreCompleto() const {
  return Documento->GetArchivo().empty() ? QString::fromStdString(Documento->Titulo)
                                         : QString::fromStdString(Documento->GetArchivo());
}

QString TMDIChild::TextoEstado() const { return QString::fromStdString(Hojas->TextoEstado()); }

void TMDIChild::Refrescar() {
  QString Nombre = QString::fromStdString(Documento->GetNombre());
  setWindowTitle(Nombre + "[*]");
  // The job inspector names the job as the title does, after an open or a save too.
  if (Hojas->InsVix->Descripcion(1) != Documento->GetNombre())
    Hojas->InsVix->SetObjeto(1, nullptr, "TVix");
  setWindowModified(!Documento->Tiene(eGuardado));
  lbNombre->setText(Nombre + "\n" + TextoEstado());
  if (Principal->VentanaActual() == this)
    Principal->ActualizarTitulo();
  Principal->PedirEstado();
}

void TMDIChild::focusInEvent(QFocusEvent *E) {
  QWidget::focusInEvent(E);
  Principal->Activada(this);
}

// The MDI frame around the window is what shows, hides and closes.
void TMDIChild::MostrarVentana(bool Visible) { (parentWidget() ? parentWidget() : this)->setVisible(Visible); }

void TMDIChild::CerrarVentana() { (parentWidget() ? parentWidget() : this)->close(); }

void TMDIChild::closeEvent(QCloseEvent *E) {
  E->ignore();
  // Work running in the main thread may still use this job.
  if (TMiStatusBar::OperacionEnCurso())
    return;
  if (!Principal->PreguntarGuardar(this))
    return;
  try {
    Documento->Cerrar();
  } catch (const std::exception &Error) {
    // A running calculation refuses: the window stays and says why.
    Host().MsgError(Error.what());
    return;
  }
  // The filter dialog must not keep serving a window that is gone.
  if (Principal->DlgFiltro->Ventana == Hojas)
    Principal->DlgFiltro->close();
  Principal->Cerrada(this);
  E->accept();
}
