// LectorPDF.h - reading PDF files back with poppler's command-line tools.
//
// What a page says does not depend on the fonts installed, but its layout
// does: the font Qt embeds changes the text widths, where pdftotext breaks
// lines and how many blank lines it puts between them. So the tests read a
// page as its words in order (Palabras), or as its lines without the blank
// ones, each matched on its own (Lineas, ContarLineas): a pattern never
// sees a line break, and a line matches once however many lines come
// before it.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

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

// The page's words in order, every run of white space (line breaks
// included) one blank.
inline QString Palabras(const QString &Texto) { return Texto.simplified(); }

// The page's lines that hold something, in order.
inline QStringList Lineas(const QString &Texto) {
  QStringList L;
  for (const QString &Linea : Texto.split(QRegularExpression(QStringLiteral("[\\r\\n\\f]+"))))
    if (!Linea.trimmed().isEmpty())
      L.push_back(Linea);
  return L;
}

// How many of the page's lines Patron matches (each line once).
inline int ContarLineas(const QString &Texto, const QRegularExpression &Patron) {
  int N = 0;
  for (const QString &Linea : Lineas(Texto))
    N += Linea.contains(Patron);
  return N;
}

inline int ContarLineas(const QString &Texto, const QString &Patron) {
  return ContarLineas(Texto, QRegularExpression(Patron));
}

// The position of the first line that Patron matches at or after Desde; -1 when none.
inline int LineaCon(const QStringList &Lineas, const QString &Patron, int Desde = 0) {
  const QRegularExpression R(Patron);
  for (int I = std::max(0, Desde); I < Lineas.size(); ++I)
    if (Lineas[I].contains(R))
      return I;
  return -1;
}

} // namespace LectorPDF
