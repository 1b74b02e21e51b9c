// BloqueConfig.h - base of the job's settings blocks.
//
// Scripts, inspectors and dialogs reach the settings through numbered
// configuration options (1..91); each block answers the options of its range.
#pragma once

#include "model/Objeto.h"

class TBloqueConfig : public TObjeto {
public:
  using TObjeto::TObjeto;
  const char *ClassName() const override { return "TBloqueConfig"; }
  // Option N of this block; EConfigInvalida for an unknown or read-only option.
  virtual Variant GetOpcion(int32_t N);
  virtual void SetOpcion(int32_t N, const Variant &Value);
};
