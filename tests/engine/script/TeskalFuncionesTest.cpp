// TeskalFuncionesTest.cpp - built-ins by family, in Spanish and English, as tables of scripts.
#include "script/Teskal.h"
#include "script/TeskalConsola.h"
#include "script/TeskalFunciones.h"
#include "script/TeskalNombres.h"

#include "model/Servicios.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <set>
#include <string>

namespace {

// Pins down the built-ins of the Teskal language, family by family, as tables of scripts with the
// text each must give. Comprobar passes each script to Salida, which runs it through TeskalConsola
// and returns the console output followed by "=> " and the printed result, so output, value and
// error are compared as one string. Spanish and English names are mixed in the tables to exercise
// both. Tests on files use the scriptArchivos fixture for a folder of their own, and the one on
// dialogs installs a host with prepared answers. The last test lists the built-ins that still lack
// an implementation.
struct TCaso {
  const char *Fuente;
  const char *Salida; // console output, then "=> " and the printed result
};

// The console output and result of a script, without the final line break.
std::string Salida(const std::string &Fuente) {
  // Output that does not already end in a line break gets one before "=> ": "111" becomes "111\n=>
  // 1", while the "x\r\n" of PRINTLINE is followed directly by "=> ". With no output the text
  // starts at "=> ".
  std::string S = TeskalConsola::EjecutarTexto(Fuente, false);
  S.pop_back();
  return S;
}

// TCaso holds bare pointers, and many cases take them with c_str() from a temporary string. Those
// strings live until the end of the full expression that calls Comprobar, so such a table must be
// written inside the call and not stored in a variable first.
void Comprobar(const std::vector<TCaso> &Casos) {
  for (const auto &C : Casos)
    EXPECT_EQ(Salida(C.Fuente), C.Salida) << C.Fuente;
}

std::string Error(const std::string &Mensaje, const std::string &Funciones) {
  // The whole text of a failed run as Salida returns it. Funciones needs a space after each name,
  // the last one included.
  return "=> Error de ejecución en Teskal:\r\n" + Mensaje + "\r\n\r\nFunciones en ejecución:\r\n" + Funciones;
}

TEST(scriptFunciones, ControlForms) {
  // COND takes pairs of test and value and stops at the first true test: in the fourth case (PRINT
  // 3) leaves no output. Loops return the last value of their body, so WHILE prints 123 and gives
  // 3, and a loop that does not run gives the empty value. CAPTURA does not hold back SALE: the
  // PRINT after it is not reached. 4294967296 is 2^32, too large for 32 bits, and so has the type
  // Int64.
  Comprobar({
      {"(SI F 1)", "=> nada"},
      {"(IF T 1 2)", "=> 1"},
      {"(COND F 1 T 2 T 3)", "=> 2"},
      {"(COND F 1 T 2 (PRINT 3) 4)", "=> 2"},
      {"(COND F 1)", "=> nada"},
      {"(HAZ 1 2 3)", "=> 3"},
      {"(DO)", "=> nada"},
      {"(REPITE 0 (PRINT 1))", "=> nada"},
      {"(REPEAT 3 (PRINT 1))", "111\n=> 1"},
      {"(MIENTRAS F)", "=> nada"},
      {"(SEA I 0) (WHILE (< I 3) (SEA I (+ I 1)) (PRINT I))", "123\n=> 3"},
      {"(CATCH (THROW \"x\"))", "=> x"},
      {"(CAPTURA (/ 1 0))", "=> División por cero"},
      {"(CAPTURA (SALE)) (PRINT 1)", "=> nada"},
      {"(LET A 1 B 2)", "=> 2"},
      {"(SEA A 1 B 2) (+ A B)", "=> 3"},
      {"(TIPO 1)", "=> Integer"},
      {"(TYPE 4294967296)", "=> Int64"},
      {"(TIPO 1.5)", "=> Double"},
      {"(TIPO \"a\")", "=> String"},
      {"(TIPO NADA)", "=> Empty"},
      {"(TIPO T)", "=> Boolean"},
      {"(SUBTIPO 1)", "=> "},
      {"(SUBTYPE (FUNCTION LEE_LARGO))", "=> LEE_LARGO"},
      {"(APLICA (FUNCTION +) 1 2)", "=> 3"},
      {"(DEFUN DOBLE (X) (* 2 X)) (APPLY (FUNCION DOBLE) 21)", "=> 42"},
      {"(FUNCTION +)", "=> <TeskalFun: +>"},
      {"(= (FUNCTION +) (FUNCTION +))", "=> V"},
      {"(< (FUNCTION +) (FUNCTION +))", Error("Operación no permitida", "< ").c_str()},
      {"(ESTE)", "=> nada"},
      {"(CUENTACMD)", "=> 0"},
      {"(PARAMCMD 5)", "=> "},
      // A run without a program has an application object without windows.
      {"(APL)", "=> <DravoObj: TAplDravo>"},
      {"(CAPTURA-EVENTOS (+ 1 2))", "=> 3"},
  });
}

TEST(scriptFunciones, ArithmeticAndComparisonAcrossKinds) {
  Comprobar({
      {"(+ 1 2 3)", "=> 6"},
      {"(+ \"a\" \"b\")", "=> ab"},
      {"(+ \"1\" 2)", "=> 3"},
      {"(+ 1 2.5)", "=> 3.5"},
      {"(+ 2147483647 1)", "=> 2147483648"},
      {"(- 5)", "=> -5"},
      {"(- 10 1 2)", "=> 7"},
      {"(* 2 3.5)", "=> 7"},
      {"(/ 7 2)", "=> 3.5"},
      {"(/ 6 3)", "=> 2"},
      {"(/ 1 0)", Error("División por cero", "/ ").c_str()},
      {"(/ 1.5 0.0)", Error("División por cero", "/ ").c_str()},
      {"(1+ 1)", "=> 2"},
      {"(1- 1)", "=> 0"},
      {"(~ 0)", "=> -1"},
      {"(& 12 10)", "=> 8"},
      {"(| 12 10)", "=> 14"},
      {"(& T F)", "=> F"},
      {"(| T F)", "=> V"},
      {"(= 1 1 1)", "=> V"},
      {"(= 1 1 2)", "=> F"},
      {"(= 1 1.0)", "=> V"},
      {"(= \"a\" \"a\")", "=> V"},
      {"(= NADA NADA)", "=> V"},
      {"(/= 1 2)", "=> V"},
      {"(< 1 2 2)", "=> F"},
      {"(<= 1 2 2)", "=> V"},
      {"(> 3 2 1)", "=> V"},
      {"(>= 3 3 1)", "=> V"},
      {"(< \"a\" \"b\")", "=> V"},
      {"(< 1 2 (PRINT 0))", "0\n=> F"},
      {"(TODO T F (PRINT 1))", "=> F"},
      {"(EVERY)", "=> V"},
      {"(ALGUN)", "=> F"},
      {"(OR F 2 (PRINT 1))", "=> V"},
      {"(NINGUN F F)", "=> V"},
      {"(NEITHER F 1)", "=> F"},
      {"(NOT 0)", "=> F"},
      {"(IGUAL 0.1 (- 0.3 0.2))", "=> V"},
      {"(EQUAL 1 1.1 0.2)", "=> V"},
      {"(IGUAL 1 1.1)", "=> F"},
  });
}

TEST(scriptFunciones, Mathematics) {
  // REDON takes a half to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. PISO turns -1.5 into
  // -1, toward zero, and MOD keeps the sign of the dividend, so -7 and 3 give -1. LOG has base 2,
  // LG base 10 and LN base e. GRADO and RADIAN bring the angle within half a turn: 3 * PI is 540
  // degrees and gives 180, while -540 degrees gives -PI. Results print with up to 15 significant
  // digits and no closing zeros, which is why the root of 2 ends in 731.
  Comprobar({
      {"(PISO -1.5)", "=> -1"},
      {"(FLOOR 2.7)", "=> 2"},
      {"(TECHO -1.5)", "=> -1"},
      {"(CEIL 1.2)", "=> 2"},
      {"(REDON 2.5)", "=> 2"},
      {"(ROUND 3.5)", "=> 4"},
      {"(LOG 8)", "=> 3"},
      {"(LG 1000)", "=> 3"},
      {"(LN 1)", "=> 0"},
      {"(SIGNO -0.4)", "=> 0"},
      {"(SIGN -7)", "=> -1"},
      {"(MCD 12 18)", "=> 6"},
      {"(GCD -12 0)", "=> 12"},
      {"(ABS NADA)", "=> 0"},
      {"(ABS -3)", "=> 3"},
      {"(ABS -2.5)", "=> 2.5"},
      {"(MOD 7 3)", "=> 1"},
      {"(MOD -7 3)", "=> -1"},
      {"(MOD 7.5 2)", "=> 1.5"},
      {"(MIN 3 1 2)", "=> 1"},
      {"(MAX 3 1 2)", "=> 3"},
      {"(MIN \"b\" \"a\")", "=> a"},
      {"(POT 2 10)", "=> 1024"},
      {"(POW 0 -1)", Error("División por cero", "POW ").c_str()},
      {"(RCUAD 16)", "=> 4"},
      {"(SQRT 2)", "=> 1.4142135623731"},
      {"(CUAD 3)", "=> 9"},
      {"(SQR 1.5)", "=> 2.25"},
      {"(SEN 0)", "=> 0"},
      {"(COS 0)", "=> 1"},
      {"(TAN 0)", "=> 0"},
      {"(COT 0)", Error("División por cero", "COT ").c_str()},
      {"(SEC 0)", "=> 1"},
      {"(ATAN 1)", "=> 0.785398163397448"},
      {"(ACOT 0)", "=> 1.5707963267949"},
      {"(ASIN 2)", Error("Operación de punto flotante no válida", "ASIN ").c_str()},
      {"(EXP 0)", "=> 1"},
      {"(GRADO PI)", "=> 180"},
      {"(DEGREE (* 3 PI))", "=> 180"},
      {"(RADIAN 180)", "=> 3.14159265358979"},
      {"(RADIAN -540)", "=> -3.14159265358979"},
  });
}

TEST(scriptFunciones, VectorsAreValues) {
  // A vector prints as an object tag, so most cases pass it through CONCAD to see its components.
  // The product of two vectors is the scalar one: 1 * 3 + 2 * 4 = 11. ANGVEC is signed: from (0,
  // 1) to (1, 0) it is -1.57, rounded to -2, and the direction (0, 1) alone gives 1.5708, which
  // times 1000 rounds to 1571. As text a vector is accepted as "(1 2)" or "1,2", but not with a
  // space after the comma.
  Comprobar({
      {"(VECTOR 3 4)", "=> <Vector: TVector>"},
      {"(MODVEC (VECTOR 3 4))", "=> 5"},
      {"(MODVEC 3 4)", "=> 5"},
      {"(CONCAD (VECTOR \"(1 2)\"))", "=> 1 2"},
      {"(CONCAD (VECTOR \"1,2\"))", "=> 1 2"},
      {"(VECTOR \"1, 2\")", Error("Tipo de dato incorrecto", "VECTOR ").c_str()},
      {"(CONCAD (+ (VECTOR 1 2) (VECTOR 3 4)))", "=> 4 6"},
      {"(CONCAD (- (VECTOR 1 2) (VECTOR 3 4)))", "=> -2 -2"},
      {"(* (VECTOR 1 2) (VECTOR 3 4))", "=> 11"},
      {"(CONCAD (* 2 (VECTOR 1 2)))", "=> 2 4"},
      {"(CONCAD (/ (VECTOR 2 4) 2))", "=> 1 2"},
      {"(CONCAD (- (VECTOR 1 2)))", "=> -1 -2"},
      {"(+ \"v=\" (VECTOR 1 2))", "=> v=1 2"},
      {"(+ (VECTOR 1 2) 1)", Error("Operación no permitida", "+ ").c_str()},
      {"(= (VECTOR 1 2) (VECTOR 1 2))", "=> V"},
      {"(< (VECTOR 1 2) (VECTOR 1 2))", Error("Operación no permitida", "< ").c_str()},
      {"(REDON (ANGVEC (VECTOR 0 1) (VECTOR 1 0)))", "=> -2"},
      {"(REDON (* 1000 (ANGVEC 0 1)))", "=> 1571"},
      {"(LEE_X (VECTOR 3 4))", "=> 3"},
      {"(GET_Y (VECTOR 3 4))", "=> 4"},
  });
}

TEST(scriptFunciones, StringsInBothLanguages) {
  // Lengths and positions count characters and not bytes: "ñandú" has 5, although UTF-8 takes 7
  // bytes for it. Positions start at 1, and 0 means not found. The last argument of REEMCAD
  // selects the mode: 1 ignores case, 2 replaces all matches and 3 does both, so "aAa" gives xAa,
  // xAx and xxx. CAR and ANSI use Windows-1252 codes, where 128 is the euro sign. Joined into a
  // text, T becomes "True", although it prints as V when it is the result.
  Comprobar({
      {"(LONCAD \"ab\" \"cde\")", "=> 5"},
      {"(STRLEN \"ñandú\")", "=> 5"},
      {"(CONCAD \"a\" 1 \"b\")", "=> a1b"},
      {"(STRCAT \"x\" T 2.5)", "=> xTrue2.5"},
      {"(POSCAD \"cd\" \"abcdef\")", "=> 3"},
      {"(STRPOS \"dú\" \"ñandú\")", "=> 4"},
      {"(POSCAD \"z\" \"abc\")", "=> 0"},
      {"(COPICAD \"abcdef\" 2 3)", "=> bcd"},
      {"(STRCOPY \"abcdef\" 4)", "=> def"},
      {"(COPICAD \"ñandú\" 2 2)", "=> an"},
      {"(CASOCAD \"ñandú\")", "=> ÑANDÚ"},
      {"(STRCASE \"ÑA\" T)", "=> ña"},
      {"(ENCOCAD (RECOCAD \"  a  \"))", "=> \"a\""},
      {"(STRQUO (STRTRIML \"  a  \"))", "=> \"a  \""},
      {"(ENCOCAD (RECOCADD \"  a  \"))", "=> \"  a\""},
      {"(REEMCAD \"aAa\" \"a\" \"x\")", "=> xAa"},
      {"(REEMCAD \"aAa\" \"a\" \"x\" 1)", "=> xAa"},
      {"(STRREPLA \"AaA\" \"a\" \"x\" 1)", "=> xaA"},
      {"(REEMCAD \"aAa\" \"a\" \"x\" 2)", "=> xAx"},
      {"(REEMCAD \"aAa\" \"a\" \"x\" 3)", "=> xxx"},
      {"(REEMCAD \"aAa\" \"a\" \"x\" 9)", "=> xAa"},
      {"(CAR 65)", "=> A"},
      {"(CHR 128)", "=> €"},
      {"(ANSI \"\")", "=> 0"},
      {"(ANSI \"A\")", "=> 65"},
      {"(ANSI \"€\")", "=> 128"},
      {"(ANSI \"ñ\")", "=> 241"},
  });
}

TEST(scriptFunciones, DictionaryAndNameValueTexts) {
  // DIC stores when given two arguments and reads when given one; its keys ignore case, and a key
  // that is missing reads as an empty text. In the texts of names and values the separator is a
  // semicolon unless a character code is given, such as 44 for the comma. PONVAL replaces the
  // value of a name that is there, appends one that is not, and removes the name when no value is
  // given. An empty text gets no separator in front of its first pair.
  Comprobar({
      {"(DIC \"k\" \"v\") (DIC \"k\")", "=> v"},
      {"(DIC \"other\")", "=> "},
      {"(DIC \"k\" 5) (DIC \"K\")", "=> 5"},
      {"(DIC \"k\" \"v\") (DIC \"k\" \"\") (DIC \"k\")", "=> "},
      {"(LEEVAL \"a=1;b=2\" \"b\")", "=> 2"},
      {"(GETVAL \"a=1;b=2\" \"c\")", "=> "},
      {"(LEEVAL \"a=1,b=2\" \"a\" 44)", "=> 1"},
      {"(PONVAL \"a=1\" \"b\" 2)", "=> a=1;b=2"},
      {"(SETVAL \"a=1;b=2\" \"a\" 3)", "=> a=3;b=2"},
      {"(PONVAL \"a=1;b=2\" \"a\")", "=> b=2"},
      {"(PONVAL \"\" \"a\" 1 124)", "=> a=1"},
  });
}

TEST(scriptFunciones, NumberFormats) {
  // The second argument of CONVDC is either a number of decimals or a pattern. A pattern can have
  // sections for positive, negative and zero values: with "0.0;(0.0)" the number -2 gives (2.0),
  // the sign being left to the section. CONVEC fills with zeros up to the count of digits without
  // counting the sign, so -7 with 3 gives -007. CONVCD takes a comma as the decimal mark.
  Comprobar({
      {"(CONVDC 3.14159 2)", "=> 3.14"},
      {"(CONVDS 0.1)", "=> 0.1"},
      {"(CONVDC 2.6 0)", "=> 3"},
      {"(CONVDC 1234.5 \"#,##0.00\")", "=> 1,234.50"},
      {"(CONVDC 0.5 \"0.###\")", "=> 0.5"},
      {"(CONVDC 7 \"0.###\")", "=> 7"},
      {"(CONVDC -2 \"0.0;(0.0)\")", "=> (2.0)"},
      {"(CONVDC 0 \"0.0;-0.0;cero\")", "=> cero"},
      {"(CONVDC 12345 \"0.00E+00\")", "=> 1.23E+04"},
      {"(CONVDC 5 \"'n='0\")", "=> n=5"},
      {"(CONVEC 7 3)", "=> 007"},
      {"(CONVIS 42)", "=> 42"},
      {"(CONVEC -7 3)", "=> -007"},
      {"(CONVCD \"2,5\")", "=> 2.5"},
      {"(CONVSD \"1e3\")", "=> 1000"},
      {"(CONVCE \" 42 \")", "=> 42"},
      {"(TIPO (CONVSI \"42\"))", "=> Int64"},
      {"(FORMATO 1.5 \"0.00\")", "=> 1.50"},
      {"(FORMAT 1 \"Z\")", Error("No esperado \"Z\"", "FORMAT ").c_str()},
      // Without a job there are no display formats and no units.
      {"(FORMATO 0.25 \"%\")", Error("Tipo de dato incorrecto", "FORMATO ").c_str()},
      {"(CONVMD 1)", Error("Tipo de dato incorrecto", "CONVMD ").c_str()},
  });
  // Only the heading is compared, which leaves the wording for a text that is not a number open.
  EXPECT_EQ(Salida("(CONVCD \"x\")").rfind("=> Error de ejecución en Teskal:\r\n", 0), 0u);
}

TEST(scriptFunciones, ArraysInVariables) {
  // Indexes start at 1. CUENTA gives the size of the first dimension unless another is named, and
  // DIMCOUNT gives how many there are. REDIM keeps the old elements and leaves new ones empty: 5,
  // 6, Empty and a size of 5 make "56Empty5". Assigning an array copies it, so writing into B
  // leaves A empty, while a parameter marked & writes into the caller's array, as LLENA does.
  Comprobar({
      {"(ARREGLO A 2 3) (PON A 2 3 \"x\") (LEE A 2 3)", "=> x"},
      {"(ARRAY A 2 3) (COUNT A 2)", "=> 3"},
      {"(ARREGLO A 2 3) (CUENTA A)", "=> 2"},
      {"(ARREGLO A 2 3) (DIMCOUNT A)", "=> 2"},
      {"(ARREGLO A 2) (PON A 1 5) (PON A 2 6) (REDIM A 5) (CONCAD (LEE A 1) (LEE A 2) (TIPO (LEE A 5)) (CUENTA A))",
       "=> 56Empty5"},
      {"(ARRAY A 2) (SET A 1 7) (GET A 1)", "=> 7"},
      {"(ARREGLO A 2) (SEA B A) (PON B 1 9) (TIPO (LEE A 1))", "=> Empty"},
      {"(ARREGLO A 2)", "=> nada"},
      {"(ARREGLO A 1) A", "=> nada"},
      {"(ARREGLO A 1) (+ A)", "=> Array Variant"},
      {"(DEFUN LLENA (& VV) (PON VV 1 \"r\")) (ARREGLO A 1) (LLENA A) (LEE A 1)", "=> r"},
      {"(SEA A 1) (LEE A 1)", Error("Operación no permitida", "LEE ").c_str()},
  });
}

TEST(scriptFunciones, OutputAndOutputText) {
  // PRINT replaces escapes and ESCRIBE writes the text as it is. The escapes \q \c \1 \2 stand for
  // the quote, the semicolon and the two parentheses, which have a meaning of their own in the
  // language, and one that is not known, like \z, stays unchanged. Text at top level goes to the
  // output text that TEXTOFUERA returns, without the comment and the space before it, and
  // TEXTOFUERA with an argument replaces that text.
  Comprobar({
      {"(IMPRIME \"a\\tb\")", "a\tb\n=> a\tb"},
      {"(ESCRIBE \"a\\tb\")", "a\\tb\n=> a\\tb"},
      {"(PRINTLINE \"x\")", "x\r\n=> x\r\n"},
      {"(WRITELINE 5)", "5\r\n=> 5\r\n"},
      {"(PRINT \"\\q\\c\\1\\2\\s\\\\n\\z\")", "\";() \\n\\z\n=> \";() \\n\\z"},
      {"(PRINT)", "=> "},
      {"(INCRUSTA \"a\\n\") (TEXTOFUERA)", "=> a\r\n"},
      {"hola \\q (INCRUST \"!\") (OFFTEXT)", "=> hola \"!"},
      {"abc ; note\r\n(TEXTOFUERA)", "=> abc"},
      {"abc (TEXTOFUERA \"\") (TEXTOFUERA)", "=> "},
  });
}

class scriptArchivos : public ::testing::Test {
protected:
  void SetUp() override {
    Carpeta = (std::filesystem::path(::testing::TempDir()) / "teskal_archivos").string();
    // Does nothing when the folder is already there. Nothing removes it afterwards, so a test must
    // overwrite or delete whatever an earlier run may have left in it.
    std::filesystem::create_directories(Carpeta);
  }
  std::string Ruta(const std::string &N) const { return Carpeta + "/" + N; }
  std::string Carpeta;
};

TEST_F(scriptArchivos, WriteThenReadLinesAndBytes) {
  std::string R = Ruta("t.txt");
  // The cases depend on their order, because they share one file. The first writes "uno", a line
  // break, "dos" and character 33, which is "!". The second reads the codes of "u" and "n", 117
  // and 110, and the third appends "+" and loads the whole. Reading past the end gives the empty
  // value and no error, while using a closed file or writing to one opened for reading is an
  // error.
  Comprobar({
      {("(SEA FI (ABREFICH \"" + R + "\" \"w\")) (IMPRIMELINEA \"uno\" FI) (ESCRIBE \"dos\" FI) (ESCRIBECAR 33 FI)"
        "(CIERRAFICH FI) (SEA FI (OPENFILE \"" + R + "\"))"
        "(CONCAD (READLINE FI) \"|\" (LEELINEA FI) \"|\" (TIPO (LEELINEA FI)))")
           .c_str(),
       "=> uno|dos!|Empty"},
      {("(SEA FI (ABREFICH \"" + R + "\")) (CONCAD (LEECAR FI) \" \" (READCHAR FI))").c_str(), "=> 117 110"},
      {("(SEA FI (ABREFICH \"" + R + "\" \"A\")) (ESCRIBE \"+\" FI) (CLOSEFILE FI) (CARGADEFICH \"" + R + "\")").c_str(),
       "=> uno\r\ndos!+"},
      {("(SEA FI (ABREFICH \"" + R + "\")) (CIERRAFICH FI) (LEELINEA FI)").c_str(),
       Error("Tipo de dato incorrecto", "LEELINEA ").c_str()},
      {("(SEA FI (ABREFICH \"" + R + "\")) (ESCRIBE \"x\" FI)").c_str(),
       Error("Error de escritura del archivo " + R, "ESCRIBE ").c_str()},
      {"(ABREFICH \"x\" \"Z\")", Error("No esperado \"Z\"", "ABREFICH ").c_str()},
      {"(ABREFICH \"no_such_file_zz\")", Error("Archivo \"no_such_file_zz\" no encontrado", "ABREFICH ").c_str()},
      {("(GUARDAENFICH \"a\\nb\" \"" + Ruta("g.txt") + "\") (LOADFROMFILE \"" + Ruta("g.txt") + "\")").c_str(),
       "=> a\\nb"},
      {("(SAVETOFILE (CONCAD \"a\" (CAR 13) (CAR 10) \"b\") \"" + Ruta("g.txt") + "\") (LONCAD (CARGADEFICH \"" +
        Ruta("g.txt") + "\"))")
           .c_str(),
       "=> 4"},
  });
  // A last line without a line break is read once, then the file has ended.
  std::ofstream(Ruta("sin.txt"), std::ios::binary) << "a\r\nb";
  // The script asks for "sin" and the file is "sin.txt", so ABREFICH supplies the extension. The
  // third read returns the empty value, which is how a script tells the end of a file from an
  // empty line.
  EXPECT_EQ(Salida("(SEA FI (ABREFICH \"" + Ruta("sin") + "\")) (CONCAD (LEELINEA FI) (LEELINEA FI) (TIPO (LEELINEA FI)))"),
            "=> abEmpty");
}

TEST_F(scriptArchivos, SaveToFileReplacesTheFileWholeOrNotAtAll) {
  // The file keeps its mode; the content is all new, never a longer old tail.
  const std::string G = Ruta("modo.txt");
  // The old content is longer on purpose: writing over it without cutting it short would leave its
  // tail after "nuevo". The stream is a temporary, so the file is closed before the script runs.
  std::ofstream(G, std::ios::binary) << "an old content much longer than the new one";
  ::chmod(G.c_str(), 0640);
  EXPECT_EQ(Salida("(GUARDAENFICH \"nuevo\" \"" + G + "\") (CARGADEFICH \"" + G + "\")"), "=> nuevo");
  struct stat Info;
  ASSERT_EQ(::stat(G.c_str(), &Info), 0);
  // The mask keeps the permission bits and drops the file type, which st_mode holds as well.
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  // A FIFO would block the script for good; a read-only file stays as it is.
  const std::string Fifo = Ruta("fifo.txt"), Lectura = Ruta("lectura.txt");
  // Left behind if an earlier run stopped half way, and mkfifo would then fail.
  std::filesystem::remove(Fifo);
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  std::ofstream(Lectura, std::ios::binary) << "keep";
  ::chmod(Lectura.c_str(), 0444);
  for (const auto &[Archivo, Razon] : {std::pair{Fifo, "no es un archivo regular"}, {Lectura, "sólo lectura"}}) {
    const std::string R = Salida("(GUARDAENFICH \"x\" \"" + Archivo + "\")");
    // Two parts are checked: the general message with the path, and the reason that tells the FIFO
    // from the read-only file.
    EXPECT_NE(R.find("Error de escritura del archivo " + Archivo), std::string::npos) << R;
    EXPECT_NE(R.find(Razon), std::string::npos) << R;
  }
  // The refused write must leave the old content in place, neither emptied nor partly replaced.
  EXPECT_EQ(Salida("(CARGADEFICH \"" + Lectura + "\")"), "=> keep");
  // Deletes the FIFO and makes the other file writable again, as the next run has to create both
  // anew.
  std::filesystem::remove(Fifo);
  ::chmod(Lectura.c_str(), 0644);
}

TEST(scriptFunciones, DialogsGoThroughTheHostServices) {
  TServiciosSinPantalla S;
  // The host is kept as a pointer to a local object, so it must be taken away before S goes out of
  // scope.
  SetHost(&S);
  // Answers are used up in order. The first message box gets 7, and the second finds none left and
  // gets 1.
  S.Respuestas = {7};
  // Shared by the dialogs that return a text, again in order: ENTRA, FILEDLG and DLGCARPETA take
  // one each. INPUT then finds the list empty and gives the empty value.
  S.Entradas = {"Ana", "/tmp/x.vix", "/tmp"};
  EXPECT_EQ(Salida("(MSJ \"Hola\\tamigo\")"), "=> 7");
  EXPECT_EQ(Salida("(MSG \"x\" \"Caption\" 4)"), "=> 1");
  EXPECT_EQ(Salida("(ENTRA \"Nombre\" \"T\" \"def\")"), "=> Ana");
  EXPECT_EQ(Salida("(FILEDLG T \"Guardar\")"), "=> /tmp/x.vix");
  EXPECT_EQ(Salida("(DLGCARPETA)"), "=> /tmp");
  EXPECT_EQ(Salida("(INPUT \"otra\")"), "=> nada");
  SetHost(nullptr);
  // The lines below index the list, so a shorter one has to end the test here.
  ASSERT_GE(S.Mostrados.size(), 2u);
  // A message is recorded as "m", the caption, a bar and the text. Teskal is the caption when the
  // script gives none, and \t has already become a tab.
  EXPECT_EQ(S.Mostrados[0], "mTeskal|Hola\tamigo");
  EXPECT_EQ(S.Mostrados[1], "mCaption|x");
}

} // namespace

namespace {

// Every built-in that still answers "not available". A name leaves this
// table when its subsystem lands.
const std::set<std::string> EsperanSuParte = {};

TEST(scriptFunciones, OnlyBuiltInsOfLaterSubsystemsAreUnavailable) {
  // A set, so the order of the table of names does not matter. It is compared as a whole: a
  // built-in that loses its handler fails the test, and so does a name left in the expected list
  // after its handler has arrived.
  std::set<std::string> NoDisponibles;
  for (int I = 0; I < TeskalNombres::NumFunciones; ++I)
    if (TeskalFunciones::Manejador(I) == TeskalFunciones::NoDisponible)
      NoDisponibles.insert(TeskalNombres::Funciones[I]);
  EXPECT_EQ(NoDisponibles, EsperanSuParte);
  // For the names still expected, the script must end in an ordinary run error that gives the
  // name, with the built-in itself as the open call.
  for (const std::string &N : EsperanSuParte)
    EXPECT_EQ(Salida("(" + N + ")"),
              Error("La función " + N + " no está disponible sin el modelo de trabajos", N + " "));
}

} // namespace
