// ItemsTest.cpp - edge bands, groups, pieces and materials.
#include "model/Cinta.h"
#include "model/Flujo.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/Tecnologia.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

// The job's collection owns the piece; the pointer is for the test's use and must not be freed.
TPieza *NuevaPieza(TVix &V, float L, float A, int32_t Cantidad = 1) {
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(L);
  P->SetAncho(A);
  P->SetCantidad(Cantidad);
  return P;
}

TEST(Piezas, RotationRules) {
  // Propio is the piece's own setting: 1 yes, 0 no, -1 inherit from the technology. The cases fix
  // the order of the rules: a square piece or a bar job refuses rotation even when the piece says
  // yes, then the piece's own yes or no counts, and the technology decides when the piece
  // inherits.
  struct {
    const char *Nombre;
    float L, A;
    int8_t Propio;
    bool Tecnologia, Barras, Espera;
  } Casos[] = {
      {"square never rotates", 500, 500, 1, true, false, false},
      {"own yes", 500, 400, 1, false, false, true},
      {"own no", 500, 400, 0, true, false, false},
      {"inherit follows the technology", 500, 400, -1, true, false, true},
      {"inherit, technology no", 500, 400, -1, false, false, false},
      {"bars never rotate", 500, 400, 1, true, true, false},
  };
  for (const auto &C : Casos) {
    // A new job for each case, so no setting carries over to the next.
    TVix V;
    V.GetTecnologia()->SetTipoDravo(C.Barras ? tcBarras : tcPlanchas);
    V.GetTecnologia()->SetRotarPiezas(C.Tecnologia);
    TPieza *P = NuevaPieza(V, C.L, C.A);
    P->DoSetPuedeRotar(C.Propio);
    EXPECT_EQ(P->GetPuedeRotar(), C.Espera) << C.Nombre;
    EXPECT_EQ(P->GetRotar90(), C.Espera) << C.Nombre;
  }
}

TEST(Piezas, QuantitiesAndBarWidths) {
  TVix V;
  TPieza *P = NuevaPieza(V, 100, 50);
  P->SetCantidad(-5);
  EXPECT_EQ(P->GetCantidad(), 5);
  // A negative quantity loses its sign. INT_MIN has no positive counterpart in 32 bits, so it
  // becomes INT_MAX instead of overflowing.
  P->SetCantidad(INT_MIN);
  EXPECT_EQ(P->GetCantidad(), INT_MAX) << "abs of the smallest integer is clamped";
  P->SetLargo(-30);
  EXPECT_EQ(P->GetLargo(), 30.0f);
  int32_t Serie = P->GetSerie();
  P->SetAncho(60);
  EXPECT_NE(P->GetSerie(), Serie) << "a new size takes a new stamp";
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  // In a bar job the width reads as 1 and the 999 is dropped; the 60 set before is still there
  // when the job returns to sheets.
  P->SetAncho(999);
  EXPECT_EQ(P->GetAncho(), 1.0f);
  V.GetTecnologia()->SetTipoDravo(tcPlanchas);
  EXPECT_EQ(P->GetAncho(), 60.0f) << "the width set in a bar job changed nothing";
}

TEST(Piezas, DistancesAndMargins) {
  TVix V;
  V.GetTecnologia()->SetDistanciaPiezas(4);
  TPieza *P = NuevaPieza(V, 100, 50);
  // With no distance of its own the piece takes the technology's 4. Its own overlap flag turns the
  // sign, giving -4, and -1 sets the flag back to inherit.
  EXPECT_FLOAT_EQ(P->GetDistancia(), 4);
  P->DoSetSolapar(1);
  EXPECT_FLOAT_EQ(P->GetDistancia(), -4);
  P->DoSetSolapar(-1);
  V.GetTecnologia()->SetMargenPiezas(1);
  P->SetDistancia(10);
  // The piece's own distance of 10 yields a margin of 3 here, not the technology's 1.
  EXPECT_FLOAT_EQ(P->GetMargen(), 3) << "h = (10 - 4) / 2";
  // A margin set on the piece itself wins over the derived 3.
  P->SetMargen(5);
  EXPECT_FLOAT_EQ(P->GetMargen(), 5);
  V.SetModoAuto(true);
  // -1 removes the piece's own margin, so in automatic mode property 173 reads "auto", while
  // property 176 still gives the distance of 10.
  P->SetMargen(-1);
  EXPECT_EQ(P->GetProp(173).ComoTexto(), "auto");
  EXPECT_EQ(P->GetProp(176).ComoTexto(), "10");
}

TEST(Piezas, ReferencesFromTheirFormat) {
  TVix V;
  // Eleven pieces come first, so the piece under test has ID 12, the number its references show.
  for (int I = 0; I < 11; ++I)
    NuevaPieza(V, 10, 10);
  TPieza *P = NuevaPieza(V, 700, 350);
  P->SetCodigo("puerta");
  EXPECT_EQ(P->Referencia(), "P12");
  // S is a separate copy of the output settings, so a format changed in it reaches the job only
  // through SetSalida, which is why that call is repeated.
  TSalida S(*V.GetSalida());
  S.SetFormatoSal(fsRefPieza, "");
  V.SetSalida(S);
  EXPECT_EQ(P->Referencia(), "Pieza12");
  S.SetFormatoSal(fsRefPieza, "#COD #dim #GRP");
  V.SetSalida(S);
  // Without a group #GRP gives nothing, but the blank before it stays, hence the trailing space.
  // The lower-case #dim is accepted as well.
  EXPECT_EQ(P->Referencia(), "puerta 700 X 350 ");
  TGrupo *G = V.GetGrupos()->Agregar();
  G->SetCodigo("cocina");
  P->SetGrupo(G);
  EXPECT_EQ(P->Referencia(), "puerta 700 X 350 cocina");
  TVix Otro;
  TGrupo *Ajeno = Otro.GetGrupos()->Agregar();
  // A group of another job is refused, and the piece keeps the group it had.
  EXPECT_THROW(P->SetGrupo(Ajeno), EVix);
  EXPECT_EQ(P->GetGrupo(), G);
}

TEST(Cintas, CostsAndBandedLengths) {
  TVix V;
  TCinta *C = V.GetCintas()->Agregar();
  C->SetCosto(20000); // 2 per metre
  // Three edges with a total length of 3000 mm, which GetLongCantos gives as 3 metres.
  C->AgregarCantos(3000, int32_t(3));
  V.ActualizarTotalCinta(C, +1);
  EXPECT_DOUBLE_EQ(C->GetLongCantos(), 3.0);
  EXPECT_EQ(C->GetTotalCantos().ComoInt(), 3);
  // Costs carry four implied decimals: 3 metres at 2 are 6, stored as 60000. At 5 per metre,
  // further down, they are 15, stored as 150000.
  EXPECT_EQ(C->GetCostoTotal(), 60000);
  EXPECT_EQ(V.Totales.CostoCintas, 60000);
  C->SetCosto(50000);
  EXPECT_EQ(V.Totales.CostoCintas, 150000) << "a used band moves the job's total at once";
  EXPECT_EQ(C->Referencia(), "Cinta1");
}

TEST(Cintas, DeletingABandClearsItFromThePieces) {
  TVix V;
  TCinta *C = V.GetCintas()->Agregar();
  TPieza *P = NuevaPieza(V, 100, 50);
  // The list follows the order left, right, bottom, top, so bands on the left and top edges leave
  // two empty places in the middle.
  P->SetCinta(cIzq, C);
  P->SetCinta(cSup, C);
  EXPECT_TRUE(P->GetCanteada());
  EXPECT_EQ(P->GetListaCintas(), "Cinta1,,,Cinta1");
  // Deleting band 1 must clear both edges that use it, or the piece would keep pointers to a band
  // that is gone.
  V.GetCintas()->Eliminar(1);
  EXPECT_FALSE(P->GetCanteada());
  TVix Otro;
  EXPECT_THROW(P->SetCinta(cDer, Otro.GetCintas()->Agregar()), EVix);
}

// Each test gets its own job with the groups A, B, C and G, which take the IDs 1 to 4.
struct FixtureGrupos : ::testing::Test {
  TVix V;
  TGrupo *A, *B, *C, *G;
  void SetUp() override {
    A = Nuevo("A");
    B = Nuevo("B");
    C = Nuevo("C");
    G = Nuevo("G");
  }
  TGrupo *Nuevo(const char *Codigo) {
    TGrupo *X = V.GetGrupos()->Agregar();
    X->SetCodigo(Codigo);
    return X;
  }
};

TEST_F(FixtureGrupos, FormulasShowPrecedence) {
  TGrupo *BC = Nuevo("BC");
  BC->SetSubGrupos({B, C}); // intersection by default
  G->SetSubGrupos({A, BC});
  G->SetCombinacion(cgUnion);
  // The product binds more tightly than the sum, so an intersection inside a union needs no
  // brackets. The reverse case below, a union inside an intersection, does: A*(B+C).
  EXPECT_EQ(G->GetFormula(), "A+B*C");
  EXPECT_EQ(G->GetCodigo(), "A+B*C") << "the combination rewrites the code";
  TGrupo *AoB = Nuevo("AoB");
  AoB->SetSubGrupos({B, C});
  AoB->SetCombinacion(cgUnion);
  TGrupo *H = Nuevo("H");
  H->SetSubGrupos({A, AoB});
  EXPECT_EQ(H->GetFormula(), "A*(B+C)");
  B->SetActivo(false);
  // With B inactive the inner union shows just C, so its brackets go as well.
  EXPECT_EQ(H->GetFormula(), "A*C") << "inactive sub-groups vanish";
}

TEST_F(FixtureGrupos, InheritedActivity) {
  G->SetSubGrupos({A, B});
  G->SetCombinacion(cgUnion);
  A->SetActivo(false);
  // One active sub-group is enough for a union; G turns inactive once B is off too.
  EXPECT_TRUE(G->GetActivo());
  B->SetActivo(false);
  EXPECT_FALSE(G->GetActivo());
  G->SetCombinacion(cgInter);
  B->SetActivo(true);
  EXPECT_FALSE(G->GetActivo()) << "an intersection needs both";
  A->SetActivo(true);
  EXPECT_TRUE(G->GetActivo());
  TGrupo *Uno = Nuevo("Uno");
  Uno->SetSubGrupos({A});
  // The number of sub-groups decides here: one gives cgIdent, none gives cgNinguna.
  EXPECT_EQ(Uno->GetCombinacion(), cgIdent);
  EXPECT_EQ(A->GetCombinacion(), cgNinguna);
}

TEST_F(FixtureGrupos, CycleRaisesAndIsRepaired) {
  A->SetSubGrupos({B});
  // Making the cycle already evaluates the formula of B, which finds it.
  try {
    // Either of these two calls may raise the exception; the test fails only when neither does.
    B->SetSubGrupos({A});
    A->GetActivo();
    FAIL() << "the cycle was not found";
  } catch (const EHerenciaCircular &E) {
    EXPECT_NE(std::string(E.what()).find("Herencia circular en el grupo"), std::string::npos);
  }
  // Raising also breaks the cycle, so the same groups answer again afterwards. At least one of
  // them has lost its sub-groups; the test leaves open which.
  EXPECT_NO_THROW(A->GetActivo());
  EXPECT_NO_THROW(B->GetFormula());
  EXPECT_TRUE(A->GetEsElemental() || B->GetEsElemental());
}

TEST_F(FixtureGrupos, AtMost255Groups) {
  // The fixture's four groups count towards the limit, so the loop adds 251. The refused group
  // must not change the count.
  while (V.GetGrupos()->Contador() < 255)
    V.GetGrupos()->Agregar();
  EXPECT_THROW(V.GetGrupos()->Agregar(), EMaximoGrupos);
  EXPECT_EQ(V.GetGrupos()->Contador(), 255);
}

TEST_F(FixtureGrupos, DeletingAGroupClearsEveryReference) {
  G->SetSubGrupos({A, B, C});
  TPieza *P = NuevaPieza(V, 10, 10);
  P->SetGrupo(B);
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetGrupo(B);
  // B stands in the middle of the list, so its removal also has to move C from index 2 to index 1.
  // The pointer B must not be used after this call.
  V.GetGrupos()->Eliminar(B->GetID());
  EXPECT_EQ(P->GetGrupo(), nullptr);
  EXPECT_EQ(M->GetGrupo(), nullptr);
  ASSERT_EQ(G->GetSubGrupos().size(), 2u);
  EXPECT_EQ(G->GetSubGrupos()[1], C);
}

TEST(Materiales, MarginsAvailabilityAndCosts) {
  TVix V;
  // The technology gives 5 on each side; a side the material does not set itself uses that value.
  for (TMargen Lado : {mIzq, mDer, mInf, mSup})
    V.GetTecnologia()->SetMargen(Lado, 5);
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(2440);
  M->SetAncho(1220);
  M->SetMargen(mIzq, 10);
  M->SetMargen(mDer, 10);
  // 2440 - 10 - 10 = 2420 with the material's own margins, and 1220 - 5 - 5 = 1210 with those of
  // the technology.
  EXPECT_FLOAT_EQ(M->GetLargoSM(), 2420);
  EXPECT_FLOAT_EQ(M->GetAnchoSM(), 1210);
  // A material without a stated availability counts as unlimited, shown as the largest int32_t.
  EXPECT_EQ(M->GetDisponibilidad(), 2147483647);
  M->SetMargenes("10, auto");
  // The text is read in side order: 10 for the left, -1 (inherit) for "auto" on the right, and 0
  // for the sides the text leaves out.
  EXPECT_FLOAT_EQ(M->GetMargenPropio(mIzq), 10);
  EXPECT_FLOAT_EQ(M->GetMargenPropio(mDer), -1);
  EXPECT_FLOAT_EQ(M->GetMargenPropio(mInf), 0);
  // Area 3 m2 at 2 per area unit costs 6.
  M->SetLargo(3000);
  M->SetAncho(1000);
  M->SetCostoUA(20000);
  EXPECT_EQ(M->GetCosto(), 60000);
  // Bars have no bottom margin, and their list holds two values, hence the single comma.
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  EXPECT_EQ(M->GetMargen(mInf), 0.0f);
  std::string Lista = M->GetMargenes();
  EXPECT_EQ(std::count(Lista.begin(), Lista.end(), ','), 1);
}

TEST(Materiales, IdealConsumption) {
  TVix V;
  TMaterial *M = V.GetMateriales()->Agregar();
  EXPECT_EQ(M->GetConsumoIdeal(), 0.0) << "no usable size";
  M->SetLargo(1000);
  M->SetAncho(500);
  NuevaPieza(V, 500, 250, 4);
  // Four pieces of 500 x 250 cover 500000, exactly the area of one 1000 x 500 sheet.
  EXPECT_DOUBLE_EQ(M->GetConsumoIdeal(), 1.0);
  // A margin that eats the whole material is not divided by.
  TPieza *P = NuevaPieza(V, 100, 100, 1);
  P->SetMargen(600);
  // The result stays at the 1.0 of the first four pieces.
  EXPECT_DOUBLE_EQ(M->GetConsumoIdeal(), 1.0);
}

TEST(Materiales, DeletingAMaterialRemovesItsPatternsInOneBatch) {
  TVix V;
  TMaterial *M1 = V.GetMateriales()->Agregar();
  TMaterial *M2 = V.GetMateriales()->Agregar();
  for (TMaterial *M : {M1, M2}) {
    M->SetLargo(1000);
    M->SetAncho(500);
  }
  // The first and third patterns use M1, so deleting it removes one on each side of the pattern
  // that stays, which then becomes number 1.
  for (TMaterial *M : {M1, M2, M1})
    V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
  int Avisos = 0;
  // Set after the job is filled, so it counts only what the deletion reports, and only for the
  // pattern collection itself.
  V.AlModificar = [&](TObjeto *O) {
    if (O == V.GetPatrones())
      ++Avisos;
  };
  V.GetMateriales()->Eliminar(1);
  EXPECT_EQ(V.GetPatrones()->Contador(), 1);
  EXPECT_EQ(V.GetPatron(1)->GetMaterial(), M2);
  EXPECT_EQ(Avisos, 1) << "the pattern collection is told once";
}

TEST(Items, JobRoundTripAndOldRecords) {
  TVix A;
  TCinta *C = A.GetCintas()->Agregar();
  C->SetCosto(12500);
  TGrupo *G1 = A.GetGrupos()->Agregar();
  TGrupo *G2 = A.GetGrupos()->Agregar();
  TGrupo *G3 = A.GetGrupos()->Agregar();
  G1->SetSubGrupos({G3, G2}); // a sub-group later in the file than its parent
  G1->SetCombinacion(cgUnion);
  TMaterial *M = A.GetMateriales()->Agregar();
  M->SetLargo(2440);
  M->SetAncho(1220);
  M->SetMargen(mSup, 7);
  M->SetCosto(990000);
  M->SetGrupo(G2);
  TPieza *P = NuevaPieza(A, 700, 350, 4);
  P->SetCinta(cInf, C);
  P->DoSetPuedeRotar(0);
  P->SetDistancia(3);
  P->SetGrupo(G3);
  std::string Hex = A.WriteToHexStr();
  TVix B;
  B.ReadFromHexStr(Hex);
  // Equal text after a second write shows that the fields read came back unchanged. The checks
  // below show that references lead to objects of B, not of A.
  EXPECT_EQ(B.WriteToHexStr(), Hex);
  ASSERT_EQ(B.GetGrupos()->GetItem(1)->GetSubGrupos().size(), 2u);
  EXPECT_EQ(B.GetGrupos()->GetItem(1)->GetSubGrupos()[0], B.GetGrupo(3));
  EXPECT_EQ(B.GetPieza(1)->GetCinta(cInf), B.GetCinta(1));
  EXPECT_EQ(B.GetPieza(1)->GetGrupo(), B.GetGrupo(3));
  EXPECT_EQ(B.GetMaterial(1)->GetCosto(), 990000);

  // A version-713 piece record: rotation as a Boolean, no gap or margin.
  TVix Viejo;
  Viejo.GetCintas()->Agregar();
  TWriter W;
  // The writes must follow the order of the piece record: a field added, dropped or moved here
  // shifts whatever is read after it.
  W.WriteBoolean(true);
  W.WriteString("");
  W.WriteString("vieja");
  W.WriteString("");
  W.WriteSingle(100);
  W.WriteSingle(50);
  W.WriteInteger(3);
  W.WriteInteger(0);
  W.WriteInteger(0);
  W.WriteBoolean(false); // the discarded Boolean of 704..713
  W.WriteBoolean(true);  // rotation
  // Band IDs in the order left, right, bottom, top; 0 means no band, and 1 puts the job's only
  // band on the right edge.
  for (int32_t Id : {0, 1, 0, 0})
    W.WriteInteger(Id);
  W.WriteInteger(0); // no shape
  std::string D = W.TomarDatos();
  TReader R(D);
  TPieza *Vieja = Viejo.GetPiezas()->Agregar();
  Vieja->Read(R, 713);
  // The old Boolean true becomes 1, and the gap and margin the record lacks become -1, the value
  // for inherit.
  EXPECT_EQ(Vieja->GetPuedeRotarPropio(), 1);
  EXPECT_FLOAT_EQ(Vieja->GetDistanciaPropia(), -1);
  EXPECT_FLOAT_EQ(Vieja->GetMargenPropio(), -1);
  EXPECT_EQ(Vieja->GetCinta(cDer), Viejo.GetCinta(1));
  // Reading to the exact end proves that no field of the old layout was skipped or invented.
  EXPECT_TRUE(R.FinDeDatos());

  // An edge-band ID that names nothing is a damaged file.
  TWriter Malo;
  Malo.WriteBoolean(true);
  for (int K = 0; K < 3; ++K)
    Malo.WriteString("");
  Malo.WriteSingle(1);
  Malo.WriteSingle(1);
  for (int K = 0; K < 3; ++K)
    Malo.WriteInteger(0);
  // Read as a signed byte, 255 is -1.
  uint8_t Byte = 255;
  Malo.Write(&Byte, 1);
  Malo.WriteSingle(-1);
  Malo.WriteSingle(-1);
  Malo.Write(&Byte, 1);
  // The job has one band, so ID 7 cannot be resolved and the read must raise.
  for (int32_t Id : {7, 0, 0, 0})
    Malo.WriteInteger(Id);
  Malo.WriteBoolean(false);
  std::string DM = Malo.TomarDatos();
  TReader RM(DM);
  EXPECT_THROW(Viejo.GetPiezas()->Agregar()->Read(RM, 727), EArchivoCorrupto);
}

} // namespace
