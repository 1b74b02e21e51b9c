// Tecnologia.h - TTecnologia, the saw and the cutting rules of a job, and
// TTecnos, the same limits in internal units for the optimiser.
//
// Lengths are stored as singles in user units and read back snapped to the
// unit grid. In a bar job the sheet-only values (cut stages, longest cut,
// reusable width, piece rotation, bottom and top margins) read as 0 or False
// whatever is stored, so switching back to sheets brings them back.
#pragma once

#include "model/BloqueConfig.h"
#include "model/Vixorio.h"

#include <cstdint>
#include <string>

enum TTipoDravo : uint8_t { tcPlanchas, tcBarras };

// The technology's limits in internal units; 2147483647 means no limit.
struct TTecnos {
  int32_t DistanciaPiezas = 0; // negative when neighbouring pieces share the kerf
  int32_t DravoMaximo = 2147483647;
  int32_t NivelDravo = 2147483647;
  int32_t DravosPatron = 2147483647;
  int32_t SobranteMinimo = 0;
  int32_t PiezasPatron = 2147483647;
  int32_t LongitudAgarre = 0;
  int32_t AgarreFormas = 0;
  bool LimitarNivel = false;
  bool LimitarPiezas = false;
  bool LimitarDravos = false;
  bool ConAgarreFormas = false;
};

inline constexpr int32_t SinLimite = 2147483647;

class TTecnologia : public TBloqueConfig {
  DRAVO_CLASE(TTecnologia)
public:
  explicit TTecnologia(TVix *Vix) : TBloqueConfig(Vix) {}

  TTipoDravo GetTipoDravo() const { return TipoDravo; }
  bool GetHabilitarReuti() const { return HabilitarReuti; }
  bool GetRotarPiezas() const;
  int32_t GetRotacionFormas() const { return RotacionFormas; }
  bool GetReflejarFormas() const { return ReflejarFormas; }
  bool GetSolaparPiezas() const { return SolaparPiezas; }

  float GetSobranteMinimo() const;
  float GetDravoMaximo() const;    // 0 in a bar job
  float GetDistanciaPiezas() const; // negated when SolaparPiezas is on
  float GetLongitudAgarre() const;
  float GetAnchoReuti() const;     // 0 in a bar job
  float GetLargoReuti() const;
  float GetAgarreFormas() const;
  float GetMargenPiezas() const;
  float GetMargen(TMargen M) const; // 0 for mInf and mSup in a bar job
  // The margins as one text: left and right, and for sheets bottom and top.
  std::string GetMargenes() const;
  int32_t GetNivelDravo() const; // 0 in a bar job
  int32_t GetPiezasPatron() const { return PiezasPatron; }
  int32_t GetDravosPatron() const { return DravosPatron; }

  // Asks to clear the solution first (ELimpiarSolucion when refused, and
  // nothing changes); then every value that depends on the kind is refreshed.
  void SetTipoDravo(TTipoDravo Value);
  void SetHabilitarReuti(bool Value);
  void SetRotarPiezas(bool Value);
  void SetReflejarFormas(bool Value);
  // Stored as 0 or a divisor of 180 (270 gives 90, 7 gives 1, 360 gives 0).
  void SetRotacionFormas(int32_t Value);
  // Length setters store non-negative values and ignore changes below 1e-9;
  // the sheet-only ones are ignored in a bar job.
  void SetSobranteMinimo(double Value);
  void SetLongitudAgarre(double Value);
  void SetMargenPiezas(double Value);
  void SetLargoReuti(double Value);
  void SetDravoMaximo(double Value);
  void SetAnchoReuti(double Value);
  void SetAgarreFormas(double Value);
  // Stores the absolute value; shapes grown by half the kerf are rebuilt.
  void SetDistanciaPiezas(double Value);
  void SetSolaparPiezas(bool Value);
  void SetNivelDravo(int32_t Value);   // 0..255
  void SetPiezasPatron(int32_t Value); // at least 0
  void SetDravosPatron(int32_t Value); // 0..65535
  void SetMargen(TMargen M, double Value);
  // Four margins from a text (the job's margin list), in one change batch.
  void SetMargenes(const std::string &Text);

  // Limits in user units for the cut-tree tidying; +infinity means "never".
  double CMUser() const;
  double LSRUser() const;
  double ASRUser() const;
  // The limits in internal units; EOverflowDim for a length beyond the grid.
  void ParametrosCalculo(TTecnos &Tecnos) const;

  Variant GetOpcion(int32_t N) override;
  void SetOpcion(int32_t N, const Variant &Value) override;
  void Write(TWriter &Writer) const override;
  // EArchivoCorrupto for an unknown cut kind or a length that is no number;
  // other values are brought into the setters' ranges.
  void Read(TReader &Reader, int32_t Version) override;

  // Multiplies the twelve stored lengths (a whole-job change of unit); no notification.
  void Escalar(double F);

protected:
  TTipoDravo TipoDravo = tcPlanchas;
  bool HabilitarReuti = false;
  bool RotarPiezas = true;
  int32_t RotacionFormas = 1;
  bool ReflejarFormas = false;
  float SobranteMinimo = 0;
  float DravoMaximo = 0;
  float DistanciaPiezas = 0;
  float LongitudAgarre = 0;
  float AnchoReuti = 0;
  float LargoReuti = 0;
  float AgarreFormas = 0;
  float MargenPiezas = 0;
  TMargenes Margen = {0, 0, 0, 0};
  int32_t NivelDravo = 0;
  int32_t PiezasPatron = 0;
  int32_t DravosPatron = 0;
  bool SolaparPiezas = false;

private:
  bool EsBarras() const;
  float Normal(float Value) const;
  bool SetLongitud(float &Field, double Value);
};
