// PatronTest.cpp - patterns and their trees: geometry, repetitions, references,
// records of every version, the filter, remnants and totals.
#include "model/Dravo.h"
#include "model/Flujo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <gtest/gtest.h>

namespace {

// A sheet job: material 1000 x 500, a piece 100 x 50 wanted 10 times, kerf 4.
struct FixturePatron : ::testing::Test {
  TVix V;
  TMaterial *M = nullptr;
  TPieza *P = nullptr;
  void SetUp() override {
    // The kerf of 4 runs through the sizes expected below: the block's steps of 104 and 54 are the
    // piece's 100 and 50 plus 4, and a cut takes 4 from what is left of the sheet.
    V.GetTecnologia()->SetDistanciaPiezas(4);
    M = V.GetMateriales()->Agregar();
    M->SetLargo(1000);
    M->SetAncho(500);
    M->SetCantidad(5);
    P = V.GetPiezas()->Agregar();
    P->SetLargo(100);
    P->SetAncho(50);
    P->SetCantidad(10);
  }
  // A vertical cut at 312: a 3 x 2 block on the left, a remnant on the right.
  TPatron *PatronConBloque() {
    // The pattern joins the job before its tree exists, because each node is built with a pointer
    // to it and R is still usable once Pat has been moved away.
    auto Pat = std::make_unique<TPatron>(&V, M);
    TPatron *R = V.GetPatrones()->Agregar(std::move(Pat));
    auto Izq = std::make_unique<TDravo>(R);
    // The steps include the kerf, so three pieces in X need 3 x 104 = 312, which is where the root
    // cuts, while the pieces themselves end at 3 x 104 - 4 = 308.
    Izq->InternalData(0, 0, 3, 2, 104, 54, P, false, nullptr, 0);
    auto Der = std::make_unique<TDravo>(R);
    auto Raiz = std::make_unique<TDravo>(R);
    Raiz->InternalData(1, 312, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    // Ownership goes upwards: the children move into the root, then the root moves into the
    // pattern. After this line Izq and Der are empty, so later access goes through GetRaiz.
    Raiz->SetHijos(std::move(Izq), std::move(Der));
    R->SetRaiz(std::move(Raiz));
    // Whether a pattern is active is worked out when the filter runs, so this comes last, on a
    // complete tree. A test that changes a repetition has to call it again to see the effect.
    V.QuitarFiltro();
    return R;
  }
};

TEST_F(FixturePatron, GeometryFromTheRoot) {
  TPatron *Pat = PatronConBloque();
  TDravo *Raiz = Pat->GetRaiz();
  TDravo *Bloque = Raiz->GetIzq(), *Resto = Raiz->GetDer();
  EXPECT_DOUBLE_EQ(Bloque->GetLargo(), 312);
  // The far side loses the cut position and the kerf: 1000 - 312 - 4 = 684, starting at 312 + 4 =
  // 316.
  EXPECT_DOUBLE_EQ(Resto->GetLargo(), 1000 - 312 - 4);
  EXPECT_DOUBLE_EQ(Raiz->GetDimO(), 684);
  EXPECT_DOUBLE_EQ(Resto->GetOX(), 316);
  EXPECT_DOUBLE_EQ(Bloque->GetLX(), 308);
  EXPECT_DOUBLE_EQ(Bloque->GetLY(), 104);
  // What the pieces leave free in the block's rectangle: 312 - 308 = 4 in X and 500 - 104 = 396 in
  // Y, where 104 is 2 x 54 - 4.
  EXPECT_DOUBLE_EQ(Bloque->GetSX(), 4);
  EXPECT_DOUBLE_EQ(Bloque->GetSY(), 396);
  EXPECT_EQ(Bloque->GetCantDravos(), 5);
  // The root's count covers its subtree: the block's 5 plus one for the root's own cut, and
  // nothing for the remnant.
  EXPECT_EQ(Raiz->GetCantDravos(), 6);
  EXPECT_EQ(Raiz->GetTotalPiezas(), 6);
  EXPECT_EQ(Pat->GetMulPieza(P->GetID()), 6);
  EXPECT_EQ(Raiz->GetTipo(), spDravoVer);
  EXPECT_EQ(Bloque->GetTipo(), spDravoPieza);
  EXPECT_EQ(Resto->GetTipo(), spDravoSobra);
  // A node outside the tree has no rectangle.
  TDravo Suelto(Pat);
  EXPECT_THROW(Suelto.GetLargo(), EDravoLibre);
  std::vector<TDravo *> Orden;
  // This walk goes left, node, right, whereas IDs go node, left, right. The block is therefore
  // visited first although the root has ID 1.
  Pat->Recorrer(ocSimetrico, [&](TDravo *N) { Orden.push_back(N); });
  EXPECT_EQ(Orden, (std::vector<TDravo *>{Bloque, Raiz, Resto}));
  EXPECT_EQ(Pat->GetDravos()->Contador(), 3);
  EXPECT_EQ(Resto->GetID(), 3) << "IDs are pre-order positions";
}

TEST_F(FixturePatron, LabelFormatsAndParameters) {
  TPatron *Pat = PatronConBloque();
  TDravo *Bloque = Pat->GetRaiz()->GetIzq();
  EXPECT_EQ(Bloque->GetFormatoEtiqueta(), "\\def");
  EXPECT_TRUE(Bloque->Parametro(TDravo::CodigoParametro("#DCO")).EsVacio()) << "a zero position prints nothing";
  EXPECT_TRUE(Pat->GetRaiz()->Parametro(TDravo::CodigoParametro("#RPX")).EsVacio());
  // The lower-case name gives the same code as the upper-case one. The value 3 prints here, while
  // the root, which has no repetitions, gives an empty value for the same parameter.
  EXPECT_EQ(Bloque->Parametro(TDravo::CodigoParametro("#rpx")).ComoInt(), 3);
  EXPECT_TRUE(Bloque->Parametro(TDravo::CodigoParametro("#ROT")).EsVacio());
  // Text made of digits is taken as the code itself, and an unknown name gives -1 instead of
  // throwing.
  EXPECT_EQ(TDravo::CodigoParametro("22"), 22);
  EXPECT_EQ(TDravo::CodigoParametro("nada"), -1);
}

TEST_F(FixturePatron, ReusableRemnants) {
  // T is a copy of the job's settings, so a change made to it has no effect on V until
  // SetTecnologia hands it back.
  TTecnologia T(*V.GetTecnologia());
  T.SetHabilitarReuti(true);
  T.SetLargoReuti(500);
  T.SetAnchoReuti(200);
  V.SetTecnologia(T);
  TPatron *Pat = PatronConBloque();
  TDravo *Resto = Pat->GetRaiz()->GetDer(); // 684 x 500
  EXPECT_TRUE(Resto->GetEsReutilizable());
  EXPECT_EQ(Resto->GetTipo(), spDravoReuti);
  TVix::TSobrantes Lista;
  int32_t N;
  Variant Cantidad;
  double Area;
  V.Sobrantes(Lista, N, Cantidad, Area);
  EXPECT_EQ(N, 1);
  EXPECT_EQ(Cantidad.ComoInt(), 1);
  EXPECT_DOUBLE_EQ(Lista[1].Largo.ComoDouble(), 684);
  // The tree is left alone here, yet the same node changes its answer: being reusable follows the
  // job's current settings and is not fixed when the tree is built.
  T.SetHabilitarReuti(false);
  V.SetTecnologia(T);
  EXPECT_FALSE(Resto->GetEsReutilizable());
}

TEST_F(FixturePatron, RepetitionsAndTotals) {
  TPatron *Pat = PatronConBloque();
  EXPECT_EQ(Pat->GetRepeticion().ComoInt(), 1);
  // The rounding mode decides which repetition GetRepeticion returns, and of what type: a Double
  // of 0 in theoretical mode, the integer 1 in exact mode. The mode goes back to exact because the
  // rest of the test counts whole sheets.
  V.SetRedondeo(rTeorico);
  EXPECT_EQ(Pat->GetRepeticion().GetTipo(), TTipoVar::Double);
  EXPECT_EQ(Pat->GetRepeticion().ComoDouble(), 0.0);
  V.SetRedondeo(rExacto);
  int Avisos = 0;
  V.AlModificar = [&](TObjeto *O) {
    if (O == Pat)
      ++Avisos;
  };
  Pat->SetRepeticion(int32_t(1));
  EXPECT_EQ(Avisos, 0) << "the same repetition changes nothing";
  Pat->SetRepeticion(int32_t(-3));
  EXPECT_EQ(Pat->GetRepExacta(), 0) << "no repetition is below zero";
  // Two sheets of 6 pieces make 12. Each piece is 0.1 x 0.05 = 0.005 square metres, which gives
  // the used area below.
  Pat->SetRepeticion(int32_t(2));
  EXPECT_EQ(V.GetTotalMats().ComoInt(), 2);
  EXPECT_EQ(V.GetTotalPiezas().ComoInt(), 12);
  EXPECT_EQ(P->GetReal().ComoInt(), 12);
  EXPECT_DOUBLE_EQ(V.GetAreaTotal(), 1.0); // 2 × 0.5 m²
  EXPECT_DOUBLE_EQ(V.GetAreaAprov(), 12 * 0.005);
  EXPECT_EQ(V.GetCantDravos().ComoInt(), 12);
  // Pieces still missing: 10 - 12 < 0, so the largest repetition is 0;
  // with 20 wanted, 20 div 6 = 3 and the 5 units of material allow it.
  Pat->MaximaRepeticion();
  // The pieces this pattern already cuts do not reduce its own demand: 10 div 6 = 1 although it
  // was making 12, and further down 20 div 6 = 3 although it is making 6.
  EXPECT_EQ(Pat->GetRepExacta(), 1);
  P->SetCantidad(20);
  Pat->MaximaRepeticion();
  EXPECT_EQ(Pat->GetRepExacta(), 3);
  EXPECT_EQ(V.Total(mpMaterial | 41).GetTipo(), TTipoVar::Currency);
  EXPECT_TRUE(V.Total(mpPieza | 41).EsVacio());
  EXPECT_EQ(TVix::TotalVix(mpPieza | 33), TVix::toPiezas);
}

// Changes made while the totals are stale are summed afresh on the next read,
// once; after that read every change adds into the totals again.
TEST_F(FixturePatron, TotalsOfChangesWhileStaleAreSummedOnceThenKeptUp) {
  TPatron *Pat = PatronConBloque();
  Pat->SetRepeticion(int32_t(2));
  EXPECT_EQ(V.GetTotalMats().ComoInt(), 2);
  // This call leaves the totals stale; the sums are made by the next read of a total.
  V.ActualizarTotales();
  for (int32_t R : {3, 5, 4})
    Pat->SetRepeticion(R);
  // Only the last repetition, 4, may count: 4 sheets and 4 x 6 = 24 pieces. Adding the changes on
  // top of the fresh sum would count them twice.
  EXPECT_EQ(V.GetTotalMats().ComoInt(), 4);
  EXPECT_EQ(P->GetReal().ComoInt(), 24);
  EXPECT_EQ(M->GetReal().ComoInt(), 4);
  // This counts patterns that use the material, not sheets, so it stays 1 whatever the repetition.
  EXPECT_EQ(M->GetCantPatrones(), 1);
  EXPECT_DOUBLE_EQ(V.GetAreaAprov(), 24 * 0.005);
  EXPECT_EQ(V.GetCantDravos().ComoInt(), 24);
  EXPECT_FALSE(V.Tiene(eActualizarTotales));
  Pat->SetRepeticion(int32_t(1));
  EXPECT_FALSE(V.Tiene(eActualizarTotales)) << "a repetition change adds into current totals";
  EXPECT_EQ(V.GetTotalMats().ComoInt(), 1);
  EXPECT_EQ(P->GetReal().ComoInt(), 6);
  EXPECT_EQ(M->GetCantPatrones(), 1);
  EXPECT_DOUBLE_EQ(V.GetAreaTotal(), 0.5);
}

TEST_F(FixturePatron, ReferencesFromTheFormat) {
  TPatron *Pat = PatronConBloque();
  EXPECT_EQ(Pat->Referencia(), "Patrón 1 (x1): 1000 X 500 ");
  TSalida S(*V.GetSalida());
  S.SetFormatoSal(fsRefPatron, "#REP");
  V.SetSalida(S);
  EXPECT_EQ(Pat->Referencia(), "1");
  // With an empty format the reference falls back to the type's name and the number, with no space
  // between them.
  S.SetFormatoSal(fsRefPatron, "");
  V.SetSalida(S);
  EXPECT_EQ(Pat->Referencia(), "Patrón1");
}

TEST_F(FixturePatron, NullPatternsAreHiddenByTheFilter) {
  TPatron *A = PatronConBloque();
  TPatron *B = PatronConBloque();
  // A pattern with repetition 0 is null. QuitarFiltro hides it even so, and GetFiltroAplicado
  // still reports that no filter is applied.
  B->SetRepeticion(int32_t(0));
  V.QuitarFiltro();
  EXPECT_TRUE(A->GetActivo());
  EXPECT_FALSE(B->GetActivo());
  EXPECT_EQ(V.GetContadorFiltro(), 1);
  EXPECT_FALSE(V.GetFiltroAplicado());
  // Unlike a piece, a pattern cannot be switched off by hand; its state comes from the filter
  // alone.
  EXPECT_THROW(A->SetActivo(false), EAccionInvalida);
  // Narrow to patterns whose pieces are all active, then deactivate the piece.
  P->SetActivo(false);
  // The flag fcaPiezas makes the piece condition binding. The same call without it, further down,
  // lets the pattern through.
  V.FiltrarPatrones({}, TVix::fcmNoConsiderar, TVix::fcpActivas, TVix::fccNoConsiderar, 0, TVix::fcaPiezas, 0, "");
  EXPECT_FALSE(A->GetActivo());
  V.QuitarFiltro();
  EXPECT_TRUE(A->GetActivo());
  // With OR, the material condition lets every pattern pass.
  V.FiltrarPatrones({}, TVix::fcmNoConsiderar, TVix::fcpActivas, TVix::fccNoConsiderar, 0, 0, 0, "");
  EXPECT_TRUE(A->GetActivo());
  // A field condition on the repetition.
  V.FiltrarPatrones({}, TVix::fcmNoConsiderar, TVix::fcpNoConsiderar, TVix::fccMayorQue, 0, TVix::fcaCampo, 14,
                    "5");
  EXPECT_FALSE(A->GetActivo());
  EXPECT_TRUE(V.GetFiltroAplicado());
}

TEST_F(FixturePatron, RecordRoundTripAndOldVersions) {
  TPatron *Pat = PatronConBloque();
  // This label format does not come back as text: the copy returns an empty format, where an
  // untouched block returns "\def".
  Pat->GetRaiz()->GetIzq()->FijarFmtEtiqueta("\\del");
  std::string Hex = V.WriteToHexStr();
  TVix Copia;
  Copia.ReadFromHexStr(Hex);
  EXPECT_EQ(Copia.WriteToHexStr(), Hex);
  TPatron *C = Copia.GetPatron(1);
  // The block must point to the copy's own piece. A pointer into V would write the same record but
  // tie two jobs together.
  EXPECT_EQ(C->GetRaiz()->GetIzq()->GetPieza(), Copia.GetPieza(1));
  EXPECT_EQ(C->GetRaiz()->GetIzq()->GetFormatoEtiqueta(), "");
  EXPECT_FLOAT_EQ(C->GetAnchoDravo(), 4);

  // A version-712 pattern: no kerf, margins or formula of its own; its block
  // takes its steps from the pattern's kerf and has no margin.
  TWriter W;
  // Values are read back strictly in this order and with these types, so one value too many or too
  // few shifts everything after it. The check on FinDeDatos catches leftover bytes.
  W.WriteBoolean(true);
  W.WriteString("");            // TItem
  W.WriteInteger(1);            // material
  W.WriteDouble(1.5);           // theoretical
  for (int32_t R : {2, 2, 1, 2}) // exact, excess, defect, trivial
    W.WriteInteger(R);
  W.WriteInteger(0); // placement table (old files)
  // Root: a leaf with a block of piece 1.
  W.WriteBoolean(true);
  W.WriteString("");
  W.WriteString(""); // label
  W.WriteInteger(0); // Dir
  W.WriteInteger(0); // placement index
  W.WriteInteger(1); // piece
  W.WriteInteger(2);
  W.WriteInteger(3);
  W.WriteBoolean(false);
  W.WriteBoolean(false);
  W.WriteBoolean(false);
  std::string D = W.TomarDatos();
  TReader R(D);
  V.Incluir(eLeyendo);
  auto Viejo = std::make_unique<TPatron>(&V);
  V.Excluir(eLeyendo);
  Viejo->Read(R, 712);
  EXPECT_TRUE(R.FinDeDatos());
  EXPECT_FLOAT_EQ(Viejo->GetAnchoDravo(), 4) << "the job's kerf";
  EXPECT_FLOAT_EQ(Viejo->GetMargen(mIzq), 0);
  EXPECT_EQ(Viejo->GetRepExacta(), 2);
  // The record holds no steps, so they are rebuilt from the piece and the job's kerf: 100 + 4 and
  // 50 + 4.
  EXPECT_FLOAT_EQ(Viejo->GetRaiz()->GetIX(), 104);
  EXPECT_FLOAT_EQ(Viejo->GetRaiz()->GetIY(), 54);
}

TEST_F(FixturePatron, DamagedTreesAreRefused) {
  TWriter W;
  W.WriteBoolean(true);
  W.WriteString("");
  W.WriteInteger(1);
  W.WriteDouble(1);
  for (int32_t R : {1, 0, 0, 0})
    W.WriteInteger(R);
  // Unlike the 712 record above, a 727 record carries its own kerf, four margins and a formula,
  // and has no placement table.
  W.WriteSingle(4);
  for (int K = 0; K < 4; ++K)
    W.WriteSingle(0);
  W.WriteString("");
  // A cut with one child only.
  W.WriteBoolean(true);
  W.WriteString("");
  W.WriteString("");
  W.WriteInteger(1);
  W.WriteSingle(100);
  W.WriteBoolean(false);
  W.WriteBoolean(false);
  std::string D = W.TomarDatos();
  TReader R(D);
  V.Incluir(eLeyendo);
  auto Pat = std::make_unique<TPatron>(&V);
  V.Excluir(eLeyendo);
  EXPECT_THROW(Pat->Read(R, 727), EArchivoCorrupto);
}

TEST_F(FixturePatron, CreationNeedsAMaterialWithASize) {
  TVix Vacio;
  EXPECT_THROW(Vacio.GetPatrones()->Agregar(), ENoMaterialPatron);
  // The new material has no size yet, which raises a different exception from having no material
  // at all; its message names the material by ID.
  Vacio.GetMateriales()->Agregar();
  try {
    Vacio.GetPatrones()->Agregar();
    FAIL();
  } catch (const EMaterialNulo &E) {
    EXPECT_STREQ(E.what(), "Material con dimensión nula: (ID 1)");
  }
  // Both attempts failed before anything was added, so no half-made pattern stays in the list.
  EXPECT_EQ(Vacio.GetPatrones()->Contador(), 0);
}

TEST_F(FixturePatron, DeletingAPieceClearsItsBlocks) {
  TPatron *Pat = PatronConBloque();
  Pat->SetRepeticion(int32_t(2));
  EXPECT_EQ(V.GetTotalPiezas().ComoInt(), 12);
  // The block stays in the tree as a remnant and the piece total drops to 0, without the
  // repetition or the cuts being touched.
  V.GetPiezas()->Eliminar(1);
  EXPECT_TRUE(Pat->GetRaiz()->GetIzq()->GetEsSobrante());
  EXPECT_EQ(V.GetTotalPiezas().ComoInt(), 0);
}

TEST_F(FixturePatron, UnitChangeScalesThePattern) {
  TPatron *Pat = PatronConBloque();
  V.ConvertirUnidadesA(uDecimal, 2, "", 1, 10);
  // The factor 10 has to reach each stored length, 312 to 3120 among them. The pattern keeps its
  // own kerf beside the job's, so both are checked.
  EXPECT_FLOAT_EQ(Pat->GetAnchoDravo(), 40);
  EXPECT_FLOAT_EQ(Pat->GetRaiz()->GetDim(), 3120);
  EXPECT_FLOAT_EQ(M->GetLargo(), 10000);
  EXPECT_FLOAT_EQ(P->GetLargo(), 1000);
  EXPECT_FLOAT_EQ(V.GetTecnologia()->GetDistanciaPiezas(), 40);
}

} // namespace
