// ProgramaPrueba.h - the whole program for a test that walks it as a user
// does: its own configuration folder, messages recorded, questions answered
// from a queue; and the sample job of a cabinet.
#pragma once

#include "shell/Arranque.h"
#include "shell/ChildWin.h"
#include "shell/MDIChild.h"
#include "shell/MainForm.h"

#include "model/Material.h"
#include "model/Pieza.h"
#include "model/VixTypes.h"
#include "model/Vixorio.h"

#include <QTemporaryDir>
#include <QtTest>

#include <deque>
#include <memory>

namespace {

// One program with its own configuration folder; questions get the answers queued.
struct TPrograma {
  QTemporaryDir Carpeta;
  std::deque<int> Respuestas;
  QStringList Mostrados;
  std::unique_ptr<TArranque> Arranque;

  TPrograma() {
    qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
    Arranque = std::make_unique<TArranque>(QStringList{});
    Arranque->Servicios().Responder = [this](char Tipo, const std::string &Msg, int Defecto, bool) {
      Mostrados << QString(QChar(Tipo)) + QString::fromStdString(Msg);
      if (Tipo != '?' || Respuestas.empty())
        return Tipo == '?' ? Defecto : static_cast<int>(mrOk);
      int R = Respuestas.front();
      Respuestas.pop_front();
      return R;
    };
    Principal().show();
  }
  ~TPrograma() {
    // No calculation may outlive its program.
    for (TMDIChild *V : Principal().Ventanas())
      (void)QTest::qWaitFor([V] { return !V->Vix().Tiene(eOptimizando | eCalculando); }, 60000);
    Respuestas.assign(16, mrNo);
    Principal().Salir();
  }
  TMainForm &Principal() { return Arranque->Principal(); }
  QString Ruta(const QString &Nombre) const { return Carpeta.filePath(Nombre); }
  bool Disponible(const char *Nombre) {
    Principal().ActualizarAcciones();
    QAction *A = Principal().Accion(Nombre);
    return A && A->isEnabled();
  }
  void Accion(const char *Nombre) {
    QVERIFY2(Disponible(Nombre), Nombre);
    Principal().Accion(Nombre)->trigger();
  }
};

// The cabinet of the sample: two boards, five kinds of pieces.
void LlenarMuestra(TVix &V) {
  for (float Ancho : {1830.f, 1220.f}) {
    TMaterial *M = V.GetMateriales()->Agregar();
    M->SetLargo(2440);
    M->SetAncho(Ancho);
    M->SetCantidad(5);
  }
  struct {
    float Largo, Ancho;
    int Cantidad;
  } Piezas[] = {{720, 560, 4}, {764, 560, 2}, {762, 540, 4}, {716, 396, 4}, {796, 716, 2}};
  for (const auto &P : Piezas) {
    TPieza *Pz = V.GetPiezas()->Agregar();
    Pz->SetLargo(P.Largo);
    Pz->SetAncho(P.Ancho);
    Pz->SetCantidad(P.Cantidad);
  }
}

} // namespace
