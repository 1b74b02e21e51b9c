// TextoTest.cpp - characters, case and the Windows-1252 edge.
#include "model/Texto.h"

#include <gtest/gtest.h>

using namespace Texto;

TEST(Texto, Cp1252RoundTripAndUnmappable) {
  EXPECT_EQ(Utf8ACp1252("Patrón €"), std::string("Patr\xF3n \x80"));
  EXPECT_EQ(Cp1252AUtf8(std::string("Patr\xF3n \x80")), "Patrón €");
  EXPECT_EQ(Utf8ACp1252("日本"), "??");
  // Every byte survives bytes -> UTF-8 -> bytes.
  std::string Todos;
  // The counter is an int because a char could never reach 256 and the loop would not end.
  for (int B = 0; B < 256; ++B)
    Todos += static_cast<char>(B);
  EXPECT_EQ(Utf8ACp1252(Cp1252AUtf8(Todos)), Todos);
}

// Characters of the code page yield their Windows-1252 byte, so the euro sign is 128. Others yield
// their Unicode value.
TEST(Texto, CharacterCodes) {
  EXPECT_EQ(CodigoCaracter(U'€'), 128u);
  EXPECT_EQ(CodigoCaracter(U'ñ'), 0xF1u);
  EXPECT_EQ(CodigoCaracter(U'日'), 0x65E5u);
  EXPECT_EQ(CaracterDeCodigo(128), U'€');
}

// Positions count characters from 1. A start of 0 is taken as 1, and searching for an empty text
// gives 0, the same as not found.
TEST(Texto, CharactersNotBytes) {
  EXPECT_EQ(Longitud("Diseño"), 6u);
  EXPECT_EQ(Copiar("Diseño", 5, 2), "ño");
  EXPECT_EQ(Copiar("abc", 0, 2), "ab");
  EXPECT_EQ(Copiar("abc", 4, 2), "");
  EXPECT_EQ(Posicion("ño", "Diseño"), 5);
  EXPECT_EQ(Posicion("", "abc"), 0);
  EXPECT_EQ(Mayusculas("ñandú œ"), "ÑANDÚ Œ");
  EXPECT_EQ(Minusculas("ÑANDÚ"), "ñandú");
  EXPECT_TRUE(MismoTexto("Patrón", "PATRÓN"));
  EXPECT_EQ(Insertar("X", "abc", 2), "aXbc");
  EXPECT_EQ(Borrar("añbc", 2, 2), "ac");
}

TEST(Texto, TrimReplaceSplit) {
  EXPECT_EQ(Recortar("  a b \t\r\n"), "a b");
  // The two flags replace all matches and ignore case. With the first one false, only the first
  // match changes.
  EXPECT_EQ(Reemplazar("P#id-#ID", "#ID", "12", true, true), "P12-12");
  EXPECT_EQ(Reemplazar("aaa", "a", "b", false), "baa");
  std::vector<std::string> Esperado{"a", "", "b"};
  EXPECT_EQ(Dividir("a,,b", ','), Esperado);
}

// A CR LF pair is one break, but LF CR is two. A break at the very end adds no empty line.
TEST(Texto, LinesOfAText) {
  using L = std::vector<std::string>;
  struct TCaso {
    const char *Texto;
    L Lineas;
  } Casos[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\r\n", {"a"}},
      {"\r\n\r\nb", {"", "", "b"}},
      {"a\n\r", {"a", ""}},
  };
  for (const TCaso &C : Casos)
    EXPECT_EQ(DividirLineas(C.Texto), C.Lineas) << C.Texto;
}
