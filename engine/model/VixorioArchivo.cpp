// VixorioArchivo.cpp - the job file, its hexadecimal text and the job operations.
//
// Layout: "DRAVO", the version, the six settings records, the rounding kind,
// the counted item lists (bands, groups, materials, [shapes below 726],
// placements, pieces, patterns), the six current items, the template path,
// the notes, the other data and the history.
#include "model/Vixorio.h"

#include "model/Calculo.h"
#include "model/Cinta.h"
#include "model/Diseno.h"
#include "model/Flujo.h"
#include "model/Forma.h"
#include "model/GuardadoSeguro.h"
#include "model/LecturaSegura.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Salida.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/UbiVix.h"
#include "model/Ubicacion.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

static const TCadenaRecurso RSSobreescribirViejo{
    "RSSobreescribirViejo",
    "Esta acción sobreescribirá el vixorio en antiguo formato\r\nde texto con el nuevo formato binario que no "
    "podrá leerse con\r\nversiones de Dravo anteriores a la 7 ¿Sobreescribir?"};
static const TCadenaRecurso RSNoSePuedeAbrir{"RSNoSePuedeAbrir", "No se puede abrir el archivo %s"};
static const TCadenaRecurso RSNoSePuedeEscribir{"RSNoSePuedeEscribir", "No se puede escribir el archivo %s"};
static const TCadenaRecurso RSGuardadoIlegible{"RSGuardadoIlegible",
                                               "el trabajo no se podría volver a abrir (%s); no se ha guardado"};

// The old text format's reader; a seam that tests and tools may replace.
void (*LectorFormatoTexto)(TVix &Vix, const std::string &Archivo) = [](TVix &Vix, const std::string &) {
  Vix.ReadOldTextFormat();
};

namespace {

// Files older than this carry the free shapes as a list of their own.
constexpr int32_t VersionFormasSeparadas = 726;

void EscribirLista(TWriter &W, const TCole &C) {
  W.WriteInteger(C.Contador());
  for (int32_t I = 1; I <= C.Contador(); ++I)
    C.GetItem(I)->Write(W);
}

void LeerLista(TReader &R, TCole &C, int32_t Version) {
  int32_t N = R.ReadInteger();
  if (N < 0)
    throw EArchivoCorrupto();
  for (int32_t I = 0; I < N; ++I) {
    // Every record takes at least one byte: a count beyond the data is damage.
    if (R.FinDeDatos())
      throw EArchivoCorrupto();
    C.Agregar()->Read(R, Version);
  }
  C.Leido();
}

} // namespace

void TVix::Write(TWriter &W) const {
  W.WriteString("DRAVO");
  W.WriteInteger(IDVERSION);
  Unidades->Write(W);
  Tecnologia->Write(W);
  Calculo->Write(W);
  Ubicacion->Write(W);
  Salida->Write(W);
  Diseno->Write(W);
  W.WriteInteger(static_cast<int32_t>(Redondeo));
  EscribirLista(W, *Cintas);
  EscribirLista(W, *Grupos);
  EscribirLista(W, *Materiales);
  EscribirLista(W, *UbisVix);
  EscribirLista(W, *Piezas);
  EscribirLista(W, *Patrones);
  for (const TCole *C : {static_cast<const TCole *>(UbisVix.get()), static_cast<const TCole *>(Piezas.get()),
                         static_cast<const TCole *>(Materiales.get()), static_cast<const TCole *>(Cintas.get()),
                         static_cast<const TCole *>(Grupos.get()), static_cast<const TCole *>(Patrones.get())})
    W.WriteInteger(C->GetIDActual());
  W.WriteString(Plantilla);
  W.WriteString(Notas);
  W.WriteString(OtrosDatos);
  std::string H;
  for (const std::string &L : Historia)
    H += L + "\r\n";
  W.WriteString(H);
}

void TVix::Read(TReader &R, int32_t) {
  Incluir(eLeyendo);
  struct TFin {
    TVix *V;
    ~TFin() {
      V->FormasTemporales.clear();
      V->Excluir(eLeyendo);
    }
  } Fin{this};
  TLoteCambios Lote(this);

  std::string Magia;
  try {
    Magia = R.ReadString();
  } catch (const std::exception &) {
    throw ETryOldVersion();
  }
  try {
    if (Magia != "DRAVO")
      throw EArchivoCorrupto();
    int32_t V = R.ReadInteger();
    if (V > IDVERSION)
      throw EVersionMasNueva();
    if (V < 0)
      throw EArchivoCorrupto();
    Unidades->Read(R, V);
    Tecnologia->Read(R, V);
    Calculo->Read(R, V);
    Ubicacion->Read(R, V);
    Salida->Read(R, V);
    Diseno->Read(R, V);
    int32_t Red = R.ReadInteger();
    if (Red < rExacto || Red > rTrivial)
      throw EArchivoCorrupto();
    Redondeo = static_cast<TRedondeo>(Red);
    LeerLista(R, *Cintas, V);
    LeerLista(R, *Grupos, V);
    LeerLista(R, *Materiales, V);
    if (V < VersionFormasSeparadas) {
      int32_t N = R.ReadInteger();
      if (N < 0)
        throw EArchivoCorrupto();
      for (int32_t I = 0; I < N; ++I) {
        if (R.FinDeDatos())
          throw EArchivoCorrupto();
        auto F = std::make_unique<TForma>(this);
        F->Read(R, V);
        FormasTemporales.push_back(std::move(F));
      }
    }
    LeerLista(R, *UbisVix, V);
    LeerLista(R, *Piezas, V);
    // The job's placements come before the pieces their poles name.
    for (int32_t I = 1; I <= UbisVix->Contador(); ++I)
      UbisVix->GetItem(I)->ResolverPolos();
    LeerLista(R, *Patrones, V);
    int32_t PatronActual = 1;
    for (TCole *C : {static_cast<TCole *>(UbisVix.get()), static_cast<TCole *>(Piezas.get()),
                     static_cast<TCole *>(Materiales.get()), static_cast<TCole *>(Cintas.get()),
                     static_cast<TCole *>(Grupos.get()), static_cast<TCole *>(Patrones.get())}) {
      int32_t Id = std::max(1, R.ReadInteger());
      C->SetIDActual(Id);
      PatronActual = Id;
    }
    Plantilla = R.ReadString();
    if (GetEsPlantilla())
      Plantilla.clear();
    Notas = R.ReadString();
    OtrosDatos = R.ReadString();
    Historia.clear();
    std::string H = R.ReadString();
    size_t I = 0;
    while (I < H.size()) {
      size_t P = H.find("\r\n", I);
      if (P == std::string::npos) {
        Historia.push_back(H.substr(I));
        break;
      }
      Historia.push_back(H.substr(I, P - I));
      I = P + 2;
    }
    QuitarFiltro();
    // The current pattern must be a visible one; which are visible is known
    // only now, after the filter, not from the visibility the file stored.
    Patrones->SetIDActual(PatronActual);
  } catch (const ETryOldVersion &) {
    throw;
  } catch (const EVersionMasNueva &) {
    throw;
  } catch (const std::exception &) {
    // A wrong tag, the end of the data, a record that refused its values:
    // all of it is a damaged file to the user.
    throw EArchivoCorrupto();
  }
}

std::string TVix::WriteToHexStr() const {
  TWriter W;
  Write(W);
  W.FlushBuffer();
  return BytesAHex(W.Datos());
}

void TVix::ReadFromHexStr(const std::string &Text) {
  TLoteCambios Lote(this);
  Incluir(eLeyendo);
  try {
    Cerrar();
  } catch (...) {
    Excluir(eLeyendo);
    throw;
  }
  Excluir(eLeyendo);
  std::string Bytes = HexABytes(Text);
  TReader R(Bytes);
  Read(R);
}

// --- Job operations -------------------------------------------------------------------------

void TVix::Cerrar() {
  if (Tiene(eCalculando))
    throw EVix(RSFinalizarCalculo.Texto());
  Incluir(eCerrando);
  try {
    TLoteCambios Lote(this);
    Reportes->Limpiar();
    Patrones->Limpiar();
    UbisVix->Limpiar();
    Piezas->Limpiar();
    Materiales->Limpiar();
    Cintas->Limpiar();
    Grupos->Limpiar();
    DescartarFormas();
    ActualizarTotales();
    FechaArchivo = 0;
    OtrosDatos.clear();
    Notas.clear();
  } catch (...) {
    Incluir(eGuardado);
    Excluir(eCerrando);
    throw;
  }
  Incluir(eGuardado);
  Excluir(eCerrando);
  if (AlCerrar)
    AlCerrar();
}

namespace {

double FechaDeArchivo(const std::string &Archivo) {
  std::error_code Ec;
  auto T = std::filesystem::last_write_time(Archivo, Ec);
  if (Ec)
    return 0;
  auto Sistema = std::chrono::file_clock::to_sys(T);
  double Segundos = std::chrono::duration<double>(Sistema.time_since_epoch()).count();
  return Segundos / 86400.0 + 25569.0;
}

std::string LeerTodo(const std::string &Archivo) { return LeerArchivoSeguro(Archivo, RSNoSePuedeAbrir.Texto()); }

// A job is never written in a form its own reader refuses (a value the model
// took but the file cannot hold): the bytes are read back into a scratch job
// before anything reaches the disk, so the file already there survives.
void ComprobarLegible(const std::string &Archivo, std::string_view Datos) {
  TVix Prueba;
  TReader R(Datos);
  try {
    Prueba.Read(R);
  } catch (const std::exception &E) {
    throw EVix(Rtl::Fmt(RSNoSePuedeEscribir.Texto(), Archivo) + ": " + Rtl::Fmt(RSGuardadoIlegible.Texto(), E.what()));
  }
}

} // namespace

void TVix::Abrir(const std::string &NuevoArchivo) {
  Cerrar();
  Archivo = NuevoArchivo;
  if (!NuevoArchivo.empty()) {
    BorrarTemporalesViejos(NuevoArchivo);
    Host().CursorEspera(true);
    Incluir(eCargando);
    try {
      TLoteCambios Lote(this);
      std::string Datos = LeerTodo(NuevoArchivo);
      TReader R(Datos);
      try {
        Read(R);
      } catch (const ETryOldVersion &) {
        if (!LectorFormatoTexto)
          throw EArchivoCorrupto();
        LectorFormatoTexto(*this, NuevoArchivo);
      }
    } catch (...) {
      // A job that failed to load must look like no file at all: emptied and
      // unnamed, so that a plain save can overwrite neither the file it came
      // from nor the one it held before.
      Excluir(eCargando);
      Host().CursorEspera(false);
      Archivo.clear();
      try {
        Cerrar();
      } catch (...) {
      }
      Incluir(eGuardado);
      throw;
    }
    Excluir(eCargando);
    Host().CursorEspera(false);
    FechaArchivo = FechaDeArchivo(NuevoArchivo);
  }
  Incluir(eGuardado);
  NotificarCambio();
  if (AlCargar)
    AlCargar();
}

void TVix::Nuevo(const std::string &NuevaPlantilla) {
  std::error_code Ec;
  if (NuevaPlantilla.empty() || !std::filesystem::is_regular_file(NuevaPlantilla, Ec))
    return;
  TEventoNotificar Guardado = std::move(AlCargar);
  AlCargar = nullptr;
  auto Rebind = [&] {
    AlCargar = std::move(Guardado);
    if (AlCargar)
      AlCargar();
  };
  try {
    Abrir(NuevaPlantilla);
  } catch (...) {
    Rebind();
    throw;
  }
  Archivo.clear();
  FechaArchivo = 0;
  Plantilla = NuevaPlantilla;
  Rebind();
}

void TVix::Renombrar(const std::string &NuevoArchivo) {
  if (NuevoArchivo.empty() || Texto::MismoTexto(NuevoArchivo, Archivo))
    return;
  Archivo = NuevoArchivo;
  VersionVieja = false;
  if (AlRenombrar)
    AlRenombrar();
}

void TVix::Guardar(const std::string &NuevoArchivo) {
  if (VersionVieja && (NuevoArchivo.empty() || Texto::MismoTexto(NuevoArchivo, Archivo)) &&
      Host().MsgConfirmar(RSSobreescribirViejo.Texto(), mrNo, false) != mrYes)
    throw EVix(RSCanceladoUsuario.Texto());
  TWriter W;
  Write(W);
  W.FlushBuffer();
  ComprobarLegible(!NuevoArchivo.empty() ? NuevoArchivo : !Archivo.empty() ? Archivo : GetNombre(), W.Datos());
  if (!NuevoArchivo.empty())
    Renombrar(NuevoArchivo);
  else if (Archivo.empty())
    Renombrar(GetNombre());
  GuardarArchivoSeguro(Archivo, W.Datos(), RSNoSePuedeEscribir.Texto());
  VersionVieja = false;
  Incluir(eGuardado);
  if (AlGuardar)
    AlGuardar();
}
