// Relleno.cpp - filling of the remaining area: fill figures are put one by
// one at the best position against everything placed so far, figure after
// figure, until a figure's copies are used up or none fits any more.
//
// Each fill figure keeps, per orientation, its hodograph around the whole
// arrangement: built once at the start of its turn and grown by one union
// per placement.
#include "nesting/CalculoUbi.h"

#include "nesting/BaseHods.h"
#include "nesting/Excepciones.h"
#include "nesting/Solape.h"

#include <algorithm>
#include <cmath>

namespace MotorUbi {

void TCalculoUbi::RellenarArea() {
  Criterio = CriterioDe(Desc.Relleno);
  int64_t MenorArea = INT64_MAX;
  for (int32_t I : FigsRelleno) {
    TFigura &F = Figs[size_t(I)];
    F.SetRotacion(int32_t(mcm(F.GetRotacion(), Desc.RotRelle)));
    MenorArea = std::min(MenorArea, std::max<int64_t>(1, F.GetAreaCreci()));
  }

  // Everything placed so far, as single placements in the area's frame.
  AUbicacion Colocadas;
  {
    AUbicacion Compuestas;
    ArmarUbis(Desc.UbisPuzle, Desc.UbisRepe, {}, Compuestas);
    DesglosarMatrices(Compuestas, Colocadas);
  }
  const int64_t Libre = std::max<int64_t>(0, AreaTotal - AreaCrecida);
  const int64_t Esperadas = std::max<int64_t>(1, int64_t(std::nearbyint(0.6 * double(Libre))) / MenorArea);
  TRectangulo Grupo = Desc.RectTotal;
  int32_t Rellenas = 0;
  try {
    for (int32_t I : FigsRelleno) {
      const TFigura &F = Figs[size_t(I)];
      const int32_t Paso = F.GetRotacion(), MaxReflex = F.GetReflexion();
      TUbicacion Propia;
      Propia.Figura = I;
      const AUbicacion Sola{Propia};
      const auto Crecer = [&](THodsOrientados &H, const AUbicacion &Nuevas, bool Primera) {
        MHodografo Trabajos;
        for (int32_t R = 0; R <= MaxReflex; ++R)
          for (int32_t K = 0; K < H.GetRotaciones(); ++K) {
            Trabajos.emplace_back();
            if (!Primera) Trabajos.back().push_back(H.En(R, K * Paso));
            PiezasHod(Nuevas, {Propia}, R, K * Paso, Trabajos.back());
          }
        AHodografo Uniones;
        UnionParalela(Trabajos, nullptr, Uniones);
        size_t N = 0;
        for (int32_t R = 0; R <= MaxReflex; ++R)
          for (int32_t K = 0; K < H.GetRotaciones(); ++K) H.En(R, K * Paso) = std::move(Uniones[N++]);
      };
      THodsOrientados H(Paso, MaxReflex);
      Informe.Inicializar(H.GetRotaciones() * (MaxReflex + 1), TextoCalculandoHodografos);
      Crecer(H, Colocadas, true);
      Informe.Inicializar(int32_t(std::min<int64_t>(Esperadas, INT32_MAX)), TextoRellenando);
      const int64_t Unidades = std::max<int64_t>(1, std::max<int64_t>(1, F.GetAreaCreci()) / MenorArea);
      for (int32_t Quedan = F.GetMulRelleno(); Quedan > 0; --Quedan) {
        TUbicacion P;
        const TAceptaPolo Acepta = SinSolapes(Figs, Sola, Colocadas);
        if (!MejorOrientacion(H, Grupo, F.GetRects(), P, MaxReflex, Paso, Criterio, LimLargo, LimAncho, nullptr,
                              Acepta))
          break;
        P.Figura = I;
        Desc.UbisRelle.push_back(P);
        Colocadas.push_back(P);
        Grupo = Grupo | P.Rect;
        ++Rellenas;
        Informe.EnCurso(-int32_t(std::min<int64_t>(Unidades, INT32_MAX)), Rellenas);
        Crecer(H, {P}, false);
      }
      Desc.RectTotal = Grupo;
    }
  } catch (...) {
    Desc.RectTotal = Grupo;
    throw;
  }
  Informe.Finalizar("", Rellenas);
}

} // namespace MotorUbi
