// BloqueConfig.cpp - default answers of a settings block.
#include "model/BloqueConfig.h"

#include "model/VixExcepciones.h"

Variant TBloqueConfig::GetOpcion(int32_t N) { RaiseInvalidConfig(N, ClassName()); }
void TBloqueConfig::SetOpcion(int32_t N, const Variant &) { RaiseInvalidConfig(N, ClassName()); }
