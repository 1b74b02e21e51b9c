// DiccionarioTeskal.cpp - writes a libFuzzer dictionary of the Teskal
// vocabulary to standard output: every built-in, every property getter in
// both languages, the label parameters and the named constants, so that the
// label fuzzer builds real forms instead of guessing names byte by byte.
#include "script/TeskalNombres.h"

#include "model/Cadenas.h"
#include "model/Texto.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

// One dictionary entry: the bytes between quotes, with quotes, backslashes
// and bytes outside printable ASCII escaped as \xNN.
std::string Entrada(const std::string &S) {
  std::string R = "\"";
  for (unsigned char C : S) {
    if (C == '"' || C == '\\' || C < 0x20 || C >= 0x7F) {
      char H[5];
      std::snprintf(H, sizeof H, "\\x%02X", C);
      R += H;
    } else {
      R += static_cast<char>(C);
    }
  }
  return R + "\"";
}

} // namespace

int main() {
  using namespace TeskalNombres;
  CargarCadenas();
  std::set<std::string> Palabras;
  for (const char *F : Funciones)
    Palabras.insert(std::string("(") + F + " ");
  for (const TNombreBilingue &P : Propiedades) {
    Palabras.insert("(LEE_" + Texto::Mayusculas(P.Esp) + " ");
    Palabras.insert("(GET_" + Texto::Mayusculas(P.Ing) + " ");
  }
  for (const std::string &P : Cadenas.ParametrosEti)
    Palabras.insert(P);
  for (const TConstante &C : Constantes)
    Palabras.insert(std::string(" ") + C.Nombre + " ");
  for (const char *W : {" T ", " NADA ", " NIL ", " PI ", "\\n", ")", "\"", " 1000000 ", " 67108864 "})
    Palabras.insert(W);
  for (const std::string &P : Palabras)
    if (!P.empty())
      std::printf("%s\n", Entrada(P).c_str());
  return 0;
}
