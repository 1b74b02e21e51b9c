// Mascaras.h - field masks: title, flags and width of grid columns and inspector rows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class TFieldConfig {
public:
  enum TEstadoMascara : uint8_t { emDefecto = 0, emCambiado = 1, emNuevo = 2 };
  // Flag bits of Opciones.
  enum : uint32_t { foRejilla = 1, foInspector = 2, foSinCero = 4, foOcultoRejilla = 8, foOcultoInspector = 16,
                    foMostrarCeros = 32 };

  TFieldConfig(const std::string &Titulo, int32_t Ancho, uint32_t Opciones);
  TFieldConfig(const TFieldConfig &) = default;

  const std::string &GetTitulo() const { return Titulo; }
  uint32_t GetOpciones() const { return Opciones; }
  int32_t GetAncho() const { return Ancho; }
  TEstadoMascara GetEstado() const { return Estado; }
  // Each setter marks the mask changed only when the value changes.
  void SetTitulo(const std::string &Valor);
  void SetOpciones(uint32_t Valor);
  void SetAncho(int32_t Valor);
  void CambiarOpcion(uint32_t Bits, bool Activar);
  bool TieneOpciones(uint32_t Bits) const { return (Opciones & Bits) == Bits; }
  void AsignarDefecto(const std::string &Titulo, int32_t Ancho, uint32_t Opciones);
  void Restablecer();
  // Values read from the store: they count as changed, so they are written back.
  void AsignarLeidos(const std::string &Titulo, uint32_t Opciones, int32_t Ancho);

private:
  std::string Titulo, TituloDefecto;
  uint32_t Opciones, OpcionesDefecto;
  int32_t Ancho, AnchoDefecto;
  TEstadoMascara Estado = emNuevo;
};

class TFieldSpace {
public:
  TFieldSpace() = default;
  TFieldSpace(const TFieldSpace &Otro);
  TFieldSpace &operator=(const TFieldSpace &Otro);

  // "$" + the code in upper-case hexadecimal without leading zeros.
  static std::string Clave(uint32_t Codigo);
  // The code of a key, false when the text is no key.
  static bool CodigoDeClave(const std::string &Clave, uint32_t &Codigo);

  TFieldConfig *Buscar(uint32_t Codigo) const;
  // Raises "Duplicated field mask %s" when the code already has a mask.
  TFieldConfig *Agregar(uint32_t Codigo, std::unique_ptr<TFieldConfig> Mascara);
  void Restablecer();
  int Contador() const { return static_cast<int>(Mascaras.size()); }
  const std::map<std::string, std::unique_ptr<TFieldConfig>> &Todas() const { return Mascaras; }

private:
  std::map<std::string, std::unique_ptr<TFieldConfig>> Mascaras;
};

// The stored text of a mask: title (";" as blank), ";$" flags in hex, ";" width.
std::string TextoCampo(const TFieldConfig &Mascara);
// Reads a stored text into the mask of Codigo, creating it (empty title,
// flags 3, width 0) when missing. A text that is not the program's own three
// parts is ignored: false, and nothing changes.
bool AsignarTextoCampo(TFieldSpace &Espacio, uint32_t Codigo, const std::string &Texto);
