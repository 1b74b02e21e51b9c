// NuevoUsuarioTest.cpp - what a new user meets on a first walk through the
// program, each step through its own commands, keys and clicks: the title's
// modified mark, the first column Home goes to, the job's name in its
// inspector, the status text, captions and cells shown whole, the help page.
#include "CarpetasPrueba.h"
#include "ProgramaPrueba.h"
#include "shell/ChildWin.h"
#include "shell/FrmCalc.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/MiStatusBar.h"

#include "editors/EditorForma.h"
#include "grid/Inspector.h"
#include "grid/MiGrid.h"
#include "reports/UExcel.h"

#include "model/Material.h"
#include "model/Pieza.h"
#include "model/VixTypes.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <deque>

namespace {

// The program at a size where its sheets show, with the keys.
struct TRecorrido : TPrograma {
  TRecorrido() {
    Principal().resize(1200, 800);
    [&] { QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&Principal())); }();
  }
  // The program after its idle turn, as the user sees it.
  void Ocio() {
    if (!Principal().InicioEjecutado)
      Principal().AlOcio();
    Principal().AlOcio();
  }
  QString Estado() {
    Ocio();
    return Principal().GetStatusBar()->GetPanel(1).trimmed();
  }
  bool Marcado() {
    Ocio();
    return Principal().isWindowModified();
  }
};

// The sample, its boards with the long codes a shop gives them.
void LlenarMuestraConCodigos(TVix &V) {
  LlenarMuestra(V);
  for (int32_t I = 1; I <= V.GetMateriales()->Contador(); ++I)
    V.GetMateriales()->GetItem(I)->SetCodigo("melamina de 18 mm");
}

// Keys as a user types them: each to the widget that has the focus then.
void Teclear(const QString &Texto) {
  for (QChar C : Texto)
    QTest::keyClicks(QApplication::focusWidget(), QString(C));
}

// The job window's entry of the "Ventana" menu whose caption names the job.
QAction *EntradaVentana(TMainForm &P, const QString &Nombre) {
  for (QAction *A : P.menuBar()->actions())
    if (A->menu() && A->text().remove('&') == "Ventana") {
      emit A->menu()->aboutToShow();
      for (QAction *E : A->menu()->actions())
        if (E->text().endsWith(Nombre))
          return E;
    }
  return nullptr;
}

// Texts of a grid's cells wider than their column.
QStringList CeldasCortadas(TMiGrid *G) {
  QAbstractItemView *V = G->Vista();
  QStringList L;
  for (int F = 0; F < V->model()->rowCount(); ++F)
    for (int C = 0; C < V->model()->columnCount(); ++C) {
      const QString T = V->model()->index(F, C).data().toString();
      QFont Fuente = V->font();
      Fuente.setBold(C == 0);
      if (!T.isEmpty() && QFontMetrics(Fuente).horizontalAdvance(T) + 4 > V->visualRect(V->model()->index(F, C)).width())
        L << T;
    }
  return L;
}

// Row captions of an inspector that do not fit its caption column.
QStringList RotulosCortados(TMiInspector *Ins) {
  QStringList L;
  const int Ancho = Ins->Grid()->columnWidth(0);
  for (int32_t I = 0; I < Ins->ContadorPropiedades(); ++I) {
    TPropiedad *P = Ins->Propiedad(I);
    QFont F = Ins->Grid()->font();
    F.setBold(P->GetEstilo() == epCategoria);
    const QString T = Ins->TituloVisible(P->GetNombre());
    if (QFontMetrics(F).horizontalAdvance(T) + P->Sangria() > Ancho)
      L << T;
  }
  return L;
}

} // namespace

class NuevoUsuarioTest : public QObject {
  Q_OBJECT
  QTemporaryDir Datos;
private slots:
  void initTestCase() { IniciarMotorEnCarpeta(Datos); }
  void theTitleMarksTheCurrentJobsChanges();
  void homeGoesToTheFirstColumnThatTakesAValue();
  void theJobInspectorNamesTheFile();
  void theStatusTextFollowsTheCurrentRow();
  void captionsAndCellsShowWhole();
  void theHelpPageNamesTheMenusAsTheyAre();
};

void NuevoUsuarioTest::theTitleMarksTheCurrentJobsChanges() {
  TRecorrido E;
  // A new empty job has nothing to save.
  TMDIChild *A = E.Principal().AbrirDocumento(QString());
  A->parentWidget()->showMaximized();
  QVERIFY(A->Vix().Tiene(eGuardado));
  QVERIFY(!E.Marcado());
  A->Vix().GetPiezas()->Agregar()->SetLargo(100);
  QVERIFY(E.Marcado());
  // Refused file: the window made for it goes, the mark stays with the job.
  QFile F(E.Ruta("danado.vix"));
  QVERIFY(F.open(QIODevice::WriteOnly));
  F.write("no es un vixorio");
  F.close();
  QVERIFY(!E.Principal().AbrirDocumento(E.Ruta("danado.vix")));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(E.Principal().VentanaActual(), A);
  QVERIFY(E.Marcado());
  // Another job, unmodified; back and forth through the "Ventana" menu.
  TMDIChild *B = E.Principal().AbrirDocumento(QString());
  QVERIFY(!E.Marcado());
  for (TMDIChild *H : {A, B, A}) {
    QAction *Entrada = EntradaVentana(E.Principal(), QString::fromStdString(H->Vix().Titulo));
    QVERIFY(Entrada);
    Entrada->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(E.Principal().VentanaActual(), H);
    QCOMPARE(E.Marcado(), !H->Vix().Tiene(eGuardado));
  }
  // Saving clears it.
  A->Vix().Guardar(E.Ruta("a.vix").toStdString());
  QVERIFY(!E.Marcado());
}

void NuevoUsuarioTest::homeGoesToTheFirstColumnThatTakesAValue() {
  TRecorrido E;
  TMDIChild *H = E.Principal().AbrirDocumento(QString());
  H->Vix().GetPiezas()->Agregar();
  TMiGrid *G = H->Cuerpo()->sgPiezas;
  G->Vista()->setFocus();
  G->SetCelda(3, 1);
  QTest::keyClick(G->Vista(), Qt::Key_Home);
  QVERIFY(!G->EsSoloLectura(G->Col()));
  QCOMPARE(G->Col(), G->ColumnasFijas());
  // What is typed from there lands where the user expects: length, then width.
  Teclear("720");
  auto *Editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
  QVERIFY(Editor);
  QTest::keyClick(Editor, Qt::Key_Tab);
  QCoreApplication::processEvents();
  Teclear("560");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  QCOMPARE(H->Vix().GetPieza(1)->GetLargo(), 720.0);
  QCOMPARE(H->Vix().GetPieza(1)->GetAncho(), 560.0);
  // Ctrl+Home goes to the first row as well; End to the last column.
  G->SetCelda(2, 2);
  QTest::keyClick(G->Vista(), Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(G->Row(), 1);
  QCOMPARE(G->Col(), G->ColumnasFijas());
  QTest::keyClick(G->Vista(), Qt::Key_End);
  QCOMPARE(G->Col(), G->ContadorVisibles() - 1);
  H->Vix().Incluir(eGuardado);
}

void NuevoUsuarioTest::theJobInspectorNamesTheFile() {
  TRecorrido E;
  {
    TVix V;
    LlenarMuestraConCodigos(V);
    V.Guardar(E.Ruta("armario.vix").toStdString());
  }
  E.Principal().AbrirDocumento(QString()); // the numbers of new windows go on
  TMDIChild *H = E.Principal().AbrirDocumento(E.Ruta("armario.vix"));
  QVERIFY(H);
  TMiInspector *Ins = H->Cuerpo()->InsVix;
  QCOMPARE(QString::fromStdString(Ins->Descripcion(1)), QString("armario"));
  QCOMPARE(H->windowTitle(), QString("armario[*]"));
  E.Principal().ElegirArchivoGuardar = [&](const QString &) { return E.Ruta("cocina.vix"); };
  E.Accion("AFGuardarComo");
  QCOMPARE(QString::fromStdString(Ins->Descripcion(1)), QString("cocina"));
}

void NuevoUsuarioTest::theStatusTextFollowsTheCurrentRow() {
  TRecorrido E;
  TMDIChild *H = E.Principal().AbrirDocumento(QString());
  LlenarMuestraConCodigos(H->Vix());
  H->Vix().GetPiezas()->SetIDActual(5);
  QCOMPARE(E.Estado(), QString("Pieza 5 de 5"));
  TMiGrid *G = H->Cuerpo()->sgPiezas;
  QAbstractItemView *V = G->Vista();
  // A click on the second row, then the arrows.
  QTest::mouseClick(V->viewport(), Qt::LeftButton, {}, V->visualRect(V->model()->index(1, 2)).center());
  QCOMPARE(E.Estado(), QString("Pieza 2 de 5"));
  QTest::keyClick(V, Qt::Key_Down);
  QCOMPARE(E.Estado(), QString("Pieza 3 de 5"));
  // The shape editor names the piece it edits.
  E.Accion("AEForma");
  TEditorForma *Ed = E.Principal().GetEditorForma();
  QVERIFY(Ed->Editando());
  QCOMPARE(Ed->GetFormaEditada(), H->Vix().GetPieza(3)->GetForma());
  QCOMPARE(E.Estado(), QString("Pieza 3 de 5"));
  Ed->Accion("AMCerrar")->trigger();
  H->Vix().Incluir(eGuardado);
}

void NuevoUsuarioTest::captionsAndCellsShowWhole() {
  TRecorrido E;
  TMDIChild *H = E.Principal().AbrirDocumento(QString());
  H->parentWidget()->showMaximized();
  LlenarMuestraConCodigos(H->Vix());
  E.Accion("ASOptimizar");
  QTRY_VERIFY_WITH_TIMEOUT(!H->Vix().Tiene(eOptimizando | eCalculando), 60000);
  QCoreApplication::processEvents();
  // The progress window reads 100 % beside "hecho".
  TFrmCalc *Progreso = H->GetVentanaCalculo();
  QVERIFY(Progreso);
  QCOMPARE(Progreso->pbProgreso->value(), Progreso->pbProgreso->maximum());
  QVERIFY(Progreso->pbProgreso->maximum() > 0);
  TChildWin *C = H->Cuerpo();
  for (TMiInspector *Ins : {C->InsVix, C->InsPieza, C->InsMaterial, C->InsCinta, C->InsGrupo, C->InsPatron})
    QVERIFY2(RotulosCortados(Ins).isEmpty(), qPrintable(Ins->objectName() + ": " + RotulosCortados(Ins).join(", ")));
  // The results: the materials' sizes and codes, the totals' captions.
  C->MostrarHoja(TChildWin::tbSolucion);
  QCoreApplication::processEvents();
  QVERIFY(C->sgResultados->GetContadorFilas() >= 3);
  QVERIFY2(CeldasCortadas(C->sgResultados).isEmpty(), qPrintable(CeldasCortadas(C->sgResultados).join(", ")));
  // The import form's header over its fields.
  C->MostrarHoja(TChildWin::tbPiezas);
  TFRMExcel &F = FRMExcel();
  PrepararImportacion(*C, F);
  QVERIFY(F.ContadorCampos() > 0);
  QHeaderView *Cab = F.vlwCampos->horizontalHeader();
  F.resize(400, 400);
  F.show();
  QCoreApplication::processEvents();
  const QString Titulo = F.vlwCampos->horizontalHeaderItem(0)->text();
  QVERIFY2(Cab->fontMetrics().horizontalAdvance(Titulo) < Cab->sectionSize(0), qPrintable(Titulo));
  F.hide();
}

void NuevoUsuarioTest::theHelpPageNamesTheMenusAsTheyAre() {
  TRecorrido E;
  QFile F(QString::fromStdString(ExePath) + "Dravo7.html");
  QVERIFY(F.open(QIODevice::ReadOnly));
  const QString Pagina = QString::fromUtf8(F.readAll());
  // Every "<b>Menu &gt; Command</b>" of the page is a command of that menu.
  QMap<QString, QStringList> Menus;
  for (QAction *A : E.Principal().menuBar()->actions())
    if (A->menu()) {
      QStringList Comandos;
      std::function<void(QMenu *)> Recorrer = [&](QMenu *M) {
        for (QAction *C : M->actions()) {
          Comandos << C->text().remove('&').remove("...");
          if (C->menu())
            Recorrer(C->menu());
        }
      };
      Recorrer(A->menu());
      Menus[A->text().remove('&')] = Comandos;
    }
  const QRegularExpression Ruta("<b>([^<]+?)</b>");
  int N = 0;
  for (auto M = Ruta.globalMatch(Pagina); M.hasNext();) {
    QStringList Partes = M.next().captured(1).replace("&gt;", ">").split('>');
    if (Partes.size() < 2)
      continue;
    ++N;
    const QString Menu = Partes.first().trimmed(), Comando = Partes.last().trimmed().remove("...");
    QVERIFY2(Menus.contains(Menu), qPrintable(Menu));
    QVERIFY2(Menus[Menu].contains(Comando), qPrintable(Menu + " > " + Comando));
  }
  QVERIFY(N >= 3);
  // The inspector stands where the page says: on the left unless the user docks it on the right.
  QVERIFY(!E.Principal().Accion("AVInspDer")->isChecked());
  QVERIFY(Pagina.contains("a la izquierda de las hojas"));
  QVERIFY(!Pagina.contains("inspector de la derecha"));
}

QTEST_MAIN(NuevoUsuarioTest)
#include "NuevoUsuarioTest.moc"
