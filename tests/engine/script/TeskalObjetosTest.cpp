// TeskalObjetosTest.cpp - scripts on job objects through IDravo, weak naming, cancel, limits of arithmetic.
#include "script/Teskal.h"

#include "model/VixProps.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// A job object with numbered properties kept in a map; 77 is indexed.
class TPiezaPrueba : public IDravo {
public:
  std::map<int32_t, Variant> Props;
  std::map<int32_t, Variant> Items;
  Variant GetProp(int32_t Code) override { return Props[Code]; }
  void SetProp(int32_t Code, const Variant &Value) override { Props[Code] = Value; }
  Variant GetAProp(int32_t, int32_t Index) override { return Items[Index]; }
  void SetAProp(int32_t, int32_t Index, const Variant &Value) override { Items[Index] = Value; }
  Variant GetMProp(int32_t, int32_t Row, int32_t Column) override { return Variant(Row * 100 + Column); }
  void SetMProp(int32_t, int32_t, int32_t, const Variant &) override {}
  const char *ClassName() const override { return "TPieza"; }
  std::string TextoVariant() override { return "Pieza 1"; }
};

std::string Ejecutar(TTeskal &T, const std::string &Fuente) {
  try {
    return T.TextoResultado(T.Run(Fuente, false));
  } catch (const std::exception &E) {
    return E.what();
  }
}

std::string Error(const std::string &Mensaje, const std::string &Funciones) {
  return "Error de ejecución en Teskal:\r\n" + Mensaje + "\r\n\r\nFunciones en ejecución:\r\n" + Funciones;
}

TEST(scriptObjetos, PropertiesOfTheHostAndOfArguments) {
  TPiezaPrueba Pieza, Otra;
  Pieza.Props[2] = Variant(120.5);
  Otra.Props[2] = Variant(7);
  TTeskal T(&Pieza);
  EXPECT_EQ(Ejecutar(T, "(LEE_LARGO)"), "120.5");
  EXPECT_EQ(Ejecutar(T, "(PON_ANCHO 30) (GET_WIDTH)"), "30");
  EXPECT_EQ(Pieza.Props[3].ComoInt(), 30);
  EXPECT_EQ(Ejecutar(T, "(PON_ITEM 4 \"x\") (LEE_ITEM 4)"), "x"); // property 77 takes an index
  EXPECT_EQ(Ejecutar(T, "(LEE_RPTCELDA 2 3)"), "203");             // property 102 takes two
  EXPECT_EQ(Ejecutar(T, "(ESTE)"), "<DravoObj: TPieza>");
  EXPECT_EQ(Ejecutar(T, "(CONCAD (ESTE))"), "Pieza 1");
  EXPECT_EQ(Ejecutar(T, "(SUBTIPO (ESTE))"), "TPieza");
  EXPECT_EQ(Ejecutar(T, "(APLICA (FUNCTION LEE_LARGO))"), "120.5");
  EXPECT_EQ(Ejecutar(T, "(= (ESTE) (ESTE))"), "V");
  EXPECT_EQ(Ejecutar(T, "(LEE_LARGO (VECTOR 1 2))"), Error("Propiedad Largo no definida o de solo lectura para el objeto TVector", "LEE_LARGO "));
  EXPECT_EQ(Ejecutar(T, "(LEE_LARGO 5)"), Error("Tipo de dato incorrecto", "LEE_LARGO "));
  EXPECT_EQ(Ejecutar(T, "(LEE_LARGO (ESTE) T)"),
            Error("La función LEE_LARGO T no está disponible sin el modelo de trabajos", "LEE_LARGO "));

  TTeskal U(&Otra);
  Variant Obj = Variant::Objeto(&Pieza);
  (void)Obj;
  EXPECT_EQ(Ejecutar(U, "(SEA P (ESTE)) (LEE_LARGO P)"), "7");
}

TEST(scriptObjetos, ConAndEsteChangeTheHost) {
  TPiezaPrueba A, B;
  A.Props[2] = Variant(1);
  B.Props[2] = Variant(2);
  TTeskal T(&A);
  Variant VB = Variant::Objeto(&B);
  // A global of the script set from outside: slot 1 is the first global.
  T.Compila("(+ OTRO)", true);
  T.Slot(1) = VB;
  EXPECT_EQ(Ejecutar(T, "(CONCAD (LEE_LARGO) (LEE_LARGO (CON OTRO (SEA X (LEE_LARGO)))) X (LEE_LARGO))"), "1221");
  EXPECT_EQ(Ejecutar(T, "(ESTE OTRO) (LEE_LARGO)"), "2");
  EXPECT_EQ(Ejecutar(T, "(CON OTRO 1 2)"), Error("Sobran argumentos", "CON "));
}

TEST(scriptObjetos, ValuesNamingADeletedObjectFailSafely) {
  auto Pieza = std::make_unique<TPiezaPrueba>();
  Pieza->Props[2] = Variant(3);
  TTeskal T;
  T.Compila("(+ P)", true);
  T.Slot(1) = Variant::Objeto(Pieza.get());
  EXPECT_EQ(Ejecutar(T, "(LEE_LARGO P)"), "3");
  Pieza.reset();
  EXPECT_EQ(Ejecutar(T, "(LEE_LARGO P)"), Error("Tipo de dato incorrecto", "LEE_LARGO "));
  EXPECT_EQ(Ejecutar(T, "(CONCAD P)"), Error("Tipo de dato incorrecto", "CONCAD "));
}

TEST(scriptObjetos, CatchEventsHoldsTheBatchOfTheObjectsJob) {
  TPiezaPrueba Pieza;
  std::string Registro;
  TTeskal::FLoteCambios = [&](IDravo *D, bool Comenzar) {
    Registro += (Comenzar ? "(" : ")") + std::string(D->ClassName());
  };
  TTeskal T(&Pieza);
  EXPECT_EQ(Ejecutar(T, "(CAPTURA-EVENTOS (HAZ (PON_LARGO 5) (LEE_LARGO)))"), "5");
  EXPECT_EQ(Ejecutar(T, "(CAPTURA (CATCH-EVENTS (/ 1 0) (ESTE)))"), "División por cero");
  TTeskal::FLoteCambios = nullptr;
  EXPECT_EQ(Registro, "(TPieza)TPieza(TPieza)TPieza");
}

TEST(scriptObjetos, CancelStopsAtTheNextNodeOnce) {
  TTeskal T;
  T.Detener();
  try {
    T.Run("(CAPTURA (HAZ 1))", false);
    ADD_FAILURE() << "ran";
  } catch (const ETeskalStop &E) {
    EXPECT_STREQ(E.what(), "Ejecución cancelada");
  }
}

TEST(scriptObjetos, FloatingPointNeverOverflowsSilently) {
  TTeskal T;
  EXPECT_EQ(Ejecutar(T, "(* 1E308 10)"), Error("Desbordamiento de punto flotante", "* "));
  EXPECT_EQ(Ejecutar(T, "(+ 1E308 1E308)"), Error("Desbordamiento de punto flotante", "+ "));
  EXPECT_EQ(Ejecutar(T, "(* (VECTOR 1E308 1) 10)"), Error("Desbordamiento de punto flotante", "* "));
  EXPECT_EQ(Ejecutar(T, "(* 9223372036854775807 2)"), "1.84467440737096E19"); // integers widen to doubles
  EXPECT_EQ(Ejecutar(T, "(CAR 1114112)"), Error("Tipo de dato incorrecto", "CAR "));
  EXPECT_EQ(Ejecutar(T, "(CAR -1)"), Error("Tipo de dato incorrecto", "CAR "));
}

TEST(scriptObjetos, FunctionsRunTheirOwnCodeFromLaterCompilations) {
  TTeskal T;
  T.Compila("(DEFUN F (X) (* X 2)) (DEFUN G () (PRINT \"g\"))", true);
  EXPECT_EQ(Ejecutar(T, "(PRINT \"una llamada mucho mas larga\") (+ 1 (F 20))"), "41");
  TTeskal U;
  EXPECT_THROW(U.Compila("(DEFUN F () 1) (FOO)", true), ETeskal);
  EXPECT_EQ(Ejecutar(U, "(F)"), Error("Código dañado", "F "));
}

TEST(scriptObjetos, BareCodeRunsAgainFromAnOffset) {
  TTeskal T;
  std::string C = T.Compila("(+ 1 2) (+ 3 4)", true);
  EXPECT_EQ(T.EjecutarDesde(C, 0).ComoInt(), 7);
  EXPECT_EQ(T.EjecutarDesde(C, 23).ComoInt(), 7);
  EXPECT_EQ(T.EjecutarDesde(C.substr(0, 23), 0).ComoInt(), 3);
  EXPECT_TRUE(T.EjecutarDesde(C, C.size()).EsVacio());
  EXPECT_TRUE(T.EjecutarDesde("  ", 0).EsVacio());
}

} // namespace

#include "script/TeskalTipos.h"

namespace {

TEST(scriptObjetos, KindHelpersOfTheJobModel) {
  Variant V;
  VarVectorCreate(1, 2, V);
  EXPECT_TRUE(VarIsVector(V));
  EXPECT_DOUBLE_EQ(ObjVector(VarAsVector(Variant("(3 4)"))).GetModulo(), 5);
  EXPECT_THROW(VarAsVector(Variant("(1, 2)")), EVariantTypeCastError);
  VarDravoObjCreate(nullptr, V);
  EXPECT_TRUE(V.EsVacio());
  VarTeskalFunCreate('U', 3, V);
  EXPECT_TRUE(VarIsTeskalFun(V));
  EXPECT_FALSE(VarIsDravoObj(V));
}

} // namespace
