// CalculoTest.cpp - the calculation settings: clamps, criteria, the record of
// every version, damaged records and the options.
#include "model/Calculo.h"

#include "model/Flujo.h"
#include "model/VixExcepciones.h"
#include "model/Vixorio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Passed to Read for bytes that Write has just produced and for hand-made damaged records, so that
// none of the branches for older layouts takes part.
constexpr int32_t VersionActual = 727;

// A record in the layout of version Version: options, the six values up to
// the combination level, the Integer of 701..718, the six last values.
std::string Registro(int32_t Version, uint16_t Opciones, const std::vector<int32_t> &Primeros,
                     const std::vector<int32_t> &Ultimos) {
  TWriter W;
  // The option word goes out low byte first: 0x4ABC becomes 0xBC, then 0x4A.
  uint8_t B[2] = {uint8_t(Opciones & 0xFF), uint8_t(Opciones >> 8)};
  W.Write(B, 2);
  for (int32_t N : Primeros)
    W.WriteInteger(N);
  // Versions 701 to 718 carry one Integer between the levels and the acceleration. A Read that did
  // not skip it would take 12345 as the acceleration, clamp it to 10 and shift every later value
  // by one place.
  if (Version >= 701 && Version <= 718)
    W.WriteInteger(12345);
  for (int32_t N : Ultimos)
    W.WriteInteger(N);
  return W.TomarDatos();
}

// Reads a record and checks that nothing is left over, so a field that Read forgets for a version
// fails here even if the getters happen to return the expected values.
void Leer(TCalculo &C, const std::string &Datos, int32_t Version) {
  TReader R(Datos);
  C.Read(R, Version);
  EXPECT_TRUE(R.FinDeDatos()) << "version " << Version;
}

std::string Escrito(const TCalculo &C) {
  TWriter W;
  C.Write(W);
  return W.TomarDatos();
}

TEST(Calculo, Defaults) {
  TVix Vix;
  TCalculo &C = *Vix.GetCalculo();
  // 1383 is 1024 + 256 + 64 + 32 + 4 + 2 + 1, so bits 0, 1, 2, 5, 6, 8 and 10 start set and bit 3
  // starts clear, which OptionMembers relies on.
  EXPECT_EQ(C.GetOpciones(), 1383);
  EXPECT_EQ(C.GetCriteOpt(), coMinimizarConsumo);
  EXPECT_EQ(C.GetCriteRed(), crMinimizarDesvArea);
  EXPECT_EQ(C.GetCriteComp(), ccMaximizarAreaCompletada);
  EXPECT_EQ(C.GetAceleracion(), 0);
  EXPECT_EQ(C.GetNivelCombi(), 5);
  EXPECT_EQ(C.GetNivelInicial(), 1);
  EXPECT_EQ(C.GetNivelFinal(), 2);
  EXPECT_EQ(C.GetTiempoTeoMins(), 60);
  EXPECT_EQ(C.GetCotaRet(), 1000);
  EXPECT_EQ(C.GetCotaComp(), 3000);
  EXPECT_EQ(C.GetCotaRed(), 2000);
  EXPECT_EQ(C.GetAutoAcelSegs(), 60);
}

TEST(Calculo, SetterClamps) {
  // Each row pairs a setter with the getter that shows its effect. The rows lean on the defaults:
  // a first level of 3 reads back as 2 because the last level starts at 2, not because 2 is a
  // fixed ceiling.
  const struct {
    const char *Caso;
    std::function<void(TCalculo &)> Poner;
    std::function<int32_t(const TCalculo &)> Leer;
    int32_t Esperado;
  } Casos[] = {
      {"rounding bound below 100", [](TCalculo &C) { C.SetCotaRed(50); }, [](const TCalculo &C) { return C.GetCotaRed(); }, 100},
      {"completion bound above 10000", [](TCalculo &C) { C.SetCotaComp(20000); }, [](const TCalculo &C) { return C.GetCotaComp(); }, 10000},
      {"lattice bound below 100", [](TCalculo &C) { C.SetCotaRet(-1); }, [](const TCalculo &C) { return C.GetCotaRet(); }, 100},
      {"combination level below 2", [](TCalculo &C) { C.SetNivelCombi(1); }, [](const TCalculo &C) { return C.GetNivelCombi(); }, 2},
      {"acceleration above 10", [](TCalculo &C) { C.SetAceleracion(12); }, [](const TCalculo &C) { return C.GetAceleracion(); }, 10},
      {"negative acceleration", [](TCalculo &C) { C.SetAceleracion(-2); }, [](const TCalculo &C) { return C.GetAceleracion(); }, 0},
      {"negative time limit", [](TCalculo &C) { C.SetTiempoTeoMins(-5); }, [](const TCalculo &C) { return C.GetTiempoTeoMins(); }, 0},
      {"negative acceleration period", [](TCalculo &C) { C.SetAutoAcelSegs(-5); }, [](const TCalculo &C) { return C.GetAutoAcelSegs(); }, 0},
      {"last level above 3", [](TCalculo &C) { C.SetNivelFinal(7); }, [](const TCalculo &C) { return C.GetNivelFinal(); }, 3},
      {"first level above the last", [](TCalculo &C) { C.SetNivelInicial(3); }, [](const TCalculo &C) { return C.GetNivelInicial(); }, 2},
      {"first level below 1", [](TCalculo &C) { C.SetNivelInicial(0); }, [](const TCalculo &C) { return C.GetNivelInicial(); }, 1},
  };
  for (const auto &K : Casos) {
    // A new job for each row keeps one clamp from moving the limits of the next: after
    // SetNivelFinal(7) the last level is 3, and a first level of 3 would then stand.
    TVix Vix;
    K.Poner(*Vix.GetCalculo());
    EXPECT_EQ(K.Leer(*Vix.GetCalculo()), K.Esperado) << K.Caso;
  }
}

TEST(Calculo, LastLevelPullsTheFirstDown) {
  TVix Vix;
  int Avisos = 0;
  Vix.AlModificar = [&](TObjeto *) { ++Avisos; };
  TCalculo &C = *Vix.GetCalculo();
  // The first level has to be raised to 2 beforehand, since at its default of 1 a last level of 1
  // would have nothing to pull down.
  C.SetNivelInicial(2);
  Avisos = 0;
  // One call changes two fields, because the first level may not exceed the last, yet it must
  // notify once. Repeating the call with the same value changes nothing and must stay silent.
  C.SetNivelFinal(1);
  EXPECT_EQ(C.GetNivelFinal(), 1);
  EXPECT_EQ(C.GetNivelInicial(), 1);
  EXPECT_EQ(Avisos, 1);
  C.SetNivelFinal(1);
  EXPECT_EQ(Avisos, 1);
}

TEST(Calculo, CostCriterionSetsTheCompletionCriterion) {
  TVix Vix;
  TCalculo &C = *Vix.GetCalculo();
  // SetCriteOpt also writes the completion criterion. Going back to consumption restores the
  // default one, which proves something only because the cost criterion replaced it first.
  C.SetCriteOpt(coMinimizarCosto);
  EXPECT_EQ(C.GetCriteComp(), ccPonderarCostoAprov);
  C.SetCriteOpt(coMinimizarConsumo);
  EXPECT_EQ(C.GetCriteComp(), ccMaximizarAreaCompletada);
}

TEST(Calculo, OptionMembers) {
  TVix Vix;
  TCalculo &C = *Vix.GetCalculo();
  EXPECT_TRUE(C.GetOpcion(ocFaseTeo));
  EXPECT_FALSE(C.GetOpcion(ocMantenerPatrones));
  C.SetOpcion(ocMantenerPatrones, true);
  C.SetOpcion(ocFaseTeo, false);
  // Bit 0 goes out and bit 3 comes in, leaving 1390 with the other bits untouched.
  EXPECT_EQ(C.GetOpciones(), 1383 - 1 + 8);
  // With all 16 bits set, member 15 is the last one that exists. Higher members must read as false
  // instead of reaching the shift, which C++ leaves undefined for a count as large as 200.
  C.SetOpciones(0xFFFF);
  EXPECT_TRUE(C.GetOpcion(static_cast<TOpcionCalculo>(15)));
  EXPECT_FALSE(C.GetOpcion(static_cast<TOpcionCalculo>(16)));
  EXPECT_FALSE(C.GetOpcion(static_cast<TOpcionCalculo>(200)));
}

TEST(Calculo, RecordRoundTripAndCopy) {
  TVix A, B;
  TCalculo &C = *A.GetCalculo();
  // Every value set here differs from its default and lies within its range, so a field lost on
  // the way shows and no clamp in Read alters the bytes. The three bounds differ from each other,
  // which exposes a swap.
  C.SetOpciones(0x4ABC);
  C.SetCriteOpt(coMinimizarCosto);
  C.SetCriteRed(crMinimizarDesvPedido);
  C.SetNivelFinal(3);
  C.SetNivelInicial(2);
  C.SetNivelCombi(7);
  C.SetAceleracion(4);
  C.SetCotaComp(4000);
  C.SetCotaRed(5000);
  C.SetCotaRet(6000);
  C.SetAutoAcelSegs(30);
  C.SetTiempoTeoMins(15);
  std::string Datos = Escrito(C);
  Leer(*B.GetCalculo(), Datos, VersionActual);
  // Comparing the rewritten bytes covers all that Write stores. The getters after it catch values
  // that travel well but land in the wrong field.
  EXPECT_EQ(Escrito(*B.GetCalculo()), Datos);
  EXPECT_EQ(B.GetCalculo()->GetNivelCombi(), 7);
  EXPECT_EQ(B.GetCalculo()->GetCriteComp(), ccPonderarCostoAprov);
  EXPECT_EQ(Escrito(static_cast<TCalculo &>(*C.Copia())), Datos);
}

TEST(Calculo, OldRecords) {
  const std::vector<int32_t> Primeros{1, 0, 1, 2, 3, 9}; // criteria, levels, combination 9
  // In order: acceleration, completion bound, rounding bound, lattice bound, acceleration period
  // and time limit.
  const std::vector<int32_t> Ultimos{3, 2500, 1500, 800, 20, 10};
  const struct {
    int32_t Version;
    // From 0x00FF, version 700 reads 0x017F: 0x20 and 0x40 were already set, 0x100 is added and
    // 0x80 is cleared. Later versions keep the word as stored.
    uint16_t Leidas;
    // Before 720 the stored 9 is read past and the level keeps its default of 5.
    int32_t NivelCombi;
  } Casos[] = {
      // Before 701 the filling, buffering and nesting options are added and combining removed.
      {700, uint16_t((0x00FF | 0x20 | 0x40 | 0x100) & ~0x80), 5},
      {701, 0x00FF, 5},
      {718, 0x00FF, 5}, // one Integer more after the levels
      {719, 0x00FF, 5}, // no Integer skipped, but no combination level yet
      {720, 0x00FF, 9},
  };
  for (const auto &K : Casos) {
    TVix Vix;
    TCalculo &C = *Vix.GetCalculo();
    Leer(C, Registro(K.Version, 0x00FF, Primeros, Ultimos), K.Version);
    EXPECT_EQ(C.GetOpciones(), K.Leidas) << K.Version;
    EXPECT_EQ(C.GetNivelCombi(), K.NivelCombi) << K.Version;
    EXPECT_EQ(C.GetCriteOpt(), coMinimizarCosto) << K.Version;
    EXPECT_EQ(C.GetNivelFinal(), 3) << K.Version;
    EXPECT_EQ(C.GetAceleracion(), 3) << K.Version;
    EXPECT_EQ(C.GetCotaComp(), 2500) << K.Version;
    EXPECT_EQ(C.GetTiempoTeoMins(), 10) << K.Version;
  }
}

TEST(Calculo, DamagedRecordsAreBroughtIntoRange) {
  TVix Vix;
  TCalculo &C = *Vix.GetCalculo();
  // The last level 9 is cut to 3 first, and the first level 5 is then limited by that result, so
  // both end at 3. Clamping the first level against the raw 9 would leave it above the last.
  Leer(C, Registro(VersionActual, 0, {0, 1, 0, 5, 9, -4}, {40, 5, 20000, -1, -60, -10}), VersionActual);
  EXPECT_EQ(C.GetNivelFinal(), 3);
  EXPECT_EQ(C.GetNivelInicial(), 3);
  EXPECT_EQ(C.GetNivelCombi(), 2);
  EXPECT_EQ(C.GetAceleracion(), 10);
  EXPECT_EQ(C.GetCotaComp(), 100);
  EXPECT_EQ(C.GetCotaRed(), 10000);
  EXPECT_EQ(C.GetCotaRet(), 100);
  EXPECT_EQ(C.GetAutoAcelSegs(), 0);
  EXPECT_EQ(C.GetTiempoTeoMins(), 0);

  TCalculo D(&Vix);
  Leer(D, Registro(VersionActual, 0, {0, 1, 0, 0, 0, 5}, {0, 0, 0, 0, 0, 0}), VersionActual);
  EXPECT_EQ(D.GetNivelFinal(), 1);
  EXPECT_EQ(D.GetNivelInicial(), 1);

  // An unknown criterion is refused.
  for (const std::vector<int32_t> &Criterios :
       {std::vector<int32_t>{2, 0, 0}, std::vector<int32_t>{0, -1, 0}, std::vector<int32_t>{0, 0, 9}}) {
    std::vector<int32_t> P = Criterios;
    // Valid levels and a valid combination level complete the record, so the criterion is the only
    // reason to refuse it. Numbers out of range are clamped, but a criterion has no nearest valid
    // value and Read throws.
    P.insert(P.end(), {1, 2, 5});
    std::string Datos = Registro(VersionActual, 0, P, {0, 1000, 1000, 1000, 0, 0});
    TReader R(Datos);
    EXPECT_THROW(C.Read(R, VersionActual), EArchivoCorrupto);
  }
}

TEST(Calculo, ConfigurationOptions) {
  // Valor is what is written and Leido what comes back after conversion and the setter's clamp:
  // text "1" for option 53 becomes the Integer 2. Criteria accept a short name, a full name in any
  // case or a number, and read back as the number.
  const struct {
    int32_t N;
    Variant Valor;
    Variant Leido;
  } Casos[] = {
      {46, Variant(false), Variant(false)},
      {47, Variant("0"), Variant(false)},
      {48, Variant(int32_t(0)), Variant(false)},
      {49, Variant(true), Variant(true)},
      {50, Variant(false), Variant(false)},
      {51, Variant(true), Variant(true)},
      {52, Variant(false), Variant(false)},
      {53, Variant("1"), Variant(int32_t(2))},
      {54, Variant(true), Variant(true)},
      {55, Variant(int32_t(12)), Variant(int32_t(10))},
      {56, Variant(true), Variant(true)},
      {57, Variant("90"), Variant(int32_t(90))},
      {58, Variant(true), Variant(true)},
      {59, Variant(int32_t(-4)), Variant(int32_t(0))},
      {60, Variant(int32_t(3)), Variant(int32_t(2))},
      {61, Variant(int32_t(1)), Variant(int32_t(1))},
      {62, Variant("costo"), Variant(int32_t(1))},
      {62, Variant("1"), Variant(int32_t(1))},
      {63, Variant("CRMINIMIZARDESVPEDIDO"), Variant(int32_t(0))},
      {64, Variant("1"), Variant(int32_t(1))},
      {65, Variant(int32_t(50)), Variant(int32_t(100))},
      {66, Variant(int32_t(20000)), Variant(int32_t(10000))},
      {67, Variant(int32_t(2500)), Variant(int32_t(2500))},
      {68, Variant(false), Variant(false)},
      {70, Variant(true), Variant(true)},
      {71, Variant(true), Variant(true)},
      {72, Variant(true), Variant(true)},
  };
  for (const auto &K : Casos) {
    TVix Vix;
    Vix.SetAProp(96, K.N, K.Valor);
    EXPECT_TRUE(Vix.GetAProp(96, K.N) == K.Leido) << "option " << K.N << " read " << Vix.GetAProp(96, K.N).ComoTexto();
  }
  TVix Vix;
  // Writing the criterion as an option carries the completion criterion along, just as SetCriteOpt
  // does.
  Vix.SetAProp(96, 62, Variant("Costo"));
  EXPECT_EQ(Vix.GetCalculo()->GetCriteComp(), ccPonderarCostoAprov);
  // Option 69 does not exist, and reading and writing it fail alike. A known option given text
  // that is no number raises a different exception.
  EXPECT_THROW(Vix.GetAProp(96, 69), EConfigInvalida);
  EXPECT_THROW(Vix.SetAProp(96, 69, Variant(true)), EConfigInvalida);
  EXPECT_THROW(Vix.SetAProp(96, 55, Variant("rápido")), EValorIncorrecto);
  EXPECT_EQ(Vix.GetAProp(96, 46).GetTipo(), TTipoVar::Boolean);
  EXPECT_EQ(Vix.GetAProp(96, 53).GetTipo(), TTipoVar::Integer);
}

} // namespace
