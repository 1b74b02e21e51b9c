// TeskalEditTest.cpp - the script editor: its own undo, words and colours, brackets.
#include "console/TeskalEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextBlock>
#include <QtTest>

// Drives a TTeskalEdit with simulated keys and direct calls, then compares its text, caret, undo
// list and line formats. Each test builds its own editor, so no state passes from one test to the
// next. A test first loads a text, then places the caret or a selection, then edits; the order
// matters because CargarTexto puts the caret at 0 and leaves nothing to undo. Callbacks such as
// OnChange, WordFormat and OnFocusTab write into locals of the test, which shows when the editor
// calls its owner.
class TeskalEditTest : public QObject {
  Q_OBJECT
private slots:
  void typingIsUndoneAndRedoneCharacterByCharacter();
  void pasteOverASelectionIsOneStep();
  void backspaceAndDeleteAreUndoneWithTheCaretWhereItWas();
  void aNewEditDropsTheRedoList();
  void loadingATextIsNoEdit();
  void wordsAreSplitIntoTokens();
  void linesAreColouredByTheOwner();
  void bracketsInsideStringsAreNotMatched();
  void controlTabMovesTheFocus();
};

namespace {

// textCursor() hands out a copy, so the moved cursor has to be set back or the editor's caret
// stays where it was.
void Caret(TTeskalEdit &E, int P) {
  QTextCursor C = E.textCursor();
  C.setPosition(P);
  E.setTextCursor(C);
}

// The first setPosition drops the anchor at Desde; KeepAnchor holds it there while the caret goes
// on to Hasta, which is itself not selected.
void Seleccionar(TTeskalEdit &E, int Desde, int Hasta) {
  QTextCursor C = E.textCursor();
  C.setPosition(Desde);
  C.setPosition(Hasta, QTextCursor::KeepAnchor);
  E.setTextCursor(C);
}

} // namespace

void TeskalEditTest::typingIsUndoneAndRedoneCharacterByCharacter() {
  TTeskalEdit E;
  E.CargarTexto("(+ 1 2)");
  int Cambios = 0;
  E.OnChange = [&] { ++Cambios; };
  // Position 6 lies between the 2 and the closing bracket.
  Caret(E, 6);
  QTest::keyClicks(&E, " 3");
  QTest::keyClick(&E, Qt::Key_Return);
  QCOMPARE(E.Texto(), QString("(+ 1 2 3\n)"));
  // The space, the 3 and Return are three keys, so three changes and three undo steps; no typing
  // is merged.
  QCOMPARE(Cambios, 3);
  QCOMPARE(E.ListaDeshacer().size(), size_t(3));
  QTest::keyClick(&E, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(E.Texto(), QString("(+ 1 2 3)"));
  E.Deshacer();
  E.Deshacer();
  QCOMPARE(E.Texto(), QString("(+ 1 2)"));
  QVERIFY(!E.PuedeDeshacer());
  // Undoing the three steps also brings the caret back from 9 to 6, where typing began.
  QCOMPARE(E.textCursor().position(), 6);
  E.Deshacer(); // nothing left
  QCOMPARE(E.Texto(), QString("(+ 1 2)"));
  // One Ctrl+Y and two calls put back the three steps, so keys and methods work on the same list.
  QTest::keyClick(&E, Qt::Key_Y, Qt::ControlModifier);
  E.Rehacer();
  E.Rehacer();
  QCOMPARE(E.Texto(), QString("(+ 1 2 3\n)"));
  QVERIFY(!E.PuedeRehacer());
  // The document's own undo stays off.
  QVERIFY(!E.document()->isUndoAvailable());
}

void TeskalEditTest::pasteOverASelectionIsOneStep() {
  TTeskalEdit E;
  E.CargarTexto("(imprime \"hola\")");
  // 10 to 14 covers hola without its quotes.
  Seleccionar(E, 10, 14);
  QGuiApplication::clipboard()->setText("adiós\nmundo");
  if (QGuiApplication::clipboard()->text() != "adiós\nmundo")
    E.InsertarTexto("adiós\nmundo"); // a platform without a clipboard
  else
    E.paste();
  QCOMPARE(E.Texto(), QString("(imprime \"adiós\nmundo\")"));
  QCOMPARE(E.ListaDeshacer().size(), size_t(1));
  // The step keeps the replaced text in Viejo, so a single undo both removes the two pasted lines
  // and restores hola.
  QCOMPARE(E.ListaDeshacer().back().Viejo, QString("hola"));
  E.Deshacer();
  QCOMPARE(E.Texto(), QString("(imprime \"hola\")"));
  // Inserting from a help list is a step too.
  Caret(E, 0);
  E.InsertarTexto(";; ");
  QCOMPARE(E.Texto(), QString(";; (imprime \"hola\")"));
  E.Deshacer();
  QCOMPARE(E.Texto(), QString("(imprime \"hola\")"));
}

void TeskalEditTest::backspaceAndDeleteAreUndoneWithTheCaretWhereItWas() {
  TTeskalEdit E;
  E.CargarTexto("abcd");
  Caret(E, 2);
  QTest::keyClick(&E, Qt::Key_Backspace);
  QCOMPARE(E.Texto(), QString("acd"));
  // Backspace took the b and left the caret at 1, so Delete now takes the c.
  QTest::keyClick(&E, Qt::Key_Delete);
  QCOMPARE(E.Texto(), QString("ad"));
  E.Deshacer();
  QCOMPARE(E.Texto(), QString("acd"));
  QCOMPARE(E.textCursor().position(), 1);
  E.Deshacer();
  QCOMPARE(E.Texto(), QString("abcd"));
  QCOMPARE(E.textCursor().position(), 2); // after the character taken back
  // Insert gives no overwrite mode.
  QTest::keyClick(&E, Qt::Key_Insert);
  // The caret is at 2, so x goes in before the c; overwriting would give "abxd".
  QTest::keyClicks(&E, "x");
  QCOMPARE(E.Texto(), QString("abxcd"));
}

void TeskalEditTest::aNewEditDropsTheRedoList() {
  TTeskalEdit E;
  E.CargarTexto("");
  QTest::keyClicks(&E, "abc");
  // Two undos leave "a" and two steps to redo; the typing that follows must drop both.
  E.Deshacer();
  E.Deshacer();
  QVERIFY(E.PuedeRehacer());
  QTest::keyClicks(&E, "xyz");
  // A redo now would replace text that is no longer there.
  QVERIFY(!E.PuedeRehacer());
  QCOMPARE(E.Texto(), QString("axyz"));
}

void TeskalEditTest::loadingATextIsNoEdit() {
  TTeskalEdit E;
  int Cambios = 0;
  E.OnChange = [&] { ++Cambios; };
  QTest::keyClicks(&E, "ab");
  E.CargarTexto("(sale)");
  // Only the two typed letters count; CargarTexto replaces the text without calling OnChange.
  QCOMPARE(Cambios, 2);
  QVERIFY(!E.PuedeDeshacer()); // no step of the old text may apply to the new one
  QCOMPARE(E.textCursor().position(), 0);
  E.LimpiarDeshacer();
  QVERIFY(!E.PuedeRehacer());
}

void TeskalEditTest::wordsAreSplitIntoTokens() {
  auto Partes = [](const QString &L) {
    QStringList R;
    // Tokens gives pairs of start and length, not end positions.
    for (auto [I, N] : TTeskalEdit::Tokens(L))
      R << L.mid(I, N);
    return R;
  };
  // A word starting with # stops after four characters, so #LARGO gives #LAR and GO; a bracket
  // ends it sooner, as in the next check.
  QCOMPARE(Partes("(imprime #LARGO)"), (QStringList{"(", "imprime", "#LAR", "GO", ")"}));
  QCOMPARE(Partes("#A(b"), (QStringList{"#A", "(", "b"}));
  // Outside a string, a semicolon takes the rest of the line as one token, brackets and quotes
  // included.
  QCOMPARE(Partes("(+ 1 2) ; suma (no es código) \"x\""), (QStringList{"(", "+", "1", "2", ")",
                                                                         "; suma (no es código) \"x\""}));
  // Inside quotes a semicolon is plain text. The closing quote ends the token even with a letter
  // right after it, and an unclosed string runs to the end of the line.
  QCOMPARE(Partes("\"a ; b\"c \"sin cierre"), (QStringList{"\"a ; b\"", "c", "\"sin cierre"}));
  // Characters 160 and 169 part words as a space or a tab does, and appear in no token.
  QCOMPARE(Partes(QString("a") + QChar(160) + "b\tc" + QChar(169) + "d"), (QStringList{"a", "b", "c", "d"}));
  QVERIFY(Partes("   ").isEmpty());
}

void TeskalEditTest::linesAreColouredByTheOwner() {
  TTeskalEdit E;
  QStringList Pedidas;
  // The owner answers by setting C; a word for which it leaves C alone, such as SALE, is drawn in
  // the palette's WindowText colour.
  E.WordFormat = [&](TTeskalEdit &, const std::string &P, QColor &C) {
    Pedidas << QString::fromStdString(P);
    if (P == "IMPRIME")
      C = Qt::blue;
    else if (P[0] == '"')
      C = Qt::darkRed;
    else if (P[0] == ';')
      C = Qt::darkGreen;
  };
  E.CargarTexto("(imprime \"hola\") ; saludo\n(sale)");
  // Looks up the layout's format range that covers Pos, its end excluded; an invalid colour means
  // that no range does.
  auto Formato = [&](int Linea, int Pos) {
    QTextBlock B = E.document()->findBlockByNumber(Linea);
    for (const QTextLayout::FormatRange &F : B.layout()->formats())
      if (Pos >= F.start && Pos < F.start + F.length)
        return F.format.foreground().color();
    return QColor();
  };
  // The checks take each token at its edges: imprime fills 1 to 7, the string with its quotes 9 to
  // 14, and the comment runs to 24.
  QCOMPARE(Formato(0, 1), QColor(Qt::blue));
  QCOMPARE(Formato(0, 7), QColor(Qt::blue));
  QCOMPARE(Formato(0, 9), QColor(Qt::darkRed));
  QCOMPARE(Formato(0, 14), QColor(Qt::darkRed));
  QCOMPARE(Formato(0, 19), QColor(Qt::darkGreen));
  QCOMPARE(Formato(0, 24), QColor(Qt::darkGreen));
  QCOMPARE(Formato(1, 2), E.palette().color(QPalette::WindowText));
  QVERIFY(Pedidas.contains("SALE")); // the owner sees words in upper case
  // A changed line is coloured again.
  Caret(E, 1);
  E.InsertarTexto("x");
  QCOMPARE(Formato(0, 1), E.palette().color(QPalette::WindowText)); // "ximprime"
  E.Deshacer();
  QCOMPARE(Formato(0, 1), QColor(Qt::blue));
}

void TeskalEditTest::bracketsInsideStringsAreNotMatched() {
  TTeskalEdit E;
  E.CargarTexto("(a \")\" (b)) x");
  Caret(E, 0);
  QVERIFY(E.HayParentesis());
  QVERIFY(E.ConcordarParentesis());
  QCOMPARE(E.textCursor().selectedText(), QString("(a \")\" (b))"));
  // From the outer closing bracket at 10 the search runs backwards, and the selection 0 to 11
  // takes in both brackets.
  Caret(E, 10);
  QVERIFY(E.ConcordarParentesis());
  QCOMPARE(E.textCursor().selectionStart(), 0);
  QCOMPARE(E.textCursor().selectionEnd(), 11);
  // The only closing bracket here is inside the string, so it cannot be the partner.
  E.CargarTexto("(a \")\"");
  Caret(E, 0);
  QVERIFY(!E.ConcordarParentesis()); // no partner: nothing changes
  QVERIFY(!E.textCursor().hasSelection());
  Caret(E, 1);
  QVERIFY(!E.HayParentesis());
}

// Control with Tab calls OnFocusTab once and must leave the text empty.
void TeskalEditTest::controlTabMovesTheFocus() {
  TTeskalEdit E;
  int Veces = 0;
  E.OnFocusTab = [&] { ++Veces; };
  QTest::keyClick(&E, Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(Veces, 1);
  QCOMPARE(E.Texto(), QString());
  QTest::keyClick(&E, Qt::Key_Tab);
  QCOMPARE(E.Texto(), QString("\t")); // a plain tab is text
}

QTEST_MAIN(TeskalEditTest)
#include "TeskalEditTest.moc"
