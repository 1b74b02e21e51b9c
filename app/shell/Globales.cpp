// Globales.cpp - reading and writing the program's settings.
#include "shell/Globales.h"

#include "reports/PaginaRep.h"

#include "model/Cadenas.h"
#include "model/Salida.h"
#include "model/VixTypes.h"
#include "script/Teskal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace {

// These names are shared by the reading and writing functions below, so changing one leaves values
// already stored under the old name unread.
const QString ClaveEntorno = QStringLiteral("Environment");
const QString ClaveVersion = QStringLiteral("Default");
const QString SubclaveVix = QStringLiteral("Launch Files");
const QString SubclaveTeskal = QStringLiteral("Teskal Files");
const QString SubclaveRep = QStringLiteral("Report Files");
const QString SubclaveCampos = QStringLiteral("Fields");
// The chosen paper: "number;length;width" (millimetres).
const QString ClavePapel = QStringLiteral("Paper");
// Machine-wide key of the installed interface language.
const char *ClaveInstalacion = "\\Software\\Tarvelo\\Dravo 7\\7.2.8";

QString Q(const std::string &S) { return QString::fromStdString(S); }

// Without a primary screen, the width and height keep the defaults of TContexto. Any language code
// but 0 counts as not Spanish.
TEntorno::TContexto ContextoActual(uint32_t Idioma) {
  TEntorno::TContexto C;
  if (QScreen *P = QGuiApplication::primaryScreen()) {
    C.AnchoPantalla = P->size().width();
    C.AltoPantalla = P->size().height();
  }
  C.MyDocumentsPath = MyDocumentsPath;
  C.IdiomaNoEspanol = Idioma != 0;
  return C;
}

} // namespace

TGlobales &Globales() {
  static TGlobales G;
  return G;
}

QString RutaAjustes() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarvelo/Dravo 7.ini";
}

// Reads File0, File1 and so on up to the first missing or empty value, so numbering must have no
// gaps: with File0 and File2 stored, only File0 is read.
void LeerListaArchivos(QSettings &S, const QString &Subclave, TListaArchivos &Lista) {
  Lista.clear();
  S.beginGroup(Subclave);
  for (int I = 0;; ++I) {
    QString V = S.value("File" + QString::number(I)).toString();
    if (V.isEmpty())
      break;
    Lista.push_back(V.toStdString());
  }
  S.endGroup();
}

void GuardarListaArchivos(QSettings &S, const QString &Subclave, const TListaArchivos &Lista) {
  // The old group goes first. Otherwise saving three names over five would leave File3 and File4
  // behind, and the next read would take them up again.
  S.remove(Subclave);
  S.beginGroup(Subclave);
  for (size_t I = 0; I < Lista.size(); ++I)
    S.setValue("File" + QString::number(I), Q(Lista[I]));
  S.endGroup();
}

void LeerEntorno(TGlobales &G, QSettings &S) {
  // The context depends on IdiomaInterfaz, which must be set before this call. The defaults are
  // laid down first and stand when no record is stored.
  G.Contexto = ContextoActual(G.IdiomaInterfaz);
  G.Entorno.EntornoPorDefecto(G.Contexto);
  QVariant V = S.value(ClaveEntorno);
  if (V.isValid()) {
    // Anything but a byte value no longer than the record resets it whole.
    QByteArray B = V.typeId() == QMetaType::QByteArray ? V.toByteArray() : QByteArray();
    if (B.isEmpty() || B.size() > static_cast<qsizetype>(TEntorno::Tamano))
      G.Entorno.EntornoPorDefecto(G.Contexto);
    else
      G.Entorno.AsignarBytes(B.toStdString());
  }
  G.Entorno.Sanear(G.Contexto);
  LeerListaArchivos(S, SubclaveVix, G.RecientesVix);
  LeerListaArchivos(S, SubclaveTeskal, G.RecientesTeskal);
  LeerListaArchivos(S, SubclaveRep, G.RecientesRep);
  // LeerListaArchivos has no upper limit, so longer stored lists are cut here and keep their first
  // MaxRecientes names.
  for (auto *L : {&G.RecientesVix, &G.RecientesTeskal, &G.RecientesRep})
    if (L->size() > MaxRecientes)
      L->resize(MaxRecientes);
  // A stored paper that does not read is no paper: the locale's stands.
  G.Papel = 0;
  G.PapelLargo = G.PapelAncho = 0;
  const QStringList Papel = S.value(ClavePapel).toString().split(';');
  // A missing value splits into a single empty part and fails here. After the first part that does
  // not parse, Bien stays false and the rest are not converted.
  bool Bien = Papel.size() == 3;
  const int Codigo = Bien ? Papel[0].toInt(&Bien) : 0;
  const double Largo = Bien ? Papel[1].toDouble(&Bien) : 0;
  const double Ancho = Bien ? Papel[2].toDouble(&Bien) : 0;
  // Codes 1 to 68 are taken whatever their sizes, while 69 to 999 need both sizes above 0 and
  // below 100000. So "9;0;0" is accepted and "256;0;0" is refused.
  if (Bien && Codigo > 0 && Codigo < 1000 && (Codigo < 69 || (Largo > 0 && Ancho > 0 && Largo < 1e5 && Ancho < 1e5))) {
    G.Papel = Codigo;
    G.PapelLargo = Largo;
    G.PapelAncho = Ancho;
  }
}

// Papel 0 means that no paper was chosen, and the system's is used with both sizes 0.
void AplicarPapel(const TGlobales &G) {
  if (G.Papel > 0)
    TSalida::SetPapelDef(G.Papel, G.PapelLargo, G.PapelAncho);
  else
    TSalida::SetPapelDef(PapelDelSistema(), 0, 0);
}

// Takes effect at once but reaches the settings only when GuardarEntorno runs. A code of 0 goes
// back to the system's paper.
void ElegirPapel(int32_t Codigo, double Largo, double Ancho) {
  TGlobales &G = Globales();
  G.Papel = Codigo;
  G.PapelLargo = Largo;
  G.PapelAncho = Ancho;
  AplicarPapel(G);
}

void GuardarEntorno(const TGlobales &G, QSettings &S) {
  S.setValue(ClaveVersion, QStringLiteral("728"));
  const auto &B = G.Entorno.Bytes();
  S.setValue(ClaveEntorno, QByteArray(reinterpret_cast<const char *>(B.data()), static_cast<qsizetype>(B.size())));
  GuardarListaArchivos(S, SubclaveVix, G.RecientesVix);
  GuardarListaArchivos(S, SubclaveTeskal, G.RecientesTeskal);
  GuardarListaArchivos(S, SubclaveRep, G.RecientesRep);
  // Removing the key, not storing a 0, makes the next LeerEntorno find no paper.
  if (G.Papel > 0)
    S.setValue(ClavePapel, QString("%1;%2;%3").arg(G.Papel).arg(G.PapelLargo).arg(G.PapelAncho));
  else
    S.remove(ClavePapel);
  GuardarMascaras(G.Mascaras, S);
  S.sync();
}

void LeerMascaras(TFieldSpace &Espacio, QSettings &S, uint32_t Codigo) {
  S.beginGroup(SubclaveCampos);
  QString T = S.value(Q(TFieldSpace::Clave(Codigo))).toString();
  S.endGroup();
  if (!T.isEmpty())
    AsignarTextoCampo(Espacio, Codigo, T.toStdString());
}

// Keys that CodigoDeClave does not recognise and empty texts are skipped, leaving Espacio
// untouched for them.
void LeerTodasLasMascaras(TFieldSpace &Espacio, QSettings &S) {
  S.beginGroup(SubclaveCampos);
  const QStringList Claves = S.childKeys();
  for (const QString &K : Claves) {
    uint32_t Codigo = 0;
    QString T = S.value(K).toString();
    if (TFieldSpace::CodigoDeClave(K.toStdString(), Codigo) && !T.isEmpty())
      AsignarTextoCampo(Espacio, Codigo, T.toStdString());
  }
  S.endGroup();
}

void GuardarMascaras(const TFieldSpace &Espacio, QSettings &S) {
  // Only changed masks are written back, so emptying the group first drops the entry of a mask no
  // longer marked as changed.
  S.remove(SubclaveCampos);
  S.beginGroup(SubclaveCampos);
  for (const auto &[K, M] : Espacio.Todas())
    if (M->GetEstado() == TFieldConfig::emCambiado)
      S.setValue(Q(K), Q(TextoCampo(*M)));
  S.endGroup();
}

// Moves a name already listed to the front: adding " b " to a, b, c gives b, a, c. Blank names are
// ignored, and the comparison is exact, so names differing in case are separate entries.
void AddRecentFile(const std::string &Archivo, TListaArchivos &Lista) {
  auto Inicio = Archivo.find_first_not_of(" \t\r\n");
  if (Inicio == std::string::npos)
    return;
  // For two spaces, "a.vix" and one space, the first kept position is 2 and the last 6, giving a
  // length of 5. Being a copy, A stays valid through the changes to Lista even if Archivo refers
  // to one of its elements.
  std::string A = Archivo.substr(Inicio, Archivo.find_last_not_of(" \t\r\n") - Inicio + 1);
  Lista.erase(std::remove(Lista.begin(), Lista.end(), A), Lista.end());
  Lista.insert(Lista.begin(), A);
  if (Lista.size() > MaxRecientes)
    Lista.resize(MaxRecientes);
}

// Unlike AddRecentFile, this does not trim: the name must match the stored one exactly, or nothing
// is removed.
void DelRecentFile(const std::string &Archivo, TListaArchivos &Lista) {
  Lista.erase(std::remove(Lista.begin(), Lista.end(), Archivo), Lista.end());
}

void IniciarGlobales() {
  TGlobales &G = Globales();
  G.IdiomaInterfaz = GetLCIDInst(ClaveInstalacion);
  // The interface language comes before LeerEntorno, whose defaults depend on it.
  CargarIdioma(G.IdiomaInterfaz, "dravo");
  G.RecientesVix.clear();
  G.RecientesTeskal.clear();
  G.RecientesRep.clear();
  G.Mascaras = TFieldSpace();
  QSettings S(RutaAjustes(), QSettings::IniFormat);
  LeerEntorno(G, S);
  AplicarPapel(G);
  // This follows LeerEntorno because it uses the language held in the settings record, not
  // IdiomaInterfaz.
  TTeskal::FIdioma = G.Entorno.GetIdioma() ? ipIng : ipEsp;
  LeerTodasLasMascaras(G.Mascaras, S);
  // Code 0 is filled in after the stored masks are read, so a stored one wins and the space always
  // ends up with an entry for it.
  if (!G.Mascaras.Buscar(0))
    G.Mascaras.Agregar(0, std::make_unique<TFieldConfig>("", 0, 3));
}

// IniciarGlobales must have run before this, since the stored lists, paper and masks are replaced
// by whatever Globales() holds.
void FinalizarGlobales() {
  QSettings S(RutaAjustes(), QSettings::IniFormat);
  GuardarEntorno(Globales(), S);
}
