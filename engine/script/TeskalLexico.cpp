// TeskalLexico.cpp - the reader of Teskal source.
#include "script/TeskalLexico.h"

#include "script/TeskalMensajes.h"

#include "model/Rtl.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"

// Cuts Teskal source into blanks, comments, names, literals and plain text by moving one cursor,
// Pos, over the characters. Each reader starts at Pos and leaves it on the first character it did
// not take, so the next call goes on from there. LeerLiteral must be called with the cursor on a
// double quote, because it steps over that character unchecked.
TLexicoTeskal::TLexicoTeskal(std::u32string F) : Fuente(std::move(F)) {}

bool TLexicoTeskal::EsBlanco(char32_t C) {
  // 160 and 169 are Windows-1252 bytes; their characters are U+00A0 and U+00A9.
  return C == 8 || C == 9 || C == 10 || C == 13 || C == 32 || C == 0xA0 || C == 0xA9;
}

bool TLexicoTeskal::TerminaNombre(char32_t C) {
  return C == 0 || EsBlanco(C) || C == '"' || C == '(' || C == ')' || C == ';';
}

void TLexicoTeskal::SaltarBlancos() {
  while (!Fin() && EsBlanco(Fuente[Pos]))
    ++Pos;
}

void TLexicoTeskal::SaltarComentario() {
  while (!Fin() && Fuente[Pos] != 13 && Fuente[Pos] != 10)
    ++Pos;
}

namespace {

// Delphi's Trim: characters up to 32 at both ends.
std::u32string Recortar(const std::u32string &S) {
  size_t I = 0, J = S.size();
  while (I < J && S[I] <= 32)
    ++I;
  while (J > I && S[J - 1] <= 32)
    --J;
  return S.substr(I, J - I);
}

[[noreturn]] void FaltaComilla() { throw ETeskal(Rtl::Fmt(RSTeskalSeEsperaba.Texto(), "\"")); }

} // namespace

std::string TLexicoTeskal::LeerNombre() {
  size_t Inicio = Pos;
  while (!Fin() && !TerminaNombre(Fuente[Pos]))
    ++Pos;
  // Trimming still matters here: characters such as 1 or 12 do not end a name, but they are cut
  // from its ends.
  return Texto::Mayusculas(Texto::Codificar(Recortar(Fuente.substr(Inicio, Pos - Inicio))));
}

std::u32string TLexicoTeskal::LeerLiteral() {
  std::u32string R;
  while (true) {
    ++Pos; // the opening quote
    while (true) {
      if (Fin() || Fuente[Pos] == 13 || Fuente[Pos] == 10)
        FaltaComilla();
      if (Fuente[Pos] == '"')
        break;
      R += Fuente[Pos++];
    }
    ++Pos; // the closing quote
    // A "_" right after the closing quote joins the next piece, also across lines: "ab"_ "cd"
    // gives abcd.
    if (Actual() != '_')
      return R;
    ++Pos;
    SaltarBlancos();
    if (Actual() != '"')
      FaltaComilla();
  }
}

std::u32string TLexicoTeskal::LeerTexto() {
  size_t Inicio = Pos;
  while (!Fin() && Fuente[Pos] != '(' && Fuente[Pos] != ')' && Fuente[Pos] != ';')
    ++Pos;
  return Recortar(Fuente.substr(Inicio, Pos - Inicio));
}
