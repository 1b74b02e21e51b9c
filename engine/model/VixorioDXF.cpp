// VixorioDXF.cpp - the job's exchange of drawings with DXF files.
#include "geometry/ExportDXF.h"
#include "geometry/Forma.h"
#include "geometry/ImportDXF.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Servicios.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <algorithm>

void TVix::ExportarDXF(const std::string &Destino) {
  if (Destino.empty())
    return;
  TCursorEsperaHost Cursor;
  const int32_t N = GetContadorFiltro();
  TDXFFile Dxf(this, Destino);
  Dxf.DibujarTodo = true;
  double ML = 0, MA = 0;
  for (int32_t I = 1; I <= Materiales->Contador(); ++I) {
    ML = std::max<double>(ML, GetMaterial(I)->GetLargo());
    MA = std::max<double>(MA, GetMaterial(I)->GetAncho());
  }
  // A grid read row by row from the origin upward, as square as the count allows.
  double X = 0, Y = 0, EX = ML, EY = MA;
  int32_t K = 0;
  for (TPatron *P = PrimerPatron(); P; P = P->Proximo()) {
    Dxf.Insercion = {X, Y};
    Dxf.Patron(P);
    ++K;
    if (static_cast<int64_t>(K) * K >= N) {
      X = 0;
      Y += MA + MA / 3;
      K = 0;
      EY = std::max(EY, Y + MA);
    } else {
      X += ML + ML / 4;
      EX = std::max(EX, X + ML);
    }
  }
  Dxf.Exportar(EX, EY);
}

void TVix::ImportarDXF(const std::string &Origen) {
  if (Origen.empty())
    return;
  TCursorEsperaHost Cursor;
  TLoteCambios Lote(this);
  // The shape belongs to no piece until it is complete: a drawing that fails
  // halfway leaves the job as it was.
  auto Forma = std::make_unique<TForma>(this);
  ::ImportarDXF(*Forma, Origen);
  if (Forma->GetContornos()->Contador() == 0)
    return;
  // A drawing that the job's grid cannot hold is refused, naming the limit,
  // rather than imported as an empty shape.
  Forma->ComprobarFigura();
  TPieza *P = Piezas->Agregar();
  P->SetForma(std::move(Forma));
  P->SetDesc(SoloElNombre(Origen));
  if (AlImportar)
    AlImportar();
}
