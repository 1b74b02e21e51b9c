// TeskalTipos.h - creating and testing the engine's own kinds of script value.
//
// Job objects, windows and open files are named weakly: a value outlives what
// it names and then reads as gone. Each creator gives the empty value for none.
#pragma once

#include "model/VixProps.h"
#include "script/VarVec.h"

inline void VarDravoObjCreate(IDravo *Obj, Variant &V) { V = Variant::Objeto(Obj); }
inline bool VarIsDravoObj(const Variant &V) { return V.GetTipo() == TTipoVar::DravoObj; }
inline void VarDravoWinCreate(IVentanaDravo *Win, Variant &V) { V = Variant::Ventana(Win); }
inline bool VarIsDravoWin(const Variant &V) { return V.GetTipo() == TTipoVar::DravoWin; }
inline void VarTeskalFileCreate(IArchivoTeskal *F, Variant &V) { V = Variant::Archivo(F); }
inline bool VarIsTeskalFile(const Variant &V) { return V.GetTipo() == TTipoVar::TeskalFile; }
inline void VarTeskalRefCreate(int32_t Indice, Variant &V) { V = Variant::RefTeskal(Indice); }
inline bool VarIsTeskalRef(const Variant &V) { return V.GetTipo() == TTipoVar::TeskalRef; }
// Kind 'P' built-in, 'G' getter, 'S' setter, 'U' user function, 'E' plug-in.
inline void VarTeskalFunCreate(char Tipo, int32_t Indice, Variant &V) { V = Variant::FunTeskal(Tipo, Indice); }
inline bool VarIsTeskalFun(const Variant &V) { return V.GetTipo() == TTipoVar::TeskalFun; }
