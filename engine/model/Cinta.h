// Cinta.h - TCinta, an edge band glued on piece sides, and the job's TCintas.
#pragma once

#include "model/Objeto.h"

class TCinta : public TDato {
  DRAVO_CLASE(TCinta)
public:
  explicit TCinta(TVix *Vix) : TDato(Vix) {}
  explicit TCinta(TCole *Cole) : TDato(Cole) {}
  TCinta(const TCinta &Source);

  int64_t GetCosto() const { return Costo; } // Currency, per consumption unit of length
  void SetCosto(int64_t Value);
  double GetLongCantos() const;   // consumption units
  Variant GetTotalCantos() const { return TotalCantos; }
  int64_t GetCostoTotal() const;  // Currency
  // The pieces add their banded sides (length in user units, count).
  void AgregarCantos(double Longitud, const Variant &Cantidad);
  void InicializarTotales();

  std::string GetFormatoRef() const override;
  std::string Referencia() const override;
  void AlEliminar() override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

private:
  int64_t Costo = 0;
  double LongCantos = 0;
  Variant TotalCantos = int32_t(0);
};

class TCintas : public TColeDe<TCinta> {
  DRAVO_CLASE(TCintas)
public:
  explicit TCintas(TVix *Vix) : TColeDe<TCinta>(Vix) {}
};
