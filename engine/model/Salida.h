// Salida.h - TSalida, the job's output settings: reference, label and number
// formats, and the output options.
#pragma once

#include "model/BloqueConfig.h"

#include <array>
#include <string>

enum TFormatoSalida : uint8_t {
  fsRefPieza, fsRefMaterial, fsRefPatron, fsRefCinta, fsRefGrupo,
  fsEtiDravo, fsEtiPieza, fsEtiSobrante, fsEtiGeneral,
  fsMoneda, fsPorcentaje, fsNumero
};

class TSalida : public TBloqueConfig {
  DRAVO_CLASE(TSalida)
public:
  explicit TSalida(TVix *Vix);
  // The stored format (parameter codes "#nnn", not names).
  const std::string &GetFormato(TFormatoSalida F) const { return Formatos[F]; }
  void SetFormato(TFormatoSalida F, const std::string &Value);

  // The default formats shared by all jobs, rebuilt with the string tables.
  static std::array<std::string, 12> &FormatosDef();
  static void CargarCadenas();

protected:
  std::array<std::string, 12> Formatos;
};
