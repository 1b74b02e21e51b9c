// TeskalDerechosTest.cpp - what labels, reports and curves may call, and the bounds of their runs.
#include "script/TeskalClientes.h"
#include "script/TeskalDerechos.h"
#include "script/TeskalFunciones.h"
#include "script/TeskalNombres.h"

#include "model/Etiqueta.h"
#include "model/Forma.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Vixorio.h"
#include "engine/script/Mensajes.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Checks what scripts stored with labels, reports and curves may call, and that their runs stop at
// a bound on steps and on string size. A test compiles or runs a short script, takes the resulting
// error text through MensajeDe and searches it for a fragment, so the exact wording around the
// fragment is free to change. Rights are checked both when text is compiled and when compiled code
// runs, and the tests cover the two moments separately. TInterpretes supplies the restricted
// interpreters and the unrestricted ones side by side. The constant below is the fragment that
// tells a refusal for lack of rights from any other error.
const char Refusal[] = "no permitida en etiquetas, reportes y curvas";

using prueba::Contiene;
using prueba::MensajeDe;

// One interpreter of each kind that runs text stored in files, and the ones the user runs.
struct TInterpretes {
  // Members are initialised in the order they are declared, and later ones take pointers or
  // references to earlier ones: E and Forma need V, and Reporte needs Rep. Moving V or Rep down
  // would hand out objects that do not exist yet.
  TVix V;
  TEtiqueta E{&V, fsEtiGeneral};
  TReporte *Rep = V.GetReportes()->Agregar();
  TForma Forma{&V};
  TTeskalEtiqueta Etiqueta{E};
  TTeskalReporte Reporte{Rep};
  TTeskalCurva Curva{&Forma, 0, 1, 1};
  TTeskal Consola;
  TTeskalCliente Cliente;

  // The pointers refer to members of this object, so the list must not outlive it. The names serve
  // only to label a failed check.
  std::vector<std::pair<const char *, TTeskal *>> Restringidos() {
    return {{"label", &Etiqueta}, {"report", &Reporte}, {"curve", &Curva}};
  }
};

TEST(scriptDerechos, StoredScriptsComputeButReachNothingElse) {
  struct TCaso {
    const char *Fuente;
    bool Permitida;
  } Casos[] = {
      {"(GUARDAENFICH \"x\" \"f\")", false}, {"(SAVETOFILE \"x\" \"f\")", false},
      {"(ABREFICH \"f\" \"w\")", false},     {"(OPENFILE \"f\")", false},
      {"(CARGADEFICH \"f\")", false},        {"(GUARDA \"f\")", false},
      {"(MSJ \"x\")", false},                {"(ENTRA \"x\")", false},
      {"(CIERRA)", false},                   {"(REINICIA)", false},
      {"(CARGA \"f\")", false},              {"(OPEN \"f\")", false},
      {"(INCLUDE \"f\")", false},            {"(PLUGIN \"p\")", false},
      {"(ELIMINA)", false},                  {"(OPTIMIZA)", false},
      {"(APLICA (FUNCTION SAVETOFILE) \"x\" \"f\")", false},
      {"(CONCAD \"a\" \"b\")", true},        {"(WHILE F 1)", true},
      {"(FORMATO 1.5 \"0.00\")", true},      {"(ESTE)", true},
      {"(PORCADA X (LEE_PIEZAS) 1)", true},  {"(LEE_LARGO)", true},
      {"(PRINT 1)", true},                   {"(DIC \"a\" 1)", true},
  };
  // A case counts as permitted when the refusal text is absent, so a script that fails to compile
  // for some other reason would pass too. The APLICA case shows that naming a forbidden built-in
  // through FUNCTION is refused like calling it.
  TInterpretes I;
  for (const TCaso &C : Casos) {
    for (auto [Nombre, T] : I.Restringidos())
      EXPECT_EQ(!Contiene(MensajeDe([&] { T->Compila(C.Fuente, true); }), Refusal), C.Permitida)
          << Nombre << ": " << C.Fuente;
    // The cast gives both elements the type TTeskal *, without which the braced list has no single
    // element type to deduce.
    for (TTeskal *T : {&I.Consola, static_cast<TTeskal *>(&I.Cliente)})
      EXPECT_FALSE(Contiene(MensajeDe([&] { T->Compila(C.Fuente, true); }), Refusal))
          << "scripts the user runs keep every right: " << C.Fuente;
  }
}

// Built-ins have a Spanish and an English name at different indexes, and two indexes with one
// handler are taken as names of the same built-in. Their classes must agree, or the right to call
// it would depend on the language the script is written in.
TEST(scriptDerechos, BothNamesOfABuiltInShareItsClass) {
  const TManejador NoDisponible = TeskalFunciones::NoDisponible;
  for (int A = 0; A < TeskalNombres::NumFunciones; ++A)
    for (int B = A + 1; B < TeskalNombres::NumFunciones; ++B) {
      TManejador H = TeskalFunciones::Manejador(A);
      // Empty handlers and NoDisponible are skipped because unrelated built-ins can share them.
      if (H && H != NoDisponible && H == TeskalFunciones::Manejador(B)) {
        EXPECT_EQ(TeskalDerechos::Clase(A), TeskalDerechos::Clase(B))
            << TeskalNombres::Funciones[A] << " and " << TeskalNombres::Funciones[B];
      }
    }
  // The two indexes tested are the nearest ones outside the table: one before the first and one
  // past the last.
  EXPECT_EQ(TeskalDerechos::Clase(-1), dtPrograma) << "an index outside the table is never allowed";
  EXPECT_EQ(TeskalDerechos::Clase(TeskalNombres::NumFunciones), dtPrograma);
}

TEST(scriptDerechos, CompiledCodeIsCheckedWhenItRuns) {
  const fs::path Archivo = fs::path(::testing::TempDir()) / "derechos-escrito.txt";
  // A file left by an earlier run would make the check that nothing was written fail.
  fs::remove(Archivo);
  TTeskal T;
  // Compiled before the rights are lowered, so the refusal that follows can come only from the
  // check at run time.
  const std::string Codigo = T.Compila("(GUARDAENFICH \"x\" \"" + Archivo.string() + "\")", true);
  T.SetDerechos(DerechosCalculo);
  EXPECT_TRUE(Contiene(MensajeDe([&] { T.EjecutarDesde(Codigo, 0); }), Refusal));
  EXPECT_FALSE(fs::exists(Archivo)) << "nothing is written";
  // The same code now succeeds, which shows that the rights stopped it and not the path or the
  // script.
  T.SetDerechos(DerechosCompletos);
  T.EjecutarDesde(Codigo, 0);
  EXPECT_TRUE(fs::exists(Archivo));
  fs::remove(Archivo);
}

TEST(scriptDerechos, StoredScriptsDoNotWriteJobObjects) {
  TInterpretes I;
  TPieza *P = I.V.GetPiezas()->Agregar();
  P->SetCodigo("A");
  // The host object is what LEE_CODIGO and PON_CODIGO act on when the script names no other, so
  // the refusal below concerns a real, writable piece.
  I.Reporte.SetHost(Variant::Objeto(P));
  EXPECT_TRUE(Contiene(MensajeDe([&] { I.Reporte.Run("(PON_CODIGO \"B\")", false); }), Refusal));
  EXPECT_EQ(P->GetCodigo(), "A");
  EXPECT_EQ(I.Reporte.Run("(LEE_CODIGO)", false).ComoTexto(), "A") << "reading stays allowed";
  EXPECT_EQ(I.Curva.Run("(PON_X 5 (VECTOR 1 2))", false).ComoInt(), 5) << "a vector is the script's own value";
}

TEST(scriptDerechos, BoundedRunsEndWithTheStepLimit) {
  struct TCaso {
    const char *Fuente;
    const char *Error;
  } Casos[] = {
      {"(WHILE T 1)", "Se excede el límite de 1000 pasos de cálculo"},
      {"(WHILE T (CATCH (WHILE T 1)))", "pasos de cálculo"}, // no handler goes on past the bound
      {"(DEFUN F () (F)) (F)", "pasos de cálculo"},
  };
  // A function's frame costs its clearing at every call: a hundred calls of a
  // frame of 3000 slots are many more than a thousand nodes' work.
  std::string Marco = "(DEFUN F (/";
  for (int I = 0; I < 3000; ++I)
    Marco += " L" + std::to_string(I);
  // A hundred calls of 3000 slots clear 300000 slots, far past the bound of 1000, although the
  // body is a single constant.
  Marco += ") 1) (REPITE 100 (F))";
  for (const TCaso &C : Casos) {
    TTeskal T;
    T.SetLimitePasos(1000);
    EXPECT_TRUE(Contiene(MensajeDe([&] { T.Run(C.Fuente, false); }), C.Error)) << C.Fuente;
    // Run on the interpreter that has just hit its bound: the hundred repetitions fit in 1000
    // steps only if the count starts again from zero.
    EXPECT_EQ(T.Run("(REPITE 100 1)(+ 3 4)", false).ComoInt(), 7) << "each run has the whole bound";
  }
  TTeskal T;
  T.SetLimitePasos(1000);
  EXPECT_TRUE(Contiene(MensajeDe([&] { T.Run(Marco, false); }), "pasos de cálculo"));
  // The result is empty instead of the step error, so the repetitions are not counted one by one
  // when there is nothing to repeat.
  EXPECT_TRUE(T.Run("(REPITE 2000000000)", false).EsVacio()) << "an empty body is not run two billion times";
  TInterpretes I;
  for (auto [Nombre, T] : I.Restringidos())
    EXPECT_EQ(T->GetLimitePasos(), TTeskalCliente::MaxPasosCalculo) << Nombre;
  EXPECT_EQ(I.Consola.GetLimitePasos(), 0) << "scripts the user runs have no step bound";
}

TEST(scriptDerechos, StringsHaveABound) {
  // 2^23 bytes doubled three more times passes the 64 MiB bound.
  const std::string Grande = "(SEA S \"01234567\")(REPITE 20 (SEA S (STRCAT S S)))";
  // Each case passes the bound another way: by doubling, by joining nine copies at once (72 MiB),
  // by putting 8 MiB in place of each of the 2^20 zeros, and by output that piles up. The two
  // WHILE loops have no end of their own, so without the bound the test would not finish.
  const std::string Casos[] = {
      Grande + "(WHILE T (SEA S (STRCAT S S)))",
      Grande + "(STRCAT S S S S S S S S S)",
      Grande + "(STRREPLA S \"0\" S 2)", // refused before it is built
      Grande + "(WHILE T (PRINT S))",
  };
  for (const std::string &C : Casos) {
    TTeskalCliente T;
    EXPECT_TRUE(Contiene(MensajeDe([&] { T.Run(C, false); }), "bytes en una cadena")) << C;
  }
}

TEST(scriptDerechos, FileBuiltInsReadOnlyRegularFiles) {
  const fs::path Fifo = fs::path(::testing::TempDir()) / "derechos.fifo";
  // mkfifo fails when the path already exists.
  fs::remove(Fifo);
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  TTeskal T;
  // Opening a FIFO waits for the other end and /dev/zero has no end, so the kind of file must be
  // known before the script opens or reads it. Both writing modes are tried, since each could open
  // the FIFO by its own route.
  const std::string Casos[] = {"(CARGADEFICH \"/dev/zero\")", "(CARGADEFICH \"" + Fifo.string() + "\")",
                               "(ABREFICH \"" + Fifo.string() + "\" \"w\")",
                               "(ABREFICH \"" + Fifo.string() + "\" \"a\")",
                               "(CARGADEFICH \"/\")"};
  for (const std::string &F : Casos)
    EXPECT_TRUE(Contiene(MensajeDe([&] { T.Run(F, false); }), "no es un archivo regular")) << F;
  fs::remove(Fifo);
}

} // namespace
