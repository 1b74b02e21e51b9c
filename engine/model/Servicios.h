// Servicios.h - the program's services as the engine reaches them.
//
// The engine never calls the program by name. Questions, notices, the wait
// cursor, the message pump and running work in the main thread go through
// this one interface: the Qt program implements it on its event loop and
// dialogs, the tests and headless tools with scripted answers and a queue
// they pump themselves.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Results of the message dialogs.
constexpr int mrCancel = 2, mrYes = 6, mrNo = 7, mrOk = 1;

class IServiciosHost {
public:
  virtual ~IServiciosHost() = default;

  // Yes/No (or Yes/No/Cancel) question; returns mrYes, mrNo or mrCancel.
  // Defecto names the focused button (mrCancel, mrYes, mrNo).
  virtual int MsgConfirmar(const std::string &Msg, int Defecto, bool ConCancelar) = 0;
  virtual int MsgInfo(const std::string &Msg) = 0;
  virtual int MsgError(const std::string &Msg) = 0;

  // Runs F in the main thread and waits until it has run; from the main thread
  // it runs F at once. An exception raised by F reaches the caller.
  virtual void Sincronizar(const std::function<void()> &F) = 0;
  // Queues F for the main thread and returns at once.
  virtual void Encolar(std::function<void()> F) = 0;
  virtual bool EsHiloPrincipal() const = 0;

  virtual void CursorEspera(bool /*Activo*/) {}
  // Lets the program process pending events during long work in the main thread.
  virtual void ProcesarMensajes() {}

  // --- Dialogs of the scripting language (appended for Teskal) ---------------
  // A system message box above all windows; Estilo holds the system's style
  // bits; returns the number of the button pressed (1 OK by default).
  virtual int MsgCaja(const std::string &Texto, const std::string & /*Titulo*/, int /*Estilo*/) {
    return MsgInfo(Texto);
  }
  // An input query; false when cancelled. Valor holds the default on entry.
  virtual bool EntradaTexto(const std::string & /*Titulo*/, const std::string & /*Mensaje*/, std::string & /*Valor*/) {
    return false;
  }
  // A file-open (or file-save, with an overwrite prompt) dialog; false when cancelled.
  virtual bool DialogoArchivo(bool /*Guardar*/, const std::string & /*Titulo*/, const std::string & /*Nombre*/,
                              const std::string & /*ExtDefecto*/, const std::string & /*Carpeta*/,
                              const std::string & /*Filtro*/, int /*IndiceFiltro*/, std::string & /*Elegido*/) {
    return false;
  }
  // A folder browser; false when none was chosen.
  virtual bool DialogoCarpeta(const std::string & /*Titulo*/, std::string & /*Elegida*/) { return false; }
};

// The services in force; a headless TServiciosSinPantalla until the program sets its own.
IServiciosHost &Host();

// The wait cursor for the time of one operation, also when it fails.
struct TCursorEsperaHost {
  TCursorEsperaHost() { Host().CursorEspera(true); }
  ~TCursorEsperaHost() { Host().CursorEspera(false); }
  TCursorEsperaHost(const TCursorEsperaHost &) = delete;
  TCursorEsperaHost &operator=(const TCursorEsperaHost &) = delete;
};

// Sets the services (none restores the headless ones). The caller keeps ownership.
void SetHost(IServiciosHost *Servicios);

// Headless services: answers come from a scripted list, work for the main
// thread waits in a queue until Bombear runs it. The thread that creates the
// object is the main thread.
class TServiciosSinPantalla : public IServiciosHost {
public:
  TServiciosSinPantalla();

  int MsgConfirmar(const std::string &Msg, int Defecto, bool ConCancelar) override;
  int MsgInfo(const std::string &Msg) override;
  int MsgError(const std::string &Msg) override;
  void Sincronizar(const std::function<void()> &F) override;
  void Encolar(std::function<void()> F) override;
  bool EsHiloPrincipal() const override;

  // Answers for the next questions, in order; an unscripted question is
  // answered with its default button (No when the default is none of them).
  std::deque<int> Respuestas;
  // Every message shown, in order ("?" questions, "i" notices, "!" errors as prefix).
  std::deque<std::string> Mostrados;

  // --- Dialogs of the scripting language (appended for Teskal) ---------------
  // Message boxes answer from Respuestas (else 1, OK) and are recorded in
  // Mostrados with "m" before "caption|text"; input queries and file and
  // folder dialogs answer from Entradas in order, and an exhausted queue
  // answers "cancelled".
  int MsgCaja(const std::string &Texto, const std::string &Titulo, int Estilo) override;
  bool EntradaTexto(const std::string &Titulo, const std::string &Mensaje, std::string &Valor) override;
  bool DialogoArchivo(bool Guardar, const std::string &Titulo, const std::string &Nombre,
                      const std::string &ExtDefecto, const std::string &Carpeta, const std::string &Filtro,
                      int IndiceFiltro, std::string &Elegido) override;
  bool DialogoCarpeta(const std::string &Titulo, std::string &Elegida) override;
  std::deque<std::string> Entradas;

  // Runs the queued work of the main thread; returns how many items ran.
  // Call it from the main thread only.
  int Bombear();
  // Pumps until Condicion holds or the timeout (milliseconds) passes; true when it held.
  bool BombearHasta(const std::function<bool()> &Condicion, int TimeoutMs = 60000);
  // Sleeps until work is queued, then runs it; returns how many items ran.
  // Call it from the main thread only.
  int BombearEsperando();

private:
  std::thread::id Principal;
  std::mutex Cerrojo;
  std::condition_variable Llegada; // work was queued
  std::deque<std::function<void()>> Cola;
};
