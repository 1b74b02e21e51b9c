// TeskalASTest.cpp - scripts in a thread of their own: main-thread calls, printed
// results, stopping, failures, waiting for a calculation, no thread left behind.
// The test thread is the main thread and pumps the headless services.
#include "script/TeskalAS.h"

#include "script/Teskal.h"
#include "script/TeskalNombres.h"

#include "model/AplDravo.h"
#include "geometry/Contorno.h"
#include "geometry/Forma.h"
#include "geometry/RefCon.h"
#include "geometry/Segmento.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"
#include "engine/optimiser/TrabajosPrueba.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Starts scripts through TTeskalAS and checks what comes back to the test thread. The fixture's
// callbacks collect the console text and note the end of a run; Correr starts a script, pumps
// until that note is set and hands back the last text. Tests that must act on a script while it
// still runs call Create and pump by themselves. The callbacks, the language and the host's list
// of shown messages are shared state, so the fixture sets or resets them around each test. The
// cast throws std::bad_cast if the host is of another type.
TServiciosSinPantalla &Servicios() { return dynamic_cast<TServiciosSinPantalla &>(Host()); }

class scriptHilo : public ::testing::Test {
protected:
  void SetUp() override {
    // The host is not made anew for a test, so messages left by an earlier one would be compared
    // here.
    Servicios().Mostrados.clear();
    TTeskal::FConsoleCallBack = [this](const std::string &S) {
      EXPECT_EQ(std::this_thread::get_id(), Principal);
      Consola.push_back(S);
    };
    // A test that installs its own callback instead must also set Terminado, since the pump in
    // Correr waits for that flag.
    TTeskalAS::FRunFinishedCallBack = [this](TTeskalAS &H) {
      EXPECT_EQ(std::this_thread::get_id(), Principal);
      Fallo = H.GetExcepcion() != nullptr;
      Terminado = true;
    };
  }
  void TearDown() override {
    // The lambdas hold a pointer to this fixture, or to locals of the test, so none may stay
    // installed once the test is over.
    TTeskal::FConsoleCallBack = nullptr;
    TTeskal::FCompiledCallBack = nullptr;
    TTeskalAS::FRunFinishedCallBack = nullptr;
    TTeskal::FIdioma = ipEsp;
    EXPECT_EQ(TTeskalAS::Vivos(), 0);
  }

  // Runs a script in its thread and pumps until its end has been handled;
  // the printed result is the last console text.
  std::string Correr(const std::string &Fuente, IDravo *Host = nullptr) {
    Consola.clear();
    Terminado = false;
    Hilo = TTeskalAS::Create(Fuente, Host, false);
    EXPECT_TRUE(Servicios().BombearHasta([&] { return Terminado; }));
    // The object is not deleted here. Once its end has been handled it must be gone from the count
    // in Vivos, so the pointer is dropped.
    Hilo = nullptr;
    EXPECT_EQ(TTeskalAS::Vivos(), 0);
    return Consola.empty() ? std::string("<nada impreso>") : Consola.back();
  }

  std::thread::id Principal = std::this_thread::get_id();
  std::vector<std::string> Consola;
  bool Terminado = false, Fallo = false;
  TTeskalAS *Hilo = nullptr;
};

// Builds the expected error text. Funciones lists the running functions from the outermost
// inwards, each followed by a blank: "F / " means that F called the division function, the slash
// being a name and not a separator.
std::string Error(const std::string &Mensaje, const std::string &Funciones) {
  return "Error de ejecución en Teskal:\r\n" + Mensaje + "\r\n\r\nFunciones en ejecución:\r\n" + Funciones;
}

TEST_F(scriptHilo, ResultsArePrintedInTheLanguageOfNames) {
  struct {
    const char *Fuente;
    TIdiomaTeskal Idioma;
    const char *Impreso;
  } Casos[] = {
      {"(HAZ T)", ipEsp, "V"},   {"(HAZ T)", ipIng, "T"},  {"(HAZ NADA)", ipEsp, "nada"}, {"(HAZ)", ipIng, "nil"},
      {"(HAZ F)", ipEsp, "F"},   {"(+ 1 2)", ipEsp, "3"},  {"(VECTOR 1 2)", ipEsp, "<Vector: TVector>"},
      {"(FUNCTION +)", ipEsp, "<TeskalFun: +>"},
  };
  for (const auto &C : Casos) {
    // Set before the run starts, because the language in force decides how that run's values are
    // printed: T gives V in Spanish and T in English.
    TTeskal::FIdioma = C.Idioma;
    EXPECT_EQ(Correr(C.Fuente), C.Impreso) << C.Fuente;
    EXPECT_FALSE(Fallo);
  }
}

TEST_F(scriptHilo, AJobObjectPrintsItsKindAndClass) {
  TVix V;
  prueba::Pieza(V, 1, 1, 1);
  // The second argument is the job the script works on, so LEE_PIEZAS needs no argument to find
  // its pieces. Items count from 1.
  EXPECT_EQ(Correr("(LEE_ITEM 1 (LEE_PIEZAS))", &V), "<DravoObj: TPieza>");
}

TEST_F(scriptHilo, DisplayTextOfAPropertyComesFromTheJobsFormats) {
  TVix V;
  TPieza *P = prueba::Pieza(V, 1234.5f, 0, 1);
  // The expected texts come from the job's own Formato, so the test holds whatever the default
  // formats are. In the script a T after the object asks for display text, a second T matches
  // Formato's last argument being true, and NADA gives the plain value, 1234.5.
  int32_t Largo = TeskalNombres::PropiedadGetter("LEE_LARGO"), Ancho = TeskalNombres::PropiedadGetter("LEE_ANCHO");
  ASSERT_GT(Largo, 0);
  struct {
    const char *Fuente;
    std::string Impreso;
  } Casos[] = {
      {"(LEE_LARGO (LEE_ITEM 1 (LEE_PIEZAS)) T)", V.Formato(Largo, P->GetProp(Largo), false)},
      {"(LEE_ANCHO (LEE_ITEM 1 (LEE_PIEZAS)) T)", V.Formato(Ancho, P->GetProp(Ancho), false)},
      {"(LEE_ANCHO (LEE_ITEM 1 (LEE_PIEZAS)) T T)", V.Formato(Ancho, P->GetProp(Ancho), true)},
      {"(LEE_LARGO (LEE_ITEM 1 (LEE_PIEZAS)) NADA)", "1234.5"},
  };
  for (const auto &C : Casos) {
    EXPECT_EQ(Correr(C.Fuente, &V), C.Impreso) << C.Fuente;
    EXPECT_FALSE(Fallo) << C.Fuente;
  }
}

TEST_F(scriptHilo, OutputArrivesInTheOrderPrinted) {
  // The value of the last form is printed after everything the script printed itself, so the 4
  // closes the list; this is why Correr can take the last text as the result.
  Correr("(PRINT 1) (PRINT \"dos\") (REPITE 3 (PRINT \"-\")) (+ 2 2)");
  EXPECT_EQ(Consola, (std::vector<std::string>{"1", "dos", "-", "-", "-", "4"}));
}

TEST_F(scriptHilo, JobBuiltInsRunInTheMainThread) {
  TAplDravo Apl;
  TVix Nuevo;
  std::thread::id Visto;
  // Stands in for the application's way of making a job: it hands out the local Nuevo and notes
  // the thread that asked for it.
  Apl.CrearVixo = [&](TVix *&Vix, const std::string &) {
    Visto = std::this_thread::get_id();
    Vix = &Nuevo;
  };
  std::thread::id DelScript;
  TTeskalAS::FRunFinishedCallBack = [&](TTeskalAS &H) {
    DelScript = H.GetIdHilo();
    Terminado = true;
  };
  EXPECT_EQ(Correr("(SEA J (CREA)) (INSERTA (PIEZA J) (LEE_PIEZAS J)) (LEE_CONTADOR (LEE_PIEZAS J))"), "1");
  EXPECT_EQ(Visto, Principal);
  // Both checks are needed: the first alone would also pass if the whole script ran in the main
  // thread.
  EXPECT_NE(DelScript, Principal);
  EXPECT_EQ(Nuevo.GetPiezas()->Contador(), 1);
}

// A job object that notes the thread that reads it.
class TObjetoVisto : public IDravo {
public:
  std::vector<std::thread::id> Hilos;
  // Answers 1 for whatever property is asked, which is the 1 that LEE_LARGO puts at the end of the
  // expected text.
  Variant GetProp(int32_t) override { return Variant(1); }
  void SetProp(int32_t, const Variant &) override {}
  Variant GetAProp(int32_t, int32_t) override { return Variant(); }
  void SetAProp(int32_t, int32_t, const Variant &) override {}
  Variant GetMProp(int32_t, int32_t, int32_t) override { return Variant(); }
  void SetMProp(int32_t, int32_t, int32_t, const Variant &) override {}
  const char *ClassName() const override { return "TObjetoVisto"; }
  std::string TextoVariant() override {
    Hilos.push_back(std::this_thread::get_id());
    return "visto";
  }
};

TEST_F(scriptHilo, AJobObjectIsReadAsTextInTheMainThread) {
  TObjetoVisto Obj;
  EXPECT_EQ(Correr("(CONCAD (ESTE) \"-\" (SUBTIPO (ESTE)) \"-\" (LEE_LARGO))", &Obj), "visto-TObjetoVisto-1");
  // Comparing with a list of one also checks the count: the text is asked for once, by CONCAD for
  // (ESTE), while SUBTIPO takes the class name.
  EXPECT_EQ(Obj.Hilos, std::vector<std::thread::id>{Principal});
}

TEST_F(scriptHilo, TheCompileResultReachesTheMainThread) {
  std::vector<int32_t> Posiciones;
  TTeskal::FCompiledCallBack = [&](TTeskal &, int32_t P) {
    EXPECT_EQ(std::this_thread::get_id(), Principal);
    Posiciones.push_back(P);
  };
  Correr("(+ 1 2)");
  std::string Impreso = Correr("(+ 1");
  EXPECT_TRUE(Fallo);
  // One call for each compilation, good or bad: -1 for the first script, a position in the text
  // for the second, which lacks its closing parenthesis.
  ASSERT_EQ(Posiciones.size(), 2u);
  EXPECT_EQ(Posiciones[0], -1);
  EXPECT_GE(Posiciones[1], 0);
  EXPECT_EQ(Impreso.rfind("Error de compilación en Teskal:", 0), 0u) << Impreso;
}

TEST_F(scriptHilo, AFailureIsShownOnceAndPrintedAsTheResult) {
  // Keeps the exception alive after the thread object is gone, so that it can be thrown again once
  // Correr has returned.
  std::exception_ptr Excepcion;
  TTeskalAS::FRunFinishedCallBack = [&](TTeskalAS &H) {
    Excepcion = H.GetExcepcion();
    Fallo = Excepcion != nullptr;
    // The result has already reached the console when the end is reported, so a handler may rely
    // on that order.
    EXPECT_EQ(H.GetResultado().ComoTexto(), Consola.back());
    Terminado = true;
  };
  std::string Impreso = Correr("(DEFUN F () (/ 1 0)) (F)");
  EXPECT_TRUE(Fallo);
  EXPECT_THROW(std::rethrow_exception(Excepcion), ETeskal);
  EXPECT_EQ(Impreso, Error("División por cero", "F / "));
  // The single entry shows that the message appeared once; the host notes it with a "!" in front.
  EXPECT_EQ(Servicios().Mostrados, std::deque<std::string>{"!" + Impreso});
}

TEST_F(scriptHilo, AStopRequestEndsALoopingScript) {
  Consola.clear();
  Terminado = false;
  TTeskalAS *H = TTeskalAS::Create("(PRINT \"en marcha\") (MIENTRAS T (+ 1 1))", nullptr, false);
  // The first output proves that the script is running, so the stop meets the loop and not a
  // script yet to start. Correr can't be used, as it would wait for an end that never comes by
  // itself.
  ASSERT_TRUE(Servicios().BombearHasta([&] { return !Consola.empty(); }));
  H->Terminate();
  // Terminate only asks for the stop; the end still arrives through the callback, so pumping must
  // go on.
  ASSERT_TRUE(Servicios().BombearHasta([&] { return Terminado; }));
  EXPECT_TRUE(Fallo);
  EXPECT_EQ(Consola.back(), "Ejecución cancelada");
  EXPECT_EQ(Servicios().Mostrados, std::deque<std::string>{"!Ejecución cancelada"});
}

TEST_F(scriptHilo, AStopIsNotCaughtByTheScript) {
  Consola.clear();
  Terminado = false;
  TTeskalAS *H = TTeskalAS::Create("(PRINT 1) (CAPTURA (MIENTRAS T 1)) (PRINT \"siguió\")", nullptr, false);
  ASSERT_TRUE(Servicios().BombearHasta([&] { return !Consola.empty(); }));
  H->Terminate();
  ASSERT_TRUE(Servicios().BombearHasta([&] { return Terminado; }));
  // CAPTURA must let the stop through. If it took it for a script error, "siguió" would be printed
  // as well.
  EXPECT_EQ(Consola, (std::vector<std::string>{"1", "Ejecución cancelada"}));
}

TEST_F(scriptHilo, OptimizeReturnsAfterTheCalculationWithTheNewPatterns) {
  TVix V;
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  prueba::Material(V, 10, 1, 0);
  prueba::Pieza(V, 3, 1, 5);
  prueba::Pieza(V, 4, 1, 3);
  // The brackets make the empty text of a successful OPTIMIZA visible. Arguments are evaluated
  // from left to right, so the second count is read after the calculation and must equal the job's
  // own.
  std::string Impreso =
      Correr("(PRINT (LEE_CONTADOR (LEE_PATRONES))) (CONCAD \"[\" (OPTIMIZA 2) \"]\" (LEE_CONTADOR (LEE_PATRONES)))", &V);
  EXPECT_EQ(Impreso, "[]" + std::to_string(V.GetPatrones()->Contador()));
  EXPECT_EQ(Consola.front(), "0");
  EXPECT_GE(V.GetPatrones()->Contador(), 1);
  EXPECT_FALSE(V.Tiene(eOptimizando | eCalculando));
  EXPECT_TRUE(Servicios().Mostrados.empty());
}

TEST_F(scriptHilo, AFailedCalculationGivesItsMessageShownUnlessSilent) {
  for (bool Silencioso : {true, false}) {
    // SetUp runs once for the whole test, so each round of the loop has to empty the list itself.
    Servicios().Mostrados.clear();
    TVix V;
    V.GetTecnologia()->SetTipoDravo(tcBarras);
    // Two bars of 10 give 20, but five pieces of 3 and three of 4 need 27, so the order can't be
    // filled.
    prueba::Material(V, 10, 1, 2);
    prueba::Pieza(V, 3, 1, 5);
    prueba::Pieza(V, 4, 1, 3);
    std::string Impreso = Correr(Silencioso ? "(OPTIMIZA 2)" : "(OPTIMIZE)", &V);
    // An order left unfilled is not a script error: the message becomes the value of the call and
    // the script goes on.
    EXPECT_FALSE(Fallo);
    EXPECT_EQ(Impreso.rfind("No se cumplimentó el pedido de ", 0), 0u) << Impreso;
    std::deque<std::string> Espera;
    if (!Silencioso)
      Espera.push_back("!" + Impreso);
    EXPECT_EQ(Servicios().Mostrados, Espera) << Silencioso;
  }
}

TEST_F(scriptHilo, ACalculationOfABusyJobIsRefused) {
  TVix V;
  // The flag is set by hand to imitate a running calculation, and no calculation will clear it, so
  // the test does.
  V.Incluir(eCalculando);
  EXPECT_EQ(Correr("(OPTIMIZA 2)", &V), Error("Finalice el cálculo antes de realizar esta acción", "OPTIMIZA "));
  V.Excluir(eCalculando);
}

TEST_F(scriptHilo, TheFilterFunctionRunsWhileTheScriptWaits) {
  TVix V;
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  prueba::Material(V, 10, 1, 0);
  prueba::Pieza(V, 3, 1, 5);
  prueba::Pieza(V, 4, 1, 3);
  // The function runs in the main thread; it may print and read properties,
  // but a calculation inside it could never be waited for.
  EXPECT_EQ(Correr("(OPTIMIZA 2) (DEFUN UNO (P) (PRINT \"?\") (= (LEE_ID P) 1)) (FILTRASOL (FUNCTION UNO)) "
                   "(SEA N 0) (PORCADA P (SEA N (+ N 1))) (+ N 0)",
                   &V),
            "1");
  // Uses the patterns left in the job by the run above; without them MAL would not be called. The
  // list of functions shows the nesting, FILTRASOL calling MAL and MAL calling OPTIMIZA.
  EXPECT_EQ(Correr("(DEFUN MAL (P) (OPTIMIZA 2)) (FILTRASOL (FUNCTION MAL))", &V),
            Error("No se permite calcular en una ejecución sincrónica de Teskal", "FILTRASOL MAL OPTIMIZA "));
}

// A job with one placement and a piece whose shape is a W x H rectangle.
void TrabajoConUbicacion(TVix &V, double W, double H, int32_t Copias) {
  V.GetUbicacion()->SetLargoArea(100);
  V.GetUbicacion()->SetAnchoArea(100);
  V.GetUbicacion()->SetFases(fsPuzle);
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetForma(std::make_unique<TForma>(&V));
  TForma *F = P->GetForma();
  F->SetMulPuzle(Copias);
  auto C = std::make_unique<TContorno>(&V);
  // The four corners in order, without repeating the first one at the end.
  for (TRPoint Q : {TRPoint{0, 0}, TRPoint{W, 0}, TRPoint{W, H}, TRPoint{0, H}})
    C->GetSegmentos()->Agregar(std::make_unique<TLinea>(&V, Q));
  // The list takes over the contour and C is empty after the move, so the reference is added
  // through the returned pointer.
  auto *K = static_cast<TContorno *>(F->GetContornos()->Agregar(std::move(C)));
  K->GetRefs()->Agregar(std::make_unique<TRefCon>(&V, 0.0, 0.0));
  V.GetUbisVix()->Agregar();
}

TEST_F(scriptHilo, PlaceReturnsAfterThePlacementWithItsPoles) {
  TVix V;
  TrabajoConUbicacion(V, 50, 50, 4);
  EXPECT_EQ(Correr("(CONCAD \"[\" (UBICA 2) \"]\")", &V), "[]");
  // Four squares of 50 fill the area of 100 by 100 exactly, so a single copy left out would show.
  EXPECT_EQ(V.GetUbisVix()->GetItem(1)->GetTotalFormas(), 4);
  EXPECT_FALSE(V.Tiene(eOptimizando | eCalculando));
}

TEST_F(scriptHilo, AFailedPlacementGivesItsMessage) {
  TVix V;
  // 150 is longer than even the diagonal of the area, about 141, so no rotation can make the shape
  // fit.
  TrabajoConUbicacion(V, 150, 50, 1);
  EXPECT_EQ(Correr("(PLACE 2)", &V), "Una figura no cabe en el área del puzle");
  EXPECT_EQ(V.GetUbisVix()->GetItem(1)->GetTotalFormas(), 0);
}

} // namespace

