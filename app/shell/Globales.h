// Globales.h - the program's settings in memory and their store.
//
// One record, three recent-file lists and the field masks live from start-up
// to the end of the process; they are read once from the settings store and
// written back once, when the program ends.
#pragma once

#include "shell/Entorno.h"
#include "shell/Mascaras.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QSettings;

using TListaArchivos = std::vector<std::string>;

struct TGlobales {
  uint32_t IdiomaInterfaz = 0; // LCID, 0 the built-in Spanish
  TEntorno Entorno;
  TEntorno::TContexto Contexto;
  TListaArchivos RecientesVix, RecientesTeskal, RecientesRep;
  TFieldSpace Mascaras;
  // The paper last chosen in a page set-up, which new jobs and reports take:
  // a printer's paper number (0: none chosen, the system's locale decides)
  // and, for a custom one, its millimetres.
  int32_t Papel = 0;
  double PapelLargo = 0, PapelAncho = 0;
};

TGlobales &Globales();

// The settings store of the user: the file "Tarvelo/Dravo 7.ini" in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
QString RutaAjustes();

// Start-up of the settings: language, record, lists, masks (all of them).
void IniciarGlobales();
// End of the process: the record, the lists and the changed masks go to the store.
void FinalizarGlobales();

void LeerEntorno(TGlobales &G, QSettings &S);
// The paper of the settings, or the system's, as the default of new jobs and reports.
void AplicarPapel(const TGlobales &G);
// A page set-up chose this paper: the settings keep it and new jobs and reports take it.
void ElegirPapel(int32_t Codigo, double Largo, double Ancho);
void GuardarEntorno(const TGlobales &G, QSettings &S);
void LeerListaArchivos(QSettings &S, const QString &Subclave, TListaArchivos &Lista);
void GuardarListaArchivos(QSettings &S, const QString &Subclave, const TListaArchivos &Lista);
// One mask by its code, as a job window asks when it binds a field.
void LeerMascaras(TFieldSpace &Espacio, QSettings &S, uint32_t Codigo);
// Every stored mask. Saving rewrites the whole "Fields" store from memory, so
// a mask not read here would be lost at the next exit.
void LeerTodasLasMascaras(TFieldSpace &Espacio, QSettings &S);
void GuardarMascaras(const TFieldSpace &Espacio, QSettings &S);

// Recent-file lists: at most 20 entries, newest first.
constexpr int MaxRecientes = 20;
void AddRecentFile(const std::string &Archivo, TListaArchivos &Lista);
void DelRecentFile(const std::string &Archivo, TListaArchivos &Lista);
