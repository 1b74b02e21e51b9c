// UbiVix.h - TUbiVix and TUbisVix: a free-shape placement of the job, with
// its own area size and description, and the job's placements.
#pragma once

#include "geometry/Ubi.h"
#include "model/Objeto.h"

#include <string>

class TUbiVix : public TUbi {
  DRAVO_CLASE(TUbiVix)
public:
  // The area size comes from the job's placement settings.
  explicit TUbiVix(TVix *Vix);
  explicit TUbiVix(TCole *Cole);
  TUbiVix(const TUbiVix &Source) = default;

  double GetLargoAreaPropio() const { return LargoArea; }
  double GetAnchoAreaPropio() const { return AnchoArea; }
  const std::string &GetDesc() const { return Desc; }
  // Stores and notifies only a different text.
  void SetDesc(const std::string &Value);

  TRRect GetRectArea() const override { return TRRect{0, 0, LargoArea, AnchoArea}; }
  std::string Referencia() const override;
  Variant GetInheritedProp(int32_t Code, bool &Found) override;
  void SetInheritedProp(int32_t Code, const Variant &Value, bool &Found) override;
  void Write(TWriter &Writer) const override;
  void Read(TReader &Reader, int32_t Version) override;

private:
  void AreaDeLaConfiguracion();

  double LargoArea = 0, AnchoArea = 0;
  std::string Desc;
};

class TUbisVix : public TColeDe<TUbiVix> {
  DRAVO_CLASE(TUbisVix)
public:
  explicit TUbisVix(TVix *Vix) : TColeDe<TUbiVix>(Vix) {}
};
