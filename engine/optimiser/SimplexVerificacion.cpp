// SimplexVerificacion.cpp - checks the simplex table against the basis the
// caller says it holds.
//
// The table never stores the basic columns, so drift of the explicit inverse
// can only be measured from outside: the caller, who entered the columns,
// passes them back and gets the largest deviation of every part of the table.
#include "optimiser/Simplex.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

double TSimplex::ResiduoBase(const MInt32 &ColumnasBase, const AInt32 &b, const ADouble &Costos) const {
  const size_t Largo = static_cast<size_t>(CantFilas) + 1;
  if (ColumnasBase.size() < Largo || b.size() < Largo || Costos.size() < Largo)
    throw std::invalid_argument("TSimplex::ResiduoBase: one entry per row plus entry 0 needed");
  for (int32_t iFila = 1; iFila <= CantFilas; ++iFila)
    if (ColumnasBase[iFila].size() < Largo)
      throw std::invalid_argument("TSimplex::ResiduoBase: a basic column is too short");

  double Residuo = 0.0;
  auto Anotar = [&Residuo](double Desvio) { Residuo = std::max(Residuo, std::fabs(Desvio)); };

  // B^-1 B = I: entry (i, j) is row i of the inverse times the column basic in row j.
  for (int32_t iFila = 1; iFila <= CantFilas; ++iFila)
    for (int32_t iBasica = 1; iBasica <= CantFilas; ++iBasica) {
      double Producto = 0.0;
      for (int32_t iColumna = 1; iColumna <= CantFilas; ++iColumna)
        Producto += Celda(iFila, iColumna) * ColumnasBase[iBasica][iColumna];
      Anotar(Producto - (iFila == iBasica ? 1.0 : 0.0));
    }

  double Objetivo = 0.0;
  for (int32_t iFila = 1; iFila <= CantFilas; ++iFila) {
    double Valor = 0.0;
    for (int32_t iColumna = 1; iColumna <= CantFilas; ++iColumna)
      Valor += Celda(iFila, iColumna) * b[iColumna];
    Anotar(Valor - Celda(iFila, 0));
    Objetivo += Costos[iFila] * Celda(iFila, 0);
  }
  Anotar(Objetivo - Celda(0, 0));

  for (int32_t iColumna = 1; iColumna <= CantFilas; ++iColumna) {
    double Dual = 0.0;
    for (int32_t iFila = 1; iFila <= CantFilas; ++iFila)
      Dual += Costos[iFila] * Celda(iFila, iColumna);
    Anotar(Dual - Celda(0, iColumna));
  }
  return Residuo;
}
