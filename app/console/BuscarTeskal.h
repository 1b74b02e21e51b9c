// BuscarTeskal.h - TBuscarTeskal, the find and replace box of the script editor.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TTeskalEdit;

class TBuscarTeskal : public QDialog {
  Q_OBJECT
public:
  TBuscarTeskal(TTeskalEdit *Editor, QWidget *Padre = nullptr);

  // Find only (false) or find and replace (true).
  void Mostrar(bool Reemplazo);
  // Selects the next occurrence after the caret; false when there is none.
  bool BuscarSiguiente();
  // Replaces the selected occurrence and finds the next one.
  bool Reemplazar();
  // Replaces every occurrence as one undo step; how many were replaced.
  int ReemplazarTodo();

  QLineEdit *edBuscar, *edReemplazar;
  QLabel *lbReemplazar;
  QCheckBox *ckbMayusculas;
  QPushButton *btReemplazar, *btTodo;

protected:
  void hideEvent(QHideEvent *E) override;

private:
  bool Coincide(const QString &Seleccion) const;
  TTeskalEdit *Editor;
};
