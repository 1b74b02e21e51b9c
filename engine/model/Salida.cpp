// Salida.cpp - the job's output settings.
#include "model/Salida.h"

#include "model/Cadenas.h"
#include "model/Recursos.h"

static const TCadenaRecurso RSFmtPieza{"RSFmtPieza", "P"};
static const TCadenaRecurso RSFmtPatron{"RSFmtPatron", "Patrón"};
static const TCadenaRecurso RSFmtCinta{"RSFmtCinta", "Cinta"};
static const TCadenaRecurso RSFmtEtiPieza{
    "RSFmtEtiPieza", "(si #008(imprime(si #022 \"#017\\n#010\" \"#017#009\\n#010L #011A\")))"};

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

TSalida::TSalida(TVix *Vix) : TBloqueConfig(Vix) {
  if (FormatosDef()[fsNumero].empty())
    CargarCadenas();
  Formatos = FormatosDef();
}

void TSalida::SetFormato(TFormatoSalida F, const std::string &Value) {
  if (Formatos[F] == Value)
    return;
  Formatos[F] = Value;
  NotificarCambio();
}
