// TeskalEvaluadorTest.cpp - running code: run errors, the call list, frames, stack limits, compiled files.
#include "script/Teskal.h"
#include "script/TeskalConsola.h"

#include "model/VixProps.h"

#include <gtest/gtest.h>

namespace {

// What the caller of Run gets: the printed result, or the exception's message.
std::string Ejecutar(const std::string &Fuente, bool Compilado = false) {
  // A new interpreter for each call keeps the globals and functions of one case out of the next.
  // The display language is static and does carry over.
  TTeskal T;
  try {
    // The result is turned into text inside the try, so an error in printing is reported like an
    // error in running.
    return T.TextoResultado(T.Run(Fuente, Compilado));
  } catch (const std::exception &E) {
    return E.what();
  }
}

std::string ErrorDeEjecucion(const std::string &Mensaje, const std::string &Funciones) {
  // Funciones goes from the outermost call to the innermost with a space after each name, the last
  // one included, as in "PRINT F / ". It is empty when the error comes before any call.
  return "Error de ejecución en Teskal:\r\n" + Mensaje + "\r\n\r\nFunciones en ejecución:\r\n" + Funciones;
}

// One failing script with the message and the call list it must give. Nombre appears only when the
// check fails.
struct TCasoError {
  const char *Nombre;
  const char *Fuente;
  const char *Mensaje;
  const char *Funciones;
};

TEST(scriptEvaluador, RunErrorsListTheFunctionsInProgress) {
  // The list holds calls still open at the moment of the error. In "(HAZ (ARREGLO A 2) (LEE A 3))"
  // ARREGLO has already returned, so the list is "HAZ LEE ". In the case with CAPTURA the division
  // was caught, and its names must be gone when the second error builds its list.
  const TCasoError Casos[] = {
      {"missing argument", "(SI)", "Faltan argumentos", "SI "},
      {"extra argument", "(SI T 1 2 3)", "Sobran argumentos", "SI "},
      {"type cast", "(+ 1 \"a\")", "Tipo de dato incorrecto", "+ "},
      {"invalid operation", "(+ (VECTOR 1 2) 1)", "Operación no permitida", "+ "},
      {"division by zero inside a function", "(DEFUN F (X) (/ X 0)) (PRINT (F 1))", "División por cero",
       "PRINT F / "},
      {"integer remainder by zero", "(MOD 7 0)", "División por cero", "MOD "},
      {"no variable", "(SEA 1 2)", "Se esperaba \"variable\"", "SEA "},
      {"no host object", "(LEE_LARGO)", "Tipo de dato incorrecto", "LEE_LARGO "},
      {"job built-in not linked", "(CREA)", "La función CREA no está disponible sin el modelo de trabajos", "CREA "},
      {"square root of a negative", "(RCUAD -1)", "Operación de punto flotante no válida", "RCUAD "},
      {"overflowing exponential", "(EXP 1000)", "Desbordamiento de punto flotante", "EXP "},
      {"logarithm of zero", "(LN 0)", "División por cero", "LN "},
      {"index out of range", "(HAZ (ARREGLO A 2) (LEE A 3))", "Índice fuera de rango", "HAZ LEE "},
      {"plug-in unknown", "(PLUGIN \"calc\")", "No se encontró el plugin calc.dll", "PLUGIN "},
      {"only the second error's calls", "(CAPTURA (/ 1 0)) (PRINT (+ 1 \"x\"))", "Tipo de dato incorrecto",
       "PRINT + "},
      {"apply of no function", "(APLICA 5)", "Tipo de dato incorrecto", "APLICA "},
      {"apply of defun", "(APLICA (FUNCTION DEFUN))", "Tipo de dato incorrecto", "APLICA DEFUN "},
  };
  for (const auto &C : Casos)
    EXPECT_EQ(Ejecutar(C.Fuente), ErrorDeEjecucion(C.Mensaje, C.Funciones)) << C.Nombre;
}

TEST(scriptEvaluador, AccessorNamesFollowTheDisplayLanguage) {
  // FIdioma is shared by all interpreters, so it reaches the new one that Ejecutar creates. It
  // also changes how built-ins are named in the call list: the script says LEE_LARGO and the error
  // says GET_LENGTH.
  TTeskal::FIdioma = ipIng;
  EXPECT_EQ(Ejecutar("(LEE_LARGO)"), ErrorDeEjecucion("Tipo de dato incorrecto", "GET_LENGTH "));
  EXPECT_EQ(Ejecutar("(PON_LARGO 1)"), ErrorDeEjecucion("Tipo de dato incorrecto", "SET_LENGTH "));
  EXPECT_EQ(Ejecutar("T"), "nil"); // top-level text: the empty value
  EXPECT_EQ(Ejecutar("(+ T)"), "T");
  EXPECT_EQ(Ejecutar("(+ NADA)"), "nil");
  // Goes back to Spanish, which the other tests expect in results such as "nada" and "V". The
  // EXPECT checks above do not leave the test on failure, so this line is still reached.
  TTeskal::FIdioma = ipEsp;
  EXPECT_EQ(Ejecutar("(+ T)"), "V");
  EXPECT_EQ(Ejecutar("(+ NADA)"), "nada");
  EXPECT_EQ(Ejecutar("(+ F)"), "F");
}

TEST(scriptEvaluador, ScriptErrorsAndExitPassUnwrapped) {
  // The text given to PROPAGA comes out alone, without the heading and the call list that run
  // errors get.
  EXPECT_EQ(Ejecutar("(PROPAGA \"x\")"), "x");
  EXPECT_EQ(Ejecutar("(PROPAGA)"), "");
  // The 1 at top level is text and not a value, so nothing has been produced when SALE ends the
  // run, and PRINT is not reached.
  EXPECT_EQ(Ejecutar("1 (SALE) (PRINT 2)"), "nada");
  EXPECT_EQ(Ejecutar("(+ 1) (HAZ 5 (SALE))"), "5"); // the last value produced before the exit
  EXPECT_EQ(Ejecutar(""), "nada");
  EXPECT_EQ(Ejecutar("; nothing"), "nada");
}

TEST(scriptEvaluador, TheInterpreterRunsAgainAfterAnError) {
  TTeskal T;
  // The error leaves F unfinished. The next run must start with no open calls or frames, yet still
  // find G with 5, which gives 6.
  EXPECT_THROW(T.Run("(SEA G 5) (DEFUN F () (/ 1 0)) (F)", false), ETeskal);
  EXPECT_EQ(T.Run("(+ G 1)", false).ComoInt(), 6); // globals keep their values
}

TEST(scriptEvaluador, CaughtErrorsRestoreTheCallersFrame) {
  // G fails after writing 99 into its own local Y. CAPTURA must bring back the frame of F before
  // going on, so that L is read from F and gives 7, not a value left by G.
  const char *Fuente = "(DEFUN G (X / Y) (SEA Y 99) (/ X 0))"
                       "(DEFUN F (A / L) (SEA L 7) (CAPTURA (G A)) L)"
                       "(F 1)";
  EXPECT_EQ(Ejecutar(Fuente), "7");
  // CAPTURA returns the message of the error it catches, and the empty value when its body ends
  // without one.
  EXPECT_EQ(Ejecutar("(CAPTURA (PROPAGA \"x\"))"), "x");
  EXPECT_EQ(Ejecutar("(CAPTURA 1)"), "nada");
}

TEST(scriptEvaluador, ReferenceParametersChangeTheCallersVariable) {
  // A bare G at top level is text and gives no result. The next case wraps it in (+ G) to see the
  // value, which two calls raise from 1 to 3.
  EXPECT_EQ(Ejecutar("(DEFUN INC (& R) (SEA R (+ R 1))) (SEA G 1) (INC G) (INC G) G"), "nada");
  EXPECT_EQ(Ejecutar("(DEFUN INC (& R) (SEA R (+ R 1))) (SEA G 1) (INC G) (INC G) (+ G)"), "3");
  // The reference may also point to a local in the caller's frame: INC changes L from 10 to 11
  // while F is still running.
  EXPECT_EQ(Ejecutar("(DEFUN INC (& R) (SEA R (+ R 1)))"
                     "(DEFUN F (/ L) (SEA L 10) (INC L) L) (F)"),
            "11");
  // A reference passed on refers to the first variable, not to the middle slot.
  EXPECT_EQ(Ejecutar("(DEFUN INC (& R) (SEA R (+ R 1))) (DEFUN PASA (& Q) (INC Q)) (SEA G 1) (PASA G) (+ G)"),
            "2");
  // A literal has no slot to refer to, so the call is refused, and INC is already in the call list
  // when that happens.
  EXPECT_EQ(Ejecutar("(DEFUN INC (& R) (SEA R 1)) (INC 5)"),
            ErrorDeEjecucion("Se esperaba \"variable\"", "INC "));
  // The inner calls run while the outer one is still gathering its arguments. Their frames must
  // not overwrite the values already gathered: 30 + 7 = 37.
  EXPECT_EQ(Ejecutar("(DEFUN SUMA (A B) (+ A B)) (SUMA (SUMA 10 20) (SUMA 3 4))"), "37");
  EXPECT_EQ(Ejecutar("(DEFUN F (A) A) (F)"), ErrorDeEjecucion("Faltan argumentos", "F "));
  EXPECT_EQ(Ejecutar("(DEFUN F (A) A) (F 1 2)"), ErrorDeEjecucion("Sobran argumentos", "F "));
}

TEST(scriptEvaluador, TruthOfValues) {
  // Only the empty value and F count as false here. Zero, 0.0 and the empty string are true,
  // unlike in C, so a script cannot test a number for zero by its truth alone.
  const std::pair<const char *, const char *> Casos[] = {
      {"(SI 0 1 2)", "1"},     {"(SI \"0\" 1 2)", "1"}, {"(SI \"\" 1 2)", "1"}, {"(SI NADA 1 2)", "2"},
      {"(SI F 1 2)", "2"},     {"(SI 0.0 1 2)", "1"},   {"(SI F 1)", "nada"},   {"(SI T 1)", "1"},
      {"(NO 0)", "F"},         {"(NO NADA)", "V"},      {"(NO F)", "V"},
  };
  for (const auto &[Fuente, Esperado] : Casos)
    EXPECT_EQ(Ejecutar(Fuente), Esperado) << Fuente;
}

std::string DefunConLocales(int Locales) {
  // Builds a function that calls itself without end. Its frame has the parameter N and the given
  // number of locals, so 98 locals make 99 slots.
  std::string S = "(DEFUN R (N /";
  for (int I = 0; I < Locales; ++I)
    S += " L" + std::to_string(I);
  return S + ") (R (+ N 1))) (R 0)";
}

TEST(scriptEvaluador, BigFramesGrowTheStackInSteps) {
  // The last of the 600 locals is written and read back, which touches the far end of the frame. A
  // stack that had not grown enough would fail there first.
  std::string S = "(DEFUN F (/";
  for (int I = 0; I < 600; ++I)
    S += " L" + std::to_string(I);
  S += ") (SEA L599 5) (+ L599 1)) (F)";
  EXPECT_EQ(Ejecutar(S), "6");
}

TEST(scriptEvaluador, DeepRecursionIsAStackOverflowOfTheValueStack) {
  // 99 slots a level: the value stack reaches 131072 slots after 1323 levels.
  std::string R = Ejecutar(DefunConLocales(98));
  // The message names the ten outermost and the ten innermost calls only.
  std::string Diez;
  // 1323 levels take 1323 * 99 = 130977 slots, and one more would need 131076, over the 131072
  // there are. The call that fails is therefore number 1324, and without the twenty names shown
  // 1304 are left for the middle.
  for (int I = 0; I < 10; ++I)
    Diez += "R ";
  EXPECT_EQ(R, ErrorDeEjecucion("Stack Overflow", Diez + "... (1304 llamadas más) ... " + Diez));
}

TEST(scriptEvaluador, RecursionWithoutFramesStopsBeforeTheNativeStackEnds) {
  // No slots are used, so only the native-stack guard can stop it.
  std::string R = Ejecutar("(DEFUN R () (HAZ (R))) (R)");
  EXPECT_EQ(R.rfind(ErrorDeEjecucion("Stack Overflow", "R HAZ R HAZ "), 0), 0u);
  // The same on the large stack of teskal-run.
  std::string S = TeskalConsola::EjecutarTexto("(DEFUN R () (R)) (R)", false);
  EXPECT_EQ(S.rfind("=> " + ErrorDeEjecucion("Stack Overflow", "R R "), 0), 0u);
}

// --- Compiled programs ------------------------------------------------------------------

std::string Compilar(const std::string &Fuente) {
  // With false, Compila returns a whole program, with header and function table. With true it
  // returns the code alone.
  TTeskal T;
  return T.Compila(Fuente, false);
}

// SUMA has the parameters A and B and the local C, three slots in all. B refers to X, so 40 + 2 =
// 42 is written back into X, and CONCAD joins that to a letter outside ASCII. One run thus
// exercises the function table, a reference, a global and a string.
const char *const Programa = "(DEFUN SUMA (A & B / C) (SEA C (+ A B)) (SEA B C) C)"
                             "(SEA X 2) (SUMA 40 X) (CONCAD X \"é\")";

TEST(scriptPrograma, RunsAndGivesTheSameCodeAsTheSource) {
  std::string P = Compilar(Programa);
  EXPECT_EQ(Ejecutar(P, true), "42é");
  TTeskal T;
  std::string Codigo = T.Compila(Programa, true);
  // The 28 bytes are the header of 12 and the single table entry of 16. With them removed, the
  // rest must equal the code compiled alone.
  EXPECT_EQ(P.size(), 28 + Codigo.size());
  EXPECT_EQ(P.substr(28), Codigo);
  // Any version bytes are accepted.
  std::string Q = P;
  // Bytes 6 and 7 follow the six letters of the magic.
  Q[6] = 9;
  Q[7] = 9;
  EXPECT_EQ(Ejecutar(Q, true), "42é");
}

TEST(scriptPrograma, WrongMagicIsRefusedUnwrapped) {
  // The magic is checked before anything else and its error comes without the run error heading,
  // unlike the damage found later in a file that does begin with the magic. Source text passed off
  // as compiled gets the same answer.
  EXPECT_EQ(Ejecutar("TESKAX\x01\x00", true), "El código compilado no es un programa Teskal");
  EXPECT_EQ(Ejecutar("(PRINT 1)", true), "El código compilado no es un programa Teskal");
}

// Danar changes the program it receives in place, so each case must be given its own copy.
struct TCasoDanado {
  const char *Nombre;
  std::function<void(std::string &)> Danar;
};

TEST(scriptPrograma, DamagedFilesAreRefusedBeforeRunning) {
  // Layout of the program: header 12, entry of SUMA (2 + 4 + 10 = 16), code from 28.
  const std::string P = Compilar(Programa);
  // The cases below write at fixed positions. If the layout changes, these two checks stop the
  // test before damage lands in the wrong field.
  ASSERT_EQ(P.substr(12, 6), std::string("\x04\x00SUMA", 6));
  const size_t Codigo = 28;
  ASSERT_EQ(P[Codigo], '(');
  // Numbers in the file take two bytes with the low one first: 0x7FFF is stored as FF 7F.
  auto Pon16 = [](std::string &S, size_t Pos, unsigned N) {
    S[Pos] = static_cast<char>(N & 0xFF);
    S[Pos + 1] = static_cast<char>(N >> 8);
  };
  // Positions used: the count of globals at 8 and of functions at 10, then in the entry of SUMA
  // its frame size at 22 and the offset of its body at 24. A call is '(' followed by a length of
  // two bytes, a kind letter, an index of two bytes and the first argument, hence Codigo + 1, + 3,
  // + 4 and + 6.
  const TCasoDanado Casos[] = {
      {"header cut", [](std::string &S) { S.resize(10); }},
      {"more functions than the table holds", [&](std::string &S) { Pon16(S, 10, 5); }},
      {"table cut", [](std::string &S) { S.resize(20); }},
      {"offset outside the code", [&](std::string &S) { Pon16(S, 24, 0x7FFF); }},
      {"offset not at a body", [&](std::string &S) { Pon16(S, 24, 0); }},
      {"frame smaller than the parameters", [&](std::string &S) { Pon16(S, 22, 1); }},
      {"call longer than the code", [&](std::string &S) { Pon16(S, Codigo + 1, 0xFFFF); }},
      {"call shorter than its arguments", [&](std::string &S) { Pon16(S, Codigo + 1, 5); }},
      {"code cut", [](std::string &S) { S.pop_back(); }},
      {"unknown call kind", [&](std::string &S) { S[Codigo + 3] = 'Q'; }},
      {"built-in index out of the table", [&](std::string &S) { Pon16(S, Codigo + 4, 400); }},
      {"include in code", [&](std::string &S) { Pon16(S, Codigo + 4, 4); }},
      {"unknown node tag", [&](std::string &S) { S[Codigo + 6] = 'Z'; }},
      {"local beyond the frame", [&](std::string &S) {
         // Finds the first node of a local: the tag, a length of 3, the letter L and the slot at +
         // 4. The frame has slots 0 to 2, so 3 is the first one outside it.
         size_t L = S.find(std::string("V\x03\x00L", 4), Codigo);
         Pon16(S, L + 4, 3);
       }},
      {"global beyond the count", [&](std::string &S) { Pon16(S, 8, 1); }},
      {"string count against its node", [&](std::string &S) {
         // Finds a string node whose number is 1 and raises it to 2 while the bytes around it stay
         // the same, so the two no longer agree.
         size_t L = S.find(std::string("S\x01\x00", 3), Codigo);
         // A failed ASSERT returns from the lambda and not from the test. It also requires a
         // function that returns nothing, as Danar does.
         ASSERT_NE(L, std::string::npos);
         Pon16(S, L + 1, 2);
       }},
      {"value node at the top level", [](std::string &S) { S += std::string("V\x01\x00N", 4); }},
      {"text node inside a call", [&](std::string &S) { S[Codigo + 6] = 'T'; }},
      {"user function index beyond the table", [&](std::string &S) {
         // The letter U marks a call to a function of the script, here the call to SUMA, whose
         // length is 0x12. The table has one function, so index 7 points outside it.
         size_t U = S.find(std::string("(\x12\x00U", 4), Codigo);
         ASSERT_NE(U, std::string::npos);
         Pon16(S, U + 4, 7);
       }},
  };
  for (const auto &C : Casos) {
    std::string D = P;
    C.Danar(D);
    // The empty call list shows that the damage was found before any function started.
    EXPECT_EQ(Ejecutar(D, true), ErrorDeEjecucion("Código dañado", "")) << C.Nombre;
  }
}

} // namespace
