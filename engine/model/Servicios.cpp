// Servicios.cpp - the headless services and the current host.
#include "model/Servicios.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>

namespace {
IServiciosHost *HostActual = nullptr;

TServiciosSinPantalla &SinPantalla() {
  static TServiciosSinPantalla S;
  return S;
}

// The headless services take their main thread from the thread that makes
// them: made while the library loads, that is the process's main thread,
// never a worker that happened to ask first (whose id a later thread may
// reuse, and would then be taken for the main thread).
const bool SinPantallaHecha = (SinPantalla(), true);
} // namespace

IServiciosHost &Host() { return HostActual ? *HostActual : SinPantalla(); }
void SetHost(IServiciosHost *Servicios) { HostActual = Servicios; }

TServiciosSinPantalla::TServiciosSinPantalla() : Principal(std::this_thread::get_id()) {}

int TServiciosSinPantalla::MsgConfirmar(const std::string &Msg, int Defecto, bool ConCancelar) {
  Mostrados.push_back("?" + Msg);
  if (!Respuestas.empty()) {
    int R = Respuestas.front();
    Respuestas.pop_front();
    return R;
  }
  if (Defecto == mrYes || Defecto == mrNo || (Defecto == mrCancel && ConCancelar))
    return Defecto;
  return mrNo;
}

int TServiciosSinPantalla::MsgInfo(const std::string &Msg) {
  Mostrados.push_back("i" + Msg);
  return mrOk;
}

int TServiciosSinPantalla::MsgError(const std::string &Msg) {
  Mostrados.push_back("!" + Msg);
  return mrOk;
}

bool TServiciosSinPantalla::EsHiloPrincipal() const { return std::this_thread::get_id() == Principal; }

void TServiciosSinPantalla::Encolar(std::function<void()> F) {
  {
    std::lock_guard<std::mutex> L(Cerrojo);
    Cola.push_back(std::move(F));
  }
  Llegada.notify_one();
}

void TServiciosSinPantalla::Sincronizar(const std::function<void()> &F) {
  if (EsHiloPrincipal()) {
    F();
    return;
  }
  // The calling thread waits until the main thread has pumped the call.
  struct TEspera {
    std::mutex M;
    std::condition_variable C;
    bool Hecho = false;
    std::exception_ptr Error;
  };
  auto E = std::make_shared<TEspera>();
  Encolar([E, &F] {
    try {
      F();
    } catch (...) {
      E->Error = std::current_exception();
    }
    std::lock_guard<std::mutex> L(E->M);
    E->Hecho = true;
    E->C.notify_all();
  });
  std::exception_ptr Error;
  {
    std::unique_lock<std::mutex> L(E->M);
    E->C.wait(L, [&] { return E->Hecho; });
    // Taken under the lock, so that the exception is last released here,
    // in the thread that handles it.
    Error = std::move(E->Error);
  }
  if (Error)
    std::rethrow_exception(Error);
}

int TServiciosSinPantalla::Bombear() {
  int N = 0;
  while (true) {
    std::function<void()> F;
    {
      std::lock_guard<std::mutex> L(Cerrojo);
      if (Cola.empty())
        return N;
      F = std::move(Cola.front());
      Cola.pop_front();
    }
    F();
    ++N;
  }
}

int TServiciosSinPantalla::BombearEsperando() {
  {
    std::unique_lock<std::mutex> L(Cerrojo);
    Llegada.wait(L, [this] { return !Cola.empty(); });
  }
  return Bombear();
}

bool TServiciosSinPantalla::BombearHasta(const std::function<bool()> &Condicion, int TimeoutMs) {
  auto Limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  while (!Condicion()) {
    if (Bombear() == 0) {
      if (std::chrono::steady_clock::now() > Limite)
        return Condicion();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

// --- Dialogs of the scripting language (appended for Teskal) -----------------

int TServiciosSinPantalla::MsgCaja(const std::string &Texto, const std::string &Titulo, int) {
  Mostrados.push_back("m" + Titulo + "|" + Texto);
  if (!Respuestas.empty()) {
    int R = Respuestas.front();
    Respuestas.pop_front();
    return R;
  }
  return mrOk;
}

namespace {
bool SiguienteEntrada(std::deque<std::string> &Entradas, std::string &Valor) {
  if (Entradas.empty())
    return false;
  Valor = Entradas.front();
  Entradas.pop_front();
  return true;
}
} // namespace

bool TServiciosSinPantalla::EntradaTexto(const std::string &, const std::string &Mensaje, std::string &Valor) {
  Mostrados.push_back("e" + Mensaje);
  return SiguienteEntrada(Entradas, Valor);
}

bool TServiciosSinPantalla::DialogoArchivo(bool, const std::string &Titulo, const std::string &, const std::string &,
                                          const std::string &, const std::string &, int, std::string &Elegido) {
  Mostrados.push_back("a" + Titulo);
  return SiguienteEntrada(Entradas, Elegido);
}

bool TServiciosSinPantalla::DialogoCarpeta(const std::string &Titulo, std::string &Elegida) {
  Mostrados.push_back("c" + Titulo);
  return SiguienteEntrada(Entradas, Elegida);
}
