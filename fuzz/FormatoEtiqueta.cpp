// FormatoEtiqueta.cpp - fuzzes label formats as a job file brings them: the
// input is the job's general label format, so every node of a pattern of
// eleven nodes runs it and a label that reads another node's label runs it
// again. The pattern is drawn as the program draws it; the drawing must stay
// within one budget of steps and memory, end within a second and a few
// hundred MB (scripts/fuzz), and leave the job as it was.
#include "geometry/Dibujo.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Salida.h"
#include "model/Vixorio.h"
#include "script/TeskalClientes.h"
#include "script/TeskalPresupuesto.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct TTrabajo {
  TVix V;
  TPatron *P = nullptr;
  TDibujo Dib{&V};
  std::string Arbol;

  std::unique_ptr<TDravo> Nodo(int32_t Dir, float Dim, std::unique_ptr<TDravo> A, std::unique_ptr<TDravo> B) {
    auto N = std::make_unique<TDravo>(P);
    N->InternalData(Dir, Dim, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    N->SetHijos(std::move(A), std::move(B));
    return N;
  }
  std::unique_ptr<TDravo> Bloque(TPieza *Q, int32_t CX, int32_t CY) {
    auto N = std::make_unique<TDravo>(P);
    N->InternalData(0, 0, CX, CY, Q->GetLargo(), Q->GetAncho(), Q, false, nullptr, 0);
    return N;
  }

  // Five vertical cuts in a row, the last remnant cut horizontally: blocks of
  // three pieces, two remnants, eleven nodes.
  TTrabajo() {
    TMaterial *M = V.GetMateriales()->Agregar();
    M->SetLargo(1000);
    M->SetAncho(500);
    TPieza *Piezas[3];
    for (int I = 0; I < 3; ++I) {
      Piezas[I] = V.GetPiezas()->Agregar();
      Piezas[I]->SetLargo(100.0f + 50 * I);
      Piezas[I]->SetAncho(100);
      Piezas[I]->SetCodigo("P" + std::to_string(I + 1));
    }
    P = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
    std::unique_ptr<TDravo> Cola = Nodo(ddHorizontal, 200, std::make_unique<TDravo>(P), std::make_unique<TDravo>(P));
    for (int I = 3; I >= 0; --I)
      Cola = Nodo(ddVertical, 150, Bloque(Piezas[I % 3], 1, 2), std::move(Cola));
    std::unique_ptr<TDravo> A, B;
    Cola->ChildrenOff(A, B);
    P->GetRaiz()->InternalData(ddVertical, 150, 0, 0, 0, 0, nullptr, false, nullptr, 0);
    P->GetRaiz()->SetHijos(std::move(A), std::move(B));
    Dib.SetCanvasView({0, 0, 1000, 500});
    Dib.SetCanvasClip({0, 0, 1000, 500});
    Dib.SetRealView({0, 0, 1000, 500});
    Arbol = Texto(P->GetRaiz());
  }

  static std::string Texto(const TDravo *N) {
    if (!N)
      return "-";
    return std::to_string(N->GetDir()) + ":" + std::to_string(N->GetCX()) + (N->GetPieza() ? "P" : "") + "(" +
           Texto(N->GetIzq()) + "," + Texto(N->GetDer()) + ")";
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Datos, size_t Largo) {
  static TTrabajo T;
  T.V.GetSalida()->SetFormatoSal(fsEtiGeneral, std::string(reinterpret_cast<const char *>(Datos), Largo));
  // The drawing joins this budget, which can be read afterwards. It has the
  // program's memory and an eighth of its steps: what the steps pay for then
  // ends in half a second even under the sanitizers, so an input that runs
  // past the one-second limit does work that the budget does not see.
  TAmbitoPresupuesto Ambito(TTeskalCliente::MaxPasosCalculo / 8, TTeskalCliente::MaxBytesCalculo);
  T.Dib.Patron(T.P);
  const TPresupuestoTeskal &P = Ambito.Presupuesto();
  // Runs in progress when the budget is spent each count one step more as they stop.
  if (P.GetPasos() > P.GetLimitePasos() + 1000 || P.GetBytes() > P.GetLimiteBytes())
    std::abort(); // the labels spent more than the drawing's budget
  if (T.V.GetPatrones()->Contador() != 1 || T.V.GetPiezas()->Contador() != 3 || TTrabajo::Texto(T.P->GetRaiz()) != T.Arbol)
    std::abort(); // a label changed the job it labels
  return 0;
}
