// TeskalTrabajosTest.cpp - built-ins on jobs, items, loops, filters, progress and reports,
// run in the caller's thread on a real job.
#include "script/Teskal.h"

#include "model/AplDravo.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"
#include "engine/model/ArbolFixture.h"
#include "engine/optimiser/TrabajosPrueba.h"
#include "geometry/Polo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace {

TServiciosSinPantalla &Servicios() { return dynamic_cast<TServiciosSinPantalla &>(Host()); }

struct TCaso {
  const char *Fuente;
  const char *Salida; // console output, then "=> " and the printed result
};

std::string Error(const std::string &Mensaje, const std::string &Funciones) {
  return "=> Error de ejecución en Teskal:\r\n" + Mensaje + "\r\n\r\nFunciones en ejecución:\r\n" + Funciones;
}

class scriptTrabajos : public ::testing::Test {
protected:
  void SetUp() override {
    Servicios().Mostrados.clear();
    TTeskal::FConsoleCallBack = [this](const std::string &S) { Consola += S; };
  }
  void TearDown() override {
    TTeskal::FConsoleCallBack = nullptr;
    TTeskal::FCarpetasBusqueda.clear();
  }

  // Console output and printed result of a script on the job, in a fresh interpreter.
  std::string Salida(const std::string &Fuente) {
    Consola.clear();
    TTeskal T(&V);
    std::string R;
    try {
      R = T.TextoResultado(T.Run(Fuente, false));
    } catch (const std::exception &E) {
      R = E.what();
    }
    return Consola + "=> " + R;
  }
  void Comprobar(const std::vector<TCaso> &Casos) {
    for (const auto &C : Casos)
      EXPECT_EQ(Salida(C.Fuente), C.Salida) << C.Fuente;
  }
  // Three pieces coded A, B, C of lengths 3, 1, 2.
  void TresPiezas() {
    const char *Codigos[] = {"A", "B", "C"};
    const float Largos[] = {3, 1, 2};
    for (int I = 0; I < 3; ++I)
      prueba::Pieza(V, Largos[I], 1, 1)->SetCodigo(Codigos[I]);
  }
  // A solved bar job: its patterns come from the optimiser.
  void Resuelto() {
    V.GetTecnologia()->SetTipoDravo(tcBarras);
    prueba::Material(V, 10, 1, 0);
    prueba::Pieza(V, 3, 1, 5);
    prueba::Pieza(V, 4, 1, 3);
    V.Optimizar(false);
    ASSERT_TRUE(prueba::EsperarCalculo(V));
    ASSERT_GE(V.GetPatrones()->Contador(), 2);
  }

  TVix V;
  std::string Consola;
};

TEST_F(scriptTrabajos, ItemsAreMadeInsertedCopiedAndDeleted) {
  TresPiezas();
  Comprobar({
      {"(LEE_CONTADOR (LEE_PIEZAS))", "=> 3"},
      {"(SEA P (PIEZA)) (PON_CODIGO \"D\" P) (INSERTA P (LEE_PIEZAS)) (LEE_CODIGO (LEE_ITEM 4 (LEE_PIEZAS)))", "=> D"},
      {"(SUBTIPO (CREAITEM (LEE_PIEZAS) 1))", "=> TPieza"},
      {"(LEE_CONTADOR (LEE_PIEZAS))", "=> 5"},
      {"(ELIMINA (LEE_ITEM 1 (LEE_PIEZAS))) (LEE_CODIGO (LEE_ITEM 1 (LEE_PIEZAS)))", "=> A"},
      {"(SEA C (COPIA (LEE_ITEM 1 (LEE_PIEZAS)))) (INSERT C (GET_PARTS) 1) (CONCAD (GET_CODE C) (GET_COUNT (GET_PARTS)))",
       "=> A5"},
      {"(SEA P (PART)) (DELETE P) (LEE_CODIGO P)", Error("Tipo de dato incorrecto", "LEE_CODIGO ").c_str()},
      {"(TIPO (MATERIAL))", "=> DravoObj"},
      {"(SUBTIPO (CINTA))", "=> TCinta"},
      {"(SUBTIPO (GROUP))", "=> TGrupo"},
  });
}

TEST_F(scriptTrabajos, ARefusedInsertionLosesNothing) {
  TresPiezas();
  Comprobar({
      {"(INSERTA (LEE_ITEM 1 (LEE_PIEZAS)) (LEE_PIEZAS))", Error("Item TPieza ya fue insertado", "INSERTA ").c_str()},
      {"(SEA P (PIEZA)) (PON_CODIGO \"X\" P) (CAPTURA (INSERTA P (LEE_MATERIALES))) (INSERTA P (LEE_PIEZAS)) "
       "(LEE_CODIGO (LEE_ITEM 4 (LEE_PIEZAS)))",
       "=> X"},
      {"(CAPTURA (INSERTA (PIEZA) (LEE_MATERIALES)))", "=> Item TPieza incorrecto para colección TMateriales"},
      {"(INSERTA 5 (LEE_PIEZAS))", Error("Tipo de dato incorrecto", "INSERTA ").c_str()},
      {"(INSERTA (PIEZA) (VECTOR 1 2))", Error("Tipo de dato incorrecto", "INSERTA ").c_str()},
      {"(CREAITEM (LEE_ITEM 1 (LEE_PIEZAS)))", Error("Tipo de dato incorrecto", "CREAITEM ").c_str()},
  });
  EXPECT_EQ(V.GetPiezas()->Contador(), 4);
}

TEST_F(scriptTrabajos, PatternsOfAMaterialOfTheJob) {
  prueba::Material(V, 10, 5, 0);
  TVix Otro;
  prueba::Material(Otro, 10, 5, 0);
  TTeskal T(&V);
  T.Compila("(+ M)", true);
  T.Slot(1) = Variant::Objeto(Otro.GetMaterial(1));
  auto Correr = [&](const std::string &F) {
    try {
      return "=> " + T.TextoResultado(T.Run(F, false));
    } catch (const std::exception &E) {
      return "=> " + std::string(E.what());
    }
  };
  EXPECT_EQ(Correr("(SEA P (PATRON (LEE_ITEM 1 (LEE_MATERIALES)))) (INSERTA P (LEE_PATRONES)) (LEE_CONTADOR (LEE_PATRONES))"),
            "=> 1");
  EXPECT_EQ(Correr("(PATRON M)"), Error("Acción no permitida para objeto TMaterial", "PATRON "));
  EXPECT_EQ(Correr("(PATTERN (LEE_ITEM 1 (LEE_PIEZAS)))"), Error("ID 1 incorrecto en coleccion TPiezas", "PATTERN LEE_ITEM "));
  EXPECT_EQ(Correr("(PATRON (VECTOR 1 2))"), Error("Tipo de dato incorrecto", "PATRON "));
}

TEST_F(scriptTrabajos, ObjectsNeverInsertedAreFreedWithTheInterpreter) {
  Variant Suelta;
  {
    TTeskal T(&V);
    Suelta = T.Run("(PIEZA)", false);
    EXPECT_TRUE(Suelta.ObjetoVivo());
  }
  EXPECT_FALSE(Suelta.ObjetoVivo());
  EXPECT_EQ(V.GetPiezas()->Contador(), 0);
}

TEST_F(scriptTrabajos, SortClearAndLoopOverACollection) {
  TresPiezas();
  Comprobar({
      {"(PORCADA P (PRINT (LEE_CODIGO P)) (LEE_PIEZAS))", "ABC=> <DravoObj: TPiezas>"},
      {"(ORDENA \"Largo\" (LEE_PIEZAS)) (FOREACH P (PRINT (GET_CODE P)) (GET_PARTS))", "BCA=> <DravoObj: TPiezas>"},
      {"(SORT \"Largo\" (GET_PARTS) 0 0 -1) (FOREACH P (PRINT (GET_CODE P)) (GET_PARTS))", "ACB=> <DravoObj: TPiezas>"},
      {"(ORDENA \"Nada\" (LEE_PIEZAS))", Error("Propiedad Nada no definida", "ORDENA ").c_str()},
      {"(PORCADA P 1 5)", Error("Tipo de dato incorrecto", "PORCADA ").c_str()},
      {"(PORCADA 1 2 (LEE_PIEZAS))", Error("Se esperaba \"variable\"", "PORCADA ").c_str()},
      {"(PURGA (LEE_PIEZAS)) (LEE_CONTADOR (LEE_PIEZAS))", "=> 3"},
      {"(LIMPIA (LEE_PIEZAS)) (LEE_CONTADOR (LEE_PIEZAS))", "=> 0"},
      {"(PORCADA P (PRINT 1) (LEE_PIEZAS))", "=> <DravoObj: TPiezas>"},
  });
}

TEST_F(scriptTrabajos, HexadecimalCopiesAndResets) {
  TresPiezas();
  Comprobar({
      {"(SEA H (GUARDAHEX)) (REINICIA) (PRINT (LEE_CONTADOR (LEE_PIEZAS))) (CARGAHEX H) (LEE_CONTADOR (LEE_PIEZAS))",
       "0=> 3"},
      {"(LOADHEX \"ZZ\")", Error("'ZZ' no es un valor hexadecimal válido", "LOADHEX ").c_str()},
      {"(CAPTURA (CARGAHEX \"445241564F\")) (LEE_CONTADOR (LEE_PIEZAS))", "=> 3"},
      {"(CAPTURA (RESET 5))", "=> Tipo de dato incorrecto"},
  });
  EXPECT_EQ(V.GetPiezas()->Contador(), 3);
}

TEST_F(scriptTrabajos, FilesAreSavedLoadedAndSearched) {
  TresPiezas();
  fs::path Dir = fs::temp_directory_path() / ("dravo-trabajos-" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  std::string Ruta = (Dir / "obra").string();
  { std::ofstream(Dir / "roto.vix") << "no es un trabajo"; }
  TTeskal::FCarpetasBusqueda = {Dir.string()};
  Comprobar({
      {("(GUARDA \"" + Ruta + "\") (LEE_ARCHIVO)").c_str(), ("=> " + Ruta + ".vix").c_str()},
      {"(REINICIA) (CARGA \"obra\") (LEE_CONTADOR (LEE_PIEZAS))", "=> 3"},
      {"(CARGA \"falta\")", Error("Archivo \"falta\" no encontrado", "CARGA ").c_str()},
      {"(CAPTURA (CARGA \"roto\")) (LEE_CONTADOR (LEE_PIEZAS))", "=> 3"},
      {"(RENOMBRA \"otra\") (SUBTIPO (GUARDA))", "=> TVix"},
  });
  EXPECT_TRUE(fs::is_regular_file(Dir / "otra.vix"));
  fs::remove_all(Dir);
}

TEST_F(scriptTrabajos, DrawingsAreImportedAndExported) {
  fs::path Dir = fs::temp_directory_path() / ("dravo-dxf-" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  {
    std::ofstream F(Dir / "brida.dxf");
    F << "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n10\n5\n20\n5\n40\n5\n0\nENDSEC\n0\nEOF\n";
    std::ofstream(Dir / "roto.dxf") << "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n40\ncinco\n";
  }
  TTeskal::FCarpetasBusqueda = {Dir.string()};
  const std::string Plano = (Dir / "plano").string();
  Comprobar({
      {"(SEA P (IMPORTADXF \"brida\")) (CONCAD (SUBTIPO P) (LEE_CONTADOR (LEE_PIEZAS)))", "=> TPieza1"},
      {"(CAPTURA (IMPORTDXF \"roto\")) (LEE_CONTADOR (LEE_PIEZAS))", "=> 1"},
      {"(IMPORTADXF \"falta\")", Error("Archivo \"falta\" no encontrado", "IMPORTADXF ").c_str()},
      {("(EXPORTADXF \"" + Plano + "\")").c_str(), ("=> " + Plano + ".dxf").c_str()},
  });
  EXPECT_EQ(V.GetPiezas()->GetItem(1)->GetDesc(), "brida");
  EXPECT_TRUE(fs::is_regular_file(Plano + ".dxf"));
  fs::remove_all(Dir);
}

TEST_F(scriptTrabajos, JobsComeFromTheApplicationObject) {
  Comprobar({{"(CREA)", Error("La función CREA no está disponible sin el modelo de trabajos", "CREA ").c_str()}});
  TAplDravo Apl;
  Comprobar({{"(CREA)", Error("Acción no permitida para objeto TAplDravo", "CREA ").c_str()}});
  TVix Nuevo;
  std::vector<std::string> Pedidos;
  Apl.CrearVixo = [&](TVix *&Vix, const std::string &Archivo) {
    Pedidos.push_back(Archivo);
    Vix = &Nuevo;
  };
  fs::path Dir = fs::temp_directory_path() / ("dravo-abre-" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  { std::ofstream(Dir / "x.vix") << "x"; }
  { std::ofstream(Dir / "base.pla") << "x"; }
  TTeskal::FCarpetasBusqueda = {Dir.string()};
  Comprobar({
      {"(CREA)", "=> <DravoObj: TVix>"},
      {"(ABRE \"x\")", "=> <DravoObj: TVix>"},
      {"(CREATE \"base\")", "=> <DravoObj: TVix>"},
      {"(ABRE \"y\")", Error("Archivo \"y\" no encontrado", "ABRE ").c_str()},
  });
  EXPECT_EQ(Pedidos, (std::vector<std::string>{"", (Dir / "x.vix").string(), (Dir / "base.pla").string()}));
  fs::remove_all(Dir);
}

TEST_F(scriptTrabajos, CalculationsNeedAScriptThread) {
  Comprobar({
      {"(OPTIMIZA)", Error("No se permite calcular en una ejecución sincrónica de Teskal", "OPTIMIZA ").c_str()},
      {"(OPTIMIZE 2)", Error("No se permite calcular en una ejecución sincrónica de Teskal", "OPTIMIZE ").c_str()},
  });
  EXPECT_FALSE(V.Tiene(eOptimizando));
}

TEST_F(scriptTrabajos, PatternFilterWithAUserFunctionAndTheLoopOverPatterns) {
  Resuelto();
  std::string Todos(static_cast<size_t>(V.GetContadorFiltro()), 'x');
  Comprobar({
      {"(PORCADA P (PRINT \"x\"))", (Todos + "=> <DravoObj: TVix>").c_str()},
      {"(DEFUN NINGUNO (P) F) (FILTRASOL (FUNCTION NINGUNO)) (PORCADA P (PRINT \"x\"))", "=> <DravoObj: TVix>"},
      {"(DEFUN PRIMERO (P) (= (LEE_ID P) 1)) (FILTRASOL (FUNCTION PRIMERO)) (PORCADA P (PRINT (LEE_ID P)))",
       "1=> <DravoObj: TVix>"},
      {"(DEFUN TODOS (P) T) (FILTERSOL (FUNCTION TODOS)) (FOREACH P (PRINT \"x\"))",
       (Todos + "=> <DravoObj: TVix>").c_str()},
      {"(FILTRASOL (FUNCTION +))", Error("Se esperaba \"función usuario\"", "FILTRASOL ").c_str()},
      {"(FILTRASOL 1)", Error("Se esperaba \"función usuario\"", "FILTRASOL ").c_str()},
      {"(DEFUN MAL (P) (/ 1 0)) (FILTRASOL (FUNCTION MAL))", Error("División por cero", "FILTRASOL MAL / ").c_str()},
  });
}

TEST_F(scriptTrabajos, DeletingThePatternInHandKeepsTheLoopGoing) {
  Resuelto();
  int32_t N = V.GetPatrones()->Contador(), Visibles = V.GetContadorFiltro();
  ASSERT_GE(Visibles, 2);
  std::string Todos(static_cast<size_t>(Visibles), 'x');
  EXPECT_EQ(Salida("(PORCADA P (HAZ (PRINT \"x\") (ELIMINA P)))"), Todos + "=> <DravoObj: TVix>");
  EXPECT_EQ(V.GetPatrones()->Contador(), N - Visibles);
}

TEST_F(scriptTrabajos, ProgressGoesToTheApplicationObject) {
  Comprobar({{"(PROGRESO)", Error("La función PROGRESO no está disponible sin el modelo de trabajos", "PROGRESO ").c_str()}});
  TAplDravo Apl;
  std::vector<std::string> Visto;
  Apl.MostrarProgreso = [&](char Estado, int32_t CountPos, const std::string &Msg, bool Cancelar) {
    Visto.push_back(std::string(1, Estado) + std::to_string(CountPos) + Msg + (Cancelar ? "!" : ""));
  };
  Comprobar({
      {"(PROGRESO \"inicio\" 100 \"Piezas\") (PROGRESO NADA 5) (PROGRESS \"p\" 6) (PROGRESO \"fin\")", "=> nada"},
      {"(PROGRESO \"x\")", Error("Se esperaba \"\"I\" \"F\" or \"P\"\"", "PROGRESO ").c_str()},
  });
  EXPECT_EQ(Visto, (std::vector<std::string>{"I100Piezas", "P5", "P6", "F0"}));
}

TEST_F(scriptTrabajos, ReportRequestsNeedTheProgramsAnswer) {
  TAplDravo Apl;
  Comprobar({
      {"(MUESTRAREP)", Error("Acción no permitida para objeto TAplDravo", "MUESTRAREP ").c_str()},
      {"(IMPRIMEREP T)", Error("Acción no permitida para objeto TAplDravo", "IMPRIMEREP ").c_str()},
      {"(EXPORTAREP \"r.pdf\")", Error("Acción no permitida para objeto TAplDravo", "EXPORTAREP ").c_str()},
  });
  std::vector<std::string> Visto;
  Apl.MostrarReporte = [&](TVix *X, int32_t Tipo) { Visto.push_back("M" + std::to_string(Tipo) + (X == &V ? "v" : "?")); };
  Apl.ImprimirReporte = [&](TVix *X, bool Setup) { Visto.push_back(std::string("I") + (Setup ? "1" : "0") + (X == &V ? "v" : "?")); };
  Apl.ExportarReporte = [&](TVix *X, const std::string &F) { Visto.push_back("E" + F + (X == &V ? "v" : "?")); };
  Comprobar({
      {"(MUESTRAREP 2)", "=> <DravoObj: TVix>"},
      {"(PRINTREP T)", "=> <DravoObj: TVix>"},
      {"(EXPORTAREP \"r.pdf\")", "=> r.pdf"},
      {"(CIERRAREP)", Error("Tipo de dato incorrecto", "CIERRAREP ").c_str()},
  });
  EXPECT_EQ(Visto, (std::vector<std::string>{"M2v", "I1v", "Er.pdfv"}));
}

TEST_F(scriptTrabajos, AReportFileIsOpenedRunAndAddedToTheJob) {
  TresPiezas();
  fs::path Dir = fs::temp_directory_path() / ("dravo-abrerep-" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  {
    TVix Modelo;
    TReporte R(&Modelo);
    R.SetFiltro(0);
    R.AgregarCampo(5, mpPieza); // the piece's code
    R.Guardar((Dir / "piezas.rpz").string());
  }
  { std::ofstream(Dir / "roto.rpz") << "no es un reporte"; }
  // Not in the search folders: found in the job's own folder.
  V.Renombrar((Dir / "obra.vix").string());
  Comprobar({
      {"(SEA R (ABREREP \"piezas\")) (CONCAD (SUBTIPO R) \" \" (LEE_CONTADORREG R))", "=> TReporte 3"},
      {"(SUBTIPO (OPENREP \"piezas\" (LEE_ITEM 1 (LEE_PIEZAS))))", "=> TReporte"},
      {"(ABREREP \"roto\")", Error("Archivo corrupto", "ABREREP ").c_str()},
      {"(ABREREP \"falta\")",
       Error("No se puede abrir el reporte " + (Dir / "falta.rpz").string() + ": " +
                 std::string(std::strerror(ENOENT)),
             "ABREREP ")
           .c_str()},
      {"(ABREREP \"piezas\" 5)", Error("Tipo de dato incorrecto", "ABREREP ").c_str()},
  });
  // The two that read were added and run; the failures added nothing.
  ASSERT_EQ(V.GetReportes()->Contador(), 2);
  TReporte *R = V.GetReporte(1);
  std::vector<std::string> Codigos;
  for (int32_t I = 1; I <= R->GetContadorReg(); ++I)
    Codigos.push_back(R->GetTabla(I, 0).ComoTexto());
  std::sort(Codigos.begin(), Codigos.end());
  EXPECT_EQ(Codigos, (std::vector<std::string>{"A", "B", "C"}));
  fs::remove_all(Dir);
}

class TVentanaPrueba : public IVentanaDravo {
public:
  std::string NombreVentana() const override { return "TChildWin"; }
  void MostrarVentana(bool Visible) override { Pedidos += Visible ? "M" : "O"; }
  void CerrarVentana() override { Pedidos += "C"; }
  std::string Pedidos;
};

// A window that cannot be shown or closed, as the base gives it.
class TVentanaFija : public IVentanaDravo {
public:
  std::string NombreVentana() const override { return "TFija"; }
};

TEST_F(scriptTrabajos, WindowBuiltInsAskTheWindow) {
  TVentanaPrueba Ventana;
  TVentanaFija Fija;
  TTeskal T(&V);
  T.Compila("(+ W X)", true);
  T.Slot(1) = Variant::Ventana(&Ventana);
  T.Slot(2) = Variant::Ventana(&Fija);
  auto Correr = [&](const std::string &F) {
    try {
      return T.TextoResultado(T.Run(F, false));
    } catch (const std::exception &E) {
      return std::string(E.what());
    }
  };
  EXPECT_EQ(Correr("(MUESTRAVEN W)"), "<DravoWin: TChildWin>");
  EXPECT_EQ(Correr("(HIDEWIN W)"), "<DravoWin: TChildWin>");
  EXPECT_EQ(Correr("(CIERRAVEN W)"), "nada");
  EXPECT_EQ(Ventana.Pedidos, "MOC");
  for (const char *N : {"MUESTRAVEN", "OCULTAVEN", "CIERRAVEN", "SHOWWIN"}) {
    EXPECT_EQ("=> " + Correr(std::string("(") + N + " 1)"), Error("Tipo de dato incorrecto", std::string(N) + " "));
    EXPECT_EQ("=> " + Correr(std::string("(") + N + " X)"), Error("Operación no permitida", std::string(N) + " "));
  }
  // A job with a window closes it after it is emptied.
  V.Ventana = &Ventana;
  EXPECT_EQ(Correr("(CIERRA)"), "nada");
  V.Ventana = nullptr;
  EXPECT_EQ(Ventana.Pedidos, "MOCC");
}

TEST(scriptRellena, FillsAJobOrAPatternAndGivesTheObjectBack) {
  arbol::TTrabajo J(0);
  TPieza *Q = J.PiezaConForma(10, 20, 12);
  J.Arbol(J.Corte(ddVertical, 100, J.Ubi(), J.Resto()));
  J.Raiz()->GetIzq()->GetUbi()->GetPolos()->Agregar(std::make_unique<TPolo>(Q->GetForma(), 5.0, 10.0, false, 0));
  TTeskal T(&J.V);
  auto Correr = [&](const std::string &F) {
    try {
      return "=> " + T.TextoResultado(T.Run(F, false));
    } catch (const std::exception &E) {
      return "=> " + std::string(E.what());
    }
  };
  EXPECT_EQ(Correr("(RELLENA)"), "=> <DravoObj: TVix>") << "the value is the job";
  EXPECT_EQ(J.P->GetMulPieza(Q->GetID()), 12);
  Q->SetCantidad(14);
  EXPECT_EQ(Correr("(REFILL (LEE_ITEM 1 (LEE_PATRONES)))"), Correr("(LEE_ITEM 1 (LEE_PATRONES))"));
  EXPECT_EQ(J.P->GetMulPieza(Q->GetID()), 14);
  EXPECT_EQ(Correr("(RELLENA (LEE_ITEM 1 (LEE_PIEZAS)))"), Error("Tipo de dato incorrecto", "RELLENA "));
}

} // namespace
