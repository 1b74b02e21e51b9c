// TeskalEdit.cpp - colouring, own undo and bracket matching of the script editor.
#include "console/TeskalEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// Colours line by line: strings and comments never cross a line break, so a
// line is always coloured on its own.
class TColoreador : public QSyntaxHighlighter {
public:
  TColoreador(TTeskalEdit *Editor) : QSyntaxHighlighter(Editor->document()), Editor(Editor) {}

protected:
  void highlightBlock(const QString &Linea) override {
    // Blanks belong to no token and so keep the default format.
    for (auto [Inicio, Largo] : TTeskalEdit::Tokens(Linea))
      setFormat(Inicio, Largo, Editor->ColorDe(Linea.mid(Inicio, Largo)));
  }

private:
  TTeskalEdit *Editor;
};

// Plain text of a cursor's selection, with line breaks as '\n'.
QString Seleccion(const QTextCursor &C) {
  // Qt returns line breaks as U+2029 or U+2028. Each is swapped for exactly one character, so
  // lengths and positions still match the document's.
  QString T = C.selectedText();
  T.replace(QChar::ParagraphSeparator, '\n');
  T.replace(QChar::LineSeparator, '\n');
  return T;
}

} // namespace

TTeskalEdit::TTeskalEdit(QWidget *Padre) : QPlainTextEdit(Padre) {
  QFont F("Courier New", 10);
  F.setFixedPitch(true);
  F.setStyleHint(QFont::TypeWriter);
  if (!QFontInfo(F).fixedPitch())
    F = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  setFont(F);
  setLineWrapMode(NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Must stay off: Deshacer and Rehacer replay the editor's own lists, and a second history in the
  // document would run out of step with them.
  setUndoRedoEnabled(false);
  setCursorWidth(2);
  setTabStopDistance(fontMetrics().horizontalAdvance(' ') * 2);
  // The document becomes the highlighter's parent and deletes it, so the destructor has nothing to
  // free.
  FColoreador = new TColoreador(this);
  connect(document(), &QTextDocument::contentsChange, this,
          [this](int P, int Quitados, int Agregados) { Cambio(P, Quitados, Agregados); });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (OnSelectionChange)
      OnSelectionChange();
  });
}

TTeskalEdit::~TTeskalEdit() = default;

void TTeskalEdit::CargarTexto(const QString &T) {
  // With recording off, Cambio still follows the new text but adds no step and does not call
  // OnChange.
  FRegistrar = false;
  setPlainText(T.left(LongitudMaxima));
  FRegistrar = true;
  FSombra = toPlainText();
  LimpiarDeshacer();
  moveCursor(QTextCursor::Start);
}

// Every change of the document becomes one step: the text it replaced comes
// from the copy kept before it, so typing, deleting, cutting, pasting and
// dragging are all recorded the same way.
void TTeskalEdit::Cambio(int P, int Quitados, int Agregados) {
  // The document counts its final paragraph mark; the text does not.
  int Largo = document()->characterCount() - 1;
  // Qt may count the final paragraph mark in its report. When "abc" is replaced whole by "xy" it
  // can say 4 removed and 3 added; the clamps cut that to 3 and 2, the characters the text really
  // has.
  P = std::clamp(P, 0, static_cast<int>(FSombra.size()));
  Quitados = std::clamp(Quitados, 0, static_cast<int>(FSombra.size()) - P);
  Agregados = std::clamp(Agregados, 0, Largo - P);
  QTextCursor C(document());
  C.setPosition(P);
  C.setPosition(P + Agregados, QTextCursor::KeepAnchor);
  QString Nuevo = Seleccion(C);
  QString Viejo = FSombra.mid(P, Quitados);
  FSombra.replace(P, Quitados, Nuevo);
  // Equal lengths are the check that the copy still mirrors the document. Positions in the
  // recorded steps would be meaningless after a mismatch, so both lists are dropped too.
  if (FSombra.size() != Largo) {
    // A change this copy cannot follow: start again from the text as it is.
    FSombra = toPlainText();
    LimpiarDeshacer();
    return;
  }
  // Backspace at position 5 reports a change at 4, but keyPressEvent has stored 5, so undo puts
  // the caret back at 5. The stored value is used once and then reset, even when no step is
  // recorded.
  int Caret = FCaretPaso >= 0 ? FCaretPaso : P;
  FCaretPaso = -1;
  if (!FRegistrar || Viejo == Nuevo)
    return; // colouring, loading, or the document's own undo and redo
  // Typing "x" at 3 stores an empty Viejo, Nuevo "x" and position 3; undoing it replaces the range
  // 3 to 4 by nothing.
  Agregar({Viejo, Nuevo, P, Caret});
  if (OnChange)
    OnChange();
}

void TTeskalEdit::Agregar(TUndoAction Paso) {
  FDeshacer.push_back(std::move(Paso));
  // A redo after another edit would replace text that is no longer there.
  FRehacer.clear();
}

void TTeskalEdit::LimpiarDeshacer() {
  FDeshacer.clear();
  FRehacer.clear();
}

void TTeskalEdit::InsertarTexto(const QString &T) {
  // Room left is the limit less the current length, plus the selection about to be replaced. With
  // 1048570 characters and 2 selected, at most 8 are inserted and the rest of T is cut off.
  QString Texto = T.left(std::max<qsizetype>(0, LongitudMaxima - (document()->characterCount() - 1) +
                                                     textCursor().selectedText().size()));
  textCursor().insertText(Texto);
  ensureCursorVisible();
}

QString TTeskalEdit::TextoBorrado() const {
  QTextCursor C = textCursor();
  if (C.hasSelection())
    return Seleccion(C);
  QString T = toPlainText();
  // At the end of the text there is no character after the caret, and the result is empty.
  return C.position() < T.size() ? T.mid(C.position(), 1) : QString();
}

void TTeskalEdit::Reemplazar(int Desde, int Hasta, const QString &Por, int Caret) {
  QTextCursor C(document());
  C.setPosition(Desde);
  C.setPosition(Hasta, QTextCursor::KeepAnchor);
  // Recording is off only for the replacement itself: Cambio must still update FSombra, but an
  // undo must not become a new step. OnChange is left to the callers.
  FRegistrar = false;
  C.insertText(Por);
  FRegistrar = true;
  QTextCursor K = textCursor();
  K.setPosition(std::clamp(Caret, 0, document()->characterCount() - 1));
  setTextCursor(K);
  ensureCursorVisible();
}

void TTeskalEdit::Deshacer() {
  if (FDeshacer.empty())
    return;
  // The text now holds Nuevo, so its length gives the range to replace. For "ab" changed to "xyz"
  // at 10, undo replaces 10 to 13 by "ab" and redo replaces 10 to 12 by "xyz". Steps must be taken
  // strictly last first, because each position refers to the text as it stood just after that
  // step.
  TUndoAction Paso = std::move(FDeshacer.back());
  FDeshacer.pop_back();
  Reemplazar(Paso.Posicion, Paso.Posicion + static_cast<int>(Paso.Nuevo.size()), Paso.Viejo, Paso.Caret);
  FRehacer.push_back(std::move(Paso));
  if (OnChange)
    OnChange();
}

void TTeskalEdit::Rehacer() {
  if (FRehacer.empty())
    return;
  TUndoAction Paso = std::move(FRehacer.back());
  FRehacer.pop_back();
  Reemplazar(Paso.Posicion, Paso.Posicion + static_cast<int>(Paso.Viejo.size()), Paso.Nuevo, Paso.Caret);
  // Pushed directly, not through Agregar, which would clear the steps still waiting to be redone.
  FDeshacer.push_back(std::move(Paso));
  if (OnChange)
    OnChange();
}

void TTeskalEdit::MarcarSucio(int Inicio, int Fin) {
  if (Inicio < 0)
    Inicio = textCursor().position();
  if (Fin < 0)
    Fin = Inicio;
  if (Fin < Inicio)
    std::swap(Inicio, Fin);
  // Whole lines are recoloured, including the one that holds Fin. A start beyond the text gives an
  // invalid block and nothing happens.
  for (QTextBlock B = document()->findBlock(Inicio); B.isValid() && B.position() <= Fin; B = B.next())
    FColoreador->rehighlightBlock(B);
}

// --- Words ---------------------------------------------------------------------------------

bool TTeskalEdit::EsBlanco(QChar C) {
  ushort U = C.unicode();
  // EsDelimitador and Tokens both build on this set, so a character added here also ends words and
  // is left out of every token.
  return U == 8 || U == 9 || U == 10 || U == 13 || U == 32 || U == 160 || U == 169;
}

bool TTeskalEdit::EsDelimitador(QChar C) {
  return EsBlanco(C) || C == '"' || C == '#' || C == '(' || C == ')' || C == ';';
}

std::vector<std::pair<int, int>> TTeskalEdit::Tokens(const QString &Linea) {
  std::vector<std::pair<int, int>> R;
  const int N = static_cast<int>(Linea.size());
  int I = 0;
  while (true) {
    while (I < N && EsBlanco(Linea[I]))
      ++I;
    if (I >= N)
      return R;
    int Inicio = I;
    // Taking one character unconditionally guarantees progress, so the loop ends on any input. The
    // line (a "b c" ;x gives four tokens: the bracket, a, the string with its quotes, and the
    // comment ;x.
    QChar C = Linea[I++];
    // Characters beyond the third start a new token: #abcd splits into #abc and d.
    if (C == '#') {
      // A parameter code: the mark and at most three more characters.
      for (int K = 0; K < 3 && I < N && !EsDelimitador(Linea[I]); ++K)
        ++I;
    } else if (C == '(' || C == ')') {
    } else if (C == ';') {
      while (I < N && Linea[I] != '\n' && Linea[I] != '\r')
        ++I;
    } else if (C == '"') {
      // An unclosed string runs to the end of the line; a closing quote is part of the token.
      while (I < N && Linea[I] != '"' && Linea[I] != '\n' && Linea[I] != '\r')
        ++I;
      if (I < N && Linea[I] == '"')
        ++I;
    } else {
      while (I < N && !EsDelimitador(Linea[I]))
        ++I;
    }
    R.emplace_back(Inicio, I - Inicio);
  }
}

QColor TTeskalEdit::ColorDe(const QString &Palabra) {
  QColor Color = palette().color(QPalette::WindowText);
  // The handler may leave Color alone, and the word then keeps the palette's text colour.
  if (WordFormat)
    WordFormat(*this, Palabra.toUpper().toStdString(), Color);
  return Color;
}

// --- Brackets ------------------------------------------------------------------------------

bool TTeskalEdit::HayParentesis() const {
  QTextCursor C = textCursor();
  QChar Ch = document()->characterAt(C.position());
  return Ch == '(' || Ch == ')';
}

bool TTeskalEdit::ConcordarParentesis() {
  const QString T = toPlainText();
  const int N = static_cast<int>(T.size());
  int Caret = textCursor().position();
  if (Caret >= N || (T[Caret] != '(' && T[Caret] != ')'))
    return false;
  // The scan starts on the bracket itself, so the count goes to 1 at once and the partner is where
  // it returns to 0. In "(a (b) c)" from 0 the count runs 1, 2, 1, 0 and ends at 8, which selects
  // 0 to 9.
  bool Adelante = T[Caret] == '(';
  int Cuenta = 0;
  bool EnCadena = false;
  int Par = -1;
  if (Adelante) {
    for (int I = Caret; I < N && Par < 0; ++I) {
      QChar C = T[I];
      if (C == '"')
        EnCadena = !EnCadena;
      else if (C == '\n' || C == '\r')
        EnCadena = false;
      else if (!EnCadena && C == '(')
        ++Cuenta;
      else if (!EnCadena && C == ')' && --Cuenta == 0)
        Par = I;
    }
  } else {
    for (int I = Caret; I >= 0 && Par < 0; --I) {
      QChar C = T[I];
      // Read backwards, a closing quote opens the skipped stretch and the opening one ends it, so
      // the same toggle serves both directions. A line break resets it, as strings never span
      // lines.
      if (C == '"')
        EnCadena = !EnCadena;
      else if (C == '\n' || C == '\r')
        EnCadena = false;
      else if (!EnCadena && C == ')')
        ++Cuenta;
      else if (!EnCadena && C == '(' && --Cuenta == 0)
        Par = I;
    }
  }
  if (Par < 0)
    return false;
  QTextCursor C = textCursor();
  // Whichever bracket it began at, the caret ends just after the closing one.
  C.setPosition(Adelante ? Caret : Par);
  C.setPosition(Adelante ? Par + 1 : Caret + 1, QTextCursor::KeepAnchor);
  setTextCursor(C);
  return true;
}

// --- Keys and menus ---------------------------------------------------------------------------

bool TTeskalEdit::event(QEvent *E) {
  if (E->type() == QEvent::KeyPress) {
    auto *K = static_cast<QKeyEvent *>(E);
    // Taken before the base class sees it, and consumed even when OnFocusTab is not set.
    if (K->key() == Qt::Key_Tab && (K->modifiers() & Qt::ControlModifier)) {
      if (OnFocusTab)
        OnFocusTab();
      return true;
    }
  }
  return QPlainTextEdit::event(E);
}

void TTeskalEdit::keyPressEvent(QKeyEvent *E) {
  if (E->matches(QKeySequence::Undo)) {
    Deshacer();
    return;
  }
  // Ctrl+Y is tested by itself because the platform's standard redo shortcut may be another.
  if (E->matches(QKeySequence::Redo) || (E->key() == Qt::Key_Y && E->modifiers() == Qt::ControlModifier)) {
    Rehacer();
    return;
  }
  if (E->key() == Qt::Key_Insert && E->modifiers() == Qt::NoModifier)
    return; // no overwrite mode
  QTextCursor C = textCursor();
  if (E->key() == Qt::Key_Backspace && !C.hasSelection() && C.position() > 0)
    FCaretPaso = C.position(); // undoing it puts the caret after the character again
  // At the length limit only keys that carry text are refused; arrows pass. Deleting keys, or
  // typing over a selection, also pass, since they do not exceed the limit.
  if (!E->text().isEmpty() && document()->characterCount() - 1 >= LongitudMaxima && !C.hasSelection() &&
      E->key() != Qt::Key_Backspace && E->key() != Qt::Key_Delete) {
    QApplication::beep();
    return;
  }
  QPlainTextEdit::keyPressEvent(E);
  // A key that changed nothing must not leave its caret for the next, unrelated step.
  FCaretPaso = -1;
}

void TTeskalEdit::insertFromMimeData(const QMimeData *Fuente) {
  if (!Fuente || !Fuente->hasText())
    return;
  // Pasted and dropped content goes in as plain text, under the length limit and as one undo step.
  InsertarTexto(Fuente->text());
}

void TTeskalEdit::contextMenuEvent(QContextMenuEvent *E) {
  if (PopupMenu)
    PopupMenu->exec(E->globalPos());
  else
    QPlainTextEdit::contextMenuEvent(E);
}
