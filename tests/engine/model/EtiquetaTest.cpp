// EtiquetaTest.cpp - labels of cut-tree nodes: directives, defaults, the default
// format, script texts and errors, and the free-space tree of label rectangles.
#include "model/Etiqueta.h"

#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"
#include "model/VixGeometria.h"
#include "model/Vixorio.h"

#include <climits>
#include <gtest/gtest.h>
#include <random>

namespace {

// A sheet job: material 1000 x 500, a piece 100 x 50, kerf 4; the pattern is a
// vertical cut at 312 with a 3 x 2 block on the left and a remnant on the
// right, which is cut horizontally at 200.
struct FixtureEtiqueta : ::testing::Test {
  // The job owns the material, the piece and the pattern, and the pattern owns the tree. The
  // pointers below only look into them and are valid as long as the job lives and the tree is not
  // replaced.
  TVix V;
  TMaterial *M = nullptr;
  TPieza *P = nullptr;
  TPatron *Pat = nullptr;
  TDravo *Raiz = nullptr, *Bloque = nullptr, *Resto = nullptr, *Arriba = nullptr;

  void SetUp() override {
    V.GetTecnologia()->SetDistanciaPiezas(4);
    M = V.GetMateriales()->Agregar();
    M->SetLargo(1000);
    M->SetAncho(500);
    M->SetCantidad(5);
    P = V.GetPiezas()->Agregar();
    P->SetLargo(100);
    P->SetAncho(50);
    P->SetCantidad(10);
    Pat = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
    auto Izq = std::make_unique<TDravo>(Pat);
    // The block has no cut, so direction and position are zero. Its steps are the piece size plus
    // the kerf: 100 + 4 and 50 + 4.
    Izq->InternalData(0, 0, 3, 2, 104, 54, P, false, nullptr, 0);
    auto Der = std::make_unique<TDravo>(Pat);
    // Direction -1 is a horizontal cut and 1 a vertical one. The two children get no data, which
    // makes them remnants.
    Der->InternalData(-1, 200, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    Der->SetHijos(std::make_unique<TDravo>(Pat), std::make_unique<TDravo>(Pat));
    auto R = std::make_unique<TDravo>(Pat);
    R->InternalData(1, 312, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    R->SetHijos(std::move(Izq), std::move(Der));
    Pat->SetRaiz(std::move(R));
    V.QuitarFiltro();
    // Taken after the nodes were moved into the tree, when the local owners are already empty.
    Raiz = Pat->GetRaiz();
    Bloque = Raiz->GetIzq();
    Resto = Raiz->GetDer();
    Arriba = Resto->GetIzq();
  }
  // Expected texts go through the job's own formatting, so the tests do not depend on units or
  // decimals.
  std::string Medida(double D) const { return V.FormatMedida(D); }
};

// --- Directives written and read back ----------------------------------------------

TEST_F(FixtureEtiqueta, AlignDirectiveText) {
  TEtiqueta E(Bloque);
  E.Formato = "#LAR";
  // The first string is the vertical pair and the second the horizontal one, each with the
  // position letter before the reference letter: top and out give TO, left and in give LI.
  E.FormatAlign(ConjuntoAlineaciones(eaTop, eaOutV, eaLeft, eaInH));
  EXPECT_EQ(E.Formato, "(align  \"TO\" \"LI\")\r\n#LAR");
  // The old call goes; its line break stays, and the script ignores it.
  E.FormatAlign(ConjuntoAlineaciones(eaCenH));
  EXPECT_EQ(E.Formato, "(align  \"\" \"C\")\r\n\r\n#LAR") << "a missing letter is left out";
  E.FormatAlign(0);
  // Removing the call leaves two line breaks in a row, which fold into one.
  EXPECT_EQ(E.Formato, "\r\n#LAR") << "the empty set writes no directive; double breaks fold";
  // The upper-case call shows that the search ignores case, and the nested one that it stays out
  // of inner calls.
  E.Formato = "(ALIGN \"B\" \"R\")(si T (align \"T\"))";
  E.FormatAlign(ConjuntoAlineaciones(eaBottom));
  EXPECT_EQ(E.Formato, "(align  \"B\" \"\")\r\n(si T (align \"T\"))") << "only top-level calls are replaced";
}

// Every set with one member of each of the four groups comes back unchanged.
TEST_F(FixtureEtiqueta, AlignRoundTrip) {
  // Row 0 is vertical and row 1 horizontal, with one choice out of three in each of the four
  // groups.
  const TAlineacionEti Pos[2][3] = {{eaTop, eaBottom, eaCenV}, {eaLeft, eaRight, eaCenH}};
  const TAlineacionEti Ref[2][3] = {{eaInV, eaOutV, eaCutV}, {eaInH, eaOutH, eaCutH}};
  for (TDravo *Nodo : {Raiz, Bloque, Resto, Arriba})
    for (int A = 0; A < 81; ++A) {
      // A is read as four base-3 digits, one per group, so 0 to 80 covers all 81 sets. A = 50
      // gives the digits 2, 1, 2, 1: centred and out vertically, centred and out horizontally.
      TAlineacionesEti Set = ConjuntoAlineaciones(Pos[0][A % 3], Ref[0][A / 3 % 3], Pos[1][A / 9 % 3], Ref[1][A / 27]);
      TEtiqueta E(Nodo);
      E.Formato = "x";
      E.FormatAlign(Set);
      // The directive takes effect while the text is computed, so the text is asked for before the
      // alignment is read. It also shows that a directive prints nothing itself.
      EXPECT_EQ(E.GetTexto(), "x");
      EXPECT_EQ(E.Alineaciones, Set) << E.Formato;
    }
}

TEST_F(FixtureEtiqueta, SmartRoundTrip) {
  // Three options are three bits, so 0 to 7 runs through every combination, the empty one
  // included.
  for (TEtiInteligente Set = 0; Set < 8; ++Set) {
    TEtiqueta E(Bloque);
    E.Formato = "x";
    E.FormatSmart(Set);
    if (Set == EtiInteligenteTodas) {
      EXPECT_EQ(E.Formato, "x") << "all three options are the default: no directive";
    }
    EXPECT_EQ(E.GetTexto(), "x");
    EXPECT_EQ(E.Inteligente, Set) << E.Formato;
  }
  TEtiqueta E(Bloque);
  E.FormatSmart(ConOpcionEti(eiAutoAlinear) | ConOpcionEti(eiOcultar));
  // A new label starts with the default format, and the directive is put in front of it.
  EXPECT_EQ(E.Formato, "(smart \"AH\")\r\n\\def");
}

TEST_F(FixtureEtiqueta, FontDirectiveTextAndRoundTrip) {
  TEtiqueta E(Bloque);
  E.Formato = "x";
  E.FormatFont(TFuente{"Arial", 8, StrToFontStyle("B"), 0});
  EXPECT_EQ(E.Formato, "(font \"Arial\" 8 \"B\" nil)\r\nx");
  struct TCaso {
    TFuente F;
    const char *Por;
  } Casos[] = {
      {{"Arial", 8, StrToFontStyle("B"), 0}, "the defaults, colour 0 written as nil"},
      {{"Courier New", 12, StrToFontStyle("IU"), 255}, "a name with a blank, two styles, red"},
      {{"Times", 30, StrToFontStyle("BISU"), 0xFF00FF}, "every style"},
      {{"Sans", 6, StrToFontStyle("S"), -1}, "a negative colour is written as it is"},
  };
  for (const TCaso &C : Casos) {
    TEtiqueta L(Bloque);
    L.Formato = "x";
    L.FormatFont(C.F);
    // If the old call were left in, the format would hold two font directives.
    L.FormatFont(C.F); // the second call replaces the first
    EXPECT_EQ(L.GetTexto(), "x") << C.Por;
    EXPECT_EQ(L.Font, C.F) << C.Por << ": " << L.Formato;
  }
}

// A style argument that is empty changes nothing, so a font written without
// styles reads back with the style the label had (bold by default).
TEST_F(FixtureEtiqueta, FontWithoutStylesKeepsTheLabelStyle) {
  TEtiqueta E(Bloque);
  E.Formato = "";
  E.FormatFont(TFuente{"Arial", 10, TFontStyles(), 0});
  EXPECT_EQ(E.Formato, "(font \"Arial\" 10 \"\" nil)\r\n");
  // The text itself is of no interest here: the call runs the script, which sets the font.
  E.GetTexto();
  // The size did change from the default 8, so the directive ran and only its empty style was
  // passed over.
  EXPECT_EQ(E.Font.Tamano, 10);
  EXPECT_TRUE(E.Font.Estilo.test(fsBold));
}

TEST_F(FixtureEtiqueta, AllThreeDirectivesTogether) {
  TEtiqueta E(Bloque);
  E.Formato = "#RPX";
  // Each call puts its directive in front of the format, so the last one made comes first in the
  // result.
  E.FormatFont(TFuente{"Mono", 9, StrToFontStyle("I"), 16});
  E.FormatSmart(ConOpcionEti(eiReducirFuente));
  E.FormatAlign(ConjuntoAlineaciones(eaBottom, eaCutV, eaRight, eaOutH));
  EXPECT_EQ(E.Formato, "(align  \"BU\" \"RO\")\r\n(smart \"R\")\r\n(font \"Mono\" 9 \"I\" 16)\r\n#RPX");
  EXPECT_EQ(E.GetTexto(), "3");
  EXPECT_EQ(E.Alineaciones, ConjuntoAlineaciones(eaBottom, eaCutV, eaRight, eaOutH));
  EXPECT_EQ(E.Inteligente, ConOpcionEti(eiReducirFuente));
  EXPECT_EQ(E.Font, (TFuente{"Mono", 9, StrToFontStyle("I"), 16}));
}

// The folding of breaks applies to the whole format, even when no call was found. In the second
// case the removal leaves two breaks after #LAR; they fold into one, and that one then goes as the
// trailing break.
TEST_F(FixtureEtiqueta, EliminarFunc) {
  struct TCaso {
    const char *Antes, *Nombre, *Despues, *Por;
  } Casos[] = {
      {"(font \"A\" 8 \"B\" nil)\r\n#LAR", "font", "\r\n#LAR", "a top-level call; a leading break stays"},
      {"#LAR\r\n(font 1)\r\n", "font", "#LAR", "the breaks around it fold, the trailing one goes"},
      {"(FONT \"A\")x", "font", "x", "the name ignores case"},
      {"(font)x", "font", "x", "a call without arguments ends its name at the parenthesis"},
      {"(si T (font \"A\"))", "font", "(si T (font \"A\"))", "a call inside another stays"},
      {"(fonts 1)(font 2)", "font", "(fonts 1)", "only the whole name counts"},
      {"a\r\n\r\n\r\nb\r\n", "font", "a\r\nb", "double breaks fold, one trailing break goes"},
      {"(font 1)(font 2", "font", "(font 2", "an unclosed call ends the search"},
      {"(x (y) (z)) (font 1) ((", "font", "(x (y) (z))  ((", "nested parentheses are counted"},
      {"", "font", "", "an empty format"},
  };
  for (const TCaso &C : Casos) {
    TEtiqueta E(Bloque);
    E.Formato = C.Antes;
    // Parentheses are counted to find where a call ends, so a call that never closes has no end to
    // cut at and stays as it is.
    E.EliminarFunc(C.Nombre);
    EXPECT_EQ(E.Formato, C.Despues) << C.Por;
  }
}

// --- Kinds, defaults and the default format ------------------------------------------

TEST_F(FixtureEtiqueta, KindAndDefaultsPerNode) {
  // Leaves share one default, centred inside in both directions. Cuts differ by direction, since
  // their label stands at the end of the cut line: at the top for a vertical cut, at the right for
  // a horizontal one.
  const TAlineacionesEti Hoja = ConjuntoAlineaciones(eaCenV, eaCenH, eaInV, eaInH);
  struct TCaso {
    TDravo *Nodo;
    TFormatoSalida Tipo;
    TAlineacionesEti Alineaciones;
    const char *Por;
  } Casos[] = {
      {Raiz, fsEtiDravo, ConjuntoAlineaciones(eaTop, eaCenH, eaOutV, eaCutH), "a vertical cut"},
      {Resto, fsEtiDravo, ConjuntoAlineaciones(eaRight, eaCenV, eaCutV, eaOutH), "a horizontal cut"},
      {Bloque, fsEtiPieza, Hoja, "a piece block"},
      {Arriba, fsEtiGeneral, Hoja, "a remnant that is not reusable"},
  };
  for (const TCaso &C : Casos) {
    TEtiqueta E(C.Nodo);
    EXPECT_EQ(E.GetTipo(), C.Tipo) << C.Por;
    EXPECT_EQ(E.Alineaciones, C.Alineaciones) << C.Por;
    EXPECT_EQ(E.Inteligente, EtiInteligenteTodas) << C.Por;
    EXPECT_EQ(E.Font, (TFuente{"Arial", 8, StrToFontStyle("B"), 0})) << C.Por;
    EXPECT_FALSE(E.GetEsImplicita());
    EXPECT_EQ(E.Formato, "\\def");
  }
  for (TFormatoSalida K : {fsEtiDravo, fsEtiPieza, fsEtiSobrante, fsEtiGeneral}) {
    // A label made from the job and a kind has no node. It counts as implicit and starts with the
    // format of the output settings instead of the default mark.
    TEtiqueta E(&V, K);
    EXPECT_TRUE(E.GetEsImplicita());
    EXPECT_EQ(E.Alineaciones, K == fsEtiDravo ? 0 : Hoja) << "job-level kind " << int(K);
    EXPECT_EQ(E.Formato, V.GetSalida()->GetFormatoSal(K));
  }
  EXPECT_THROW(TEtiqueta(static_cast<TDravo *>(nullptr)), EEtiqueta);
  // Without an exception this block would check nothing, but the expectation above already demands
  // one.
  try {
    TEtiqueta E(static_cast<TDravo *>(nullptr));
  } catch (const EEtiqueta &X) {
    EXPECT_STREQ(X.what(), "Imposible crear la etiqueta para un semiproducto nulo");
  }
}

TEST_F(FixtureEtiqueta, ReusableRemnantKind) {
  // The settings are changed on a copy and handed back as a whole. The remnant starts at 316 on a
  // 1000 long sheet and is cut at 200, so it exceeds both minimum sizes.
  TTecnologia T(*V.GetTecnologia());
  T.SetHabilitarReuti(true);
  T.SetLargoReuti(100);
  T.SetAnchoReuti(100);
  V.SetTecnologia(T);
  EXPECT_EQ(TEtiqueta(Arriba).GetTipo(), fsEtiSobrante);
}

TEST_F(FixtureEtiqueta, DefaultFormatResolution) {
  TSalida *S = V.GetSalida();
  // A general format that is not empty wins over the one of the kind, so it is cleared first to
  // let the piece format show.
  S->SetFormatoSal(fsEtiGeneral, "");
  S->SetFormatoSal(fsEtiPieza, "#PZA");
  TEtiqueta E(Bloque);
  EXPECT_EQ(E.ResolverDef("\\def"), "#PZA");
  EXPECT_EQ(E.ResolverDef("a\\def b \\DEF"), "a#PZA b \\DEF") << "case-sensitive, every occurrence";
  // The parameter is a truth value, true for a block with a piece, so its text is compared with
  // that of a true variant and not with a fixed word.
  EXPECT_EQ(E.GetTexto(), Variant(true).ComoTexto());
  EXPECT_EQ(TEtiqueta(&V, fsEtiGeneral).ResolverDef("\\def"), "") << "the general kind has no default of its own";
  S->SetFormatoSal(fsEtiGeneral, "G#RPX");
  for (TDravo *Nodo : {Raiz, Bloque, Arriba})
    EXPECT_EQ(TEtiqueta(Nodo).ResolverDef("\\def"), "G#RPX");
  // The mark is resolved each time the text is asked for, so the same label follows the changed
  // settings.
  EXPECT_EQ(E.GetTexto(), "G3");
  S->SetFormatoSal(fsEtiGeneral, "\\def");
  // Expanding in a single pass keeps a default that names itself from growing without end.
  EXPECT_EQ(E.ResolverDef("\\def"), "\\def") << "a default holding \\def is not expanded again";
}

// --- Texts of scripts using the node's parameters ------------------------------------------

TEST_F(FixtureEtiqueta, TextsFromTheNodeParameters) {
  // LAR and ANC give the size of the node, 312 by 500, while LPX gives the piece's 100. Names
  // ignore case and end after three letters, so the last L of #LPXL is plain text. Parameters are
  // replaced inside strings too, an unknown name prints nothing, and so does a value that is not
  // printed, such as the result of SI. The remnant's origin is 312 + 4 = 316.
  struct TCaso {
    TDravo *Nodo;
    std::string Formato, Texto;
  } Casos[] = {
      {Bloque, "#LAR x #ANC(PRINT \" / \")(PRINT #RPX)", Medida(312) + " x " + Medida(500) + " / 3"},
      {Bloque, "#rpx#RPY", "32"},
      {Bloque, "(SI (= #RPX 3) \"three\")(PRINT (* #RPX #RPY))", "6"},
      {Raiz, "#RPX", ""},
      {Raiz, "#DCO mm", Medida(312) + " mm"},
      {Resto, "#DIR", "-1"},
      {Arriba, "#ORX,#ORY", Medida(316) + ","}, // a zero origin prints nothing
      {Bloque, "#XYZ!", "!"},
      {Bloque, "(PRINT \"#LPXL\")", Medida(100) + "L"},
      {Bloque, "", ""},
  };
  for (const TCaso &C : Casos) {
    TEtiqueta E(C.Nodo);
    E.Formato = C.Formato;
    EXPECT_EQ(E.GetTexto(), C.Texto) << C.Formato;
  }
}

TEST_F(FixtureEtiqueta, DefaultPieceFormat) {
  // Puts the built-in piece format back; the general one is then emptied, as it would take
  // precedence.
  V.GetSalida()->FormatoPredeterminado(fsEtiPieza);
  V.GetSalida()->SetFormatoSal(fsEtiGeneral, "");
  EXPECT_EQ(TEtiqueta(Bloque).GetTexto(), P->Referencia() + "\r\n" + Medida(100) + "L " + Medida(50) + "A");
}

// Errors never leave GetTexto as exceptions: the text becomes a fixed mark and the reason is kept
// for GetError. The table mixes errors found while compiling with others raised while running, one
// of them by the script itself.
TEST_F(FixtureEtiqueta, ScriptErrorsGiveTheErrorText) {
  struct TCaso {
    const char *Formato, *Error;
  } Casos[] = {
      {"(/ 1 0)", "División por cero"},
      {"(", "Error de compilación"},
      {"(NO-SUCH-FUNCTION)", "no definida"},
      {"a)", "Error de compilación"},
      {"(FONT \"A\" \"big\")", "no es un valor entero"},
      {"(PROPAGA \"x\")", "x"},
  };
  for (const TCaso &C : Casos) {
    TEtiqueta E(Bloque);
    E.Formato = C.Formato;
    EXPECT_EQ(E.GetTexto(), "<error>") << C.Formato;
    // Looks for a fragment, so the rest of the message may change freely.
    EXPECT_NE(E.GetError().find(C.Error), std::string::npos) << C.Formato << ": " << E.GetError();
  }
  TEtiqueta E(Bloque);
  // The text printed before leaving is kept and the rest of the format is not printed.
  E.Formato = "ok(SALE)never";
  EXPECT_EQ(E.GetTexto(), "ok") << "leaving the script is no error";
  EXPECT_EQ(E.GetError(), "") << "a text clears the last error";
}

TEST(modelEtiqueta, DrawnLinesAreCut) {
  const std::string Mil(1000, 'x');
  std::string Lineas100, Enes;
  for (int I = 0; I < 100; ++I)
    Lineas100 += std::to_string(I) + "\r\n";
  // The letter takes two bytes in UTF-8, so a limit counted in bytes would cut after half as many
  // characters.
  for (int I = 0; I < 5000; ++I)
    Enes += "ñ";
  struct TCaso {
    std::string Texto;
    AString Esperado;
    const char *Por;
  } Casos[] = {
      {"a\r\nb", {"a", "b"}, "a short text as it is"},
      {"", {}, "no text, no line"},
      {Lineas100, {}, "64 lines, the last one marked"},
      {Mil + Mil + Mil + Mil + Mil, {Mil + Mil + Mil + Mil + std::string(96, 'x') + "…"}, "4096 characters"},
      {Enes, {}, "characters, not bytes"},
  };
  for (const TCaso &C : Casos) {
    const AString L = TEtiqueta::LineasDibujo(C.Texto);
    // Rows with a text but no expected lines are checked against the limits only. The row with the
    // empty text is the exception: there the empty list is the expected result.
    if (!C.Esperado.empty() || C.Texto.empty()) {
      EXPECT_EQ(L, C.Esperado) << C.Por;
      continue;
    }
    ASSERT_FALSE(L.empty()) << C.Por;
    EXPECT_TRUE(L.back().ends_with("…")) << C.Por;
    size_t Caracteres = 0;
    for (const std::string &X : L)
      Caracteres += Texto::Longitud(X);
    EXPECT_LE(L.size(), TEtiqueta::MaxLineasDibujo) << C.Por;
    // The mark added at the cut is one character beyond the limit.
    EXPECT_LE(Caracteres, TEtiqueta::MaxCaracteresDibujo + 1) << C.Por;
  }
  EXPECT_EQ(TEtiqueta::LineasDibujo(Lineas100).size(), TEtiqueta::MaxLineasDibujo);
  // The lines are numbered from 0, so the 64th reads 63 and carries the mark.
  EXPECT_EQ(TEtiqueta::LineasDibujo(Lineas100)[63], "63…");
  // The cut falls between characters: 4096 letters of two bytes each, then the mark.
  EXPECT_EQ(TEtiqueta::LineasDibujo(Enes)[0], Enes.substr(0, 2 * 4096) + "…");
}

TEST_F(FixtureEtiqueta, ReferenceIsTheLabelText) {
  TEtiqueta E(Bloque);
  E.Formato = "#RPX x #RPY";
  E.Aplicar();
  EXPECT_EQ(Bloque->GetFormatoEtiqueta(), "#RPX x #RPY");
  // The node stores parameters by number, so RPX becomes 012 and RPY 013. Reading the format back
  // gives the names again.
  EXPECT_EQ(Bloque->GetFmtEtiquetaGuardado(), "#012 x #013");
  EXPECT_EQ(Bloque->Referencia(), "3 x 2");
  EXPECT_EQ(Bloque->GetProp(22).ComoTexto(), "3 x 2");
  // This changes the label alone; the node keeps its old format until the next Aplicar.
  E.Restaurar();
  EXPECT_EQ(E.Formato, "\\def");
  E.Aplicar();
  // The default is stored as an empty string. A blank format therefore needs a mark of its own
  // further down, or it would read back as the default.
  EXPECT_EQ(Bloque->GetFmtEtiquetaGuardado(), "");
  E.Formato = "  ";
  E.Aplicar();
  EXPECT_EQ(Bloque->GetFmtEtiquetaGuardado(), "\\del");
  EXPECT_EQ(Bloque->Referencia(), "");
}

TEST_F(FixtureEtiqueta, JobLevelLabelsApplyToTheOutputSettings) {
  TEtiqueta E(&V, fsEtiSobrante);
  E.Formato = "R #DIM";
  E.Aplicar();
  EXPECT_EQ(V.GetSalida()->GetFormatoSal(fsEtiSobrante), "R #DIM");
  EXPECT_EQ(V.GetSalida()->GetFormato(fsEtiSobrante), "R #005");
  E.Restaurar();
  EXPECT_EQ(E.Formato, "R #DIM") << "a job-level label has no default to go back to";
  // Without a node the parameter has no value and prints nothing, so only the 1 remains.
  E.Formato = "#DIM(PRINT 1)";
  EXPECT_EQ(E.GetTexto(), "1") << "a job-level label has no node values";
}

// A null job is allowed: the label starts empty, the default mark expands to nothing and scripts
// still run.
TEST(modelEtiqueta, LabelWithoutAJob) {
  TEtiqueta E(static_cast<TVix *>(nullptr), fsEtiPieza);
  EXPECT_EQ(E.Formato, "");
  EXPECT_EQ(E.ResolverDef("a\\def"), "a") << "no job, no default format";
  E.Formato = "#LAR(PRINT 1)";
  EXPECT_EQ(E.GetTexto(), "1");
  E.Aplicar(); // nowhere to write: nothing happens
  EXPECT_EQ(E.Formato, "#LAR(PRINT 1)");
}

// A label that asks for its own node's reference would run itself again
// without end; the inner run gives the error text instead.
TEST_F(FixtureEtiqueta, LabelReadingItsOwnReference) {
  TEtiqueta E(Bloque);
  E.Formato = "A(PRINT (LEE_REF))";
  E.Aplicar();
  // The outer run finishes and keeps its A; only the inner one fails, so the error mark stands
  // where the reference would be.
  EXPECT_EQ(Bloque->Referencia(), "A<error>");
  TEtiqueta Otro(Raiz);
  // The root's label reads its first child, the block, whose label still asks for itself. The
  // root's own run is not a repetition and ends normally.
  Otro.Formato = "(PRINT (LEE_REF (LEE_IZQ)))";
  EXPECT_EQ(Otro.GetTexto(), "A<error>") << "another node's reference is its label text";
}

// --- Free-space tree ----------------------------------------------------------------------

TEST(modelArbolEtiquetas, ExampleOfTheLayout) {
  TArbolEtiquetas A({0, 0, 100, 100});
  // Asking does not reserve anything: the same rectangle is refused only after another one was
  // inserted.
  EXPECT_TRUE(A.PuedoInsertar({15, 15, 25, 25}));
  A.Insertar({10, 10, 20, 20});
  EXPECT_FALSE(A.PuedoInsertar({15, 15, 25, 25}));
  EXPECT_TRUE(A.PuedoInsertar({30, 30, 40, 40}));
  EXPECT_FALSE(A.PuedoInsertar({20, 20, 30, 30})) << "a shared corner counts as meeting";
  EXPECT_TRUE(A.PuedoInsertar({200, 200, 300, 300})) << "outside the tree nothing is covered";
}

TEST(modelArbolEtiquetas, DegenerateRectangles) {
  // Swapped corners are put in order, and a label is recorded only where it meets the tree, so a
  // query beyond the tree stays free. In the last two rows the strip covers heights 0 to 1 over
  // the full width: -5 to 5 crosses it, 5 to 9 does not. Widths there exceed 32 bits, so
  // differences need a wider type.
  struct TCaso {
    TRect Arbol, Primero, Segundo;
    bool Cabe;
    const char *Por;
  } Casos[] = {
      {{0, 0, 100, 100}, {20, 20, 10, 10}, {12, 12, 18, 18}, false, "a label with swapped corners"},
      {{100, 100, 0, 0}, {10, 10, 20, 20}, {12, 12, 18, 18}, false, "a tree with swapped corners"},
      {{0, 0, 100, 100}, {-50, -50, 500, 500}, {1, 1, 2, 2}, false, "a label larger than the tree covers it"},
      {{0, 0, 100, 100}, {-50, -50, 500, 500}, {101, 1, 102, 2}, true, "...but nothing outside it"},
      {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, false, "a tree of no size"},
      {{0, 0, 100, 100}, {50, 50, 50, 50}, {50, 50, 60, 60}, false, "a label of no size is a point"},
      {{0, 0, 100, 100}, {50, 50, 50, 50}, {51, 51, 60, 60}, true, "...and covers only that point"},
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MIN, 0, INT32_MAX, 1}, {-5, -5, 5, 5}, false,
       "margins across the whole 32-bit range"},
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MIN, 0, INT32_MAX, 1}, {-5, 5, 5, 9}, true,
       "...leave the rest free"},
  };
  for (const TCaso &C : Casos) {
    TArbolEtiquetas A(C.Arbol);
    // The first label goes in without asking, so the tree must also take one that is larger than
    // itself or has no size.
    A.Insertar(C.Primero);
    EXPECT_EQ(A.PuedoInsertar(C.Segundo), C.Cabe) << C.Por;
  }
}

// Random labels in a drawing: one is accepted exactly when it meets none
// placed before (borders included), and no two placed ones overlap.
TEST(modelArbolEtiquetas, NeverTwoLabelsOverEachOther) {
  // The fixed seed repeats the same labels on each run with the same library, so a failure can be
  // reproduced.
  std::mt19937 Azar(20261219);
  for (int Ronda = 0; Ronda < 4; ++Ronda) {
    const TRect Area{0, 0, 600, 400};
    TArbolEtiquetas A(Area);
    std::vector<TRect> Puestos;
    // Labels may start left of or above the area and may have a side of zero, so clipped and
    // degenerate ones are part of the mix.
    std::uniform_int_distribution<int32_t> X(-20, 600), Y(-20, 400), Lado(0, 30);
    for (int K = 0; K < 1500; ++K) {
      int32_t L = X(Azar), T = Y(Azar);
      // Braced values are evaluated from left to right, which fixes the order of the random draws.
      TRect R{L, T, L + Lado(Azar), T + Lado(Azar)};
      // A plain list of clipped rectangles serves as the model. The clipping changes this copy and
      // tells whether anything is left inside the area; a label wholly outside meets nothing and
      // must be accepted.
      TRect Dentro = R;
      bool EnArea = ClipRect(Dentro, Area);
      bool Libre = true;
      for (const TRect &Q : Puestos)
        Libre = Libre && !(EnArea && RectClipped(Dentro, Q));
      ASSERT_EQ(A.PuedoInsertar(R), Libre) << "label " << K << " of round " << Ronda;
      if (!Libre)
        continue;
      // The tree gets the unclipped rectangle and has to clip it itself, while the model keeps the
      // clipped one.
      A.Insertar(R);
      if (EnArea)
        Puestos.push_back(Dentro);
    }
    for (size_t I = 0; I < Puestos.size(); ++I)
      for (size_t J = I + 1; J < Puestos.size(); ++J)
        ASSERT_FALSE(RectClipped(Puestos[I], Puestos[J]));
    // Guards against a tree that refuses nearly everything, for which the overlap check would mean
    // little.
    EXPECT_GT(Puestos.size(), 100u) << "the drawing is not so crowded that nothing fits";
  }
}

// A tree far deeper than the native stack could walk recursively: asking,
// inserting and freeing it all work.
TEST(modelArbolEtiquetas, DeepTrees) {
  const int32_t Profundidad = 200000;
  // Built by hand from nodes, because inserting labels would not give such a chain directly.
  auto Raiz = std::make_unique<TNodoEtiqueta>(TRect{0, 0, Profundidad + 1, 10}, false, 0, 0);
  TNodoEtiqueta *N = Raiz.get();
  // Each step splits the node at X into an occupied strip one unit wide and a free rest, which is
  // split next. The chain gets one level deeper per step and ends in the free strip from 200000 to
  // 200001.
  for (int32_t X = 1; X <= Profundidad; ++X) {
    N->Dir = 1;
    N->Pos = X;
    N->Hijo1 = std::make_unique<TNodoEtiqueta>(TRect{N->Rect.Left, 0, X, 10}, true, 0, 0);
    N->Hijo2 = std::make_unique<TNodoEtiqueta>(TRect{X, 0, N->Rect.Right, 10}, false, 0, 0);
    N = N->Hijo2.get();
  }
  // The query reaches one unit into the last occupied strip, so the answer is found only at the
  // very bottom of the chain.
  EXPECT_FALSE(Raiz->PuedoInsertar({Profundidad - 1, 0, Profundidad + 1, 10}));
  Raiz->Insertar({Profundidad, 0, Profundidad + 1, 10});
  // The last leaf may record the label by becoming occupied or by being split; either is accepted.
  EXPECT_TRUE(N->Ocupado || N->Dir != 0);
  // Freed here on purpose, as part of the test: owners that destroy each other in turn would nest
  // one call per level. N points into the tree and is invalid afterwards.
  Raiz.reset();
}

} // namespace
