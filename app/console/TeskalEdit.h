// TeskalEdit.h - TTeskalEdit, the script editor of the console.
//
// A plain text editor that colours the words of each changed line, keeps its
// own undo and redo lists of replaced text ranges (the document's own undo is
// off), matches brackets and shows a fixed caret. It knows nothing of the
// language: the colour of each word comes from its owner (WordFormat).
#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QMenu;
class QSyntaxHighlighter;

// One undo step: the range at Posicion held Viejo before and holds Nuevo after;
// the caret goes to Caret when the step is undone or redone.
struct TUndoAction {
  QString Viejo, Nuevo;
  int Posicion = 0;
  int Caret = 0;
};

class TTeskalEdit : public QPlainTextEdit {
  Q_OBJECT
public:
  // Given the word in upper case, sets its colour.
  using TWordFormatEvent = std::function<void(TTeskalEdit &Sender, const std::string &Palabra, QColor &Color)>;

  static constexpr int LongitudMaxima = 1048576;

  explicit TTeskalEdit(QWidget *Padre = nullptr);
  ~TTeskalEdit() override;

  TWordFormatEvent WordFormat;
  std::function<void()> OnChange;          // user changes only
  std::function<void()> OnSelectionChange;
  std::function<void()> OnFocusTab;        // Ctrl+Tab
  QMenu *PopupMenu = nullptr;

  QString Texto() const { return toPlainText(); }
  // Loads a text: not an edit, nothing is recorded and the undo lists empty.
  void CargarTexto(const QString &T);

  // Replaces the selection by T as one undo step.
  void InsertarTexto(const QString &T);
  void Deshacer();
  void Rehacer();
  bool PuedeDeshacer() const { return !FDeshacer.empty(); }
  bool PuedeRehacer() const { return !FRehacer.empty(); }
  void LimpiarDeshacer();
  void LimpiarRehacer() { FRehacer.clear(); }
  const std::vector<TUndoAction> &ListaDeshacer() const { return FDeshacer; }

  // With "(" or ")" after the caret, selects up to its partner; false without one.
  bool ConcordarParentesis();
  bool HayParentesis() const;
  // Recolours the lines of [Inicio, Fin]; -1 start is the caret, -1 end the start.
  void MarcarSucio(int Inicio, int Fin = -1);
  // The selection or, without one, the character after the caret.
  QString TextoBorrado() const;

  // The tokens of a line as start and length, in order (also for tests).
  static std::vector<std::pair<int, int>> Tokens(const QString &Linea);
  static bool EsBlanco(QChar C);
  static bool EsDelimitador(QChar C);
  QColor ColorDe(const QString &Palabra);

protected:
  void keyPressEvent(QKeyEvent *E) override;
  bool event(QEvent *E) override;
  void contextMenuEvent(QContextMenuEvent *E) override;
  void insertFromMimeData(const QMimeData *Fuente) override;

private:
  void Cambio(int Posicion, int Quitados, int Agregados);
  void Reemplazar(int Desde, int Hasta, const QString &Por, int Caret);
  void Agregar(TUndoAction Paso);

  std::vector<TUndoAction> FDeshacer, FRehacer;
  QString FSombra;           // the text as it was before the last change
  bool FRegistrar = true;    // false while undoing, redoing or loading
  int FCaretPaso = -1;       // the caret of the next step, when not its position
  QSyntaxHighlighter *FColoreador;
};
