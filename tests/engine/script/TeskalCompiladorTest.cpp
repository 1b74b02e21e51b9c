// TeskalCompiladorTest.cpp - the compiler: exact byte code, compiled programs, errors and positions.
#include "script/Teskal.h"
#include "script/TeskalNombres.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Compiles short sources and compares the resulting bytes, the table of user functions, or the
// error with what is expected. Compila returns the bare code when its second argument is true, and
// a whole program with header and function table when it is false. A failure is seen in two ways:
// an ETeskal carries the message, and the static FCompiledCallBack receives the position, or -1 on
// success. That callback refers to locals of the test, so it is emptied before they go. Most
// checks use a new TTeskal, because functions and globals stay registered in the object.
std::string Bytes(std::initializer_list<int> B) {
  std::string S;
  // Adding byte by byte keeps the zero bytes, at which a plain C string would end.
  for (int C : B)
    S += static_cast<char>(C);
  return S;
}

std::string Hex(const std::string &S) {
  static const char *D = "0123456789ABCDEF";
  std::string R;
  // The bytes must be unsigned: as a negative char, 0xF1 would give an index outside the table of
  // digits.
  for (unsigned char C : S) {
    if (!R.empty())
      R += ' ';
    R += D[C >> 4];
    R += D[C & 15];
  }
  return R;
}

std::string Codigo(const std::string &Fuente) {
  // A new object for each call, so numbering of globals starts afresh and no earlier DEFUN stands
  // in the way.
  TTeskal T;
  return T.Compila(Fuente, true);
}

TEST(scriptCompilador, PrintOneIsTheDocumentedNode) {
  // The code below holds this index as BA 00, low byte first. If the function table shifts, the
  // test stops here with a clear cause.
  ASSERT_EQ(TeskalNombres::IndiceFuncion("PRINT"), 186);
  // The first length, 0C, counts the 12 bytes after it up to and including the closing 29. The
  // argument's own length, 05, covers its type letter and the four bytes of the number.
  EXPECT_EQ(Hex(Codigo("(PRINT 1)")), "28 0C 00 50 BA 00 56 05 00 49 01 00 00 00 29");
  EXPECT_EQ(Hex(Codigo("(PRINT \"\")")), "28 0A 00 50 BA 00 56 03 00 53 00 00 29");
}

TEST(scriptCompilador, DefunAndCallAndTheirCompiledProgram) {
  const std::string Fuente = "(DEFUN F (A) A) (F 2)";
  const std::string Defun = Bytes({0x28, 0x0A, 0x00, 'P', 0x00, 0x00, 'V', 0x03, 0x00, 'L', 0x00, 0x00, 0x29});
  const std::string Llamada =
      Bytes({0x28, 0x0C, 0x00, 'U', 0x00, 0x00, 'V', 0x05, 0x00, 'I', 0x02, 0x00, 0x00, 0x00, 0x29});
  EXPECT_EQ(Hex(Codigo(Fuente)), Hex(Defun + Llamada));

  TTeskal T;
  std::string Programa = T.Compila(Fuente, false);
  // After the name, the last two pairs are the number of globals, 1 for the reserved one, and the
  // number of functions, here F alone.
  std::string Cabecera = "TESKAL" + Bytes({0x01, 0x00, 0x01, 0x00, 0x01, 0x00});
  std::string Entrada = Bytes({0x01, 0x00, 'F', 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00, 0x00});
  EXPECT_EQ(Hex(Programa), Hex(Cabecera + Entrada + Defun + Llamada));
  ASSERT_EQ(T.FuncionesUsuario().size(), 1u);
  // The offset counts from the start of the code, not of the program, where 25 bytes of header and
  // table come first.
  EXPECT_EQ(T.FuncionesUsuario()[0].second.Offset, 6u); // just after the DEFUN's kind and index
}

TEST(scriptCompilador, ProgramWithoutDefunHasCodeAfterByteEleven) {
  TTeskal T;
  std::string P = T.Compila("(PRINT X Y)", false);
  EXPECT_EQ(Hex(P.substr(0, 12)), "54 45 53 4B 41 4C 01 00 03 00 00 00"); // globals: reserved, X, Y
  // With no functions there is no table, so the code follows the 12 bytes of the header directly
  // and is the same as the bare code.
  EXPECT_EQ(P.substr(12), Codigo("(PRINT X Y)"));
}

TEST(scriptCompilador, FrameOfParametersReferencesAndLocals) {
  TTeskal T;
  // Names before "&" are passed by value, those after it by reference, and those after "/" are
  // locals. The frame holds all of them: 1 + 1 + 1 = 3.
  T.Compila("(DEFUN F (A & B / C) (SEA C (+ A B)))", true);
  const TTeskalDefun &D = T.FuncionesUsuario()[0].second;
  EXPECT_EQ(D.NumValor, 1);
  EXPECT_EQ(D.NumRef, 1);
  EXPECT_EQ(D.Marco, 3);
  // A, B and C are locals 0, 1 and 2.
  TTeskal U;
  std::string Cuerpo = U.Compila("(DEFUN F (A & B / C) C B A)", true);
  // Skips the 6 bytes before the body, then takes three arguments of 6 bytes each. The body names
  // C, B and A, so the locals appear as 2, 1 and 0.
  EXPECT_EQ(Hex(Cuerpo.substr(6, 18)), "56 03 00 4C 02 00 56 03 00 4C 01 00 56 03 00 4C 00 00");
}

// Nombre serves only to tell which case failed; Hex is the complete expected code in the format
// that Hex() writes.
struct TCasoNodo {
  const char *Nombre;
  const char *Fuente;
  const char *Hex;
};

TEST(scriptCompilador, AtomsAndLiterals) {
  // Most cases wrap a single value in "+", so just the argument and the lengths differ. 4294967296
  // is 2^32, too big for the four-byte form, and takes eight bytes. A malformed number such as
  // 0XZZ becomes a global, number 1 because 0 is reserved. In the case of blanks the C literal is
  // split before the 1, which would otherwise be read as part of the hex escape.
  const TCasoNodo Casos[] = {
      {"hex", "(+ 0x1F)", "28 0C 00 50 20 00 56 05 00 49 1F 00 00 00 29"},
      {"bad hex is a global", "(+ 0XZZ)", "28 0A 00 50 20 00 56 03 00 47 01 00 29"},
      {"int64", "(+ 4294967296)", "28 10 00 50 20 00 56 09 00 58 00 00 00 00 01 00 00 00 29"},
      {"double", "(+ 1.5)", "28 10 00 50 20 00 56 09 00 44 00 00 00 00 00 00 F8 3F 29"},
      {"true", "(+ T)", "28 0A 00 50 20 00 56 03 00 42 FF FF 29"},
      {"false", "(+ f)", "28 0A 00 50 20 00 56 03 00 42 00 00 29"},
      {"nothing", "(+ NADA)", "28 08 00 50 20 00 56 01 00 4E 29"},
      {"table constant any case", "(+ spDravoHor)", "28 0C 00 50 20 00 56 05 00 49 02 00 00 00 29"},
      {"option name", "(+ oUmPrecision)", "28 0C 00 50 20 00 56 05 00 49 01 00 00 00 29"},
      {"continued literal", "(+ \"a\"_\r\n   \"b\")", "28 0C 00 50 20 00 56 05 00 53 02 00 61 62 29"},
      {"underscore after blank is a global", "(+ \"a\" _ \"b\")",
       "28 18 00 50 20 00 56 04 00 53 01 00 61 56 03 00 47 01 00 56 04 00 53 01 00 62 29"},
      {"escapes stay as written", "(+ \"\\q\")", "28 0C 00 50 20 00 56 05 00 53 02 00 5C 71 29"},
      {"literal in Windows-1252", "(+ \"ñ€\")", "28 0C 00 50 20 00 56 05 00 53 02 00 F1 80 29"},
      {"blanks 160 and 169", "(+\xC2\xA0" "1\xC2\xA9)", "28 0C 00 50 20 00 56 05 00 49 01 00 00 00 29"},
      {"comment inside a form", "(+ 1 ; one\r\n)", "28 0C 00 50 20 00 56 05 00 49 01 00 00 00 29"},
      {"top-level text", "abc ; note", "54 03 00 61 62 63"},
      {"quote at top level is text", "a \"b\" c", "54 07 00 61 20 22 62 22 20 63"},
      {"getter", "(get_length)", "28 04 00 47 02 00 29"},
      {"setter", "(PON_LARGO 1)", "28 0C 00 53 02 00 56 05 00 49 01 00 00 00 29"},
      {"function reference", "(FUNCION LEE_LARGO)", "28 07 00 50 01 00 47 02 00 29"},
      {"empty text", " ; only a comment\r\n\t", ""},
  };
  for (const auto &C : Casos)
    EXPECT_EQ(Hex(Codigo(C.Fuente)), C.Hex) << C.Nombre;
}

TEST(scriptCompilador, ParameterListsWithSpacing) {
  EXPECT_EQ(Codigo("(DEFUN F (A B ) A)"), Codigo("(DEFUN F (A B) A)"));
  TTeskal T;
  T.Compila("(DEFUN F ( ) 1)", true);
  // A list holding only a blank declares nothing, not a parameter with an empty name.
  EXPECT_EQ(T.FuncionesUsuario()[0].second.Marco, 0);
}

// Mensaje leaves out the heading common to all compile errors, which the loop adds. Posicion
// counts characters from 0 and usually lies just after the offending token: in "(FOO)" it is 4.
struct TCasoError {
  const char *Nombre;
  const char *Fuente;
  const char *Mensaje;
  int32_t Posicion;
};

TEST(scriptCompilador, EveryErrorWithItsPosition) {
  const TCasoError Casos[] = {
      {"empty head", "())", "Se esperaba un símbolo", 1},
      {"lone close", ")", "No esperado \")\"", 1},
      {"open at the end", "(PRINT 1", "Se esperaba \")\"", 8},
      {"literal not closed", "(PRINT \"abc", "Se esperaba \"\"\"", 11},
      {"literal broken by a line", "(PRINT \"ab\r\nc\")", "Se esperaba \"\"\"", 10},
      {"underscore without quote", "(PRINT \"a\"_ x)", "Se esperaba \"\"\"", 12},
      {"number-like token", "(PRINT 1+)", "No esperado \"1+\"", 9},
      {"lone sign", "(PRINT -)", "No esperado \"-\"", 8},
      {"unknown head", "(FOO)", "Función \"FOO\" no definida", 4},
      {"read-only setter", "(PON_NOMBRE 1)", "Función \"PON_NOMBRE\" no definida", 11},
      {"nested defun", "(PRINT (DEFUN F () 1))", "Función \"DEFUN\" no permitida en este nivel", 13},
      {"defun of a built-in", "(DEFUN PRINT () 1)", "Símbolo de función \"PRINT\" duplicado", 12},
      {"defun of a getter", "(DEFUN LEE_LARGO () 1)", "Símbolo de función \"LEE_LARGO\" duplicado", 16},
      {"defun without list", "(DEFUN F A)", "Se esperaba \"(\"", 9},
      {"second ampersand", "(DEFUN F (A & B & C) 1)", "No esperado \"&\"", 17},
      {"second slash", "(DEFUN F (A / B / C) 1)", "No esperado \"/\"", 17},
      {"ampersand after slash", "(DEFUN F (/ B & C) 1)", "No esperado \"&\"", 15},
      {"list not closed", "(DEFUN F (A", "Se esperaba \")\"", 11},
      {"quote in the list", "(DEFUN F (A \"x\") 1)", "Se esperaba un símbolo", 12},
      {"include of a name", "(INCLUDE x)", "Se esperaba \"cadena\"", 9},
      {"include at the end", "(INCLUYE ", "Se esperaba \"cadena\"", 9},
      {"include not found", "(INCLUDE \"no_such_file_zz\")", "Archivo \"no_such_file_zz\" no encontrado", 26},
      {"nested include", "(PRINT (INCLUDE \"x\"))", "Función \"INCLUDE\" no permitida en este nivel", 15},
      {"positions count characters", "ñandú (FOO)", "Función \"FOO\" no definida", 10},
  };
  for (const auto &C : Casos) {
    TTeskal T;
    // Neither success nor an error reports -2, so a callback that was not called shows up in the
    // comparison.
    int32_t Posicion = -2;
    TTeskal::FCompiledCallBack = [&](TTeskal &, int32_t P) { Posicion = P; };
    try {
      T.Compila(C.Fuente, true);
      // Reached only if nothing was thrown; without it a source wrongly accepted would be caught
      // by its position alone.
      ADD_FAILURE() << C.Nombre << ": compiled";
    } catch (const ETeskal &E) {
      EXPECT_EQ(E.what(), std::string("Error de compilación en Teskal:\r\n\r\n") + C.Mensaje) << C.Nombre;
    }
    EXPECT_EQ(Posicion, C.Posicion) << C.Nombre;
    // Posicion ends with this round of the loop, so the callback that refers to it must not
    // outlive it.
    TTeskal::FCompiledCallBack = nullptr;
  }
}

TEST(scriptCompilador, SuccessReportsMinusOneAndForbidsLaterDefun) {
  TTeskal T;
  int32_t Posicion = -2;
  TTeskal::FCompiledCallBack = [&](TTeskal &, int32_t P) { Posicion = P; };
  T.Compila("(DEFUN F () 1)", true);
  EXPECT_EQ(Posicion, -1);
  TTeskal::FCompiledCallBack = nullptr;
  // Refused although G is a new name: after a successful compilation the object accepts no further
  // DEFUN.
  EXPECT_THROW(T.Compila("(DEFUN G () 1)", true), ETeskal);
  // Functions of the first compilation stay callable from later ones.
  EXPECT_EQ(T.Compila("(F)", true).substr(3, 3), std::string("U\0\0", 3));
}

TEST(scriptCompilador, ErrorsLeaveEarlierRegistrations) {
  TTeskal T;
  EXPECT_THROW(T.Compila("(DEFUN F () X) (FOO)", true), ETeskal);
  EXPECT_EQ(T.FuncionesUsuario().size(), 1u);
  // The reserved global and X, which F had already registered when the unknown FOO stopped the
  // compilation.
  EXPECT_EQ(T.NombresGlobales().size(), 2u);
  EXPECT_FALSE(T.Compilado());
}

class scriptInclude : public ::testing::Test {
protected:
  void SetUp() override {
    // One folder per test: ctest runs the tests of this file side by side.
    Carpeta = std::filesystem::path(::testing::TempDir()) /
              ("teskal_include_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(Carpeta);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test reads it. The closing comment checks that it doesn't swallow the text after the
    // INCLUDE.
    std::ofstream(Carpeta / "uno.tesk") << "(DEFUN UNO () 1) ; ends without a line break";
    TTeskal::FCarpetasBusqueda = {Carpeta.string()};
  }
  void TearDown() override { TTeskal::FCarpetasBusqueda.clear(); }
  std::filesystem::path Carpeta;
};

TEST_F(scriptInclude, InsertsOnceAndFindsTheSearchFolders) {
  TTeskal T;
  // Three mentions, with and without the extension and under both names of the function, lead to
  // one file. A second insertion would fail, as UNO would be defined twice.
  T.Compila("(INCLUDE \"uno\" \"uno.tesk\") (INCLUYE \"uno\" )(UNO)", true);
  EXPECT_EQ(T.FuncionesUsuario().size(), 1u);
  TTeskal U;
  EXPECT_EQ(U.Run("(INCLUDE \"uno\")(+ (UNO) 1)", false).ComoInt(), 2);
}

TEST_F(scriptInclude, PositionsAfterAnIncludePointIntoTheUsersText) {
  TTeskal T;
  int32_t Posicion = -2;
  TTeskal::FCompiledCallBack = [&](TTeskal &, int32_t P) { Posicion = P; };
  EXPECT_THROW(T.Compila("(INCLUDE \"uno\")(FOO)", true), ETeskal);
  TTeskal::FCompiledCallBack = nullptr;
  // The INCLUDE form takes 15 characters and "(FOO" another 4, which gives 19; the inserted text
  // is not counted.
  EXPECT_EQ(Posicion, 19);
}

TEST(scriptCompilador, SixteenBitLimitsAreCompileErrors) {
  auto Falla = [](const std::string &Fuente, const std::string &Mensaje) {
    TTeskal T;
    try {
      T.Compila(Fuente, true);
      ADD_FAILURE() << "compiled: " << Mensaje;
    } catch (const ETeskal &E) {
      EXPECT_EQ(E.what(), "Error de compilación en Teskal:\r\n\r\n" + Mensaje);
    }
  };
  Falla("(PRINT \"" + std::string(65533, 'x') + "\")", "Se excede el límite de 65532 caracteres en una cadena");
  // The node adds 10 counted bytes to the literal: 3 for the function, 3 for the argument's
  // header, 3 for the literal's and the closing one. The total is 65532, still within 16 bits.
  EXPECT_NO_THROW(Codigo("(HAZ \"" + std::string(65532 - 10, 'x') + "\")"));
  std::string Larga = "\"" + std::string(40000, 'x') + "\"";
  // Each literal is within its own limit; only the two together, over 80000 bytes, exceed that of
  // the call.
  Falla("(PRINT " + Larga + " " + Larga + ")", "Se excede el límite de 65535 bytes de código en una llamada");
  Falla(std::string(70000, 'x'), "Se excede el límite de 65535 caracteres en un texto");

  std::string Globales;
  // The 70000 different names are spread over seven calls. At 6 bytes an argument, each call takes
  // about 60000 bytes; in a single one the limit on a call's code would be met before the limit on
  // globals.
  for (int F = 0; F < 7; ++F) {
    Globales += "(HAZ";
    for (int I = 0; I < 10000; ++I)
      Globales += " G" + std::to_string(F * 10000 + I);
    Globales += ")";
  }
  Falla(Globales, "Se excede el límite de 65535 variables globales");

  Falla("(DEFUN " + std::string(65536, 'F') + " () 1)", "Se excede el límite de 65535 caracteres en un nombre de función");

  std::string Marco = "(DEFUN F (";
  // One name more than the limit, all different.
  for (int I = 0; I < 65536; ++I)
    Marco += " P" + std::to_string(I);
  Falla(Marco + ") 1)", "Se excede el límite de 65535 parámetros y variables locales");
}

} // namespace
