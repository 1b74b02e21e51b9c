// VixPropsTest.cpp - property codes, dotted names, messages and the document's properties.
#include "model/Pieza.h"
#include "model/Tecnologia.h"
#include "model/VixExcepciones.h"
#include "model/VixProps.h"
#include "model/Vixorio.h"
#include "script/TeskalNombres.h"

#include <gtest/gtest.h>

namespace {

// Runs a test body with the names shown in one language, restoring Spanish.
struct TIdioma {
  explicit TIdioma(TIdiomaTeskal I) { TTeskal::FIdioma = I; }
  // FIdioma is shared by the whole program, so it must be reset even when a failed ASSERT leaves
  // the test early. It goes back to Spanish, not to the earlier value, so nested uses would not
  // restore an outer language.
  ~TIdioma() { TTeskal::FIdioma = ipEsp; }
};

TEST(VixProps, DottedNamesRoundTripInBothLanguages) {
  // A code combines the masks of the objects on the path with the property number in its low part,
  // here 2.
  const int32_t Esperado = mpPatron | mpMaterial | 2;
  // Reading a name accepts both languages whatever FIdioma says, and ignores blanks around it.
  // Writing one follows FIdioma, as the block below shows.
  EXPECT_EQ(MascaraProp("  Patrón.Material.Largo "), Esperado);
  EXPECT_EQ(MascaraProp("pattern.material.length"), Esperado);
  EXPECT_EQ(NombreCampo(Esperado), "Patrón.Material.Largo");
  {
    TIdioma Ingles(ipIng);
    EXPECT_EQ(NombreCampo(Esperado), "Pattern.Material.Length");
  }
  // The pattern is named before the piece whatever order built the code.
  EXPECT_EQ(NombreCampo(mpPieza | mpPatron | 4), "Patrón.Pieza.Cantidad");
  EXPECT_EQ(MascaraProp(NombreCampo(mpPieza | mpPatron | 4)), mpPieza | mpPatron | 4);
  // Configuration options round-trip too.
  int32_t Config = MascaraProp("Config.oTipoDravo");
  EXPECT_EQ(Config, MASCARA_CONFIG | 9);
  EXPECT_EQ(MascaraProp(NombreCampo(Config)), Config);
}

TEST(VixProps, UnknownNamesRaiseWithTheirText) {
  try {
    MascaraProp("Pieza.Nothing");
    // Reached only when nothing was raised. Without it a call that returned normally would pass
    // unnoticed.
    FAIL();
  } catch (const EPropInvalida &E) {
    EXPECT_STREQ(E.what(), "Propiedad Nothing no definida");
  }
  try {
    MascaraProp("Cosa.Largo");
    FAIL();
  } catch (const EPropInvalida &E) {
    EXPECT_STREQ(E.what(), "Objeto Cosa no definido");
  }
}

TEST(VixProps, MasterDetailAndFilter) {
  // The result is an index and 0 is a valid one, so callers must compare with -1, the answer for a
  // code without such a pair, and not test for zero.
  EXPECT_EQ(MasterDetailIndex(mpContorno | mpSegmento | 2), 6);
  EXPECT_EQ(MasterDetailIndex(mpPieza | 2), -1);
  EXPECT_EQ(MasterDetailIndex(mpDravo | mpPatron | 82), 0);
  AByte L{1, 2, 3, 4};
  // An empty filter removes nothing. Otherwise the listed codes are taken out and the rest keep
  // their order.
  FiltrarProps(L, {});
  EXPECT_EQ(L, (AByte{1, 2, 3, 4}));
  FiltrarProps(L, {2, 4});
  EXPECT_EQ(L, (AByte{1, 3}));
}

TEST(VixProps, NameTables) {
  EXPECT_EQ(TTeskal::CodigoProp("largo"), 2);
  EXPECT_EQ(TTeskal::CodigoProp("LENGTH"), 2);
  EXPECT_EQ(TTeskal::NombreProp(150), "Calculado");
  EXPECT_EQ(TTeskal::CodigoConfig("oumprecision"), 1);
  // The table lookups report an unknown name with -1, unlike MascaraProp, which raises.
  EXPECT_EQ(TTeskal::CodigoConfig("nada de nada"), -1);
  EXPECT_TRUE(TTeskal::EsFuncion("get_length"));
  EXPECT_TRUE(TTeskal::EsFuncion("LEE_LARGO"));
  EXPECT_FALSE(TTeskal::EsFuncion("PON_NOMBRE")) << "Nombre is read-only";
  EXPECT_TRUE(TTeskal::EsConstante("udecimal"));
  EXPECT_EQ(TeskalNombres::IndiceFuncion("MATERIAL"), 263) << "a name listed twice resolves to its first entry";
  EXPECT_EQ(TeskalNombres::PropiedadGetter("LEE_LARGO"), TeskalNombres::PropiedadGetter("GET_LENGTH"));
  int32_t V;
  // V has no start value, so the test must stop here if the name is not found.
  ASSERT_TRUE(TeskalNombres::BuscarCodigo("rTrivial", V));
  EXPECT_EQ(V, 4);
}

TEST(Excepciones, MessagesFillTheirPlaceholders) {
  TVix Vix;
  try {
    Vix.GetPiezas()->GetItem(0);
    FAIL();
  } catch (const EIDIncorrecto &E) {
    EXPECT_STREQ(E.what(), "ID 0 incorrecto en coleccion TPiezas");
  }
  try {
    RaiseInvalidProp(mpPieza | 2, "TMaterial");
  } catch (const EPropInvalida &E) {
    EXPECT_STREQ(E.what(), "Propiedad Largo no definida o de solo lectura para el objeto TMaterial");
  }
  try {
    RaiseFaltantePiezas(7);
  } catch (const ECalculo &E) {
    // Checks only that the message begins with this sentence, leaving what follows free to change.
    EXPECT_EQ(std::string(E.what()).find("No se cumplimentó el pedido de 7 piezas."), 0u);
  }
  try {
    // The count does not fit in 32 bits, so the message must be built from the full 64-bit value.
    RaiseMaxInstancias(int64_t(20000000000));
  } catch (const EUbi &E) {
    EXPECT_STREQ(E.what(), "Excedido el máximo de 10000 instancias de contorno (20000000000)");
  }
  EXPECT_STREQ(EVersionMasNueva().what(), "Este vixorio fue creado con una versión mas nueva de DRAVO");
  EXPECT_STREQ(ETryOldVersion().what(), "");
}

TEST(Vixorio, DocumentPropertiesAndConfiguration) {
  TVix Vix;
  Vix.SetArchivo("/trabajos/Cocina.PLA");
  EXPECT_TRUE(Vix.GetEsPlantilla());
  EXPECT_EQ(Vix.GetProp(16).ComoTexto(), "Cocina");
  // The document answers to its own mask as well as to a bare property number, as in the line
  // above. The folder keeps its final slash, while the name comes without folder or extension.
  EXPECT_EQ(Vix.GetProp(MASCARA_VIX | 19).ComoTexto(), "/trabajos/");
  Vix.SetArchivo("/trabajos/Cocina.vix");
  EXPECT_FALSE(Vix.GetEsPlantilla());
  EXPECT_EQ(Vix.GetProp(63).GetObjeto(), Vix.GetPiezas());
  EXPECT_THROW(Vix.GetProp(96), EPropInvalida);
  EXPECT_THROW(Vix.SetProp(16, "x"), EPropInvalida);
  EXPECT_THROW(Vix.SetProp(mpForma | 2, int32_t(1)), EPropInvalida) << "shapes are read-only through the job";
  // Property 96 takes an index. Reading it without one raises EPropInvalida, while an index that
  // is no valid option raises EConfigInvalida.
  EXPECT_THROW(Vix.GetAProp(96, 89), EConfigInvalida);
  EXPECT_THROW(Vix.GetAProp(96, 200), EConfigInvalida);
  // A property with a piece's mask goes to the current piece (none: empty).
  EXPECT_TRUE(Vix.GetProp(mpPieza | 2).EsVacio());
  AByte Props;
  Vix.Props(Props);
  // Size, first and last entry together guard the order of the list as well as its contents.
  EXPECT_EQ(Props.size(), 37u);
  EXPECT_EQ(Props.front(), 151);
  EXPECT_EQ(Props.back(), 15);
}

TEST(Vixorio, StateAndNotes) {
  TVix Vix;
  EXPECT_TRUE(Vix.Tiene(eGuardado));
  int Avisos = 0;
  Vix.AlModificar = [&](TObjeto *O) {
    EXPECT_EQ(O, nullptr);
    ++Avisos;
  };
  Vix.SetNotas("hola");
  // Setting the same text again is no change: it must not call the handler a second time.
  Vix.SetNotas("hola");
  EXPECT_EQ(Avisos, 1);
  EXPECT_FALSE(Vix.Tiene(eGuardado));
  Vix.AlModificar = nullptr;
  Vix.SetModoConfig(true);
  Vix.AgregarPendiente(cpQuitarFiltro);
  EXPECT_TRUE(Vix.Tiene(eConfigurando));
  Vix.SetModoConfig(false);
  Vix.ActualizarConfig();
  EXPECT_EQ(Vix.GetConfigPendiente(), 0);
  Vix.EventoHis("Cálculo iniciado");
  Vix.MensajeHis("Patrones", "3");
  Vix.MensajeHis("Fin", "");
  ASSERT_EQ(Vix.GetHis().size(), 3u);
  // The time in the stamp varies but its width does not, so only the length is compared.
  EXPECT_EQ(Vix.GetHis()[0].size(), std::string("[12:34:56] Cálculo iniciado").size());
  EXPECT_EQ(Vix.GetHis()[1], "Patrones: 3");
  // An empty second argument must leave no colon behind.
  EXPECT_EQ(Vix.GetHis()[2], "Fin");
}

TEST(Vixorio, MarginsText) {
  TVix Vix;
  // In these lists -1 stands for an automatic margin and is written as "auto".
  TMargenes M = {-1, 5, -1, 0};
  Vix.SetModoAuto(true);
  EXPECT_EQ(Vix.GetListaMargenes(M), "auto, 5, auto, 0");
  Vix.GetTecnologia()->SetTipoDravo(tcBarras);
  // Bars have just the first two margins. The others vanish from the text, the lower one reads as
  // 0 and the upper one cannot be set.
  EXPECT_EQ(Vix.GetListaMargenes(M), "auto, 5");
  EXPECT_EQ(Vix.GetMargen(M, mInf), 0.0f);
  EXPECT_FALSE(Vix.TrySetMargen(M, mSup, 3));
  Vix.GetTecnologia()->SetTipoDravo(tcPlanchas);
  TMargenes N;
  // Margins missing from the text become 0, not automatic. N has no start values, so the call must
  // fill all four.
  Vix.GetValorMargenes("1, auto", N);
  EXPECT_EQ(N[mIzq], 1.0f);
  EXPECT_EQ(N[mDer], -1.0f);
  EXPECT_EQ(N[mInf], 0.0f);
  EXPECT_EQ(N[mSup], 0.0f);
  EXPECT_TRUE(Vix.TrySetMargen(N, mSup, 2));
  // The same value again gives false, so false can mean "not changed" as well as "not allowed".
  EXPECT_FALSE(Vix.TrySetMargen(N, mSup, 2));
}

struct TCasoDistribucion {
  const char *Nombre;
  int32_t LX, LY, PX, PY, SobranteMin, Agarre;
  bool Barras;
  bool Resultado;
  int32_t NX, NY, SX, SY;
};

TEST(Vixorio, CalcularDistribucion) {
  // In the first row three steps of 30 leave 10, less than the minimum of 15, so one is given up
  // and 40 remains. An exact fit leaves 0, which is accepted. The grip of 35 also turns three
  // steps into two, but only along X: Y keeps its single row with nothing left.
  const TCasoDistribucion Casos[] = {
      {"remnant below the smallest gives way", 100, 100, 30, 30, 15, 0, false, true, 2, 2, 40, 40},
      {"exact fit", 90, 60, 30, 30, 15, 0, false, true, 3, 2, 0, 0},
      {"grip keeps the last strip", 100, 30, 30, 30, 0, 35, false, true, 2, 1, 40, 0},
      {"bars take one row", 100, 1, 30, 1, 0, 0, true, true, 3, 1, 10, 0},
      {"nothing fits", 20, 20, 30, 30, 0, 0, false, false, 0, 0, 20, 0},
      {"zero step never divides", 100, 100, 0, 30, 0, 0, false, false, 0, 0, 100, 0},
      {"negative step never divides", 100, 100, 30, -3, 0, 0, false, false, 3, 0, 10, 100},
  };
  for (const auto &C : Casos) {
    TVix Vix;
    Vix.GetTecnologia()->SetTipoDravo(C.Barras ? tcBarras : tcPlanchas);
    TTecnos T;
    T.SobranteMinimo = C.SobranteMin;
    T.LongitudAgarre = C.Agarre;
    // Starting from -1 shows that the counts and remnants are written even when the result is
    // false.
    int32_t NX = -1, NY = -1, SX = -1, SY = -1;
    EXPECT_EQ(Vix.CalcularDistribucion(C.LX, C.LY, C.PX, C.PY, NX, NY, SX, SY, T), C.Resultado) << C.Nombre;
    EXPECT_EQ(NX, C.NX) << C.Nombre;
    EXPECT_EQ(SX, C.SX) << C.Nombre;
    // When nothing fits along X, the Y figures in the table are not binding and are left
    // unchecked. The negative Y step still has NX = 3, so its NY of 0 and full remnant of 100 are
    // compared.
    if (C.Resultado || C.NX > 0) {
      EXPECT_EQ(NY, C.NY) << C.Nombre;
      EXPECT_EQ(SY, C.SY) << C.Nombre;
    }
  }
}

} // namespace
