// Mensajes.h - reading the message of an error in the script tests.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace prueba {

// The message of what F throws, or "(no error)".
inline std::string MensajeDe(const std::function<void()> &F) {
  try {
    F();
  } catch (const std::exception &E) {
    return E.what();
  }
  return "(no error)";
}

inline bool Contiene(const std::string &S, const std::string &Parte) { return S.find(Parte) != std::string::npos; }

} // namespace prueba
