// CmdCombo.h - the command line of the graphic editors: an editable combo
// with the current step's prompt inside its left edge and a history of the
// lines entered. Enter fires OnCommand with the trimmed line.
#pragma once

#include <QComboBox>

#include <functional>

class QLabel;

class TCommandCombo : public QComboBox {
  Q_OBJECT
public:
  explicit TCommandCombo(QWidget *Padre = nullptr);
  // The prompt, trimmed, with a colon.
  void SetEtiqueta(const QString &Texto);
  QString Etiqueta() const;
  bool EtiquetaVisible() const;
  // The items present now stay on top; the history goes below them.
  void FijarElementos() { Fijos = count(); }
  // The history step of a line entered, then OnCommand.
  void AgregarComando(const QString &Comando);
  std::function<void(TCommandCombo *, const QString &)> OnCommand;
  static constexpr int MaxElementos = 50;

protected:
  void keyPressEvent(QKeyEvent *E) override;
  void resizeEvent(QResizeEvent *E) override;

private:
  void ColocarEdicion();
  QLabel *lbEtiqueta;
  int Fijos = 0;
};
