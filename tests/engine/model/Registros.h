// Registros.h - helpers of the record tests: bytes built value by value, a
// record as written, and a read that must consume every byte.
#pragma once

#include "model/Flujo.h"
#include "model/Objeto.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace registros {

constexpr int32_t VersionActual = 727;

inline std::string Bytes(const std::function<void(TWriter &)> &Escribir) {
  TWriter W;
  Escribir(W);
  return W.TomarDatos();
}

inline std::string Registro(const TObjeto &O) {
  return Bytes([&](TWriter &W) { O.Write(W); });
}

inline void Leer(TObjeto &O, const std::string &Datos, int32_t Version) {
  TReader R(Datos);
  O.Read(R, Version);
  EXPECT_TRUE(R.FinDeDatos()) << "version " << Version;
}

} // namespace registros
