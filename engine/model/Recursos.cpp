// Recursos.cpp - registry of the translatable texts.
#include "model/Recursos.h"

TCadenaRecurso::TCadenaRecurso(const char *Nombre, const char *Espanol)
    : FNombre(Nombre), FEspanol(Espanol), Actual(Espanol) {
  Recursos::Registro()[Nombre] = this;
}

TCadenaRecurso::~TCadenaRecurso() {
  // The registry outlives every text: it is built by the first text's
  // constructor, so it is destroyed after the last one.
  auto &R = Recursos::Registro();
  auto It = R.find(FNombre);
  if (It != R.end() && It->second == this)
    R.erase(It);
}

namespace Recursos {

std::map<std::string, TCadenaRecurso *, std::less<>> &Registro() {
  // Function-local so that texts defined in any translation unit register in
  // whatever order the static initialisers run.
  static std::map<std::string, TCadenaRecurso *, std::less<>> R;
  return R;
}

void Aplicar(const std::map<std::string, std::string> &Textos) {
  for (auto &[Nombre, Texto] : Textos)
    if (auto *C = Buscar(Nombre))
      C->SetTexto(Texto);
}

void RestaurarEspanol() {
  for (auto &[Nombre, C] : Registro())
    C->Restaurar();
}

TCadenaRecurso *Buscar(std::string_view Nombre) {
  auto &R = Registro();
  auto It = R.find(Nombre);
  return It == R.end() ? nullptr : It->second;
}

} // namespace Recursos
