// Mascaras.cpp - field masks and their stored text.
#include "shell/Mascaras.h"

#include <charconv>
#include <stdexcept>
#include <vector>

// Keeps the title, flags and width of fields beside their defaults, and converts a mask to one
// line of text and back. A space owns its masks in a map keyed by the field code written as text.
// Reading splits and checks the line first, then finds or adds the mask and overwrites its values.
// A mask starts as new, becomes changed through a setter or a read, and returns to default only by
// being reset.
TFieldConfig::TFieldConfig(const std::string &T, int32_t A, uint32_t O)
    : Titulo(T), TituloDefecto(T), Opciones(O), OpcionesDefecto(O), Ancho(A), AnchoDefecto(A) {}

void TFieldConfig::SetTitulo(const std::string &Valor) {
  if (Valor == Titulo)
    return;
  Titulo = Valor;
  Estado = emCambiado;
}

void TFieldConfig::SetOpciones(uint32_t Valor) {
  if (Valor == Opciones)
    return;
  Opciones = Valor;
  Estado = emCambiado;
}

void TFieldConfig::SetAncho(int32_t Valor) {
  if (Valor == Ancho)
    return;
  Ancho = Valor;
  Estado = emCambiado;
}

void TFieldConfig::CambiarOpcion(uint32_t Bits, bool Activar) {
  // Going through SetOpciones leaves the state alone when the bits already stand as asked. With
  // Opciones 3 and Bits 8, switching on gives 11 and switching off gives 3 again.
  SetOpciones(Activar ? (Opciones | Bits) : (Opciones & ~Bits));
}

void TFieldConfig::AsignarDefecto(const std::string &T, int32_t A, uint32_t O) {
  // Only the defaults move; the current values and Estado stay until Restablecer.
  TituloDefecto = T;
  AnchoDefecto = A;
  OpcionesDefecto = O;
}

void TFieldConfig::Restablecer() {
  Titulo = TituloDefecto;
  Opciones = OpcionesDefecto;
  Ancho = AnchoDefecto;
  Estado = emDefecto;
}

void TFieldConfig::AsignarLeidos(const std::string &T, uint32_t O, int32_t A) {
  // Assigned directly, since the setters would leave Estado untouched for values equal to the
  // current ones.
  Titulo = T;
  Opciones = O;
  Ancho = A;
  Estado = emCambiado;
}

TFieldSpace::TFieldSpace(const TFieldSpace &Otro) { *this = Otro; }

TFieldSpace &TFieldSpace::operator=(const TFieldSpace &Otro) {
  // Without this check, clear() would destroy the masks about to be copied.
  if (this == &Otro)
    return *this;
  // Pointers obtained earlier from this space's Buscar or Agregar dangle from here on.
  Mascaras.clear();
  for (const auto &[K, M] : Otro.Mascaras)
    Mascaras.emplace(K, std::make_unique<TFieldConfig>(*M));
  return *this;
}

std::string TFieldSpace::Clave(uint32_t Codigo) {
  char Buffer[16];
  auto R = std::to_chars(Buffer, Buffer + sizeof Buffer, Codigo, 16);
  std::string Hex(Buffer, R.ptr);
  // to_chars writes lower case, but keys are compared as text, so one spelling is needed: 255
  // becomes "$FF".
  for (char &C : Hex)
    C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return "$" + Hex;
}

bool TFieldSpace::CodigoDeClave(const std::string &K, uint32_t &Codigo) {
  if (K.size() < 2 || K[0] != '$')
    return false;
  // The whole text must be consumed. "$1G" returns false yet leaves 1 in Codigo, so use Codigo
  // only after true.
  auto R = std::from_chars(K.data() + 1, K.data() + K.size(), Codigo, 16);
  return R.ec == std::errc() && R.ptr == K.data() + K.size();
}

TFieldConfig *TFieldSpace::Buscar(uint32_t Codigo) const {
  auto I = Mascaras.find(Clave(Codigo));
  return I == Mascaras.end() ? nullptr : I->second.get();
}

TFieldConfig *TFieldSpace::Agregar(uint32_t Codigo, std::unique_ptr<TFieldConfig> Mascara) {
  std::string K = Clave(Codigo);
  // When this throws, the mask passed in is destroyed with the parameter.
  if (Mascaras.count(K))
    throw std::runtime_error("Duplicated field mask " + K);
  return Mascaras.emplace(K, std::move(Mascara)).first->second.get();
}

void TFieldSpace::Restablecer() {
  for (auto &[K, M] : Mascaras)
    M->Restablecer();
}

std::string TextoCampo(const TFieldConfig &M) {
  // Blanking ";" in a copy keeps the line at three parts: title "A;B", flags 11 and width 80 give
  // "A B;$B;80".
  std::string T = M.GetTitulo();
  for (char &C : T)
    if (C == ';')
      C = ' ';
  std::string Hex = TFieldSpace::Clave(M.GetOpciones()); // "$" + hex, the same spelling
  return T + ";" + Hex + ";" + std::to_string(M.GetAncho());
}

namespace {

std::vector<std::string> Partes(const std::string &S) {
  // Starting with one part means "" yields one empty part and "a;;" yields three.
  std::vector<std::string> R(1);
  for (char C : S) {
    if (C == ';')
      R.emplace_back();
    else
      R.back() += C;
  }
  return R;
}

// A Delphi integer text: decimal, or hexadecimal after "$".
bool LeerEntero(const std::string &S, int64_t &V) {
  if (S.empty())
    return false;
  int Base = 10;
  size_t Desde = 0;
  if (S[0] == '$') {
    Base = 16;
    Desde = 1;
  }
  auto R = std::from_chars(S.data() + Desde, S.data() + S.size(), V, Base);
  return R.ec == std::errc() && R.ptr == S.data() + S.size() && Desde < S.size();
}

} // namespace

bool AsignarTextoCampo(TFieldSpace &Espacio, uint32_t Codigo, const std::string &Texto) {
  auto P = Partes(Texto);
  int64_t Opciones = 0, Ancho = 0;
  // Everything is checked before the lookup, so a refused text neither creates nor alters a mask,
  // and the later casts cannot overflow.
  if (P.size() != 3 || !LeerEntero(P[1], Opciones) || !LeerEntero(P[2], Ancho) || Opciones < 0 ||
      Opciones > 0xFFFFFFFFll || Ancho < 0 || Ancho > 100000)
    return false;
  TFieldConfig *M = Espacio.Buscar(Codigo);
  if (!M)
    M = Espacio.Agregar(Codigo, std::make_unique<TFieldConfig>("", 0, 3));
  M->AsignarLeidos(P[0], static_cast<uint32_t>(Opciones), static_cast<int32_t>(Ancho));
  return true;
}
