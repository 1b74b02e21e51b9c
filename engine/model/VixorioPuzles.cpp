// VixorioPuzles.cpp - TVix::CalcularPuzles, the job's "Calcular puzles".
#include "geometry/Forma.h"
#include "geometry/Ubi.h"
#include "model/AplDravo.h"
#include "model/Calculo.h"
#include "model/Objeto.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/VixUtilsFiguras.h"
#include "model/Vixorio.h"
#include "nesting/BaseHods.h"
#include "nesting/DescriptorUbi.h"

#include <algorithm>

// Groups the shapes of pieces that allow puzzles into blocks and lays those blocks out on new
// placements of the document. Shapes of pieces with a quantity above 0 become engine figures, the
// engine combines them into blocks, and the final loop gives the blocks their positions. Sizes and
// positions are in internal units from the engine call onwards. With no usable figure it returns
// before the document is touched.
void TVix::CalcularPuzles() {
  TListaFormas Formas;
  TAutoCole *Todas = GetFormas();
  for (int32_t I = 1; I <= Todas->Contador(); ++I) {
    auto *F = static_cast<TForma *>(Todas->GetItem(I));
    if (F->GetPieza() && F->GetPieza()->GetCantidad() > 0 && F->GetPuedeUbicarse() && F->GetPuzle())
      Formas.push_back(F);
  }
  MotorUbi::AFigura Figs;
  MotorUbi::TLimpiarHods Limpiar{Figs};
  CrearFigsCalc(Formas, Figs, 1);
  IdentidadesPropias(Figs);
  // The multiplicity is the quantity of the piece that owns the figure, found through Dueno.
  for (MotorUbi::TFigura &Fig : Figs)
    Fig.MulPuzle = GetPieza(Fig.Dueno)->GetCantidad();
  if (Figs.empty())
    return;

  TCursorEsperaHost Cursor;
  TLoteCambios Lote(this);
  // A puzzle size of 0 takes the area's, as in a placement calculation; an
  // engine given 0 would find no block at all.
  const TUbicacion *U = GetUbicacion();
  const int32_t L = InternalDim(U->GetLargoPuzle() > 0 ? U->GetLargoPuzle() : U->GetLargoArea());
  const int32_t A = InternalDim(U->GetAnchoPuzle() > 0 ? U->GetAnchoPuzle() : U->GetAnchoArea());
  const int32_t K = InternalDim(GetTecnologia()->GetDistanciaPiezas());
  MotorUbi::MUbicacion Bloques;
  TAplDravo *Apl = AplDravo;
  MotorUbi::CalcularPuzles(Figs, L, A, U->GetRotPuzle(), GetCalculo()->GetNivelCombi(),
                           GetTecnologia()->GetPiezasPatron(), Bloques,
                           [Apl](MotorUbi::TEstadoProgreso E, const MotorUbi::TInfoProgreso &I, bool &Cancelado) {
                             if (Apl)
                               Apl->ProgresoMotorUbi(E, I.Total, I.Actual, I.Texto, Cancelado);
                           });

  // Rows from the origin; a block that passes the length starts a row, one
  // that passes the width a new placement.
  int32_t X = 0, Y = 0, H = 0;
  TUbiVix *P = nullptr;
  for (MotorUbi::AUbicacion &B : Bloques) {
    const MotorUbi::TRectangulo R = MotorUbi::NormalizarUbi(B);
    // With L = 1000, A = 600, K = 5 and blocks of 400 by 300, the first two start at X = 0 and
    // 405. The third would end at 1210, so it moves to Y = 305; there it would reach 605, so it
    // opens a new placement.
    if (X + R.Largo() > L) {
      X = 0;
      Y += H + K;
    }
    if (Y + R.Ancho() > A)
      X = Y = H = 0;
    if (X == 0 && Y == 0)
      P = GetUbisVix()->Agregar();
    // One above the highest number in the placement, so blocks that share it stay distinct.
    const int32_t N = P->MaxIDPuzle() + 1;
    for (MotorUbi::TUbicacion &R0 : B) {
      R0.Pos = R0.Pos + MotorUbi::TCoordenada{X, Y};
      R0.IDPuzle = N;
    }
    P->AsignarPolosCalc(B);
    H = std::max<int32_t>(H, int32_t(R.Ancho()));
    X += int32_t(R.Largo()) + K;
  }
}
