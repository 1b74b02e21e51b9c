// MainFormTest.cpp - the program starting, opening, saving and closing jobs,
// and ending, with the dialogs answered by the test.
#include "shell/Arranque.h"
#include "CarpetasPrueba.h"
#include "shell/Globales.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"
#include "shell/MiDclGlobals.h"
#include "shell/MiStatusBar.h"

#include "model/AplDravo.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/VixExcepciones.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>

namespace {

// One configuration folder per test, and a record of what the program asked and said.
struct TEscenario {
  // Declared before Programa, and so destroyed after it: the folder is still there when the
  // program writes its settings on ending.
  QTemporaryDir Carpeta;
  // Answers to the coming questions, taken from the front, one for each '?' message. A test fills
  // it just before the action that asks. When it is empty, the question gets the default that its
  // caller passed.
  std::deque<int> Respuestas;
  // Every message in order, its kind in front as one character: '?' for a question, '!' for the
  // errors these tests provoke. "!Sin trabajo activo" is thus an error whose text is "Sin trabajo
  // activo".
  QStringList Mostrados;
  // What the replaced dialogs return. They are read when a dialog would open, so a test may set
  // them after the program has started.
  QStringList Abrir;
  QString GuardarComo;
  std::unique_ptr<TArranque> Programa;
  // Read in the initialiser list, before the constructor's body puts this scenario's own folder
  // into the variable.
  QByteArray ConfigAnterior;

  // Preparar may fill the settings store before the program starts.
  explicit TEscenario(const QStringList &Argumentos = {}, const std::function<void(QSettings &)> &Preparar = {})
      : ConfigAnterior(qgetenv("XDG_CONFIG_HOME")) {
    // Has to be in place before TArranque is made, so that the program keeps its settings in this
    // folder and not in the user's.
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    if (Preparar) {
      // The block ends S before the program starts, and its destructor writes the values to the
      // file that the program will read.
      QSettings S(Ajustes(), QSettings::IniFormat);
      Preparar(S);
    }
    Programa = std::make_unique<TArranque>(Argumentos);
    // Installed once the program exists, so a message raised inside TArranque's constructor would
    // not be recorded. The lambda holds this: the scenario must stay where it was built.
    Programa->Servicios().Responder = [this](char Tipo, const std::string &Msg, int Defecto, bool) {
      Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
      // Anything but a question is answered OK without touching Respuestas, so the queue counts
      // questions and not messages.
      if (Tipo != '?')
        return mrOk;
      if (Respuestas.empty())
        return Defecto;
      int R = Respuestas.front();
      Respuestas.pop_front();
      return R;
    };
    Principal().ElegirArchivosAbrir = [this] { return Abrir; };
    Principal().ElegirArchivoGuardar = [this](const QString &) { return GuardarComo; };
  }
  // The program writes its settings as it ends: into this scenario's
  // folder, and a scenario made inside another gives the outer one its
  // folder back.
  ~TEscenario() {
    // Ended by hand here, because members are destroyed after this body: by then the variable
    // would point at the previous folder again. Mostrados and Respuestas, which the responder
    // uses, are also still alive.
    Programa.reset();
    qputenv("XDG_CONFIG_HOME", ConfigAnterior);
  }
  TMainForm &Principal() { return Programa->Principal(); }
  QString Ruta(const QString &Nombre) const { return Carpeta.filePath(Nombre); }
  // Names the settings file without creating it, so a test can also check that nothing has been
  // written yet.
  QString Ajustes() const { return Carpeta.filePath("config/Tarvelo/Dravo 7.ini"); }
  // Writes a real job file with one piece whose code carries the file's name. The job lives only
  // inside this function, so the program later opens it from disk.
  void EscribirTrabajo(const QString &Nombre) {
    TVix V;
    V.GetPiezas()->Agregar()->SetCodigo("pieza de " + Nombre.toStdString());
    V.Guardar(Ruta(Nombre).toStdString());
  }
  // Runs a command as the user would. The state is refreshed first, since enabling is worked out
  // in ActualizarAcciones, and it is checked because trigger() on a disabled action does nothing
  // and would pass unnoticed. A failed QVERIFY2 returns from this helper, not from the test that
  // called it.
  void Accion(const char *Nombre) {
    Principal().ActualizarAcciones();
    QAction *A = Principal().Accion(Nombre);
    QVERIFY2(A && A->isEnabled(), Nombre);
    A->trigger();
  }
};

} // namespace

// Each slot that needs the program builds its own TEscenario, while the engine and its data folder
// Datos are shared by the whole run. Qt Test runs initTestCase first and then the slots in the
// order declared, so a slot must undo what it leaves in the shared folder.
class MainFormTest : public QObject {
  Q_OBJECT
  QTemporaryDir Datos;
private slots:
  void initTestCase() { IniciarMotorEnCarpeta(Datos); }
  void defaultScriptOfTheDataFolderRunsWithoutArguments();
  void startsOpensSavesClosesAndWritesItsSettings();
  void cancelOnTheFirstQuestionKeepsEverythingOpen();
  void startUpTemplateMakesAnUnnamedJob();
  void startUpScriptRunsAndItsErrorsAreShown();
  void startUpScriptNameIsNeverSplicedUnescaped();
  void jobCommandsNeedAnActiveJobWindow();
  void missingRecentFileIsRemovedAndReported();
  void recentReportOpensIntoTheCurrentJobWindow();
  void powerOffOnlyAfterEveryJobWindowClosed();
  void progressCancelsOnAKeyPressedDuringIt();
  void noJobClosesUnderARunningProgress();
  void hintWindowShowsAndHides();
  void exitCommandEndsTheEventLoop();
  void maximisedAtExitKeepsTheNormalBounds();
  void engineReachesTheJobWindowsThroughTheApplicationObject();
  void scriptsReachTheConsoleAsTheScriptWindow();
  void scriptsShowHideAndCloseJobWindows();
  void menuPlugInsJoinTheToolsMenuAndRunGuarded();
  void cutTreeCommandsFollowTheActiveJobWindow();
};

void MainFormTest::startsOpensSavesClosesAndWritesItsSettings() {
  // A column setting stored before must survive a run that never binds it.
  TEscenario E({}, [](QSettings &S) { S.setValue("Fields/$400001", "Largo;$3;60"); });
  // Starting must not write the environment record; it appears when the program ends, as checked
  // below.
  QVERIFY(!QSettings(E.Ajustes(), QSettings::IniFormat).contains("Environment"));
  QCOMPARE(E.Principal().windowTitle(), QString("Dravo 7"));
  E.Principal().AlOcio(); // the start-up file: none
  QVERIFY(E.Principal().Ventanas().empty());

  // A new job from a template is unnamed.
  TVix Plantilla;
  Plantilla.Guardar(E.Ruta("modelo.pla").toStdString());
  // Stands in for the template dialog: the path goes out through P, and true means that the user
  // accepted.
  E.Principal().ElegirPlantilla = [&](QString &P) {
    P = E.Ruta("modelo.pla");
    return true;
  };
  E.Accion("AFNuevo");
  QCOMPARE(E.Principal().Ventanas().size(), size_t(1));
  TMDIChild *Nuevo = E.Principal().VentanaActual();
  QCOMPARE(Nuevo->Vix().GetNombre(), std::string("Nuevo1"));
  QVERIFY(Nuevo->Vix().GetArchivo().empty());

  // Three jobs at once, in the dialog's order; the last one is current.
  for (const char *N : {"a.vix", "b.vix", "c.vix"})
    E.EscribirTrabajo(N);
  // The unnamed job already holds place 0, so a.vix lands at index 1 and c.vix at 3, with four
  // windows in all.
  E.Abrir = {E.Ruta("a.vix"), E.Ruta("b.vix"), E.Ruta("c.vix")};
  E.Accion("AFAbrir");
  QCOMPARE(E.Principal().Ventanas().size(), size_t(4));
  QCOMPARE(E.Principal().Ventanas()[1]->Vix().GetNombre(), std::string("a"));
  QCOMPARE(E.Principal().Ventanas()[3]->Vix().GetNombre(), std::string("c"));
  QCOMPARE(E.Principal().VentanaActual(), E.Principal().Ventanas()[3]);

  // Saving a modified job with a file writes it under its own name.
  TMDIChild *C = E.Principal().VentanaActual();
  C->Vix().SetNotas("cambiado");
  QVERIFY(!C->Vix().Tiene(eGuardado));
  E.Accion("AFGuardar");
  QVERIFY(C->Vix().Tiene(eGuardado));
  // Read back through a fresh job, so the check sees what is on disk and not what the window holds
  // in memory.
  TVix Releido;
  Releido.Abrir(E.Ruta("c.vix").toStdString());
  QCOMPARE(Releido.GetNotas(), std::string("cambiado"));

  // Closing the modified unnamed job: Yes asks for a name and saves there.
  Nuevo->Vix().SetNotas("nuevo");
  // c.vix is current after the opening, and AFCerrar works on the current window; the unnamed job
  // has to be made current first.
  E.Principal().Activada(Nuevo);
  E.Respuestas = {mrYes};
  E.GuardarComo = E.Ruta("nuevo1.vix");
  E.Accion("AFCerrar");
  // The closed window goes through Qt's deferred delete. No event loop is running here, so the
  // pending deletions are sent by hand before the windows are counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(E.Principal().Ventanas().size(), size_t(3));
  QVERIFY(E.Mostrados.last().startsWith("?El vixorio Nuevo1"));
  QVERIFY(QFileInfo::exists(E.Ruta("nuevo1.vix")));

  // No answer is queued: a and b were not changed and c has been saved.
  QVERIFY(E.Principal().Salir());
  // Called here, without waiting for the scenario to end, so that the settings can be read while
  // its folder still exists.
  E.Programa->Terminar();

  QSettings S(E.Ajustes(), QSettings::IniFormat);
  QByteArray B = S.value("Environment").toByteArray();
  QCOMPARE(B.size(), 768);
  // The lengths are given because the bytes contain zeros: a QByteArray made from the literal
  // alone would stop at the first one.
  QCOMPARE(B.mid(442, 5), QByteArray("\x01\x01\x01\x01\x00", 5));
  // The last four bytes of the record: 764 + 4 = 768.
  QCOMPARE(B.mid(764, 4), QByteArray("\x02\x00\x00\x00", 4));
  QCOMPARE(S.value("Default").toString(), QString("728"));
  QCOMPARE(S.value("Fields/$400001").toString(), QString("Largo;$3;60"));
  QStringList Recientes;
  // Four entries for the four jobs closed: the one saved as nuevo1.vix, then a, b and c at the
  // exit.
  for (int I = 0; I < 4; ++I)
    Recientes << S.value("Launch Files/File" + QString::number(I)).toString();
  QCOMPARE(Recientes.first(), E.Ruta("c.vix")); // the last one closed comes first
  QVERIFY(Recientes.contains(E.Ruta("nuevo1.vix")));
}

void MainFormTest::cancelOnTheFirstQuestionKeepsEverythingOpen() {
  TEscenario E;
  for (const char *N : {"a.vix", "b.vix"})
    E.EscribirTrabajo(N);
  E.Abrir = {E.Ruta("a.vix"), E.Ruta("b.vix")};
  E.Accion("AFAbrir");
  // Both jobs are modified, so each would ask by itself; a single question recorded below shows
  // that the second was not reached.
  for (TMDIChild *V : E.Principal().Ventanas())
    V->Vix().SetNotas("sin guardar");
  QFileInfo Antes(E.Ruta("a.vix"));
  E.Respuestas = {mrCancel};
  E.Principal().close(); // the window manager's close runs the exit command
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(E.Principal().Ventanas().size(), size_t(2));
  QVERIFY(E.Principal().isVisible());
  QCOMPARE(E.Mostrados.size(), 1); // one question only: the exit stopped there
  // Nothing prepared this file, so its absence shows that a cancelled exit writes no settings.
  QVERIFY(!QFileInfo::exists(E.Ajustes()));
  QCOMPARE(QFileInfo(E.Ruta("a.vix")).lastModified(), Antes.lastModified());
  // One No for each job still modified; now the exit goes through.
  E.Respuestas = {mrNo, mrNo};
  QVERIFY(E.Principal().Salir());
}

void MainFormTest::startUpTemplateMakesAnUnnamedJob() {
  QTemporaryDir D;
  TVix Plantilla;
  Plantilla.GetPiezas()->Agregar()->SetCodigo("de plantilla");
  // The extension is in capitals on purpose: the file must still be taken as a template, which
  // shows in the job having no file of its own.
  QString Archivo = D.filePath("MODELO.PLA");
  Plantilla.Guardar(Archivo.toStdString());
  TEscenario E({Archivo});
  E.Principal().AlOcio();
  QCOMPARE(E.Principal().Ventanas().size(), size_t(1));
  TVix &V = E.Principal().VentanaActual()->Vix();
  // With no file name, saving has to ask for one, so the template is not overwritten by the job
  // made from it.
  QVERIFY(V.GetArchivo().empty());
  QCOMPARE(V.GetPiezas()->Contador(), 1);
  E.Principal().AlOcio(); // only once
  QCOMPARE(E.Principal().Ventanas().size(), size_t(1));
  E.Respuestas = {mrNo};
  QVERIFY(E.Principal().Salir());
}

void MainFormTest::startUpScriptRunsAndItsErrorsAreShown() {
  QTemporaryDir D;
  QString Bueno = D.filePath("bien.TeSk");
  // The stream is a temporary that closes at the end of the statement, so the script is complete
  // on disk before the program starts. The mixed case of the extension is part of the test.
  std::ofstream(Bueno.toStdString()) << "(+ 1 2)\n";
  {
    TEscenario E({Bueno});
    E.Principal().AlOcio();
    QVERIFY2(E.Mostrados.isEmpty(), qPrintable(E.Mostrados.join('\n')));
    // An empty message list would look the same had the start-up not run at all, so the flag is
    // checked too.
    QVERIFY(E.Principal().InicioEjecutado);
  }
  QString Malo = D.filePath("mal.tesk");
  // The closing parenthesis is left out so that the script cannot be compiled.
  std::ofstream(Malo.toStdString()) << "(+ 1 2\n";
  TEscenario E({Malo});
  E.Principal().AlOcio();
  QCOMPARE(E.Mostrados.size(), 1);
  QVERIFY(E.Mostrados.first().startsWith('!'));
  QVERIFY(E.Principal().isVisible()); // the program keeps running
}

void MainFormTest::startUpScriptNameIsNeverSplicedUnescaped() {
  QCOMPARE(FuenteInclusion("/tmp/a b.tesk"), std::string("(include \"/tmp/a b.tesk\")"));
  // Spliced in as it stands, this name would give (include "/tmp/x") (sale) (".tesk"): its quote
  // ends the string early and the rest is read as code. FuenteInclusion throws instead of building
  // such a source, and does the same for a line break.
  QVERIFY_THROWS_EXCEPTION(EVix, FuenteInclusion("/tmp/x\") (sale) (\".tesk"));
  QVERIFY_THROWS_EXCEPTION(EVix, FuenteInclusion("/tmp/x\n.tesk"));
}

void MainFormTest::jobCommandsNeedAnActiveJobWindow() {
  TEscenario E;
  TMainForm &P = E.Principal();
  P.ActualizarAcciones();
  QVERIFY(P.Accion("AFNuevo")->isEnabled());
  QVERIFY(P.Accion("AFAbrir")->isEnabled());
  QVERIFY(!P.Accion("AFGuardarComo")->isEnabled());
  QVERIFY(!P.Accion("AFCerrarTodo")->isEnabled());
  TMDIChild *V = P.AbrirDocumento(QString());
  P.ActualizarAcciones();
  QVERIFY(P.Accion("AFGuardarComo")->isEnabled());
  QVERIFY(!P.Accion("AFGuardar")->isEnabled()); // nothing to save yet
  V->Vix().SetNotas("x");
  P.ActualizarAcciones();
  QVERIFY(P.Accion("AFGuardar")->isEnabled());
  // The parent is the frame in the MDI area. A minimised job no longer counts as active, so the
  // commands on one job go off, while AFCerrarTodo stays on because the window is still open.
  V->parentWidget()->showMinimized();
  P.ActualizarAcciones();
  QVERIFY(!P.Accion("AFGuardar")->isEnabled());
  QVERIFY(!P.Accion("AFGuardarComo")->isEnabled());
  QVERIFY(P.Accion("AFCerrarTodo")->isEnabled());
  // Set before the frame is restored: with the window normal again, the calculation is the one
  // reason left for the command to be disabled.
  V->Vix().Incluir(eOptimizando);
  V->parentWidget()->showNormal();
  P.ActualizarAcciones();
  QVERIFY(!P.Accion("AFGuardarComo")->isEnabled());
  V->Vix().Excluir(eOptimizando);
  E.Respuestas = {mrNo};
  QVERIFY(P.Salir());
}

void MainFormTest::missingRecentFileIsRemovedAndReported() {
  QTemporaryDir D;
  // A path in an existing folder where no file is ever created.
  QString Perdido = D.filePath("perdido.vix");
  TEscenario E;
  E.Principal().AgregarRecienteVixorio(Perdido);
  QMenu *Menu = nullptr;
  // The menu is found by its translated title, mnemonic included; changing that text in the
  // program means changing it here.
  for (QMenu *M : E.Principal().findChildren<QMenu *>())
    if (M->title() == QObject::tr("Abrir &reciente"))
      Menu = M;
  QVERIFY(Menu);
  QCOMPARE(Menu->actions().size(), 1);
  Menu->actions().first()->trigger(); // the handler raises; the guard shows it
  QCOMPARE(E.Mostrados.size(), 1);
  QCOMPARE(E.Mostrados.first(), "!No se encontró el archivo " + Perdido);
  QVERIFY(Globales().RecientesVix.empty());
  QVERIFY(E.Principal().Salir());
}

void MainFormTest::recentReportOpensIntoTheCurrentJobWindow() {
  TEscenario E;
  const QString Archivo = E.Ruta("largos.rpz"), Malo = E.Ruta("malo.rpz");
  {
    // The report is built on Modelo, so it is declared after it and destroyed first. The block
    // leaves just the file behind.
    TVix Modelo;
    TReporte R(&Modelo);
    R.AgregarCampo(2, mpPieza);
    R.SetTitulo("Largos");
    R.Guardar(Archivo.toStdString());
  }
  {
    std::ofstream(Malo.toStdString()) << "no es un reporte";
  }
  TMainForm &P = E.Principal();
  P.AgregarRecienteReporte(Archivo);
  P.AgregarRecienteReporte(Malo);
  QMenu *Menu = nullptr;
  for (QMenu *M : P.findChildren<QMenu *>())
    if (M->title() == QObject::tr("Reportes recientes"))
      Menu = M;
  QVERIFY(Menu);
  // The entries show the bare file name although the list keeps full paths. The lambda returns as
  // soon as it has triggered one, so it does not go on through a menu that the command may have
  // rearranged; QFAIL is reached when no entry has that name.
  auto Pulsar = [&](const QString &Nombre) {
    for (QAction *A : Menu->actions())
      if (A->text() == Nombre)
        return A->trigger();
    QFAIL(qPrintable(Nombre));
  };
  // Without a job window the user is told why nothing opens; the list keeps the file.
  Pulsar("largos.rpz");
  QCOMPARE(E.Mostrados.size(), 1);
  QVERIFY(E.Mostrados.first().startsWith('!'));
  QVERIFY(E.Mostrados.first().contains(Archivo));
  // Both files stay listed: lacking a window is no fault of the file, unlike the missing file of
  // the previous test, which is dropped.
  QCOMPARE(Globales().RecientesRep.size(), size_t(2));

  TMDIChild *V = P.AbrirDocumento(QString());
  TChildWin &W = *V->Cuerpo();
  Pulsar("largos.rpz");
  QCOMPARE(V->Vix().GetReportes()->Contador(), 1);
  QCOMPARE(W.dtbReportes->count(), 1);
  QCOMPARE(W.HojaActual(), int32_t(TChildWin::tbReportes));
  QCOMPARE(W.pnTituloReportes->text(), QString("Largos"));
  QCOMPARE(QString::fromStdString(Globales().RecientesRep.front()), Archivo); // moved to the top
  // A damaged file is refused with the reader's message and adds nothing.
  E.Mostrados.clear();
  Pulsar("malo.rpz");
  QCOMPARE(E.Mostrados.size(), 1);
  QVERIFY(E.Mostrados.first().startsWith('!'));
  QCOMPARE(V->Vix().GetReportes()->Contador(), 1);
  QCOMPARE(W.pnTituloReportes->text(), QString("Largos"));
  E.Respuestas = {mrNo, mrNo};
  QVERIFY(P.Salir());
}

void MainFormTest::powerOffOnlyAfterEveryJobWindowClosed() {
  TEscenario E;
  int Apagados = 0;
  // Replaces the real power-off with a counter, so the test can tell whether and how often it
  // would have happened.
  E.Principal().ApagarSistema = [&] { ++Apagados; };
  TMDIChild *V = E.Principal().AbrirDocumento(QString());
  V->Vix().SetNotas("x");
  E.Respuestas = {mrCancel};
  QVERIFY(!E.Principal().SalirYApagar());
  QCOMPARE(Apagados, 0);
  V->Vix().Incluir(eCalculando); // a running calculation refuses the close
  // The user agrees to lose the changes, yet the running calculation still stops the close, and
  // with it the power-off.
  E.Respuestas = {mrNo};
  QVERIFY(!E.Principal().SalirYApagar());
  QCOMPARE(Apagados, 0);
  V->Vix().Excluir(eCalculando);
  // Assigned and not appended, so an answer left unused by the refused attempt cannot linger in
  // the queue.
  E.Respuestas = {mrNo};
  QVERIFY(E.Principal().SalirYApagar());
  QCOMPARE(Apagados, 1);
}

void MainFormTest::progressCancelsOnAKeyPressedDuringIt() {
  TEscenario E;
  TMiStatusBar *B = E.Principal().GetStatusBar();
  // Posted, not sent: the key waits in Qt's queue, which owns the event, until a progress call
  // lets events run. That is how a key pressed during long work arrives.
  auto Tecla = [&] {
    QCoreApplication::postEvent(&E.Principal(), new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
  };
  // A key pressed before the progress does not cancel it.
  Tecla();
  // 'I' starts a progress, 'P' moves it and 'F' ends it. The key queued above must be discarded by
  // the start, or the first step would be cancelled by it.
  E.Principal().MostrarProgreso('I', 10, "Trabajando", true);
  QVERIFY(B->GetPanel(0).endsWith("(pulse una tecla para cancelar)"));
  // Step 5 of 10, so half of the text's width is expected to be inverted. In the default rounding
  // mode a width of 45 gives 22.5 and so 22, while 47 gives 23.5 and so 24.
  E.Principal().MostrarProgreso('P', 5, "", false);
  // Halves round to even, as the bar always did.
  QCOMPARE(B->AnchoInvertido(), int(std::nearbyint(B->AnchoTexto() / 2.0)));
  Tecla();
  // The step itself throws, which is how the working code is interrupted. The progress is already
  // over by then, so no 'F' follows.
  QVERIFY_THROWS_EXCEPTION(EProgresoCancelado, E.Principal().MostrarProgreso('P', 0, "", false));
  QVERIFY(!B->EnProgreso());
  // Without cancel a key changes nothing; a maximum of 0 inverts nothing.
  E.Principal().MostrarProgreso('I', 0, "Otro", false);
  Tecla();
  E.Principal().MostrarProgreso('P', 3, "", false);
  E.Principal().MostrarProgreso('P', 0, "", false);
  // With a maximum of 0 there is no proportion to work out: steps 3 and 0 both leave the bar
  // without inverted width.
  QCOMPARE(B->AnchoInvertido(), 0);
  E.Principal().MostrarProgreso('F', 0, "", false);
  QVERIFY(!B->EnProgreso());
  QVERIFY(B->RepintarPendiente);
  // Hints never cover a progress, and give the panel's text back when they end.
  B->SetPanel(0, "texto");
  B->MostrarHint("Abre un vixorio");
  QCOMPARE(B->GetPanel(0), QString("Abre un vixorio"));
  B->MostrarHint(QString());
  QCOMPARE(B->GetPanel(0), QString("texto"));
  E.Principal().MostrarProgreso('I', 2, "Largo", false);
  B->MostrarHint("Abre un vixorio");
  QCOMPARE(B->GetPanel(0), QString("Largo"));
  E.Principal().MostrarProgreso('F', 0, "", false);
  QCOMPARE(B->GetPanel(0), QString("texto"));
  QVERIFY(E.Principal().Salir());
}

void MainFormTest::noJobClosesUnderARunningProgress() {
  TEscenario E;
  TMDIChild *V = E.Principal().AbrirDocumento(QString());
  // A QPointer turns null if the frame is destroyed, so the check after the refused close cannot
  // read a dead window.
  QPointer<QMdiSubWindow> Marco = qobject_cast<QMdiSubWindow *>(V->parentWidget());
  E.Principal().MostrarProgreso('I', 4, "Generando", true);
  // A close request that arrives while the work lets events run is refused.
  QMetaObject::invokeMethod(Marco, [&] { Marco->close(); }, Qt::QueuedConnection);
  // This step lets the queued events run, and the close request posted above is delivered inside
  // it.
  E.Principal().MostrarProgreso('P', 1, "", false);
  QVERIFY(!E.Principal().Accion("AFSalir")->isChecked());
  QVERIFY(Marco && Marco->isVisible());
  QCOMPARE(E.Principal().Ventanas().size(), size_t(1));
  QVERIFY(!E.Principal().Salir());
  // Once the progress has ended, the same exit that was refused a moment ago succeeds.
  E.Principal().MostrarProgreso('F', 0, "", false);
  QVERIFY(E.Principal().Salir());
}

void MainFormTest::hintWindowShowsAndHides() {
  TMiHintWindow &H = HintGrids();
  H.MostrarHint(QPoint(10, 10), "un texto largo de celda", nullptr);
  QVERIFY(H.Visible());
  H.OcultarHint();
  QVERIFY(!H.Visible());
}

void MainFormTest::exitCommandEndsTheEventLoop() {
  TEscenario E;
  E.Principal().AbrirDocumento(QString());
  // Queued before the loop exists, so it fires once Ejecutar is running. The new job is unmodified
  // and asks nothing; if the command did not end the loop, Ejecutar would not return.
  QTimer::singleShot(0, &E.Principal(), [&] { E.Accion("AFSalir"); });
  QCOMPARE(E.Programa->Ejecutar(), 0);
  QVERIFY(!E.Principal().isVisible());
  QVERIFY(E.Principal().Ventanas().empty());
}

void MainFormTest::maximisedAtExitKeepsTheNormalBounds() {
  TEscenario E;
  E.Principal().setGeometry(40, 50, 640, 480);
  E.Principal().Salir();
  E.Programa->Terminar();
  // E is still alive here, so its settings file can be read. Only the environment record is
  // copied, and the bounds checked next must therefore come from it.
  TEscenario Segunda({}, [&](QSettings &S) {
    QSettings Primera(E.Ajustes(), QSettings::IniFormat);
    S.setValue("Environment", Primera.value("Environment"));
  });
  QCOMPARE(Segunda.Principal().geometry(), QRect(40, 50, 640, 480));
  // The record must say maximised and yet keep 40, 50, 640, 480, so that a later start can go back
  // to the normal size.
  Segunda.Principal().showMaximized();
  QVERIFY(Segunda.Principal().Salir());
  Segunda.Programa->Terminar();
  QSettings S(Segunda.Ajustes(), QSettings::IniFormat);
  QByteArray B = S.value("Environment").toByteArray();
  QCOMPARE(int(B[1]), 2); // maximised
  TEntorno Leido;
  Leido.AsignarBytes(B.toStdString());
  QCOMPARE(QRect(Leido.GetIzquierda(), Leido.GetArriba(), Leido.GetAncho(), Leido.GetAlto()), QRect(40, 50, 640, 480));
}

void MainFormTest::defaultScriptOfTheDataFolderRunsWithoutArguments() {
  // The name is joined without a separator, so MyAppDataPath has to end with one.
  std::string Defecto = MyAppDataPath + "default.tesk";
  std::ofstream(Defecto) << "(+ 1\n"; // a compile error shows that it ran
  {
    TEscenario E;
    E.Principal().AlOcio();
    QCOMPARE(E.Mostrados.size(), 1);
    QVERIFY(E.Mostrados.first().startsWith('!'));
    // An argument takes its place.
    TVix V;
    V.Guardar(E.Ruta("a.vix").toStdString());
    // The faulty default script is still in the folder, so having no message here proves that it
    // was not run. This scenario sits inside E and gives it back its settings folder on ending.
    TEscenario Con({E.Ruta("a.vix")});
    Con.Principal().AlOcio();
    QVERIFY(Con.Mostrados.isEmpty());
    QCOMPARE(Con.Principal().Ventanas().size(), size_t(1));
    QVERIFY(Con.Principal().Salir());
  }
  // The data folder is shared by the whole run: left there, the script would fail in each later
  // test that starts without arguments and calls AlOcio.
  std::remove(Defecto.c_str());
}

void MainFormTest::engineReachesTheJobWindowsThroughTheApplicationObject() {
  TEscenario E;
  TAplDravo &A = E.Principal().Aplicacion();
  QCOMPARE(AplDravo, &A);
  QCOMPARE(A.GetContador(), 0);
  QVERIFY(!A.GetVixActual());
  TVix *Primero = A.CrearVix();
  QVERIFY(Primero);
  TVix V;
  V.Guardar(E.Ruta("b.vix").toStdString());
  TVix *Segundo = A.AbrirVix(E.Ruta("b.vix").toStdString());
  QCOMPARE(A.GetContador(), 2);
  QCOMPARE(A.GetVixActual(), Segundo);
  QCOMPARE(Segundo->GetNombre(), std::string("b"));
  // Items count from 1. The cast makes both sides pointers to the same interface, which GetIItem
  // returns.
  QCOMPARE(A.GetIItem(1), static_cast<IDravo *>(Primero));
  A.SetVixActual(Primero);
  QCOMPARE(E.Principal().VentanaActual()->Vix().GetNombre(), Primero->GetNombre());
  // Set without a final slash; VixFolder must add it, so callers can append a file name directly.
  Globales().Entorno.SetCarpetaVixorios("/datos/trabajos");
  QCOMPARE(A.VixFolder(), std::string("/datos/trabajos/"));
  // The job windows made the mask from the piece inspector's row.
  TFieldConfig *Mascara = Globales().Mascaras.Buscar(0x400005);
  QVERIFY(Mascara);
  Mascara->SetTitulo("Veta");
  QCOMPARE(A.NombreCampoUser(0x400005), std::string("Veta"));
  A.Progreso('I', 3, "Exportando", false);
  QVERIFY(E.Principal().GetStatusBar()->EnProgreso());
  A.Progreso('F', 0, "", false);
  QVERIFY(!E.Principal().GetStatusBar()->EnProgreso());
  QVERIFY(E.Principal().Salir());
}

void MainFormTest::scriptsReachTheConsoleAsTheScriptWindow() {
  TEscenario E;
  TAplDravo &A = E.Principal().Aplicacion();
  IVentanaDravo *Consola = A.GetTeskalWin();
  QVERIFY(Consola);
  QCOMPARE(Consola->NombreVentana(), std::string("TConsolaTeskal"));
  // The console the user opens from the menu is that same window.
  E.Accion("AHConsolaTeskal");
  bool Hallada = false;
  // The cast goes from the widget to the interface, so the two pointers compared have the same
  // type and identify the same object.
  for (QWidget *W : QApplication::topLevelWidgets())
    if (W->isVisible() && dynamic_cast<IVentanaDravo *>(W) == Consola)
      Hallada = true;
  QVERIFY(Hallada);
  TTeskal T;
  QCOMPARE(T.TextoResultado(T.Run("(SUBTIPO (LEE_VENTESK (APL)))", false)), std::string("TConsolaTeskal"));
  QVERIFY(E.Principal().Salir());
}

void MainFormTest::scriptsShowHideAndCloseJobWindows() {
  TEscenario E;
  TAplDravo &A = E.Principal().Aplicacion();
  // isVisible() is true only when the parents are visible too, so the frames could not be checked
  // with the main window hidden.
  E.Principal().show();
  TVix *Primero = A.CrearVix();
  TVix *Segundo = A.CrearVix();
  QCOMPARE(E.Principal().Ventanas().size(), size_t(2));
  // Looks the frame up again at each call by the address of its job, so no pointer is kept to a
  // window that a script may close. The typed null gives both returns the same type.
  auto Marco = [&](TVix *V) {
    for (TMDIChild *H : E.Principal().Ventanas())
      if (&H->Vix() == V)
        return H->parentWidget();
    return static_cast<QWidget *>(nullptr);
  };
  QVERIFY(Marco(Primero) && Marco(Primero)->isVisible());
  // An error in the script becomes the returned text, so a failed comparison prints the reason
  // instead of the exception ending the test.
  auto Correr = [](TVix *V, const char *Fuente) {
    TTeskal T(V);
    try {
      return T.TextoResultado(T.Run(Fuente, false));
    } catch (const std::exception &Error) {
      return std::string(Error.what());
    }
  };
  QCOMPARE(Correr(Primero, "(OCULTAVEN (LEE_VEN))"), std::string("<DravoWin: TChildWin>"));
  QVERIFY(!Marco(Primero)->isVisible());
  QCOMPARE(Correr(Primero, "(MUESTRAVEN (LEE_VEN))"), std::string("<DravoWin: TChildWin>"));
  QVERIFY(Marco(Primero)->isVisible());
  // A modified job asks before its window closes: No closes it unsaved.
  Segundo->GetPiezas()->Agregar();
  E.Respuestas = {mrNo};
  QCOMPARE(Correr(Segundo, "(CIERRAVEN (LEE_VEN))"), std::string("nada"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(E.Principal().Ventanas().size(), size_t(1));
  QVERIFY(E.Mostrados.size() == 1 && E.Mostrados.first().startsWith('?'));
  // CIERRA empties the job and closes its window.
  QCOMPARE(Correr(Primero, "(CIERRA)"), std::string("nada"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(E.Principal().Ventanas().empty());
  QVERIFY(E.Principal().Salir());
}

void MainFormTest::menuPlugInsJoinTheToolsMenuAndRunGuarded() {
  TEscenario E;
  TAplDravo &A = E.Principal().Aplicacion();
  A.SetCarpetaPlugIns(DRAVO_PLUGINS_PRUEBA);
  E.Principal().CargarPlugIns();
  // The plug-ins built for the tests are two; the one checked below is found by its menu text.
  QCOMPARE(A.ContadorPlugIns(), 2);
  QMenu *Herramientas = nullptr;
  for (QMenu *M : E.Principal().findChildren<QMenu *>())
    if (M->title() == QObject::tr("&Herramientas"))
      Herramientas = M;
  QVERIFY(Herramientas);
  QAction *PlugInA = nullptr;
  for (QAction *Item : Herramientas->actions())
    if (Item->text() == "Complemento A")
      PlugInA = Item;
  QVERIFY(PlugInA);
  // Without an active job the plug-in raises: the guard shows it.
  PlugInA->trigger();
  QCOMPARE(E.Mostrados, QStringList{"!Sin trabajo activo"});
  TMDIChild *V = E.Principal().AbrirDocumento(QString());
  // The same menu entry now works, since it looks for the active job when it runs and not when it
  // was loaded.
  PlugInA->trigger();
  QCOMPARE(V->Vix().GetOtrosDatos(), std::string("A"));
  A.ClosePlugIns();
  for (QAction *Item : Herramientas->actions())
    QVERIFY(Item->text() != "Complemento A");
  // The plug-in wrote into the job, so closing it has to ask.
  E.Respuestas = {mrNo};
  QVERIFY(E.Principal().Salir());
}

void MainFormTest::cutTreeCommandsFollowTheActiveJobWindow() {
  TEscenario E;
  TMDIChild *H = E.Principal().AbrirDocumento({});
  TVix &V = H->Vix();
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(1000);
  M->SetAncho(500);
  V.GetMateriales()->SetIDActual(1);
  V.GetPatrones()->Agregar();
  // Refreshes before reading, because a change to the job does not by itself update the actions.
  auto Activa = [&](const char *N) {
    E.Principal().ActualizarAcciones();
    return E.Principal().Accion(N)->isEnabled();
  };
  // The pieces sheet: no cut-tree command, even with a pattern.
  QVERIFY(!Activa("AADravoVer"));
  H->Cuerpo()->MostrarHoja(TChildWin::tbPatrones);
  QVERIFY(Activa("AADravoVer"));
  // The root is still an uncut leaf, so there is no cut to join.
  QVERIFY(!Activa("AAUnir"));
  // Starts from an empty undo history, so that the one cut made next is the one step that can be
  // undone.
  H->Cuerpo()->VaciarDeshacer();
  QVERIFY(!Activa("AAStepBack"));
  E.Accion("AADravoVer");
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetEsDravoVer());
  QVERIFY(Activa("AAUnir"));
  E.Accion("AAStepBack");
  QVERIFY(V.GetPatron(1)->GetRaiz()->GetEsSobrante());
  // One cut, one step back: the history is empty again and the command goes off.
  QVERIFY(!Activa("AAStepBack"));
  // A calculation disables them all.
  V.Incluir(eOptimizando);
  QVERIFY(!Activa("AADravoVer"));
  V.Excluir(eOptimizando);
  E.Respuestas = {mrNo};
  QVERIFY(E.Principal().Salir());
}

// Supplies main() with a QApplication, which the windows need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
