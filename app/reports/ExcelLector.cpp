// ExcelLector.cpp - reading ".xlsx" workbooks: the sheets' names and their cell values.
//
// The file may come from anywhere: every size and count is bounded before it
// is used, and a part that does not parse makes the whole book unreadable, so
// that an import never works on half a sheet.
#include "reports/Excel.h"

#include "model/LecturaSegura.h"
#include "model/Recursos.h"
#include "model/Rtl.h"

#include <pugixml.hpp>
#include <zip.h>

#include <charconv>
#include <iterator>
#include <map>

namespace {

const TCadenaRecurso RSXlsNoLeido{"RSXlsNoLeido", "El libro de Excel no se puede leer: %s"};
const TCadenaRecurso RSXlsNoAbierto{"RSXlsNoAbierto", "No se pudo abrir el libro de Excel \"%s\""};
const TCadenaRecurso RSXlsNoEsLibro{"RSXlsNoEsLibro", "no es un libro de Excel (.xlsx)"};
const TCadenaRecurso RSXlsParteFalta{"RSXlsParteFalta", "falta la parte \"%s\""};
const TCadenaRecurso RSXlsParteGrande{"RSXlsParteGrande", "la parte \"%s\" es demasiado grande"};
const TCadenaRecurso RSXlsParteDanada{"RSXlsParteDanada", "la parte \"%s\" está dañada"};
const TCadenaRecurso RSXlsDemasiado{"RSXlsDemasiado", "el libro excede el límite de %s"};

// What a book read here may hold.
constexpr uint64_t MaxArchivo = 64u << 20;  // bytes of the file
constexpr uint64_t MaxParte = 16u << 20;    // uncompressed bytes of one part (its tree takes ten times as much)
constexpr uint64_t MaxTotal = 128u << 20;   // uncompressed bytes of all parts read
constexpr zip_int64_t MaxEntradas = 10000;
constexpr size_t MaxHojas = 1000;
constexpr size_t MaxCeldas = 1000000;
constexpr size_t MaxTextos = 1000000;
// Text held by all the cells: each cell keeps its own copy of a shared
// string, so a small book that names one long string many times would
// otherwise grow without end.
constexpr uint64_t MaxTextoCeldas = 64u << 20;

[[noreturn]] void Fallo(const std::string &Motivo) { throw EExcel(Rtl::Fmt(RSXlsNoLeido.Texto(), Motivo)); }

struct TZip {
  zip_t *Z = nullptr;
  uint64_t Leido = 0;
  ~TZip() {
    if (Z)
      zip_discard(Z);
  }

  // The part's bytes; false when the archive has no such entry.
  bool Leer(const std::string &Nombre, std::string &Datos) {
    zip_int64_t I = zip_name_locate(Z, Nombre.c_str(), ZIP_FL_NOCASE);
    if (I < 0)
      return false;
    zip_file_t *F = zip_fopen_index(Z, static_cast<zip_uint64_t>(I), 0);
    if (!F)
      Fallo(Rtl::Fmt(RSXlsParteDanada.Texto(), Nombre));
    Datos.clear();
    char Bufer[65536];
    bool Error = false;
    for (;;) {
      zip_int64_t N = zip_fread(F, Bufer, sizeof Bufer);
      if (N < 0) {
        Error = true;
        break;
      }
      if (N == 0)
        break;
      // The stored size may lie: count what really comes out.
      Leido += static_cast<uint64_t>(N);
      if (Datos.size() + static_cast<size_t>(N) > MaxParte || Leido > MaxTotal) {
        zip_fclose(F);
        Fallo(Rtl::Fmt(RSXlsParteGrande.Texto(), Nombre));
      }
      Datos.append(Bufer, static_cast<size_t>(N));
    }
    zip_fclose(F);
    if (Error)
      Fallo(Rtl::Fmt(RSXlsParteDanada.Texto(), Nombre));
    return true;
  }

  void Xml(const std::string &Nombre, pugi::xml_document &Doc, bool Requerida = true) {
    std::string Datos;
    if (!Leer(Nombre, Datos)) {
      if (Requerida)
        Fallo(Rtl::Fmt(RSXlsParteFalta.Texto(), Nombre));
      return;
    }
    if (!Doc.load_buffer(Datos.data(), Datos.size(), pugi::parse_default, pugi::encoding_utf8))
      Fallo(Rtl::Fmt(RSXlsParteDanada.Texto(), Nombre));
  }
};

// Element names without their namespace prefix, as writers differ in prefixes.
std::string_view Local(const pugi::xml_node &N) {
  std::string_view S = N.name();
  size_t P = S.find(':');
  return P == std::string_view::npos ? S : S.substr(P + 1);
}

pugi::xml_node Hijo(const pugi::xml_node &N, std::string_view Nombre) {
  for (pugi::xml_node H : N.children())
    if (Local(H) == Nombre)
      return H;
  return {};
}

std::string_view Atributo(const pugi::xml_node &N, std::string_view Nombre) {
  for (pugi::xml_attribute A : N.attributes()) {
    std::string_view S = A.name();
    size_t P = S.find(':');
    if ((P == std::string_view::npos ? S : S.substr(P + 1)) == Nombre)
      return A.value();
  }
  return {};
}

// The text of a string item: <t>, or the runs <r><t> one after another.
std::string TextoDe(const pugi::xml_node &Item) {
  std::string R;
  for (pugi::xml_node H : Item.children()) {
    if (Local(H) == "t")
      R += H.text().get();
    else if (Local(H) == "r")
      if (pugi::xml_node T = Hijo(H, "t"))
        R += T.text().get();
    if (R.size() > MaxLargoTextoCelda)
      R.resize(MaxLargoTextoCelda);
  }
  return R;
}

// A part's target as an archive name: relative to "xl/", or absolute from the root.
std::string RutaParte(std::string_view Destino) {
  // Other forms ("../") name no part of a workbook and are simply not found.
  return Destino.starts_with('/') ? std::string(Destino.substr(1)) : "xl/" + std::string(Destino);
}

Variant ValorCelda(const pugi::xml_node &C, const std::vector<std::string> &Textos) {
  std::string_view T = Atributo(C, "t");
  pugi::xml_node V = Hijo(C, "v");
  if (T == "inlineStr")
    if (pugi::xml_node Is = Hijo(C, "is"))
      return Variant(TextoDe(Is));
  if (!V)
    return Variant();
  std::string_view S = V.text().get();
  if (T == "s") {
    size_t I = 0;
    auto [Fin, Err] = std::from_chars(S.data(), S.data() + S.size(), I);
    if (Err != std::errc() || Fin != S.data() + S.size() || I >= Textos.size())
      return Variant();
    return Variant(Textos[I]);
  }
  if (T == "str" || T == "e")
    return Variant(std::string(S.substr(0, MaxLargoTextoCelda)));
  if (T == "b")
    return Variant(S == "1" || S == "true");
  double D = 0;
  if (!Rtl::TryStrToFloat(S, D))
    return Variant(std::string(S.substr(0, MaxLargoTextoCelda)));
  return Variant(D);
}

// What the cells read so far hold, against the book's bounds.
struct TCarga {
  size_t Celdas = 0;
  uint64_t Texto = 0;
};

void LeerHoja(TZip &Zip, const std::string &Parte, const std::vector<std::string> &Textos, THojaXls &Hoja,
              TCarga &Carga) {
  pugi::xml_document Doc;
  Zip.Xml(Parte, Doc);
  pugi::xml_node Datos = Hijo(Hijo(Doc, "worksheet"), "sheetData");
  int32_t Fila = 0;
  for (pugi::xml_node R : Datos.children()) {
    if (Local(R) != "row")
      continue;
    std::string_view Num = Atributo(R, "r");
    int32_t N = 0;
    Fila = !Num.empty() && Rtl::TryStrToInt(Num, N) ? N : Fila + 1;
    if (Fila < 1 || Fila > MaxFilasXls)
      Fallo(Rtl::Fmt(RSXlsParteDanada.Texto(), Parte));
    int32_t Columna = 0;
    for (pugi::xml_node C : R.children()) {
      if (Local(C) != "c")
        continue;
      std::string_view Ref = Atributo(C, "r");
      int32_t F = 0, Col = 0;
      if (Ref.empty()) {
        Col = Columna + 1;
        F = Fila;
      } else if (!LeerNombreCelda(Ref, F, Col) || F != Fila) {
        Fallo(Rtl::Fmt(RSXlsParteDanada.Texto(), Parte));
      }
      if (Col > MaxColumnasXls)
        Fallo(Rtl::Fmt(RSXlsParteDanada.Texto(), Parte));
      Columna = Col;
      Variant V = ValorCelda(C, Textos);
      if (V.EsVacio())
        continue;
      if (++Carga.Celdas > MaxCeldas)
        Fallo(Rtl::Fmt(RSXlsDemasiado.Texto(), Rtl::IntToStr(static_cast<int64_t>(MaxCeldas)) + " celdas"));
      if (V.EsTexto() && (Carga.Texto += V.RawString().size()) > MaxTextoCeldas)
        Fallo(Rtl::Fmt(RSXlsDemasiado.Texto(),
                       Rtl::IntToStr(static_cast<int64_t>(MaxTextoCeldas >> 20)) + " MB de texto en las celdas"));
      Hoja.PonerValor(F, Col, V);
    }
  }
}

} // namespace

std::unique_ptr<TLibroXls> LeerLibroXlsx(std::string_view Datos) {
  if (Datos.size() > MaxArchivo)
    Fallo(Rtl::Fmt(RSXlsDemasiado.Texto(), Rtl::IntToStr(static_cast<int64_t>(MaxArchivo >> 20)) + " MB"));
  zip_error_t Error;
  zip_error_init(&Error);
  zip_source_t *Fuente = zip_source_buffer_create(Datos.data(), Datos.size(), 0, &Error);
  if (!Fuente) {
    zip_error_fini(&Error);
    Fallo(RSXlsNoEsLibro.Texto());
  }
  TZip Zip;
  Zip.Z = zip_open_from_source(Fuente, ZIP_RDONLY, &Error);
  zip_error_fini(&Error);
  if (!Zip.Z) {
    zip_source_free(Fuente);
    Fallo(RSXlsNoEsLibro.Texto());
  }
  if (zip_get_num_entries(Zip.Z, 0) <= 0)
    Fallo(RSXlsNoEsLibro.Texto());
  if (zip_get_num_entries(Zip.Z, 0) > MaxEntradas)
    Fallo(Rtl::Fmt(RSXlsDemasiado.Texto(), Rtl::IntToStr(static_cast<int64_t>(MaxEntradas)) + " partes"));

  // Relations of the workbook: id -> part.
  std::map<std::string, std::string, std::less<>> Destinos;
  std::string PartesTextos;
  {
    pugi::xml_document Rels;
    Zip.Xml("xl/_rels/workbook.xml.rels", Rels);
    for (pugi::xml_node R : Hijo(Rels, "Relationships").children()) {
      if (Local(R) != "Relationship")
        continue;
      std::string Destino = RutaParte(Atributo(R, "Target"));
      Destinos[std::string(Atributo(R, "Id"))] = Destino;
      if (std::string_view(Atributo(R, "Type")).ends_with("/sharedStrings"))
        PartesTextos = Destino;
    }
  }

  std::vector<std::string> Textos;
  if (!PartesTextos.empty()) {
    pugi::xml_document Doc;
    Zip.Xml(PartesTextos, Doc, false);
    for (pugi::xml_node Si : Hijo(Doc, "sst").children()) {
      if (Local(Si) != "si")
        continue;
      if (Textos.size() >= MaxTextos)
        Fallo(Rtl::Fmt(RSXlsDemasiado.Texto(), Rtl::IntToStr(static_cast<int64_t>(MaxTextos)) + " textos"));
      Textos.push_back(TextoDe(Si));
    }
  }

  pugi::xml_document Libro;
  Zip.Xml("xl/workbook.xml", Libro);
  pugi::xml_node Raiz = Hijo(Libro, "workbook");
  auto L = std::make_unique<TLibroXls>();
  TCarga Carga;
  for (pugi::xml_node S : Hijo(Raiz, "sheets").children()) {
    if (Local(S) != "sheet")
      continue;
    if (static_cast<size_t>(L->ContadorHojas()) >= MaxHojas)
      Fallo(Rtl::Fmt(RSXlsDemasiado.Texto(), Rtl::IntToStr(static_cast<int64_t>(MaxHojas)) + " hojas"));
    std::string Nombre(Atributo(S, "name"));
    auto D = Destinos.find(Atributo(S, "id"));
    if (D == Destinos.end())
      Fallo(Rtl::Fmt(RSXlsParteFalta.Texto(), Nombre));
    std::string Invalido = L->NombreInvalido(Nombre);
    if (!Invalido.empty())
      Fallo(Invalido);
    THojaXls &H = L->AgregarHoja(Nombre);
    // Chart sheets and the like have no cells.
    if (std::string_view(D->second).find("worksheets/") != std::string_view::npos)
      LeerHoja(Zip, D->second, Textos, H, Carga);
  }
  if (L->ContadorHojas() == 0)
    Fallo(RSXlsNoEsLibro.Texto());
  int32_t Activa = 0;
  pugi::xml_node Vista = Hijo(Hijo(Raiz, "bookViews"), "workbookView");
  std::string_view Tab = Atributo(Vista, "activeTab");
  L->SetHojaActiva(!Tab.empty() && Rtl::TryStrToInt(Tab, Activa) ? Activa + 1 : 1);
  L->Modificado = false;
  return L;
}

std::unique_ptr<TLibroXls> LeerArchivoXlsx(const std::string &Archivo) {
  std::string Datos;
  try {
    Datos = LeerArchivoSeguro(Archivo, RSXlsNoAbierto.Texto(), MaxArchivo);
  } catch (const EExcel &) {
    throw;
  } catch (const EVix &E) {
    // The workbook layer's own exception, with the system's reason.
    throw EExcel(E.what());
  }
  return LeerLibroXlsx(Datos);
}
