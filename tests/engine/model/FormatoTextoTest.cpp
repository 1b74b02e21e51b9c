// FormatoTextoTest.cpp - jobs of the old INI-style text format opened through TVix::Abrir.
#include "model/Calculo.h"
#include "model/Cinta.h"
#include "model/Dravo.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Writes INI-style job texts into a scratch folder, opens them with TVix::Abrir and checks either
// the values that come out or the way the open is refused. One large sample job covers the
// sections of version 600; tables of small texts then cover older versions, damaged input and
// options that do not read. The fixture gives a test its own folder, Escribir puts a text there
// and hands back its path, and Rechazado holds the checks shared by refused texts. Tests do not
// depend on each other, since each writes its texts anew and opens them in a fresh TVix.
struct FixtureTexto : ::testing::Test {
  fs::path Carpeta;
  void SetUp() override {
    // The process id and the test name keep tests running at the same time in different processes
    // out of each other's folders. A folder left by a crashed run with the same id is removed
    // before the new one is made, so no old file can be opened by mistake.
    Carpeta = fs::temp_directory_path() /
              ("dravo-texto-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Carpeta);
    fs::create_directories(Carpeta);
  }
  void TearDown() override { fs::remove_all(Carpeta); }
  // The stream is a temporary, so it is flushed and closed at the end of its statement, before the
  // path is returned and opened. Binary mode keeps line ends and single-byte letters exactly as
  // given. With the default name, a second call in the same test overwrites the first text.
  std::string Escribir(const std::string &Datos, const char *Nombre = "viejo.vix") const {
    std::string Ruta = (Carpeta / Nombre).string();
    std::ofstream(Ruta, std::ios::binary) << Datos;
    return Ruta;
  }
  // Opens the text; a refusal must be the damaged-file error and leave an empty, unnamed job.
  static void Rechazado(const std::string &Ruta, const std::string &Caso) {
    TVix V;
    // The piece put in beforehand gives the later count of 0 its meaning: a refused open has to
    // empty a job that had content, not just leave an empty one alone.
    V.GetPiezas()->Agregar()->SetCodigo("previa");
    try {
      V.Abrir(Ruta);
      ADD_FAILURE() << "opened: " << Caso;
    } catch (const EArchivoCorrupto &E) {
      // The message is the same whatever the damage was, so the case name is added to tell which
      // text failed.
      EXPECT_STREQ(E.what(), "Archivo corrupto") << Caso;
    } catch (const std::exception &E) {
      ADD_FAILURE() << "other error " << E.what() << ": " << Caso;
    }
    EXPECT_TRUE(V.GetArchivo().empty()) << Caso;
    EXPECT_EQ(V.GetPiezas()->Contador(), 0) << Caso;
    EXPECT_EQ(V.GetMateriales()->Contador(), 0) << Caso;
    EXPECT_EQ(V.GetPatrones()->Contador(), 0) << Caso;
    EXPECT_FALSE(V.VersionVieja) << Caso;
  }
};

// A job of version 600 with a bit of everything; the pieces' text is Windows-1252.
const std::string TrabajoCompleto =
    "[Opciones]\r\n"
    "VersionId=600\r\n"
    "Precision=1\r\n"
    "NombreUnidad=\\4mm\r\n"
    "Barras=0\r\n"
    "AnchoDravo=3\r\n"
    "NivelDravo=3\r\n"
    "SobranteReutilizable=1\r\n"
    "CriterioOptimizacion=1\r\n"
    "CotaRedondeo=500\r\n"
    "FormatoRefPieza=#001\\0#002\r\n"
    "FilasPagina=2\r\n"
    "Plantilla=base.vxp\r\n"
    "[Grupos]\r\n"
    "N=3\r\n"
    "1=cocina;muebles de cocina;x;1;;0;nota\\3uno\r\n"
    "2=bano;;;0\r\n"
    "3=ambos;;;1;cocina,bano,nadie\r\n"
    "[Materiales]\r\n"
    "N=1\r\n"
    "1=2440;1220;5;tablero;melamina blanca;1;12,5;10;11;12;13;1\r\n"
    "[CintasCantear]\r\n"
    "N=2\r\n"
    "1=roble;canto de roble;1.5;rollo\\3A\\0B\r\n"
    "2=pino;\"canto; pino\";2\r\n"
    "[Piezas]\r\n"
    "N=2\r\n"
    "1=600;400;10;puerta \xF1;;1;0;1;2;0;0;1\r\n"
    "2=300.5;200;4;estante;;0;1;0;0;0;0;;ignorado\r\n"
    "[Patrones]\r\n"
    "N=2\r\n"
    "Redondeo=1\r\n"
    "1=3.5;4;3;4;2;1;1;(0;1;600;0;(1;1;2;0;)(0;-1;200;0;(-2;1;1;0;)(0;0;0;0;)))\r\n"
    "2=1;1;1;1;0;1;0;(0;0;0;0;)\r\n";

TEST_F(FixtureTexto, FullJobIsReadWithItsValues) {
  std::string Ruta = Escribir(TrabajoCompleto);
  TVix V;
  V.Abrir(Ruta);
  EXPECT_EQ(V.GetArchivo(), Ruta);
  EXPECT_TRUE(V.VersionVieja);
  EXPECT_EQ(V.VersionTexto, TVix::IDVERSION);

  TUnidades *U = V.GetUnidades();
  EXPECT_EQ(U->GetPrecisionUM(), 1);
  // Precision=1 means one decimal, so the factor is 10 to the power 1. Values that the text stores
  // in internal units are divided by it, such as the first cut, written as 600 and expected at 60
  // further down.
  EXPECT_EQ(U->GetFactorUM(), 10);
  // A backslash and a digit form an escape: \4 is a blank here, while in other fields of this job
  // \3 gives a semicolon and \0 a line break. A plain semicolon would end the field.
  EXPECT_EQ(U->GetSimboloUM(), " mm");
  EXPECT_FLOAT_EQ(V.GetTecnologia()->GetDistanciaPiezas(), 3);
  EXPECT_EQ(V.GetTecnologia()->GetNivelDravo(), 3);
  EXPECT_TRUE(V.GetTecnologia()->GetHabilitarReuti());
  EXPECT_EQ(V.GetCalculo()->GetCriteOpt(), coMinimizarCosto);
  EXPECT_EQ(V.GetCalculo()->GetCotaRed(), 500);
  // The text has no key for these two options. Both must be off after opening an old job.
  EXPECT_FALSE(V.GetCalculo()->GetOpcion(ocBufferPatrones));
  EXPECT_FALSE(V.GetCalculo()->GetOpcion(ocReducirPatrones));
  EXPECT_EQ(V.GetSalida()->GetFormato(fsRefPieza), "#001\r\n#002");
  EXPECT_EQ(V.GetSalida()->GetImpresora().FilasPagina, 2);
  EXPECT_EQ(V.GetPlantilla(), "base.vxp");

  ASSERT_EQ(V.GetGrupos()->Contador(), 3);
  TGrupo *G1 = V.GetGrupo(1);
  EXPECT_EQ(G1->GetCodigo(), "cocina");
  EXPECT_EQ(G1->GetDesc(), "muebles de cocina");
  EXPECT_TRUE(G1->GetEsElemental());
  EXPECT_EQ(G1->GetOtrosDatos(), "nota;uno");
  EXPECT_FALSE(V.GetGrupo(2)->GetActivo());
  // The group lists cocina, bano and nadie by code. The first two resolve and keep the order of
  // the text. The ASSERT stops the test before the index on the next line could run past the end.
  ASSERT_EQ(V.GetGrupo(3)->GetSubGrupos().size(), 2u) << "an unknown reference is skipped";
  EXPECT_EQ(V.GetGrupo(3)->GetSubGrupos()[1], V.GetGrupo(2));

  ASSERT_EQ(V.GetMateriales()->Contador(), 1);
  TMaterial *M = V.GetMaterial(1);
  EXPECT_FLOAT_EQ(M->GetLargo(), 2440);
  EXPECT_FLOAT_EQ(M->GetAncho(), 1220);
  EXPECT_EQ(M->GetCantidad(), 5);
  EXPECT_EQ(M->GetCodigo(), "tablero");
  EXPECT_EQ(M->GetDesc(), "melamina blanca");
  // Costs are held as integers in ten-thousandths, so 12,5 becomes 12.5 * 10000 = 125000 and the
  // first band's 1.5 becomes 15000. Both the comma and the point are read as the decimal sign.
  EXPECT_EQ(M->GetCosto(), 125000) << "from 560 the cost of one unit";
  // The four margins follow the cost in the order left, right, bottom, top. The distinct values 10
  // to 13 make a swapped pair show up.
  EXPECT_FLOAT_EQ(M->GetMargenPropio(mIzq), 10);
  EXPECT_FLOAT_EQ(M->GetMargenPropio(mDer), 11);
  EXPECT_FLOAT_EQ(M->GetMargenPropio(mInf), 12);
  EXPECT_FLOAT_EQ(M->GetMargenPropio(mSup), 13);
  // Items refer to each other by a number counted from 1. A 0 or an empty field means no
  // reference, as with the bottom band of piece 1 and the group of piece 2.
  EXPECT_EQ(M->GetGrupo(), G1);

  ASSERT_EQ(V.GetCintas()->Contador(), 2);
  EXPECT_EQ(V.GetCinta(1)->GetCosto(), 15000);
  EXPECT_EQ(V.GetCinta(1)->GetOtrosDatos(), "rollo;A\r\nB");
  EXPECT_EQ(V.GetCinta(2)->GetDesc(), "canto; pino") << "a quoted field keeps its delimiter";

  ASSERT_EQ(V.GetPiezas()->Contador(), 2);
  TPieza *P1 = V.GetPieza(1), *P2 = V.GetPieza(2);
  // The text holds this letter as the single byte F1; the job keeps its strings in UTF-8, where
  // the same letter takes two bytes.
  EXPECT_EQ(P1->GetCodigo(), "puerta ñ");
  EXPECT_FLOAT_EQ(P1->GetLargo(), 600);
  EXPECT_FLOAT_EQ(P1->GetAncho(), 400);
  EXPECT_EQ(P1->GetCantidad(), 10);
  // The active flag and the rotation flag are neighbours in the line. Piece 1 has 1;0 and piece 2
  // has 0;1, so reading them in the wrong order fails for both pieces.
  EXPECT_EQ(P1->GetPuedeRotarPropio(), 0);
  EXPECT_EQ(P1->GetCinta(cIzq), V.GetCinta(1));
  EXPECT_EQ(P1->GetCinta(cDer), V.GetCinta(2));
  EXPECT_EQ(P1->GetCinta(cInf), nullptr);
  EXPECT_EQ(P1->GetGrupo(), G1);
  EXPECT_FLOAT_EQ(P2->GetLargo(), 300.5);
  EXPECT_FALSE(P2->GetActivo());
  EXPECT_EQ(P2->GetPuedeRotarPropio(), 1);
  // Piece 2 leaves its group empty and carries one field more than is used. The surplus field must
  // not disturb the rest of the line.
  EXPECT_EQ(P2->GetGrupo(), nullptr);

  EXPECT_EQ(V.GetRedondeo(), rDefecto);
  ASSERT_EQ(V.GetPatrones()->Contador(), 2);
  TPatron *Pa = V.GetPatron(1);
  EXPECT_EQ(Pa->GetMaterial(), M);
  // The header before the tree reads 3.5;4;3;4;2;1;1: theoretical, excess, default, exact and
  // trivial repetitions, then the material number and the active flag. Pattern 2 differs in the
  // last field, 0, and so is inactive.
  EXPECT_DOUBLE_EQ(Pa->GetRepTeorica(), 3.5);
  EXPECT_EQ(Pa->GetRepExceso(), 4);
  EXPECT_EQ(Pa->GetRepDefecto(), 3);
  EXPECT_EQ(Pa->GetRepExacta(), 4);
  EXPECT_EQ(Pa->GetRepTrivial(), 2);
  EXPECT_TRUE(Pa->GetActivo());
  EXPECT_FALSE(V.GetPatron(2)->GetActivo()) << "from 600 the pattern keeps its flag";
  TDravo *R = Pa->GetRaiz();
  // A tree node is written as piece;a;b;0; and then its children. With piece 0, a gives the cut
  // direction (1 vertical, -1 horizontal, 0 none, a remnant) and b its position. With a piece
  // number, a and b count the copies across and up, so (1;1;2;0;) is piece 1, one by two.
  ASSERT_TRUE(R->GetEsDravoVer());
  EXPECT_FLOAT_EQ(R->GetDim(), 60) << "internal units";
  TDravo *Bloque = R->GetIzq();
  EXPECT_EQ(Bloque->GetPieza(), P1);
  EXPECT_EQ(Bloque->GetCX(), 1);
  EXPECT_EQ(Bloque->GetCY(), 2);
  EXPECT_FALSE(Bloque->GetRotar90());
  // The block's pitch is the piece plus the kerf of AnchoDravo=3: 600 + 3 = 603 one way and 400 +
  // 3 = 403 the other.
  EXPECT_FLOAT_EQ(Bloque->GetIX(), 603);
  EXPECT_FLOAT_EQ(Bloque->GetIY(), 403);
  ASSERT_TRUE(R->GetDer()->GetEsDravoHor());
  EXPECT_FLOAT_EQ(R->GetDer()->GetDim(), 20);
  TDravo *Rotado = R->GetDer()->GetIzq();
  EXPECT_TRUE(Rotado->GetRotar90()) << "a negative piece number";
  EXPECT_EQ(Rotado->GetPieza(), P2);
  // Rotation swaps the sides before the kerf is added. Piece 2 measures 300.5 by 200, so its pitch
  // is 200 + 3 = 203 across and 300.5 + 3 = 303.5 up.
  EXPECT_FLOAT_EQ(Rotado->GetIX(), 203);
  EXPECT_FLOAT_EQ(Rotado->GetIY(), 303.5);
  EXPECT_TRUE(R->GetDer()->GetDer()->GetEsSobrante());
  // After opening, the first item of each of these lists is the current one, although the items
  // were added in sequence and the last was added later.
  EXPECT_EQ(V.GetPiezas()->GetIDActual(), 1);
  EXPECT_EQ(V.GetPatrones()->GetIDActual(), 1);
}

// The round trip goes through a second file. That the reopened job is not marked as old shows that
// the text format was not written again, and the accented code shows that the converted string
// survives the binary format.
TEST_F(FixtureTexto, SavingWritesTheBinaryFormat) {
  std::string Ruta = Escribir(TrabajoCompleto);
  TVix V;
  V.Abrir(Ruta);
  std::string Nuevo = (Carpeta / "nuevo.vix").string();
  V.Guardar(Nuevo);
  EXPECT_FALSE(V.VersionVieja);
  TVix Otro;
  Otro.Abrir(Nuevo);
  EXPECT_FALSE(Otro.VersionVieja);
  ASSERT_EQ(Otro.GetPiezas()->Contador(), 2);
  EXPECT_EQ(Otro.GetPieza(1)->GetCodigo(), "puerta ñ");
  EXPECT_EQ(Otro.GetPatrones()->Contador(), 2);
}

TEST_F(FixtureTexto, SavingOverTheOldFileAsksFirst) {
  std::string Ruta = Escribir(TrabajoCompleto);
  TVix V;
  V.Abrir(Ruta);
  // The cast to a reference throws std::bad_cast if the host is not the screenless one, so the
  // test fails there instead of waiting for an answer. The refusal is queued before Guardar, which
  // takes it as the reply to its question.
  auto &H = dynamic_cast<TServiciosSinPantalla &>(Host());
  H.Respuestas.push_back(mrNo);
  EXPECT_THROW(V.Guardar(), EVix);
  std::ifstream F(Ruta, std::ios::binary);
  // The comparison is byte by byte over the whole file, so even a changed line end would show.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(F), {}), TrabajoCompleto) << "the text file is untouched";
}

// Each line carries just a length and a width, and the lines end in a bare line feed. The test
// thus also covers short lines and texts without carriage returns.
TEST_F(FixtureTexto, TwentyThousandPiecesAreAllRead) {
  std::string T = "[Opciones]\nVersionId=600\n[Piezas]\nN=20000\n";
  for (int I = 1; I <= 20000; ++I)
    T += std::to_string(I) + "=1;1\n";
  TVix V;
  V.Abrir(Escribir(T));
  EXPECT_EQ(V.GetPiezas()->Contador(), 20000);
}

// One text that must open, with the checks to run on the job read from it. Caso is printed when
// the shared check fails.
struct TCasoValor {
  const char *Caso;
  std::string Texto;
  std::function<void(TVix &)> Comprobar;
};

TEST_F(FixtureTexto, VersionConversionsAndEdgeCases) {
  const TCasoValor Casos[] = {
      {"520: a length in internal units, one decimal",
       "[Opciones]\nVersionId=520\nPrecision=1\n[Materiales]\nN=1\n1=1250;600\n",
       [](TVix &V) {
         // With one decimal, 1250 stands for 125.0 and 600 for 60.0. Version 600 texts write the
         // length itself instead, which is why their 12,5 stays 12.5.
         EXPECT_FLOAT_EQ(V.GetMaterial(1)->GetLargo(), 125);
         EXPECT_FLOAT_EQ(V.GetMaterial(1)->GetAncho(), 60);
       }},
      {"band 2 on the left side, 0 none",
       "[Opciones]\nVersionId=600\n[CintasCantear]\nN=2\n1=a\n2=b\n[Piezas]\nN=1\n1=10;10;1;p;;1;1;2;0\n",
       [](TVix &V) {
         // The left band comes before the right one. Using band 2 on the left tells the band's
         // number apart from the position of its field.
         EXPECT_EQ(V.GetPieza(1)->GetCinta(cIzq), V.GetCinta(2));
         EXPECT_EQ(V.GetPieza(1)->GetCinta(cDer), nullptr);
       }},
      {"520 pattern header and block",
       "[Opciones]\nVersionId=520\n[Materiales]\nN=1\n1=1000;1000\n[Piezas]\nN=1\n1=100;100;6\n"
       "[Patrones]\nN=1\n1=3.5;4;3;4;1;(1;2;3;0;)\n",
       [](TVix &V) {
         TPatron *P = V.GetPatron(1);
         // This header has five fields, not seven: the trivial repetitions and the active flag are
         // absent, and the material number comes fifth. Read with the version 600 layout, the
         // fields would not fit.
         EXPECT_EQ(P->GetMaterial(), V.GetMaterial(1));
         EXPECT_DOUBLE_EQ(P->GetRepTeorica(), 3.5);
         EXPECT_EQ(P->GetRepExceso(), 4);
         EXPECT_EQ(P->GetRepDefecto(), 3);
         EXPECT_EQ(P->GetRepExacta(), 4);
         EXPECT_EQ(P->GetRaiz()->GetPieza(), V.GetPieza(1));
         EXPECT_EQ(P->GetRaiz()->GetCX(), 2);
         EXPECT_EQ(P->GetRaiz()->GetCY(), 3);
         EXPECT_TRUE(P->GetActivo()) << "before 600 every pattern is visible";
       }},
      {"480: the rounding criterion counted from 1",
       "[Opciones]\nVersionId=480\nCriterioRedondeo=2\n",
       [](TVix &V) { EXPECT_EQ(V.GetCalculo()->GetCriteRed(), 1); }},
      {"550: cost per area unit",
       "[Opciones]\nVersionId=550\n[Materiales]\nN=1\n1=2000;3000;1;m;;1;12\n",
       [](TVix &V) { EXPECT_EQ(V.GetMaterial(1)->GetCosto(), 6 * 120000) << "6 square consumption units"; }},
      {"560: cost of one unit",
       "[Opciones]\nVersionId=560\n[Materiales]\nN=1\n1=2000;3000;1;m;;1;12\n",
       [](TVix &V) { EXPECT_EQ(V.GetMaterial(1)->GetCosto(), 120000); }},
      {"480: the old tree syntax and solution section",
       "[Opciones]\nVersionId=480\n[Materiales]\nN=1\n1=1000;500\n[Piezas]\nN=1\n1=300;250;2\n"
       "[Solucion]\nCantPatrones=1\nRedondeo=2\n"
       "Patron1=2;2;2;2;0;0;1;(1000;500;1;0;0;0;0;0;(600;500;0;0;0;-1;2;1()())(400;500;0;0;0;0;0;0()()))\n",
       [](TVix &V) {
         EXPECT_EQ(V.GetRedondeo(), rExceso);
         TDravo *R = V.GetPatron(1)->GetRaiz();
         ASSERT_TRUE(R->GetEsDravoVer());
         // Old nodes store their own size but no cut position. It is taken from the first child:
         // 600 out of a sheet of 1000, which leaves the second child its 400.
         EXPECT_FLOAT_EQ(R->GetDim(), 600);
         EXPECT_EQ(R->GetIzq()->GetPieza(), V.GetPieza(1));
         // The old syntax also marks rotation by a negative piece number; here -1;2;1 is piece 1
         // turned, two across and one up.
         EXPECT_TRUE(R->GetIzq()->GetRotar90());
         EXPECT_EQ(R->GetIzq()->GetCX(), 2);
         EXPECT_TRUE(R->GetDer()->GetEsSobrante());
       }},
      {"below 530: settings in internal units, a maximum cut at the limit is none",
       "[Opciones]\nVersionId=505\nPrecision=1\nChequearAnchoDravo=1\nAnchoDravo=35\nChequearDravoMaximo=1\n"
       "DravoMaximo=16777215\nChequearNivelDravo=1\nNivelDravo=255\n",
       [](TVix &V) {
         // The kerf is in internal units, 35 / 10 = 3.5, and counts because its Chequear key is 1.
         // The next case leaves that key out, and the same 35 is then ignored.
         EXPECT_FLOAT_EQ(V.GetTecnologia()->GetDistanciaPiezas(), 3.5);
         // The largest cut and the level are both written at their upper limits here, 16777215 and
         // 255. Such a limit is turned into 0, meaning no limit, and is not scaled like the kerf.
         EXPECT_FLOAT_EQ(V.GetTecnologia()->GetDravoMaximo(), 0);
         EXPECT_EQ(V.GetTecnologia()->GetNivelDravo(), 0);
       }},
      {"below 510: an unchecked kerf keeps the job's value",
       "[Opciones]\nVersionId=505\nAnchoDravo=35\n",
       [](TVix &V) { EXPECT_FLOAT_EQ(V.GetTecnologia()->GetDistanciaPiezas(), 0); }},
      {"below 600 the formats stay the job's",
       "[Opciones]\nVersionId=590\nFormatoRefPieza=otro\n",
       [](TVix &V) { EXPECT_EQ(V.GetSalida()->GetFormato(fsRefPieza), TSalida::FormatosDef()[fsRefPieza]); }},
      {"below 500: feet and inches always show the inch sign",
       "[Opciones]\nVersionId=480\nTipoUnidad=2\nNombreUnidad=pies\n",
       [](TVix &V) {
         // The unit name in the text is pies, yet the symbol must be the inch sign, so the kind of
         // unit wins over the name at this version.
         EXPECT_EQ(V.GetUnidades()->GetTipoUM(), uPiePulgadaDec);
         EXPECT_EQ(V.GetUnidades()->GetSimboloUM(), "\"");
       }},
      {"below 510: the consumption unit and the annulled patterns",
       "[Opciones]\nVersionId=505\nEquivalenciaUA=100\nNombreUA=cm2\nFiltrarPatronesNulos=1\n",
       [](TVix &V) {
         // The older keys EquivalenciaUA and NombreUA fill the same settings that later texts
         // write as RazonEscalaUC and NombreUC.
         EXPECT_DOUBLE_EQ(V.GetUnidades()->GetRazonEscalaUC(), 100);
         EXPECT_EQ(V.GetUnidades()->GetSimboloUC(), "cm2");
         EXPECT_TRUE(V.GetSalida()->GetOpcion(osPatronesNulos));
       }},
      {"the consumption symbol: the first escape a blank, no semicolons",
       "[Opciones]\nVersionId=600\nNombreUC=\\4m;2\\4\n",
       [](TVix &V) { EXPECT_EQ(V.GetUnidades()->GetSimboloUC(), " m2\\4"); }},
      {"501: the minimum remnant is ResiduoMinimo, checked margins kept",
       "[Opciones]\nVersionId=501\nPrecision=1\nChequearResiduoMinimo=1\nResiduoMinimo=70\nSobranteMinimo=90\n"
       "ChequearMargenes=1\nMaterialesConMargen=1,1,1,1\nMargenIzq=50\nMargenDer=20\n",
       [](TVix &V) {
         // Both remnant keys are present with different values so that the result tells which one
         // was used: 70 / 10 = 7, where SobranteMinimo would have given 9.
         EXPECT_FLOAT_EQ(V.GetTecnologia()->GetSobranteMinimo(), 7);
         EXPECT_FLOAT_EQ(V.GetTecnologia()->GetMargen(mIzq), 5);
         EXPECT_FLOAT_EQ(V.GetTecnologia()->GetMargen(mDer), 2);
       }},
      {"below 510: unchecked margins are discarded",
       "[Opciones]\nVersionId=505\nMargenIzq=50\n",
       [](TVix &V) { EXPECT_FLOAT_EQ(V.GetTecnologia()->GetMargen(mIzq), 0); }},
      {"calculation and printer settings",
       "[Opciones]\nVersionId=600\nSolucionTeorica=0\nMantenerPatronesActuales=1\nNivelOptimizacionFinal=3\n"
       "CriterioCompletamiento=1\nAutoAjustePatrones=0\nPaperLength=29.7\nPrinterIndex=-1\nBarras=1\n",
       [](TVix &V) {
         EXPECT_FALSE(V.GetCalculo()->GetOpcion(ocFaseTeo));
         EXPECT_TRUE(V.GetCalculo()->GetOpcion(ocMantenerPatrones));
         EXPECT_EQ(V.GetCalculo()->GetNivelFinal(), 3);
         EXPECT_EQ(V.GetCalculo()->GetCriteComp(), ccPonderarCostoAprov);
         EXPECT_FALSE(V.GetSalida()->GetOpcion(osAjustarDravos));
         EXPECT_DOUBLE_EQ(V.GetSalida()->GetImpresora().PaperLength, 29.7);
         // A negative index is a valid value here and must not be taken for damage. The paper
         // length is likewise kept as written, without scaling by the precision.
         EXPECT_EQ(V.GetSalida()->GetImpresora().PrinterIndex, -1);
         EXPECT_TRUE(V.GetEsBarras());
       }},
      {"480: a horizontal cut sits at its first child's width",
       "[Opciones]\nVersionId=480\n[Materiales]\nN=1\n1=1000;500\n[Solucion]\nCantPatrones=1\n"
       "Patron1=1;1;1;1;0;0;1;(1000;500;-1;0;0;0;0;0;(1000;200;0;0;0;0;0;0()())(1000;300;0;0;0;0;0;0()()))\n",
       [](TVix &V) {
         TDravo *R = V.GetPatron(1)->GetRaiz();
         ASSERT_TRUE(R->GetEsDravoHor());
         // For a horizontal cut the first child's width counts, 200, not its length, which is the
         // full 1000 of the sheet.
         EXPECT_FLOAT_EQ(R->GetDim(), 200);
       }},
      {"missing sections and keys: an empty job", "[Opciones]\n",
       [](TVix &V) {
         EXPECT_EQ(V.GetPiezas()->Contador(), 0);
         // A text without VersionId still counts as an old job; the [Opciones] section alone makes
         // it one.
         EXPECT_TRUE(V.VersionVieja);
       }},
      {"a decimal comma, an empty width and a non-number count",
       "[Opciones]\nVersionId=600\nPrecision=1\n[Piezas]\nN=1\n1=12,5;;muchas\n",
       [](TVix &V) {
         EXPECT_FLOAT_EQ(V.GetPieza(1)->GetLargo(), 12.5);
         EXPECT_FLOAT_EQ(V.GetPieza(1)->GetAncho(), 0);
         // A count that is no number reads as 0, whereas a length such as abc makes the whole file
         // refused. The two fields must not share one strict reader.
         EXPECT_EQ(V.GetPieza(1)->GetCantidad(), 0);
       }},
  };
  for (const TCasoValor &C : Casos) {
    // A new job for each case keeps settings of one text from leaking into the next, since many
    // cases rely on keys that are absent.
    TVix V;
    V.Abrir(Escribir(C.Texto));
    EXPECT_TRUE(V.VersionVieja) << C.Caso;
    C.Comprobar(V);
  }
}

TEST_F(FixtureTexto, DamagedTextsAreRefused) {
  // This text is complete and valid, with one band, group, material and piece. Cases that append a
  // [Patrones] section to it can therefore fail only through that section, and a reference to
  // number 2 is sure to name nothing.
  const std::string Base = "[Opciones]\nVersionId=600\n[CintasCantear]\nN=1\n1=c\n[Grupos]\nN=1\n1=g\n"
                           "[Materiales]\nN=1\n1=1000;500\n[Piezas]\nN=1\n1=100;100;1\n";
  // The cases aim at separate checks: structure of the tree, references, counts, ranges of
  // enumerations and ranges of number types. For example, 1e39 fits a double but exceeds the
  // largest single, about 3.4e38, so it has to be caught before narrowing.
  const std::pair<const char *, std::string> Casos[] = {
      {"no options: no job at all", "no es un trabajo"},
      {"items without options", "[Piezas]\nN=1\n1=1;1\n"},
      {"no tree", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;1;1\n"},
      {"header too short", Base + "[Patrones]\nN=1\n1=1;1;1;(0;0;0;0;)\n"},
      {"header not a number", Base + "[Patrones]\nN=1\n1=x;1;1;1;0;1;1;(0;0;0;0;)\n"},
      {"tree field not a number", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;1;1;(a;1;1;0;)\n"},
      {"tree without its )", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;1;1;(0;0;0;0;\n"},
      {"cut with one child", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;1;1;(0;1;10;0;(0;0;0;0;))\n"},
      {"cut of an unknown direction", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;1;1;(0;2;10;0;(0;0;0;0;)(0;0;0;0;))\n"},
      {"cut beyond the number range", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;1;1;(0;1;99999999999;0;)\n"},
      {"negative block count", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;1;1;(1;-1;1;0;)\n"},
      {"pattern material naming none", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;2;1;(0;0;0;0;)\n"},
      {"tree piece naming none", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;1;1;(-2;1;1;0;)\n"},
      {"old tree cut with one child",
       "[Opciones]\nVersionId=480\n[Materiales]\nN=1\n1=10;10\n[Solucion]\nCantPatrones=1\n"
       "Patron1=1;1;1;1;0;0;1;(10;10;1;0;0;0;0;0;(5;10;0;0;0;0;0;0()()))\n"},
      {"old tree field not a number",
       "[Opciones]\nVersionId=480\n[Materiales]\nN=1\n1=10;10\n[Solucion]\nCantPatrones=1\n"
       "Patron1=1;1;1;1;0;0;1;(10;x;0;0;0;0;0;0()())\n"},
      {"band naming none", "[Opciones]\n[CintasCantear]\nN=1\n1=c\n[Piezas]\nN=1\n1=1;1;1;p;;1;1;2\n"},
      {"band not a number", "[Opciones]\n[CintasCantear]\nN=1\n1=c\n[Piezas]\nN=1\n1=1;1;1;p;;1;1;uno\n"},
      {"group naming none", "[Opciones]\nVersionId=600\n[Piezas]\nN=1\n1=1;1;1;p;;1;1;0;0;0;0;1\n"},
      {"material group naming none", "[Opciones]\n[Materiales]\nN=1\n1=1;1;1;m;;1;0;0;0;0;0;-1\n"},
      {"count beyond the lines", "[Opciones]\n[Piezas]\nN=1000000000\n1=1;1\n"},
      {"negative count", "[Opciones]\n[Piezas]\nN=-1\n"},
      {"count not a number", "[Opciones]\n[Piezas]\nN=dos\n1=1;1\n"},
      {"version not a number", "[Opciones]\nVersionId=seis\n"},
      {"precision out of range", "[Opciones]\nPrecision=9\n"},
      {"unit kind out of range", "[Opciones]\nTipoUnidad=7\n"},
      {"cut kind out of range", "[Opciones]\nBarras=2\n"},
      {"criterion out of range", "[Opciones]\nCriterioOptimizacion=5\n"},
      {"old rounding criterion out of range", "[Opciones]\nVersionId=480\nCriterioRedondeo=9\n"},
      {"rounding state out of range", "[Opciones]\nVersionId=600\n[Patrones]\nRedondeo=9\n"},
      {"zero consumption ratio", "[Opciones]\nRazonEscalaUC=0\n"},
      {"kerf beyond a single", "[Opciones]\nVersionId=600\nAnchoDravo=1e300\n"},
      {"margin beyond a single", "[Opciones]\nVersionId=600\n[Materiales]\nN=1\n1=1;1;1;m;;1;0;1e39\n"},
      {"length not a length", "[Opciones]\nVersionId=600\n[Materiales]\nN=1\n1=abc;1\n"},
      {"length beyond a single", "[Opciones]\nVersionId=600\n[Materiales]\nN=1\n1=1e300;1\n"},
      {"cost beyond the currency", "[Opciones]\nVersionId=600\n[Materiales]\nN=1\n1=1;1;1;m;;1;1e300\n"},
      {"combination out of range", "[Opciones]\n[Grupos]\nN=1\n1=g;;;1;;9\n"},
      {"a tree too deep", Base + "[Patrones]\nN=1\n1=1;1;1;1;0;1;1;" + [] {
         // The lambda is called at once and yields 5000 nested cuts. Such a text has to end in the
         // ordinary refusal, not in an exhausted stack.
         std::string T;
         for (int I = 0; I < 5000; ++I)
           T += "(0;1;1;0;";
         return T;
       }() + "\n"},
  };
  for (const auto &[Caso, Texto] : Casos)
    Rechazado(Escribir(Texto), Caso);
}

TEST_F(FixtureTexto, AnOptionThatDoesNotReadTakesItsDefaultAndIsNamedInTheHistory) {
  // The defaults are taken from a new job and not written as literals, so a changed default does
  // not break this test.
  TVix Nuevo; // the defaults a new job starts from
  const float Kerf = Nuevo.GetTecnologia()->GetDistanciaPiezas();
  const int32_t Nivel = Nuevo.GetTecnologia()->GetNivelDravo();
  const bool Rotar = Nuevo.GetTecnologia()->GetRotarPiezas();
  // Checks that compare with a default capture the locals above by reference, so the table must
  // stay in this scope. A value that is a number but does not fit its setting, such as 1e300 for
  // the kerf, is refused elsewhere; 1e999 overflows even a double and counts as unreadable.
  struct {
    const char *Caso, *Linea;
    std::function<void(TVix &)> Comprobar;
    bool Nombrada; // the history names the key
  } Casos[] = {
      {"bad integer", "NivelDravo=dos", [&](TVix &V) { EXPECT_EQ(V.GetTecnologia()->GetNivelDravo(), Nivel); }, true},
      {"bad number", "AnchoDravo=ancho",
       [&](TVix &V) { EXPECT_FLOAT_EQ(V.GetTecnologia()->GetDistanciaPiezas(), Kerf); }, true},
      {"bad Boolean", "RotarPiezas=si", [&](TVix &V) { EXPECT_EQ(V.GetTecnologia()->GetRotarPiezas(), Rotar); }, true},
      {"number beyond a double", "AnchoDravo=1e999",
       [&](TVix &V) { EXPECT_FLOAT_EQ(V.GetTecnologia()->GetDistanciaPiezas(), Kerf); }, true},
      {"empty value", "NivelDravo=", [&](TVix &V) { EXPECT_EQ(V.GetTecnologia()->GetNivelDravo(), Nivel); }, false},
      {"good value", "AnchoDravo=3,5", [](TVix &V) { EXPECT_FLOAT_EQ(V.GetTecnologia()->GetDistanciaPiezas(), 3.5); },
       false},
  };
  for (const auto &C : Casos) {
    TVix V;
    // The first literal is wrapped in std::string because two character pointers cannot be joined
    // with +. The material and the piece follow the bad option to show that reading goes on.
    V.Abrir(Escribir(std::string("[Opciones]\nVersionId=600\nPrecision=1\n") + C.Linea +
                     "\n[Materiales]\nN=1\n1=1000;500\n[Piezas]\nN=1\n1=100;100;1\n"));
    EXPECT_EQ(V.GetPiezas()->Contador(), 1) << C.Caso << ": the rest of the file is read";
    EXPECT_EQ(V.GetMateriales()->Contador(), 1) << C.Caso;
    C.Comprobar(V);
    // The key is the part before the equals sign: NivelDravo=dos gives NivelDravo.
    const std::string Clave = std::string(C.Linea).substr(0, std::string(C.Linea).find('='));
    size_t Nombran = 0;
    for (const std::string &L : V.GetHis())
      Nombran += L.find("Valor ilegible de la opción " + Clave + ": se toma el valor por defecto") != std::string::npos;
    // The count must be exactly 1, so a key named twice also fails. An empty value takes the
    // default silently and expects 0.
    EXPECT_EQ(Nombran, C.Nombrada ? 1u : 0u) << C.Caso;
  }
  // A key read twice (the oldest files' unit kind) is named once.
  TVix V;
  V.Abrir(Escribir("[Opciones]\nVersionId=480\nTipoUnidad=pies\n"));
  std::string Todas;
  for (const std::string &L : V.GetHis())
    Todas += L + "\n";
  // The whole history is counted, so this also requires that opening adds no other line to it.
  EXPECT_EQ(V.GetHis().size(), 1u) << Todas;
}

TEST_F(FixtureTexto, TruncatedFiles) {
  // Cut anywhere, the job opens or is refused cleanly; cut within the last
  // pattern line, it is always refused.
  size_t Ultima = TrabajoCompleto.rfind("2=1;");
  // Steps of 7 bytes keep the run short while the cuts still fall inside keys, values, escapes and
  // line ends.
  for (size_t Largo = 1; Largo < TrabajoCompleto.size(); Largo += 7) {
    std::string Ruta = Escribir(TrabajoCompleto.substr(0, Largo));
    // From one byte past "2=" the value has begun, and up to the closing parenthesis it is
    // incomplete. The upper bound leaves out the cuts that lose just line-end bytes, where the
    // pattern is already whole.
    if (Largo > Ultima + 2 && Largo < TrabajoCompleto.size() - 2) {
      Rechazado(Ruta, "cut at " + std::to_string(Largo));
      continue;
    }
    TVix V;
    // Either outcome is accepted here, because a cut between items can leave a valid shorter job.
    // An exception of another type is not caught and fails the test.
    try {
      V.Abrir(Ruta);
    } catch (const EArchivoCorrupto &) {
      EXPECT_EQ(V.GetPiezas()->Contador(), 0) << Largo;
      EXPECT_TRUE(V.GetArchivo().empty()) << Largo;
    }
  }
}

} // namespace
