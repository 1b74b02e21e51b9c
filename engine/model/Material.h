// Material.h - TMaterial, a stock material, and the job's TMateriales.
#pragma once

#include "model/Formato.h"
#include "model/Vixorio.h"

// Declares the stock material, which adds margins, a cost and the figures of a solution to what
// TFormato gives, and the collection that owns such materials. Margins and cost are private and
// change through setters, while the solution's figures sit in the public Estadistica. TMateriales
// takes its 1-based ownership, item checks and change batches from TColeDe.
class TPieza;

class TMaterial : public TFormato {
  DRAVO_CLASE(TMaterial)
public:
  explicit TMaterial(TVix *Vix) : TFormato(Vix) {}
  // TColeDe::CrearItem builds new materials through this constructor, so Agregar without an
  // argument depends on it.
  explicit TMaterial(TCole *Cole) : TFormato(Cole) {}
  TMaterial(const TMaterial &Source);

  float GetMargen(TMargen M) const;
  // Gives the stored value as it is, so a margin that was never set comes back as -1.
  float GetMargenPropio(TMargen M) const { return Margenes[M]; }
  void SetMargen(TMargen M, float Value);
  std::string GetMargenes() const;
  void SetMargenes(const std::string &Text);
  float GetLargoSM() const;
  float GetAnchoSM() const;
  // A quantity of 0 means no limit and is reported as the largest int32_t; a quantity of 12 is
  // reported as 12.
  int32_t GetDisponibilidad() const { return Cantidad == 0 ? 2147483647 : Cantidad; }
  Variant GetRealVsDisp() const;

  int64_t GetCosto() const { return Costo; } // Currency
  void SetCosto(int64_t Value);
  int64_t GetCostoUA() const;
  void SetCostoUA(int64_t Value);
  // The value the optimiser minimises per unit; Escala is the engine's scale factor.
  double GetCostoCalculo(double Escala) const;
  bool GetPuedeCortar(const TPieza *Pieza) const;
  virtual double GetConsumoIdeal() const;

  // Statistics of the solution, written by the totals.
  struct TEstadistica {
    double AreaAprov = 0, AreaReuti = 0;
    // The explicit int32_t(0) makes these Variants start as integers instead of empty values.
    Variant TotalPiezas = int32_t(0), PerimTotal = int32_t(0), CantDravos = int32_t(0),
            LongDravos = int32_t(0);
    int32_t CantPatrones = 0;
  } Estadistica;
  double GetAreaAprov() const;
  double GetAreaReuti() const;
  double GetAreaSobra() const { return GetAreaTotal() - GetAreaAprov(); }
  double GetAprov() const;
  double GetSobra() const;
  double GetReuti() const;
  Variant GetTotalPiezas() const;
  Variant GetCantDravos() const;
  Variant GetLongDravos() const;
  int32_t GetCantPatrones() const;
  double GetPerimTotal() override;
  int64_t GetCostoTotal() override;
  void InicializarTotales();
  // A whole-job change of unit: sizes and the margins above 0.
  void Escalar(double F);

  void DoRestoreTecno() override;
  void AlEliminar() override;
  std::string GetFormatoRef() const override;
  Variant GetProp(int32_t Code) override;
  void SetProp(int32_t Code, const Variant &Value) override;
  void Props(AByte &Codes) const override;
  void Relaciones(TRelaciones &Rel) const override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

private:
  TMargenes Margenes = {-1, -1, -1, -1};
  int64_t Costo = 0;
};

class TMateriales : public TColeDe<TMaterial> {
  DRAVO_CLASE(TMateriales)
public:
  explicit TMateriales(TVix *Vix) : TColeDe<TMaterial>(Vix) {}
};
