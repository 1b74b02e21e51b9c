// BuscarTeskal.cpp - finding and replacing text in the script editor.
#include "console/BuscarTeskal.h"

#include "console/TeskalEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

// Searches the script editor for the text of edBuscar and can replace it, working directly on the
// editor's cursor and document. Mostrar picks the find or the replace form of the box and takes
// over the selection as search text. BuscarSiguiente selects a match, which Reemplazar then
// replaces before it searches on, so the editor's selection is the state that passes between them.
// ReemplazarTodo leaves the selection aside and walks the whole document.
TBuscarTeskal::TBuscarTeskal(TTeskalEdit *Editor, QWidget *Padre) : QDialog(Padre), Editor(Editor) {
  setWindowTitle(tr("Buscar"));
  edBuscar = new QLineEdit;
  edReemplazar = new QLineEdit;
  ckbMayusculas = new QCheckBox(tr("&Mayúsculas y minúsculas"));
  auto *btSiguiente = new QPushButton(tr("Buscar &siguiente"));
  btSiguiente->setDefault(true);
  btReemplazar = new QPushButton(tr("&Reemplazar"));
  btTodo = new QPushButton(tr("Reemplazar &todo"));
  auto *btCerrar = new QPushButton(tr("Cancelar"));
  auto *F = new QFormLayout;
  F->addRow(tr("Buscar:"), edBuscar);
  lbReemplazar = new QLabel(tr("Reemplazar con:"));
  F->addRow(lbReemplazar, edReemplazar);
  F->addRow(ckbMayusculas);
  auto *B = new QVBoxLayout;
  for (QPushButton *P : {btSiguiente, btReemplazar, btTodo, btCerrar})
    B->addWidget(P);
  B->addStretch();
  auto *L = new QHBoxLayout(this);
  L->addLayout(F, 1);
  L->addLayout(B);
  connect(btSiguiente, &QPushButton::clicked, this, [this] {
    if (!BuscarSiguiente())
      QApplication::beep();
  });
  connect(btReemplazar, &QPushButton::clicked, this, [this] { Reemplazar(); });
  connect(btTodo, &QPushButton::clicked, this, [this] { ReemplazarTodo(); });
  connect(btCerrar, &QPushButton::clicked, this, &QDialog::close);
}

void TBuscarTeskal::Mostrar(bool Reemplazo) {
  setWindowTitle(Reemplazo ? tr("Reemplazar") : tr("Buscar"));
  edReemplazar->setVisible(Reemplazo);
  lbReemplazar->setVisible(Reemplazo);
  btReemplazar->setVisible(Reemplazo);
  btTodo->setVisible(Reemplazo);
  // selectedText puts a ParagraphSeparator where a line ends, so a selection over several lines is
  // not taken and the previous search text stays.
  if (Editor->textCursor().hasSelection() && !Editor->textCursor().selectedText().contains(QChar::ParagraphSeparator))
    edBuscar->setText(Editor->textCursor().selectedText());
  show();
  raise();
  edBuscar->setFocus();
  edBuscar->selectAll();
}

bool TBuscarTeskal::Coincide(const QString &Seleccion) const {
  return !edBuscar->text().isEmpty() &&
         Seleccion.compare(edBuscar->text(), ckbMayusculas->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

bool TBuscarTeskal::BuscarSiguiente() {
  if (edBuscar->text().isEmpty())
    return false;
  QTextDocument::FindFlags Banderas;
  if (ckbMayusculas->isChecked())
    Banderas |= QTextDocument::FindCaseSensitively;
  // The search starts behind the current selection, so repeated calls move forward. It does not
  // wrap round to the start, and without a match the selection stays as it was.
  QTextCursor C = Editor->document()->find(edBuscar->text(), Editor->textCursor(), Banderas);
  if (C.isNull())
    return false;
  Editor->setTextCursor(C);
  return true;
}

bool TBuscarTeskal::Reemplazar() {
  // When the selection is not a match, nothing is replaced and the call just moves to the first
  // one.
  if (Coincide(Editor->textCursor().selectedText()))
    Editor->InsertarTexto(edReemplazar->text());
  return BuscarSiguiente();
}

int TBuscarTeskal::ReemplazarTodo() {
  if (edBuscar->text().isEmpty())
    return 0;
  QTextDocument::FindFlags Banderas;
  if (ckbMayusculas->isChecked())
    Banderas |= QTextDocument::FindCaseSensitively;
  int N = 0;
  // C is overwritten by each find, so a cursor of its own holds the edit block open.
  QTextCursor Edicion(Editor->document());
  Edicion.beginEditBlock(); // one change, so one undo step
  QTextCursor C(Editor->document());
  // After insertText C stands behind the new text, which is therefore not searched again:
  // replacing "a" by "aa" in "aba" gives "aabaa" with N = 2, and the loop ends.
  while (!(C = Editor->document()->find(edBuscar->text(), C, Banderas)).isNull()) {
    C.insertText(edReemplazar->text());
    ++N;
  }
  Edicion.endEditBlock();
  return N;
}

void TBuscarTeskal::hideEvent(QHideEvent *E) {
  // The selection goes when the box closes.
  QTextCursor C = Editor->textCursor();
  C.clearSelection();
  Editor->setTextCursor(C);
  QDialog::hideEvent(E);
}
