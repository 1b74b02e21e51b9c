// ObjetoTest.cpp - change batches, collections and copies of the object model.
#include "model/Objeto.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <gtest/gtest.h>

namespace {

// An item whose reference is "P" followed by its ID and its code.
class TItemPrueba : public TDato {
  DRAVO_CLASE(TItemPrueba)
public:
  explicit TItemPrueba(TVix *V) : TDato(V) {}
  explicit TItemPrueba(TCole *C) : TDato(C) {}
  std::string GetFormatoRef() const override { return "P#ID#COD"; }
  int32_t Valor = 0;
  // Property 4 exposes Valor, which lets the tests sort by it and read it through the collection;
  // other numbers go to the base class.
  Variant GetProp(int32_t Code) override {
    if (NumeroProp(Code) == 4)
      return Variant(Valor);
    return TDato::GetProp(Code);
  }
};

class TColePrueba : public TColeDe<TItemPrueba> {
  DRAVO_CLASE(TColePrueba)
public:
  explicit TColePrueba(TVix *V) : TColeDe<TItemPrueba>(V) {}
};

// A job with a test collection and a log of what AlModificar reported.
struct FixtureVix : ::testing::Test {
  // The job is declared before the collection that points to it, so the collection is destroyed
  // first.
  TVix Vix;
  TColePrueba Cole{&Vix};
  std::vector<TObjeto *> Avisos;
  void SetUp() override {
    Vix.AlModificar = [this](TObjeto *O) { Avisos.push_back(O); };
  }
  // Creating and filling an item may itself notify, so tests that count notifications clear Avisos
  // afterwards. Valor is a plain field, and setting it reports nothing.
  TItemPrueba *Nuevo(int32_t Valor = 0, const char *Codigo = "") {
    TItemPrueba *I = Cole.Agregar();
    I->Valor = Valor;
    I->SetCodigo(Codigo);
    return I;
  }
  // Also checks that the IDs run from 1 without gaps, so each comparison of values tests the
  // renumbering too.
  std::vector<int32_t> Valores() {
    std::vector<int32_t> R;
    for (int32_t I = 1; I <= Cole.Contador(); ++I) {
      EXPECT_EQ(Cole[I]->GetID(), I);
      R.push_back(Cole[I]->Valor);
    }
    return R;
  }
};

TEST_F(FixtureVix, NestedBatchNotifiesEachObjectOnceAndCurrentItemLast) {
  TItemPrueba *A = Nuevo(1), *B = Nuevo(2), *C = Nuevo(3);
  Avisos.clear();
  Vix.ComenzarActualizacion();
  // The second call nests: it takes two calls to FinalizarActualizacion before anything is
  // released.
  Vix.ComenzarActualizacion();
  A->SetDesc("a");
  Cole.SetIDActual(1);
  B->SetDesc("b");
  A->SetDesc("a2");
  Vix.FinalizarActualizacion();
  EXPECT_TRUE(Avisos.empty()) << "the inner batch end releases nothing";
  C->SetActivo(false);
  Vix.FinalizarActualizacion();
  // Three changed items in the order of their first change, A's second change adding no entry, and
  // then the current item because of SetIDActual.
  ASSERT_EQ(Avisos.size(), 4u);
  EXPECT_EQ(Avisos[0], A);
  EXPECT_EQ(Avisos[1], B);
  EXPECT_EQ(Avisos[2], C);
  EXPECT_EQ(Avisos[3], Cole.GetItemActual());
  EXPECT_FALSE(Vix.Tiene(eGuardado));
}

TEST_F(FixtureVix, DeletedQueuedItemIsFreedAtBatchEndAndNeverNotified) {
  TItemPrueba *A = Nuevo(1);
  Nuevo(2);
  Avisos.clear();
  {
    TLoteCambios Lote(&Vix);
    A->SetDesc("changed"); // queued
    Cole.Eliminar(1);      // only marked: still allocated while queued
    // The count drops at once, although the item itself is still waiting in the queue.
    EXPECT_EQ(Cole.Contador(), 1);
  }
  for (TObjeto *O : Avisos)
    EXPECT_NE(O, A);
  EXPECT_EQ(Cole[1]->Valor, 2);
}

TEST_F(FixtureVix, HandlerExceptionLeavesNothingQueuedNorLeaked) {
  TItemPrueba *A = Nuevo(1);
  TItemPrueba *B = Nuevo(2);
  Nuevo(3);
  // The handler holds this flag by reference, so it can be turned off later without a new handler.
  bool Fallar = true;
  Vix.AlModificar = [&](TObjeto *O) {
    Avisos.push_back(O);
    if (Fallar)
      throw EVix("boom");
  };
  // The changes are queued while Lote lives, so the exception comes when the batch ends and the
  // first notification reaches the handler.
  EXPECT_THROW(
      {
        TLoteCambios Lote(&Vix);
        A->SetDesc("x");
        B->SetDesc("y");
        Cole.Eliminar(3); // queued through renumbering? deleted while waiting
      },
      EVix);
  // If the notifying state or the count stayed set, later changes would be taken for part of a
  // batch still running.
  EXPECT_FALSE(Vix.Tiene(eNotificando));
  EXPECT_EQ(Vix.GetUpdateCount(), 0);
  // B was never notified but lost its mark: it notifies again.
  Fallar = false;
  Avisos.clear();
  B->SetDesc("z");
  ASSERT_EQ(Avisos.size(), 1u);
  EXPECT_EQ(Avisos[0], B);
}

TEST_F(FixtureVix, InsertPositionsRenumberAndNotify) {
  Nuevo(1);
  Nuevo(2);
  Nuevo(3);
  // Built with the job and not with the collection, so the item belongs to no collection until
  // Insertar takes it over.
  auto X = std::make_unique<TItemPrueba>(&Vix);
  X->Valor = 9;
  Avisos.clear();
  Cole.Insertar(2, std::move(X));
  EXPECT_EQ(Valores(), (std::vector<int32_t>{1, 9, 2, 3}));
  // The old items 2 and 3 became 3 and 4 and were told.
  EXPECT_NE(std::find(Avisos.begin(), Avisos.end(), Cole[3]), Avisos.end());
  EXPECT_NE(std::find(Avisos.begin(), Avisos.end(), Cole[4]), Avisos.end());
  // Positions 0, negative and past the end append.
  for (int32_t Pos : {0, -5, 99}) {
    auto Y = std::make_unique<TItemPrueba>(&Vix);
    Y->Valor = Pos;
    Cole.Insertar(Pos, std::move(Y));
    EXPECT_EQ(Cole[Cole.Contador()]->Valor, Pos);
  }
  // An inserted item becomes the current one, here the last one appended.
  EXPECT_EQ(Cole.GetIDActual(), Cole.Contador());
}

TEST_F(FixtureVix, MoveSwapsDeleteShiftsAndCurrentIsClamped) {
  for (int V : {1, 2, 3})
    Nuevo(V);
  // Items 1 and 3 trade places and item 2 stays; a shift would have given 3, 1, 2.
  Cole[3]->SetID(1);
  EXPECT_EQ(Valores(), (std::vector<int32_t>{3, 2, 1}));
  Cole.SetIDActual(3);
  Cole.Eliminar(3);
  // The current item was the last and has been deleted, so the current ID falls back to the new
  // last one, 2.
  EXPECT_EQ(Cole.GetIDActual(), 2);
  EXPECT_EQ(Valores(), (std::vector<int32_t>{3, 2}));
  // Valid IDs run from 1 to Contador(), and a wrong one raises in Eliminar and Mover, whereas
  // SetIDActual just clamps 99 to 2.
  EXPECT_THROW(Cole.Eliminar(0), EIDIncorrecto);
  EXPECT_THROW(Cole.Mover(1, 5), EIDIncorrecto);
  Cole.SetIDActual(99);
  EXPECT_EQ(Cole.GetIDActual(), 2);
}

TEST_F(FixtureVix, SortKeepsEqualValuesInOrderAndActiveFirst) {
  for (int V : {5, 3, 5, 1, 3})
    Nuevo(V, std::to_string(V).c_str());
  std::vector<std::string> Refs;
  // The first argument is the property to sort by and the fourth the direction, 1 ascending and -1
  // descending. The last one, set to 1 further down, puts active items first.
  Cole.OrdenarPor(4, 0, 0, 1, 0);
  for (int32_t I = 1; I <= 5; ++I)
    Refs.push_back(Cole[I]->GetCodigo() + "@" + std::to_string(Cole[I]->Tag));
  EXPECT_EQ(Valores(), (std::vector<int32_t>{1, 3, 3, 5, 5}));
  Cole.OrdenarPor(4, 0, 0, -1, 0);
  EXPECT_EQ(Valores(), (std::vector<int32_t>{5, 5, 3, 3, 1}));
  // After the descending sort the first two items are the two with value 5, so these are the
  // inactive ones that must end up behind the rest.
  Cole[1]->SetActivo(false);
  Cole[2]->SetActivo(false);
  Cole.OrdenarPor(4, 0, 0, 1, 1);
  EXPECT_EQ(Valores(), (std::vector<int32_t>{1, 3, 3, 5, 5}));
  for (int32_t I = 1; I <= 3; ++I)
    EXPECT_TRUE(Cole[I]->GetActivo());
}

TEST_F(FixtureVix, StableOrderForEqualValues) {
  // Equal values sorted by value keep the order of their IDs.
  for (int C = 0; C < 6; ++C)
    Nuevo(7, std::string(1, static_cast<char>('a' + C)).c_str());
  Cole.OrdenarPor(4, 0, 0, 1, 0);
  std::string Orden;
  for (int32_t I = 1; I <= 6; ++I)
    Orden += Cole[I]->GetCodigo();
  // Six equal values with the codes a to f: an unstable sort could mix the letters.
  EXPECT_EQ(Orden, "abcdef");
}

TEST_F(FixtureVix, SearchByReferenceIgnoresBlanksAndCase) {
  Nuevo(1, "x");
  Nuevo(2, "Ab");
  // The second item's reference is P2Ab, so the text matches once blanks and case are ignored.
  EXPECT_EQ(Cole.Buscar("  p2ab "), Cole[2]);
  EXPECT_EQ(Cole.Buscar("P3"), nullptr);
}

TEST_F(FixtureVix, WrongOrInsertedItemsAreRefused) {
  auto P = std::make_unique<TPieza>(&Vix);
  try {
    // The item type is checked at run time, since Insertar accepts a piece at compile time. The
    // refusal must also leave the update count at zero, or later changes would stay queued.
    Cole.Insertar(0, std::move(P));
    FAIL();
  } catch (const EItemIncorrecto &E) {
    EXPECT_STREQ(E.what(), "Item TPieza incorrecto para colección TColePrueba");
  }
  EXPECT_EQ(Cole.Contador(), 0);
  EXPECT_EQ(Vix.GetUpdateCount(), 0);
  TColePrueba Otra(&Vix);
  TItemPrueba *Ajeno = Otra.Agregar();
  // The right type is not enough: an item of another collection cannot become the current one.
  EXPECT_THROW(Cole.SetActual(Ajeno), EItemNoCole);
}

TEST_F(FixtureVix, CopiesAreDetachedAndDeep) {
  Nuevo(1, "a");
  Nuevo(2, "b");
  Avisos.clear();
  std::unique_ptr<TObjeto> C = Cole.Copia();
  auto *Copia = static_cast<TColePrueba *>(C.get());
  EXPECT_TRUE(Copia->Estado & eoCopiado);
  ASSERT_EQ(Copia->Contador(), 2);
  // The copied items must point to the copy as their collection; pointing to the original would
  // mix the two.
  EXPECT_EQ(Copia->GetItem(2)->GetCole(), Copia);
  EXPECT_NE(Copia->GetItem(2), Cole[2]);
  Copia->GetItem(1)->SetCodigo("changed");
  EXPECT_EQ(Cole[1]->GetCodigo(), "a");
  Avisos.clear();
  Copia->NotificarCambio();
  EXPECT_TRUE(Avisos.empty()) << "a detached copy never notifies";
  // A detached item copy notifies once it is in a collection.
  std::unique_ptr<TObjeto> I = Cole[1]->Copia();
  // A pointer to the base class does not convert to one of the derived class, so ownership is
  // released here and taken up again in the next statement.
  auto *Item = static_cast<TItemPrueba *>(I.release());
  Cole.Agregar(std::unique_ptr<TItemPrueba>(Item));
  EXPECT_EQ(Cole.Contador(), 3);
}

TEST_F(FixtureVix, CloneIntoItselfIsSafe) {
  // The settings setters clone a block; cloning the current block into
  // itself must copy before freeing.
  Vix.GetTecnologia()->SetTipoDravo(tcBarras);
  Vix.SetTecnologia(*Vix.GetTecnologia());
  EXPECT_EQ(Vix.GetTecnologia()->GetTipoDravo(), tcBarras);
  EXPECT_TRUE(Vix.GetEsBarras());
}

TEST_F(FixtureVix, AutoListNeitherOwnsNorRepointsItems) {
  TItemPrueba *A = Nuevo(1);
  {
    TAutoCole Lista(&Vix);
    Lista.AddItem(A);
    // A null item is ignored, so the count stays at 1.
    Lista.AddItem(nullptr);
    EXPECT_EQ(Lista.Contador(), 1);
    EXPECT_THROW(Lista.Eliminar(1), EAccionInvalida);
    EXPECT_THROW(Lista.Limpiar(), EAccionInvalida);
  }
  // The list is gone; the item still knows its own collection.
  EXPECT_EQ(A->GetCole(), &Cole);
  EXPECT_EQ(A->GetID(), 1);
  // Had the list made itself the item's collection, this change would reach an object that no
  // longer exists.
  A->SetDesc("still fine");
}

TEST_F(FixtureVix, CollectionPropertiesForwardToTheCurrentItem) {
  Nuevo(11, "a");
  Nuevo(22, "b");
  Cole.SetIDActual(2);
  // Property 76 is the current ID and can also be set, as shown below.
  EXPECT_EQ(Cole.GetProp(75).ComoInt(), 2);
  EXPECT_EQ(Cole.GetProp(76).ComoInt(), 2);
  EXPECT_EQ(Cole.GetProp(4).ComoInt(), 22) << "property 4 is answered by the current item";
  EXPECT_EQ(Cole.GetProp(49).GetObjeto(), Cole[2]) << "property 49 is the current item itself";
  // Index 1 gives the first item, and index 0 stands for the current one.
  EXPECT_EQ(Cole.GetAProp(77, 1).GetObjeto(), Cole[1]);
  EXPECT_EQ(Cole.GetAProp(77, 0).GetObjeto(), Cole[2]);
  Cole.SetProp(76, int32_t(1));
  EXPECT_EQ(Cole.GetIDActual(), 1);
  // ID 0 means no current item, so a forwarded property comes back empty.
  Cole.SetIDActual(0);
  EXPECT_TRUE(Cole.GetProp(4).EsVacio());
}

TEST_F(FixtureVix, SetIDActualIsIgnoredWhileNotifying) {
  Nuevo(1);
  Nuevo(2);
  Cole.SetIDActual(1);
  // The handler tries to move the current item to 2 during the notification; the ID must still be
  // 1 afterwards.
  Vix.AlModificar = [&](TObjeto *) { Cole.SetIDActual(2); };
  {
    TLoteCambios Lote(&Vix);
    Cole[1]->SetDesc("x");
  }
  EXPECT_EQ(Cole.GetIDActual(), 1);
}

TEST_F(FixtureVix, PurgeRemovesInactiveItems) {
  for (int V : {1, 2, 3, 4})
    Nuevo(V);
  Cole[2]->SetActivo(false);
  Cole[4]->SetActivo(false);
  // Items 2 and 4 go and the survivors are renumbered 1 and 2, which Valores checks along with the
  // values.
  Cole.Purgar();
  EXPECT_EQ(Valores(), (std::vector<int32_t>{1, 3}));
}

TEST(Objeto, ChangeStampsIncrease) {
  // Declarators of one declaration are evaluated from left to right, so A surely takes its stamp
  // before B.
  int32_t A = SiguienteSerie(), B = SiguienteSerie();
  EXPECT_GT(B, A);
}

} // namespace
