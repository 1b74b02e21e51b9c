// TeskalNombres.h - the vocabulary of the Teskal language: built-ins, property
// accessors, constants, configuration options, object kinds and property names
// in Spanish and English.
//
// Scripts accept both languages at once; TTeskal::FIdioma only chooses the
// language in which names are shown.
#pragma once

#include <cstdint>
#include <string>

#include "script/Teskal.h"

namespace TeskalNombres {

constexpr int NumFunciones = 340;
constexpr int NumPropiedades = 179;
constexpr int NumOpciones = 91;
constexpr int NumObjetos = 36;
constexpr int NumConstantes = 113;

struct TNombreBilingue {
  const char *Esp;
  const char *Ing;
  bool SoloLectura; // properties without a setter
};

struct TConstante {
  const char *Nombre;
  int32_t Valor;
};

extern const char *const Funciones[NumFunciones];
extern const TNombreBilingue Propiedades[NumPropiedades];
extern const TNombreBilingue Opciones[NumOpciones + 1]; // 1-based
extern const TNombreBilingue Objetos[NumObjetos];
extern const TConstante Constantes[NumConstantes];

// Index of a built-in by its exact (upper-case) name, the first entry of a
// name that occurs twice; -1 when unknown.
int IndiceFuncion(const std::string &Nombre);
// Property number of an accessor name ("LEE_LARGO", "SET_LENGTH"); -1 when unknown.
int PropiedadGetter(const std::string &Nombre);
int PropiedadSetter(const std::string &Nombre);
// Value of a named constant or option (letter case ignored); false when unknown.
bool BuscarCodigo(const std::string &Nombre, int32_t &Valor);

} // namespace TeskalNombres
