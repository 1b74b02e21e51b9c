// TeskalArchivo.h - an open text file of a script (ABREFICH and its family).
//
// The interpreter's open-file list owns the file; script values name it
// weakly, so a closed file's values fail with "Tipo de dato incorrecto".
#pragma once

#include "script/Teskal.h"

#include <cstdio>
#include <string>

class TTeskal::TArchivo : public IArchivoTeskal {
public:
  // Modo 'R' reads, 'W' creates or empties, 'A' appends. Raises the file
  // error of the system when the file cannot be opened.
  TArchivo(const std::string &Ruta, char Modo);
  ~TArchivo() override;
  std::string NombreArchivo() const override { return FRuta; }

  // The next byte, or -1 at the end.
  int LeerByte();
  // The next line without its CR, LF or CR LF; false at the end with nothing read.
  bool LeerLinea(std::string &Linea);
  void Escribir(const std::string &Bytes);

private:
  void ComprobarLectura() const;
  void ComprobarEscritura() const;

  std::string FRuta;
  char FModo;
  std::FILE *F = nullptr;
};
