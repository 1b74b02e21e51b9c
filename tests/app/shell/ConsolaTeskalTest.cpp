// ConsolaTeskalTest.cpp - the scripting console driven as a user drives it:
// typing and running scripts, stopping them, compile errors, files, the help
// lists, the parameter list and the main window's console commands.
#include "console/AboutTeskal.h"
#include "console/AyudaTeskal.h"
#include "console/BuscarTeskal.h"
#include "console/ConsolaTeskal.h"
#include "console/DLGParametros.h"
#include "console/TeskalEdit.h"
#include "shell/Arranque.h"
#include "shell/Globales.h"
#include "shell/MainForm.h"
#include "shell/ServiciosQt.h"

#include "model/Inicio.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "script/TeskalAS.h"
#include "script/TeskalNombres.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <iterator>

// These tests drive the script console through its actions, its widgets and the functions it calls
// to choose files or show dialogs. Before each test init installs fresh services whose Responder
// records messages in Mostrados, with the type letter in front, and answers questions with
// Respuesta; a test sets Respuesta before the step that asks. Scripts run on their own thread, so
// a test starts one, waits with Esperar or for some output, and only then reads Salida. cleanup
// waits until TTeskalAS::Vivos is zero before it drops the services.
class ConsolaTeskalTest : public QObject {
  Q_OBJECT
  QTemporaryDir Carpeta;
  QStringList Mostrados;
  std::unique_ptr<TServiciosQt> Servicios;
  int Respuesta = mrYes;

private slots:
  void initTestCase() {
    // Both folders are redirected before IniciarMotor, so whatever the engine looks up through
    // them is found in the temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", Carpeta.filePath("data").toUtf8());
    IniciarMotor();
  }
  void init() {
    Mostrados.clear();
    // Some tests leave mrNo here, so the answer is set back before each one.
    Respuesta = mrYes;
    Servicios = std::make_unique<TServiciosQt>();
    // Only questions, type '?', get Respuesta; other messages get mrOk. The proposed default is
    // ignored, so a test sees the effect of exactly the answer it chose.
    Servicios->Responder = [this](char Tipo, const std::string &Msg, int, bool) {
      Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
      return Tipo == '?' ? Respuesta : mrOk;
    };
  }
  void cleanup() {
    // No script thread may outlive a test.
    QTRY_VERIFY_WITH_TIMEOUT(TTeskalAS::Vivos() == 0, 20000);
    // Dropped only once no script thread is left; on a timeout the check above returns from
    // cleanup before reaching this line.
    Servicios.reset();
  }

  void typedScriptRunsAndShowsItsOutput();
  void loopingScriptStopsOnTheRunCommand();
  void compileErrorPutsTheCaretBeforeTheBlanks();
  void outputIsCutAndTrimmed();
  void secondRunIsRefusedWhileOneRuns();
  void scriptFileRunsThroughTheLanguagesInclude();
  void savingCompiledWritesTheProgramAndKeepsTheSource();
  void modifiedTextAsksBeforeNewAndKeepsItOnCancel();
  void modalEditorClosesOnEscapeWithoutAsking();
  void columnsAreListedNumberedAndInsertedInBrackets();
  void parameterListInsertsTheTickedNames();
  void parameterListShowsUsedNamesGrey();
  void aboutBoxShowsTheVersion();
  void findAndReplaceAllIsOneUndoStep();
  void shortcutsOfTheEditorReachTheCommands();
  void labelFormatsAreSavedWithParameterCodes();
  void helpListsInsertAtTheCaret();
  void helpListsFollowTheLanguage();
  void helpEntriesNameWhatTheLanguageKnows();
  void mainWindowOpensTheConsoleAndRunsFiles();
};

namespace {

// Line breaks and tabs are sent as the Return and Tab keys, so the editor handles them the way it
// does for a user at the keyboard.
void Teclear(QWidget *W, const QString &Texto) {
  for (QChar Ch : Texto) {
    if (Ch == '\n')
      QTest::keyClick(W, Qt::Key_Return);
    else if (Ch == '\t')
      QTest::keyClick(W, Qt::Key_Tab);
    else
      QTest::keyClicks(W, QString(Ch));
  }
}

// The text goes in at the caret, not at the end: after a text is loaded the caret is at 0, so
// typing ";" over "(+ 1 1)" gives ";(+ 1 1)".
void Escribir(TConsolaTeskal &C, const QString &Texto) {
  C.reTeskal->setFocus();
  Teclear(C.reTeskal, Texto);
}

// qWaitFor keeps the event loop turning while it polls, so what the script thread posts to the
// console can be handled. It returns false after 20 seconds, which is why callers wrap it in
// QVERIFY.
bool Esperar(TConsolaTeskal &C) { return QTest::qWaitFor([&] { return C.Disponible(); }, 20000); }

QString Salida(TConsolaTeskal &C) { return C.meSalida->toPlainText(); }

} // namespace

void ConsolaTeskalTest::typedScriptRunsAndShowsItsOutput() {
  TConsolaTeskal C;
  QVERIFY(C.GetVixActivo() == nullptr); // no active job: the run has no host
  Escribir(C, "(imprime \"hola\") (+ 40 2)");
  QVERIFY(!C.Guardado);
  QAction *Run = C.Accion("AERun");
  QVERIFY(Run->isVisible() && Run->isEnabled());
  Run->trigger();
  // Checked without any wait: the console must count as running as soon as the command returns,
  // however far the script has got by then.
  QVERIFY(C.Corriendo());
  QCOMPARE(Run->text(), QString("&Parar"));
  QVERIFY(Esperar(C));
  QVERIFY2(Salida(C).contains("hola"), qPrintable(Salida(C)));
  // The script never prints 42. It is the value of its last expression, 40 + 2, which the console
  // shows along with the printed text.
  QVERIFY2(Salida(C).contains("42"), qPrintable(Salida(C)));
  QCOMPARE(C.pnTituloSalida->text(), QString("Salida"));
  QCOMPARE(Run->text(), QString("&Ejecutar"));
  QVERIFY(!C.Corriendo());
  QVERIFY2(Mostrados.isEmpty(), qPrintable(Mostrados.join('\n')));
}

void ConsolaTeskalTest::loopingScriptStopsOnTheRunCommand() {
  TConsolaTeskal C;
  Escribir(C, "(imprime \"en marcha\") (mientras t (+ 1 1))");
  C.Accion("AERun")->trigger();
  // The loop never ends by itself. Waiting for its first output makes sure the script is really
  // executing when the stop is asked for.
  QVERIFY(QTest::qWaitFor([&] { return Salida(C).contains("en marcha"); }, 20000));
  QVERIFY(C.Corriendo());
  C.Accion("AERun")->trigger(); // "&Parar"
  // Stopping is a request: the title changes at once, while the run itself lasts until the thread
  // has finished.
  QCOMPARE(C.pnTituloSalida->text(), QString("Terminando..."));
  QVERIFY(C.Corriendo()); // until the thread reports its end
  QVERIFY(Esperar(C));
  QCOMPARE(C.pnTituloSalida->text(), QString("Salida"));
  // The cancellation reaches the user as a message, so it is looked for in Mostrados and not in
  // the output pane.
  QVERIFY2(Mostrados.join('\n').contains("cancelada"), qPrintable(Mostrados.join('\n')));
}

void ConsolaTeskalTest::compileErrorPutsTheCaretBeforeTheBlanks() {
  TConsolaTeskal C;
  // The error is at the end of the text, after a run of blanks.
  Escribir(C, "(imprime 1)\n(+ 1 2");
  Teclear(C.reTeskal, " \t ");
  // The text ends in three blanks: a space, a tab and a space. The caret is therefore expected at
  // Fin - 3, right after the 2.
  int Fin = static_cast<int>(C.GetTexto().size());
  QTextCursor K = C.reTeskal->textCursor();
  K.setPosition(0);
  // Moved to the start, so that finding the caret near the end later proves that the error placed
  // it there.
  C.reTeskal->setTextCursor(K);
  C.Accion("AERun")->trigger();
  QVERIFY(Esperar(C));
  QCOMPARE(C.reTeskal->textCursor().position(), Fin - 3);
  QVERIFY(!Mostrados.isEmpty()); // the error is reported once
  // A compile callback of another engine never moves the caret.
  K.setPosition(0);
  C.reTeskal->setTextCursor(K);
  TTeskal Otro(nullptr);
  // Position 3 is reported for an engine that is not the console's own, so the caret has to stay
  // at 0.
  C.AlCompilar(Otro, 3);
  QCOMPARE(C.reTeskal->textCursor().position(), 0);
}

void ConsolaTeskalTest::outputIsCutAndTrimmed() {
  TConsolaTeskal C;
  C.AlSalida("");
  // A document without text still counts one block, so an empty output must not add a line of its
  // own.
  QCOMPARE(C.meSalida->document()->blockCount(), 1);
  C.AlSalida(std::string(70000, 'x'));
  QString T = Salida(C);
  // 70,000 characters are cut to 65,536 and "..." is added, 65,539 in all. The exact size also
  // shows that no line break precedes the first output.
  QCOMPARE(T.size(), 65536 + 3);
  QVERIFY(T.endsWith("x..."));
  // Past one megabyte the first 65,536 characters go before the next line.
  for (int I = 0; I < 16; ++I)
    C.AlSalida(std::string(65535, char('a' + I)));
  // characterCount includes the closing paragraph separator, hence the - 1. The first line holds
  // 65,539 characters and each later one adds 65,536 with its line break, so fifteen of them reach
  // 1,048,579. The total stays over a megabyte even if the sixteenth line already caused a cut.
  int Antes = C.meSalida->document()->characterCount() - 1;
  QVERIFY(Antes >= 1048576);
  C.AlSalida("fin");
  int Despues = C.meSalida->document()->characterCount() - 1;
  // One block of 65,536 characters goes and four come in: the line break and "fin".
  QCOMPARE(Despues, Antes - 65536 + 4);
  QVERIFY(Salida(C).endsWith("\nfin"));
  // The first line held exactly 65,536 letters x, so a single cut from the front removes them all.
  QVERIFY(!Salida(C).startsWith('x'));
}

void ConsolaTeskalTest::secondRunIsRefusedWhileOneRuns() {
  TConsolaTeskal C;
  C.Ejecutar("(imprime \"uno\") (mientras t 1)", false);
  QVERIFY(!C.Disponible());
  QVERIFY(QTest::qWaitFor([&] { return Salida(C).contains("uno"); }, 20000));
  C.Ejecutar("(imprime \"dos\")", false);
  // The first script has already printed, so its thread is alive; a count of 1 means that the
  // second call started no thread. It is refused without an exception.
  QCOMPARE(TTeskalAS::Vivos(), 1);
  C.Detener();
  QVERIFY(Esperar(C));
  QVERIFY(!Salida(C).contains("dos"));
}

void ConsolaTeskalTest::scriptFileRunsThroughTheLanguagesInclude() {
  TConsolaTeskal C;
  QString Archivo = Carpeta.filePath("saludo.tesk");
  // The stream is a temporary, closed at the end of the statement, so the file is complete on disk
  // before the script reads it.
  std::ofstream(Archivo.toStdString()) << "(imprime \"desde archivo\")\n";
  C.EjecutarArchivo(Archivo);
  QVERIFY(Esperar(C));
  QVERIFY2(Salida(C).contains("desde archivo"), qPrintable(Salida(C)));
  // A name that would end the string literal is refused, never run.
  QVERIFY_THROWS_EXCEPTION(EVix, C.EjecutarArchivo(Carpeta.filePath("x\") (imprime \"mal.tesk")));
  // The refused name must not leave the console marked as busy, or no later run could start.
  QVERIFY(C.Disponible());
}

void ConsolaTeskalTest::savingCompiledWritesTheProgramAndKeepsTheSource() {
  TConsolaTeskal C;
  Escribir(C, "(imprime \"compilado\")");
  QString Archivo = Carpeta.filePath("prog.teskc");
  // Stands in for the file dialog. The name it returns ends in .teskc, and that extension is what
  // asks for the compiled form.
  C.ElegirArchivoGuardar = [&](const QString &, const QString &, const QString &Ext, int) {
    // QCOMPARE leaves with a bare return when it fails, which a function returning a QString can't
    // do, so it sits in an inner lambda that returns nothing.
    [&] { QCOMPARE(Ext, QString("tesk")); }();
    return Archivo;
  };
  C.Accion("AFGuardar")->trigger(); // no name yet: save as
  QVERIFY2(Mostrados.isEmpty(), qPrintable(Mostrados.join('\n')));
  std::ifstream F(Archivo.toStdString(), std::ios::binary);
  std::string Bytes((std::istreambuf_iterator<char>(F)), {});
  // rfind from position 0 is a prefix test: the file has to begin with the compiled program's mark
  // and not with source text.
  QVERIFY(Bytes.rfind("TESKAL", 0) == 0);
  QCOMPARE(C.GetTexto(), QString("(imprime \"compilado\")"));
  QVERIFY(C.Guardado);
  QCOMPARE(C.stTitulo->text(), QString("prog.teskc"));
  // With nothing left unsaved the save command is disabled; typing again enables it, as the
  // failing save below needs.
  QVERIFY(!C.Accion("AFGuardar")->isEnabled());
  // And the compiled file runs.
  C.EjecutarArchivo(Archivo);
  QVERIFY(Esperar(C));
  QVERIFY2(Salida(C).contains("compilado"), qPrintable(Salida(C)));
  // A compile error on saving is reported and the text stays as it was.
  C.reTeskal->InsertarTexto("(");
  C.Accion("AFGuardar")->trigger();
  QCOMPARE(Mostrados.size(), 1);
  QVERIFY(!C.Guardado);
  QCOMPARE(C.stTitulo->text(), QString("prog.teskc"));
}

void ConsolaTeskalTest::modifiedTextAsksBeforeNewAndKeepsItOnCancel() {
  TConsolaTeskal C;
  QString Archivo = Carpeta.filePath("guia.tesk");
  std::ofstream(Archivo.toStdString()) << "(+ 1 1)";
  C.ElegirArchivoAbrir = [&](const QString &, const QString &, const QString &, int) { return Archivo; };
  C.Accion("AFTryOpen")->trigger();
  QCOMPARE(C.GetTexto(), QString("(+ 1 1)"));
  QVERIFY(C.Guardado && !C.reTeskal->PuedeDeshacer());
  Escribir(C, ";");
  // Cancel must stop the whole command: nothing is written and the text, with its unsaved ";",
  // stays in the editor.
  Respuesta = mrCancel;
  C.Accion("AFNuevo")->trigger();
  QCOMPARE(Mostrados.size(), 1);
  QVERIFY(Mostrados.first().contains("guia.tesk"));
  QCOMPARE(C.GetTexto(), QString(";(+ 1 1)"));
  Respuesta = mrYes; // saves to its file, then empties
  C.Accion("AFNuevo")->trigger();
  QCOMPARE(C.GetTexto(), QString());
  QCOMPARE(C.stTitulo->text(), QString("Programa"));
  std::ifstream F(Archivo.toStdString());
  std::string Guardado((std::istreambuf_iterator<char>(F)), {});
  // Read back from disk, because the editor is empty by now and can't show whether the Yes answer
  // really saved the text.
  QCOMPARE(Guardado, std::string(";(+ 1 1)"));
  // The free console asks before it closes, and stays on a cancel; a text
  // never saved is named as such.
  C.show();
  Escribir(C, "x");
  Respuesta = mrCancel;
  Mostrados.clear();
  QTest::keyClick(C.reTeskal, Qt::Key_Escape);
  QVERIFY(C.isVisible());
  // The leading '?' is the type letter added by Responder. The rest is compared whole, its \r\n
  // included.
  QCOMPARE(Mostrados, QStringList{"?El programa sin nombre\r\nha sido modificado ¿Desea Guardarlo?"});
  // No discards the change and lets the window close.
  Respuesta = mrNo;
  C.close();
  QVERIFY(!C.isVisible());
}

void ConsolaTeskalTest::modalEditorClosesOnEscapeWithoutAsking() {
  TConsolaTeskal C;
  C.Preparar("(formato)", 3, nullptr, true, QString());
  QCOMPARE(C.stTitulo->text(), QString("Código de Finalización"));
  QCOMPARE(C.Accion("AECancelar")->text(), QString("&Cancelar"));
  QVERIFY(C.Accion("AEAceptar")->isVisible());
  QVERIFY(!C.Accion("AERun")->isVisible());
  QVERIFY(C.pnSalida->isHidden());
  // exec blocks in its own event loop, so the keys are queued beforehand with a zero timer and
  // arrive once the dialog is running.
  QTimer::singleShot(0, &C, [&] {
    Escribir(C, "x");
    QTest::keyClick(C.reTeskal, Qt::Key_Escape);
  });
  // Escape rejects the dialog at once although its text was changed; unlike the free console, the
  // modal editor asks nothing.
  QCOMPARE(C.exec(), int(QDialog::Rejected));
  QVERIFY(Mostrados.isEmpty());
  // OK hands the text back.
  C.Preparar("(a)", 7, nullptr, true, QString());
  QTimer::singleShot(0, &C, [&] {
    Escribir(C, "#");
    C.Accion("AEAceptar")->trigger();
  });
  QCOMPARE(C.exec(), int(QDialog::Accepted));
  QCOMPARE(C.GetTexto(), QString("#(a)"));
  QVERIFY(Mostrados.isEmpty()); // no file name: nothing to save
}

void ConsolaTeskalTest::columnsAreListedNumberedAndInsertedInBrackets() {
  TConsolaTeskal C;
  QStringList Columnas{"Largo", "Ancho"};
  C.Preparar("", 4, &Columnas, true, QString());
  QVERIFY(!C.cbCampos->isHidden());
  // Two columns make three items, because one item comes before them. That is why index 1 carries
  // the number 01 and index 2 the number 02.
  QCOMPARE(C.cbCampos->count(), 3);
  QCOMPARE(C.cbCampos->itemText(1), QString("01 Largo"));
  QCOMPARE(C.cbCampos->itemText(2), QString("02 Ancho"));
  QCOMPARE(C.cbCampos->currentIndex(), 1);
  C.cbCampos->setCurrentIndex(2);
  // The number belongs to the list only: "02 Ancho" is inserted as "[Ancho]", and a single undo
  // takes it all out again.
  C.InsertarDeCombo(C.cbCampos);
  QCOMPARE(C.GetTexto(), QString("[Ancho]"));
  C.reTeskal->Deshacer();
  QCOMPARE(C.GetTexto(), QString());
  // Other kinds have no columns.
  C.Preparar("", 1, nullptr, true, QString());
  QVERIFY(C.cbCampos->isHidden());
  // The first item remains even when there are no columns; the list is hidden, not emptied.
  QCOMPARE(C.cbCampos->count(), 1);
}

void ConsolaTeskalTest::parameterListInsertsTheTickedNames() {
  TConsolaTeskal C;
  C.Preparar("(imprime )", 6, nullptr, true, QString());
  QVERIFY(C.Accion("AEParametros")->isVisible());
  QTextCursor K = C.reTeskal->textCursor();
  // "(imprime " is nine characters long, so position 9 is just before the closing bracket.
  K.setPosition(9);
  C.reTeskal->setTextCursor(K);
  // Takes the place of running the dialog modally: it ticks the boxes itself, and returning true
  // reports that the dialog was accepted.
  C.MostrarModal = [](QDialog &D) {
    auto &P = dynamic_cast<TDLGParametros &>(D);
    [&] {
      QCOMPARE(P.cklbParametros->count(), 23);
      QVERIFY(!P.lbNota->isHidden());
      QVERIFY(P.cklbParametros->item(0)->text().startsWith("#DIR "));
      QVERIFY(!(P.cklbParametros->item(10)->flags() & Qt::ItemIsEnabled)); // not for a cut label
    }();
    // The last item is ticked before the first, yet the result reads "#DIR #BAR ": names come out
    // in the order of the list, not of the ticks. Each is followed by a space.
    P.cklbParametros->item(22)->setCheckState(Qt::Checked);
    P.cklbParametros->item(0)->setCheckState(Qt::Checked);
    P.accept();
    return true;
  };
  C.Accion("AEParametros")->trigger();
  QCOMPARE(C.GetTexto(), QString("(imprime #DIR #BAR )"));
  QCOMPARE(C.DLGParametros->Resultado, QString("#DIR #BAR "));
}

void ConsolaTeskalTest::parameterListShowsUsedNamesGrey() {
  TDLGParametros D;
  // The text holds "#lar" in small letters, and it still marks item 1 as used: names are matched
  // without regard to case.
  D.CargarParametros(fsRefPieza, "(imprime #lar)");
  QCOMPARE(D.cklbParametros->count(), 14);
  QVERIFY(D.lbNota->isHidden());
  QListWidgetItem *Lar = D.cklbParametros->item(1);
  QCOMPARE(Lar->checkState(), Qt::PartiallyChecked);
  D.accept();
  // Grey only says that the name is already in the text. Such names are left out of the result, so
  // accepting doesn't insert them twice.
  QCOMPARE(D.Resultado, QString());
  // A grey box that is clicked becomes unticked, and a ticked one never grey.
  Lar->setCheckState(Qt::Checked);
  // The dialog corrects the state after the change: going from grey to ticked ends as unticked,
  // and so does going from ticked to grey below.
  QCOMPARE(Lar->checkState(), Qt::Unchecked);
  QListWidgetItem *Id = D.cklbParametros->item(0);
  Id->setCheckState(Qt::Checked);
  Id->setCheckState(Qt::PartiallyChecked);
  QCOMPARE(Id->checkState(), Qt::Unchecked);
  QVERIFY(!(D.cklbParametros->item(6)->flags() & Qt::ItemIsEnabled));
  QVERIFY(D.cklbParametros->item(13)->flags() & Qt::ItemIsEnabled);
}

void ConsolaTeskalTest::aboutBoxShowsTheVersion() {
  TAboutTeskal A;
  QCOMPARE(A.ProductName->text(), QString("Teskal versión 1.08"));
  QCOMPARE(A.windowTitle(), QString("Acerca de Teskal"));
}

void ConsolaTeskalTest::findAndReplaceAllIsOneUndoStep() {
  TConsolaTeskal C;
  C.Preparar("(sea a 1) (imprime A) ; a", 0, nullptr, false, QString());
  C.Accion("AEReemplazar")->trigger();
  TBuscarTeskal &B = *C.Buscar;
  QVERIFY(B.isVisible() && B.btTodo->isVisible());
  B.edBuscar->setText("a");
  QVERIFY(B.BuscarSiguiente());
  // "(sea" has its a at offset 3, so the search also finds matches inside words.
  QCOMPARE(C.reTeskal->textCursor().selectionStart(), 3); // in "sea"
  B.edReemplazar->setText("b");
  B.ckbMayusculas->setChecked(true);
  // Back at the start, so that the count doesn't depend on where the search above left the caret.
  QTextCursor K = C.reTeskal->textCursor();
  K.setPosition(0);
  C.reTeskal->setTextCursor(K);
  // The three are the a in "sea", the variable and the one in the closing comment. With case
  // respected the "A" is passed over.
  QCOMPARE(B.ReemplazarTodo(), 3);
  QCOMPARE(C.GetTexto(), QString("(seb b 1) (imprime A) ; b"));
  QVERIFY(!C.Guardado);
  // All three replacements share one entry in the undo list, so the single undo below restores the
  // whole text.
  QCOMPARE(C.reTeskal->ListaDeshacer().size(), size_t(1));
  C.Accion("AEDeshacer")->trigger();
  QCOMPARE(C.GetTexto(), QString("(sea a 1) (imprime A) ; a"));
  B.close();
  QVERIFY(!C.reTeskal->textCursor().hasSelection());
}

void ConsolaTeskalTest::shortcutsOfTheEditorReachTheCommands() {
  TConsolaTeskal C;
  C.show();
  C.activateWindow();
  // Shortcuts are delivered only to the active window, so the keys must wait for the activation.
  QVERIFY(QTest::qWaitForWindowActive(&C));
  Escribir(C, "(imprime \"atajo\")");
  QTest::keyClick(C.reTeskal, Qt::Key_E, Qt::ControlModifier);
  QVERIFY(Esperar(C));
  QVERIFY2(Salida(C).contains("atajo"), qPrintable(Salida(C)));
  QTest::keyClick(C.reTeskal, Qt::Key_Home);
  QTest::keyClick(C.reTeskal, Qt::Key_B, Qt::ControlModifier);
  // Home puts the caret before the opening bracket, and Ctrl+B then selects up to its partner,
  // here the whole text.
  QCOMPARE(C.reTeskal->textCursor().selectedText(), C.GetTexto());
  QTest::keyClick(C.reTeskal, Qt::Key_Z, Qt::ControlModifier);
  // Undo takes back one typed character at a time: only the closing bracket goes.
  QCOMPARE(C.GetTexto(), QString("(imprime \"atajo\""));
  QTest::keyClick(C.reTeskal, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(C.GetTexto(), QString("(imprime \"atajo\")"));
  Respuesta = mrNo;
  C.close();
}

void ConsolaTeskalTest::labelFormatsAreSavedWithParameterCodes() {
  TConsolaTeskal C;
  C.Preparar("(imprime #LAR #bar)", 6, nullptr, true, QString());
  QCOMPARE(C.ExtensionPorDefecto(), QString(".FMT"));
  // With no name the type is the kind's own, 3 for label formats. A known extension decides
  // regardless of case, and an unknown one such as .doc gives 5.
  QCOMPARE(C.TipoArchivo(""), 3);
  QCOMPARE(C.TipoArchivo("a.TeskC"), 2);
  QCOMPARE(C.TipoArchivo("a.doc"), 5);
  QString Archivo = Carpeta.filePath("eti.fmt");
  C.Guardar(Archivo);
  std::ifstream F(Archivo.toStdString());
  std::string Guardado((std::istreambuf_iterator<char>(F)), {});
  // Names become three-digit codes in the file only, while the editor keeps them as typed. The
  // code is the position in the parameter list: #BAR is item 22 there, so it is stored as #022.
  QCOMPARE(Guardado, std::string("(imprime #003 #022)"));
  QCOMPARE(C.GetTexto(), QString("(imprime #LAR #bar)"));
  C.ElegirArchivoAbrir = [&](const QString &, const QString &, const QString &, int Filtro) {
    [&] { QCOMPARE(Filtro, 3); }();
    return Archivo;
  };
  QVERIFY(C.AFTryOpen());
  // The typed case is not stored, so "#bar" comes back from #022 in the list's spelling, #BAR.
  QCOMPARE(C.GetTexto(), QString("(imprime #LAR #BAR)"));
  QCOMPARE(C.stTitulo->text(), QString("eti.fmt"));
}

void ConsolaTeskalTest::helpListsInsertAtTheCaret() {
  TConsolaTeskal C;
  C.Preparar("", 0, nullptr, false, QString());
  // One item for each row of the help table, headings included, so list indexes and table indexes
  // agree.
  QCOMPARE(C.cbFunciones->count(), AyudaTeskal::NumFunciones);
  QVERIFY(C.cbFunciones->itemData(0, Qt::FontRole).value<QFont>().bold()); // the heading
  int I = C.cbFunciones->findText("Imprime sin salto de línea");
  // Searched by its description; what gets inserted is the template behind it. Index 0 is a
  // heading and -1 means not found, so a valid entry is above 0.
  QVERIFY(I > 0);
  C.cbFunciones->setCurrentIndex(I);
  C.InsertarDeCombo(C.cbFunciones);
  QCOMPARE(C.GetTexto(), QString("(imprime expr [oFich])"));
  C.cbFunciones->setCurrentIndex(0);
  C.InsertarDeCombo(C.cbFunciones); // a heading inserts nothing
  QCOMPARE(C.GetTexto(), QString("(imprime expr [oFich])"));
  // The highlighted line shows whole as the hint.
  emit C.cbFunciones->highlighted(I);
  QCOMPARE(C.cbFunciones->toolTip(), QString("(imprime expr [oFich])"));
  // An object lists the properties with their access marks.
  QCOMPARE(C.cbObj->count(), 20);
  C.LlenarPropiedades(4);
  QVERIFY(C.cbProps->count() > 100);
  QCOMPARE(TConsolaTeskal::MarcaAcceso(63).right(5), QString("/Cole"));
  QCOMPARE(TConsolaTeskal::MarcaAcceso(102).right(3), QString("/IJ"));
  // The language list switches the names the system shows.
  C.AplicarIdioma(ipIng);
  QCOMPARE(C.cbIdioma->currentText(), QString("ING"));
  // The language is shared by the whole program, so Spanish is put back for the tests that follow.
  C.AplicarIdioma(ipEsp);
}

void ConsolaTeskalTest::helpListsFollowTheLanguage() {
  TConsolaTeskal C;
  C.Preparar("", 0, nullptr, false, QString());
  // The user picks ING in the language list: the same entries insert English names.
  C.cbIdioma->setCurrentIndex(1);
  // setCurrentIndex doesn't emit activated, which Qt keeps for the user's own choice, so the
  // signal is emitted by hand.
  emit C.cbIdioma->activated(1);
  QCOMPARE(TTeskal::FIdioma, ipIng);
  QCOMPARE(C.cbFunciones->count(), AyudaTeskal::NumFunciones);
  QCOMPARE(C.cbCodigos->count(), AyudaTeskal::NumCodigos);
  C.cbFunciones->setCurrentIndex(C.cbFunciones->findText("Imprime sin salto de línea"));
  C.InsertarDeCombo(C.cbFunciones);
  int U = C.cbCodigos->findText("Tipo de unidad");
  QVERIFY(U > 0);
  C.cbCodigos->setCurrentIndex(U);
  C.InsertarDeCombo(C.cbCodigos);
  // Descriptions stay the same in both languages and only the inserted text changes. The caret
  // ends after each insertion, so the two pieces join without a space.
  QCOMPARE(C.GetTexto(), QString("(print expr [oFile])oUMType"));
  C.cbIdioma->setCurrentIndex(0);
  emit C.cbIdioma->activated(0);
  QCOMPARE(TTeskal::FIdioma, ipEsp);
  // Nothing is selected again: the list keeps its chosen entry through the change of language and
  // now inserts the Spanish name.
  C.InsertarDeCombo(C.cbCodigos);
  QVERIFY(C.GetTexto().endsWith("oTipoUM"));
  // Headings are bold, keep their text in both languages and insert nothing.
  for (QComboBox *Combo : {C.cbFunciones, C.cbCodigos}) {
    int Encabezados = 0;
    for (int I = 0; I < Combo->count(); ++I)
      if (Combo->itemData(I, Qt::FontRole).value<QFont>().bold()) {
        ++Encabezados;
        QVERIFY(Combo->itemData(I).toString().startsWith('\\'));
      }
    QCOMPARE(Encabezados, Combo == C.cbFunciones ? 16 : 21);
  }
}

void ConsolaTeskalTest::helpEntriesNameWhatTheLanguageKnows() {
  // Every template calls a built-in of the language, in the list's own language,
  // and every constant line is a known name whose two languages mean one value.
  auto Nombre = [](const QString &Plantilla) {
    // Takes the first word after the bracket, so "(imprime expr [oFich])" gives "IMPRIME".
    // Removing ')' serves templates without arguments, where the bracket touches the name.
    return Plantilla.mid(1).section(' ', 0, 0).remove(')').toUpper().toStdString();
  };
  for (int I = 0; I < AyudaTeskal::NumFunciones; ++I) {
    // An empty text marks a heading, and a heading must be empty in both languages or the two
    // lists would no longer match row by row.
    if (AyudaFuncionesEsp()[I].isEmpty()) {
      QVERIFY(AyudaFuncionesIng()[I].isEmpty());
      continue;
    }
    for (const QString &L : {AyudaFuncionesEsp()[I], AyudaFuncionesIng()[I]}) {
      QVERIFY2(L.startsWith('(') && L.endsWith(')'), qPrintable(L));
      QVERIFY2(TeskalNombres::IndiceFuncion(Nombre(L)) >= 0, qPrintable(L));
    }
  }
  for (int I = 0; I < AyudaTeskal::NumCodigos; ++I) {
    if (AyudaCodigosEsp()[I].isEmpty())
      continue;
    // The two start with different values, so they can be equal only if both lookups filled them
    // in.
    int32_t Esp = -1, Ing = -2;
    QVERIFY2(TeskalNombres::BuscarCodigo(AyudaCodigosEsp()[I].toStdString(), Esp), qPrintable(AyudaCodigosEsp()[I]));
    QVERIFY2(TeskalNombres::BuscarCodigo(AyudaCodigosIng()[I].toStdString(), Ing), qPrintable(AyudaCodigosIng()[I]));
    QCOMPARE(Esp, Ing);
  }
  // The groups and how many entries each holds.
  auto Grupos = [](const AyudaTeskal::TEntrada *T, int N) {
    QStringList G;
    // -1 means that no group is open yet. A row without a description closes the previous group
    // with its count and opens the next, so two headings in a row give "Funciones 0". The table
    // has to begin with a heading.
    int Cuenta = -1;
    for (int I = 0; I < N; ++I) {
      if (!T[I].Descripcion) {
        if (Cuenta >= 0)
          G.last() += QString(" %1").arg(Cuenta);
        G << QString::fromUtf8(T[I].Esp);
        Cuenta = 0;
      } else
        ++Cuenta;
    }
    // No heading follows the last group, so its count is added after the loop.
    G.last() += QString(" %1").arg(Cuenta);
    return G.join(", ");
  };
  // Adding, removing or moving a help entry changes a count here, and the expected text has to be
  // updated with it.
  QCOMPARE(Grupos(AyudaTeskal::Funciones, AyudaTeskal::NumFunciones),
           QString("Funciones 0, Entrada/Salida 15, Flujo del Programa 10, Variables y Funciones 7, Aritméticas 9, "
                   "Comparativas 7, Lógicas 4, Matemáticas 28, Cadenas 15, Conversiones 14, Arreglos 6, Vixorio 23, "
                   "Objetos 28, Colección 8, Aplicación Dravo 7, Aplicación Excel 12"));
  QCOMPARE(Grupos(AyudaTeskal::Codigos, AyudaTeskal::NumCodigos),
           QString("Códigos 0, Opciones Unidades 8, Tipo de Unidad 4, FORMAS 0, Contorno Estándar 6, Tipo Topológico 3, "
                   "Tipo de Segmento 2, Tipo de RefCon 3, Tipo de Polo 2, VIXORIO 0, Hojas 8, Tipo de Semiproducto 8, "
                   "Redondeo 5, Opciones Tecno 22, Opciones Salida 19, Opciones Cálculo 27, Opciones Ubicación 15, "
                   "Valores Fases 5, Valores Puzle 6, Valores Repetición 11, Valores Relleno 3"));
}

void ConsolaTeskalTest::mainWindowOpensTheConsoleAndRunsFiles() {
  // The test's own services go first, because TArranque brings its own; the same recording is then
  // set on those.
  Servicios.reset();
  TArranque Programa({});
  Programa.Servicios().Responder = [this](char Tipo, const std::string &Msg, int, bool) {
    Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
    return mrOk;
  };
  TMainForm &P = Programa.Principal();
  TConsolaTeskal &C = *P.Consola;
  QCOMPARE(ConsolaTeskal(), &C);
  QAction *Consola = P.Accion("AHConsolaTeskal"), *Run = P.Accion("AHRunTeskal");
  // The enabled state of the commands is refreshed by this call, so it is repeated before each
  // check that follows a change.
  P.ActualizarAcciones();
  QVERIFY(Consola->isEnabled() && Run->isEnabled());
  QCOMPARE(Consola->shortcut(), QKeySequence("F3"));
  QCOMPARE(Run->shortcut(), QKeySequence("F5"));
  Consola->trigger();
  QVERIFY(C.isVisible());
  QCOMPARE(C.stTitulo->text(), QString("Programa"));
  // A job window that becomes active is the host of the runs.
  P.NuevaVentana();
  QVERIFY(C.GetVixActivo() != nullptr);

  QString Archivo = Carpeta.filePath("largo.tesk");
  std::ofstream(Archivo.toStdString()) << "(imprime \"corre\") (mientras t 1)";
  P.ElegirProgramaEjecutar = [&] { return Archivo; };
  Run->trigger();
  QVERIFY(!C.Disponible());
  P.ActualizarAcciones();
  // While a script runs no second file can be started, but the console can still be opened to
  // watch or stop it.
  QVERIFY(!Run->isEnabled());
  QVERIFY(Consola->isEnabled());
  QVERIFY(QTest::qWaitFor([&] { return Salida(C).contains("corre"); }, 20000));
  C.Detener();
  QVERIFY(Esperar(C));
  P.ActualizarAcciones();
  QVERIFY(Run->isEnabled());
  // A file that was run goes to the front of the recent list.
  QCOMPARE(QString::fromStdString(Globales().RecientesTeskal.front()), Archivo);
  C.hide();
}

QTEST_MAIN(ConsolaTeskalTest)
#include "ConsolaTeskalTest.moc"
