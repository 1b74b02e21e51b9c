// PartesLibro.h - workbooks made from their XML parts, so that the workbook
// fuzzer mutates the parts' text and the tests can write any book they need.
//
// A parts image is a list of parts separated by NUL bytes; a part is its
// name in the archive, a line end, and its content.
#pragma once

#include <zip.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace PartesLibro {

using TPartes = std::vector<std::pair<std::string, std::string>>;

// The parts of an image; a part without a name line is left out.
inline TPartes Partes(std::string_view Imagen) {
  TPartes R;
  while (!Imagen.empty()) {
    size_t Fin = Imagen.find('\0');
    std::string_view Parte = Imagen.substr(0, Fin);
    Imagen = Fin == std::string_view::npos ? std::string_view() : Imagen.substr(Fin + 1);
    size_t Linea = Parte.find('\n');
    if (Linea == std::string_view::npos || Linea == 0)
      continue;
    R.emplace_back(std::string(Parte.substr(0, Linea)), std::string(Parte.substr(Linea + 1)));
  }
  return R;
}

inline std::string Imagen(const TPartes &P) {
  std::string R;
  for (const auto &[Nombre, Contenido] : P)
    R += (R.empty() ? "" : std::string(1, '\0')) + Nombre + "\n" + Contenido;
  return R;
}

// The zip archive of the parts, stored without compression, in memory. A
// part whose name the archive refuses is left out; empty on failure.
inline std::string Zip(const TPartes &P) {
  zip_error_t Error;
  zip_error_init(&Error);
  zip_source_t *Fuente = zip_source_buffer_create(nullptr, 0, 0, &Error);
  zip_error_fini(&Error);
  if (!Fuente)
    return {};
  zip_error_init(&Error);
  zip_t *Z = zip_open_from_source(Fuente, ZIP_TRUNCATE, &Error);
  zip_error_fini(&Error);
  if (!Z) {
    zip_source_free(Fuente);
    return {};
  }
  zip_source_keep(Fuente);
  for (const auto &[Nombre, Contenido] : P) {
    zip_source_t *S = zip_source_buffer(Z, Contenido.data(), Contenido.size(), 0);
    if (!S)
      continue;
    zip_int64_t I = zip_file_add(Z, Nombre.c_str(), S, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (I < 0) {
      zip_source_free(S);
      continue;
    }
    zip_set_file_compression(Z, static_cast<zip_uint64_t>(I), ZIP_CM_STORE, 0);
  }
  std::string R;
  if (zip_close(Z) != 0) {
    zip_discard(Z);
    zip_source_free(Fuente);
    return {};
  }
  zip_stat_t Info;
  if (zip_source_stat(Fuente, &Info) == 0 && zip_source_open(Fuente) == 0) {
    R.resize(static_cast<size_t>(Info.size));
    zip_int64_t N = zip_source_read(Fuente, R.data(), R.size());
    R.resize(N > 0 ? static_cast<size_t>(N) : 0);
    zip_source_close(Fuente);
  }
  zip_source_free(Fuente);
  return R;
}

// The parts a book needs around one sheet and its shared strings.
inline TPartes LibroMinimo(const std::string &Hoja, const std::string &Textos) {
  return {
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"xl/workbook.xml",
       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
       "<sheets><sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
       "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + Hoja +
           "</sheetData></worksheet>"},
      {"xl/sharedStrings.xml",
       "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + Textos + "</sst>"},
  };
}

} // namespace PartesLibro
