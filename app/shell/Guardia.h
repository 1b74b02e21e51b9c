// Guardia.h - the one guard between the event loop and the program's handlers.
//
// Qt does not let an exception cross its event loop, so every action, timer
// and queued call of the program runs through Proteger: an exception ends the
// handler and its message is shown in a message box.
#pragma once

#include <exception>
#include <string>
#include <utility>

// Shows an exception's message (through the host services, so tests see it).
void MostrarExcepcion(const std::string &Mensaje);

template <typename F> bool Proteger(F &&Funcion) {
  try {
    std::forward<F>(Funcion)();
    return true;
  } catch (const std::exception &E) {
    MostrarExcepcion(E.what());
  } catch (...) {
    MostrarExcepcion("?");
  }
  return false;
}

// A member-function slot wrapped in the guard, for connect().
template <typename C, typename M> auto Protegido(C *Objeto, M Metodo) {
  return [Objeto, Metodo](auto &&...) { Proteger([&] { (Objeto->*Metodo)(); }); };
}

// Raises the wait cursor for its lifetime.
class TCursorEspera {
public:
  TCursorEspera();
  ~TCursorEspera();
  TCursorEspera(const TCursorEspera &) = delete;
  TCursorEspera &operator=(const TCursorEspera &) = delete;
};
