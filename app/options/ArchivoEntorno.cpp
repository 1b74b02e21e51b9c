// ArchivoEntorno.cpp - writing and reading environment files.
#include "options/ArchivoEntorno.h"

#include "model/GuardadoSeguro.h"
#include "model/LecturaSegura.h"
#include "model/Recursos.h"
#include "model/Texto.h"
#include "model/VixExcepciones.h"

#include <vector>

const TCadenaRecurso RSEntornoNoValido{"RSEntornoNoValido", "El archivo no contiene un entorno válido"};
const TCadenaRecurso RSEntornoSinAbrir{"RSEntornoSinAbrir", "No se puede abrir el archivo %s"};
const TCadenaRecurso RSEntornoSinEscribir{"RSEntornoSinEscribir", "No se puede escribir el archivo %s"};

// The record and the masks of every field fit in far less.
constexpr uint64_t MaxBytesEntorno = 16u << 20;

namespace {

const std::string Firma = std::string(1, char(17)) + "EntornoDeDravo700";

void Poner16(std::string &S, uint16_t V) {
  S += char(V & 0xFF);
  S += char(V >> 8);
}

void Poner32(std::string &S, uint32_t V) {
  for (int I = 0; I < 4; ++I)
    S += char((V >> (8 * I)) & 0xFF);
}

uint32_t Tomar(const std::string &S, size_t P, int Bytes) {
  uint32_t V = 0;
  for (int I = 0; I < Bytes; ++I)
    V |= static_cast<uint32_t>(static_cast<uint8_t>(S[P + I])) << (8 * I);
  return V;
}

[[noreturn]] void NoValido() { throw EVix(RSEntornoNoValido.Texto()); }

} // namespace

std::string TextoArchivoEntorno(const TEntorno &Entorno, const TFieldSpace &Mascaras) {
  std::string S = Firma;
  Poner16(S, TEntorno::Tamano);
  S += Entorno.ComoTexto();
  for (const auto &[Clave, M] : Mascaras.Todas()) {
    uint32_t Codigo = 0;
    if (M->GetEstado() != TFieldConfig::emCambiado || !TFieldSpace::CodigoDeClave(Clave, Codigo))
      continue;
    std::string Texto = Texto::Utf8ACp1252(TextoCampo(*M));
    // A text longer than its 16-bit length cannot be read back whole.
    if (Texto.size() > 0xFFFF)
      Texto.resize(0xFFFF);
    Poner32(S, Codigo);
    Poner16(S, static_cast<uint16_t>(Texto.size()));
    S += Texto;
  }
  return S;
}

void LeerTextoEntorno(const std::string &Datos, TEntorno &Entorno, TFieldSpace &Mascaras) {
  if (Datos.size() < Firma.size() + 2 || Datos.compare(0, Firma.size(), Firma) != 0)
    NoValido();
  size_t P = Firma.size();
  size_t N = Tomar(Datos, P, 2);
  P += 2;
  // The record is 768 bytes: a longer one, or one cut short, is no file of ours.
  if (N > TEntorno::Tamano || Datos.size() - P < N)
    NoValido();
  std::string Registro = Datos.substr(P, N);
  P += N;
  // Every entry is read and checked before anything changes: a damaged file changes nothing.
  std::vector<std::pair<uint32_t, std::string>> Entradas;
  TFieldSpace Prueba(Mascaras);
  while (Datos.size() - P >= 4) {
    uint32_t Codigo = Tomar(Datos, P, 4);
    P += 4;
    if (Datos.size() - P < 2)
      NoValido();
    size_t M = Tomar(Datos, P, 2);
    P += 2;
    if (Datos.size() - P < M)
      NoValido();
    std::string Texto = Texto::Cp1252AUtf8(std::string_view(Datos).substr(P, M));
    if (!AsignarTextoCampo(Prueba, Codigo, Texto))
      NoValido();
    Entradas.emplace_back(Codigo, std::move(Texto));
    P += M;
  }
  Entorno.AsignarBytes(Registro);
  // The masks stay the same objects: only their values change.
  Mascaras.Restablecer();
  for (const auto &[Codigo, Texto] : Entradas)
    AsignarTextoCampo(Mascaras, Codigo, Texto);
}

void EscribirArchivoEntorno(const std::string &Archivo, const TEntorno &Entorno, const TFieldSpace &Mascaras) {
  GuardarArchivoSeguro(Archivo, TextoArchivoEntorno(Entorno, Mascaras), RSEntornoSinEscribir.Texto());
}

void LeerArchivoEntorno(const std::string &Archivo, TEntorno &Entorno, TFieldSpace &Mascaras) {
  LeerTextoEntorno(LeerArchivoSeguro(Archivo, RSEntornoSinAbrir.Texto(), MaxBytesEntorno), Entorno, Mascaras);
}
