// LectorPDF.h - reading PDF files back with poppler's command-line tools.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace LectorPDF {

inline QString Correr(const QString &Programa, const QStringList &Argumentos) {
  QProcess P;
  P.start(Programa, Argumentos);
  if (!P.waitForFinished(60000) || P.exitCode() != 0)
    return QStringLiteral("<%1 failed: %2>").arg(Programa, QString::fromUtf8(P.readAllStandardError()));
  return QString::fromUtf8(P.readAllStandardOutput());
}

// The page count that pdfinfo reads, -1 when it cannot read the file.
inline int Paginas(const QString &Archivo) {
  const QString Info = Correr(QStringLiteral("pdfinfo"), {Archivo});
  const QRegularExpressionMatch M = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"),
                                                       QRegularExpression::MultilineOption).match(Info);
  return M.hasMatch() ? M.captured(1).toInt() : -1;
}

// The text of page Pagina (1-based), in its physical layout.
inline QString TextoPagina(const QString &Archivo, int Pagina) {
  const QString N = QString::number(Pagina);
  return Correr(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), N, QStringLiteral("-l"),
                                              N, Archivo, QStringLiteral("-")});
}

} // namespace LectorPDF
