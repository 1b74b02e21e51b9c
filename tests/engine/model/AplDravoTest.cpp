// AplDravoTest.cpp - the application object: events, properties, jobs and plug-in loading.
#include "model/AplDravo.h"
#include "script/Teskal.h"

#include "model/Cadenas.h"
#include "model/Material.h"
#include "model/Recursos.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Exercises the application object against real plug-in libraries and against callbacks that stand
// in for the program's windows and menu. The fixture binds those callbacks to its own lists, so a
// test loads a folder of libraries, runs one by name or index, and then reads the announced
// actions or the text the plug-ins left in the active job. Loading has to come before running, and
// a job has to exist before a plug-in that writes to it. Tests without the fixture build a bare
// object to see how it answers when callbacks are unbound. File names are appended straight to
// this path, so it has to end in a slash.
const std::string CarpetaPrueba = DRAVO_PLUGINS_PRUEBA;

// True while the library of that path is loaded in the process.
bool Cargada(const std::string &Ruta) {
  // RTLD_NOLOAD gives a handle only when the library is already resident, so asking the question
  // cannot load it.
  void *H = dlopen(Ruta.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!H)
    return false;
  // A successful dlopen adds a reference even with RTLD_NOLOAD. Unless it is given back here, the
  // library would stay resident after the host closes it, and later checks for unloading would
  // fail.
  dlclose(H);
  return true;
}

using TAnuncio = std::tuple<int32_t, std::string, std::string>;

// An application object bound the way the program binds it: job windows are
// jobs this fixture owns, the active one is the last created, and the menu
// actions are a list kept by index.
struct FixtureAplicacion : ::testing::Test {
  fs::path Carpeta;
  // Held by pointer so that a test can destroy the object early and look at what its destructor
  // leaves behind.
  std::unique_ptr<TAplDravo> Apl = std::make_unique<TAplDravo>();
  // Owns the jobs. The application object and the tests hold raw pointers to them, which stay
  // valid as the vector grows because only the unique_ptrs move.
  std::vector<std::unique_ptr<TVix>> Ventanas;
  TVix *Activa = nullptr;
  std::vector<TAnuncio> Menu;          // the program's plug-in actions, by index
  std::vector<TAnuncio> Quitados;      // actions removed, in order

  void SetUp() override {
    Carpeta = fs::temp_directory_path() /
              ("dravo-apl-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was aborted may have left the folder behind, and old libraries in it would change
    // what gets loaded.
    fs::remove_all(Carpeta);
    fs::create_directories(Carpeta);
    Apl->SetCarpetaPlugIns(CarpetaPrueba);
    // The extension decides how the file is read: a template goes through Nuevo, another name
    // through Abrir, and an empty name leaves a blank job. The job becomes the active one only
    // after reading, so if reading throws, the previous one stays active although the new one is
    // already in the list.
    Apl->CrearVixo = [this](TVix *&Vix, const std::string &Archivo) {
      Ventanas.push_back(std::make_unique<TVix>());
      Vix = Ventanas.back().get();
      if (Archivo.ends_with(TAplDravo::ExtPlantilla()))
        Vix->Nuevo(Archivo);
      else if (!Archivo.empty())
        Vix->Abrir(Archivo);
      Activa = Vix;
    };
    // Indexes count from zero here. One outside the list gives null instead of an error, which is
    // how GetIItem comes to return null past the last job.
    Apl->LeerVixo = [this](int32_t Ind, TVix *&Vix) {
      Vix = Ind >= 0 && Ind < static_cast<int32_t>(Ventanas.size()) ? Ventanas[static_cast<size_t>(Ind)].get()
                                                                      : nullptr;
    };
    Apl->VixoActual = [this](TVix *&Vix) { Vix = Activa; };
    Apl->ContarVixos = [this](int32_t &N) { N = static_cast<int32_t>(Ventanas.size()); };
    Apl->ActivarVixo = [this](TVix *Vix) { Activa = Vix; };
    Apl->AlAgregarPlugIn = [this](int32_t I, const std::string &Name, const std::string &Hint) {
      // A failed ASSERT leaves only this callback, not the test: the action is then not added, and
      // the later checks on Menu fail too.
      ASSERT_EQ(I, static_cast<int32_t>(Menu.size())) << "actions are announced in index order";
      Menu.emplace_back(I, Name, Hint);
    };
    Apl->AlQuitarPlugIn = [this](int32_t I, const std::string &Name, const std::string &Hint) {
      // Checked before the pop: with two actions the calls must arrive as 1 and then 0, so the
      // remaining indexes always run from zero without a gap.
      ASSERT_EQ(I + 1, static_cast<int32_t>(Menu.size())) << "the last action goes first";
      Quitados.emplace_back(I, Name, Hint);
      Menu.pop_back();
    };
  }
  void TearDown() override {
    // Goes first, while the lists that the callbacks capture still exist. Left to the member
    // order, the jobs would be destroyed before the object that points to them.
    Apl.reset();
    fs::remove_all(Carpeta);
  }
  std::string Ruta(const char *Nombre) const { return (Carpeta / Nombre).string(); }
};

// --- Plug-ins ---------------------------------------------------------------------------------------

TEST_F(FixtureAplicacion, MenuPlugInsLoadInFileNameOrderWithIndexesFromZero) {
  Apl->LoadPlugIns(0);
  ASSERT_EQ(Apl->ContadorPlugIns(), 2);
  EXPECT_EQ(Apl->GetPlugIn(0).FileName, "a_menu.so");
  EXPECT_EQ(Apl->GetPlugIn(1).FileName, "b_menu.so");
  ASSERT_EQ(Menu.size(), 2u);
  EXPECT_EQ(Menu[0], TAnuncio(0, "Complemento A", std::string(254, 'a')));
  EXPECT_EQ(Menu[1], TAnuncio(1, "Complemento B", ""));
  // The script plug-in in the same folder is counted apart and takes no menu index.
  EXPECT_EQ(Apl->ContadorTeskalPlugIns(), 1);
}

// Loading runs a library's start-up code, so only files nobody else could
// have planted or changed are loaded.
TEST_F(FixtureAplicacion, OnlyPlugInsNoOneElseCanChangeAreLoaded) {
  // The cases start from the same working library, so a refusal can only come from the mode, the
  // owner or the link.
  const fs::path Origen = fs::path(CarpetaPrueba) / "a_menu.so";
  struct TCaso {
    const char *Que;
    std::function<bool(const fs::path &)> Poner; // false: the case cannot be made here
    bool Cargado;
  } Casos[] = {
      {"the user's own, mode 0755", [&](const fs::path &P) { return fs::copy_file(Origen, P); }, true},
      {"writable by the group",
       [&](const fs::path &P) { return fs::copy_file(Origen, P) && ::chmod(P.c_str(), 0775) == 0; }, false},
      {"writable by anyone",
       [&](const fs::path &P) { return fs::copy_file(Origen, P) && ::chmod(P.c_str(), 0757) == 0; }, false},
      {"a link to a good library",
       [&](const fs::path &P) {
         fs::create_symlink(Origen, P);
         return true;
       },
       false},
      {"owned by someone else",
       [&](const fs::path &P) {
         // Giving a file away needs root. For another user this returns false after the copy, the
         // case is skipped, and the next round clears the copy.
         return fs::copy_file(Origen, P) && ::geteuid() == 0 && ::chown(P.c_str(), 65534, 65534) == 0;
       },
       false},
  };
  for (const TCaso &C : Casos) {
    // copy_file throws when its target exists, so the previous round's library has to go first.
    fs::remove_all(Carpeta);
    fs::create_directories(Carpeta);
    if (!C.Poner(Carpeta / "a_menu.so"))
      continue;
    Apl->SetCarpetaPlugIns(Carpeta.string() + "/");
    Apl->LoadPlugIns(0);
    EXPECT_EQ(Apl->ContadorPlugIns(), C.Cargado ? 1 : 0) << C.Que;
    Apl->ClosePlugIns();
    // Closing already takes the actions out through the callback. Clearing keeps one failed round
    // from upsetting the index check of the next.
    Menu.clear();
  }
}

// The hint of a_menu is copied past its buffer whole; the host keeps the 255
// bytes the length byte allows, less the half character at the end.
TEST_F(FixtureAplicacion, TextLongerThanTheBufferIsCutAtACharacter) {
  Apl->LoadPlugIns(0);
  // The 255 bytes kept are 254 letters and the first byte of a longer character; dropping that
  // byte leaves 254.
  EXPECT_EQ(Apl->GetPlugIn(0).Hint, std::string(254, 'a'));
}

// The two libraries of a known kind stay resident after the same load, which shows that the third
// was released for its kind and not because the whole folder was closed.
TEST_F(FixtureAplicacion, LibraryOfNeitherKindIsUnloadedAtOnce) {
  Apl->LoadPlugIns(0);
  EXPECT_TRUE(Cargada(CarpetaPrueba + "a_menu.so"));
  EXPECT_TRUE(Cargada(CarpetaPrueba + "c_teskal.so"));
  EXPECT_FALSE(Cargada(CarpetaPrueba + "d_ninguna.so"));
}

TEST_F(FixtureAplicacion, PlugInRunsExecuteWithTheApplicationObject) {
  // The plug-ins write to the active job, and a_menu raises without one, so the job is created
  // before they run.
  TVix *Vix = Apl->CrearVix();
  Apl->LoadPlugIns(0);
  Apl->PlugIn(Variant("B_MENU.SO")); // another letter case finds it
  EXPECT_EQ(Vix->GetOtrosDatos(), "B!") << "b_menu's attempt to unload itself is refused";
  // A number in the Variant selects by index and a text by file name. The runs add "B!", then "A"
  // for index 0, then "B!" for the click on index 1, which makes "B!AB!".
  Apl->PlugIn(Variant(int32_t(0)));
  Apl->PlugInClick(1);
  EXPECT_EQ(Vix->GetOtrosDatos(), "B!AB!");
  EXPECT_EQ(Apl->ContadorPlugIns(), 2) << "nothing was unloaded by the running plug-in";
}

TEST_F(FixtureAplicacion, UnknownNameOrIndexIsRefusedAndRunsNothing) {
  TVix *Vix = Apl->CrearVix();
  EXPECT_THROW(Apl->PlugIn(Variant(int32_t(0))), EIndiceLista) << "nothing loaded yet";
  Apl->LoadPlugIns(0);
  // With two menu plug-ins loaded the valid indexes are 0 and 1, so 2 is the first one past the
  // end.
  EXPECT_THROW(Apl->PlugIn(Variant(int32_t(2))), EIndiceLista);
  EXPECT_THROW(Apl->PlugIn(Variant(int32_t(-1))), EIndiceLista);
  EXPECT_THROW(Apl->PlugInClick(1000), EIndiceLista);
  EXPECT_THROW(Apl->PlugIn(Variant("c_teskal.so")), EIndiceLista) << "a script plug-in has no menu action";
  EXPECT_THROW(Apl->PlugIn(Variant("x.so")), EIndiceLista);
  EXPECT_THROW(Apl->GetPlugIn(2), EIndiceLista);
  // Both menu plug-ins leave a mark in the active job when they run, so a job without marks proves
  // that none of the refused calls got through.
  EXPECT_EQ(Vix->GetOtrosDatos(), "");
}

TEST_F(FixtureAplicacion, FailureInsideAPlugInReachesTheCaller) {
  Apl->LoadPlugIns(0);
  // No job was created, so the active one is null and the exception has to travel out of the
  // library to this caller.
  EXPECT_THROW(Apl->PlugIn(Variant("a_menu.so")), EVix) << "a_menu raises without an active job";
  // Unloading is refused while a plug-in runs. This close therefore works only if the running
  // state was cleared as the exception passed through.
  Apl->ClosePlugIns(); // no plug-in is running any more
  EXPECT_EQ(Apl->ContadorPlugIns(), 0);
}

TEST_F(FixtureAplicacion, ClosingRemovesTheActionsAndUnloadsEveryLibrary) {
  Apl->LoadPlugIns(0);
  Apl->ClosePlugIns();
  // Actions are withdrawn from the highest index down, the reverse of the order in which they were
  // announced.
  EXPECT_EQ(Quitados, (std::vector<TAnuncio>{{1, "Complemento B", ""}, {0, "Complemento A", std::string(254, 'a')}}));
  EXPECT_TRUE(Menu.empty());
  EXPECT_EQ(Apl->ContadorPlugIns(), 0);
  EXPECT_EQ(Apl->ContadorTeskalPlugIns(), 0);
  for (const char *F : {"a_menu.so", "b_menu.so", "c_teskal.so", "d_ninguna.so"})
    EXPECT_FALSE(Cargada(CarpetaPrueba + F)) << F;
}

TEST_F(FixtureAplicacion, LoadingAgainGivesTheSameIndexesWithoutStaleEntries) {
  TVix *Vix = Apl->CrearVix();
  Apl->LoadPlugIns(0);
  Apl->LoadPlugIns(0); // closes the first load itself
  ASSERT_EQ(Menu.size(), 2u);
  EXPECT_EQ(std::get<0>(Menu[0]), 0);
  EXPECT_EQ(std::get<0>(Menu[1]), 1);
  // Both belong to the first load. Had they not been withdrawn before the second load announced
  // its own, the index check in the callback would have failed with 0 against a size of 2.
  EXPECT_EQ(Quitados.size(), 2u);
  EXPECT_EQ(Apl->ContadorPlugIns(), 2);
  EXPECT_EQ(Apl->ContadorTeskalPlugIns(), 1);
  Apl->PlugInClick(0);
  EXPECT_EQ(Vix->GetOtrosDatos(), "A");
  EXPECT_THROW(Apl->PlugInClick(2), EIndiceLista);
}

TEST_F(FixtureAplicacion, DestroyingTheObjectUnloadsThePlugInsSilently) {
  Apl->LoadPlugIns(0);
  // Registers the object with the script engine, so that the destructor has a pointer to clear.
  TTeskal::FAplicacion = Apl.get();
  // TearDown resets the same pointer again, which does nothing once it is empty.
  Apl.reset();
  EXPECT_EQ(AplDravo, nullptr);
  EXPECT_EQ(TTeskal::FAplicacion, nullptr) << "scripts must not reach a destroyed object";
  EXPECT_EQ(Menu.size(), 2u) << "the program's menu goes with it; nothing is announced";
  EXPECT_FALSE(Cargada(CarpetaPrueba + "a_menu.so"));
  EXPECT_FALSE(Cargada(CarpetaPrueba + "c_teskal.so"));
}

TEST_F(FixtureAplicacion, ScriptPlugInIsFoundByTheNameScriptsWrite) {
  Apl->LoadPlugIns(0);
  // The name matches without an extension, in another letter case with a .DLL extension, and as
  // the file is really called.
  for (const char *Nombre : {"c_teskal", "C_TESKAL.DLL", "c_teskal.so"}) {
    TTeskalPlugIn *P = Apl->BuscarTeskalPlugIn(Nombre);
    ASSERT_NE(P, nullptr) << Nombre;
    ASSERT_NE(P->Execute, nullptr);
    Variant Argumento(int32_t(20)), Resultado;
    // Calling through the pointer shows that it leads into a library still loaded, which a check
    // for null alone would not.
    P->Execute(3, &Argumento, &Resultado);
    EXPECT_EQ(Resultado.ComoInt(), 43);
  }
  // The script list holds neither menu plug-ins nor the library that was released for being of no
  // known kind.
  EXPECT_EQ(Apl->BuscarTeskalPlugIn("a_menu"), nullptr);
  EXPECT_EQ(Apl->BuscarTeskalPlugIn("d_ninguna"), nullptr);
}

TEST_F(FixtureAplicacion, LibrariesThatDoNotLoadAndOtherFilesAreSkipped) {
  // A folder whose name ends like a library: the extension alone must not be enough.
  fs::create_directories(Carpeta / "plugins" / "z_carpeta.so");
  // Sorts before b_menu.so, so its failed load must neither stop the scan nor use up index 0. The
  // temporary stream closes at the end of the statement, so the text is on disk before loading.
  std::ofstream(Carpeta / "plugins" / "0_roto.so") << "no soy una biblioteca";
  std::ofstream(Carpeta / "plugins" / "leeme.txt") << "texto";
  fs::copy_file(CarpetaPrueba + "b_menu.so", Carpeta / "plugins" / "b_menu.so");
  Apl->SetCarpetaPlugIns((Carpeta / "plugins").string() + "/");
  Apl->LoadPlugIns(0);
  ASSERT_EQ(Apl->ContadorPlugIns(), 1);
  EXPECT_EQ(Apl->GetPlugIn(0).FileName, "b_menu.so");
}

TEST_F(FixtureAplicacion, MissingFolderLoadsNothing) {
  Apl->SetCarpetaPlugIns(Ruta("no-existe/"));
  Apl->LoadPlugIns(0);
  EXPECT_EQ(Apl->ContadorPlugIns(), 0);
  EXPECT_TRUE(Menu.empty());
}

TEST_F(FixtureAplicacion, DefaultFolderIsBesideTheProgram) {
  Apl->SetCarpetaPlugIns("");
  EXPECT_EQ(Apl->GetCarpetaPlugIns(), ExePath + "plugins/");
}

// The plug-in's translation is read for the locale before its name; its texts
// leave the translation registry when the library is unloaded.
TEST_F(FixtureAplicacion, MenuPlugInSpeaksTheInterfaceLanguage) {
  // The folder is a global shared with the other tests. It is put back at the end, because the one
  // set here is deleted by TearDown.
  std::string Anterior = CarpetaIdiomas;
  CarpetaIdiomas = Carpeta.string() + "/";
  // Has to exist before the load, because the plug-in's name is taken while loading. The extension
  // goes with the locale passed to LoadPlugIns.
  std::ofstream(Carpeta / "a_menu.ENU") << "RSNombrePruebaA=Plug-in A\n";
  Apl->LoadPlugIns(1033);
  EXPECT_EQ(Apl->GetPlugIn(0).Name, "Plug-in A");
  EXPECT_NE(Recursos::Buscar("RSNombrePruebaA"), nullptr);
  Apl->ClosePlugIns();
  EXPECT_EQ(Recursos::Buscar("RSNombrePruebaA"), nullptr);
  Recursos::RestaurarEspanol(); // walks the registry: no text of the unloaded library may be left
  InicializarCadenas();
  CarpetaIdiomas = Anterior;
}

// --- Jobs through the events ----------------------------------------------------------------------

TEST_F(FixtureAplicacion, JobOpenedChangedSavedAndReopenedThroughTheEvents) {
  const std::string Archivo = Ruta("trabajo") + TAplDravo::ExtArchivo();
  TVix *Nuevo = Apl->CrearVix();
  ASSERT_NE(Nuevo, nullptr);
  EXPECT_EQ(Apl->GetVixActual(), Nuevo);
  Nuevo->GetMateriales()->Agregar()->SetCodigo("tablero");
  Nuevo->SetNotas("primera");
  Nuevo->Guardar(Archivo);

  TVix *Abierto = Apl->AbrirVix(Archivo);
  // Opening a file makes a second job even while the first, saved under the same name, is still
  // open.
  ASSERT_NE(Abierto, Nuevo);
  EXPECT_EQ(Abierto->GetNotas(), "primera");
  ASSERT_EQ(Abierto->GetMateriales()->Contador(), 1);
  Abierto->SetNotas("segunda");
  // Changing the notes clears the saved state. The plain save that follows writes to the file the
  // job was opened from, as the third job proves by reading "segunda".
  EXPECT_FALSE(Abierto->Tiene(eGuardado));
  Abierto->Guardar();
  EXPECT_TRUE(Abierto->Tiene(eGuardado));

  TVix *Otra = Apl->AbrirVix(Archivo);
  EXPECT_EQ(Otra->GetNotas(), "segunda");
  EXPECT_EQ(Otra->GetArchivo(), Archivo);
  EXPECT_EQ(Apl->GetContador(), 3);
  // Items count from 1, so item 2 is the second window. Item 4 asks for window 3, past the last of
  // the three, and gives null.
  EXPECT_EQ(Apl->GetIItem(2), Abierto);
  EXPECT_EQ(Apl->GetIItem(4), nullptr);
}

TEST_F(FixtureAplicacion, TemplateMakesAnUnnamedJob) {
  const std::string Plantilla = Ruta("base") + TAplDravo::ExtPlantilla();
  TVix *Base = Apl->CrearVix();
  Base->SetNotas("de la plantilla");
  Base->Guardar(Plantilla);
  // The extension sends the callback to Nuevo instead of Abrir, so the job remembers its template
  // but does not take the template's path as its own file.
  TVix *Vix = Apl->AbrirVix(Plantilla);
  EXPECT_EQ(Vix->GetNotas(), "de la plantilla");
  EXPECT_EQ(Vix->GetArchivo(), "");
  EXPECT_EQ(Vix->GetPlantilla(), Plantilla);
}

TEST(AplDravo, JobEventsMissingRaiseAccionInvalida) {
  TAplDravo Apl;
  // The constructor publishes the object in the global pointer, and the destructor sets it back to
  // null.
  EXPECT_EQ(AplDravo, &Apl);
  EXPECT_THROW(Apl.CrearVix(), EAccionInvalida);
  EXPECT_THROW(Apl.AbrirVix("x.vix"), EAccionInvalida);
  EXPECT_THROW(Apl.GetIItem(1), EAccionInvalida);
  EXPECT_THROW(Apl.GetVixActual(), EAccionInvalida);
  // Property 81 is the active job, so reading it needs the same event as GetVixActual and fails
  // the same way.
  EXPECT_THROW(Apl.GetProp(81), EAccionInvalida);
}

TEST(AplDravo, OtherEventsMissingGiveEmptyValues) {
  TAplDravo Apl;
  EXPECT_EQ(Apl.GetContador(), 0);
  EXPECT_EQ(Apl.GetTeskalWin(), nullptr);
  EXPECT_EQ(Apl.TeskalFolder(), "");
  EXPECT_EQ(Apl.VixFolder(), "");
  EXPECT_TRUE(Apl.OpenXls("libro.xlsx").EsVacio());
  EXPECT_TRUE(Apl.GetXlsCell(Variant(), Variant(int32_t(1)), Variant(int32_t(1))).EsVacio());
  // With no handler the argument comes back as the result, and ActiveXlsBook below likewise leaves
  // its argument as it was.
  EXPECT_EQ(Apl.DelXlsSheet(Variant("Hoja1")).ComoTexto(), "Hoja1");
  Variant Libro("activo");
  Apl.ActiveXlsBook(Libro);
  EXPECT_EQ(Libro.ComoTexto(), "activo");
  // This call and those after it have no result to compare; the test passes if none of them throws
  // without a handler.
  Apl.SetVixActual(nullptr);
  Apl.Progreso('I', 3, "x", false);
  Apl.ShowExcel();
  Apl.ClosePlugIns(); // nothing loaded: nothing to do
}

TEST(AplDravo, FieldNameFallsBackToThePropertyName) {
  TAplDravo Apl;
  // The bit above the property number is dropped before the lookup, so this code and plain 16 give
  // the same name.
  EXPECT_EQ(Apl.NombreCampoUser(0x400000 | 16), TTeskal::NombreProp(16));
  Apl.NombreCampo = [](int32_t Codigo, std::string &Nombre) {
    if (Codigo == 16)
      Nombre = "Mi columna";
  };
  EXPECT_EQ(Apl.NombreCampoUser(16), "Mi columna");
  EXPECT_EQ(Apl.NombreCampoUser(17), TTeskal::NombreProp(17)) << "an empty answer falls back too";
}

TEST(AplDravo, NestingProgressBecomesProgress) {
  TAplDravo Apl;
  std::vector<std::tuple<char, int32_t, std::string, bool>> Vistos;
  Apl.MostrarProgreso = [&](char E, int32_t N, const std::string &M, bool C) { Vistos.emplace_back(E, N, M, C); };
  bool Cancelado = false;
  // The first number is the phase: 0 becomes 'I' with the total of 10, 1 becomes 'P' with the
  // position 4, and 2 becomes 'F' with 0. Only the starting phase passes its message on.
  Apl.ProgresoMotorUbi(0, 10, 0, "Calculando puzles...", Cancelado);
  Apl.ProgresoMotorUbi(1, 10, 4, "ignorado", Cancelado);
  Apl.ProgresoMotorUbi(2, 10, 10, "ignorado", Cancelado);
  EXPECT_FALSE(Cancelado);
  using T = std::tuple<char, int32_t, std::string, bool>;
  EXPECT_EQ(Vistos, (std::vector<T>{T('I', 10, "Calculando puzles...", false), T('P', 4, "", false),
                                    T('F', 0, "", false)}));
}

TEST(AplDravo, SpreadsheetCellTravelsAsACopy) {
  TAplDravo Apl;
  Variant Recibido;
  // The handler receives a reference and overwrites it. The caller's value must survive, so what
  // it gets has to be a copy.
  Apl.XlsSetCell = [&](const Variant &, const Variant &, const Variant &, Variant &V) {
    Recibido = V;
    V = Variant("cambiado");
  };
  Variant Valor("original");
  Apl.SetXlsCell(Variant(), Variant(int32_t(1)), Variant(int32_t(2)), Valor);
  EXPECT_EQ(Recibido.ComoTexto(), "original");
  EXPECT_EQ(Valor.ComoTexto(), "original");
}

// --- Numbered properties -------------------------------------------------------------------------------

TEST_F(FixtureAplicacion, PropertiesAnswerAsTheScriptsSeeThem) {
  AByte Codes;
  TAplDravo::Props(Codes);
  // As the checks below show, 155 is the program's path, 75 the number of jobs, 77 a job by index
  // and 81 the active job.
  EXPECT_EQ(Codes, (AByte{152, 154, 155, 75, 77, 81}));
  TVix *Uno = Apl->CrearVix();
  TVix *Dos = Apl->CrearVix();
  EXPECT_EQ(Apl->GetProp(155).ComoTexto(), ExePath);
  EXPECT_EQ(Apl->GetProp(75).ComoInt(), 2);
  EXPECT_EQ(Apl->GetAProp(77, 1).GetObjeto(), Uno) << "index 1 asks the program for window 0";
  EXPECT_EQ(Apl->GetProp(81).GetObjeto(), Dos);
  // Dos is active as the last one created; writing property 81 goes through ActivarVixo and makes
  // Uno active.
  Apl->SetProp(81, Variant::Objeto(Uno));
  EXPECT_EQ(Activa, Uno);
  EXPECT_TRUE(Apl->GetProp(152).EsVacio());
  EXPECT_TRUE(Apl->GetProp(154).EsVacio());
}

TEST_F(FixtureAplicacion, OtherCodesAndFormsAreInvalid) {
  Apl->CrearVix();
  // 77 exists only in its indexed form, while 75 below is the opposite case: it has no indexed
  // form and cannot be written.
  EXPECT_THROW(Apl->GetProp(77), EPropInvalida);
  EXPECT_THROW(Apl->GetProp(16), EPropInvalida);
  EXPECT_THROW(Apl->GetProp(0x400000 | 75), EPropInvalida) << "a code with an object path";
  EXPECT_THROW(Apl->SetProp(75, Variant(int32_t(1))), EPropInvalida);
  EXPECT_THROW(Apl->SetAProp(77, 1, Variant()), EPropInvalida);
  EXPECT_THROW(Apl->GetAProp(75, 1), EPropInvalida);
  EXPECT_THROW(Apl->GetMProp(77, 1, 1), EPropInvalida);
  // The value is an object, but of the wrong class, so the failure is a cast error and not an
  // invalid property.
  EXPECT_THROW(Apl->SetProp(81, Variant::Objeto(Apl.get())), EVariantTypeCastError) << "not a job";
}

} // namespace

namespace {

TEST_F(FixtureAplicacion, ScriptsCallScriptPlugInsThroughApply) {
  Apl->LoadPlugIns(0);
  ASSERT_EQ(Apl->ContadorTeskalPlugIns(), 1);
  std::string Nombre = Apl->GetTeskalPlugIn(0)->FileName;
  // Cuts at the last dot, so "c_teskal.so" becomes "c_teskal".
  Nombre = Nombre.substr(0, Nombre.rfind('.')); // as scripts write it, without extension
  TTeskal T;
  // PLUGIN yields something that can be called, and APLICA calls it with the arguments that
  // follow.
  Variant R = T.Run("(APLICA (PLUGIN \"" + Nombre + "\") 20 2)", false);
  EXPECT_EQ(R.ComoInt(), 42);
  EXPECT_THROW(T.Run("(PLUGIN \"no_existe\")", false), EVix);
}

} // namespace
