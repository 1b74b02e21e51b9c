// main.cpp - teskal-run: runs one Teskal script (".tesk" or ".teskc") with the
// engine alone, prints what it writes to the console, then "=> " and its result.
#include "script/Teskal.h"
#include "script/TeskalConsola.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: teskal-run ARCHIVO [argumentos...]\n");
    return 2;
  }
  TTeskal::FArgumentos.assign(argv + 1, argv + argc);
  std::string Salida = TeskalConsola::EjecutarArchivo(argv[1]);
  std::fwrite(Salida.data(), 1, Salida.size(), stdout);
  return 0;
}
