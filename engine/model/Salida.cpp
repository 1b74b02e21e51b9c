// Salida.cpp - the job's output settings.
#include "model/Salida.h"

#include "model/Cadenas.h"
#include "model/Flujo.h"
#include "model/Recursos.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"

#include <algorithm>
#include <mutex>

static const TCadenaRecurso RSFmtPieza{"RSFmtPieza", "P"};
static const TCadenaRecurso RSFmtPatron{"RSFmtPatron", "Patrón"};
static const TCadenaRecurso RSFmtCinta{"RSFmtCinta", "Cinta"};
static const TCadenaRecurso RSFmtEtiPieza{
    "RSFmtEtiPieza", "(si #008(imprime(si #022 \"#017\\n#010\" \"#017#009\\n#010L #011A\")))"};

namespace {

// Files before this version stored formats of another layout: they are read
// and dropped, and the defaults stay.
constexpr int32_t VersionFormatos = 713;

bool EsReferencia(TFormatoSalida F) { return F <= fsRefGrupo; }
bool EsEtiqueta(TFormatoSalida F) { return F >= fsEtiDravo && F <= fsEtiGeneral; }

// The parameter names that stand for the codes of format F; empty for number formats.
AString NombresParametros(TFormatoSalida F) {
  if (EsReferencia(F))
    return AString(Cadenas.ParametrosRef.begin(), Cadenas.ParametrosRef.end());
  if (EsEtiqueta(F))
    return AString(Cadenas.ParametrosEti.begin(), Cadenas.ParametrosEti.end());
  return {};
}

std::string Decodificar(TFormatoSalida F, const std::string &Stored) {
  AString N = NombresParametros(F);
  return N.empty() ? Stored : VixDecodeParams(Stored, N);
}

} // namespace

std::array<std::string, 12> &TSalida::FormatosDef() {
  static std::array<std::string, 12> F;
  return F;
}

void TSalida::CargarCadenas() {
  auto &F = FormatosDef();
  F[fsRefPieza] = RSFmtPieza.Texto() + "#000";
  F[fsRefMaterial] = "#003";
  F[fsRefPatron] = RSFmtPatron.Texto() + " #000 (x#007): #006 #013";
  F[fsRefCinta] = RSFmtCinta.Texto() + "#000";
  F[fsRefGrupo] = "#004";
  F[fsEtiDravo] = "#001";
  F[fsEtiPieza] = RSFmtEtiPieza.Texto();
  F[fsEtiSobrante] = "#005";
  F[fsEtiGeneral] = "";
  F[fsMoneda] = "$0.0000";
  F[fsPorcentaje] = "0.00";
  F[fsNumero] = "0.####";
}

namespace {

struct TPapelDef {
  std::mutex Cerrojo;
  int32_t Codigo = 1;
  double Largo = 0, Ancho = 0;
};

TPapelDef &PapelDefecto() {
  static TPapelDef P;
  return P;
}

} // namespace

void TSalida::SetPapelDef(int32_t Codigo, double Largo, double Ancho) {
  TPapelDef &P = PapelDefecto();
  std::lock_guard<std::mutex> L(P.Cerrojo);
  P.Codigo = Codigo;
  P.Largo = Largo;
  P.Ancho = Ancho;
}

void TSalida::PapelDef(TImpresora &I) {
  TPapelDef &P = PapelDefecto();
  std::lock_guard<std::mutex> L(P.Cerrojo);
  I.PaperSize = P.Codigo;
  I.PaperLength = P.Largo;
  I.PaperWidth = P.Ancho;
}

TImpresora TSalida::ImpresoraDef() {
  TImpresora I;
  I.FilasPagina = 1;
  I.ColumnasPagina = 1;
  I.PrinterIndex = -1; // the default printer
  I.OutputBin = 0;
  I.PaperOrientation = 1;
  PapelDef(I);
  return I;
}

TSalida::TSalida(TVix *Vix) : TBloqueConfig(Vix), Impresora(ImpresoraDef()) {
  if (FormatosDef()[fsNumero].empty())
    CargarCadenas();
  Formatos = FormatosDef();
}

// --- Formats ----------------------------------------------------------------------------------------

void TSalida::SetFormato(TFormatoSalida F, const std::string &Value) {
  if (Formatos[F] == Value)
    return;
  Formatos[F] = Value;
  NotificarCambio();
}

std::string TSalida::GetFormatoSal(TFormatoSalida F) const { return Decodificar(F, Formatos[F]); }

void TSalida::SetFormatoSal(TFormatoSalida F, const std::string &Text) {
  if (Text == GetFormatoSal(F))
    return;
  AString N = NombresParametros(F);
  Formatos[F] = N.empty() ? Text : VixCodeParams(Text, N);
  NotificarCambio();
  // The shown references are rebuilt. Inside a batch this only queues the
  // items, so it is done for every change: skipping it when this block was
  // already queued would lose the refresh after an earlier, unrelated change.
  if (EsReferencia(F) && Vix)
    Vix->ActualizarDatos();
}

void TSalida::FormatoPredeterminado(TFormatoSalida F) { SetFormatoSal(F, Decodificar(F, FormatosDef()[F])); }

void TSalida::SetImpresora(const TImpresora &Value) {
  Impresora = Value;
  NotificarCambio();
}

// --- Options ------------------------------------------------------------------------------------------

void TSalida::SetOpciones(TOpcionesSalida Value) {
  if (Value == Opciones)
    return;
  auto Cambia = [&](TOpcionesSalida Bits) { return ((Value ^ Opciones) & Bits) != 0; };
  // The side effects are taken for every change, also when this block is
  // already queued in an open batch: otherwise a second change of the batch
  // would lose the rebuild that it needs.
  bool Filtro = Cambia(ConOpcion(osPatronesNulos));
  bool Figuras = Cambia(ConOpcion(osCrecerFiguras));
  bool Ubicaciones = Cambia(ConOpcion(osGeomDiseno) | ConOpcion(osCrecerFiguras));
  Opciones = Value;
  if (Vix) {
    Vix->ActualizarTotales();
    if (Filtro)
      Vix->QuitarFiltro();
    if (Figuras)
      Vix->ActualizarFiguras();
    if (Ubicaciones)
      Vix->Incluir(eActualizarUbicaciones);
  }
  NotificarCambio();
}

bool TSalida::GetOpcion(TOpcionSalida O) const { return O <= 7 && (Opciones & (1u << O)) != 0; }

void TSalida::SetOpcion(TOpcionSalida O, bool On) {
  if (O > 7)
    return;
  auto Bit = ConOpcion(O);
  SetOpciones(On ? static_cast<TOpcionesSalida>(Opciones | Bit) : static_cast<TOpcionesSalida>(Opciones & ~Bit));
}

// --- Configuration options -------------------------------------------------------------------------------

// Options 28..39 are the twelve formats as shown; 40..45 the options
// osPatronesNulos .. osCrecerFiguras.
namespace {
constexpr int32_t PrimerFormato = 28;
constexpr int32_t PrimeraOpcion = 40;
constexpr int32_t UltimaOpcion = 45;
} // namespace

Variant TSalida::GetOpcion(int32_t N) {
  if (N >= PrimerFormato && N < PrimeraOpcion)
    return Variant(GetFormatoSal(static_cast<TFormatoSalida>(N - PrimerFormato)));
  if (N >= PrimeraOpcion && N <= UltimaOpcion)
    return Variant(GetOpcion(static_cast<TOpcionSalida>(N - PrimeraOpcion)));
  return TBloqueConfig::GetOpcion(N);
}

void TSalida::SetOpcion(int32_t N, const Variant &Value) {
  if (N >= PrimerFormato && N < PrimeraOpcion) {
    SetFormatoSal(static_cast<TFormatoSalida>(N - PrimerFormato), Value.ComoTexto());
    return;
  }
  if (N >= PrimeraOpcion && N <= UltimaOpcion) {
    SetOpcion(static_cast<TOpcionSalida>(N - PrimeraOpcion), VarToBool(Value));
    return;
  }
  TBloqueConfig::SetOpcion(N, Value);
}

// --- Record ------------------------------------------------------------------------------------------------

void TSalida::Write(TWriter &W) const {
  for (const std::string &F : Formatos)
    W.WriteString(F);
  W.Write(&Opciones, 1);
  W.Write(&Impresora, sizeof Impresora);
}

void TSalida::Read(TReader &R, int32_t Version) {
  std::array<std::string, 12> Leidos;
  for (std::string &F : Leidos)
    F = R.ReadString();
  if (Version >= VersionFormatos)
    Formatos = Leidos;
  R.Read(&Opciones, 1);
  TImpresora I;
  R.Read(&I, sizeof I);
  // Pictures are laid out in pages of rows by columns: the counts divide the page.
  I.FilasPagina = std::max(I.FilasPagina, 1);
  I.ColumnasPagina = std::max(I.ColumnasPagina, 1);
  Impresora = I;
}
