// PilaDeshacer.h - the job window's pattern undo stack.
//
// Each entry is a deep copy of one pattern and what happened to it: deleted,
// inserted, or about to change. Stepping back puts the copy where the
// pattern was. The stack has no depth limit; it is emptied whenever a saved
// copy could refer to something gone (a deleted piece, material or shape) or
// when a calculation replaces the patterns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TPatron;
class TVix;

class TPilaDeshacer {
public:
  enum TTipo : uint8_t { tdEliminado = 1, tdInsertado = 2, tdCambiado = 3 };

  explicit TPilaDeshacer(TVix &Vix);
  ~TPilaDeshacer();

  // Pushes a copy of the pattern, unless a step back is running.
  void Apilar(const TPatron &Patron, TTipo Tipo);
  void Vaciar();
  bool PuedeDeshacer() const { return !Entradas.empty(); }
  int32_t Contador() const { return static_cast<int32_t>(Entradas.size()); }
  TTipo TipoUltimo() const { return Entradas.back().Tipo; }
  // Undoes the last entry and makes the restored pattern current.
  void PasoAtras();
  bool Suspendido() const { return Suspender; }

private:
  struct TEntrada {
    std::unique_ptr<TPatron> Copia;
    TTipo Tipo;
  };
  TVix &Vix;
  std::vector<TEntrada> Entradas;
  bool Suspender = false;
};
