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
#include <gtest/gtest.h>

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
  static void Escribir(const std::string &Ruta, const std::string &Datos) {
    std::ofstream(Ruta, std::ios::binary) << Datos;
  }
  static std::string Leer(const std::string &Ruta) {
    std::ifstream F(Ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
};

void LlenarTrabajo(TVix &V) {
  V.GetUnidades()->SetPrecisionUM(1);
  V.GetUnidades()->SetSimboloUM(" mm");
  for (const char *C : {"roble", "pino"})
    V.GetCintas()->Agregar()->SetCodigo(C);
  V.GetMateriales()->Agregar()->SetCodigo("tablero");
  for (const char *C : {"puerta", "estante", "costado"})
    V.GetPiezas()->Agregar()->SetCodigo(C);
  V.GetPiezas()->SetIDActual(2);
  V.SetNotas("notas de prueba");
  V.SetOtrosDatos("otros: ñ €");
  V.EventoHis("Cálculo iniciado");
  V.MensajeHis("Patrones", "3");
}

TEST_F(FixtureArchivos, HexTextStartsWithTheMagicAndVersion) {
  TVix V;
  EXPECT_EQ(V.WriteToHexStr().substr(0, 20), "0605445241564F03D702");
}

TEST_F(FixtureArchivos, RoundTripThroughHexTextAndFile) {
  TVix A;
  LlenarTrabajo(A);
  std::string Hex = A.WriteToHexStr();
  TVix B;
  B.ReadFromHexStr(Hex);
  EXPECT_EQ(B.WriteToHexStr(), Hex);
  EXPECT_EQ(B.GetPiezas()->Contador(), 3);
  EXPECT_EQ(B.GetPiezas()->GetItem(3)->GetCodigo(), "costado");
  EXPECT_EQ(B.GetPiezas()->GetIDActual(), 2);
  EXPECT_EQ(B.GetCintas()->GetIDActual(), 2) << "a stored current item comes back";
  EXPECT_EQ(B.GetOtrosDatos(), "otros: ñ €");
  EXPECT_EQ(B.GetUnidades()->GetFactorUM(), 10);
  ASSERT_EQ(B.GetHis().size(), 2u);
  EXPECT_EQ(B.GetHis()[1], "Patrones: 3");

  A.Guardar(Ruta("cocina.vix"));
  EXPECT_TRUE(A.Tiene(eGuardado));
  TVix C;
  C.Abrir(Ruta("cocina.vix"));
  EXPECT_EQ(C.WriteToHexStr(), Hex);
  EXPECT_EQ(C.GetNombre(), "cocina");
  EXPECT_GT(C.FechaArchivo, 40000.0);
}

TEST_F(FixtureArchivos, CurrentItemZeroReadsAsFirstThenClamped) {
  TVix A;
  A.GetMateriales()->Agregar();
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

  auto Leer = [](const std::string &Datos) {
    TVix V;
    TReader R(Datos);
    V.Read(R);
  };
  EXPECT_THROW(Leer("[Vixorio]\r\nVersion=6\r\n"), ETryOldVersion);
  TWriter Otro;
  Otro.WriteString("OTRO");
  Otro.WriteInteger(727);
  EXPECT_THROW(Leer(Otro.TomarDatos()), EArchivoCorrupto);
  TWriter Nueva;
  Nueva.WriteString("DRAVO");
  Nueva.WriteInteger(728);
  EXPECT_THROW(Leer(Nueva.TomarDatos()), EVersionMasNueva);
  for (size_t Corte : {size_t(10), Bien.size() / 2, Bien.size() - 1})
    EXPECT_THROW(Leer(Bien.substr(0, Corte)), EArchivoCorrupto) << Corte;
  // A units factor of zero would divide every later conversion.
  std::string Malo = Bien;
  size_t P = 10; // after the magic and the version: type, precision, factor
  ASSERT_EQ(static_cast<uint8_t>(Malo[P]), 2);
  Malo[P + 5] = 0; // the factor's Int8 value
  EXPECT_THROW(Leer(Malo), EArchivoCorrupto);
  EXPECT_NO_THROW(Leer(Bien));
}

TEST_F(FixtureArchivos, TemplatePathIsKeptOnlyForJobs) {
  TVix A;
  A.SetPlantilla("/plantillas/base.pla");
  A.Guardar(Ruta("trabajo.vix"));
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
  N.Nuevo(Ruta("no-existe.pla"));
  EXPECT_EQ(Cargas, 1) << "a missing template changes nothing";
}

TEST_F(FixtureArchivos, FailedOpenLeavesNoJobThatLooksSaved) {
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

TEST_F(FixtureArchivos, FailedSaveKeepsThePreviousFile) {
  TVix V;
  LlenarTrabajo(V);
  V.Guardar(Ruta("a.vix"));
  std::string Antes = Leer(Ruta("a.vix"));
  // A folder where the temporary file should go makes the write fail.
  fs::create_directories(Ruta("a.vix") + ".tmp~");
  V.SetNotas("cambiado");
  EXPECT_THROW(V.Guardar(), EVix);
  EXPECT_EQ(Leer(Ruta("a.vix")), Antes);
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
  EXPECT_TRUE(V.Tiene(eGuardado));
  V.Incluir(eCalculando);
  EXPECT_THROW(V.Cerrar(), EVix);
  V.Excluir(eCalculando);
}

} // namespace
