// Registro.h - the engine's small settings store.
//
// Keys and values as the old registry held them ("\Software\Tarvelo\Dravo 7",
// value "Language"), kept in one text file under the user's configuration
// folder. Every read opens the file afresh and every write rewrites it
// through a temporary file and a rename, so that a failure never loses what
// was stored. Errors are swallowed: a missing store reads as empty.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class TRegistro {
public:
  // The store of the user ($XDG_CONFIG_HOME/Dravo 7/registro.ini).
  static TRegistro &Global();
  explicit TRegistro(std::string Archivo) : Archivo(std::move(Archivo)) {}

  const std::string &GetArchivo() const { return Archivo; }
  void SetArchivo(const std::string &A);

  bool LeerTexto(const std::string &Clave, const std::string &Nombre, std::string &Valor);
  bool LeerEntero(const std::string &Clave, const std::string &Nombre, int64_t &Valor);
  void EscribirTexto(const std::string &Clave, const std::string &Nombre, const std::string &Valor);
  void EscribirEntero(const std::string &Clave, const std::string &Nombre, int64_t Valor);
  void BorrarValor(const std::string &Clave, const std::string &Nombre);

private:
  using TContenido = std::map<std::string, std::map<std::string, std::string>>;
  // The store's values; false when it does not exist. One that exists but
  // cannot be read (no regular file, too large) reads as none, or raises
  // EVix when ParaEscribir, so that a write never replaces it.
  bool Cargar(TContenido &C, bool ParaEscribir = false) const;
  void Guardar(const TContenido &C) const;
  static std::string Normalizar(const std::string &Clave);

  std::string Archivo;
  std::mutex Cerrojo;
};
