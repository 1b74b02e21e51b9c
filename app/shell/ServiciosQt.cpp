// ServiciosQt.cpp - message boxes, the main-thread dispatcher and the wait cursor.
#include "shell/ServiciosQt.h"

#include "shell/Guardia.h"
#include "shell/MiStatusBar.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <exception>
#include <memory>

// Answers the engine's requests for messages, text input, file choices and main-thread work with
// Qt dialogs and the Qt event loop. Constructing a TServiciosQt registers it as the host, and the
// error and wait-cursor helpers go through whichever host is registered. Questions, notices and
// errors share Mostrar, where a Responder can answer in place of a box. Work for the main thread
// is either queued without waiting or run while the caller blocks; cursor changes and message
// pumping do nothing on other threads.
void MostrarExcepcion(const std::string &Mensaje) { Host().MsgError(Mensaje); }

TCursorEspera::TCursorEspera() { Host().CursorEspera(true); }
TCursorEspera::~TCursorEspera() { Host().CursorEspera(false); }

namespace {
QString Q(const std::string &S) { return QString::fromStdString(S); }
} // namespace

QString FiltroQt(const std::string &Filtro) {
  QStringList Partes = Q(Filtro).split('|');
  QStringList R;
  // Parts go in pairs of name and patterns; a last name without patterns is dropped.
  for (int I = 0; I + 1 < Partes.size(); I += 2) {
    QString Nombre = Partes[I];
    int P = Nombre.indexOf('(');
    // Drops patterns already written in the name, so "Text (*.txt)|*.txt" gives "Text (*.txt)" and
    // not the patterns twice. A parenthesis at position 0 stays, as cutting there would leave no
    // name.
    if (P > 0)
      Nombre = Nombre.left(P).trimmed();
    R << Nombre + " (" + Partes[I + 1].split(';', Qt::SkipEmptyParts).join(' ') + ")";
  }
  return R.join(";;");
}

TServiciosQt::TServiciosQt() { SetHost(this); }

TServiciosQt::~TServiciosQt() {
  // Another host may have been registered since; only its own registration is withdrawn.
  if (&Host() == this)
    SetHost(nullptr);
}

int TServiciosQt::Mostrar(char Tipo, const std::string &Msg, int Defecto, bool ConCancelar) {
  if (Responder)
    return Responder(Tipo, Msg, Defecto, ConCancelar);
  QMessageBox Caja(Padre);
  Caja.setWindowTitle(QApplication::applicationDisplayName());
  Caja.setText(Q(Msg));
  if (Tipo != '?') {
    Caja.setIcon(Tipo == '!' ? QMessageBox::Critical : QMessageBox::Information);
    Caja.addButton(QObject::tr("&Aceptar"), QMessageBox::AcceptRole);
    Caja.exec();
    return mrOk;
  }
  Caja.setIcon(QMessageBox::Question);
  QPushButton *Si = Caja.addButton(QObject::tr("&Sí"), QMessageBox::YesRole);
  QPushButton *No = Caja.addButton(QObject::tr("&No"), QMessageBox::NoRole);
  QPushButton *Cancelar = ConCancelar ? Caja.addButton(QObject::tr("&Cancelar"), QMessageBox::RejectRole) : nullptr;
  if (Defecto == mrYes)
    Caja.setDefaultButton(Si);
  else if (Defecto == mrNo)
    Caja.setDefaultButton(No);
  else if (Defecto == mrCancel && Cancelar)
    Caja.setDefaultButton(Cancelar);
  // Escape or closing the box then counts as Cancel, which matches neither test below and reaches
  // the last return.
  if (Cancelar)
    Caja.setEscapeButton(Cancelar);
  Caja.exec();
  if (Caja.clickedButton() == Si)
    return mrYes;
  if (Caja.clickedButton() == No)
    return mrNo;
  return ConCancelar ? mrCancel : mrNo;
}

int TServiciosQt::MsgConfirmar(const std::string &Msg, int Defecto, bool ConCancelar) {
  return Mostrar('?', Msg, Defecto, ConCancelar);
}
int TServiciosQt::MsgInfo(const std::string &Msg) { return Mostrar('i', Msg, mrOk, false); }
int TServiciosQt::MsgError(const std::string &Msg) { return Mostrar('!', Msg, mrOk, false); }

bool TServiciosQt::EsHiloPrincipal() const { return QThread::currentThread() == qApp->thread(); }

void TServiciosQt::Encolar(std::function<void()> F) {
  // Queued work runs inside the guard: it has no caller to take its exception.
  QMetaObject::invokeMethod(qApp, [F = std::move(F)] { Proteger(F); }, Qt::QueuedConnection);
}

void TServiciosQt::Sincronizar(const std::function<void()> &F) {
  // A blocking queued call from the main thread to itself would deadlock, so F runs directly.
  if (EsHiloPrincipal()) {
    F();
    return;
  }
  // The exception travels back to the waiting thread instead of the event loop.
  std::exception_ptr Error;
  // Capturing by reference is sound because the caller's frame stays blocked until the lambda has
  // finished.
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        try {
          F();
        } catch (...) {
          Error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (Error)
    std::rethrow_exception(Error);
}

void TServiciosQt::CursorEspera(bool Activo) {
  if (!EsHiloPrincipal())
    return;
  // Qt stacks override cursors, so each activation needs its own restore; nested waits keep the
  // wait cursor until the outermost ends.
  if (Activo)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TServiciosQt::ProcesarMensajes() {
  if (!EsHiloPrincipal())
    return;
  TMiStatusBar::TBombeo Bombeo;
  QCoreApplication::processEvents();
}

int TServiciosQt::MsgCaja(const std::string &Texto, const std::string &Titulo, int) {
  // Title and text reach the responder as one string, "Title|Text", under the kind 'm'.
  if (Responder)
    return Responder('m', Titulo + "|" + Texto, mrOk, false);
  QMessageBox::information(Padre, Q(Titulo), Q(Texto));
  return mrOk;
}

bool TServiciosQt::EntradaTexto(const std::string &Titulo, const std::string &Mensaje, std::string &Valor) {
  bool Ok = false;
  QString R = QInputDialog::getText(Padre, Q(Titulo), Q(Mensaje), QLineEdit::Normal, Q(Valor), &Ok);
  // On cancel the caller's text stays as it was.
  if (Ok)
    Valor = R.toStdString();
  return Ok;
}

bool TServiciosQt::DialogoArchivo(bool Guardar, const std::string &Titulo, const std::string &Nombre,
                                  const std::string &ExtDefecto, const std::string &Carpeta,
                                  const std::string &Filtro, int, std::string &Elegido) {
  QFileDialog D(Padre, Q(Titulo), Q(Carpeta), FiltroQt(Filtro));
  D.setAcceptMode(Guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  D.setFileMode(Guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  D.setDefaultSuffix(Q(ExtDefecto));
  if (!Nombre.empty())
    D.selectFile(Q(Nombre));
  // Elegido is written only after an accepted choice.
  if (D.exec() != QDialog::Accepted || D.selectedFiles().isEmpty())
    return false;
  Elegido = D.selectedFiles().first().toStdString();
  return true;
}

bool TServiciosQt::DialogoCarpeta(const std::string &Titulo, std::string &Elegida) {
  // Elegida is both the starting folder and the result; an empty answer means the user cancelled.
  QString R = QFileDialog::getExistingDirectory(Padre, Q(Titulo), Q(Elegida));
  if (R.isEmpty())
    return false;
  Elegida = R.toStdString();
  return true;
}
