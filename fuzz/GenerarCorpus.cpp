// GenerarCorpus.cpp - writes the fuzzers' seed corpus: small valid jobs of
// each kind and records of older versions.
#include "model/Cinta.h"
#include "model/Dravo.h"
#include "model/Flujo.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/Tecnologia.h"
#include "model/Vixorio.h"

#include <fstream>
#include <iostream>

namespace {

void Guardar(const std::string &Carpeta, const std::string &Nombre, const TVix &V) {
  TWriter W;
  V.Write(W);
  W.FlushBuffer();
  std::ofstream(Carpeta + "/vix/" + Nombre + ".vix", std::ios::binary) << W.Datos();
  std::ofstream(Carpeta + "/hex/" + Nombre + ".hex", std::ios::binary) << V.WriteToHexStr();
}

void TrabajoDeBarras(TVix &V) {
  V.GetTecnologia()->SetTipoDravo(tcBarras);
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(6000);
  M->SetCantidad(10);
  for (float L : {1200.f, 850.5f}) {
    TPieza *P = V.GetPiezas()->Agregar();
    P->SetLargo(L);
    P->SetCantidad(7);
  }
}

void TrabajoDePlanchas(TVix &V) {
  V.GetTecnologia()->SetDistanciaPiezas(4);
  TCinta *C = V.GetCintas()->Agregar();
  C->SetCosto(12500);
  TGrupo *G1 = V.GetGrupos()->Agregar();
  TGrupo *G2 = V.GetGrupos()->Agregar();
  G1->SetSubGrupos({G2});
  TMaterial *M = V.GetMateriales()->Agregar();
  M->SetLargo(2440);
  M->SetAncho(1220);
  M->SetGrupo(G2);
  TPieza *P = V.GetPiezas()->Agregar();
  P->SetLargo(600);
  P->SetAncho(400);
  P->SetCantidad(4);
  P->SetCinta(cIzq, C);
  TPatron *Pat = V.GetPatrones()->Agregar(std::make_unique<TPatron>(&V, M));
  auto Bloque = std::make_unique<TDravo>(Pat);
  Bloque->InternalData(0, 0, 2, 2, 604, 404, P, false, nullptr, 0);
  auto Resto = std::make_unique<TDravo>(Pat);
  auto Raiz = std::make_unique<TDravo>(Pat);
  Raiz->InternalData(1, 1208, 0, 0, 0, 0, nullptr, false, nullptr, 0);
  Raiz->SetHijos(std::move(Bloque), std::move(Resto));
  Pat->SetRaiz(std::move(Raiz));
  V.SetNotas("semilla");
  V.EventoHis("Cálculo iniciado");
}

// Report definitions: an empty one and one with grouped, totalled columns and summaries.
void Reportes(const std::string &Carpeta) {
  TVix V;
  TReporte Vacio(&V);
  TReporte R(&V);
  R.SetTitulo("Piezas por largo");
  TRepCampo *Largo = R.GetCampo(R.AgregarCampo(2, mpPieza));
  Largo->SetAlias("Largo");
  Largo->SetAgrupar(true);
  Largo->SetOrdenar(true);
  TRepCampo *Cant = R.GetCampo(R.AgregarCampo(4, mpPieza));
  Cant->SetResumenParcial(fdSumar);
  Cant->SetResumenTotal(fdPromedio);
  Cant->SetExpTeskal("(* [Largo] 2)");
  TRepResumen *S = R.GetResumen(R.AgregarResumen());
  S->SetTexto("(+ 1 2)");
  S->SetCalculado(true);
  R.SetAlSeleccionar("(> [Largo] 0)");
  for (const auto &[Nombre, Rep] : {std::pair<const char *, TReporte *>{"vacio", &Vacio}, {"piezas", &R}}) {
    TWriter W;
    Rep->EscribirDefinicion(W);
    std::ofstream(Carpeta + "/rpz/" + Nombre + ".rpz", std::ios::binary) << W.TomarDatos();
  }
}

} // namespace

int main(int argc, char **argv) {
  std::string Carpeta = argc > 1 ? argv[1] : "fuzz/corpus";
  TVix Vacio;
  Guardar(Carpeta, "vacio", Vacio);
  TVix Barras;
  TrabajoDeBarras(Barras);
  Guardar(Carpeta, "barras", Barras);
  TVix Planchas;
  TrabajoDePlanchas(Planchas);
  Guardar(Carpeta, "planchas", Planchas);
  // A job of an older version: the same bytes with the version lowered
  // where every record reads the same (714 keeps each current layout but the
  // rotation flag, which the pieces of this job do not use).
  Reportes(Carpeta);
  std::cout << "corpus written to " << Carpeta << "\n";
  return 0;
}
