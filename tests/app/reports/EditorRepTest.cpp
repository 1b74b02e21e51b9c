// EditorRepTest.cpp - the report editor and the format dialog, driven as a
// user drives them: a definition created, edited, saved, reopened and
// generated; formats copied; the engine's refusal while a table is built.
#include "reports/EditorRep.h"
#include "reports/FormatoRep.h"

#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "../shell/CarpetasPrueba.h"
#include "shell/ServiciosQt.h"
#include "grid/MiGrid.h"

#include "model/Inicio.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int32_t PCodigo = 5;

void LlenarPiezas(TVix &V) {
  for (int I = 1; I <= 3; ++I) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetCodigo("P" + std::to_string(I));
    P->SetLargo(100);
    P->SetAncho(50);
  }
}

// Types into a box as a user does and leaves it.
void Escribir(TFrmEditorRep &E, QLineEdit *Caja, const QString &Texto) {
  Caja->selectAll();
  QTest::keyClicks(Caja, Texto);
  E.Confirmar();
}

// Chooses a field of the current relation by its property number.
void ElegirCampo(TFrmEditorRep &E, int32_t Numero) {
  E.PageControl1->setCurrentIndex(1);
  const int I = E.cbCampo->findText(QString::fromStdString(TTeskal::NombreProp(Numero)));
  QVERIFY(I >= 0);
  E.cbCampo->setCurrentIndex(I);
  emit E.cbCampo->activated(I);
}

// Shown and active, so that the focus moves as a user moves it.
bool MostrarActivo(TFrmEditorRep &E) {
  E.show();
  E.activateWindow();
  return QTest::qWaitForWindowActive(&E);
}

} // namespace

class EditorRepTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  std::unique_ptr<TServiciosQt> Servicios;
  QStringList Mensajes;
  std::function<void()> AlMensaje;

private slots:
  void initTestCase() {
    Servicios = ServiciosEnCarpeta(Carpeta, true);
    Servicios->Responder = [this](char, const std::string &Msg, int Defecto, bool) {
      Mensajes << QString::fromStdString(Msg);
      if (AlMensaje)
        AlMensaje();
      return Defecto;
    };
  }
  void init() {
    Mensajes.clear();
    AlMensaje = nullptr;
  }
  void createsEditsSavesAndReloadsADefinition();
  void formatsCopyToTheirKind();
  void manualWidthLeftEmptyIsAutomatic();
  void deletingColumnsAndSummaries();
  void aColumnScriptMayNotOpenADialog();
  void editCommandGeneratesOrDropsTheReport();
};

void EditorRepTest::createsEditsSavesAndReloadsADefinition() {
  TVix V;
  LlenarPiezas(V);
  TReporte *R = V.GetReportes()->Agregar();
  TFrmEditorRep E;
  E.SetReporte(R);
  E.show();
  QVERIFY(!E.Accion("AFGenerar")->isEnabled());
  QVERIFY(!E.Accion("AEAgregar")->isEnabled()); // header page
  Escribir(E, E.edTitulo, "Corte");
  QCOMPARE(R->GetTitulo(), std::string("Corte"));
  E.PageControl1->setCurrentIndex(1);
  E.ActualizarAcciones();
  QVERIFY(!E.Accion("AEAgregar")->isEnabled()); // until a field is chosen
  E.clbFiltro->item(0)->setCheckState(Qt::Unchecked); // every piece, consumed or not
  QCOMPARE(R->GetFiltro(), 0);
  ElegirCampo(E, PCodigo);
  QCOMPARE(R->GetContadorCampos(), 1);
  QCOMPARE(E.lbColumnas->count(), 1);
  Escribir(E, E.edAlias, "Cod");
  QCOMPARE(E.lbColumnas->item(0)->text(), QStringLiteral("01 Cod"));
  Escribir(E, E.edTituloCampo, "Pieza");
  QCOMPARE(R->GetCampo(0)->GetTitulo(), std::string("Pieza"));
  E.cbTotal->setCurrentIndex(fdContar);
  emit E.cbTotal->activated(fdContar);
  QCOMPARE(E.lbResumen->count(), 1); // the column's total is a summary
  QVERIFY(E.Accion("AFGenerar")->isEnabled());
  QVERIFY(E.Accion("AFGuardar")->isEnabled());

  const QString Archivo = Carpeta.filePath("corte");
  QString Propuesto;
  E.ElegirGuardar = [&](const QString &P) {
    Propuesto = P;
    return Archivo;
  };
  E.Accion("AFGuardar")->trigger(); // a new report goes through "save as"
  QVERIFY(Propuesto.endsWith("/Corte"));
  QVERIFY(R->GetGuardado());
  QCOMPARE(R->GetArchivo(), (Archivo + ".rpz").toStdString());
  QVERIFY(E.windowTitle().endsWith("corte"));
  QVERIFY(!E.Accion("AFGuardar")->isEnabled());

  E.Accion("AFNuevo")->trigger();
  QVERIFY(Mensajes.isEmpty()); // saved: nothing asked
  QCOMPARE(R->GetContadorCampos(), 0);
  QCOMPARE(E.lbColumnas->count(), 0);
  E.ElegirAbrir = [&] { return Archivo + ".rpz"; };
  E.Accion("AFCargar")->trigger();
  QCOMPARE(R->GetContadorCampos(), 1);
  QCOMPARE(E.edTitulo->text(), QStringLiteral("Corte"));
  QCOMPARE(E.lbColumnas->item(0)->text(), QStringLiteral("01 Cod"));
  QCOMPARE(E.cbTotal->currentIndex(), int(fdContar));

  E.Accion("AFGenerar")->trigger();
  QCOMPARE(E.result(), int(TFrmEditorRep::mrGenerar));
  QCOMPARE(R->GetContadorReg(), 3);
  QCOMPARE(R->GetTablaF(2, 0), std::string("P2"));
}

void EditorRepTest::formatsCopyToTheirKind() {
  TVix V;
  TReporte *R = V.GetReportes()->Agregar();
  TFrmEditorRep E;
  E.SetReporte(R);
  QVERIFY(MostrarActivo(E));
  E.edSubTitulo[1]->setFocus();
  E.ActualizarAcciones();
  QVERIFY(E.Accion("AEFormatoImp")->isEnabled());
  bool Aceptar = false;
  E.MostrarFormato = [&](TDlgFormatoRep &D) {
    D.rbManual->click();
    D.edAncho->setText("120");
    D.ckbCopiarEn->setChecked(true);
    D.rbTodos->setChecked(true);
    if (Aceptar)
      emit D.findChild<QDialogButtonBox *>()->accepted();
    return Aceptar;
  };
  E.Accion("AEFormatoImp")->trigger();
  for (int I = 1; I <= 3; ++I)
    QCOMPARE(R->GetFormato(tfSubtitulo, I)->Ancho, 70); // cancelled: untouched
  Aceptar = true;
  E.Accion("AEFormatoImp")->trigger();
  for (int I = 1; I <= 3; ++I) {
    QCOMPARE(R->GetFormato(tfSubtitulo, I)->Ancho, 120);
    QCOMPARE(R->GetFormato(tfSubtitulo, I)->GetTipoAncho(), taManual);
  }
  QVERIFY(!R->GetGuardado());
  QCOMPARE(QApplication::focusWidget(), E.edSubTitulo[1]);
  // The title's format has no others to copy to.
  E.edTitulo->setFocus();
  bool Copiable = true;
  E.MostrarFormato = [&](TDlgFormatoRep &D) {
    Copiable = D.ckbCopiarEn->isEnabled();
    return false;
  };
  E.Accion("AEFormatoImp")->trigger();
  QVERIFY(!Copiable);
}

void EditorRepTest::manualWidthLeftEmptyIsAutomatic() {
  TRepFormato F;
  F.TipoAncho = taManual;
  F.Ancho = 0;
  TDlgFormatoRep D;
  D.Preparar(F, "Título");
  QVERIFY(D.rbAuto->isChecked()); // a manual width of 0 reads as automatic
  QVERIFY(!D.ckbCopiarEn->isChecked());
  D.rbManual->click();
  QVERIFY(D.edAncho->isEnabled());
  D.edAncho->setText("ancho");
  emit D.edAncho->editingFinished();
  QCOMPARE(D.FormatoEdicion().Ancho, 0);
  QCOMPARE(D.FormatoEdicion().GetTipoAncho(), taAuto);
  QCOMPARE(D.GetCopiarEn(), -1);
  QVERIFY(D.windowTitle().endsWith(QString::fromUtf8("Título")));
}

void EditorRepTest::deletingColumnsAndSummaries() {
  TVix V;
  LlenarPiezas(V);
  TReporte *R = V.GetReportes()->Agregar();
  TFrmEditorRep E;
  E.SetReporte(R);
  QVERIFY(MostrarActivo(E));
  ElegirCampo(E, PCodigo);
  ElegirCampo(E, 2);
  E.cbTotal->setCurrentIndex(fdSumar);
  emit E.cbTotal->activated(fdSumar);
  E.lbColumnas->setFocus();
  E.lbColumnas->setCurrentRow(1);
  E.ActualizarAcciones();
  QVERIFY(E.Accion("AESubir")->isEnabled());
  QVERIFY(!E.Accion("AEBajar")->isEnabled());
  E.Accion("AESubir")->trigger();
  QCOMPARE(R->GetCampo(0)->GetNumero(), 2);
  QCOMPARE(E.lbColumnas->currentRow(), 0);
  // The summary of a total goes through its column.
  E.PageControl1->setCurrentIndex(2);
  E.lbResumen->setFocus();
  E.lbResumen->setCurrentRow(0);
  E.Accion("AEEliminar")->trigger();
  QCOMPARE(R->GetContadorResumenes(), 0);
  QCOMPARE(R->GetCampo(0)->GetResumenTotal(), fdNinguna);
  QCOMPARE(E.cbTotal->currentIndex(), int(fdNinguna));
  // The last column deleted selects the new last; the only one leaves none.
  E.PageControl1->setCurrentIndex(1);
  E.lbColumnas->setFocus();
  E.lbColumnas->setCurrentRow(1);
  E.Accion("AEEliminar")->trigger();
  QCOMPARE(E.lbColumnas->currentRow(), 0);
  E.Accion("AEEliminar")->trigger();
  QCOMPARE(E.lbColumnas->currentRow(), -1);
  QVERIFY(!E.edAlias->isEnabled());
  QCOMPARE(R->GetContadorCampos(), 0);
}

void EditorRepTest::aColumnScriptMayNotOpenADialog() {
  TVix V;
  LlenarPiezas(V);
  TReporte *R = V.GetReportes()->Agregar();
  R->SetFiltro(0);
  TRepCampo *C = R->GetCampo(R->AgregarCampo(TRepCampo::PropCalculado, mpPieza));
  C->SetExpTeskal("(MSJ \"fila\")");
  TFrmEditorRep E;
  E.SetReporte(R);
  QVERIFY(MostrarActivo(E));
  E.PageControl1->setCurrentIndex(1);
  E.lbColumnas->setFocus();
  E.lbColumnas->setCurrentRow(0);
  // A column script comes with the report file: it may not open a dialog, so
  // nothing the user does can reach the report while its table is built. The
  // refusal is what the user sees, and the definition stays whole.
  E.Accion("AFGenerar")->trigger();
  QVERIFY2(Mensajes.filter("no permitida en etiquetas, reportes y curvas").size() >= 1, qPrintable(Mensajes.join('|')));
  QCOMPARE(R->GetContadorCampos(), 1);
  QCOMPARE(E.lbColumnas->count(), 1);
}

void EditorRepTest::editCommandGeneratesOrDropsTheReport() {
  QTemporaryDir Config;
  qputenv("XDG_CONFIG_HOME", Config.filePath("config").toUtf8());
  TArranque Programa{QStringList()};
  Programa.Servicios().Responder = [this](char, const std::string &Msg, int Defecto, bool) {
    Mensajes << QString::fromStdString(Msg);
    return Defecto;
  };
  TMainForm &P = Programa.Principal();
  TMDIChild *V = P.AbrirDocumento(QString());
  LlenarPiezas(V->Vix());
  P.Activada(V);
  QString Propuesto;
  V->Cuerpo()->Editor().ElegirGuardar = [&](const QString &Nombre) {
    Propuesto = Nombre;
    return QString(); // the user cancels the save
  };
  P.MostrarModal = [&](QDialog &D) {
    auto *E = qobject_cast<TFrmEditorRep *>(&D);
    if (!E)
      return false;
    Escribir(*E, E->edTitulo, "Lista");
    E->clbFiltro->item(0)->setCheckState(Qt::Unchecked);
    ElegirCampo(*E, PCodigo);
    E->Accion("AFGenerar")->trigger();
    return true;
  };
  P.ActualizarAcciones();
  QVERIFY(P.Accion("AREditar")->isEnabled());
  P.Accion("AREditar")->trigger();
  TChildWin &W = *V->Cuerpo();
  QCOMPARE(V->Vix().GetReportes()->Contador(), 1);
  QVERIFY(W.ReporteActual());
  QCOMPARE(W.ReporteActual()->GetTitulo(), std::string("Lista"));
  QCOMPARE(W.sgReporte->GetContadorFilas(), 3);
  QVERIFY(W.sgReporte->isVisibleTo(&W));
  // Esc closes the editor and takes the report out of the job.
  P.MostrarModal = [&](QDialog &D) {
    D.reject();
    return false;
  };
  P.Accion("AREditar")->trigger();
  QCOMPARE(V->Vix().GetReportes()->Contador(), 0);
  // The report was never saved and was modified: its removal asked to save it.
  QCOMPARE(Mensajes.filter("ha sido modificado").size(), 1);
  QVERIFY(Propuesto.endsWith("/Lista"));
}

QTEST_MAIN(EditorRepTest)
#include "EditorRepTest.moc"
