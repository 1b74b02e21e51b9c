// TraduccionPrograma.cpp - tr() answered from the program's language module.
#include "shell/TraduccionPrograma.h"

#include "model/Cadenas.h"

#include <QCoreApplication>

#include <map>
#include <memory>

QString TTraduccionPrograma::translate(const char *, const char *Texto, const char *, int) const {
  if (!Texto)
    return {};
  // An empty answer lets Qt show the text as the program wrote it.
  return Textos.value(QString::fromUtf8(Texto));
}

bool CargarTraduccionPrograma(uint32_t LCID) {
  static TTraduccionPrograma *Instalada = nullptr;
  if (Instalada) {
    QCoreApplication::removeTranslator(Instalada);
    delete Instalada;
    Instalada = nullptr;
  }
  std::map<std::string, std::string> Leidos;
  if (LCID == 0 || !LeerModuloIdioma(LCID, "dravo", Leidos) || Leidos.empty())
    return false;
  QHash<QString, QString> Textos;
  for (const auto &[Nombre, Texto] : Leidos)
    Textos.insert(QString::fromStdString(Nombre), QString::fromStdString(Texto));
  auto T = std::make_unique<TTraduccionPrograma>(std::move(Textos));
  if (!QCoreApplication::installTranslator(T.get()))
    return false;
  Instalada = T.release();
  return true;
}
