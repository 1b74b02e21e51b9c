// FormatoEtiqueta.cpp - fuzzes label formats as a job file brings them: on a
// small job, any format gives its text or "<error>", within the step bound,
// and leaves the pattern it labels as it was.
#include "model/Dravo.h"
#include "model/Etiqueta.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Vixorio.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// One pattern: a vertical cut between a block of two pieces and a remnant.
struct TTrabajo {
  TVix V;
  TPatron *P = nullptr;
  TTrabajo() {
    TMaterial *M = V.GetMateriales()->Agregar();
    M->SetLargo(1000);
    M->SetAncho(500);
    TPieza *Q = V.GetPiezas()->Agregar();
    Q->SetLargo(200);
    Q->SetAncho(100);
    Q->SetCodigo("P1");
    P = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
    auto Bloque = std::make_unique<TDravo>(P);
    Bloque->InternalData(0, 0, 2, 1, 200, 100, Q, false, nullptr, 0);
    auto Resto = std::make_unique<TDravo>(P);
    P->GetRaiz()->InternalData(ddVertical, 400, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    P->GetRaiz()->SetHijos(std::move(Bloque), std::move(Resto));
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  static TTrabajo T;
  std::string Formato(reinterpret_cast<const char *>(Datos), Largo);
  // The block's label: it reaches the piece, the pattern and the job.
  TDravo *Raiz = T.P->GetRaiz();
  TEtiqueta E(Raiz->GetIzq());
  E.Formato = Formato;
  E.GetTexto();
  if (T.V.GetPatrones()->Contador() != 1 || !Raiz->GetIzq() || Raiz->GetIzq()->GetPieza() == nullptr)
    std::abort(); // a label changed the job it labels
  return 0;
}
