// NumerosLibro.cpp - the texts around a job's numbers.
#include "reports/NumerosLibro.h"

#include "model/Reporte.h"
#include "model/Rtl.h"
#include "model/Vixorio.h"

#include <algorithm>

namespace {

void Agregar(std::vector<std::string> &L, const std::string &T) {
  if (!T.empty() && std::find(L.begin(), L.end(), T) == L.end())
    L.push_back(T);
}

// What stands around the number of a text written by one of the formats.
void Tomar(TAfijosNumero &A, const std::string &Texto) {
  std::string Antes, Numero, Despues;
  if (!PartirNumero(Texto, Antes, Numero, Despues))
    return;
  Agregar(A.Prefijos, Antes);
  Agregar(A.Sufijos, Despues);
}

} // namespace

TAfijosNumero AfijosDe(const TVix &V) {
  TAfijosNumero A;
  // A value with a fraction, so that every format writes its decimal point.
  constexpr double Prueba = 1.5;
  Tomar(A, V.FormatMedida(Prueba));
  Tomar(A, V.FormatArea(Prueba, false));
  Tomar(A, V.FormatArea(Prueba, true));
  Tomar(A, V.FormatMone(static_cast<int64_t>(Prueba * 10000)));
  Tomar(A, V.FormatPorc(Prueba / 100));
  Tomar(A, V.FormatNum(Prueba));
  return A;
}

TAfijosNumero AfijosDe(const TReporte &R) {
  TAfijosNumero A = R.GetVix() ? AfijosDe(*R.GetVix()) : TAfijosNumero{};
  for (int32_t I = 0; I < R.GetContadorCampos(); ++I) {
    const TRepCampo *C = R.GetCampo(I);
    if (C->GetFormatoSal() == fsrUsuario && !C->GetFormatoSalUser().empty())
      Tomar(A, Rtl::FormatFloat(C->GetFormatoSalUser(), 1.5));
  }
  return A;
}
