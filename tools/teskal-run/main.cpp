// main.cpp - teskal-run: runs one Teskal script (".tesk" or ".teskc") with the
// engine alone, prints what it writes to the console, then "=> " and its result.
// The script gets what the program gives a script started without a window:
// CREA and ABRE make jobs (without windows), APL answers, ESTE has no host.
// "teskal-run -c SOURCE PROGRAM" writes the compiled program of SOURCE instead.
// "teskal-run -j JOB FILE" runs FILE in a script thread with the job JOB as its
// host object, so that calculations (OPTIMIZA, UBICA) can run and be waited for.
#include "script/Teskal.h"
#include "script/TeskalAS.h"
#include "script/TeskalConsola.h"

#include "model/Servicios.h"
#include "model/Texto.h"
#include "model/Vixorio.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int Compilar(const char *Fuente, const char *Destino) {
  std::ifstream F(Fuente, std::ios::binary);
  if (!F) {
    std::fprintf(stderr, "teskal-run: no se puede abrir %s\n", Fuente);
    return 1;
  }
  std::ostringstream S;
  S << F.rdbuf();
  std::string Texto = S.str();
  if (!Texto::EsUtf8Valido(Texto))
    Texto = Texto::Cp1252AUtf8(Texto);
  try {
    TTeskal T;
    std::string Programa = T.Compila(Texto, false);
    std::ofstream(Destino, std::ios::binary) << Programa;
  } catch (const std::exception &E) {
    std::fprintf(stderr, "%s\n", E.what());
    return 1;
  }
  return 0;
}

int ConTrabajo(const char *Trabajo, const char *Archivo) {
  std::ifstream F(Archivo, std::ios::binary);
  if (!F) {
    std::fprintf(stderr, "teskal-run: no se puede abrir %s\n", Archivo);
    return 1;
  }
  std::ostringstream S;
  S << F.rdbuf();
  std::string Texto = S.str();
  const std::string Nombre = Archivo;
  const bool Compilado = Nombre.size() >= 6 && Texto::Mayusculas(Nombre.substr(Nombre.size() - 6)) == ".TESKC";
  if (!Compilado && !Texto::EsUtf8Valido(Texto))
    Texto = Texto::Cp1252AUtf8(Texto);
  // This thread is the main thread: it pumps the work that the script and
  // the calculations hand to it until the script has ended.
  TServiciosSinPantalla Servicios;
  SetHost(&Servicios);
  TVix Vix;
  try {
    Vix.Abrir(Trabajo);
  } catch (const std::exception &E) {
    std::fprintf(stderr, "teskal-run: %s: %s\n", Trabajo, E.what());
    SetHost(nullptr);
    return 1;
  }
  std::string Salida;
  bool Terminado = false;
  TTeskal::FConsoleCallBack = [&Salida](const std::string &Linea) { Salida += Linea + "\n"; };
  TTeskalAS::FRunFinishedCallBack = [&Terminado](TTeskalAS &) { Terminado = true; };
  TTeskalAS::Create(Texto, &Vix, Compilado);
  while (!Servicios.BombearHasta([&Terminado] { return Terminado; }, 1000)) {
  }
  TTeskal::FConsoleCallBack = nullptr;
  TTeskalAS::FRunFinishedCallBack = nullptr;
  for (const std::string &M : Servicios.Mostrados)
    std::fprintf(stderr, "%s\n", M.c_str());
  SetHost(nullptr);
  // The script thread prints its result last: shown as the other mode does.
  const size_t Ultima = Salida.size() > 1 ? Salida.rfind('\n', Salida.size() - 2) : std::string::npos;
  Salida.insert(Ultima == std::string::npos ? 0 : Ultima + 1, "=> ");
  std::fwrite(Salida.data(), 1, Salida.size(), stdout);
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "-c") == 0)
    return Compilar(argv[2], argv[3]);
  if (argc >= 4 && std::strcmp(argv[1], "-j") == 0) {
    TTeskal::FArgumentos.assign(argv, argv + argc);
    return ConTrabajo(argv[2], argv[3]);
  }
  if (argc < 2) {
    std::fprintf(stderr, "uso: teskal-run ARCHIVO [argumentos...]\n       teskal-run -c FUENTE PROGRAMA\n       teskal-run -j TRABAJO ARCHIVO [argumentos...]\n");
    return 2;
  }
  TTeskal::FArgumentos.assign(argv, argv + argc); // PARAMCMD 0 is the program itself
  std::string Salida = TeskalConsola::EjecutarArchivo(argv[1]);
  std::fwrite(Salida.data(), 1, Salida.size(), stdout);
  return 0;
}
