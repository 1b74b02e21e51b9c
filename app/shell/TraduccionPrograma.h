// TraduccionPrograma.h - the program's own texts in the interface language.
// The program's language module (lang/dravo.ENU for English, the format of
// the engine's modules) names each text by the Spanish the program passes to
// tr(), and each resource by its name; this translator answers tr() from it.
#pragma once

#include <QHash>
#include <QTranslator>

#include <cstdint>

class TTraduccionPrograma : public QTranslator {
public:
  explicit TTraduccionPrograma(QHash<QString, QString> Textos) : Textos(std::move(Textos)) {}
  QString translate(const char *Contexto, const char *Texto, const char *Distincion, int N) const override;
  bool isEmpty() const override { return Textos.isEmpty(); }

private:
  QHash<QString, QString> Textos;
};

// Installs the module of the locale in place of any installed before; with
// none (Spanish, or no module for the language) tr() keeps the program's
// Spanish. True when a module was installed.
bool CargarTraduccionPrograma(uint32_t LCID);
