// AboutWin.cpp - about box and help loader.
#include "shell/AboutWin.h"

#include "model/Rtl.h"
#include "model/VixExcepciones.h"
#include "model/VixTypes.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

// Builds the about box and answers its clicks and keys, and opens the help page found beside the
// program. Label events arrive through an event filter, because a plain QLabel has no click
// signal: the two link labels open the desktop's handler and a click on another label closes the
// box. CargarHtmlHelp records whether the page exists and HtmlHelpDisponible repeats that answer,
// while AbrirDocumentoAyuda looks at the disk again before it opens.
const TCadenaRecurso RSNoSePudoMostrar{"RSNoSePudoMostrarAyuda", "No hay en el sistema un programa que muestre %s"};

namespace {
const char *VersionPrograma = "7.2.8";
const char *DireccionWeb = "https://dravo.example.org";
const char *DireccionCorreo = "soporte@dravo.example.org";
// The answer of the last CargarHtmlHelp, false until it has run. A page added or removed later
// does not change it.
bool AyudaCargada = false;

// The help page beside the program, in a form every desktop can show.
QString ArchivoAyuda() { return QString::fromStdString(ExePath) + "Dravo7.html"; }
} // namespace

TAboutBox::TAboutBox(QWidget *Padre)
    : QDialog(Padre, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(tr("Acerca de"));
  auto *L = new QVBoxLayout(this);
  lbVersion = new QLabel(tr("Dravo 7 Versión") + " " + VersionPrograma, this);
  QFont F = lbVersion->font();
  F.setBold(true);
  F.setPointSize(F.pointSize() + 4);
  lbVersion->setFont(F);
  lbDescripcion = new QLabel(tr("Optimización del Dravo de Barras, Planchas y Formas"), this);
  lbWeb = new QLabel(DireccionWeb, this);
  lbCorreo = new QLabel(DireccionCorreo, this);
  auto *lbDerechos = new QLabel(tr("© Los autores de Dravo. Todos los derechos reservados."), this);
  auto *lbAviso = new QLabel(tr("Este programa se entrega tal cual, sin garantías de ningún tipo."), this);
  lbAutorizo = new QLabel(this);
  lbAceptar = new QLabel(tr("Aceptar"), this);
  lbAceptar->setAlignment(Qt::AlignRight);
  for (QLabel *E : {lbVersion, lbDescripcion, lbWeb, lbCorreo, lbDerechos, lbAviso, lbAutorizo, lbAceptar}) {
    L->addWidget(E);
    // Each label sends its events through eventFilter first; a label added to the box but not to
    // this list would neither close it nor act as a link.
    E->installEventFilter(this);
  }
  for (QLabel *E : {lbWeb, lbCorreo}) {
    E->setCursor(Qt::PointingHandCursor);
    E->setAttribute(Qt::WA_Hover);
  }
  adjustSize();
}

void TAboutBox::SetAutorizo(const QString &Texto) {
  lbAutorizo->setText(Texto);
  // Repainted at once, since start-up work may keep the event loop from delivering an ordinary
  // update.
  lbAutorizo->repaint();
}

QString TAboutBox::GetVersion() const { return lbVersion->text(); }

QString NombreYVersion() { return QString("Dravo 7 ") + VersionPrograma; }

void TAboutBox::keyPressEvent(QKeyEvent *E) {
  if (E->key() == Qt::Key_Escape || E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  E->accept(); // any other key does nothing
}

bool TAboutBox::eventFilter(QObject *Objeto, QEvent *Evento) {
  auto *Etiqueta = qobject_cast<QLabel *>(Objeto);
  if (!Etiqueta)
    return false;
  bool Enlace = Etiqueta == lbWeb || Etiqueta == lbCorreo;
  if (Enlace && (Evento->type() == QEvent::Enter || Evento->type() == QEvent::Leave)) {
    QFont F = Etiqueta->font();
    // Enter sets the underline and Leave removes it. The event is then passed on with false, so
    // the label still handles it itself.
    F.setUnderline(Evento->type() == QEvent::Enter);
    Etiqueta->setFont(F);
    return false;
  }
  // Acts on the release rather than the press. Returning true below consumes it.
  if (Evento->type() != QEvent::MouseButtonRelease)
    return false;
  if (Etiqueta == lbWeb) {
    QDesktopServices::openUrl(QUrl(lbWeb->text()));
  } else if (Etiqueta == lbCorreo) {
    QString Cuerpo = tr("Por favor, envíenos sus dudas, sugerencias o cualquier otro comentario sobre el programa "
                        "Dravo a la siguiente dirección:") +
                     "\n\n" + lbCorreo->text();
    // The body is percent-encoded because it holds spaces, line breaks and accented letters that a
    // mailto query cannot carry raw.
    QDesktopServices::openUrl(QUrl("mailto:" + lbCorreo->text() + "?body=" + QUrl::toPercentEncoding(Cuerpo)));
  } else {
    accept();
  }
  return true;
}

bool CargarHtmlHelp() {
  AyudaCargada = QFileInfo::exists(ArchivoAyuda());
  return AyudaCargada;
}

bool HtmlHelpDisponible() { return AyudaCargada; }

void AbrirAyuda() { AbrirDocumentoAyuda(ArchivoAyuda()); }

void AbrirDocumentoAyuda(const QString &Archivo) {
  // Never a silent command: a missing file or a desktop without a viewer says so.
  if (!QFileInfo::exists(Archivo))
    throw EVix(Rtl::Fmt(RSArchivoNoEncontrado.Texto(), Archivo.toStdString()));
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Archivo)))
    throw EVix(Rtl::Fmt(RSNoSePudoMostrar.Texto(), Archivo.toStdString()));
}
