// EstadoCompartidoTest.cpp - every script test starts from the process-wide state a fresh process has.
//
// The language keeps some settings for the whole process (the display
// language, the Boolean words of the string tables, the file search). A test
// that changes one must not change what the next test sees, so that the
// script tests pass alike one per process (ctest) and all in one process.
#include "script/Teskal.h"

#include "model/Variant.h"

#include <gtest/gtest.h>

namespace {

class TReinicioEstado : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override {
    TTeskal::FIdioma = ipEsp;
    TTeskal::FCarpetasBusqueda.clear();
    PalabrasBool() = TPalabrasBool{};
  }
};

// Registered before main runs: the tests link the stock GoogleTest main.
const bool Registrado = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TReinicioEstado);
  return true;
}();

} // namespace
