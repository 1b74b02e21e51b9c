// ProgresoTest.cpp - progress reports and the user's cancel.
#include "nesting/Progreso.h"

#include "nesting/Excepciones.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <vector>

using namespace MotorUbi;

namespace {

// Drives TProgreso through start, steps and end, and checks the counts it keeps and the exceptions
// that leave it. The recorder's callback stores the stage and a copy of the report before it asks
// for a cancel, so the cancelled stage is on record too. The callback holds a pointer to the
// recorder, which must therefore outlive the TProgreso and stay where it is.
struct TRegistro {
  std::vector<TEstadoProgreso> Estados;
  std::vector<TInfoProgreso> Informes;
  std::optional<TEstadoProgreso> CancelarEn;

  TCallBackProgreso Callback() {
    return [this](TEstadoProgreso E, const TInfoProgreso &I, bool &Cancelado) {
      Estados.push_back(E);
      Informes.push_back(I);
      if (E == CancelarEn) Cancelado = true;
    };
  }
};

TEST(TProgreso, WithoutCallbackNothingHappensAndNothingRaises) {
  TProgreso P;
  EXPECT_NO_THROW(P.Inicializar(10, "x"));
  EXPECT_NO_THROW(P.EnCurso(0, 1));
  EXPECT_NO_THROW(P.Finalizar("", 0));
  // Without a callback even the total of 10 given at the start is not stored.
  EXPECT_EQ(P.Info.Actual, 0);
  EXPECT_EQ(P.Info.Total, 0);
}

TEST(TProgreso, StepsAddSkipOrSetTheCount) {
  TRegistro R;
  TProgreso P(R.Callback());
  P.Inicializar(10, "Repitiendo...");
  // Zero adds one, a negative value adds its size and a positive value replaces the count: 3 with
  // -5 gives 8, then 7 sets it back to 7.
  struct {
    int32_t Actual, Esperado;
  } Pasos[] = {{0, 1}, {0, 2}, {0, 3}, {-5, 8}, {7, 7}};
  for (const auto &S : Pasos) {
    P.EnCurso(S.Actual, 4);
    EXPECT_EQ(P.Info.Actual, S.Esperado) << S.Actual;
  }
  P.Finalizar("hecho", 12);
  // One start, five steps and one end.
  ASSERT_EQ(R.Estados.size(), 7u);
  EXPECT_EQ(R.Estados.front(), epInicio);
  EXPECT_EQ(R.Estados[1], epEnCurso);
  EXPECT_EQ(R.Estados.back(), epFinal);
  EXPECT_EQ(R.Informes.front().Texto, "Repitiendo...");
  EXPECT_EQ(R.Informes.front().Total, 10);
  EXPECT_EQ(R.Informes[1].Extra, 4);
  // The end keeps the counts and brings its own text and figure.
  EXPECT_EQ(R.Informes.back().Actual, 7);
  EXPECT_EQ(R.Informes.back().Total, 10);
  EXPECT_EQ(R.Informes.back().Texto, "hecho");
  EXPECT_EQ(R.Informes.back().Extra, 12);
  // A new stage starts from nothing.
  P.Inicializar(3, "Rellenando...");
  EXPECT_EQ(P.Info.Actual, 0);
  EXPECT_EQ(P.Info.Extra, 0);
}

TEST(TProgreso, CancelRaisesAtEveryStage) {
  for (TEstadoProgreso E : {epInicio, epEnCurso, epFinal}) {
    TRegistro R;
    R.CancelarEn = E;
    TProgreso P(R.Callback());
    try {
      P.Inicializar(2, "t");
      P.EnCurso(0, 0);
      P.Finalizar("", 0);
      FAIL() << "no cancel at stage " << int(E);
    } catch (const ECanceladoUsuario &C) {
      EXPECT_STREQ(C.what(), "Cancelado por el usuario");
      // The last recorded stage shows that the exception came from the stage under test and no
      // later one ran.
      EXPECT_EQ(R.Estados.back(), E);
    }
  }
}

TEST(TProgreso, ExceptionOfTheCallbackPassesThrough) {
  TProgreso P([](TEstadoProgreso, const TInfoProgreso &, bool &) { throw std::logic_error("tecla"); });
  EXPECT_THROW(P.Inicializar(1, ""), std::logic_error);
}

} // namespace
