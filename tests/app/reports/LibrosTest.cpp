// LibrosTest.cpp - the workbook layer: books written here and read by
// openpyxl, books written by openpyxl and read here, damaged files, the
// content's end as the import sees it, and scripts that read and write cells.
#include "reports/Excel.h"
#include "reports/ServiciosExcel.h"

#include "LibrosPrueba.h"
#include "PartesLibro.h"

#include "model/AplDravo.h"
#include "model/Vixorio.h"
#include "script/Teskal.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QString Q(const std::string &S) { return QString::fromStdString(S); }

// The cells openpyxl read of a sheet: coordinate -> [type, value].
std::map<QString, QJsonArray> Celdas(const QJsonObject &Libro, const QString &Hoja) {
  // Each entry of the script's list is [coordinate, type, value]. An unknown sheet gives an empty
  // map, and looking up a missing cell with [] gives an empty array, so the comparison fails
  // instead of throwing.
  std::map<QString, QJsonArray> R;
  for (const QJsonValue &C : Libro["cells"].toObject()[Hoja].toArray())
    R[C.toArray()[0].toString()] = QJsonArray{C.toArray()[1], C.toArray()[2]};
  return R;
}

// Sets the type and the points; the other fields keep their defaults until the test changes them.
TFiguraXls Figura(TFiguraXls::TTipo Tipo, std::vector<std::pair<double, double>> Puntos) {
  TFiguraXls F;
  F.Tipo = Tipo;
  F.Puntos = std::move(Puntos);
  return F;
}

class Libros : public ::testing::Test {
protected:
  // googletest builds the fixture anew for each test, so every test has a folder of its own,
  // removed at its end.
  QTemporaryDir Carpeta;
  std::string Ruta(const char *Nombre) const { return Carpeta.filePath(Nombre).toStdString(); }
};

TEST_F(Libros, WrittenBookReadsBackIndependently) {
  TLibroXls L;
  THojaXls &P = L.AgregarHoja("Piezas");
  P.PonerValor(1, 1, Variant("Piezas"));
  P.Combinar({1, 1, 1, 3});
  TEstiloCeldaXls Titulo;
  Titulo.Negrita = Titulo.Bordes = Titulo.Centrado = true;
  Titulo.ColorFondo = 0xF0CAA6;
  P.PonerEstilo({1, 1, 1, 3}, Titulo);
  P.PonerValor(2, 1, Variant("Código ñ"));
  P.PonerValor(2, 2, Variant(2440.5));
  P.PonerValor(2, 3, Variant(true));
  P.PonerValor(3, 2, Variant(int32_t(7)));
  THojaXls &D = L.AgregarHoja("Patrón 1");
  // The line runs from lower right to upper left, so its first point is not the top left corner of
  // its box.
  D.Figuras.push_back(Figura(TFiguraXls::fxLinea, {{30, 40}, {10, 20}}));
  TFiguraXls Rect = Figura(TFiguraXls::fxRectangulo, {{10, 10}, {100, 50}});
  Rect.Relleno = TFiguraXls::rxTrama;
  Rect.Trama = 26;
  Rect.ColorFondoTrama = 0x0000FF; // red, as 0x00BBGGRR
  D.Figuras.push_back(Rect);
  TFiguraXls Poli = Figura(TFiguraXls::fxPolilinea, {{0, 0}, {5, 9}, {12, 3}});
  Poli.Formato = false;
  D.Figuras.push_back(Poli);
  TFiguraXls Texto = Figura(TFiguraXls::fxTexto, {{10, 10}, {60, 30}});
  // The line break must come back as two paragraphs of the text box.
  Texto.Texto = "P1\n200 x 100";
  D.Figuras.push_back(Texto);
  // Grouping puts the four figures of this sheet under a single anchor. The next sheet has one
  // figure and does not ask for a group.
  D.Agrupada = true;
  L.AgregarHoja("Suelta").Figuras.push_back(Figura(TFiguraXls::fxRectangulo, {{1, 1}, {2, 2}}));
  // Sheets count from 1 here, so this makes "Piezas" active although two sheets were added after
  // it.
  L.SetHojaActiva(1);
  TExcel X;
  // Saving changes the extension and stores the name really used in L.Archivo, which is what the
  // reader opens next.
  X.GuardarLibro(L, Ruta("libro.xls"));
  EXPECT_EQ(L.Archivo, Ruta("libro.xlsx")) << "an old .xls name is written as .xlsx";

  QJsonObject J = LibrosPrueba::Leer(Q(L.Archivo));
  EXPECT_EQ(J["sheets"].toArray(), (QJsonArray{"Piezas", "Patrón 1", "Suelta"}));
  EXPECT_EQ(J["active"].toString(), "Piezas");
  auto C = Celdas(J, "Piezas");
  EXPECT_EQ(C["A1"], (QJsonArray{"s", "Piezas"}));
  EXPECT_EQ(C["A2"], (QJsonArray{"s", "Código ñ"}));
  EXPECT_EQ(C["B2"], (QJsonArray{"n", 2440.5}));
  EXPECT_EQ(C["C2"], (QJsonArray{"b", true}));
  EXPECT_EQ(C["B3"], (QJsonArray{"n", 7}));
  EXPECT_EQ(J["merged"].toObject()["Piezas"].toArray(), QJsonArray{"A1:C1"});
  EXPECT_TRUE(J["bold"].toObject()["Piezas"].toArray().contains("A1"));

  QJsonObject Dib = J["drawings"].toObject()["Patrón 1"].toObject();
  EXPECT_EQ(Dib["anchors"].toInt(), 1);
  // The list holds the number of shapes in each group, so one entry of 4 is a single group with
  // all the figures.
  EXPECT_EQ(Dib["groups"].toArray(), QJsonArray{4});
  QJsonArray Formas = Dib["shapes"].toArray();
  // Fatal, because the checks below index the four shapes.
  ASSERT_EQ(Formas.size(), 4);
  EXPECT_EQ(Formas[0].toObject()["kind"].toString(), "line");
  EXPECT_EQ(Formas[1].toObject()["kind"].toString(), "rect");
  EXPECT_EQ(Formas[1].toObject()["pattern"].toString(), "wdUpDiag");
  // The file writes colours as RRGGBB, so 0x0000FF in the program's order must come back as
  // FF0000.
  EXPECT_EQ(Formas[1].toObject()["patternBack"].toString(), "FF0000");
  EXPECT_EQ(Formas[2].toObject()["kind"].toString(), "freeform");
  EXPECT_EQ(Formas[3].toObject()["kind"].toString(), "textbox");
  EXPECT_EQ(Formas[3].toObject()["paragraphs"].toArray(), (QJsonArray{"P1", "200 x 100"}));
  QJsonObject Suelta = J["drawings"].toObject()["Suelta"].toObject();
  EXPECT_EQ(Suelta["anchors"].toInt(), 1);
  EXPECT_TRUE(Suelta["groups"].toArray().isEmpty()) << "a single shape is not grouped";
  // A sheet without figures gets no drawing at all.
  EXPECT_FALSE(J["drawings"].toObject().contains("Piezas"));
}

TEST_F(Libros, BookWrittenByOpenpyxlReadsHere) {
  // The null in row 2 leaves a blank cell, and the "12" in quotes has to stay apart from the
  // number 12 beside it. "active" counts from 0, so 1 means Datos, the second sheet, while Hoja(1)
  // further down is Uno, the first.
  QJsonObject Desc{{"sheets", QJsonArray{QJsonObject{{"name", "Uno"}, {"rows", QJsonArray{}}},
                                         QJsonObject{{"name", "Datos"},
                                                     {"rows", QJsonArray{QJsonArray{"Código", "Largo", true},
                                                                         QJsonArray{"P1", 2440.5, QJsonValue()},
                                                                         QJsonArray{"", 12, "12"}}}}}},
                   {"active", 1}};
  LibrosPrueba::Escribir(Desc, Q(Ruta("openpyxl.xlsx")));
  std::unique_ptr<TLibroXls> L = LeerArchivoXlsx(Ruta("openpyxl.xlsx"));
  ASSERT_EQ(L->ContadorHojas(), 2);
  EXPECT_EQ(L->HojaActiva()->GetNombre(), "Datos");
  const THojaXls &H = *L->HojaActiva();
  EXPECT_EQ(H.Valor(1, 1).ComoTexto(), "Código");
  EXPECT_EQ(H.Valor(1, 3).GetTipo(), TTipoVar::Boolean);
  // Numbers are read as doubles, whether the file holds 2440.5 or a whole 12.
  EXPECT_EQ(H.Valor(2, 2).GetTipo(), TTipoVar::Double);
  EXPECT_DOUBLE_EQ(H.Valor(2, 2).ComoDouble(), 2440.5);
  EXPECT_TRUE(H.Valor(2, 3).EsVacio());
  EXPECT_EQ(H.Valor(3, 2).ComoDouble(), 12);
  EXPECT_TRUE(H.Valor(3, 3).EsTexto()) << "a text that looks like a number stays a text";
  // A sheet with no rows is read as a sheet without cells, not as an error.
  EXPECT_TRUE(L->Hoja(1)->GetCeldas().empty());
}

TEST_F(Libros, DamagedFilesAreRefusedWithTheReason) {
  // A real book to damage.
  TLibroXls Bueno;
  Bueno.AgregarHoja("Hoja1").PonerValor(1, 1, Variant("x"));
  // The damage is done to a book that this program wrote itself, kept in memory, so no file is
  // needed for the cases below.
  std::string Datos = EscribirLibroXlsx(Bueno);
  struct TCaso {
    const char *Nombre;
    std::string Bytes;
    const char *Motivo;
  } Casos[] = {
      {"empty", "", "no es un libro de Excel (.xlsx)"},
      {"text", "Piezas;Largo\nP1;200\n", "no es un libro de Excel (.xlsx)"},
      {"cut in half", Datos.substr(0, Datos.size() / 2), ""},
      {"garbled inside", [&] {
         // Works on a copy, so Datos stays whole. The first and last 200 bytes are left alone,
         // which keeps the ZIP signature and the end record in place and takes the damage to what
         // lies between them. The book has to be longer than 200 bytes, since the subtraction is
         // unsigned.
         std::string D = Datos;
         for (size_t I = 200; I < D.size() - 200; I += 97)
           D[I] = static_cast<char>(D[I] ^ 0x5A);
         return D;
       }(), ""},
  };
  for (const TCaso &C : Casos) {
    // Reading must end in EExcel: a normal return is reported as a failure, and another type of
    // exception leaves the loop and fails the test.
    try {
      LeerLibroXlsx(C.Bytes);
      ADD_FAILURE() << C.Nombre << " was read";
    } catch (const EExcel &E) {
      std::string M = E.what();
      // rfind with position 0 asks whether the message starts with this text.
      EXPECT_EQ(M.rfind("El libro de Excel no se puede leer: ", 0), 0u) << C.Nombre << ": " << M;
      // The two damaged books have no Motivo. An empty text is found in any message, so for them
      // the common beginning is all that is checked.
      EXPECT_NE(M.find(C.Motivo), std::string::npos) << C.Nombre << ": " << M;
    }
  }
  EXPECT_THROW(LeerArchivoXlsx(Ruta("no-existe.xlsx")), EExcel);
}

// Peak memory of the process so far, in MB.
long MemoriaMaximaMB() {
  // Linux gives ru_maxrss in kilobytes. It is a peak that does not go down when memory is freed,
  // so the difference of two calls is the growth beyond the earlier peak.
  rusage U;
  getrusage(RUSAGE_SELF, &U);
  return U.ru_maxrss / 1024;
}

TEST_F(Libros, SmallBooksThatAmplifyAreRefusedWithinTheirBounds) {
  // One string of the longest length a cell holds, named by cell after cell:
  // each cell keeps its own copy, so the text the cells hold is bounded.
  const std::string Largo = "<si><t>" + std::string(MaxLargoTextoCelda, 'x') + "</t></si>";
  // One shared string, and 1000 rows of 100 cells that all name it by index 0. The file stays
  // small, while a copy for each of the 100,000 cells would need 100,000 times the longest text.
  std::string Filas;
  for (int32_t F = 1; F <= 1000; ++F) {
    Filas += "<row>";
    for (int32_t C = 0; C < 100; ++C)
      Filas += "<c t=\"s\"><v>0</v></c>";
    Filas += "</row>";
  }
  const std::string Amplificador = PartesLibro::Zip(PartesLibro::LibroMinimo(Filas, Largo));
  // Without this check an empty archive would be refused too, but for another reason than the one
  // tested.
  ASSERT_FALSE(Amplificador.empty());
  // Measured once the book is built, so the memory spent on building it is not charged to the
  // reader.
  const long Antes = MemoriaMaximaMB();
  try {
    LeerLibroXlsx(Amplificador);
    ADD_FAILURE() << "the amplifying book was read";
  } catch (const EExcel &E) {
    EXPECT_NE(std::string(E.what()).find("el libro excede el límite de 64 MB de texto en las celdas"), std::string::npos)
        << E.what();
  }
  // The refusal has to come while the texts are being added up; a check after copying them all
  // would show here as a far higher peak.
  EXPECT_LT(MemoriaMaximaMB() - Antes, 300) << "MB more than before the book";
  // Within the bound the same cells read, one copy each.
  std::string Pocas;
  for (int32_t C = 0; C < 100; ++C)
    Pocas += "<c t=\"s\"><v>0</v></c>";
  // 100 cells with the same longest text stay below the limit, so it is the total that is refused
  // and not the repetition or the length.
  auto L = LeerLibroXlsx(PartesLibro::Zip(PartesLibro::LibroMinimo("<row>" + Pocas + "</row>", Largo)));
  EXPECT_EQ(L->Hoja(1)->GetCeldas().size(), 100u);
  EXPECT_EQ(L->Hoja(1)->Valor(1, 100).ComoTexto().size(), MaxLargoTextoCelda);
}

TEST_F(Libros, FilesThatAreNoBookToReadAreRefusedAtOnce) {
  const std::string Fifo = Ruta("fifo.xlsx"), Grande = Ruta("grande.xlsx");
  // Opening a FIFO for reading waits until somebody writes to it, so the reader must look at the
  // kind of file first or this test would hang. /dev/zero is the opposite case, a source that has
  // no end.
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  std::ofstream(Grande, std::ios::binary) << "PK";
  // 64 MB is 67108864 bytes, so this file is one byte over the limit. Growing it with resize_file
  // spares writing the contents.
  std::filesystem::resize_file(Grande, (64u << 20) + 1);
  struct TCaso {
    const char *Nombre;
    std::string Archivo;
    const char *Razon;
  } Casos[] = {
      {"FIFO", Fifo, "no es un archivo regular"},
      {"device", "/dev/zero", "no es un archivo regular"},
      {"folder", Carpeta.path().toStdString(), "no es un archivo regular"},
      {"oversize", Grande, "supera el límite de 67108864 bytes"},
      {"missing", Ruta("falta.xlsx"), "No such file or directory"},
  };
  for (const TCaso &K : Casos) {
    try {
      LeerArchivoXlsx(K.Archivo);
      ADD_FAILURE() << K.Nombre << ": read";
    } catch (const EExcel &E) {
      // The message has to give both the reason and the path, so the user knows which file was
      // refused and why.
      EXPECT_NE(std::string(E.what()).find(K.Razon), std::string::npos) << K.Nombre << ": " << E.what();
      EXPECT_NE(std::string(E.what()).find(K.Archivo), std::string::npos) << K.Nombre << ": " << E.what();
    }
  }
}

TEST(HojaXls, ContentEndsAsCtrlArrowMovesWithinTheContent) {
  THojaXls H("H");
  // Column 1 holds two blocks, rows 1 to 3 and rows 6 to 7, with a gap at 4 and 5. Row 1 also has
  // content in columns 2 and 4, with a gap at 3.
  for (int32_t F : {1, 2, 3, 6, 7})
    H.PonerValor(F, 1, Variant(F));
  H.PonerValor(1, 2, Variant("b"));
  H.PonerValor(1, 4, Variant("d"));
  struct TCaso {
    // Inside a block the move stops at its end, 1 to 3. From the end of a block or from a gap it
    // goes to the next content, 3 or 4 to 6. The last cell stays where it is, 7 to 7, and with no
    // content at or below the start the answer is 0.
    int32_t Fila, Esperada;
  } Abajo[] = {{1, 3}, {3, 6}, {4, 6}, {6, 7}, {7, 7}, {8, 0}};
  for (const TCaso &C : Abajo)
    EXPECT_EQ(H.FinAbajo(C.Fila, 1), C.Esperada) << "from row " << C.Fila;
  // The same rule to the right: column 1 stops at 2, the end of its block, and column 2 jumps the
  // gap to 4.
  EXPECT_EQ(H.FinDerecha(1, 1), 2);
  EXPECT_EQ(H.FinDerecha(1, 2), 4);
  EXPECT_EQ(THojaXls("vacía").FinAbajo(1, 1), 0) << "an empty sheet has nothing to import";
}

TEST(LibroXls, SheetNamesTheFormatRefusesAreMadeFree) {
  TLibroXls L;
  L.AgregarHoja("Piezas");
  // Names are compared without regard to case, but the answer keeps the case asked for: "piezas"
  // gives "piezas2". Characters that are not allowed become "_", outer apostrophes go, and long
  // names are cut at 31 characters.
  struct TCaso {
    const char *Pedido, *Libre;
  } Casos[] = {
      {"Piezas", "Piezas2"},
      {"piezas", "piezas2"},
      {"a/b:c", "a_b_c"},
      {"'citado'", "citado"},
      {"", "Hoja"},
      {"Un nombre muy largo para una hoja de cálculo", "Un nombre muy largo para una ho"},
  };
  // NombreLibre proposes a name without adding a sheet, so "Piezas" is the one name taken in every
  // case.
  for (const TCaso &C : Casos)
    EXPECT_EQ(L.NombreLibre(C.Pedido), C.Libre) << C.Pedido;
  // AgregarHoja does not repair names: it throws on a forbidden character and on a name that
  // differs from an existing one just by case.
  EXPECT_THROW(L.AgregarHoja("a[1]"), EExcel);
  EXPECT_THROW(L.AgregarHoja("PIEZAS"), EExcel);
  // With "Piezas2" taken as well, the number goes on to 3.
  L.AgregarHoja(L.NombreLibre("Piezas"));
  EXPECT_EQ(L.NombreLibre("Piezas"), "Piezas3");
}

// Scripts work on the program's books through the application object.
class LibrosScripts : public Libros {
protected:
  TAplDravo Apl;
  TExcel Excel;
  TVix V;
  void SetUp() override {
    // The interpreter reaches the application through this static pointer. Apl dies with the
    // fixture, so TearDown has to clear it or it would dangle into the next test.
    TTeskal::FAplicacion = &Apl;
    EnlazarServiciosExcel(Apl, Excel);
  }
  void TearDown() override { TTeskal::FAplicacion = nullptr; }
  Variant Correr(const std::string &Fuente) {
    // Each call runs in a new interpreter. What one script leaves for the next, such as open books
    // and the active sheet, is kept in Excel.
    TTeskal T(&V);
    return T.Run(Fuente, false);
  }
  // Returns the message of the error. A script that succeeds gives "no error", so the search for
  // the expected text fails and the test shows it.
  std::string Error(const std::string &Fuente) {
    try {
      Correr(Fuente);
    } catch (const std::exception &E) {
      return E.what();
    }
    return "no error";
  }
};

TEST_F(LibrosScripts, CellsRoundTripThroughASavedFile) {
  std::string Archivo = Carpeta.filePath("celdas.xls").toStdString();
  // A column can be given as a letter or a number with the row as last argument, or together with
  // the row as in "C1". B2 is filled and then set to NIL, which must empty it again, and "12" in
  // quotes must stay a text.
  Correr("(SEA L (XLCREALIBRO)) (SEA H (XLHOJAACT))"
         "(XLPONCELDA H \"A\" \"doce\" 1) (XLPONCELDA H 2 3.5 1) (XLPONCELDA H \"C1\" \"12\")"
         "(XLPONCELDA H \"A\" 7 2) (XLPONCELDA H \"B\" \"borrada\" 2) (XLPONCELDA H \"B\" NIL 2)"
         "(XLPONCELDA H \"D\" V 2)"
         "(XLGUARDALIBRO \"" + Archivo + "\") (XLCIERRALIBRO)");
  EXPECT_EQ(Excel.ContadorLibros(), 0);
  // The name still ends in .xls as when it was saved; the book opens from the .xlsx file that was
  // really written.
  EXPECT_EQ(Correr("(XLABRELIBRO \"" + Archivo + "\")").ComoTexto(), "celdas.xlsx");
  struct TCaso {
    const char *Celda;
    TTipoVar Tipo;
    const char *Texto;
  } Casos[] = {
      {"\"A\" 1", TTipoVar::String, "doce"}, {"\"B1\"", TTipoVar::Double, "3.5"},
      {"3 1", TTipoVar::String, "12"},        {"\"A2\"", TTipoVar::Double, "7"},
      {"\"B\" 2", TTipoVar::Empty, ""},       {"\"D\" 2", TTipoVar::Boolean, nullptr},
      {"\"Z\" 99", TTipoVar::Empty, ""},
  };
  for (const TCaso &C : Casos) {
    Variant R = Correr(std::string("(XLLEECELDA (XLHOJAACT) ") + C.Celda + ")");
    EXPECT_EQ(R.GetTipo(), C.Tipo) << C.Celda;
    // D2 has no expected text, so its type alone is compared. An empty cell is compared as ""
    // without asking it for a text.
    if (C.Texto) {
      EXPECT_EQ(R.EsVacio() ? "" : R.ComoTexto(), C.Texto) << C.Celda;
    }
  }
  // And openpyxl sees the same cells.
  auto Vistas = Celdas(LibrosPrueba::Leer(Carpeta.filePath("celdas.xlsx")), "Hoja1");
  EXPECT_EQ(Vistas["A1"], (QJsonArray{"s", "doce"}));
  EXPECT_EQ(Vistas["C1"], (QJsonArray{"s", "12"}));
  EXPECT_EQ(Vistas["A2"], (QJsonArray{"n", 7}));
  // The erased cell is absent from the file, not stored as a blank one.
  EXPECT_EQ(Vistas.count("B2"), 0u);
}

TEST_F(LibrosScripts, SheetsAreAddedFoundAndDeletedByName) {
  // The steps build on each other and their order matters: each works on the book and the active
  // sheet left by the one before.
  EXPECT_EQ(Correr("(XLCREALIBRO)").ComoTexto(), "Libro1");
  // NIL in place of a book means the active one. Names come back as "[book]sheet", a form that
  // later calls accept as an argument.
  EXPECT_EQ(Correr("(XLADIHOJA NIL \"Costos\")").ComoTexto(), "[Libro1]Costos");
  EXPECT_EQ(Correr("(XLHOJAACT)").ComoTexto(), "[Libro1]Costos") << "a new sheet becomes the active one";
  EXPECT_EQ(Correr("(XLLEEHOJA \"Libro1\" 2)").ComoTexto(), "[Libro1]Hoja1") << "added before the active sheet";
  EXPECT_EQ(Correr("(XLHOJAACT \"Hoja1\")").ComoTexto(), "[Libro1]Hoja1");
  // Deleting a sheet returns the one that is active afterwards.
  EXPECT_EQ(Correr("(XLELIHOJA \"[Libro1]Costos\")").ComoTexto(), "[Libro1]Hoja1");
  // From here on "Hoja1" is alone in the book: the deleted sheet is not found, and the last sheet
  // cannot be deleted.
  EXPECT_NE(Error("(XLLEEHOJA NIL \"Costos\")").find("No existe la hoja \"Costos\""), std::string::npos);
  EXPECT_NE(Error("(XLELIHOJA)").find("Un libro debe contener al menos una hoja"), std::string::npos);
  EXPECT_NE(Error("(XLLEECELDA (XLHOJAACT) \"A0\")").find("La celda \"A0\" no es válida"), std::string::npos);
  EXPECT_NE(Error("(XLGUARDALIBRO)").find("no tiene nombre de archivo"), std::string::npos)
      << "a failed save is an error, never a silent success";
  // After the four refused calls the book is still open and active.
  EXPECT_EQ(Correr("(XLLIBROACT)").ComoTexto(), "Libro1");
}

TEST_F(LibrosScripts, ShowingAChangedBookWritesACopyNeverItsFile) {
  std::vector<std::string> Abiertos;
  // Records the path in place of starting a program, so the test sees which file would be shown.
  Excel.AbrirEnPrograma = [&](const std::string &A) { Abiertos.push_back(A); };
  Excel.CarpetaCopias = Carpeta.filePath("copias").toStdString();
  std::string Archivo = Ruta("propio.xlsx");
  Correr("(XLCREALIBRO) (XLGUARDALIBRO \"" + Archivo + "\") (XLVISIBLE T)");
  ASSERT_EQ(Abiertos.size(), 1u);
  EXPECT_EQ(Abiertos[0], Archivo) << "an unchanged book shows its own file";
  // Taken after the save and before the change, so that a later write to the book's own file would
  // show as a newer time.
  auto Antes = std::filesystem::last_write_time(Archivo);
  Correr("(XLPONCELDA (XLHOJAACT) \"A1\" 1) (XLVISIBLE T)");
  ASSERT_EQ(Abiertos.size(), 2u);
  // The changed book goes into the copies folder under its own file name, which shows the change
  // without saving it for the user.
  EXPECT_EQ(Abiertos[1], Carpeta.filePath("copias/propio.xlsx").toStdString());
  EXPECT_EQ(std::filesystem::last_write_time(Archivo), Antes);
}

} // namespace
