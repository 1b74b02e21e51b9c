// ArchivoEntorno.h - environment files (".enq"): the settings record and the
// field masks the user changed, to carry one user's layout elsewhere.
//
// Little-endian: the magic (a length byte 17 and "EntornoDeDravo700"), the
// record length (16 bits) and the record, then entries of a 32-bit field
// code, a 16-bit text length and the mask's stored text in Windows-1252.
#pragma once

#include "shell/Entorno.h"
#include "shell/Mascaras.h"

#include <string>

// The whole record and every mask in state "changed", in list order.
std::string TextoArchivoEntorno(const TEntorno &Entorno, const TFieldSpace &Mascaras);
// Reads a whole file's bytes into the record and the masks: the masks go back
// to their defaults and take the file's texts. A file that is not an
// environment written by the program (wrong magic, a record longer than 768
// bytes, an entry cut short or a text that is no mask) raises EVix with
// "El archivo no contiene un entorno válido" and changes nothing.
void LeerTextoEntorno(const std::string &Datos, TEntorno &Entorno, TFieldSpace &Mascaras);

void EscribirArchivoEntorno(const std::string &Archivo, const TEntorno &Entorno, const TFieldSpace &Mascaras);
void LeerArchivoEntorno(const std::string &Archivo, TEntorno &Entorno, TFieldSpace &Mascaras);
