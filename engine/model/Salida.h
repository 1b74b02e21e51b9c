// Salida.h - TSalida, the job's output settings: reference, label and number
// formats, the output options and the printer settings of pattern pictures.
//
// Reference and label formats are stored with parameter codes ("#" and three
// digits) and shown with the parameters' names of the interface language.
#pragma once

#include "model/BloqueConfig.h"
#include "model/VixTypes.h"

#include <array>
#include <cstdint>
#include <string>

enum TFormatoSalida : uint8_t {
  fsRefPieza, fsRefMaterial, fsRefPatron, fsRefCinta, fsRefGrupo, // references
  fsEtiDravo, fsEtiPieza, fsEtiSobrante, fsEtiGeneral,            // labels (scripts)
  fsMoneda, fsPorcentaje, fsNumero                                // number formats
};

enum TOpcionSalida : uint8_t {
  osPatronesNulos,      // patterns annulled by the rounding stay active
  osAjustarDravos,      // cut trees are tidied during the calculation and the filling
  osEtiquetasInte,      // smart labels
  osColorearFiguras,    // shapes are coloured
  osGeomDiseno,         // shapes are shown with their design geometry
  osCrecerFiguras,      // shapes are grown by half the kerf
  osEncajarUbicaciones, // placement cuts are fitted during the tidying
  osGeomFabricacion,    // manufacturing geometry
};
// A set of TOpcionSalida: bit n is member n; one byte in the files.
using TOpcionesSalida = uint8_t;
constexpr TOpcionesSalida ConOpcion(TOpcionSalida O) { return static_cast<TOpcionesSalida>(1u << O); }

inline constexpr TOpcionesSalida OpcionesSalidaDef =
    ConOpcion(osAjustarDravos) | ConOpcion(osEtiquetasInte) | ConOpcion(osColorearFiguras);

class TSalida : public TBloqueConfig {
  DRAVO_CLASE(TSalida)
public:
  explicit TSalida(TVix *Vix);

  // The stored format (parameter codes "#nnn", not names).
  const std::string &GetFormato(TFormatoSalida F) const { return Formatos[F]; }
  // Stores a format already written with codes; notifies when it changed.
  void SetFormato(TFormatoSalida F, const std::string &Value);
  // The format as shown: codes replaced by the parameter names.
  std::string GetFormatoSal(TFormatoSalida F) const;
  // A format typed with parameter names, stored with codes; a new reference
  // format refreshes the shown references of the job.
  void SetFormatoSal(TFormatoSalida F, const std::string &Text);
  // Back to the default text of the format.
  void FormatoPredeterminado(TFormatoSalida F);

  const TImpresora &GetImpresora() const { return Impresora; }
  void SetImpresora(const TImpresora &Value);

  TOpcionesSalida GetOpciones() const { return Opciones; }
  // Marks the job's totals stale; a change of the annulled-patterns option
  // resets the pattern filter, of the grown shapes rebuilds the shapes, and of
  // either shape geometry marks the placements for update.
  void SetOpciones(TOpcionesSalida Value);
  // Membership; False for a member number above 7.
  bool GetOpcion(TOpcionSalida O) const;
  // Beside the numbered options of a non-const block.
  bool GetOpcion(TOpcionSalida O) { return static_cast<const TSalida &>(*this).GetOpcion(O); }
  void SetOpcion(TOpcionSalida O, bool On);

  Variant GetOpcion(int32_t N) override;
  void SetOpcion(int32_t N, const Variant &Value) override;
  void Write(TWriter &Writer) const override;
  // Files older than the stored formats keep the defaults; page rows and
  // columns below 1 are taken as 1.
  void Read(TReader &Reader, int32_t Version) override;

  // The default formats shared by all jobs (with codes), rebuilt with the string tables.
  static std::array<std::string, 12> &FormatosDef();
  static void CargarCadenas();
  // The printer settings of a new job: its paper is the default paper.
  static TImpresora ImpresoraDef();
  // The paper that new jobs' output settings and new reports take: a
  // printer's paper number (1 Letter, 9 A4, ...; from 69 on a custom paper of
  // Largo by Ancho millimetres). Letter until the program sets the paper of
  // its settings. Safe from any thread.
  static void SetPapelDef(int32_t Codigo, double Largo, double Ancho);
  // Writes the default paper into a printer setting (code, length, width).
  static void PapelDef(TImpresora &Impresora);

protected:
  std::array<std::string, 12> Formatos;
  TImpresora Impresora;
  TOpcionesSalida Opciones = OpcionesSalidaDef;
};
