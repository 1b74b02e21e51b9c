// Arranque.h - the order in which the program comes up and goes down.
#pragma once

#include "shell/ServiciosQt.h"

#include <QApplication>
#include <QStringList>

#include <memory>

class TMainForm;

// The application object of Qt with one last guard: an exception that a
// handler let through is shown, never carried across the event loop.
class TAplicacionQt : public QApplication {
public:
  TAplicacionQt(int &argc, char **argv);
  bool notify(QObject *Receptor, QEvent *Evento) override;
};

class TArranque {
public:
  // Engine, settings, the application's title, the main window and the
  // splash, up to the main window shown. Argumentos: without the program.
  explicit TArranque(const QStringList &Argumentos);
  ~TArranque();

  TMainForm &Principal() const { return *Ventana; }
  TServiciosQt &Servicios() { return Host; }
  // The event loop, until the main window closes. With DRAVO_CAPTURA set to
  // a file name, the main window is saved there as a PNG shortly after the
  // start-up file is handled, and the program ends (scripts/screenshot.sh).
  int Ejecutar();
  // After the loop: the settings go back to the store.
  void Terminar();

private:
  TServiciosQt Host;
  std::unique_ptr<TMainForm> Ventana;
  bool Terminado = false;
};

// The program: start-up, event loop, shut-down.
int EjecutarDravo(int argc, char **argv);
