// MotorVix.cpp - the optimiser driver: preparation, the five phases and the
// summing-up.
#include "optimiser/MotorVix.h"

#include "model/Calculo.h"
#include "model/Dravo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Rtl.h"
#include "model/Salida.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "optimiser/Mochila.h"
#include "optimiser/Simplex.h"

#include <cmath>
#include <ctime>
#include <algorithm>
#include <set>

namespace {

// Largest number of patterns kept for reuse after leaving the basis.
constexpr size_t MaximoBuffer = 1000;

// Pads to at least two characters, so 7 becomes "07"; larger values keep all their digits, so a
// run of 125 hours shows as "125".
std::string DosDigitos(int64_t N) { return N < 10 ? "0" + std::to_string(N) : std::to_string(N); }

// The date and the time of day as the history writes them: dd/mm/yyyy hh:mm:ss.
std::string FechaHora(std::chrono::system_clock::time_point T) {
  std::time_t C = std::chrono::system_clock::to_time_t(T);
  std::tm L{};
  localtime_r(&C, &L);
  char Buf[64];
  // The tm structure counts months from 0 and years from 1900, hence the + 1 and the + 1900.
  std::snprintf(Buf, sizeof Buf, "%02d/%02d/%04d %02d:%02d:%02d", L.tm_mday, L.tm_mon + 1, L.tm_year + 1900,
                L.tm_hour, L.tm_min, L.tm_sec);
  return Buf;
}

bool Opcion(TVix *V, TOpcionCalculo O) { return V->GetCalculo()->GetOpcion(O); }

} // namespace

// The stop flag is passed by reference out of the TMotorCalc base, so Terminate reaches the
// progress code without a copy. The view is still null here; Inicializar supplies it once
// PrepararVista has chosen one.
TMotorVix::TMotorVix(TVix *AVix) : TMotorCalc(AVix), TProgresoCalculo(AVix, GetBanderaTerminado(), nullptr) {}

TMotorVix::~TMotorVix() = default;

// --- Computed patterns ----------------------------------------------------------------------------

void TMotorVix::FilaCambiada(int32_t i) {
  // Clearing the cached pointer matters because PiezasDeFila recognises a pattern by its address
  // alone, and a later pattern may be allocated at the same address. The generation number tells
  // InstantaneaReducir whether the row still holds the pattern it copied earlier. Negative rows
  // are ignored.
  if (i < 0)
    return;
  if (static_cast<size_t>(i) < PiezasFilas.size())
    PiezasFilas[static_cast<size_t>(i)].Patron = nullptr;
  if (static_cast<size_t>(i) >= GeneracionFilas.size())
    GeneracionFilas.resize(static_cast<size_t>(i) + 1, 0);
  ++GeneracionFilas[static_cast<size_t>(i)];
}

// Row i of the programme lives at position Base + i of the job's list, counted from 1; the
// positions up to Base hold patterns kept from before. P may be null, which is how a slack
// variable occupies a row.
void TMotorVix::SetPatronCalculado(int32_t i, std::unique_ptr<TPatron> P) {
  FilaCambiada(i);
  TMotorCalc::Vix->GetPatrones()->Sustituir(Base + i, std::move(P));
}

// The caller becomes the owner of the pattern. The result can be null, for instance for a row
// whose basic variable is a slack, so callers test it before use.
std::unique_ptr<TPatron> TMotorVix::ExtraerPatron(int32_t i) {
  FilaCambiada(i);
  std::unique_ptr<TItem> P = TMotorCalc::Vix->GetPatrones()->Sacar(Base + i);
  return std::unique_ptr<TPatron>(static_cast<TPatron *>(P.release()));
}

// --- Preparation (main thread) ------------------------------------------------------------------------

void TMotorVix::Inicializar() {
  TVix *V = TMotorCalc::Vix;
  {
    TLoteCambios Lote(V);
    Base = 0;
    V->SetRedondeo(rExacto);
    TPatrones *Pats = V->GetPatrones();
    bool Teo = Opcion(V, ocFaseTeo), Mantener = Opcion(V, ocMantenerPatrones);
    // Three starting states. A fresh theoretical phase empties the list. Keeping patterns moves
    // Base past the existing ones, so that the rows of this calculation start after them.
    // Otherwise the existing theoretical solution is the input of the later phases, and Base stays
    // 0.
    if (Teo && !Mantener) {
      Pats->Limpiar();
    } else if (Mantener) {
      Pats->Purgar();
      Base = Pats->Contador();
      for (int32_t iPatron = 1; iPatron <= Pats->Contador(); ++iPatron) {
        TPatron *P = Pats->GetItem(iPatron);
        // The arguments of FijarRepeticiones are theoretical, exact, excess, defect and trivial,
        // in that order. A kept pattern gets its exact count in all five, so changing the rounding
        // mode later does not change how often it is cut.
        int32_t E = P->GetRepExacta();
        P->FijarRepeticiones(E, E, E, E, E);
      }
      V->ActualizarTotales();
    } else {
      for (int32_t iPatron = 1; iPatron <= Pats->Contador(); ++iPatron) {
        TPatron *P = Pats->GetItem(iPatron);
        if (!P)
          continue;
        // Only patterns with a positive theoretical repetition stay active. When rounding is going
        // to run, the whole-number repetitions are zeroed, since RepeticionesEnteras derives them
        // again from the theoretical one.
        P->FijarActivo(GT(P->GetRepTeorica(), 0));
        if (Opcion(V, ocFaseRed))
          P->FijarRepeticiones(P->GetRepTeorica(), 0, 0, 0, 0);
      }
      Pats->Purgar();
      V->ActualizarTotales();
    }
    Pats->SetIDActual(0);
    V->NotificarCambio();
  }
  PrepararVista();
  // Both base classes have a Vista of their own. The progress one is copied after PrepararVista,
  // because before that call TMotorCalc still points at the view it was constructed with.
  TProgresoCalculo::Vista = TMotorCalc::Vista;
}

// --- Phases (calculation thread) ------------------------------------------------------------------------

void TMotorVix::Ejecutar() {
  TVix *V = TMotorCalc::Vix;
  try {
    Comenzar();
    V->SetRedondeo(rExacto);
    Mochila = std::make_unique<TMochila>(V, this);
    try {
      FaseUbicaciones();
      FaseTeorica();
      FaseRedondeo();
      FaseCompletamiento();
    } catch (...) {
      // The nesting step needs Mochila and the patterns found so far, so it also runs when a phase
      // fails, before Mochila is released and the failure goes on to the outer handler.
      FaseAnidamiento();
      Mochila.reset();
      throw;
    }
    FaseAnidamiento();
    Mochila.reset();
    FaseFinalizacion();
    // A failure that Teorica stored is raised only now, after rounding, completion and
    // finalisation have worked on the patterns it had reached. It takes precedence over the report
    // of missing pieces.
    if (Guardada)
      std::rethrow_exception(Guardada);
    if (Faltantes > 0)
      RaiseFaltantePiezas(Faltantes);
  } catch (...) {
    // Every failure passes here, including the stored one and the missing pieces raised just
    // above. The throw that follows hands it to Execute, which keeps it for the main thread.
    AnteFallo(MensajeExcepcion(std::current_exception()));
    throw;
  }
}

// Leaves the job with a usable list after a failure. If the theoretical phase was interrupted,
// FaseRedondeo has not run, so the fractional repetitions are turned into whole ones here and the
// rounding mode goes back from rTeorico to rExacto.
void TMotorVix::AnteFallo(const std::string &Mensaje) {
  TVix *V = TMotorCalc::Vix;
  V->EventoHis(Mensaje);
  V->GetPatrones()->Purgar();
  if (Fase == fcTeorica) {
    RepeticionesEnteras();
    V->SetRedondeo(rExacto);
  }
}

// Resets what an earlier calculation left behind. Tags matter most: Columna uses a material's Tag
// as its row offset, and FaseFinalizacion treats a piece with Tag 0 as outside the calculation.
// Inicio is set here for the duration that Resumir reports.
void TMotorVix::Comenzar() {
  TVix *V = TMotorCalc::Vix;
  V->SetHis({});
  Inicio = std::chrono::system_clock::now();
  V->MensajeHis("Fecha y Hora", FechaHora(Inicio));
  V->MensajeHis("", "");
  V->EventoHis("Cálculo iniciado");
  SetLimiteRed(V->GetCalculo()->GetCotaRed());
  SetLimiteComp(V->GetCalculo()->GetCotaComp());
  for (int32_t iPieza = 1; iPieza <= V->GetPiezas()->Contador(); ++iPieza)
    V->GetPieza(iPieza)->Tag = 0;
  for (int32_t iMat = 1; iMat <= V->GetMateriales()->Contador(); ++iMat)
    V->GetMaterial(iMat)->Tag = 0;
  Escala = 1.0;
  SetNivelAcel(-1);
  Objetivo = 0;
}

void TMotorVix::FaseUbicaciones() {
  TVix *V = TMotorCalc::Vix;
  // The puzzles are computed only when the theoretical or the completion phase is enabled, the two
  // phases that search for new patterns. The counts below are written to the history in either
  // case.
  if (Opcion(V, ocFaseTeo) || Opcion(V, ocFaseComp)) {
    IniFase(fcUbicaciones);
    Mochila->CalcularPuzles();
    FinFase();
  }
  V->MensajeHis("Piezas", std::to_string(Mochila->GetCantPiezas()));
  V->MensajeHis("Materiales", std::to_string(Mochila->GetCantMats()));
  V->MensajeHis("Puzles", std::to_string(Mochila->GetCantPuzles()));
  V->MensajeHis("Ubicaciones", std::to_string(Mochila->GetCantRedravos()));
}

void TMotorVix::FaseAnidamiento() {
  if (!Mochila->GetHayAnidamiento())
    return;
  TVix *V = TMotorCalc::Vix;
  Mochila->QuitarAnidamiento();
  AreaAnidada = 0;
  V->SetRedondeo(rExacto);
  // Remembers the patterns already treated. The list grows inside the loop, and since the bound is
  // read again on each pass, the copies appended below are visited too.
  std::set<TPatron *> Hechos;
  for (int32_t i = 1; Mochila->GetHayAnidamiento() && i <= GetContadorPatrones(); ++i) {
    TPatron *P = GetPatronCalculado(i);
    if (!P || Hechos.count(P) || P->GetRepExacta() <= 0)
      continue;
    Hechos.insert(P);
    // Copied before AnidarPatron works on P, because the copy has to keep the layout P had until
    // then.
    auto Copia = std::make_unique<TPatron>(*P);
    const int32_t Repe = P->GetRepExacta();
    const int32_t K = Mochila->AnidarPatron(*P);
    if (K >= Repe)
      continue;
    // The repetitions whose hosts got no layout stay as they were, apart.
    Copia->FijarRepeticiones(0, Repe - K, 0, 0, 0);
    // With 5 exact repetitions of which 3 were nested, P keeps 3 and the copy takes 2. The copy's
    // theoretical repetition is 0, so the theoretical total is not counted twice.
    P->FijarRepeticiones(P->GetRepTeorica(), K, P->GetRepExceso(), P->GetRepDefecto(), P->GetRepTrivial());
    V->GetPatrones()->Agregar(std::move(Copia));
  }
  V->ActualizarTotales();
}

void TMotorVix::FaseTeorica() {
  TVix *V = TMotorCalc::Vix;
  IniFase(fcTeorica);
  // A steady clock, so that a change of the system time during the calculation neither shortens
  // nor extends the time limit checked in BuclePrecios.
  InicioTeo = std::chrono::steady_clock::now();
  V->SetRedondeo(rTeorico);
  if (Opcion(V, ocFaseTeo)) {
    Teorica();
  } else {
    V->MensajeHis("No calculado", "");
    if (GetContadorPatrones() > 0)
      V->MensajeHis("Se utilizó la existente", "");
  }
  FinFase();
  V->MensajeHis("Aprovechamiento", V->FormatPorc(TProgresoCalculo::GetAprov()));
  V->MensajeHis("Variantes analizadas", std::to_string(Variantes));
}

// Reads a pattern's pieces once per row and keeps them until the row holds another pattern. The
// returned reference points into PiezasFilas, so a call that enlarges the vector invalidates
// earlier ones; Teorica sizes it for all the rows beforehand.
TMotorVix::TPiezasFila &TMotorVix::PiezasDeFila(int32_t i, TPatron *P) {
  if (static_cast<size_t>(i) >= PiezasFilas.size())
    PiezasFilas.resize(static_cast<size_t>(i) + 1);
  TPiezasFila &F = PiezasFilas[static_cast<size_t>(i)];
  if (F.Patron != P) {
    F.Piezas = Mochila->MulPiezas(P);
    F.RedondeaCero = Mochila->RedondeaCero(F.Piezas);
    F.Patron = P;
  }
  return F;
}

// Entries 1 to nP are the pieces cut, the next nM mark the material, and entry 0 is unused. With 3
// pieces and 2 materials, a pattern cutting two of piece 1 and one of piece 3 from material 2
// gives 0, 2, 0, 1, 0, 1.
AInt32 TMotorVix::ColumnaDePiezas(const AMulPiezas &Piezas, int32_t iMaterial) const {
  int32_t nP = Mochila->GetCantPiezas();
  AInt32 Col(static_cast<size_t>(nP + Mochila->GetCantMats() + 1), 0);
  for (const auto &[iPieza, N] : Piezas)
    Col[static_cast<size_t>(iPieza)] = N;
  Col[static_cast<size_t>(nP + iMaterial)] = 1;
  return Col;
}

// Without a pattern the result is the slack column of material iHolgura: a single 1 in that
// material's row. With a pattern, the counts are looked up by piece ID and iHolgura is not used.
AInt32 TMotorVix::Columna(TPatron *P, int32_t iHolgura) const {
  int32_t nP = Mochila->GetCantPiezas();
  AInt32 Col(static_cast<size_t>(nP + Mochila->GetCantMats() + 1), 0);
  if (!P) {
    Col[static_cast<size_t>(nP + iHolgura)] = 1;
    return Col;
  }
  for (int32_t iPieza = 1; iPieza <= nP; ++iPieza)
    Col[static_cast<size_t>(iPieza)] = P->GetMulPieza(Mochila->Piezas[static_cast<size_t>(iPieza)]->GetID());
  Col[static_cast<size_t>(nP + P->GetMaterial()->Tag)] = 1;
  return Col;
}

// One row per piece, whose right side is the quantity still missing, and one per material, whose
// right side is the stock. Piece rows start with cost 1 and material rows with 0, so the first
// phase minimises the quantity of pieces left uncut.
void TMotorVix::CrearSimplex() {
  int32_t nP = Mochila->GetCantPiezas(), nM = Mochila->GetCantMats(), m = nP + nM;
  AInt32 b(static_cast<size_t>(m + 1), 0);
  ADouble c(static_cast<size_t>(m + 1), 0.0);
  for (int32_t iPieza = 1; iPieza <= nP; ++iPieza) {
    b[static_cast<size_t>(iPieza)] = Mochila->Faltan[static_cast<size_t>(iPieza)];
    c[static_cast<size_t>(iPieza)] = 1.0;
  }
  for (int32_t iMat = 1; iMat <= nM; ++iMat)
    b[static_cast<size_t>(nP + iMat)] = Mochila->Disponibles[static_cast<size_t>(iMat)];
  Simplex = std::make_unique<TSimplex>(m, b, c, nM);
}

// Sets the costs of the current basis for the given phase. In phase 1 only artificial variables
// cost anything, 1 each. In phase 2 they cost CostoGrande, which drives them out, and a pattern
// costs its scaled material. Slacks are free in both.
void TMotorVix::CostosFase(int32_t FaseLP) {
  int32_t m = Simplex->GetCantFilas();
  ADouble c(static_cast<size_t>(m + 1), 0.0);
  for (int32_t iFila = 1; iFila <= m; ++iFila) {
    switch (Simplex->GetBasica(iFila)) {
    case vbArtificial: c[static_cast<size_t>(iFila)] = FaseLP == 1 ? 1.0 : CostoGrande; break;
    case vbPatron:
      if (FaseLP == 2)
        if (TPatron *P = GetPatronCalculado(iFila))
          c[static_cast<size_t>(iFila)] = P->GetMaterial()->GetCostoCalculo(Escala);
      break;
    case vbHolgura: break;
    }
  }
  Simplex->ActualizaCbBi(c);
}

void TMotorVix::RefrescarRepeticiones(bool SoloMovidas) {
  auto Refrescar = [this](int32_t iFila) {
    if (TPatron *P = GetPatronCalculado(iFila))
      P->SetRepeticion(Variant(Simplex->GetMulVariable(iFila)));
  };
  // After a single pivot it is enough to update the rows the simplex reports as moved. A rebuilt
  // programme needs all of them.
  if (SoloMovidas) {
    for (int32_t iFila : Simplex->GetFilasMovidas())
      Refrescar(iFila);
    return;
  }
  for (int32_t iFila = 1; iFila <= Simplex->GetCantFilas(); ++iFila)
    Refrescar(iFila);
}

void TMotorVix::AnotarEntera() {
  if (Simplex->GetFase() != 2)
    return;
  // A few times a second is all a display shows.
  const auto Ahora = std::chrono::steady_clock::now();
  if (MejorEntera.Hay && Ahora - UltimaEntera < std::chrono::milliseconds(500))
    return;
  // Set before the attempt, so an attempt that finds nothing better also counts for the
  // half-second pause. Until a first whole solution exists there is no pause.
  UltimaEntera = Ahora;
  const int32_t nP = Mochila->GetCantPiezas(), nM = Mochila->GetCantMats();
  // The basic solution rounded down; then, while pieces are missing, a copy
  // more of the basic or buffered pattern that cuts the largest area of
  // them (the earlier one on ties): the basic patterns cover every piece
  // the programme cuts, so the order is met. Then copies nothing needs go.
  struct TCandidata {
    TPatron *Patron;
    const AMulPiezas *Piezas;
    int64_t Copias;
  };
  std::vector<TCandidata> Candidatas;
  AInt32 Faltan(Mochila->Faltan);
  for (int32_t iFila = 1; iFila <= Simplex->GetCantFilas(); ++iFila) {
    const double X = Simplex->GetMulVariable(iFila);
    const TVarBasica B = Simplex->GetBasica(iFila);
    if (B == vbArtificial && X > 1e-9)
      return; // some piece is not cut yet
    TPatron *P = B == vbPatron ? GetPatronCalculado(iFila) : nullptr;
    if (!P)
      continue;
    // The small margin keeps 2.9999999995 at 3 copies instead of 2, and the maximum turns a
    // slightly negative value into 0.
    const double N = std::max(0.0, std::floor(X + 1e-9));
    const AMulPiezas &Piezas = PiezasDeFila(iFila, P).Piezas;
    // Faltan goes below zero when a piece is cut more often than ordered; that surplus is what the
    // dropping step further down uses. The product is capped before the conversion, since a double
    // beyond the int32_t range cannot be converted.
    for (const auto &[iPieza, K] : Piezas)
      Faltan[static_cast<size_t>(iPieza)] -= static_cast<int32_t>(std::min<double>(N * K, 2147483647.0));
    Candidatas.push_back({P, &Piezas, static_cast<int64_t>(N)});
  }
  for (TGuardado &G : Buffer)
    Candidatas.push_back({G.Patron.get(), &G.Piezas, 0});
  for (;;) {
    double MejorArea = 0;
    TCandidata *Mejor = nullptr;
    for (TCandidata &C : Candidatas) {
      double Area = 0;
      // Only pieces still missing count. A pattern cutting 5 of a piece of area 2 when 3 are
      // missing scores 3 * 2 = 6. The chosen pattern therefore cuts at least one missing piece, so
      // the loop comes to an end.
      for (const auto &[iPieza, K] : *C.Piezas)
        if (Faltan[static_cast<size_t>(iPieza)] > 0)
          Area += std::min(K, Faltan[static_cast<size_t>(iPieza)]) *
                  Mochila->Piezas[static_cast<size_t>(iPieza)]->GetAreaMed();
      if (Area > MejorArea) {
        MejorArea = Area;
        Mejor = &C;
      }
    }
    if (!Mejor)
      break;
    ++Mejor->Copias;
    for (const auto &[iPieza, K] : *Mejor->Piezas)
      Faltan[static_cast<size_t>(iPieza)] -= K;
  }
  for (int32_t iPieza = 1; iPieza <= nP; ++iPieza)
    if (Faltan[static_cast<size_t>(iPieza)] > 0)
      return;
  // Copies whose every piece is cut enough without them are dropped.
  for (TCandidata &C : Candidatas)
    while (C.Copias > 0 && std::all_of(C.Piezas->begin(), C.Piezas->end(), [&Faltan](const auto &PK) {
             // Negative values are surplus. With a piece at -3 and 2 per copy, the first copy can
             // go because -3 + 2 = -1; the next cannot, because -1 + 2 = 1 would leave one
             // missing.
             return Faltan[static_cast<size_t>(PK.first)] + PK.second <= 0;
           })) {
      --C.Copias;
      for (const auto &[iPieza, K] : *C.Piezas)
        Faltan[static_cast<size_t>(iPieza)] += K;
    }
  std::vector<int64_t> Unidades(static_cast<size_t>(nM) + 1, 0);
  double Costo = 0;
  for (const TCandidata &C : Candidatas)
    if (C.Copias > 0) {
      const TMaterial *M = C.Patron->GetMaterial();
      Unidades[static_cast<size_t>(M->Tag)] += C.Copias;
      Costo += static_cast<double>(C.Copias) * M->GetCostoCalculo(Escala);
    }
  if (MejorEntera.Hay && !(Costo < MejorEntera.Costo - 1e-9))
    return;
  // Stock is checked for the finished solution only. A cheaper one that needs more units than a
  // material has is discarded, and the record found earlier stays as it was.
  for (int32_t iMat = 1; iMat <= nM; ++iMat)
    if (Unidades[static_cast<size_t>(iMat)] > Mochila->Disponibles[static_cast<size_t>(iMat)])
      return;
  MejorEntera.Hay = true;
  MejorEntera.Costo = Costo;
  MejorEntera.Unidades.clear();
  for (int32_t iMat = 1; iMat <= nM; ++iMat)
    MejorEntera.Unidades.emplace_back(Mochila->Materiales[static_cast<size_t>(iMat)],
                                      Unidades[static_cast<size_t>(iMat)]);
}

// Recovers from a numerical failure of the simplex: a new programme starts from the original
// demand and stock, and the current patterns enter it one by one. A pattern whose column is
// refused is freed. Nivel, the buffer and the phase number survive.
void TMotorVix::ReconstruirSimplex() {
  int32_t FaseLP = Simplex->GetFase();
  CrearSimplex();
  Simplex->SetLibreSiempre(true);
  for (int32_t iFila = 1; iFila <= Simplex->GetCantFilas(); ++iFila) {
    std::unique_ptr<TPatron> Copia = ExtraerPatron(iFila);
    if (!Copia)
      continue;
    int32_t Fila;
    if (Simplex->Actualiza(Columna(Copia.get(), 0), 0, Fila, 0))
      SetPatronCalculado(Fila, std::move(Copia));
  }
  RefrescarRepeticiones();
  // The patterns entered with cost 0, so the real costs of the phase are set once the basis is
  // complete.
  CostosFase(FaseLP);
  Simplex->SetLibreSiempre(false);
  // While this is set, BuclePrecios passes over the buffer and asks Mochila for a pattern.
  Simplex->SetLibreUnaVez(true);
  Simplex->SetFase(FaseLP);
}

// Keeps a copy of the basis for FaseRedondeo, preferring one in which many patterns round to zero,
// so that fewer different patterns remain. It runs after each pivot, which is why unchanged copies
// are reused.
void TMotorVix::InstantaneaReducir() {
  if (!Opcion(TMotorCalc::Vix, ocReducirPatrones))
    return;
  double Total = 0;
  int32_t Ceros = 0;
  for (int32_t i = 1; i <= GetContadorPatrones(); ++i)
    if (TPatron *P = GetPatronCalculado(i)) {
      Total += P->GetRepTeorica();
      if (PiezasDeFila(i, P).RedondeaCero || P->GetRepTeorica() < 0.5)
        ++Ceros;
    }
  // A total of 12.3 gives 13. With the same ceiling and 3 zero patterns on record, a basis with 2
  // is passed over and one with 3 or more replaces the copy. A different ceiling also replaces it,
  // and -1 means there is no copy yet.
  int64_t Techo = static_cast<int64_t>(std::ceil(Total - 1e-9));
  if (TechoInstantanea >= 0 && Techo == TechoInstantanea && Ceros < CerosInstantanea)
    return;
  // A row still holding the pattern of its earlier copy gives that copy
  // again with the repetitions of now: the same as a fresh copy, without
  // copying the tree. Both lists go by ascending row.
  std::vector<TCopiaFila> Anterior;
  Anterior.swap(Instantanea);
  size_t iAnterior = 0;
  for (int32_t i = 1; i <= GetContadorPatrones(); ++i) {
    TPatron *P = GetPatronCalculado(i);
    if (!P)
      continue;
    uint64_t Generacion = static_cast<size_t>(i) < GeneracionFilas.size() ? GeneracionFilas[static_cast<size_t>(i)] : 0;
    while (iAnterior < Anterior.size() && Anterior[iAnterior].Fila < i)
      ++iAnterior;
    std::unique_ptr<TPatron> Copia;
    if (iAnterior < Anterior.size() && Anterior[iAnterior].Fila == i && Anterior[iAnterior].Generacion == Generacion) {
      TPatron &C = *Anterior[iAnterior].Patron;
      // The generation covers a change of pattern in the row, not changes made to the pattern
      // itself, so these fields are compared as well. Any difference leads to a fresh copy.
      if (C.Tag == P->Tag && C.GetID() == P->GetID() && C.GetActivo() == P->GetActivo() &&
          C.GetMaterial() == P->GetMaterial() && C.GetFormula() == P->GetFormula() &&
          C.GetOtrosDatos() == P->GetOtrosDatos()) {
        Copia = std::move(Anterior[iAnterior].Patron);
        Copia->CopiarRepeticiones(*P);
      }
    }
    if (!Copia)
      Copia = std::make_unique<TPatron>(*P);
    Instantanea.push_back({std::move(Copia), i, Generacion});
  }
  TechoInstantanea = Techo;
  CerosInstantanea = Ceros;
}

bool TMotorVix::ActualizarPrograma(const AInt32 &Col, double Precio, int32_t &Fila, int32_t iHolgura) {
  return Simplex->Actualiza(Col, Precio, Fila, iHolgura);
}

// Column generation: take the multipliers of the current basis, find a pattern or slack with a
// negative price, let it into the basis and repeat until nothing improves. Convergio stays false
// when the time limit or an exception ends the loop.
void TMotorVix::BuclePrecios() {
  TVix *V = TMotorCalc::Vix;
  TCalculo *C = V->GetCalculo();
  int32_t nP = Mochila->GetCantPiezas(), nM = Mochila->GetCantMats();
  bool Rellenar = Opcion(V, ocRellenarPatrones) && Opcion(V, ocRellenarAlVuelo);
  ADouble Y;
  bool Mejoro;
  Convergio = false;
  do {
    Mejoro = false;
    // Objetivo and AreaPedido share the same scale, so a ratio of 1 means the material used equals
    // the area ordered. No solution can use less, and the search stops.
    if (Simplex->GetFase() == 2 && C->GetCriteOpt() == coMinimizarConsumo && EQ(Objetivo / AreaPedido, 1, 1e-9)) {
      SetNivelAcel(0);
      Nivel = NivelFinal;
      Convergio = true;
      return;
    }
    if (Opcion(V, ocLimitarTiempoTeo)) {
      auto Minutos = std::chrono::duration_cast<std::chrono::minutes>(std::chrono::steady_clock::now() - InicioTeo);
      if (Minutos.count() >= C->GetTiempoTeoMins()) {
        // Level 0 makes Teorica's inner loop end after its decrement, and NivelFinal ends the
        // level. If this happens in phase 1, Teorica still switches to phase 2, where the limit
        // stops the loop again.
        SetNivelAcel(0);
        Nivel = NivelFinal;
        V->EventoHis("Cancelada Solución Teórica por tiempo límite");
        return;
      }
    }
    Simplex->Multiplicadores(Y);
    std::unique_ptr<TPatron> Candidato;
    AMulPiezas PiezasCandidato;
    double Precio = 1.7e308;
    bool Nuevo = false;
    if (!Simplex->GetLibreUnaVez())
      for (size_t iBuf = Buffer.size(); iBuf-- > 0;) {
        TGuardado &G = Buffer[iBuf];
        double P = Mochila->ValorarPiezas(G.Piezas, G.Patron->GetMaterial()->Tag, Simplex->GetFase(), Y);
        if (LT(P, 0)) {
          Candidato = std::move(G.Patron);
          PiezasCandidato = std::move(G.Piezas);
          Buffer.erase(Buffer.begin() + static_cast<std::ptrdiff_t>(iBuf));
          Precio = P;
          break;
        }
      }
    if (!Candidato) {
      Mochila->CalcularPatron(Y, Candidato, Precio, Simplex->GetFase(), Rellenar);
      Nuevo = true;
      if (Candidato)
        PiezasCandidato = Mochila->MulPiezas(Candidato.get());
    }
    bool Mejora = Candidato && LT(Precio, 0);
    int32_t iHolgura = 0;
    if (!Mejora) {
      Candidato.reset();
      Nuevo = false;
      // No pattern improves the solution, but a material with a positive multiplier means its
      // slack does, at the price of minus that multiplier. The first such material is taken.
      for (int32_t iMat = 1; iMat <= nM; ++iMat)
        if (GT(Y[static_cast<size_t>(nP + iMat)], 0)) {
          iHolgura = iMat;
          Precio = -Y[static_cast<size_t>(nP + iMat)];
          Mejora = true;
          break;
        }
    }
    if (Mejora) {
      int32_t Fila = 0;
      AInt32 Col = Candidato ? ColumnaDePiezas(PiezasCandidato, Candidato->GetMaterial()->Tag)
                             : Columna(nullptr, iHolgura);
      if (ActualizarPrograma(Col, Precio, Fila, iHolgura)) {
        if (Opcion(V, ocBufferPatrones)) {
          // The leaving pattern's pieces, as its row kept them when they
          // were read from this very pattern.
          AMulPiezas Piezas;
          bool Leidas = false;
          if (static_cast<size_t>(Fila) < PiezasFilas.size() && PiezasFilas[static_cast<size_t>(Fila)].Patron &&
              PiezasFilas[static_cast<size_t>(Fila)].Patron == GetPatronCalculado(Fila)) {
            // Has to happen before ExtraerPatron, which resets the row's cached pointer and with
            // it the proof that these pieces belong to the leaving pattern.
            Piezas = std::move(PiezasFilas[static_cast<size_t>(Fila)].Piezas);
            Leidas = true;
          }
          if (auto Sale = ExtraerPatron(Fila)) {
            if (Buffer.size() > MaximoBuffer)
              Buffer.erase(Buffer.begin());
            if (!Leidas)
              Piezas = Mochila->MulPiezas(Sale.get());
            Buffer.push_back({std::move(Sale), std::move(Piezas)});
          }
        }
        // Noted before the move, which empties Candidato. It is null when a slack enters, and the
        // row then keeps no pieces.
        TPatron *Entra = Candidato.get();
        SetPatronCalculado(Fila, std::move(Candidato));
        // The row keeps the pieces the column was built from.
        if (Entra && GetPatronCalculado(Fila) == Entra) {
          if (static_cast<size_t>(Fila) >= PiezasFilas.size())
            PiezasFilas.resize(static_cast<size_t>(Fila) + 1);
          TPiezasFila &F = PiezasFilas[static_cast<size_t>(Fila)];
          // Computed before the next line moves the pieces away.
          F.RedondeaCero = Mochila->RedondeaCero(PiezasCandidato);
          F.Piezas = std::move(PiezasCandidato);
          F.Patron = Entra;
        }
        RefrescarRepeticiones(true);
        Objetivo = Simplex->ValorOptimo();
        AnotarEntera();
        PatronGenerado(Nuevo);
        InstantaneaReducir();
        Mejoro = true;
      }
    }
    Candidato.reset();
    IncrementarProgreso(0);
  } while (Mejoro);
  Convergio = true;
}

void TMotorVix::Teorica() {
  TVix *V = TMotorCalc::Vix;
  TCalculo *C = V->GetCalculo();
  int32_t nP = Mochila->GetCantPiezas(), m = nP + Mochila->GetCantMats();
  // Makes room for the m rows of the programme after the patterns already in the list; the rows
  // are filled as patterns enter the basis.
  V->GetPatrones()->SetContador(V->GetPatrones()->Contador() + m + 1);
  AreaPedido = 0;
  for (int32_t iPieza = 1; iPieza <= nP; ++iPieza)
    AreaPedido += Mochila->Piezas[static_cast<size_t>(iPieza)]->GetAreaMed() * Mochila->Faltan[static_cast<size_t>(iPieza)];
  // Scales costs so that CostoMax becomes 1000. With a CostoMax of 250, Escala is 4 and
  // CostoGrande is 10000 * 250 * 4 = 10,000,000; it comes to that figure whatever CostoMax is, far
  // above any scaled material cost up to 1000.
  Escala = 1000 / Mochila->CostoMax;
  AreaPedido *= Escala;
  CostoGrande = 10000 * Mochila->CostoMax * Escala;
  CrearSimplex();
  Objetivo = Simplex->ValorOptimo();
  Buffer.clear();
  LpExacto = false;
  // One below the first level, because the loop increments it before use.
  Nivel = C->GetNivelInicial() - 1;
  NivelFinal = C->GetNivelFinal();
  SetAcelInicial(C->GetAceleracion());
  V->EventoHis(Rtl::Fmt("Aceleración: %d  Auto acelerar cada %d segs: %s", C->GetAceleracion(), C->GetAutoAcelSegs(),
                        Opcion(V, ocAutoAcelerar) ? "si" : "no"));
  Instantanea.clear();
  TechoInstantanea = -1;
  MejorEntera = {};
  // Sized for all rows up front: AnotarEntera keeps pointers to the pieces of several rows at
  // once, and growing the vector in between would invalidate them.
  PiezasFilas.assign(static_cast<size_t>(m) + 2, {});
  try {
    do {
      ++Nivel;
      // Relies on the process constants of the levels being consecutive: level 1 gives the Nivel1
      // constant itself, level 2 the one after it.
      IniProceso(static_cast<TProcesoCalculo>(
          (Simplex->GetFase() == 1 ? pcCumplimentandoPedidoNivel1 : pcOptimizandoNivel1) + Nivel - 1));
      SetNivelAcel(GetAcelInicial());
      int32_t Reintentos = 0;
      do {
        std::exception_ptr Fallo;
        try {
          BuclePrecios();
          Reintentos = 0;
        } catch (const ECalculoForzado &) {
          // A forced stop gives up only the current level: with the acceleration at 0 the inner
          // loop ends, and the following level or phase still runs.
          SetForced(false);
          SetNivelAcel(0);
          Convergio = false;
        } catch (const ECalculoAbortado &) {
          // Rethrown explicitly, or the general handler below would store the abort and let the
          // calculation carry on.
          throw;
        } catch (const ESimplex &) {
          if (++Reintentos > ReintentosSimplex)
            Fallo = std::current_exception();
          else {
            ReconstruirSimplex();
            // Offsets the decrement at the end of the loop, so the same acceleration level is
            // tried again on the rebuilt programme. A run that ends normally sets the count of
            // retries back to 0.
            SetNivelAcel(GetNivelAcel() + 1);
          }
        } catch (...) {
          Fallo = std::current_exception();
        }
        if (Fallo) {
          // Final level, phase 2 and acceleration 0 together satisfy the end conditions of both
          // loops. Only the first failure is kept, and Ejecutar raises it after the remaining
          // phases.
          SetNivelAcel(0);
          Nivel = NivelFinal;
          Simplex->SetFase(2);
          if (!Guardada)
            Guardada = Fallo;
        }
        // Starting at 2, the prices are worked through at levels 2, 1 and 0; reaching -1 ends the
        // loop.
        SetNivelAcel(GetNivelAcel() - 1);
      } while (GetNivelAcel() >= 0);
      // Phase 1 ends when no piece is left uncut or the levels run out. In the second case
      // artificial variables stay in the basis at CostoGrande. The levels then start again from
      // the first one for phase 2.
      if (Simplex->GetFase() == 1 && (Nivel == NivelFinal || EQ(Objetivo, 0, 1e-7))) {
        CostosFase(2);
        Objetivo = Simplex->ValorOptimo();
        AreaAnidada = Mochila->AreaAnidada;
        Simplex->SetFase(2);
        Nivel = C->GetNivelInicial() - 1;
      }
      FinProceso();
    } while (!(Nivel == NivelFinal && Simplex->GetFase() == 2));
    // The optimum counts as exact only if the last price loop ran to its end, no failure was
    // stored and Mochila's prices were exact.
    LpExacto = Convergio && !Guardada && Mochila->GetPreciosExactos();
  } catch (...) {
    V->GetPatrones()->Purgar();
    Simplex.reset();
    Buffer.clear();
    PiezasFilas.clear();
    throw;
  }
  V->GetPatrones()->Purgar();
  Simplex.reset();
  Buffer.clear();
  PiezasFilas.clear();
}

void TMotorVix::RepeticionesEnteras() {
  // A pattern whose theoretical repetition is 0 keeps no whole repetition:
  // a new pattern's exact repetition of 1 would otherwise cut it once.
  for (int32_t i = 1; i <= GetContadorPatrones(); ++i) {
    TPatron *P = GetPatronCalculado(i);
    if (!P)
      continue;
    double T = P->GetRepTeorica();
    if (EQ(T, 0, 1e-9)) {
      P->FijarRepeticiones(T, 0, 0, 0, 0);
      continue;
    }
    // A theoretical 2.6 gives trivial 3, defect 2, excess 3 and exact 2. A value within 1e-9 of a
    // whole number takes that number in all four, so 2.9999999999 is not cut down to 2.
    int32_t Trivial = static_cast<int32_t>(Rtl::Round(T));
    if (EQ(T, std::round(T), 1e-9)) {
      P->FijarRepeticiones(T, Trivial, Trivial, Trivial, Trivial);
      continue;
    }
    int32_t Defecto = std::max<int32_t>(0, static_cast<int32_t>(Rtl::Trunc(T)));
    P->FijarRepeticiones(T, Defecto, Defecto + 1, Defecto, Trivial);
  }
  TMotorCalc::Vix->ActualizarTotales();
}

void TMotorVix::FaseRedondeo() {
  TVix *V = TMotorCalc::Vix;
  IniFase(fcRedondeo);
  TPatrones *Pats = V->GetPatrones();
  // The copy kept by InstantaneaReducir replaces the final basis. Only positions after Base are
  // removed, from the last backwards, so the patterns kept from before are not touched.
  if (!Instantanea.empty()) {
    while (Pats->Contador() > Base)
      Pats->Eliminar(Pats->Contador());
    for (auto &C : Instantanea)
      Pats->Agregar(std::move(C.Patron));
    Instantanea.clear();
  }
  if (Opcion(V, ocFaseTeo) || Opcion(V, ocFaseRed)) {
    RepeticionesEnteras();
    // Most repeated patterns first, and only from Base + 1 on.
    if (GetContadorPatrones() > 1)
      Pats->Ordenar(Base + 1, 0, [](TItem *A, TItem *B) {
        return static_cast<TPatron *>(A)->RepeticionActual() > static_cast<TPatron *>(B)->RepeticionActual();
      });
  }
  if (Opcion(V, ocFaseRed) && GetContadorPatrones() > 0) {
    Mochila->Redondear();
    for (int32_t i = 1; i <= GetContadorPatrones(); ++i) {
      TPatron *P = GetPatronCalculado(i);
      // Redondear leaves its result in the defect repetition; copying it to the exact one makes it
      // the count that the later phases use.
      P->FijarRepeticion(rExacto, P->GetRepDefecto());
    }
    V->ActualizarTotales();
  } else {
    V->MensajeHis("No calculado", "");
  }
  V->SetRedondeo(rExacto);
  FinFase();
}

void TMotorVix::FaseCompletamiento() {
  TVix *V = TMotorCalc::Vix;
  IniFase(fcCompletamiento);
  Objetivo = 0;
  Escala = 1.0;
  Nivel = 1;
  SetNivelAcel(0);
  if (!Opcion(V, ocFaseComp)) {
    V->MensajeHis("No calculado", "");
    FinFase();
    return;
  }
  TPatrones *Pats = V->GetPatrones();
  // Least repeated first, the reverse of the order used for rounding, so the patterns that save
  // the fewest cuts are the first to be replaced.
  if (GetContadorPatrones() > 1)
    Pats->Ordenar(Base + 1, 0, [](TItem *A, TItem *B) {
      return static_cast<TPatron *>(A)->RepeticionActual() < static_cast<TPatron *>(B)->RepeticionActual();
    });
  auto Agregar = [&](std::unique_ptr<TPatron> P) {
    TPatron *Nuevo = Pats->Agregar(std::move(P));
    Nuevo->MaximaRepeticion();
    PatronGenerado(true);
  };
  IniProceso(pcAnalizandoSobrante);
  try {
    // Fixed before the loop, so the patterns it appends are not themselves examined.
    int32_t Cantidad = GetContadorPatrones();
    for (int32_t i = 1; i <= Cantidad;) {
      TPatron *P = GetPatronCalculado(i);
      // Only patterns in use whose material is drawn beyond what is available are candidates for
      // replacement.
      if (!P || P->GetMaterial()->GetRealVsDisp().ComoDouble() >= 0 || P->GetRepExacta() <= 0) {
        ++i;
        continue;
      }
      auto Copia = std::make_unique<TPatron>(*P);
      if (!Mochila->Completar(Copia, true)) {
        ++i;
        continue;
      }
      Copia->FijarRepeticiones(0, 0, 0, 0, 0);
      // P is set to 0 before the new pattern takes its maximum repetition, so that P's own cuts do
      // not count against it. P then takes its maximum of what remains. The index does not
      // advance, so the same pattern is tried again until it no longer qualifies.
      P->SetRepeticion(Variant(int32_t(0)));
      Agregar(std::move(Copia));
      P->MaximaRepeticion();
    }
  } catch (const ECalculoForzado &) {
    SetForced(false);
  }
  FinProceso();
  IniProceso(pcCompletandoSolucionEntera);
  try {
    std::unique_ptr<TPatron> P;
    // Agregar takes the pattern over and leaves P null, so each call of Completar starts without
    // one.
    while (Mochila->Completar(P, false))
      Agregar(std::move(P));
    Mochila->VaciarBarras();
  } catch (const ECalculoForzado &) {
    SetForced(false);
  }
  FinProceso();
  FinFase();
}

void TMotorVix::FaseFinalizacion() {
  TVix *V = TMotorCalc::Vix;
  V->MensajeHis("Aprovechamiento", V->FormatPorc(V->GetAprov()));
  V->MensajeHis("Variantes analizadas", std::to_string(Variantes));
  IniFase(fcFinalizacion);
  IniProceso(pcComprobandoFaltante);
  TPiezas *Piezas = V->GetPiezas();
  IniciarProgreso(Piezas->Contador());
  Faltantes = 0;
  for (int32_t iPieza = 1; iPieza <= Piezas->Contador(); ++iPieza) {
    TPieza *P = Piezas->GetItem(iPieza);
    // Counts kinds of piece, not units: a piece short by 10 adds 1. Ejecutar raises the error
    // after this phase, once the patterns have been sorted and adjusted.
    if (P->Tag != 0 && P->GetRealVsOrden().ComoDouble() < 0)
      ++Faltantes;
    IncrementarProgreso(0);
  }
  FinProceso();
  FinalizarProgreso();
  IniProceso(pcOrdenandoPatrones);
  if (GetContadorPatrones() > 1)
    V->GetPatrones()->Ordenar(Base + 1, 0, [](TItem *IA, TItem *IB) {
      auto *A = static_cast<TPatron *>(IA), *B = static_cast<TPatron *>(IB);
      // Sort keys in order: patterns that are really cut, then formula, which brings equal ones
      // together, then those with a theoretical repetition, and last the higher yield.
      bool EA = A->GetRepExacta() > 0, EB = B->GetRepExacta() > 0;
      if (EA != EB)
        return EA;
      if (A->GetFormula() != B->GetFormula())
        return A->GetFormula() < B->GetFormula();
      bool TA = GT(A->GetRepTeorica(), 0), TB = GT(B->GetRepTeorica(), 0);
      if (TA != TB)
        return TA;
      return A->GetAprov() > B->GetAprov();
    });
  FinProceso();
  IniProceso(pcAjustandoPatrones);
  IniciarProgreso(GetContadorPatrones());
  bool AjustarDravos = V->GetSalida()->GetOpcion(osAjustarDravos);
  for (int32_t i = 1; i <= GetContadorPatrones(); ++i) {
    if (TPatron *P = GetPatronCalculado(i)) {
      TDravo &Raiz = *P->GetRaiz();
      // Declared before the adjustments so that it spans both of them and ends with the block, one
      // per pattern.
      TCambioDravo Cambio(Raiz);
      if (AjustarDravos)
        Raiz.DoAjustarDravos();
      Raiz.DoAjustarSobrante(false);
    }
    IncrementarProgreso(0);
  }
  FinProceso();
  FinalizarProgreso();
  FinFase();
}

// --- Summing-up (main thread) --------------------------------------------------------------------------

void TMotorVix::Resumir() {
  TVix *V = TMotorCalc::Vix;
  V->MensajeHis("", "");
  V->EventoHis("Cálculo concluido");
  V->MensajeHis("", "");
  auto Segundos =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - Inicio).count();
  // Inicio is still the clock's epoch if the thread failed before Comenzar set it. The duration is
  // then shown as 0 and not as the time since the epoch.
  if (Inicio.time_since_epoch().count() == 0)
    Segundos = 0;
  // 3725 seconds give 01:02:05: 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5.
  V->MensajeHis("Duración (hh:mm:ss)",
                DosDigitos(Segundos / 3600) + ":" + DosDigitos(Segundos / 60 % 60) + ":" + DosDigitos(Segundos % 60));
  V->QuitarFiltro();
  // Selects the first pattern of this calculation, after the ones kept from before; if it added
  // none, the selection is left alone.
  if (V->GetPatrones()->Contador() > Base)
    V->GetPatrones()->SetIDActual(Base + 1);
}
