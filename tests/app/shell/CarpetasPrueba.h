// CarpetasPrueba.h - the engine's folders for a test program that starts Dravo.
#pragma once

#include "model/Inicio.h"
#include "model/VixTypes.h"
#include "shell/ServiciosQt.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The engine fixes its folders once per process: they point into a folder of
// the test, so that nothing of the user's (a default.tesk) takes part.
inline void IniciarMotorEnCarpeta(const QTemporaryDir &Datos) {
  QVERIFY(Datos.isValid());
  qputenv("XDG_DATA_HOME", Datos.filePath("data").toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", Datos.filePath("docs").toUtf8());
  IniciarMotor();
  QVERIFY(QDir().mkpath(QString::fromStdString(MyAppDataPath)));
}

// The services of a test of windows without the whole program: its settings
// (and, ConDatos, the engine's data) in Carpeta, every question answered with
// its default.
inline std::unique_ptr<TServiciosQt> ServiciosEnCarpeta(const QTemporaryDir &Carpeta, bool ConDatos) {
  qputenv("XDG_CONFIG_HOME", Carpeta.filePath("config").toUtf8());
  if (ConDatos)
    qputenv("XDG_DATA_HOME", Carpeta.filePath("data").toUtf8());
  IniciarMotor();
  auto Servicios = std::make_unique<TServiciosQt>();
  Servicios->Responder = [](char, const std::string &, int Defecto, bool) { return Defecto; };
  return Servicios;
}
