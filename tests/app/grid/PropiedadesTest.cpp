// PropiedadesTest.cpp - the property inspector's rules: rows and categories,
// the selected range, common values and writes over a range, with no display.
#include "grid/Propiedades.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Objects are only addresses to the inspector: three fake ones, with values.
struct TInspPrueba {
  TReglasInspector Ins;
  // The numbers double as names: the write callback casts the address back to int and logs
  // "escribir 2" for the second object.
  int Objs[3] = {1, 2, 3};
  std::map<const void *, std::string> Valores;
  std::vector<std::string> Eventos;

  // Takes 1 to 3, the numbering the inspector uses; 0 would point before the array. The result is
  // an address to compare or use as a key, never a real TObjeto to call into.
  TObjeto *Obj(int I) { return reinterpret_cast<TObjeto *>(&Objs[I - 1]); }
  // The count goes first because SetObjeto ignores an index outside it. The callbacks capture
  // this, so a copied or moved fixture would leave them pointing at the old one.
  TInspPrueba() {
    Ins.SetContadorObjetos(3);
    for (int I = 1; I <= 3; ++I)
      Ins.SetObjeto(I, Obj(I), "TPieza");
    // An object with no stored value reads as "", since operator[] creates the missing entry.
    Ins.AlLeerProp = [this](TObjeto *O, TPropiedad &, std::string &V) { V = Valores[O]; };
    Ins.AlEscribirProp = [this](TObjeto *O, TPropiedad &, const std::string &V) {
      Eventos.push_back("escribir " + std::to_string(*reinterpret_cast<int *>(O)));
      Valores[O] = V;
    };
    Ins.ComienzaEscritura = [this](TPropiedad &) { Eventos.push_back("comienza"); };
    Ins.FinalizaEscritura = [this](TPropiedad &) { Eventos.push_back("finaliza"); };
  }
};

} // namespace

TEST(PropiedadesTest, SelectingRangesClampsToTheObjects) {
  TInspPrueba P;
  // A last of 0 stands for the first itself, so (2, 0) is object 2 alone, while (0, 0) takes all.
  // Here 5 is cut to one past the count and the last to the count, and 4 > 3 is how an empty range
  // looks.
  P.Ins.SeleccionarRango(5, 0); // first 4, last 3: nothing
  EXPECT_EQ(P.Ins.Primero(), 4);
  EXPECT_EQ(P.Ins.Ultimo(), 3);
  EXPECT_FALSE(P.Ins.HaySeleccion());
  EXPECT_EQ(P.Ins.ItemSelector(), -1);
  P.Ins.SeleccionarRango(0, 77); // all
  EXPECT_EQ(P.Ins.Primero(), 1);
  EXPECT_EQ(P.Ins.Ultimo(), 3);
  EXPECT_EQ(P.Ins.Resumen(), "3 elementos (3 seleccionados)");
  EXPECT_EQ(P.Ins.ItemSelector(), 3); // the summary line
  P.Ins.SeleccionarRango(2, 9);
  EXPECT_EQ(P.Ins.Primero(), 2);
  EXPECT_EQ(P.Ins.Ultimo(), 3);
  EXPECT_TRUE(P.Ins.HayVarios());
  // A reversed range selects nothing and never counts below zero.
  P.Ins.SeleccionarRango(3, 1);
  // Unclamped, 1 - 3 + 1 would give -1 selected.
  EXPECT_EQ(P.Ins.Resumen(), "3 elementos (0 seleccionados)");
}

TEST(PropiedadesTest, SelectionEventCarriesTheObjectOnlyWhenSingle) {
  TInspPrueba P;
  std::vector<TObjeto *> Avisos;
  P.Ins.AlSeleccionarObj = [&](TObjeto *O) { Avisos.push_back(O); };
  P.Ins.SeleccionarRango(2, 0);
  P.Ins.SeleccionarRango(1, 2);
  // Items count from 0 and objects from 1, so item 2 is object 3 and item 3 is the line after the
  // three objects.
  P.Ins.ElegirItem(2);
  P.Ins.ElegirItem(3); // the summary line changes nothing
  // Four calls give three notices: object 2 alone, null for the pair 1 to 2, then object 3. The
  // summary line raises none.
  EXPECT_EQ(Avisos, (std::vector<TObjeto *>{P.Obj(2), nullptr, P.Obj(3)}));
  EXPECT_EQ(P.Ins.ItemSelector(), 2);
}

TEST(PropiedadesTest, DescriptionsComeFromTheOwnerOrTheClassAndNumber) {
  TInspPrueba P;
  EXPECT_EQ(P.Ins.Descripcion(2), "TPieza2");
  P.Ins.AlAsignarObj = [](TObjeto *, std::string &D) {
    EXPECT_TRUE(D.empty());
    D = "Puerta";
  };
  // Assigned again because the handler was not yet set when the fixture first assigned object 2.
  P.Ins.SetObjeto(2, P.Obj(2));
  EXPECT_EQ(P.Ins.Descripcion(2), "Puerta");
  P.Ins.SetObjeto(4, P.Obj(1)); // out of range: ignored
  EXPECT_EQ(P.Ins.GetObjeto(4), nullptr);
}

TEST(PropiedadesTest, ChangingTheObjectCountClearsTheSelection) {
  TInspPrueba P;
  P.Ins.SeleccionarRango(0, 0);
  // Objects 1 and 2 would still fit the old range, yet the selection is dropped rather than
  // trimmed, and the values turn stale.
  P.Ins.SetContadorObjetos(2);
  EXPECT_FALSE(P.Ins.HaySeleccion());
  EXPECT_EQ(P.Ins.GetContadorObjetos(), 2);
  EXPECT_TRUE(P.Ins.Viejos());
  P.Ins.SetContadorObjetos(-3);
  EXPECT_EQ(P.Ins.GetContadorObjetos(), 0);
}

TEST(PropiedadesTest, DifferentValuesShowEmptyAndAWriteReachesEveryObjectInOrder) {
  TInspPrueba P;
  TPropiedad *Largo = P.Ins.AgregarPropiedad("Largo", 2);
  P.Valores[P.Obj(1)] = "10";
  P.Valores[P.Obj(2)] = "10";
  P.Valores[P.Obj(3)] = "12";
  P.Ins.SeleccionarRango(0, 0);
  // Selecting does not bring the values in by itself; this call reads them when they are stale.
  P.Ins.RefrescarSiViejos();
  EXPECT_EQ(Largo->GetValor(), "");
  std::string Error;
  ASSERT_TRUE(P.Ins.ConfirmarValor(*Largo, "15", Error));
  // One bracket encloses the whole range, not one per object, so an owner can treat the three
  // writes as a single change.
  EXPECT_EQ(P.Eventos,
            (std::vector<std::string>{"comienza", "escribir 1", "escribir 2", "escribir 3", "finaliza"}));
  EXPECT_EQ(Largo->GetValor(), "15");
  // The value already shown writes nothing.
  P.Eventos.clear();
  ASSERT_TRUE(P.Ins.ConfirmarValor(*Largo, "15", Error));
  EXPECT_TRUE(P.Eventos.empty());
}

TEST(PropiedadesTest, AWriteFailingHalfWayClosesItsBracketAndShowsWhatTheObjectsHold) {
  TInspPrueba P;
  TPropiedad *Largo = P.Ins.AgregarPropiedad("Largo", 2);
  P.Ins.SeleccionarRango(0, 0);
  // Replaces the fixture's writer, which logged the writes, so Eventos holds just the bracket
  // below.
  P.Ins.AlEscribirProp = [&](TObjeto *O, TPropiedad &, const std::string &V) {
    if (O == P.Obj(2))
      throw std::runtime_error("El valor \"abc\" es incorrecto");
    P.Valores[O] = V;
  };
  std::string Error;
  EXPECT_FALSE(P.Ins.ConfirmarValor(*Largo, "abc", Error));
  EXPECT_EQ(Error, "El valor \"abc\" es incorrecto");
  EXPECT_EQ(P.Eventos, (std::vector<std::string>{"comienza", "finaliza"}));
  EXPECT_EQ(P.Valores[P.Obj(1)], "abc"); // written before the failing one
  // Object 1 holds "abc" and object 2 still "", so the row is read back as having no common value.
  EXPECT_EQ(Largo->GetValor(), "");       // the objects now differ
}

TEST(PropiedadesTest, WithoutSelectionEveryRowIsReadOnlyAndNothingIsWritten) {
  TInspPrueba P;
  TPropiedad *Largo = P.Ins.AgregarPropiedad("Largo", 2);
  EXPECT_TRUE(Largo->SoloLectura());
  std::string Error;
  // With nothing to write the call still succeeds; false is kept for a write that failed, with its
  // text in Error.
  EXPECT_TRUE(P.Ins.ConfirmarValor(*Largo, "5", Error));
  EXPECT_TRUE(P.Eventos.empty());
  P.Ins.SeleccionarRango(1, 0);
  EXPECT_FALSE(Largo->SoloLectura());
  EXPECT_TRUE(P.Ins.AgregarPropiedad("Real", 33, epSoloLectura)->SoloLectura());
}

TEST(PropiedadesTest, IteratorRowsShowPositionOfMaximum) {
  TInspPrueba P;
  TPropiedad *Rep = P.Ins.AgregarPropiedad("Repetición", 14, epIterador);
  // Captured by reference, so the test can move the position between two reads.
  int Pos = 3;
  P.Ins.AlIterar = [&](TObjeto *, TPropiedad &, int32_t &Po, int32_t &Max) {
    Po = Pos;
    Max = 10;
  };
  P.Ins.SeleccionarRango(1, 0);
  P.Ins.RefrescarSiViejos();
  EXPECT_EQ(Rep->GetValor(), "3 de 10");
  Pos = 0;
  // Reads the row directly, with no need for the values to be stale. Position 0 shows as empty,
  // not as "0 de 10".
  Rep->LeerValor();
  EXPECT_EQ(Rep->GetValor(), "");
}

TEST(PropiedadesTest, ContainersWithHiddenChildrenHideAndCollapsedOnesKeepTheirRow) {
  TReglasInspector I;
  I.ComenzarActualizacion();
  // The last argument is the depth: a row belongs to the nearest shallower row above it, so
  // "Formato" owns two rows and "Resultados" one.
  I.AgregarPropiedad("Formato", -1, epCategoria, 0);
  TPropiedad *Largo = I.AgregarPropiedad("Largo", 2, epSimple, 1);
  TPropiedad *Ancho = I.AgregarPropiedad("Ancho", 3, epSimple, 1);
  TPropiedad *Vacia = I.AgregarPropiedad("Resultados", -1, epCategoria, 0);
  TPropiedad *Real = I.AgregarPropiedad("Real", 33, epSoloLectura, 1);
  I.FinalizarActualizacion();
  EXPECT_EQ(I.ContadorFilas(), 5);
  Real->SetVisible(false);
  EXPECT_EQ(I.ContadorFilas(), 3); // "Resultados" has no visible child
  EXPECT_EQ(I.FilaDe(Vacia), -1);
  I.Propiedad(0)->SetContraido(true);
  // "Formato" alone: its two children are folded away and "Resultados" is still hidden for want of
  // a visible child.
  EXPECT_EQ(I.ContadorFilas(), 1);
  EXPECT_EQ(I.PropiedadEnFila(0)->GetNombre(), "Formato");
  // Showing a row opens its container and makes it visible.
  Largo->SetVisible(false);
  bool Abrir = false;
  // Takes the index in the property list and returns the row on screen. Both are 1 here, as
  // "Formato" holds 0 in each.
  EXPECT_EQ(I.MostrarPropiedad(1, Abrir), 1);
  EXPECT_FALSE(I.Propiedad(0)->GetContraido());
  EXPECT_TRUE(Largo->GetVisible());
  EXPECT_FALSE(Abrir); // no object selected: read-only
  EXPECT_EQ(I.FilaDe(Ancho), 2);
}

TEST(PropiedadesTest, AContainerEndsAtTheFirstRowThatIsNotDeeper) {
  TReglasInspector I;
  TPropiedad *C = I.AgregarPropiedad("Cantos", -1, epSimple, 1);
  C->SetContenedor(true);
  I.AgregarPropiedad("Izq", 54, epSimple, 2);
  I.AgregarPropiedad("Largo", 2, epSimple, 0);
  C->SetContraido(true);
  // "Izq" at depth 2 folds into "Cantos" at depth 1; "Largo" at depth 0 ends the container and
  // stays in view.
  ASSERT_EQ(I.ContadorFilas(), 2);
  EXPECT_EQ(I.PropiedadEnFila(1)->GetNombre(), "Largo");
  EXPECT_TRUE(I.AlternarContenedor(*C));
  EXPECT_EQ(I.ContadorFilas(), 3);
  EXPECT_EQ(C->Sangria(), 19);
  EXPECT_EQ(I.Propiedad(2)->Sangria(), 15);
}

TEST(PropiedadesTest, ValueListsAndLazyCodes) {
  TReglasInspector I;
  TPropiedad *SiNo = I.AgregarPropiedad("Activo", 1, epSiNo);
  TPropiedad *Lista = I.AgregarPropiedad("Material", 58, epLista);
  I.AlLeerLista = [](TPropiedad &, std::vector<std::string> &V) { V = {"Roble", "Pino"}; };
  // A yes/no row brings its own two values even though a list handler is set; the handler serves
  // the epLista row.
  EXPECT_EQ(I.ListaEditor(*SiNo), (std::vector<std::string>{"no", "si"}));
  EXPECT_EQ(I.ListaEditor(*Lista), (std::vector<std::string>{"Roble", "Pino"}));
  TPropiedad *Dir = I.AgregarPropiedad("Dir");
  Dir->NombreID = "Dravo.Dir";
  // "Dir" is added without a number, so GetIDUsuario obtains it through this handler from NombreID
  // when asked.
  I.AlLeerIDUsuario = [](const std::string &, int32_t &ID) { ID = 0x10000000 | 90; };
  EXPECT_EQ(Dir->GetIDUsuario(), 0x10000000 | 90);
  EXPECT_EQ(I.PropiedadPorID(58), Lista);
}

TEST(PropiedadesTest, StaleValuesAreReadOnceAndReadErrorsAreSwallowed) {
  TInspPrueba P;
  TPropiedad *Largo = P.Ins.AgregarPropiedad("Largo", 2);
  P.Ins.SeleccionarRango(1, 0);
  int Lecturas = 0, Actualizados = 0;
  P.Ins.AlLeerProp = [&](TObjeto *, TPropiedad &, std::string &V) {
    ++Lecturas;
    V = "7";
  };
  P.Ins.AlActualizar = [&] { ++Actualizados; };
  EXPECT_TRUE(P.Ins.RefrescarSiViejos());
  // The first call left the values fresh, so this one reads nothing and does not fire
  // AlActualizar.
  EXPECT_FALSE(P.Ins.RefrescarSiViejos());
  EXPECT_EQ(Lecturas, 1);
  EXPECT_EQ(Actualizados, 1);
  EXPECT_EQ(Largo->GetValor(), "7");
  P.Ins.Actualizar(3); // outside the selection: still fresh
  EXPECT_FALSE(P.Ins.Viejos());
  P.Ins.Actualizar(1);
  P.Ins.AlLeerProp = [](TObjeto *, TPropiedad &, std::string &) { throw std::runtime_error("x"); };
  EXPECT_NO_THROW(P.Ins.RefrescarSiViejos());
  // The notice still comes after a failed read, so the count goes from 1 to 2.
  EXPECT_EQ(Actualizados, 2);
}
