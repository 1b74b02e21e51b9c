// TeskalConsola.cpp - running a whole script with the engine alone.
#include "script/TeskalConsola.h"

#include "script/Teskal.h"

#include "model/AplSinVentanas.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Texto.h"

#include <exception>
#include <memory>
#include <fstream>
#include <pthread.h>
#include <sstream>

namespace TeskalConsola {

namespace {

// A script level costs a few native frames (about 300 bytes optimised, over
// 1 KB under AddressSanitizer), so this holds the value stack's limit of
// 131072 slots in optimised builds; elsewhere the evaluator's native-stack
// guard raises the same "Stack Overflow" first. AddressSanitizer cannot clean
// up after exceptions on stacks above 64 MB, hence no more.
constexpr size_t PilaGrande = 60u * 1024u * 1024u;

struct TTrabajo {
  const std::function<void()> *F;
  std::exception_ptr Error;
};

void *Ejecutar(void *P) {
  auto *T = static_cast<TTrabajo *>(P);
  try {
    (*T->F)();
  } catch (...) {
    T->Error = std::current_exception();
  }
  return nullptr;
}

} // namespace

void EjecutarConPilaGrande(const std::function<void()> &F) {
  TTrabajo T{&F, nullptr};
  pthread_attr_t A;
  pthread_attr_init(&A);
  pthread_attr_setstacksize(&A, PilaGrande);
  pthread_t Hilo;
  int Error = pthread_create(&Hilo, &A, Ejecutar, &T);
  pthread_attr_destroy(&A);
  if (Error != 0) {
    F(); // no thread to be had: run here, the native-stack guard still holds
    return;
  }
  pthread_join(Hilo, nullptr);
  if (T.Error)
    std::rethrow_exception(T.Error);
}

namespace {

const TCadenaRecurso RSSalidaOmitida{"RSTeskalSalidaOmitida", "... (%d bytes anteriores de la salida omitidos) ..."};

// The output of a script that prints without end stays within a few MiB:
// only its last MaxSalida bytes are kept.
class TSalida {
public:
  static constexpr size_t MaxSalida = 4u * 1024 * 1024;

  void Agregar(const std::string &S) {
    if (S.size() >= MaxSalida) {
      Omitidos += Conservado.size() + S.size() - MaxSalida;
      Conservado.assign(S, S.size() - MaxSalida, MaxSalida);
    } else {
      Conservado += S;
    }
    // Cut once it is twice the size kept, so that a cut is paid by the
    // bytes printed since the last one.
    if (Conservado.size() > 2 * MaxSalida) {
      Omitidos += Conservado.size() - MaxSalida;
      Conservado.erase(0, Conservado.size() - MaxSalida);
    }
  }

  // Everything kept; after a cut, a line that says how much went before it,
  // and the text from the first whole character on.
  std::string Final() {
    if (Conservado.size() > MaxSalida) {
      Omitidos += Conservado.size() - MaxSalida;
      Conservado.erase(0, Conservado.size() - MaxSalida);
    }
    if (Omitidos == 0)
      return std::move(Conservado);
    size_t Inicio = 0;
    while (Inicio < Conservado.size() && (static_cast<unsigned char>(Conservado[Inicio]) & 0xC0) == 0x80)
      ++Inicio;
    return Rtl::Fmt(RSSalidaOmitida.Texto(), static_cast<int64_t>(Omitidos + Inicio)) + "\n" +
           Conservado.substr(Inicio);
  }

private:
  std::string Conservado;
  size_t Omitidos = 0;
};

// Ruta: the file the source comes from, none for typed text.
std::string Ejecutar(const std::string &Codigo, bool Compilado, const std::string &Ruta) {
  TSalida Salida;
  auto Anterior = TTeskal::FConsoleCallBack;
  TTeskal::FConsoleCallBack = [&](const std::string &S) { Salida.Agregar(S); };
  std::string Resultado;
  // Without a program the script gets what a script started without a
  // window gets: an application object that makes jobs, without windows.
  std::unique_ptr<TAplSinVentanas> Aplicacion;
  if (!TTeskal::FAplicacion)
    Aplicacion = std::make_unique<TAplSinVentanas>();
  EjecutarConPilaGrande([&] {
    TTeskal T;
    T.SetArchivoFuente(Ruta);
    try {
      Resultado = T.TextoResultado(T.Run(Codigo, Compilado));
    } catch (const std::exception &E) {
      Resultado = E.what();
    }
  });
  TTeskal::FConsoleCallBack = Anterior;
  std::string Consola = Salida.Final();
  if (!Consola.empty() && Consola.back() != '\n')
    Consola += "\n";
  return Consola + "=> " + Resultado + "\n";
}

} // namespace

std::string EjecutarTexto(const std::string &Codigo, bool Compilado) { return Ejecutar(Codigo, Compilado, ""); }

std::string EjecutarArchivo(const std::string &Ruta) {
  std::ifstream F(Ruta, std::ios::binary);
  if (!F)
    return "=> " + Ruta + ": no se puede abrir\n";
  std::ostringstream SS;
  SS << F.rdbuf();
  std::string S = SS.str();
  std::string Ext = Ruta.size() >= 6 ? Texto::Mayusculas(Ruta.substr(Ruta.size() - 6)) : "";
  if (Ext == ".TESKC")
    return Ejecutar(S, true, Ruta);
  if (S.rfind("\xEF\xBB\xBF", 0) == 0)
    S.erase(0, 3);
  if (!Texto::EsUtf8Valido(S))
    S = Texto::Cp1252AUtf8(S);
  return Ejecutar(S, false, Ruta);
}

} // namespace TeskalConsola
