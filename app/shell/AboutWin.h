// AboutWin.h - the about box, also the splash window while the program loads.
#pragma once

#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TAboutBox(QWidget *Padre = nullptr);
  // The status line that the start-up fills while it loads.
  void SetAutorizo(const QString &Texto);
  QString GetVersion() const;

protected:
  void keyPressEvent(QKeyEvent *E) override;
  bool eventFilter(QObject *Objeto, QEvent *Evento) override;

private:
  QLabel *lbVersion, *lbDescripcion, *lbWeb, *lbCorreo, *lbAutorizo, *lbAceptar;
};

// The help document: ExePath + "Dravo7.chm", opened with the desktop's viewer.
// Without the document help is unavailable and the command does nothing.
bool CargarHtmlHelp();
bool HtmlHelpDisponible();
void AbrirAyuda();
