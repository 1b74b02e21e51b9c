// ArchivoTest.cpp - the job file, its hexadecimal text and opening and saving jobs.
#include "model/Cinta.h"
#include "model/Flujo.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <filesystem>
#include <fstream>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed at the end.
struct FixtureArchivos : ::testing::Test {
  fs::path Carpeta;
  void SetUp() override {
    Carpeta = fs::temp_directory_path() /
              ("dravo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Carpeta);
    fs::create_directories(Carpeta);
  }
  void TearDown() override { fs::remove_all(Carpeta); }
  std::string Ruta(const char *Nombre) const { return (Carpeta / Nombre).string(); }
  // Binary mode keeps the bytes exactly as given. The temporary stream closes within the
  // statement, so the file is complete when this returns.
  static void Escribir(const std::string &Ruta, const std::string &Datos) {
    std::ofstream(Ruta, std::ios::binary) << Datos;
  }
  // Reads the whole file, zero bytes included. A file that cannot be opened gives an empty string
  // instead of an error.
  static std::string Leer(const std::string &Ruta) {
    std::ifstream F(Ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
};

// Gives a job content that can be told from the defaults. Other tests count on its amounts: two
// items in GetCintas, one material, three pieces and two history lines.
void LlenarTrabajo(TVix &V) {
  V.GetUnidades()->SetPrecisionUM(1);
  V.GetUnidades()->SetSimboloUM(" mm");
  for (const char *C : {"roble", "pino"})
    V.GetCintas()->Agregar()->SetCodigo(C);
  V.GetMateriales()->Agregar()->SetCodigo("tablero");
  for (const char *C : {"puerta", "estante", "costado"})
    V.GetPiezas()->Agregar()->SetCodigo(C);
  // The middle one of three, so a reader that fell back to the first or the last would be noticed.
  V.GetPiezas()->SetIDActual(2);
  V.SetNotas("notas de prueba");
  V.SetOtrosDatos("otros: ñ €");
  V.EventoHis("Cálculo iniciado");
  V.MensajeHis("Patrones", "3");
}

TEST_F(FixtureArchivos, HexTextStartsWithTheMagicAndVersion) {
  TVix V;
  // Twenty digits are ten bytes: a string tag, the length 5 and the letters DRAVO, then an integer
  // tag and D7 02, low byte first, which is 0x02D7 or 727.
  EXPECT_EQ(V.WriteToHexStr().substr(0, 20), "0605445241564F03D702");
}

// The bytes of an empty job with every setting at its default. Any change
// here is a change of the file format that every stored job relies on.
TEST_F(FixtureArchivos, EmptyJobBytes) {
  TVix V;
  const std::string Esperado =
      "0605445241564F03D7020200020202640600150000000000408F400602206D15000000000000F03F0202020008090201"
      "080F000000000F000000000F000000000F000000000F000000000F000000000F000000000F000000000F000000000F00"
      "0000000F000000000200020002000F00000000086705020002010200020102020205020003B80B03D00703E803023C02"
      "3C15000000000070A740150000000000409F401500000000000000001500000000000000000201023203B40003B40003"
      "B4000200030320032104030001030001157B14AE47E17A743F06055023303030060423303033061E50617472F36E2023"
      "30303020287823303037293A20233030362023303133060943696E746123303030060423303034060423303031064028"
      "7369202330303828696D7072696D6528736920233032322022233031375C6E2330313022202223303137233030395C6E"
      "233031304C202330313141222929290604233030350600060724302E303030300604302E30300606302E232323230E01"
      "00000001000000FFFFFFFF0100000000000000010000000000000000000000000000000000000000000000000024C000"
      "000000000024C00000000000408F400000000000408F4015000000000000144015000000000000F03F15000000000000"
      "F03F00000000000034400000000000003440080201000200010204080909020002000200020002000200020002000200"
      "02000200020002000600060006000600";
  std::string Hex = V.WriteToHexStr();
  EXPECT_EQ(Hex, Esperado);
  // The tail: rounding 0, six empty lists, six current items 0, the template
  // path, the notes, the other data and the history, all empty.
  EXPECT_EQ(Hex.substr(Hex.size() - 68), "0200" "020002000200020002000200" "020002000200020002000200" "0600060006000600");
}

TEST_F(FixtureArchivos, RoundTripThroughHexTextAndFile) {
  TVix A;
  LlenarTrabajo(A);
  std::string Hex = A.WriteToHexStr();
  TVix B;
  B.ReadFromHexStr(Hex);
  // Writing the copy again catches a value that is stored but not read back. The checks below name
  // single values, so a failure says which one was lost.
  EXPECT_EQ(B.WriteToHexStr(), Hex);
  EXPECT_EQ(B.GetPiezas()->Contador(), 3);
  EXPECT_EQ(B.GetPiezas()->GetItem(3)->GetCodigo(), "costado");
  EXPECT_EQ(B.GetPiezas()->GetIDActual(), 2);
  EXPECT_EQ(B.GetCintas()->GetIDActual(), 2) << "a stored current item comes back";
  EXPECT_EQ(B.GetOtrosDatos(), "otros: ñ €");
  // The factor is ten to the power of the precision, and LlenarTrabajo sets a precision of 1.
  EXPECT_EQ(B.GetUnidades()->GetFactorUM(), 10);
  ASSERT_EQ(B.GetHis().size(), 2u);
  EXPECT_EQ(B.GetHis()[1], "Patrones: 3");

  A.Guardar(Ruta("cocina.vix"));
  EXPECT_TRUE(A.Tiene(eGuardado));
  TVix C;
  C.Abrir(Ruta("cocina.vix"));
  EXPECT_EQ(C.WriteToHexStr(), Hex);
  EXPECT_EQ(C.GetNombre(), "cocina");
  // Only shows that the date was filled in from the file; the exact day is not checked.
  EXPECT_GT(C.FechaArchivo, 40000.0);
}

TEST_F(FixtureArchivos, CurrentItemZeroReadsAsFirstThenClamped) {
  TVix A;
  A.GetMateriales()->Agregar();
  // Stores 0 as the current item of a list with one element. Reading turns it into 1, and the
  // limit to the list's size then brings it down to 0 only where the list is empty.
  A.GetMateriales()->SetIDActual(0);
  TVix B;
  B.ReadFromHexStr(A.WriteToHexStr());
  EXPECT_EQ(B.GetMateriales()->GetIDActual(), 1);
  EXPECT_EQ(B.GetPiezas()->GetIDActual(), 0) << "an empty collection keeps none";
}

TEST_F(FixtureArchivos, DamagedFilesRaiseTheirExceptions) {
  TVix A;
  LlenarTrabajo(A);
  TWriter W;
  A.Write(W);
  W.FlushBuffer();
  std::string Bien(W.Datos());

  // Each attempt reads into a new job, so one failure cannot affect the next.
  auto Leer = [](const std::string &Datos) {
    TVix V;
    TReader R(Datos);
    V.Read(R);
  };
  // Text in the older layout has an exception of its own, so a caller can tell an old file from a
  // damaged one.
  EXPECT_THROW(Leer("[Vixorio]\r\nVersion=6\r\n"), ETryOldVersion);
  TWriter Otro;
  Otro.WriteString("OTRO");
  // The version is the current one, which leaves the wrong first word as the only reason to
  // refuse.
  Otro.WriteInteger(727);
  EXPECT_THROW(Leer(Otro.TomarDatos()), EArchivoCorrupto);
  TWriter Nueva;
  Nueva.WriteString("DRAVO");
  // One above the current 727: the smallest version that has to be refused as newer.
  Nueva.WriteInteger(728);
  EXPECT_THROW(Leer(Nueva.TomarDatos()), EVersionMasNueva);
  // The cuts fall right after the version, in the middle, and one byte short of the end, so even
  // the loss of the last byte must be noticed.
  for (size_t Corte : {size_t(10), Bien.size() / 2, Bien.size() - 1})
    EXPECT_THROW(Leer(Bien.substr(0, Corte)), EArchivoCorrupto) << Corte;
  // A units factor of zero would divide every later conversion.
  std::string Malo = Bien;
  // Each small integer takes a tag and a value byte: type at 10 and 11, precision at 12 and 13,
  // factor at 14 and 15. The factor's value is therefore at P + 5.
  size_t P = 10; // after the magic and the version: type, precision, factor
  ASSERT_EQ(static_cast<uint8_t>(Malo[P]), 2);
  Malo[P + 5] = 0; // the factor's Int8 value
  EXPECT_THROW(Leer(Malo), EArchivoCorrupto);
  // The undamaged bytes still read, so the failures above come from the damage alone.
  EXPECT_NO_THROW(Leer(Bien));
}

TEST_F(FixtureArchivos, TemplatePathIsKeptOnlyForJobs) {
  TVix A;
  A.SetPlantilla("/plantillas/base.pla");
  A.Guardar(Ruta("trabajo.vix"));
  // The same job is saved under both extensions, so the extension alone decides whether the
  // template path is kept.
  A.Guardar(Ruta("modelo.pla"));
  TVix J, T;
  J.Abrir(Ruta("trabajo.vix"));
  EXPECT_EQ(J.GetPlantilla(), "/plantillas/base.pla");
  T.Abrir(Ruta("modelo.pla"));
  EXPECT_EQ(T.GetPlantilla(), "");
  // A new job from a template is unnamed and remembers the template.
  TVix N;
  int Cargas = 0;
  N.AlCargar = [&] { ++Cargas; };
  N.Nuevo(Ruta("modelo.pla"));
  EXPECT_EQ(Cargas, 1);
  EXPECT_EQ(N.GetArchivo(), "");
  EXPECT_EQ(N.GetPlantilla(), Ruta("modelo.pla"));
  EXPECT_FALSE(N.GetEsPlantilla());
  // AlCargar is not called again, because Nuevo gives up before it loads anything.
  N.Nuevo(Ruta("no-existe.pla"));
  EXPECT_EQ(Cargas, 1) << "a missing template changes nothing";
}

TEST_F(FixtureArchivos, FailedOpenLeavesNoJobThatLooksSaved) {
  // A valid header followed by a tag without its value, so the failure comes only after the first
  // word and the version were accepted. The literal is split after \x05 because the D of DRAVO is
  // a hexadecimal digit and would become part of the escape.
  Escribir(Ruta("roto.vix"), std::string("\x06\x05" "DRAVO\x03\xD7\x02\x02", 11));
  TVix V;
  LlenarTrabajo(V);
  EXPECT_THROW(V.Abrir(Ruta("roto.vix")), EArchivoCorrupto);
  EXPECT_NE(V.GetArchivo(), Ruta("roto.vix"));
  EXPECT_EQ(V.GetPiezas()->Contador(), 0);
  // Saving it now can never overwrite the damaged original.
  std::string Antes = Leer(Ruta("roto.vix"));
  V.Titulo = Ruta("otro.vix");
  V.Guardar();
  EXPECT_EQ(Leer(Ruta("roto.vix")), Antes);
}

TEST_F(FixtureArchivos, FailedOpenForgetsThePreviousFileToo) {
  Escribir(Ruta("roto.vix"), std::string("\x06\x05" "DRAVO\x03\xD7\x02\x02", 11));
  TVix V;
  LlenarTrabajo(V);
  // Gives the job a file name first. If the failed open kept that name, the emptied job could be
  // written over this file.
  V.Guardar(Ruta("bueno.vix"));
  const std::string Bueno = Leer(Ruta("bueno.vix"));
  EXPECT_THROW(V.Abrir(Ruta("roto.vix")), EArchivoCorrupto);
  EXPECT_EQ(V.GetArchivo(), "") << "the emptied job is named after no file";
  // The save may throw or not; the test accepts both and judges only the bytes of the good file.
  try {
    V.Guardar();
  } catch (const std::exception &) {
  }
  EXPECT_EQ(Leer(Ruta("bueno.vix")), Bueno) << "a plain save cannot overwrite the good file with an empty job";
}

TEST_F(FixtureArchivos, FailedSaveKeepsThePreviousFile) {
  TVix V;
  LlenarTrabajo(V);
  V.Guardar(Ruta("a.vix"));
  std::string Antes = Leer(Ruta("a.vix"));
  // A file-size limit below the job's size makes the write fail, as a full disk does.
  std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered, to 64 bytes. The hard one stays unlimited, so the process can
  // raise the soft one again. With the signal ignored, a write past the limit returns an error
  // instead of ending the process.
  rlimit Limite{64, RLIM_INFINITY};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &Limite), 0);
  V.SetNotas("cambiado");
  EXPECT_THROW(V.Guardar(), EVix);
  // The limit holds for the whole process, so it is lifted before any other test writes a file.
  Limite.rlim_cur = RLIM_INFINITY;
  ::setrlimit(RLIMIT_FSIZE, &Limite);
  EXPECT_EQ(Leer(Ruta("a.vix")), Antes);
  // The new notes exist only in memory, so the job must still count as unsaved.
  EXPECT_FALSE(V.Tiene(eGuardado));
}

TEST_F(FixtureArchivos, CloseKeepsSettingsPathsAndHistory) {
  TVix V;
  LlenarTrabajo(V);
  V.SetArchivo("/x/y.vix");
  int Cierres = 0;
  V.AlCerrar = [&] { ++Cierres; };
  V.Cerrar();
  EXPECT_EQ(Cierres, 1);
  EXPECT_EQ(V.GetPiezas()->Contador(), 0);
  EXPECT_EQ(V.GetNotas(), "");
  EXPECT_EQ(V.GetArchivo(), "/x/y.vix");
  EXPECT_EQ(V.GetHis().size(), 2u);
  EXPECT_EQ(V.GetUnidades()->GetPrecisionUM(), 1);
  // An emptied job has nothing left to lose, so it counts as saved.
  EXPECT_TRUE(V.Tiene(eGuardado));
  // Marks a calculation as running, during which the job refuses to close.
  V.Incluir(eCalculando);
  EXPECT_THROW(V.Cerrar(), EVix);
  V.Excluir(eCalculando);
}

} // namespace
