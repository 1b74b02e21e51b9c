// main.cpp - teskal-run: runs one Teskal script (".tesk" or ".teskc") with the
// engine alone, prints what it writes to the console, then "=> " and its result.
// The script gets what the program gives a script started without a window:
// CREA and ABRE make jobs (without windows), APL answers, ESTE has no host.
// "teskal-run -c SOURCE PROGRAM" writes the compiled program of SOURCE instead.
#include "script/Teskal.h"
#include "script/TeskalConsola.h"

#include "model/Texto.h"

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

} // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "-c") == 0)
    return Compilar(argv[2], argv[3]);
  if (argc < 2) {
    std::fprintf(stderr, "uso: teskal-run ARCHIVO [argumentos...]\n       teskal-run -c FUENTE PROGRAMA\n");
    return 2;
  }
  TTeskal::FArgumentos.assign(argv, argv + argc); // PARAMCMD 0 is the program itself
  std::string Salida = TeskalConsola::EjecutarArchivo(argv[1]);
  std::fwrite(Salida.data(), 1, Salida.size(), stdout);
  return 0;
}
