// LibrosPrueba.h - workbooks read and written by Debian's openpyxl, the
// independent reader of what the program writes.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include <stdexcept>

namespace LibrosPrueba {

inline QByteArray Python(const QStringList &Argumentos) {
  QProcess P;
  // Debian's own interpreter, where python3-openpyxl is installed.
  P.start("/usr/bin/python3", Argumentos);
  if (!P.waitForFinished(60000) || P.exitStatus() != QProcess::NormalExit || P.exitCode() != 0)
    throw std::runtime_error("python3: " + P.readAllStandardError().toStdString());
  return P.readAllStandardOutput();
}

// What openpyxl reads of the book: see leer_libro.py.
inline QJsonObject Leer(const QString &Archivo) {
  return QJsonDocument::fromJson(Python({DRAVO_PRUEBAS_LIBROS "/leer_libro.py", Archivo})).object();
}

// A book written by openpyxl from its description: see escribir_libro.py.
inline void Escribir(const QJsonObject &Descripcion, const QString &Archivo) {
  Python({DRAVO_PRUEBAS_LIBROS "/escribir_libro.py",
          QString::fromUtf8(QJsonDocument(Descripcion).toJson(QJsonDocument::Compact)), Archivo});
}

} // namespace LibrosPrueba
