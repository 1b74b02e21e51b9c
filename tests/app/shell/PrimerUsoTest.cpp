// PrimerUsoTest.cpp - the program as a new user meets it: calculate a job and
// read its results, reopen it, start new jobs of each kind, type rows, and
// refuse bad files, every step through the program's own commands.
#include "shell/Arranque.h"
#include "CarpetasPrueba.h"
#include "ProgramaPrueba.h"
#include "shell/ChildWin.h"
#include "shell/FrmCalc.h"
#include "shell/Globales.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "grid/Inspector.h"
#include "grid/MiGrid.h"

#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <deque>

namespace {

// What a user reads of the results without pressing anything.
struct TLectura {
  QString Celda, Titulo, Estado;
  int Objetos = 0;
};

TLectura LeerResultados(TPrograma &E, TMDIChild *H) {
  TChildWin *W = H->Cuerpo();
  TLectura L;
  // The first pattern's repetition, which every pattern has.
  QAbstractItemModel *Modelo = W->sgResultados->Vista()->model();
  for (int C = 0; C < Modelo->columnCount(); ++C)
    if (Modelo->headerData(C, Qt::Horizontal, Qt::DisplayRole).toString() == "Repetición")
      L.Celda = Modelo->data(Modelo->index(0, C)).toString();
  W->MostrarHoja(TChildWin::tbPatrones);
  E.Principal().ActualizarBarraEstado();
  L.Titulo = W->pnTituloPatrones->text();
  L.Objetos = W->InsPatron->GetContadorObjetos();
  L.Estado = H->TextoEstado();
  return L;
}

void Calcular(TPrograma &E, TMDIChild *H) {
  E.Accion("ASOptimizar");
  QTRY_VERIFY_WITH_TIMEOUT(!H->Vix().Tiene(eOptimizando | eCalculando), 60000);
  QCoreApplication::processEvents();
}

} // namespace

class PrimerUsoTest : public QObject {
  Q_OBJECT
  QTemporaryDir Datos;
private slots:
  void initTestCase() { IniciarMotorEnCarpeta(Datos); }
  void calculatedJobShowsItsResultsAndSoDoesItsReopening();
  void noStepBackAfterACalculation();
  void eachNewJobChoiceGivesItsKindOfJob();
  void missingTemplateIsReportedAndOpensNothing();
  void refusedFileLeavesNoWindowBehind();
  void everyTopLevelWindowLiesInsideTheScreen();
  void helpCommandsAreNeverSilent();
  void windowMenuListsTheOpenJobs();
  void pieceInspectorShowsItsCaptionsWhole();
  void calculatingAnEmptyJobLeavesNoProgressWindowBehind();
  void toolBarLayoutSurvivesARestart();
  void closingAProgressWindowKeepsTheActiveJob();
  void qtsOwnDialogsSpeakTheInterfaceLanguage();
  void gridHeadersShowTheirCaptionsWholeAndKeepTheUsersWidths();
  void toolButtonsShowIconsWithTheirCaptionAsTip();
};

void PrimerUsoTest::calculatedJobShowsItsResultsAndSoDoesItsReopening() {
  TPrograma E;
  TMDIChild *H = E.Principal().AbrirDocumento(QString());
  LlenarMuestra(H->Vix());
  Calcular(E, H);
  QVERIFY(H->Vix().GetPatrones()->Contador() > 0);
  auto Comprobar = [&](TMDIChild *V, const char *Cuando) {
    TLectura L = LeerResultados(E, V);
    QVERIFY2(!L.Celda.isEmpty(), Cuando);
    QVERIFY2(!L.Titulo.isEmpty(), Cuando);
    QCOMPARE(L.Objetos, V->Vix().GetContadorFiltro());
    QVERIFY2(L.Estado.startsWith("Patrón 1 de"), qPrintable(Cuando + (": " + L.Estado)));
    QVERIFY2(E.Disponible("AESiguiente") || L.Objetos == 1, Cuando);
    // Opened at its first column, not scrolled to the right.
    QCOMPARE(V->Cuerpo()->sgResultados->Vista()->horizontalScrollBar()->value(), 0);
  };
  Comprobar(H, "after the calculation");

  H->Vix().Guardar(E.Ruta("calculado.vix").toStdString());
  E.Respuestas = {mrNo};
  E.Accion("AFCerrar");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TMDIChild *R = E.Principal().AbrirDocumento(E.Ruta("calculado.vix"));
  QVERIFY(R);
  QCoreApplication::processEvents();
  Comprobar(R, "after reopening");
}

void PrimerUsoTest::noStepBackAfterACalculation() {
  TPrograma E;
  TMDIChild *H = E.Principal().AbrirDocumento(QString());
  LlenarMuestra(H->Vix());
  Calcular(E, H);
  QVERIFY(!E.Disponible("AAStepBack"));
  // A second calculation replaces the patterns of the first: still nothing to undo.
  Calcular(E, H);
  QVERIFY(!E.Disponible("AAStepBack"));
  int32_t Antes = H->Vix().GetPatrones()->Contador();
  // Ctrl+Z typed in the pieces grid changes no pattern.
  QTest::keyClick(H->Cuerpo()->sgPiezas->Vista(), Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(H->Vix().GetPatrones()->Contador(), Antes);
}

void PrimerUsoTest::eachNewJobChoiceGivesItsKindOfJob() {
  TPrograma E;
  struct {
    const char *Opcion;
    TTipoDravo Tipo;
  } Casos[] = {{"Planchas", tcPlanchas}, {"Barras", tcBarras}, {"Formas", tcPlanchas}};
  int Ventanas = 0;
  for (const auto &C : Casos) {
    E.Principal().MostrarModal = [&](QDialog &D) {
      for (QRadioButton *B : D.findChildren<QRadioButton *>())
        if (B->text() == C.Opcion)
          B->click();
      return true;
    };
    E.Accion("AFNuevo");
    QVERIFY2(E.Mostrados.isEmpty(), qPrintable(E.Mostrados.join('\n')));
    QCOMPARE(static_cast<int>(E.Principal().Ventanas().size()), ++Ventanas);
    TVix &V = E.Principal().VentanaActual()->Vix();
    QCOMPARE(V.GetTecnologia()->GetTipoDravo(), C.Tipo);
    QVERIFY2(V.GetArchivo().empty(), C.Opcion); // a new job, not the template itself
  }
  // The shapes start lets shapes turn, unlike the sheets start.
  TTecnologia *Formas = E.Principal().Ventanas()[2]->Vix().GetTecnologia();
  QVERIFY(Formas->GetRotacionFormas() != E.Principal().Ventanas()[0]->Vix().GetTecnologia()->GetRotacionFormas());
}

void PrimerUsoTest::missingTemplateIsReportedAndOpensNothing() {
  TPrograma E;
  E.Principal().ElegirPlantilla = [&](QString &P) {
    P = E.Ruta("no-esta.pla");
    return true;
  };
  E.Accion("AFNuevo");
  QVERIFY(E.Principal().Ventanas().empty());
  QCOMPARE(E.Mostrados, QStringList{"!No se encontró el archivo " + E.Ruta("no-esta.pla")});
}

void PrimerUsoTest::refusedFileLeavesNoWindowBehind() {
  TPrograma E;
  TMDIChild *Abierta = E.Principal().AbrirDocumento(QString());
  QFile Roto(E.Ruta("roto.vix"));
  QVERIFY(Roto.open(QIODevice::WriteOnly));
  Roto.write("esto no es un trabajo");
  Roto.close();
  for (const QString &Archivo : {E.Ruta("roto.vix"), E.Ruta("no-existe.vix")}) {
    QVERIFY(!E.Principal().AbrirDocumento(Archivo));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(E.Principal().Ventanas().size(), size_t(1));
    QCOMPARE(E.Principal().findChild<QMdiArea *>()->subWindowList().size(), 1);
    QCOMPARE(E.Principal().VentanaActual(), Abierta);
    QVERIFY(E.Mostrados.last().startsWith("!No se pudo abrir " + Archivo));
  }
  QCOMPARE(E.Mostrados.size(), 2); // one message each, no question
}

void PrimerUsoTest::calculatingAnEmptyJobLeavesNoProgressWindowBehind() {
  TPrograma E;
  TMDIChild *H = E.Principal().AbrirDocumento(QString());
  E.Accion("ASOptimizar");
  QTRY_VERIFY_WITH_TIMEOUT(!H->Vix().Tiene(eOptimizando | eCalculando), 20000);
  QCoreApplication::processEvents();
  QCOMPARE(E.Mostrados.size(), 1);
  QVERIFY(E.Mostrados.first().startsWith('!'));
  QVERIFY(!H->GetVentanaCalculo() || !H->GetVentanaCalculo()->isVisible());
}

void PrimerUsoTest::everyTopLevelWindowLiesInsideTheScreen() {
  TPrograma E;
  TMDIChild *H = E.Principal().AbrirDocumento(QString());
  LlenarMuestra(H->Vix());
  QRect Area = E.Principal().screen()->availableGeometry();
  auto Comprobar = [&](const char *Cuando) {
    for (QWidget *W : QApplication::topLevelWidgets())
      if (W->isVisible())
        QVERIFY2(Area.contains(W->frameGeometry()),
                 qPrintable(QString("%1: %2 at %3,%4 %5x%6")
                                .arg(Cuando, W->metaObject()->className())
                                .arg(W->frameGeometry().x())
                                .arg(W->frameGeometry().y())
                                .arg(W->frameGeometry().width())
                                .arg(W->frameGeometry().height())));
  };
  Comprobar("at start");
  // The progress window while it runs and when it ends.
  E.Accion("ASOptimizar");
  QVERIFY(H->GetVentanaCalculo() && H->GetVentanaCalculo()->isVisible());
  Comprobar("calculating");
  QTRY_VERIFY_WITH_TIMEOUT(!H->Vix().Tiene(eOptimizando | eCalculando), 60000);
  Comprobar("calculated");
  // A modal dialog shown through the program's own road.
  E.Principal().ElegirPlantilla = nullptr;
  bool Dentro = false;
  TMainForm &P = E.Principal();
  auto Original = P.MostrarModal;
  P.MostrarModal = [&](QDialog &D) {
    QTimer::singleShot(0, &D, [&] {
      Dentro = Area.contains(D.frameGeometry());
      D.reject(); // first: a failed check must not leave the dialog waiting
    });
    return Original(D);
  };
  E.Accion("AFNuevo");
  QVERIFY(Dentro);
  // The other modal dialogs a user meets, each on its own road.
  for (const char *Comando : {"AHOpciones", "HelpAbout1"}) {
    Dentro = false;
    E.Accion(Comando);
    QVERIFY2(Dentro, Comando);
  }
  P.MostrarModal = Original;
  // The modeless windows: the pattern filter and the console.
  for (const char *Comando : {"ASFiltrar", "AHConsolaTeskal"}) {
    E.Accion(Comando);
    QCoreApplication::processEvents();
    Comprobar(Comando);
  }
}

void PrimerUsoTest::helpCommandsAreNeverSilent() {
  // The help page and the read-me are shipped beside the program.
  for (const char *Archivo : {"Dravo7.html", "Readme.txt"})
    QVERIFY2(QFileInfo::exists(QString::fromStdString(ExePath) + Archivo), Archivo);
  // Without them (or without a viewer), each command says why instead of doing nothing.
  TPrograma E;
  std::string Antes = ExePath;
  ExePath = E.Ruta("vacia/").toStdString();
  for (const char *Accion : {"AHtmlHelp", "HelpReadme"}) {
    E.Mostrados.clear();
    E.Accion(Accion);
    QCOMPARE(E.Mostrados.size(), 1);
    QVERIFY2(E.Mostrados.first().startsWith("!No se encontró el archivo " + E.Ruta("vacia/")), Accion);
  }
  ExePath = Antes;
}

void PrimerUsoTest::windowMenuListsTheOpenJobs() {
  TPrograma E;
  TMDIChild *A = E.Principal().AbrirDocumento(QString());
  E.Principal().AbrirDocumento(QString());
  QMenu *Menu = nullptr;
  for (QMenu *M : E.Principal().findChildren<QMenu *>())
    if (M->title() == "Ve&ntana")
      Menu = M;
  QVERIFY(Menu);
  auto Trabajos = [&] {
    emit Menu->aboutToShow();
    QStringList L;
    for (QAction *X : Menu->actions())
      if (X->property("VentanaTrabajo").toBool() && !X->isSeparator())
        L << X->text() + (X->isChecked() ? "*" : "");
    return L;
  };
  QCOMPARE(Trabajos(), (QStringList{"&1 Nuevo1", "&2 Nuevo2*"}));
  // Choosing one makes it the active job; the list does not grow on reopening.
  for (QAction *X : Menu->actions())
    if (X->text() == "&1 Nuevo1")
      X->trigger();
  QCOMPARE(E.Principal().VentanaActual(), A);
  QCOMPARE(Trabajos(), (QStringList{"&1 Nuevo1*", "&2 Nuevo2"}));
}

void PrimerUsoTest::pieceInspectorShowsItsCaptionsWhole() {
  TPrograma E;
  TMDIChild *H = E.Principal().AbrirDocumento(QString());
  TMiInspector *Ins = H->Cuerpo()->InsPieza;
  int Ancho = Ins->Grid()->columnWidth(0);
  // Each caption with the indentation of a row inside a category.
  for (const char *Nombre : {"Largo", "Cantidad", "Descripción"})
    QVERIFY2(Ins->fontMetrics().horizontalAdvance(QString::fromUtf8(Nombre)) + 30 <= Ancho, Nombre);
}

void PrimerUsoTest::closingAProgressWindowKeepsTheActiveJob() {
  TPrograma E;
  QVERIFY(QTest::qWaitForWindowActive(&E.Principal()));
  TMDIChild *A = E.Principal().AbrirDocumento(QString());
  LlenarMuestra(A->Vix());
  TMDIChild *B = E.Principal().AbrirDocumento(QString());
  LlenarMuestra(B->Vix());
  QMdiArea *Mdi = E.Principal().findChild<QMdiArea *>();
  auto Activar = [&](TMDIChild *H) {
    Mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(H->parentWidget()));
    QCoreApplication::processEvents();
    QCOMPARE(E.Principal().VentanaActual(), H);
  };
  // Each job calculated; its progress window stays with "Cerrar".
  for (TMDIChild *H : {A, B}) {
    Activar(H);
    Calcular(E, H);
    QVERIFY(H->GetVentanaCalculo()->isVisible());
  }
  struct {
    TMDIChild *Activa, *Cierra;
  } Casos[] = {{A, B}, {B, A}};
  for (const auto &C : Casos) {
    Activar(C.Activa);
    TFrmCalc *F = C.Cierra->GetVentanaCalculo();
    F->show();
    F->activateWindow();
    QCoreApplication::processEvents();
    QTest::mouseClick(F->btCancelar, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!F->isVisible());
    // The program's window takes the keys back, in the job the user was in.
    QCOMPARE(QApplication::activeWindow(), &E.Principal());
    QCOMPARE(E.Principal().VentanaActual(), C.Activa);
    QCOMPARE(Mdi->activeSubWindow(), C.Activa->parentWidget());
    QVERIFY(QApplication::focusWidget() && C.Activa->isAncestorOf(QApplication::focusWidget()));
  }
  // The usual case: the job calculated is the one the user is in, and its
  // progress window had the keys until "Cerrar".
  for (TMDIChild *H : {A, B}) {
    Activar(H);
    Calcular(E, H);
    TFrmCalc *F = H->GetVentanaCalculo();
    F->activateWindow();
    QCoreApplication::processEvents();
    QTest::mouseClick(F->btCancelar, Qt::LeftButton);
    QCoreApplication::processEvents();
    QVERIFY(!F->isVisible());
    QCOMPARE(QApplication::activeWindow(), &E.Principal());
    QCOMPARE(E.Principal().VentanaActual(), H);
    QCOMPARE(Mdi->activeSubWindow(), H->parentWidget());
    QVERIFY(QApplication::focusWidget() && H->isAncestorOf(QApplication::focusWidget()));
  }
}

void PrimerUsoTest::qtsOwnDialogsSpeakTheInterfaceLanguage() {
  TPrograma E;
  // The buttons Qt puts on questions and file dialogs.
  QDialogButtonBox Botones(QDialogButtonBox::Cancel | QDialogButtonBox::Yes);
  QCOMPARE(Botones.button(QDialogButtonBox::Cancel)->text().remove('&'), QString("Cancelar"));
  QCOMPARE(Botones.button(QDialogButtonBox::Yes)->text().remove('&'), QString("Sí"));
  // What Qt reads from the locale (the types and dates of a file list) and the
  // print dialog's page list, which Qt's Spanish lacks.
  QCOMPARE(QLocale().language(), QLocale::Spanish);
  QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), QString("Páginas"));
}

// The captions of Grid's visible columns that do not fit their column.
QStringList TitulosCortados(TMiGrid *Grid) {
  QHeaderView *H = Grid->Vista()->horizontalHeader();
  int Margen = 2 * H->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, H);
  QStringList L;
  for (int C = 0; C < H->count(); ++C) {
    QString T = Grid->Vista()->model()->headerData(C, Qt::Horizontal, Qt::DisplayRole).toString();
    if (!H->isSectionHidden(C) && H->fontMetrics().horizontalAdvance(T) + Margen > H->sectionSize(C))
      L << T;
  }
  return L;
}

void PrimerUsoTest::gridHeadersShowTheirCaptionsWholeAndKeepTheUsersWidths() {
  TPrograma E;
  TMDIChild *H = E.Principal().AbrirDocumento(QString());
  TChildWin *W = H->Cuerpo();
  for (TMiGrid *G : {W->sgPiezas, W->sgMateriales, W->sgResultados})
    QVERIFY2(TitulosCortados(G).isEmpty(), qPrintable(TitulosCortados(G).join(", ")));
  // The user narrows a column on purpose: the next job window keeps that width.
  QHeaderView *Cab = W->sgPiezas->Vista()->horizontalHeader();
  int Columna = -1;
  for (int C = 0; C < Cab->count(); ++C)
    if (W->sgPiezas->Vista()->model()->headerData(C, Qt::Horizontal, Qt::DisplayRole).toString() == "Descripción")
      Columna = C;
  QVERIFY(Columna > 0);
  Cab->resizeSection(Columna, 41);
  TMDIChild *Otra = E.Principal().AbrirDocumento(QString());
  QCOMPARE(Otra->Cuerpo()->sgPiezas->Vista()->horizontalHeader()->sectionSize(Columna), 41);
}

// The visible tool bars row by row, each row from left to right.
QList<QStringList> FilasDeBarras(TMainForm &P) {
  QMap<int, QMap<int, QString>> Filas;
  for (int I = 0; I < 6; ++I)
    if (P.Barra(I)->isVisible())
      Filas[P.Barra(I)->y()][P.Barra(I)->x()] = P.Barra(I)->objectName();
  QList<QStringList> L;
  for (const auto &F : Filas)
    L << QStringList(F.values());
  return L;
}

void PrimerUsoTest::toolBarLayoutSurvivesARestart() {
  QTemporaryDir Carpeta;
  qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
  const QList<QStringList> Arreglo{{"tbrEstandard", "tbrUbi"}, {"tbrPatron", "tbrSolucion"}, {"tbrAjuste", "tbrReporte"}};
  auto Abrir = [] {
    auto A = std::make_unique<TArranque>(QStringList{});
    A->Principal().resize(1100, 700);
    A->Principal().show();
    QCoreApplication::processEvents();
    return A;
  };
  {
    auto A = Abrir();
    TMainForm &P = A->Principal();
    // The user drags the bars into three rows of two.
    for (int I = 0; I < 6; ++I)
      P.removeToolBar(P.Barra(I));
    for (int F = 0; F < Arreglo.size(); ++F) {
      if (F > 0)
        P.addToolBarBreak();
      for (const QString &N : Arreglo[F]) {
        QToolBar *B = P.findChild<QToolBar *>(N);
        P.addToolBar(Qt::TopToolBarArea, B);
        B->show();
      }
    }
    QCoreApplication::processEvents();
    QCOMPARE(FilasDeBarras(P), Arreglo);
    // One bar hidden by the user keeps its place for when it comes back.
    P.Accion("AVTBAjuste")->trigger();
    QVERIFY(!P.Barra(3)->isVisible());
    P.Salir();

  }
  {
    auto A = Abrir();
    TMainForm &P = A->Principal();
    QCOMPARE(FilasDeBarras(P), (QList<QStringList>{{"tbrEstandard", "tbrUbi"}, {"tbrPatron", "tbrSolucion"}, {"tbrReporte"}}));
    P.Accion("AVTBAjuste")->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(FilasDeBarras(P), Arreglo);
    P.Salir();
  }
  auto A = Abrir();
  QCOMPARE(FilasDeBarras(A->Principal()), Arreglo);
  A->Principal().Salir();
}

void PrimerUsoTest::toolButtonsShowIconsWithTheirCaptionAsTip() {
  TPrograma E;
  for (int I = 0; I < 6; ++I)
    for (QAction *A : E.Principal().Barra(I)->actions()) {
      if (A->isSeparator())
        continue;
      QVERIFY2(!A->icon().isNull(), qPrintable(A->objectName()));
      QVERIFY2(!A->icon().pixmap(24, 24).isNull(), qPrintable(A->objectName()));
      QString Titulo = A->text().remove('&');
      QVERIFY2(A->toolTip().startsWith(Titulo.left(Titulo.size() - (Titulo.endsWith("...") ? 3 : 0))),
               qPrintable(A->toolTip()));
      auto *Boton = qobject_cast<QToolButton *>(E.Principal().Barra(I)->widgetForAction(A));
      QVERIFY(Boton);
      QCOMPARE(Boton->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
  // The standard commands come from the icon theme the system ships.
  QVERIFY(QIcon::hasThemeIcon("document-open"));
}

QTEST_MAIN(PrimerUsoTest)
#include "PrimerUsoTest.moc"
