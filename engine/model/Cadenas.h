// Cadenas.h - the engine's string tables and the interface language.
//
// Display names of enumerated values, the parameter names of reference and
// label formats, calculation phases and processes: filled at start-up from
// the translatable texts, and again after the interface language changes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

struct TCadenas {
  std::array<std::string, 4> Unidades;
  std::array<std::array<std::string, 9>, 4> Precisiones;
  std::array<std::string, 9> SimbolosUM;
  std::array<std::string, 3> SimbolosUC;
  std::array<std::string, 14> ParametrosRef;
  std::array<std::string, 14> DescParametrosRef;
  std::array<std::string, 23> ParametrosEti;
  std::array<std::string, 23> DescParametrosEti;
  std::array<std::string, 2> CriteriosOpt;
  std::array<std::string, 2> TiposDravo;
  std::array<std::string, 3> DirsDravo; // by cut direction + 1
  std::array<std::string, 4> CombisGrupo;
  std::array<std::string, 7> TiposStd;
  std::array<std::string, 3> TiposTopol;
  std::array<std::string, 3> TiposRefCon;
  std::array<std::string, 2> TiposSeg;
  std::array<std::string, 2> TiposPolo;
  std::array<std::string, 5> FasesCal;
  std::array<std::string, 17> ProcesosCal;
};

extern TCadenas Cadenas;

// Hooks that other units register to reload their own tables with the
// string tables (the default output formats, the report format names).
using TRecargaCadenas = void (*)();
void RegistrarRecargaCadenas(TRecargaCadenas F);

// Fills Cadenas from the current translatable texts, then runs the registered reloads.
void CargarCadenas();
// CargarCadenas, then the Boolean word lists.
void InicializarCadenas();

// Locale identifier of the installed interface language, from the value
// "Language" of the settings store under Key: ENGLISH 1033, FRENCH 1036,
// GERMAN 1031, ITALIAN 1040, RUSSIAN 1049; anything else 0.
uint32_t GetLCIDInst(const std::string &Key);
void GetLCIDUser(const std::string &Key, uint32_t &LCID);
void SetLCIDUser(const std::string &Key, uint32_t LCID);
// Records the user's language and tells that it takes effect at the next start.
void CambiarIdioma(const std::string &Key, uint32_t LCID);
// Loads the translation of Module (a name such as "dravo" or "vix7") for the
// locale, then the engine's own, then refreshes the tables. Nothing for 0.
void CargarIdioma(uint32_t LCID, const std::string &Module);
// Adds the texts of Module's language module for the locale (the file
// Module.ENU or Module.EN in CarpetaIdiomas, for English) to Textos, by name.
// False when the locale has no abbreviation or no such file reads.
bool LeerModuloIdioma(uint32_t LCID, const std::string &Module, std::map<std::string, std::string> &Textos);
// The three-letter language abbreviation of a locale ("ENU" for 1033).
std::string AbreviaturaIdioma(uint32_t LCID);
// Folder searched for translation files (default: the program's "lang" folder).
extern std::string CarpetaIdiomas;
