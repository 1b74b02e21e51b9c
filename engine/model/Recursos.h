// Recursos.h - translatable texts ("resource strings") of the engine.
//
// Each text has a name and its Spanish text; the interface language replaces
// the current texts as a whole by name (from a translation file), and the
// Spanish ones come back by restoring the defaults. Texts are read when a
// message is built, so an exception raised after a language change speaks
// the new language.
#pragma once

#include <map>
#include <string>
#include <string_view>

class TCadenaRecurso {
public:
  TCadenaRecurso(const char *Nombre, const char *Espanol);
  // Leaves the registry: texts of a plug-in go when its library is unloaded.
  ~TCadenaRecurso();
  TCadenaRecurso(const TCadenaRecurso &) = delete;
  TCadenaRecurso &operator=(const TCadenaRecurso &) = delete;

  const std::string &Texto() const { return Actual; }
  operator const std::string &() const { return Actual; }
  const char *Nombre() const { return FNombre; }
  const char *Espanol() const { return FEspanol; }
  void SetTexto(std::string T) { Actual = std::move(T); }
  void Restaurar() { Actual = FEspanol; }

private:
  const char *FNombre;
  const char *FEspanol;
  std::string Actual;
};

namespace Recursos {
// Every text registered so far, by name.
std::map<std::string, TCadenaRecurso *, std::less<>> &Registro();
// Replaces the current texts by name; names not given keep their current text.
void Aplicar(const std::map<std::string, std::string> &Textos);
// Back to the Spanish texts.
void RestaurarEspanol();
TCadenaRecurso *Buscar(std::string_view Nombre);
} // namespace Recursos
