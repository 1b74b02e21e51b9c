// CmdCombo.cpp - the editors' command line.
#include "shell/CmdCombo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

// Turns an editable combo into a command line. Enter goes through keyPressEvent to AgregarComando,
// which puts the trimmed line in the history and hands it to OnCommand; the edit is then blanked.
// The prompt is a label laid over the edit, so ColocarEdicion sets the edit's left text margin
// again after a prompt change or a resize.
TCommandCombo::TCommandCombo(QWidget *Padre) : QComboBox(Padre) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  lbEtiqueta = new QLabel(this);
  lbEtiqueta->setAttribute(Qt::WA_TransparentForMouseEvents);
  ColocarEdicion();
}

void TCommandCombo::SetEtiqueta(const QString &Texto) {
  lbEtiqueta->setText(Texto.trimmed() + ":");
  lbEtiqueta->adjustSize();
  ColocarEdicion();
}

QString TCommandCombo::Etiqueta() const { return lbEtiqueta->text(); }

bool TCommandCombo::EtiquetaVisible() const { return !lbEtiqueta->isHidden(); }

// A repeated line found below index Fijos moves up to it, and one at or above it stays put. An
// empty line skips the history but still reaches OnCommand.
void TCommandCombo::AgregarComando(const QString &Comando) {
  QString T = Comando.trimmed();
  if (!T.isEmpty()) {
    int I = findText(T, Qt::MatchExactly);
    if (I < 0) {
      if (count() >= MaxElementos)
        removeItem(count() - 1);
      insertItem(Fijos, T);
    } else if (I > Fijos) {
      removeItem(I);
      insertItem(Fijos, T);
    }
  }
  if (OnCommand)
    OnCommand(this, T);
}

void TCommandCombo::keyPressEvent(QKeyEvent *E) {
  if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) {
    hidePopup();
    QString T = currentText();
    AgregarComando(T);
    setCurrentIndex(-1);
    setEditText(QString());
    E->accept();
    return;
  }
  QComboBox::keyPressEvent(E);
}

void TCommandCombo::resizeEvent(QResizeEvent *E) {
  QComboBox::resizeEvent(E);
  ColocarEdicion();
}

void TCommandCombo::ColocarEdicion() {
  QLineEdit *Edicion = lineEdit();
  if (!Edicion)
    return;
  // A prompt too wide for the combo gives the line the whole width.
  bool Ver = !lbEtiqueta->text().isEmpty() && lbEtiqueta->width() < width() - 50;
  lbEtiqueta->setVisible(Ver);
  int Ancho = Ver ? lbEtiqueta->width() + 4 : 0;
  lbEtiqueta->move(4, (height() - lbEtiqueta->height()) / 2);
  Edicion->setTextMargins(Ancho, 0, 0, 0);
}
