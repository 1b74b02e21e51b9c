// ReporteTest.cpp - report definitions, building their tables, and report files.
#include "ArbolFixture.h"

#include "model/Cadenas.h"
#include "model/Cinta.h"
#include "model/Flujo.h"
#include "model/Grupo.h"
#include "model/Inicio.h"
#include "model/Material.h"
#include "model/Pieza.h"
#include "model/Recursos.h"
#include "model/Reporte.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Property numbers, combined with an object mask such as mpPieza to say whose property is meant.
// The tests use some of them with materials, patterns and cuts as well.
constexpr int32_t PLargo = 2, PAncho = 3, PCantidad = 4, PCodigo = 5, PID = 0;

// A pieces job: one piece per (Largo, Cantidad, active).
struct TTrabajoPiezas {
  TVix V;
  // Points to the report that the constructor adds to V's list. Tests build its columns through
  // Campo, call Ejecutar and then read the table.
  TReporte *R = nullptr;
  struct TDatos {
    float Largo;
    int32_t Cantidad;
    bool Activo = true;
  };
  explicit TTrabajoPiezas(std::initializer_list<TDatos> Piezas) {
    int N = 0;
    for (const TDatos &D : Piezas) {
      TPieza *P = V.GetPiezas()->Agregar();
      // Codes are P1, P2 and so on in the order given, so expected rows can be named by position.
      P->SetCodigo("P" + std::to_string(++N));
      P->SetLargo(D.Largo);
      P->SetAncho(10);
      P->SetCantidad(D.Cantidad);
      P->SetActivo(D.Activo);
    }
    R = V.GetReportes()->Agregar();
    // A new report starts with filter 1, which would leave out pieces that no pattern uses. Filter
    // 0 lets them all in, inactive ones too.
    R->SetFiltro(0);
  }
  TRepCampo *Campo(int32_t Numero, const std::string &Alias = {}, int32_t Mascara = mpPieza) {
    // AgregarCampo returns the index of the new column, from 0. An alias is set only when one is
    // given, so that a test can also see the default alias.
    TRepCampo *C = R->GetCampo(R->AgregarCampo(Numero, Mascara));
    if (!Alias.empty())
      C->SetAlias(Alias);
    return C;
  }
  // Column Col of the data rows as numbers.
  std::vector<double> Columna(int32_t Col) const {
    std::vector<double> L;
    // Data rows count from 1, because row 0 holds the column totals; columns count from 0.
    for (int32_t I = 1; I <= R->GetContadorReg(); ++I)
      L.push_back(R->GetTabla(I, Col).ComoDouble());
    return L;
  }
};

std::string MensajeDe(const std::function<void()> &F) {
  // Gives the message of whatever F throws. An empty result means that nothing was thrown.
  try {
    F();
  } catch (const std::exception &E) {
    return E.what();
  }
  return {};
}

// --- Definition ---------------------------------------------------------------------------------

TEST(modelReporte, NewReportDefaults) {
  TVix V;
  TReporte *R = V.GetReportes()->Agregar();
  // A new report counts as saved although it has no file, so there is nothing to ask about until
  // something changes. Its file name is only a proposal made from the title.
  EXPECT_TRUE(R->GetGuardado());
  EXPECT_EQ(R->GetOrigen(), 0);
  EXPECT_EQ(R->GetFiltro(), 1);
  EXPECT_EQ(R->GetTitulo(), "Reporte Nuevo");
  EXPECT_EQ(R->Referencia(), "Reporte Nuevo") << "the job window names its tab by the title";
  EXPECT_TRUE(R->GetEsNuevo());
  EXPECT_EQ(R->GetArchivo(), "Reporte Nuevo.rpz");
  EXPECT_EQ(R->GetImpresora().PrinterIndex, -1);
  EXPECT_EQ(R->GetImpresora().PaperSize, 1);
  TRepFormato *T = R->GetFormato(tfTitulo, 0);
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->Font.Tamano, 12);
  EXPECT_EQ(T->Font.Color, 0x800000);
  EXPECT_EQ(T->ColorFondo, 0xF0CAA6);
  EXPECT_EQ(T->Alineacion, alCen);
  EXPECT_EQ(T->GetTipoAncho(), taExtender);
  // Subtitles are numbered 1 to 3. An index outside the range gives nullptr and no exception, and
  // so does a column format in a report without columns; callers have to test the pointer.
  EXPECT_EQ(R->GetFormato(tfSubtitulo, 0), nullptr);
  EXPECT_NE(R->GetFormato(tfSubtitulo, 3), nullptr);
  EXPECT_EQ(R->GetFormato(tfSubtitulo, 4), nullptr);
  EXPECT_EQ(R->GetFormato(tfTituloCampo, 0), nullptr);
  EXPECT_EQ(R->GetFormato(tfEtiquetaResumen, -1), nullptr);
  // An empty title is accepted, but GetTitulo then answers with the name of the object type. The
  // change also clears the saved flag.
  R->SetTitulo("");
  EXPECT_EQ(R->GetTitulo(), NombreObj(opReporte));
  EXPECT_FALSE(R->GetGuardado());
}

TEST(modelReporte, FormatNamesFollowTheLanguage) {
  IniciarMotor();
  EXPECT_EQ(TReporte::NombresFmt[tfTitulo], "Título");
  EXPECT_EQ(TReporte::NombresFmt[tfEtiquetaResumen], "Etiqueta de Resumen");
  // NombresFmt is shared by all reports, so loading a language changes the names for the whole
  // process.
  CargarIdioma(1033, "dravo");
  EXPECT_EQ(TReporte::NombresFmt[tfCategoriaCampo], "Column Category");
  // Spanish is put back in this order because the names are filled from the strings, and the
  // strings from the resources. Without it, tests that run later in the same process would see
  // English.
  Recursos::RestaurarEspanol();
  InicializarCadenas();
  TReporte::CargarCadenas();
  EXPECT_EQ(TReporte::NombresFmt[tfCategoriaCampo], "Categoría de Columna");
}

TEST(modelReporte, FormatWidths) {
  TRepFormato F;
  EXPECT_EQ(F.Font.Nombre, "Arial");
  EXPECT_EQ(F.Font.Tamano, 10);
  EXPECT_EQ(F.GetTipoAncho(), taManual);
  // A width of 0 means automatic. GetTipoAncho works the type out from the width, while CopiarDe
  // stores the result in the TipoAncho field of the copy.
  F.Ancho = 0;
  EXPECT_EQ(F.GetTipoAncho(), taAuto);
  TRepFormato G;
  G.CopiarDe(F);
  EXPECT_EQ(G.TipoAncho, taAuto) << "a copy takes the width type as read";
}

TEST(modelReporte, UniqueAliases) {
  TTrabajoPiezas T({});
  TRepCampo *A = T.Campo(PLargo, "Largo");
  // A taken alias gets the first free number, starting at 2: Largo, Largo2, Largo3.
  TRepCampo *B = T.Campo(PAncho, "Largo");
  TRepCampo *C = T.Campo(PCantidad, "Largo");
  EXPECT_EQ(A->GetAlias(), "Largo");
  EXPECT_EQ(B->GetAlias(), "Largo2");
  EXPECT_EQ(C->GetAlias(), "Largo3");
  // LARGO clashes with the first column, and LARGO2 with the second. The column's own old alias
  // does not count as taken, so it ends at 3 and not at 4.
  C->SetAlias("LARGO");
  EXPECT_EQ(C->GetAlias(), "LARGO3") << "the comparison ignores case";
  TRepCampo *D = T.Campo(TRepCampo::PropCalculado);
  EXPECT_EQ(D->GetAlias(), "Calculado");
  EXPECT_EQ(D->GetIndice(), 3);
}

TEST(modelReporte, AliasCoding) {
  TTrabajoPiezas T({});
  T.Campo(PLargo, "Largo");
  T.Campo(PAncho, "Ancho");
  // Coding replaces each known alias by its column index, ignoring case. A name that matches no
  // column, like [x], is left as written.
  EXPECT_EQ(T.R->CodificaAlias("[largo]*2"), "[0]*2");
  EXPECT_EQ(T.R->CodificaAlias("(+ [Ancho] [LARGO] [x])"), "(+ [1] [0] [x])");
  // Decoding gives the alias as the column spells it, so [largo] comes back as [Largo] after a
  // round trip.
  EXPECT_EQ(T.R->DecodificaAlias("[0]*2"), "[Largo]*2");
  EXPECT_EQ(T.R->DecodificaAlias("[1][1]"), "[Ancho][Ancho]");
  EXPECT_EQ(T.R->DecodificaAlias(""), "");
}

TEST(modelReporte, ColumnTotals) {
  TTrabajoPiezas T({});
  TRepCampo *C = T.Campo(PLargo, "Largo");
  // Setting a total function creates a summary entry. The column and the entry then point at each
  // other, and both links have to be kept in step.
  C->SetResumenTotal(fdSumar);
  ASSERT_EQ(T.R->GetContadorResumenes(), 1);
  TRepResumen *S = T.R->GetResumen(0);
  EXPECT_EQ(S->GetCampo(), C);
  EXPECT_EQ(C->GetEtiTotal(), S);
  EXPECT_TRUE(S->GetEsTotalColumna());
  EXPECT_EQ(S->GetTexto(), "Total Largo");
  EXPECT_TRUE(S->GetFormato()->Font.Estilo.test(fsBold));
  EXPECT_FALSE(S->GetFormato()->Font.Estilo.test(fsItalic));
  C->SetResumenTotal(fdMinimo);
  ASSERT_EQ(T.R->GetContadorResumenes(), 1) << "the new total replaces the old";
  EXPECT_EQ(T.R->GetResumen(0)->GetCampo(), C);
  // Choosing no function removes the entry and clears the column's link, which would otherwise
  // point to a deleted summary.
  C->SetResumenTotal(fdNinguna);
  EXPECT_EQ(T.R->GetContadorResumenes(), 0);
  EXPECT_EQ(C->GetEtiTotal(), nullptr);

  C->SetResumenTotal(fdSumar);
  // The list now holds the total at 0 and a free summary at 1. Deleting entry 0 must also reset
  // the column's function.
  T.R->AgregarResumen();
  T.R->EliminarResumen(0);
  EXPECT_EQ(T.R->GetContadorResumenes(), 1) << "a total goes through its column";
  EXPECT_EQ(C->GetResumenTotal(), fdNinguna);
  // This time the total is added after the free summary, at index 1. Deleting the column takes
  // that entry with it, and the free one remains.
  C->SetResumenTotal(fdContar);
  T.R->EliminarCampo(0);
  EXPECT_EQ(T.R->GetContadorResumenes(), 1) << "deleting the column removes its total";
  EXPECT_FALSE(T.R->GetResumen(0)->GetEsTotalColumna());
}

TEST(modelReporte, SourceAndFilter) {
  TVix V;
  TReporte R(&V);
  R.AgregarCampo(PLargo, 0);
  // A new source drops the columns, which were chosen for the old one, and sets the filter to that
  // source's own starting value: 2 here, against 1 for source 0.
  R.SetOrigen(3);
  EXPECT_EQ(R.GetFiltro(), 2);
  EXPECT_EQ(R.GetContadorCampos(), 0);
  EXPECT_EQ(R.ColeOrigen(), 66);
  struct {
    int32_t Origen, Dado, Guardado;
  } Casos[] = {{0, 15, 15}, {1, 15, 7}, {2, 15, 3}, {3, 15, 3}, {4, 12, 0}};
  // Each source keeps only the filter bits it knows. From 15, source 1 keeps 7 and sources 2 and 3
  // keep 3; source 4 keeps neither 8 nor 4, so 12 becomes 0.
  for (const auto &K : Casos) {
    R.SetOrigen(K.Origen);
    R.SetFiltro(K.Dado);
    EXPECT_EQ(R.GetFiltro(), K.Guardado) << "source " << K.Origen;
  }
  EXPECT_STREQ(TReporte::ClaseOrigen(2), "TCinta");
  EXPECT_STREQ(TReporte::ClaseOrigen(5), "");
}

TEST(modelReporte, SavedFlagAndSetters) {
  TVix V;
  TReporte R(&V);
  EXPECT_TRUE(R.GetGuardado());
  R.SetTitulo(R.GetTitulo());
  EXPECT_TRUE(R.GetGuardado()) << "an equal value changes nothing";
  // DirOrden and Sombrear are plain fields with no setter, so assigning them cannot clear the
  // saved flag.
  R.DirOrden = doDescendente;
  R.Sombrear = false;
  EXPECT_TRUE(R.GetGuardado());
  // The selection script is trimmed when it is set. The end script below keeps its spaces.
  R.SetAlSeleccionar("  (> [0] 1) ");
  EXPECT_EQ(R.GetAlSeleccionar(), "(> [0] 1)");
  EXPECT_FALSE(R.GetGuardado());
  R.Limpiar();
  EXPECT_TRUE(R.GetGuardado());
  R.SetAlFinalizar(" x ");
  EXPECT_EQ(R.GetAlFinalizar(), " x ");
  R.Limpiar();
  TRepResumen *S = R.GetResumen(R.AgregarResumen());
  EXPECT_TRUE(S->GetVisible());
  R.Limpiar();
  // Limpiar empties the report, so the summary is fetched again and the old pointer is not used.
  S = R.GetResumen(R.AgregarResumen());
  // Positions have an upper limit of 1000, and a larger value is cut to it without an error.
  S->SetYPos(5000);
  EXPECT_EQ(S->GetYPos(), 1000);
  S->SetTexto("  Una nota bastante larga para el pie ");
  // The name is a short form of the text without its leading spaces: 17 characters and three dots.
  EXPECT_EQ(S->GetNombre(), "Una nota bastante...");
  S->SetCalculado(true);
  EXPECT_TRUE(S->GetCalculado());
}

TEST(modelReporte, DeletingFromTheJob) {
  TVix V;
  V.GetReportes()->Agregar();
  TReporte *B = V.GetReportes()->Agregar();
  // The report to be deleted is made the current one. Afterwards the current ID must name a report
  // that still exists, here 1, and B must not be used again.
  V.GetReportes()->SetIDActual(2);
  B->Eliminar();
  EXPECT_EQ(V.GetReportes()->Contador(), 1);
  EXPECT_EQ(V.GetReportes()->GetIDActual(), 1);
}

// --- Tables -------------------------------------------------------------------------------------

TEST(modelReporte, RowsOfActivePieces) {
  TTrabajoPiezas T({{100, 1}, {200, 2}, {300, 3, false}, {400, 4, false}});
  T.Campo(PCodigo, "Cod");
  T.Campo(PLargo, "Largo");
  // Filter 2 keeps active pieces only, which leaves the first two of the four.
  T.R->SetFiltro(2);
  T.R->Ejecutar();
  ASSERT_EQ(T.R->GetContadorReg(), 2);
  EXPECT_EQ(T.R->GetTabla(1, 0).ComoTexto(), "P1");
  EXPECT_EQ(T.R->GetTabla(2, 1).ComoDouble(), 200);
  EXPECT_EQ(T.R->GetProp(98).ComoInt(), 2);
  EXPECT_EQ(T.R->GetProp(100).ComoInt(), 2);
  EXPECT_EQ(T.R->GetMProp(103, 2, 1).ComoTexto(), "P2") << "properties count columns from 1";
  // This property gives the displayed text, so it is compared with what the job's own formatting
  // makes of the length 200, and not with the number.
  EXPECT_EQ(T.R->GetMProp(102, 2, 2), Variant(T.V.Formato(mpPieza | PLargo, Variant::Sencillo(200), true)));
  T.R->SetFiltro(0);
  T.R->Ejecutar();
  EXPECT_EQ(T.R->GetContadorReg(), 4);
  // Cerrar drops the table but not the definition. Reading a cell afterwards throws instead of
  // giving an empty value.
  T.R->Cerrar();
  EXPECT_EQ(T.R->GetContadorReg(), 0);
  EXPECT_THROW(T.R->GetTabla(1, 0), std::out_of_range);
}

TEST(modelReporte, FilterBits) {
  TTrabajoPiezas T({{100, 1}, {200, 2}, {300, 3}, {400, 4, false}});
  TPiezas &P = *T.V.GetPiezas();
  TGrupo *G = T.V.GetGrupos()->Agregar();
  TCinta *C = T.V.GetCintas()->Agregar();
  // Pieces 2 to 4 are in the group, 3 and 4 carry the band, and 4 is inactive, so each filter bit
  // selects a different set.
  P[2]->SetGrupo(G);
  P[3]->SetGrupo(G);
  P[4]->SetGrupo(G);
  P[3]->SetCinta(cSup, C);
  P[4]->SetCinta(cIzq, C);
  T.Campo(PCodigo, "Cod");
  struct {
    int32_t Filtro;
    std::vector<std::string> Filas;
  } Casos[] = {
      {0, {"P1", "P2", "P3", "P4"}}, {2, {"P1", "P2", "P3"}}, {4, {"P2", "P3", "P4"}},
      {8, {"P3", "P4"}},            {2 | 4 | 8, {"P3"}},      {1, {}},
  };
  for (const auto &K : Casos) {
    T.R->SetFiltro(K.Filtro);
    T.R->Ejecutar();
    std::vector<std::string> Filas;
    for (int32_t I = 1; I <= T.R->GetContadorReg(); ++I)
      Filas.push_back(T.R->GetTabla(I, 0).ComoTexto());
    EXPECT_EQ(Filas, K.Filas) << "filter " << K.Filtro;
  }
  // Bit 1: a band counts as used by its banded length, a group never.
  TReporte R(&T.V);
  R.SetFiltro(1);
  EXPECT_FALSE(R.FiltroOK(C));
  EXPECT_FALSE(R.FiltroOK(G));
  EXPECT_FALSE(R.FiltroOK(nullptr));
  R.SetFiltro(2);
  EXPECT_TRUE(R.FiltroOK(G));
  R.SetFiltro(0);
  EXPECT_TRUE(R.FiltroOK(C));
}

TEST(modelReporte, RejectedRowsPassTheirLevelOn) {
  arbol::TTrabajo J;
  J.Arbol(J.Corte(ddVertical, 300, J.Resto(), J.Resto()));
  TReporte *R = J.V.GetReportes()->Agregar();
  R->SetOrigen(4);
  R->SetFiltro(0);
  R->GetCampo(R->AgregarCampo(PID, mpPatron))->SetAlias("Patron");
  // The two masks together lead from the pattern to its cuts, so this column belongs to a detail
  // level below the pattern column.
  R->GetCampo(R->AgregarCampo(PID, mpPatron | mpDravo))->SetAlias("Nodo");
  // The node with ID 1 is rejected, and it is the one whose row would have introduced the pattern.
  // The next row takes over level 0 and shows the pattern, or the pattern would be missing from
  // the table.
  R->SetAlSeleccionar("(> [Nodo] 1)");
  R->Ejecutar();
  ASSERT_EQ(R->GetContadorReg(), J.P->GetDravos()->Contador() - 1);
  EXPECT_EQ(R->NivelReg(1), 0) << "the first row stands for the pattern whose own row was rejected";
  EXPECT_EQ(R->GetTablaF(1, 0), "1");
  EXPECT_EQ(R->NivelReg(2), 1);
}

TEST(modelReporte, AScriptThatDeletesTheMasterStopsTheRun) {
  arbol::TTrabajo J;
  J.Arbol(J.Corte(ddVertical, 300, J.Resto(), J.Resto()));
  TReporte *R = J.V.GetReportes()->Agregar();
  R->SetOrigen(4);
  R->SetFiltro(0);
  R->GetCampo(R->AgregarCampo(49, mpPatron))->SetAlias("Patron");
  // The script tries to delete the very pattern whose cuts the run is walking through. Carrying it
  // out would leave the walk on freed nodes.
  R->GetCampo(R->AgregarCampo(PID, mpPatron | mpDravo))->SetExpTeskal("(ELIMINA [Patron])");
  // A report's scripts come with its file: the deletion is refused, the run stops.
  EXPECT_THROW(R->Ejecutar(), EReporte);
  EXPECT_EQ(J.V.GetPatrones()->Contador(), 1) << "nothing is deleted under the walk";
  // The run stopped half-way, and no rows gathered before the error may remain visible.
  EXPECT_EQ(R->GetContadorReg(), 0);
}

TEST(modelReporte, AReportCannotCloseItselfWhileRunning) {
  TTrabajoPiezas T({{100, 1}});
  T.Campo(PLargo, "Largo")->SetExpTeskal("(CIERRAREP)");
  EXPECT_THROW(T.R->Ejecutar(), EReporte);
  ASSERT_EQ(T.V.GetReportes()->Contador(), 1);
  // The column script is cleared first, so that the second run gets past the rows and reaches the
  // end script, the other place from which closing is tried.
  T.R->GetCampo(0)->SetExpTeskal("");
  T.R->SetAlFinalizar("(CIERRAREP)");
  EXPECT_THROW(T.R->Ejecutar(), EReporte);
  EXPECT_EQ(T.V.GetReportes()->Contador(), 1);
}

// Services whose hourglass calls back: the run is in progress by then.
struct TServiciosReentrada : TServiciosSinPantalla {
  std::function<void()> AlEsperar;
  void CursorEspera(bool Activo) override {
    // Only switching the hourglass on calls back. Switching it off comes through the same method
    // and must not start the attempts again.
    if (Activo && AlEsperar)
      AlEsperar();
  }
};

TEST(modelReporte, NothingFreesTheTableUnderARun) {
  TTrabajoPiezas T({{100, 1}});
  T.Campo(PLargo, "Largo")->SetResumenTotal(fdSumar);
  TServiciosReentrada S;
  // The host is a plain pointer to a local object, so it is set back to nullptr after the run,
  // before S goes out of scope.
  SetHost(&S);
  int Rechazos = 0;
  S.AlEsperar = [&] {
    for (const std::function<void()> &F : std::initializer_list<std::function<void()>>{
             [&] { T.R->Ejecutar(); }, [&] { T.R->Limpiar(); }, [&] { T.R->SetOrigen(1); },
             [&] { T.R->EliminarCampo(0); }, [&] { T.R->EliminarResumen(0); }, [&] { T.R->Eliminar(); }}) {
      // Each attempt has its own try block, so one refusal does not keep the others from being
      // tested. Any other exception type would leave the loop and show up as a failure.
      try {
        F();
      } catch (const EAccionInvalida &) {
        ++Rechazos;
      }
    }
  };
  T.R->Ejecutar();
  SetHost(nullptr);
  // Exactly one refusal per call. It also shows that the inner Ejecutar is refused before it turns
  // the hourglass on, since otherwise this callback would be entered again.
  EXPECT_EQ(Rechazos, 6);
  EXPECT_EQ(T.R->GetContadorReg(), 1);
  EXPECT_EQ(T.R->GetContadorCampos(), 1);
  EXPECT_EQ(T.V.GetReportes()->Contador(), 1);
}

TEST(modelReporte, ColumnsOfOneRelationShareANode) {
  arbol::TTrabajo J;
  J.Arbol(J.Corte(ddVertical, 300, J.Resto(), J.Resto()));
  TReporte *R = J.V.GetReportes()->Agregar();
  R->SetOrigen(4);
  R->SetFiltro(0);
  R->AgregarCampo(PID, mpPatron | mpDravo);
  R->AgregarCampo(PLargo, mpPatron | mpDravo);
  R->Ejecutar();
  // Both columns ask for the cuts of the pattern. With a node for each column the cuts would be
  // walked twice and the table would have too many rows.
  EXPECT_EQ(R->GetContadorReg(), J.P->GetDravos()->Contador()) << "one row per cut, not per column";
  EXPECT_EQ(R->GetCampo(0)->GetNivel(), R->GetCampo(1)->GetNivel());
}

TEST(modelReporte, GroupsWithPartialSummaries) {
  struct {
    TRepFuncionDominio F;
    std::vector<double> Esperado; // per group of equal Largo, in order of first appearance
  } Casos[] = {
      {fdSumar, {1 + 3 + 5, 2}},
      {fdPromedio, {3, 2}},
      {fdContar, {3, 1}},
      {fdMinimo, {1, 2}},
      {fdMaximo, {5, 2}},
  };
  for (const auto &K : Casos) {
    // The length 200 stands between rows of length 100, so grouping has to gather equal values
    // that are not neighbours. Group 100 gets the quantities 1, 3 and 5: sum 9, mean 3, count 3.
    TTrabajoPiezas T({{100, 1}, {200, 2}, {100, 3}, {100, 5}});
    T.Campo(PLargo, "Largo")->SetAgrupar(true);
    T.Campo(PCantidad, "Cant")->SetResumenParcial(K.F);
    T.R->Ejecutar();
    EXPECT_EQ(T.Columna(1), K.Esperado) << "function " << int(K.F);
    EXPECT_EQ(T.Columna(0), (std::vector<double>{100, 200}));
  }
}

TEST(modelReporte, RoundedExtremesAndDeviation) {
  {
    TTrabajoPiezas T({{2.4f, 1}, {2.6f, 1}});
    // A constant expression in a grouped column puts all rows into one group, which gives a
    // summary over the whole table.
    T.Campo(TRepCampo::PropCalculado, "Uno")->SetExpTeskal("1");
    T.R->GetCampo(0)->SetAgrupar(true);
    T.Campo(PLargo, "Largo")->SetResumenParcial(fdMaximo);
    T.R->Ejecutar();
    ASSERT_EQ(T.R->GetContadorReg(), 1);
    Variant M = T.R->GetTabla(1, 1);
    // The largest length is 2.6, yet the result is the integer 3: this function rounds its result
    // and changes its type.
    EXPECT_EQ(M.GetTipo(), TTipoVar::Integer);
    EXPECT_EQ(M.ComoInt(), 3);
  }
  {
    TTrabajoPiezas T({{1, 2}, {1, 4}, {1, 4}, {1, 4}, {1, 5}, {1, 5}, {1, 7}, {1, 9}});
    T.Campo(PCantidad, "Cant")->SetResumenTotal(fdDesvStd);
    TRepCampo *Media = T.Campo(PCantidad, "Media");
    Media->SetResumenTotal(fdPromedio);
    T.R->Ejecutar();
    // The mean is 40 / 8 = 5 and the squared differences add up to 32. The expected 2 is the root
    // of 32 / 8, so the division is by the number of values and not by one less.
    EXPECT_NEAR(T.R->GetTabla(0, 0).ComoDouble(), 2, 1e-12);
    // The same kind of total read as a property, where columns count from 1, so 2 means the Media
    // column.
    EXPECT_NEAR(T.R->GetAProp(104, 2).ComoDouble(), 5, 1e-12);
    // The same deviation over one group.
    T.R->GetCampo(1)->SetAgrupar(false);
    TRepCampo *G = T.Campo(PLargo, "Largo");
    // All lengths are 1, so there is a single group, and its partial deviation must equal the
    // total of the first run.
    G->SetAgrupar(true);
    T.R->GetCampo(0)->SetResumenParcial(fdDesvStd);
    T.R->Ejecutar();
    ASSERT_EQ(T.R->GetContadorReg(), 1);
    EXPECT_NEAR(T.R->GetTabla(1, 0).ComoDouble(), 2, 1e-12);
  }
}

TEST(modelReporte, StableDescendingSort) {
  TTrabajoPiezas T({{100, 1}, {300, 2}, {100, 3}, {200, 4}, {300, 5}, {100, 6}});
  T.Campo(PLargo, "Largo")->SetOrdenar(true);
  T.Campo(PCantidad, "Cant");
  T.R->DirOrden = doDescendente;
  T.R->Ejecutar();
  // Sorting upwards and then reversing the rows would give 5, 2 and 6, 3, 1 in the second column.
  // Equal lengths must keep the order in which their pieces were read in both directions.
  EXPECT_EQ(T.Columna(0), (std::vector<double>{300, 300, 200, 100, 100, 100}));
  EXPECT_EQ(T.Columna(1), (std::vector<double>{2, 5, 4, 1, 3, 6})) << "equal values keep their order";
  T.R->DirOrden = doAscendente;
  T.R->Ejecutar();
  EXPECT_EQ(T.Columna(1), (std::vector<double>{1, 3, 6, 4, 2, 5}));
}

TEST(modelReporte, NumberedColumnAndScripts) {
  TTrabajoPiezas T({{100, 1}, {200, 2}, {300, 3}});
  // The expression "#" numbers the rows of the finished table: the accepted pieces are the second
  // and third, but they get 1 and 2.
  T.Campo(PID, "N")->SetExpTeskal("#");
  T.Campo(PLargo, "Largo");
  T.Campo(TRepCampo::PropCalculado, "Doble")->SetExpTeskal("(* [largo] K)");
  // This is an ordinary column with a script, so it is worked out before the calculated column
  // Doble has a value and reads 0 from it. Doble itself can use Largo, because that is ready by
  // then: 200 x 2 = 400.
  T.Campo(PCantidad, "Cant")->SetExpTeskal("(+ [Doble] 0)");
  T.R->SetAlIniciar("(SEA K 2)");
  // The condition is strict, so the piece of length 100 is left out.
  T.R->SetAlSeleccionar("(> [Largo] 100)");
  T.R->Ejecutar();
  ASSERT_EQ(T.R->GetContadorReg(), 2);
  EXPECT_EQ(T.Columna(0), (std::vector<double>{1, 2}));
  EXPECT_EQ(T.Columna(2), (std::vector<double>{400, 600})) << "the start script's globals are visible";
  EXPECT_EQ(T.Columna(3), (std::vector<double>{0, 0})) << "calculated columns come after the others";
  EXPECT_EQ(T.R->GetTablaF(1, 0), "1");
}

TEST(modelReporte, ScriptErrorLeavesNoTable) {
  TTrabajoPiezas T({{100, 1}, {200, 2}});
  T.Campo(PLargo, "Largo")->SetExpTeskal("(/ 1 0)");
  std::string M = MensajeDe([&] { T.R->Ejecutar(); });
  EXPECT_EQ(M.rfind("Error al generar el reporte: \n\r", 0), 0u) << M;
  // The fixed opening has 31 characters, so a longer message also carries the cause of the error.
  EXPECT_GT(M.size(), 32u);
  // A failed run must not leave the report marked as running; a second call fails for the same
  // reason and with the same type.
  EXPECT_THROW(T.R->Ejecutar(), EReporte);
  EXPECT_EQ(T.R->GetContadorReg(), 0);
  EXPECT_EQ(T.R->GetContadorFila(), 0);
  T.R->GetCampo(0)->SetExpTeskal("");
  T.R->SetAlIniciar("(/ 1 0)");
  EXPECT_THROW(
      {
        try {
          // The start script's error is not wrapped in EReporte. If it were, the inner catch would
          // record a failure and swallow it, and the outer check would then miss its exception
          // too.
          T.R->Ejecutar();
        } catch (const EReporte &) {
          ADD_FAILURE() << "the start script's error passes as it is";
        }
      },
      std::exception);
  EXPECT_EQ(T.R->GetContadorReg(), 0);
}

TEST(modelReporte, SummaryArea) {
  TTrabajoPiezas T({{100, 1}, {200, 2}});
  T.Campo(PCodigo, "Cod");
  T.Campo(PLargo, "Largo");
  T.Campo(PCantidad, "Cant")->SetResumenTotal(fdSumar);
  TRepResumen *A = T.R->GetResumen(T.R->AgregarResumen());
  A->SetTexto("Nota");
  // Column 7 does not exist, so the note is moved to the last of the three columns, index 2.
  A->SetXPos(7);
  TRepResumen *B = T.R->GetResumen(T.R->AgregarResumen());
  B->SetTexto("(+ 40 2)");
  B->SetCalculado(true);
  T.R->Ejecutar();
  EXPECT_EQ(T.R->GetContadorReg(), 2);
  // Two data rows plus two rows for the free summaries. The column total needs no row here because
  // it is read as row 0.
  EXPECT_EQ(T.R->GetContadorFila(), 4);
  TRepResumen *Total = T.R->GetResumen(0);
  EXPECT_EQ(Total->Fila, 0);
  // The total belongs to the third column, and its value is 1 + 2 = 3.
  EXPECT_EQ(Total->Columna, 2);
  EXPECT_EQ(Total->Valor.ComoTexto(), "3");
  EXPECT_EQ(A->Columna, 2) << "clamped to the visible columns";
  EXPECT_EQ(A->Fila, 0);
  EXPECT_EQ(B->Columna, 2) << "a free summary takes the last column";
  EXPECT_EQ(B->Fila, 1);
  EXPECT_EQ(B->Valor.ComoInt(), 42);
  // Free summaries follow the data: with 2 data rows, the summary at Fila 0 is table row 3 and the
  // one at Fila 1 is row 4.
  EXPECT_EQ(T.R->GetTablaF(3, 2), "Nota");
  EXPECT_EQ(T.R->GetTablaF(4, 2), "42");
  // Property access counts the summaries from 1, column totals included, so 3 means the calculated
  // note.
  EXPECT_EQ(T.R->GetAProp(105, 3).ComoInt(), 42);
  EXPECT_EQ(T.R->GetTabla(0, 2).ComoInt(), 3);
}

TEST(modelReporte, DisplayTexts) {
  TTrabajoPiezas T({{100, 0}, {200, 2}});
  TRepCampo *C = T.Campo(PCantidad, "Cant");
  TRepCampo *L = T.Campo(PLargo, "Largo");
  T.R->Ejecutar();
  EXPECT_EQ(T.R->GetTablaF(1, 0), "") << "zero hidden";
  // Display options act when a cell is read, so the text changes without running the report again.
  // The stored value is the same before and after.
  C->SetMostrarNulos(true);
  EXPECT_EQ(T.R->GetTablaF(1, 0), T.V.Formato(mpPieza | PCantidad, Variant(0), true));
  L->SetFormatoSal(fsrMedida);
  EXPECT_EQ(T.R->GetTablaF(2, 1), T.V.FormatMedida(200));
  L->SetFormatoSal(fsrUsuario);
  L->SetFormatoSalUser("0.00");
  EXPECT_EQ(T.R->GetTablaF(2, 1), "200.00");
  L->SetExpTeskal("(+ \"tex\" \"to\")");
  // A new expression changes the values themselves, which takes a new run.
  T.R->Ejecutar();
  L->SetFormatoSal(fsrNumero);
  // A text shown in a number format gives a marker in the cell instead of an exception, so one bad
  // value does not spoil the rest of the table.
  EXPECT_EQ(T.R->GetTablaF(2, 1), "<error>");
  EXPECT_THROW(T.R->GetTablaF(3, 0), std::out_of_range);
  EXPECT_THROW(T.R->GetTablaF(1, 2), std::out_of_range);
}

TEST(modelReporte, MasterDetailCuts) {
  arbol::TTrabajo J;
  J.Arbol(J.Corte(ddVertical, 300, J.Resto(), J.Resto()));
  auto *P2 = J.V.GetPatrones()->Agregar(std::make_unique<TPatron>(&J.V, J.M));
  (void)P2;
  TReporte *R = J.V.GetReportes()->Agregar();
  R->SetOrigen(4);
  R->SetFiltro(0);
  R->GetCampo(R->AgregarCampo(PID, mpPatron))->SetAlias("Patron");
  TRepCampo *D = R->GetCampo(R->AgregarCampo(PID, mpPatron | mpDravo));
  R->Ejecutar();
  // Each node of both trees gives one row, and the second pattern contributes its own nodes after
  // those of the first.
  const int32_t Cortes = J.P->GetDravos()->Contador() + P2->GetDravos()->Contador();
  ASSERT_EQ(R->GetContadorReg(), Cortes);
  EXPECT_EQ(D->GetNivel(), 1);
  // The part of the mask that remains below the pattern level, once mpPatron has been taken out of
  // mpPatron | mpDravo.
  EXPECT_EQ(D->GetMascaraResto(), mpDravo);
  std::vector<std::string> Patrones, Nodos;
  for (int32_t I = 1; I <= R->GetContadorReg(); ++I) {
    Patrones.push_back(R->GetTablaF(I, 0));
    Nodos.push_back(R->GetTablaF(I, 1));
  }
  std::vector<std::string> EsperadoP(static_cast<size_t>(Cortes), "");
  EsperadoP[0] = "1";
  // The second pattern's first row comes right after all nodes of the first one, so its index from
  // 0 equals that node count.
  EsperadoP[static_cast<size_t>(J.P->GetDravos()->Contador())] = "2";
  EXPECT_EQ(Patrones, EsperadoP) << "a master shows on its first row only";
  EXPECT_EQ(Nodos[0], "1");
  EXPECT_EQ(Nodos[1], "2");
  // The blanks are made on display only, so the option fills row 2 without a new run.
  R->GetCampo(0)->SetRepetirEnDetalles(true);
  EXPECT_EQ(R->GetTablaF(2, 0), "1");
}

// --- Files --------------------------------------------------------------------------------------

struct FixtureReporteArchivo : ::testing::Test {
  fs::path Carpeta;
  void SetUp() override {
    // The folder name includes the test's name, so tests do not share files. Whatever an
    // interrupted run left there is removed before the folder is created.
    Carpeta = fs::temp_directory_path() /
              ("dravo-rep-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Carpeta);
    fs::create_directories(Carpeta);
  }
  void TearDown() override { fs::remove_all(Carpeta); }
  std::string Ruta(const char *Nombre) const { return (Carpeta / Nombre).string(); }
  static std::string Leer(const std::string &Ruta) {
    std::ifstream F(Ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(F), {});
  }
  static void Escribir(const std::string &Ruta, const std::string &Datos) {
    std::ofstream(Ruta, std::ios::binary) << Datos;
  }
  static std::string Imagen(const TReporte &R) {
    // The definition as bytes in memory. They equal what Guardar writes, so tests can compare a
    // report with a file or alter the bytes before writing them.
    TWriter W;
    R.EscribirDefinicion(W);
    return W.TomarDatos();
  }
};

// A report that sets every value the file holds.
void LlenarReporte(TReporte &R) {
  // The source has to come first, because setting it drops the columns and resets the filter.
  R.SetOrigen(1);
  R.SetTitulo("Consumo");
  R.SetSubTitulo(1, "uno");
  R.SetSubTitulo(3, "tres");
  R.GetFormato(tfSubtitulo, 2)->Marco = true;
  R.DirOrden = doDescendente;
  R.Sombrear = false;
  R.SetOtrosDatos("a=1;b=2");
  TRepCampo *A = R.GetCampo(R.AgregarCampo(PLargo, mpMaterial));
  A->SetAlias("Largo");
  A->SetTitulo("Largo del material");
  A->SetCategoria("Medidas");
  A->SetAgrupar(true);
  A->SetResumenParcial(fdPromedio);
  A->SetRepetirEnDetalles(true);
  A->SetMostrarNulos(true);
  A->SetFormatoSal(fsrUsuario);
  A->SetFormatoSalUser("0.0");
  A->SetExpTeskal("(* [Largo] 2)");
  A->SetOrdenar(true);
  A->GetFormatoDetalle()->Font.Estilo.set(fsUnderline).set(fsStrikeOut);
  A->GetFormatoDetalle()->Alineacion = alDer;
  A->GetFormatoDetalle()->Ancho = 0;
  TRepCampo *B = R.GetCampo(R.AgregarCampo(PCantidad, mpMaterial));
  B->SetVisible(false);
  // The summaries are created out of step with the columns: the free one at 0, the total of B at
  // 1, that of A at 2. A reader that paired totals with columns by position would then link the
  // wrong ones.
  TRepResumen *S = R.GetResumen(R.AgregarResumen());
  S->SetTexto("(+ 1 2)");
  S->SetCalculado(true);
  S->SetXPos(3);
  S->SetYPos(2);
  B->SetResumenTotal(fdSumar);
  A->SetResumenTotal(fdMaximo);
  TImpresora I;
  I.PrinterIndex = 2;
  I.PaperSize = 70;
  I.OutputBin = 4;
  I.PaperOrientation = 1;
  I.PaperLength = 297.5;
  I.PaperWidth = 210.25;
  R.SetImpresora(I);
  R.SetAlIniciar("(SEA K 1)");
  R.SetAlSeleccionar("(> [Largo] 0)");
  R.SetAlFinalizar("(SEA K 0)");
}

TEST_F(FixtureReporteArchivo, RoundTrip) {
  TVix V;
  TReporte R(&V);
  LlenarReporte(R);
  const std::string Archivo = Ruta("Consumo.rpz");
  R.Guardar(Archivo);
  EXPECT_TRUE(R.GetGuardado());
  EXPECT_EQ(R.GetArchivo(), Archivo);
  const std::string Bytes = Leer(Archivo);
  R.Guardar(Archivo);
  EXPECT_EQ(Leer(Archivo), Bytes) << "the same bytes twice";
  // The string is written in two parts because the D would otherwise be read as one more hex digit
  // of \x08. The byte before the name is its length.
  EXPECT_EQ(Bytes.substr(0, 10), std::string("\x06\x08" "DRAVOREP"));

  TReporte L(&V);
  L.Leer(Archivo);
  EXPECT_TRUE(L.GetGuardado());
  EXPECT_EQ(L.GetArchivo(), Archivo);
  // Comparing the whole image also covers the values that the single checks below do not name.
  EXPECT_EQ(Imagen(L), Bytes) << "read back, it writes the same file";
  EXPECT_EQ(L.GetOrigen(), 1);
  EXPECT_EQ(L.GetFiltro(), 1);
  EXPECT_EQ(L.GetSubTitulo(3), "tres");
  EXPECT_TRUE(L.GetFormato(tfSubtitulo, 2)->Marco);
  EXPECT_EQ(L.DirOrden, doDescendente);
  EXPECT_FALSE(L.Sombrear);
  EXPECT_EQ(L.GetOtrosDatos(), "a=1;b=2");
  ASSERT_EQ(L.GetContadorCampos(), 2);
  ASSERT_EQ(L.GetContadorResumenes(), 3);
  TRepCampo *A = L.GetCampo(0), *B = L.GetCampo(1);
  EXPECT_EQ(A->GetTitulo(), "Largo del material");
  EXPECT_EQ(A->GetCategoria(), "Medidas");
  EXPECT_EQ(A->GetCodigo(), mpMaterial | PLargo);
  EXPECT_EQ(A->GetExpTeskal(), "(* [Largo] 2)");
  EXPECT_EQ(A->GetResumenParcial(), fdPromedio);
  EXPECT_EQ(A->GetFormatoSalUser(), "0.0");
  EXPECT_EQ(*A->GetFormatoDetalle(), *R.GetCampo(0)->GetFormatoDetalle());
  EXPECT_FALSE(B->GetVisible());
  EXPECT_EQ(B->GetEtiTotal(), L.GetResumen(1)) << "the total keeps its place in the list";
  EXPECT_EQ(L.GetResumen(1)->GetCampo(), B);
  EXPECT_EQ(A->GetEtiTotal(), L.GetResumen(2));
  EXPECT_EQ(L.GetResumen(0)->GetXPos(), 3);
  EXPECT_TRUE(L.GetResumen(0)->GetCalculado());
  EXPECT_EQ(L.GetImpresora().PaperSize, 70);
  EXPECT_EQ(L.GetImpresora().PaperWidth, 210.25);
  EXPECT_EQ(L.GetImpresora().PaperOrientation, 1);
  EXPECT_EQ(L.GetAlIniciar(), "(SEA K 1)");
  EXPECT_EQ(L.GetAlSeleccionar(), "(> [Largo] 0)");
  EXPECT_EQ(L.GetAlFinalizar(), "(SEA K 0)");

  TReporte Copia(L);
  EXPECT_EQ(Imagen(Copia), Bytes) << "a copy holds the whole definition";
}

TEST_F(FixtureReporteArchivo, TitleFromTheFileName) {
  TVix V;
  TReporte R(&V);
  R.SetTitulo("");
  const std::string Archivo = Ruta("Ventas.rpz");
  // With an empty title, saving takes the title from the file name without folder and extension.
  // The report then stops being new.
  R.Guardar(Archivo);
  EXPECT_EQ(R.GetTitulo(), "Ventas");
  EXPECT_EQ(R.GetArchivo(), Archivo);
  EXPECT_FALSE(R.GetEsNuevo());
}

TEST_F(FixtureReporteArchivo, AbsentFormat) {
  TVix V;
  TReporte R(&V);
  R.AgregarCampo(PLargo, mpPieza);
  std::string Bytes = Imagen(R);
  // The report's title format made absent.
  TReporte Sin(&V);
  // The title is found by its length, 13, and its text; the flag that says whether a format
  // follows is the next value.
  std::string Buscado = std::string("\x06\x0D") + "Reporte Nuevo";
  size_t P = Bytes.find(Buscado);
  ASSERT_NE(P, std::string::npos);
  size_t Inicio = P + Buscado.size();
  TReader Lector(Bytes);
  Lector.SetPosition(Inicio);
  ASSERT_TRUE(Lector.ReadBoolean());
  // These reads step over the fields of one format so that the reader ends right behind it. They
  // follow the file layout and have to change together with it.
  for (int K = 0; K < 3; ++K)
    Lector.ReadInteger();
  Lector.ReadString();
  Lector.ReadInteger();
  Lector.ReadString();
  Lector.ReadInteger();
  Lector.ReadInteger();
  Lector.ReadBoolean();
  std::string Falso(1, static_cast<char>(vaFalse));
  // The flag and all the fields after it are replaced by a single false, since an absent format
  // writes nothing more.
  std::string Otra = Bytes.substr(0, Inicio) + Falso + Bytes.substr(Lector.Position());
  Escribir(Ruta("sin.rpz"), Otra);
  Sin.Leer(Ruta("sin.rpz"));
  EXPECT_EQ(Sin.GetFormato(tfTitulo, 0), nullptr);
  // The missing format stays missing when written again; reading does not put a default in its
  // place. Adding a column total must also work without it.
  EXPECT_EQ(Imagen(Sin), Otra);
  Sin.GetCampo(0)->SetResumenTotal(fdSumar);
  EXPECT_EQ(Sin.GetContadorResumenes(), 1);
}

TEST_F(FixtureReporteArchivo, OldVersionScriptsByIndex) {
  TVix V;
  TReporte R(&V);
  R.AgregarCampo(PLargo, mpPieza);
  R.GetCampo(0)->SetAlias("Largo");
  R.GetCampo(0)->SetExpTeskal("(* [0] 2)");
  R.SetAlSeleccionar("(> [0] 1)");
  std::string Bytes = Imagen(R);
  // The magic takes the first 10 bytes, so the version's type byte is at 10 and its value at 11.
  // The checks guard the patch below in case the layout changes.
  ASSERT_EQ(Bytes[10], static_cast<char>(vaInt8));
  ASSERT_EQ(Bytes[11], static_cast<char>(102));
  // In version 100 scripts name columns by index, so reading has to turn [0] into [Largo]. From
  // 101 on the text is kept as it is.
  Bytes[11] = static_cast<char>(100);
  Escribir(Ruta("viejo.rpz"), Bytes);
  TReporte L(&V);
  L.Leer(Ruta("viejo.rpz"));
  EXPECT_EQ(L.GetCampo(0)->GetExpTeskal(), "(* [Largo] 2)");
  EXPECT_EQ(L.GetAlSeleccionar(), "(> [Largo] 1)");
  Bytes[11] = static_cast<char>(101);
  Escribir(Ruta("nuevo.rpz"), Bytes);
  L.Leer(Ruta("nuevo.rpz"));
  EXPECT_EQ(L.GetCampo(0)->GetExpTeskal(), "(* [0] 2)");
}

TEST_F(FixtureReporteArchivo, DamagedFilesAreRefused) {
  TVix V;
  TReporte R(&V);
  LlenarReporte(R);
  const std::string Bytes = Imagen(R);
  auto Refusa = [&](const std::string &Datos, const std::string &Caso) {
    Escribir(Ruta("malo.rpz"), Datos);
    TReporte L(&V);
    // The report gets a column first, so that the counts of 0 below prove that a failed read
    // clears it and does not merely leave it empty.
    L.GetCampo(L.AgregarCampo(PLargo, 0));
    EXPECT_THROW(L.Leer(Ruta("malo.rpz")), EArchivoCorrupto) << Caso;
    EXPECT_EQ(L.GetContadorCampos(), 0) << Caso;
    EXPECT_EQ(L.GetContadorResumenes(), 0) << Caso;
    EXPECT_TRUE(L.GetEsNuevo()) << Caso;
  };
  // Every truncation, from the empty file on.
  for (size_t N = 0; N < Bytes.size(); ++N) {
    const std::string Corto = Bytes.substr(0, N);
    TReader Lector(Corto);
    TReporte L(&V);
    L.AgregarCampo(PLargo, 0);
    EXPECT_THROW(L.LeerDefinicion(Lector), EArchivoCorrupto) << "cut at " << N;
    EXPECT_EQ(L.GetContadorCampos(), 0) << "cut at " << N;
  }
  Refusa(Bytes.substr(0, Bytes.size() - 1), "file cut short");
  // A job file's magic.
  TWriter W;
  W.WriteString("DRAVO");
  W.WriteInteger(727);
  Refusa(W.TomarDatos(), "job file");
  Refusa(std::string(64, '\xFF'), "noise");

  // Values that would index, allocate or link wrongly.
  TReporte Simple(&V);
  Simple.AgregarCampo(PLargo, mpPieza);
  Simple.AgregarCampo(PAncho, mpPieza);
  const std::string Base = Imagen(Simple);
  // Positions of single values, found by reading the layout.
  TReader Lector(Base);
  // The reads below mirror the file layout value by value to find where single numbers begin. A
  // new field in the format has to be added here too.
  Lector.ReadString();
  Lector.ReadInteger();
  const size_t PosOrigen = Lector.Position();
  Lector.ReadInteger();
  Lector.ReadInteger();
  // Four headings, the title and three subtitles, each followed by a flag and, if it is true, the
  // format's fields.
  for (int K = 0; K < 4; ++K) {
    Lector.ReadString();
    if (Lector.ReadBoolean()) {
      for (int I = 0; I < 3; ++I)
        Lector.ReadInteger();
      Lector.ReadString();
      Lector.ReadInteger();
      Lector.ReadString();
      Lector.ReadInteger();
      Lector.ReadInteger();
      Lector.ReadBoolean();
    }
  }
  Lector.ReadInteger();
  Lector.ReadBoolean();
  Lector.ReadString();
  const size_t PosCuenta = Lector.Position();
  // Puts another integer at Pos. Integers take a different number of bytes depending on their
  // value, so the old one is read to find its end and the rest is joined on behind the new one.
  auto Con = [&](size_t Pos, int32_t Valor) {
    TReader L2(Base);
    L2.SetPosition(Pos);
    L2.ReadInteger();
    TWriter B;
    B.WriteInteger(Valor);
    return Base.substr(0, Pos) + B.TomarDatos() + Base.substr(L2.Position());
  };
  // The count must be refused before anything is reserved for it.
  Refusa(Con(PosCuenta, 2000000000), "huge column count");
  Refusa(Con(PosCuenta, -1), "negative column count");
  Refusa(Con(PosOrigen, 9), "unknown source");
  // The first column's property number and its total's index.
  TReader L3(Base);
  L3.SetPosition(PosCuenta);
  L3.ReadInteger();
  for (int K = 0; K < 3; ++K)
    L3.ReadString();
  const size_t PosNumero = L3.Position();
  Refusa(Con(PosNumero, 300), "property number beyond a byte");
  L3.ReadInteger();
  L3.ReadInteger();
  L3.ReadBoolean();
  const size_t PosParcial = L3.Position();
  Refusa(Con(PosParcial, 7), "unknown summary function");
  L3.ReadInteger();
  for (int K = 0; K < 3; ++K)
    L3.ReadBoolean();
  L3.ReadInteger();
  L3.ReadString();
  L3.ReadString();
  L3.ReadBoolean();
  L3.ReadInteger();
  // A column holds three formats. They are required to be present, because the reads inside the
  // loop would lose their place if one were missing.
  for (int K = 0; K < 3; ++K) {
    ASSERT_TRUE(L3.ReadBoolean());
    for (int I = 0; I < 3; ++I)
      L3.ReadInteger();
    L3.ReadString();
    L3.ReadInteger();
    L3.ReadString();
    L3.ReadInteger();
    L3.ReadInteger();
    L3.ReadBoolean();
  }
  const size_t PosIndice = L3.Position();
  // Neither column has a total, so the list of summaries is empty and even index 0 lies outside
  // it.
  Refusa(Con(PosIndice, 0), "a total index beyond the summaries");
}

TEST_F(FixtureReporteArchivo, SharedTotalIsRefused) {
  TVix V;
  TReporte R(&V);
  R.AgregarCampo(PLargo, mpPieza);
  R.AgregarCampo(PAncho, mpPieza);
  R.GetCampo(0)->SetResumenTotal(fdSumar);
  R.GetCampo(1)->SetResumenTotal(fdSumar);
  std::string Bytes = Imagen(R);
  // The second column's total index (1, the last Int8 before the summary count) made 0.
  const std::string Uno = std::string(1, static_cast<char>(vaInt8)) + '\x01';
  const std::string Cuenta = std::string(1, static_cast<char>(vaInt8)) + '\x02';
  size_t P = Bytes.find(Uno + Cuenta);
  ASSERT_NE(P, std::string::npos);
  // Both columns now claim summary 0. Accepting that would leave one entry owned by two columns,
  // and deleting either column would leave the other with a dead pointer.
  Bytes[P + 1] = '\x00';
  Escribir(Ruta("doble.rpz"), Bytes);
  TReporte L(&V);
  EXPECT_THROW(L.Leer(Ruta("doble.rpz")), EArchivoCorrupto);
  EXPECT_EQ(L.GetContadorCampos(), 0);
}

TEST_F(FixtureReporteArchivo, TotalWithoutFunctionCanBeDeleted) {
  TVix V;
  TReporte R(&V);
  R.AgregarCampo(PLargo, mpPieza);
  R.GetCampo(0)->SetResumenTotal(fdSumar);
  std::string Bytes = Imagen(R);
  // The column's total function (fdSumar, Int8 2) made fdNinguna; its summary index stays 0.
  const std::string Funcion = std::string(1, static_cast<char>(vaInt8)) + '\x02' + static_cast<char>(vaTrue);
  // The search runs from the end because the same three bytes could also occur earlier in the
  // file.
  size_t P = Bytes.rfind(Funcion);
  ASSERT_NE(P, std::string::npos);
  Bytes[P + 1] = '\x00';
  Escribir(Ruta("suelto.rpz"), Bytes);
  TReporte L(&V);
  L.Leer(Ruta("suelto.rpz"));
  ASSERT_EQ(L.GetContadorResumenes(), 1);
  EXPECT_TRUE(L.GetResumen(0)->GetEsTotalColumna());
  EXPECT_EQ(L.GetCampo(0)->GetResumenTotal(), fdNinguna);
  // Such a file is accepted, so deletion must work from the link and not from the function. Merely
  // setting the function to fdNinguna would find it unchanged and leave the entry in place.
  L.EliminarResumen(0);
  EXPECT_EQ(L.GetContadorResumenes(), 0);
  EXPECT_EQ(L.GetCampo(0)->GetEtiTotal(), nullptr);
}

TEST_F(FixtureReporteArchivo, MissingFile) {
  TVix V;
  TReporte R(&V);
  // A missing file raises an exception as well, and the report keeps its state of a new one.
  EXPECT_THROW(R.Leer(Ruta("no-existe.rpz")), EVix);
  EXPECT_TRUE(R.GetEsNuevo());
}

} // namespace
