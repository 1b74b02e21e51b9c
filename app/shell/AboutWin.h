// AboutWin.h - the about box, also the splash window while the program loads.
#pragma once

#include <QDialog>
#include <QString>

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

// The program's name and version as its texts name it: "Dravo 7 7.2.8".
QString NombreYVersion();

// The help document: ExePath + "Dravo7.html", opened with the desktop's viewer.
// Without the document, or without a viewer, the command says so.
bool CargarHtmlHelp();
bool HtmlHelpDisponible();
void AbrirAyuda();
// Opens a help file in the desktop's viewer; raises EVix when it is missing or nothing can show it.
void AbrirDocumentoAyuda(const QString &Archivo);
