// CarpetasPrueba.h - the engine's folders for a test program that starts Dravo.
#pragma once

#include "model/Inicio.h"
#include "model/VixTypes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The engine fixes its folders once per process: they point into a folder of
// the test, so that nothing of the user's (a default.tesk) takes part.
inline void IniciarMotorEnCarpeta(const QTemporaryDir &Datos) {
  QVERIFY(Datos.isValid());
  qputenv("XDG_DATA_HOME", Datos.filePath("data").toUtf8());
  qputenv("XDG_DOCUMENTS_DIR", Datos.filePath("docs").toUtf8());
  IniciarMotor();
  QVERIFY(QDir().mkpath(QString::fromStdString(MyAppDataPath)));
}
