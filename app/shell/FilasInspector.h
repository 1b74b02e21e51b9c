// FilasInspector.h - what the job window's parts share about the rows of
// its inspectors: rows laid out by hand, and the columns that start hidden.
#pragma once

#include "grid/Inspector.h"

#include <cstdint>
#include <initializer_list>
#include <set>

// A row of an inspector laid out by hand: its caption, the dotted field name
// its code comes from, its style, its level and whether zeros show.
struct TFilaInspector {
  const char *Nombre;
  const char *NombreID;
  TEstiloProp Estilo;
  int32_t Nivel;
  bool Nulos;
  int32_t Codigo = -1; // a computed row's own negative code
};

// The inspector's rows become exactly these, each with its design as default.
inline void CrearFilasInspector(TMiInspector *Ins, std::initializer_list<TFilaInspector> Filas) {
  Ins->ComenzarActualizacion();
  Ins->LimpiarPropiedades();
  for (const TFilaInspector &F : Filas) {
    TPropiedad *P = Ins->AgregarPropiedad(F.Nombre, -1, F.Estilo, F.Nivel);
    P->NombreID = F.NombreID ? F.NombreID : "";
    P->SetNulos(F.Nulos);
    if (F.Codigo < -1)
      P->SetIDUsuario(F.Codigo);
    P->GuardarDefecto();
  }
  Ins->FinalizarActualizacion();
}

// Property numbers whose generated columns start hidden.
inline bool OcultoPorDefecto(int32_t Codigo) {
  static const std::set<int32_t> Ocultos{7,   8,   9,   10,  11,  13,  16,  17,  21,  29,  30,  34,  35,  36,  37,
                                         38,  39,  46,  54,  55,  56,  57,  75,  88,  106, 108, 111, 112, 113, 114,
                                         118, 121, 122, 123, 127, 157, 168, 173, 174, 175, 176, 177, 178};
  return Ocultos.count(Codigo & 0xFF) != 0;
}
