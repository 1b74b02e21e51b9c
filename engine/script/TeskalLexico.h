// TeskalLexico.h - the reader of Teskal source: blanks, comments, names and literals.
//
// The source is read as characters (code points), so the blank set, names and
// positions count characters whatever the text's encoding in memory.
#pragma once

#include <cstddef>
#include <string>

class TLexicoTeskal {
public:
  explicit TLexicoTeskal(std::u32string Fuente);

  // Blanks: 8, 9, 10, 13, 32 and the characters of bytes 160 and 169.
  static bool EsBlanco(char32_t C);
  // A name ends at a blank, a double quote, a parenthesis, ";" or byte 0.
  static bool TerminaNombre(char32_t C);

  bool Fin() const { return Pos >= Fuente.size() || Fuente[Pos] == 0; }
  char32_t Actual() const { return Fin() ? 0 : Fuente[Pos]; }
  void Avanzar() { ++Pos; }
  void SaltarBlancos();
  // Skips from ";" up to the next CR or LF (not consumed) or the end.
  void SaltarComentario();
  // A name token, trimmed and upper-cased (may be empty); UTF-8.
  std::string LeerNombre();
  // A string literal at the current double quote, with its "_" continuations;
  // the characters as written. ETeskal "Se esperaba \"\"\"" when unclosed.
  std::u32string LeerLiteral();
  // Text at depth 0 up to "(", ")", ";" or the end, trimmed.
  std::u32string LeerTexto();
  // Puts Texto at the cursor; reading goes on at its start.
  void Insertar(const std::u32string &Texto) { Fuente.insert(Pos, Texto); }

  size_t Pos = 0;

private:
  std::u32string Fuente;
};
