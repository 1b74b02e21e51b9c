// CamposTest.cpp - the data grid's rules: fields, categories, ranges, copies,
// value lists, clicks and sort ranges, with no display.
#include "grid/Campos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace {

// A grid over a small table of texts, as an owner would answer it.
struct TGridPrueba {
  TReglasGrid Grid;
  // Keys put the row first, while LeerCelda and EscribirCelda take the column first, so {2, 1}
  // here is what LeerCelda(1, 2) shows.
  std::map<std::pair<int, int>, std::string> Datos; // (row, field index)
  // Each write is logged as "row:field=value" in arrival order, so one comparison checks the
  // count, the order and the values.
  std::vector<std::string> Escrituras;

  explicit TGridPrueba(int Campos = 3) {
    // All the fields are added and named inside one update bracket, which must be closed before a
    // test uses the grid.
    Grid.Campos.ComenzarActualizacion();
    for (int I = 0; I < Campos; ++I)
      Grid.Campos.Agregar()->SetNombre("C" + std::to_string(I));
    Grid.Campos.FinalizarActualizacion();
    // Both handlers capture this, so the fixture must stay where it was built: a copy's handlers
    // would still use the first object's Datos. Indexing the map inserts an empty text for a cell
    // no test has set, so a read never fails.
    Grid.AlLeerCampo = [this](int32_t Fila, TCampo &C, std::string &V) { V = Datos[{Fila, C.Indice()}]; };
    Grid.AlEscribirCampo = [this](int32_t Fila, TCampo &C, const std::string &V) {
      Escrituras.push_back(std::to_string(Fila) + ":" + std::to_string(C.Indice()) + "=" + V);
      Datos[{Fila, C.Indice()}] = V;
    };
  }
};

} // namespace

TEST(CamposTest, AnchoBelowOneIsStoredAsSeventy) {
  TReglasGrid G;
  TCampo *C = G.Campos.Agregar();
  C->SetAncho(0);
  EXPECT_EQ(C->GetAncho(), 70);
  C->SetAncho(-5);
  EXPECT_EQ(C->GetAncho(), 70);
  C->SetAncho(40);
  EXPECT_EQ(C->GetAncho(), 40);
}

TEST(CamposTest, IDUsuarioDefaultsToTheIndexAndResolvesLazilyOnce) {
  TReglasGrid G;
  G.Campos.Agregar();
  TCampo *C = G.Campos.Agregar();
  EXPECT_EQ(C->GetIDUsuario(), 1);
  // An ID of -1 with a name set leaves the ID to be looked up. The handler is installed only
  // afterwards, so the answer has to come from a later GetIDUsuario.
  C->SetIDUsuario(-1);
  C->SetNombreID("Largo");
  int Preguntas = 0;
  G.AlLeerIDUsuario = [&](const std::string &N, int32_t &ID) {
    ++Preguntas;
    ID = N == "Largo" ? 0x400002 : -1;
  };
  EXPECT_EQ(C->GetIDUsuario(), 0x400002);
  EXPECT_EQ(C->GetIDUsuario(), 0x400002);
  // Two reads but one question: the resolved ID is kept, and the second read does not go back to
  // the owner.
  EXPECT_EQ(Preguntas, 1);
  EXPECT_EQ(G.CampoPorID(0x400002), C);
  EXPECT_EQ(G.CampoPorID(77), nullptr);
}

TEST(CamposTest, FullNameSplitsAtTheFirstPointAndDefaultsComeBack) {
  TReglasGrid G;
  TCampo *C = G.Campos.Agregar();
  // Only the first point separates, so the later one stays in the name. A full name with no point,
  // such as "Otro" below, empties the category instead of keeping the old one.
  C->SetNombreCompleto("Formato.Largo.mm");
  EXPECT_EQ(C->GetCategoria(), "Formato");
  EXPECT_EQ(C->GetNombre(), "Largo.mm");
  C->SetAncho(55);
  // Saves category, name, width and visibility as they stand here. The three changes that follow
  // are all undone by RestaurarDefecto.
  C->GuardarDefecto();
  C->SetNombreCompleto("Otro");
  EXPECT_EQ(C->GetCategoria(), "");
  C->SetVisible(false);
  C->SetAncho(90);
  C->RestaurarDefecto();
  EXPECT_EQ(C->NombreCompleto(), "Formato.Largo.mm");
  EXPECT_TRUE(C->GetVisible());
  EXPECT_EQ(C->GetAncho(), 55);
}

TEST(CamposTest, CategoriesOpenSectionsAtTheNextVisibleField) {
  TGridPrueba P(5);
  TReglasGrid &G = P.Grid;
  // A leading '-' or '+' is taken off the text and becomes alignment -1 or 1; with neither, the
  // alignment is 0.
  G.Campos[1]->SetCategoria("-Formato");
  G.Campos[1]->SetVisible(false); // carried to field 2
  G.Campos[3]->SetCategoria("+Resultados");
  G.Campos[4]->SetCategoria("Otros");
  G.SetCategorizar(true);
  // Fields 0, 2, 3 and 4 remain as columns 0 to 3. Sections count in columns, not field indexes,
  // so "Formato" covers only column 1 because field 3 opens the next one at column 2.
  ASSERT_EQ(G.ContadorVisibles(), 4);
  ASSERT_EQ(G.Secciones().size(), 3u);
  EXPECT_EQ(G.Secciones()[0].Texto, "Formato");
  EXPECT_EQ(G.Secciones()[0].Alineacion, -1);
  EXPECT_EQ(G.Secciones()[0].PrimeraColumna, 1); // field 2 is column 1
  EXPECT_EQ(G.Secciones()[0].UltimaColumna, 1);
  EXPECT_EQ(G.Secciones()[1].Texto, "Resultados");
  EXPECT_EQ(G.Secciones()[1].Alineacion, 1);
  EXPECT_EQ(G.Secciones()[2].Texto, "Otros");
  EXPECT_EQ(G.Secciones()[2].Alineacion, 0);
  // Without categorising there is no header.
  G.SetCategorizar(false);
  EXPECT_TRUE(G.Secciones().empty());
}

TEST(CamposTest, SectionsExtendOverFollowingFieldsWithoutCategory) {
  TGridPrueba P(4);
  TReglasGrid &G = P.Grid;
  G.Campos[1]->SetCategoria("Formato");
  G.SetCategorizar(true);
  // Field 0 comes before the first category and belongs to no section, while fields 2 and 3 join
  // the one opened by field 1.
  ASSERT_EQ(G.Secciones().size(), 1u);
  EXPECT_EQ(G.Secciones()[0].PrimeraColumna, 1);
  EXPECT_EQ(G.Secciones()[0].UltimaColumna, 3);
  // Widths: three columns of 70 plus a grid line each.
  EXPECT_EQ(G.Secciones()[0].Ancho, 3 * 71);
  // Scrolled one column to the right: the header follows.
  G.SetCamposFijos(1);
  // With column 0 fixed and scrolling starting at column 2, column 1 is out of view. The section
  // keeps only columns 2 and 3, hence 2 * 71 = 142.
  G.LeftCol = 2;
  G.ActualizarAnchosCabecera();
  EXPECT_EQ(G.Secciones()[0].Ancho, 2 * 71);
}

TEST(CamposTest, ResizingASectionSharesItsWidthWithIntegerDivision) {
  TGridPrueba P(3);
  TReglasGrid &G = P.Grid;
  G.Campos[1]->SetCategoria("Formato");
  G.SetCategorizar(true);
  std::vector<int> Cambios;
  // The owner is told once for each resized field, in order. Field 0 lies outside the section and
  // is not reported.
  G.AlCambiarAncho = [&](TCampo &C) { Cambios.push_back(C.Indice()); };
  // Two columns from x = 100 to x = 200: 101 pixels, 50 each.
  G.RedimensionarSeccion(0, 200, 100);
  // The right edge is passed before the left one. 101 / 2 gives 50, and the odd pixel is dropped
  // rather than given to a column.
  EXPECT_EQ(G.Campos[1]->GetAncho(), 50);
  EXPECT_EQ(G.Campos[2]->GetAncho(), 50);
  EXPECT_EQ(Cambios, (std::vector<int>{1, 2}));
}

TEST(CamposTest, FixedFieldsClampReadOnlyAndNeverHide) {
  TGridPrueba P(3);
  TReglasGrid &G = P.Grid;
  // With three fields the limit is 2, so at least one field is always left unfixed.
  G.SetCamposFijos(9);
  EXPECT_EQ(G.GetCamposFijos(), 2); // count - 1
  G.SetCamposFijos(1);
  TCampo *Fijo = G.Campos[0];
  // Neither setter has a visible effect while the field is fixed: it still reads as visible and
  // read-only.
  Fijo->SetVisible(false);
  Fijo->SetEstilo(ecLista);
  EXPECT_TRUE(Fijo->GetVisible());
  EXPECT_EQ(Fijo->GetEstilo(), ecSoloLectura);
  EXPECT_EQ(G.ColumnasFijas(), 1);
  // As many fixed fields as visible columns: none is fixed on screen.
  G.Campos[1]->SetVisible(false);
  G.Campos[2]->SetVisible(false);
  EXPECT_EQ(G.ContadorVisibles(), 1);
  EXPECT_EQ(G.ColumnasFijas(), 0);
}

TEST(CamposTest, RowCounterZeroLeavesOneEmptyRow) {
  TReglasGrid G;
  G.SetContadorFilas(0);
  EXPECT_EQ(G.GetContadorFilas(), 1);
  G.SetContadorFilas(5);
  EXPECT_EQ(G.GetContadorFilas(), 5);
  // Filas counts the title row as well, so five data rows make six.
  EXPECT_EQ(G.Filas, 6);
}

TEST(CamposTest, ReadingCellsGivesTitlesAndAsksTheOwner) {
  TGridPrueba P(2);
  P.Datos[{1, 1}] = "250";
  // Row 0 is the title row and gives the field's name without needing an entry in Datos.
  EXPECT_EQ(P.Grid.LeerCelda(1, 0), "C1");
  EXPECT_EQ(P.Grid.LeerCelda(1, 1), "250");
  EXPECT_EQ(P.Grid.LeerCelda(5, 1), ""); // beyond the visible columns
}

TEST(CamposTest, EditingARangeWritesEveryCellSkippingReadOnlyFields) {
  TGridPrueba P(4);
  P.Grid.Campos[2]->SetEstilo(ecSoloLectura);
  int Comienzos = 0, Finales = 0;
  // The bracket surrounds the whole range, not each cell, so six writes still give one begin and
  // one end.
  P.Grid.ComienzaEscritura = [&] { ++Comienzos; };
  P.Grid.FinalizaEscritura = [&] { ++Finales; };
  std::string Error;
  // Three rows by three columns, one of them read-only: six writes.
  ASSERT_TRUE(P.Grid.ConfirmarRango({1, 1, 3, 3}, "7", Error));
  // Writing goes down a column before moving to the next. Field 2 is passed over without stopping
  // the rest of the range.
  EXPECT_EQ(P.Escrituras,
            (std::vector<std::string>{"1:1=7", "2:1=7", "3:1=7", "1:3=7", "2:3=7", "3:3=7"}));
  EXPECT_EQ(Comienzos, 1);
  EXPECT_EQ(Finales, 1);
}

TEST(CamposTest, ARangeEditFailingHalfWayClosesItsBracketAndReports) {
  TGridPrueba P(3);
  // Goes up on begin and down on end, so zero afterwards shows that the end also ran on the
  // failing path.
  int Abiertos = 0;
  P.Grid.ComienzaEscritura = [&] { ++Abiertos; };
  P.Grid.FinalizaEscritura = [&] { --Abiertos; };
  // Replaces the fixture's handler. The range is left, top, right, bottom, so {1, 1, 1, 3} is rows
  // 1 to 3 of column 1, and the throw at row 2 means row 3 is never tried.
  P.Grid.AlEscribirCampo = [&](int32_t Fila, TCampo &, const std::string &) {
    if (Fila == 2)
      throw std::runtime_error("El valor \"x\" es incorrecto");
    P.Escrituras.push_back(std::to_string(Fila));
  };
  std::string Error;
  EXPECT_FALSE(P.Grid.ConfirmarRango({1, 1, 1, 3}, "x", Error));
  EXPECT_EQ(Error, "El valor \"x\" es incorrecto");
  EXPECT_EQ(Abiertos, 0);
  EXPECT_EQ(P.Escrituras, (std::vector<std::string>{"1"})); // the first cell stays written
}

TEST(CamposTest, AFailingBeginWritesNothing) {
  TGridPrueba P(2);
  bool Finalizado = false;
  // The begin itself throws, so the bracket never opened. The end must then not be called, and no
  // cell may be written.
  P.Grid.ComienzaEscritura = [] { throw std::runtime_error("Finalice el cálculo antes de realizar esta acción"); };
  P.Grid.FinalizaEscritura = [&] { Finalizado = true; };
  std::string Error;
  EXPECT_FALSE(P.Grid.ConfirmarRango({1, 1, 1, 1}, "5", Error));
  EXPECT_TRUE(P.Escrituras.empty());
  EXPECT_FALSE(Finalizado);
}

TEST(CamposTest, EditorChoiceAndValueLists) {
  TGridPrueba P(5);
  P.Grid.Campos[1]->SetEstilo(ecEllipsis);
  P.Grid.Campos[2]->SetEstilo(ecLista);
  P.Grid.Campos[3]->SetEstilo(ecSiNo);
  P.Grid.Campos[4]->SetEstilo(ecSoloLectura);
  int Preguntas = 0;
  P.Grid.AlLeerLista = [&](TCampo &C, std::vector<std::string> &L) {
    ++Preguntas;
    EXPECT_TRUE(L.empty()); // arrives cleared
    L = {"Roble", "Pino"};
    EXPECT_EQ(C.Indice(), 2);
  };
  EXPECT_EQ(P.Grid.TipoEditor(0), teNormal);
  EXPECT_EQ(P.Grid.TipoEditor(1), teEllipsis);
  EXPECT_EQ(P.Grid.TipoEditor(2), teLista);
  EXPECT_EQ(P.Grid.TipoEditor(3), teLista);
  // The yes/no list is built in, with "no" first. The owner is not asked, which the handler's
  // check on index 2 would catch.
  EXPECT_EQ(P.Grid.ListaEditor(3), (std::vector<std::string>{"no", "si"}));
  EXPECT_EQ(P.Grid.ListaEditor(2), (std::vector<std::string>{"Roble", "Pino"}));
  EXPECT_EQ(P.Grid.ListaEditor(2).size(), 2u); // filled each time
  EXPECT_EQ(Preguntas, 2);
  EXPECT_TRUE(P.Grid.ListaEditor(1).empty());
  EXPECT_FALSE(P.Grid.AbreConTecla(4));
  EXPECT_TRUE(P.Grid.AbreConTecla(1));
  // A read-only field is never written.
  P.Grid.EscribirCelda(4, 1, "x");
  EXPECT_TRUE(P.Escrituras.empty());
}

TEST(CamposTest, EnterMovesRightThenToColumnOneOfTheNextRow) {
  TGridPrueba P(3);
  P.Grid.SetContadorFilas(2);
  int32_t C = 1, F = 1;
  // Column and row are passed by reference and updated in place. Wrapping goes to column 1, not 0,
  // even though this grid has no fixed fields.
  P.Grid.MoverTrasEnter(C, F);
  EXPECT_EQ(C, 2);
  EXPECT_EQ(F, 1);
  P.Grid.MoverTrasEnter(C, F);
  EXPECT_EQ(C, 1);
  EXPECT_EQ(F, 2);
  // The last row's last column goes to column 1 of the same row.
  C = 2;
  P.Grid.MoverTrasEnter(C, F);
  EXPECT_EQ(C, 1);
  EXPECT_EQ(F, 2);
}

TEST(CamposTest, ClicksOnFixedCellsSelectWholeRowsAndColumns) {
  TGridPrueba P(4);
  P.Grid.SetCamposFijos(1);
  P.Grid.SetContadorFilas(5);
  TReglasGrid::TClicFijo R{};
  EXPECT_FALSE(P.Grid.ClicFijo(0, 0, false, R)); // the corner
  ASSERT_TRUE(P.Grid.ClicFijo(0, 3, false, R));  // a row
  EXPECT_TRUE(R.MoverAncla);
  // The anchor goes to the last column and the cursor to the first unfixed one, so together they
  // span row 3 from column 1 to 3.
  EXPECT_EQ(R.AnclaCol, 3);
  EXPECT_EQ(R.AnclaFila, 3);
  EXPECT_EQ(R.Col, 1);
  EXPECT_EQ(R.Fila, 3);
  ASSERT_TRUE(P.Grid.ClicFijo(2, 0, true, R)); // a column, growing with Shift
  // With Shift the existing anchor is kept, and only the cursor moves to the clicked column's
  // first data row.
  EXPECT_FALSE(R.MoverAncla);
  EXPECT_EQ(R.Col, 2);
  EXPECT_EQ(R.Fila, 1);
  ASSERT_TRUE(P.Grid.ClicFijo(2, 0, false, R));
  // Without Shift the anchor drops to the last row, 5, with the cursor at row 1, which selects the
  // whole column.
  EXPECT_EQ(R.AnclaFila, 5);
  EXPECT_FALSE(P.Grid.ClicFijo(2, 2, false, R)); // an ordinary cell
}

TEST(CamposTest, CopiedRowsPasteBackAsTheSameRows) {
  TGridPrueba P(3);
  P.Datos[{1, 1}] = "250";
  P.Datos[{1, 2}] = "Roble\tclaro"; // a tab inside a cell must not split it
  P.Datos[{2, 1}] = "";
  P.Datos[{2, 2}] = "Pino";
  // Starting at row 0 puts the titles in the copy. The empty cell in row 2 still yields its tab,
  // so "Pino" stays in the second column.
  std::string Texto = P.Grid.CopiarTexto({1, 0, 2, 2});
  EXPECT_EQ(Texto, "C1\tC2\r\n250\tRoble claro\r\n\tPino");
  auto Filas = TReglasGrid::PartirTexto(Texto);
  ASSERT_EQ(Filas.size(), 3u);
  for (int F = 0; F < 3; ++F)
    for (int C = 0; C < 2; ++C)
      EXPECT_EQ(Filas[F][C], P.Grid.LeerCelda(C + 1, F) == "Roble\tclaro" ? "Roble claro" : P.Grid.LeerCelda(C + 1, F));
  // A copy of 2 x 3 cells: two lines of three fields, one CR LF between them.
  std::string Seis = P.Grid.CopiarTexto({0, 1, 2, 2});
  EXPECT_EQ(std::count(Seis.begin(), Seis.end(), '\t'), 4);
  // Equal first and last positions mean there is no second line break, so none trails the text.
  EXPECT_EQ(Seis.find("\r\n"), Seis.rfind("\r\n"));
  // A trailing line break adds no empty row; bare LF is accepted too.
  EXPECT_EQ(TReglasGrid::PartirTexto("a\tb\nc\td\n").size(), 2u);
}

TEST(CamposTest, SortRangeIsTheSelectionOrEveryItem) {
  struct Caso {
    const char *Razon;
    int Top, Bottom, Contador, Primero, Ultimo;
  } Casos[] = {
      {"a single cell sorts the whole collection", 3, 3, 10, 1, 10},
      {"selected rows sort among themselves", 2, 5, 10, 2, 5},
      {"a selection reaching the append row stops at the last item", 8, 11, 10, 8, 10},
      {"the title row is not an item", 0, 4, 10, 1, 4},
      {"two rows where only one is an item sort all", 10, 11, 10, 1, 10},
  };
  // The selection is first cut to items 1 to Contador, then checked for size. Rows 8 to 11 of 10
  // become 8 to 10, but 10 to 11 shrink to the single item 10, which widens to 1 to 10.
  for (const Caso &C : Casos) {
    int32_t P = 0, U = 0;
    ASSERT_TRUE(TReglasGrid::RangoOrden(C.Top, C.Bottom, C.Contador, P, U)) << C.Razon;
    EXPECT_EQ(P, C.Primero) << C.Razon;
    EXPECT_EQ(U, C.Ultimo) << C.Razon;
  }
  int32_t P, U;
  // With no items the result is false, so a caller must test it before using the two bounds.
  EXPECT_FALSE(TReglasGrid::RangoOrden(1, 1, 0, P, U)); // nothing to sort
}
