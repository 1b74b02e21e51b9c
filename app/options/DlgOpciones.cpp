// DlgOpciones.cpp - the options dialog: frame, lifecycle, and the pages
// "Vixorio", "Unidades", "Tecnología" and "Salida".
#include "options/DlgOpciones.h"

#include "options/DlgOpcionesComun.h"

#include "shell/Globales.h"
#include "shell/Guardia.h"

#include "model/Cadenas.h"
#include "model/Calculo.h"
#include "model/Diseno.h"
#include "model/Recursos.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/Tecnologia.h"
#include "model/Texto.h"
#include "model/Ubicacion.h"
#include "model/Unidades.h"
#include "model/VixExcepciones.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "nesting/Geometria.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QScrollArea>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

// Runs the options dialog as a live editor: a committed box, click or choice goes straight into
// the job's settings objects, and the job's AlModificar callback returns through AlCambiarConfig
// to refresh the widgets. Ejecutar takes copies of the settings, masks and environment, shows the
// dialog and closes it; OK keeps the edits, while cancelling or an exception puts the copies back.
// Text boxes commit when they carry Qt's modified mark, so code that fills one clears the mark.
// The counter Cargando is above zero while the program itself fills widgets, which stops their
// handlers from writing those values back.
const TCadenaRecurso RSAyudaRotarPiezas{"RSAyudaRotarPiezas",
    "Habilita la rotación potencial de las piezas y las formas en los patrones de dravo (las piezas sin forma solo "
    "rotan a 90 grados). Esta opción aumenta significativamente las posibilidades de optimización."};
const TCadenaRecurso RSAyudaSolapar{"RSAyudaSolapar",
    "Aplica la distancia entre piezas en sentido contrario provocando un solapamiento controlado de las piezas."};
const TCadenaRecurso RSAyudaDistancia{"RSAyudaDistancia",
    "Distancia entre piezas en los patrones de dravo. Esta magnitud define el ancho de los dravos intermedios y el "
    "valor por defecto para la distancia de ubicación de las piezas."};
const TCadenaRecurso RSAyudaSobrante{"RSAyudaSobrante",
    "Longitud mínima del sobrante (sin cortar aún) que puede quedar en un semiproducto en la dirección horizontal o "
    "vertical."};
const TCadenaRecurso RSAyudaDravoMax{"RSAyudaDravoMax", "Longitud máxima que puede barrer la herramienta de dravo."};
const TCadenaRecurso RSAyudaAgarre{"RSAyudaAgarre",
    "Longitud mínima necesaria para sujetar el material antes de realizar un dravo."};
const TCadenaRecurso RSAyudaNiveles{"RSAyudaNiveles",
    "Cantidad de veces que puede cambiar la dirección del dravo antes de alcanzar semiproductos de piezas o "
    "sobrantes."};
const TCadenaRecurso RSAyudaPiezasPat{"RSAyudaPiezasPat", "Cantidad máxima de tipos de pieza en un patrón de dravo."};
const TCadenaRecurso RSAyudaDravosPat{"RSAyudaDravosPat",
    "Cantidad máxima de dravos intermedios en un patrón de dravo."};
const TCadenaRecurso RSAyudaMargenPiezas{"RSAyudaMargenPiezas",
    "Ancho para reducir el área de ubicación de las piezas dentro de los dravos finales."};
const TCadenaRecurso RSAyudaMargenes{"RSAyudaMargenes",
    "Anchos de bandas de seguridad en los extremos del material que reducen el área de ubicación de las piezas."};
const TCadenaRecurso RSAyudaReflejar{"RSAyudaReflejar",
    "Habilita la reflexión (reverso al frente) potencial de las formas en los patrones de dravo. Esta opción "
    "incrementa las posibilidades de optimización."};
const TCadenaRecurso RSAyudaRotacion{"RSAyudaRotacion",
    "Resolución de las rotaciones permitidas para las formas (ángulo entero sexagesimal divisor de 180 ó cero)."};
const TCadenaRecurso RSAyudaAgarreFormas{"RSAyudaAgarreFormas",
    "Ancho de una zona sin ubicaciones de formas complejas en el borde inferior del material, sin incluir el margen "
    "inferior. La zona pudiera contener distribuciones de piezas rectangulares estándar (sin forma)."};
const TCadenaRecurso RSExplicacionParam{"RSExplicacionParam", "Explicación de \"%s\""};

// Option code of "Margen piezas" in the job's property interface.
constexpr int32_t CodigoMargenPiezas = 0x4000058;

// --- Rotation steps and radio groups --------------------------------------------------------

TPasoRotacion::TPasoRotacion(QWidget *Padre) : QSpinBox(Padre) {
  // Zero is allowed besides the divisors of 180, so the range starts at 0 and not at 1.
  setRange(0, 180);
  // Without keyboard tracking valueChanged waits until typing ends; otherwise typing 45 would
  // first send 4 to the job.
  setKeyboardTracking(false);
}

// Finds the neighbouring divisor of 180 by walking one degree at a time. Going up from 45 it tries
// 46, 47 and so on until 60; going down from 45 it stops at 36. Both ends hold: 180 stays 180 and
// 0 stays 0.
int TPasoRotacion::Siguiente(int Desde, bool Arriba) {
  int V = Desde + (Arriba ? 1 : -1);
  if (Arriba) {
    while (V < 180 && 180 % V != 0)
      ++V;
    // Starting at 180 gives V = 181 and skips the loop, so the cap is what keeps the result in
    // range.
    return std::min(V, 180);
  }
  // Reached from 1 or 0. Returning here also keeps the loop below from ever computing 180 % 0.
  if (V <= 0)
    return 0;
  // The walk down ends at 1 at the latest, because 1 divides 180.
  while (V > 1 && 180 % V != 0)
    --V;
  return V;
}

// Replaces the fixed increment of QSpinBox: one step is one divisor, so two steps up from 60 give
// 90 and then 180. The value is set once after all the steps, so the job gets a single change.
// Typed numbers do not pass through here and need not be divisors.
void TPasoRotacion::stepBy(int Pasos) {
  int V = value();
  for (int I = 0; I < std::abs(Pasos); ++I)
    V = Siguiente(V, Pasos > 0);
  setValue(V);
}

// Each button gets its position in Opciones as its group id. Indice and AlElegir therefore deal in
// list positions, which callers cast directly to an enumeration: the order of the titles must
// match the order of its values.
TGrupoRadio::TGrupoRadio(const QString &Titulo, const QStringList &Opciones, QWidget *Padre) : QWidget(Padre) {
  auto *G = new QGroupBox(Titulo);
  auto *L = new QVBoxLayout(G);
  Grupo = new QButtonGroup(this);
  for (int I = 0; I < Opciones.size(); ++I) {
    auto *B = new QRadioButton(Opciones[I]);
    Grupo->addButton(B, I);
    Botones.push_back(B);
    L->addWidget(B);
  }
  auto *LL = new QVBoxLayout(this);
  LL->setContentsMargins(0, 0, 0, 0);
  LL->addWidget(G);
  // idClicked comes from clicks and not from setChecked, so AlElegir may call SetIndice to correct
  // the choice without being called again.
  connect(Grupo, &QButtonGroup::idClicked, this, [this](int I) {
    if (AlElegir)
      Proteger([&] { AlElegir(I); });
  });
}

// Gives -1 when no button is checked, the state SetIndice leaves for an index out of range.
int TGrupoRadio::Indice() const { return Grupo->checkedId(); }

void TGrupoRadio::SetIndice(int I) {
  if (I < 0 || I >= static_cast<int>(Botones.size())) {
    // No choice: an exclusive group cannot show that.
    Grupo->setExclusive(false);
    // This must run while exclusivity is off, since an exclusive group refuses to uncheck its
    // checked button. Switching it back on afterwards makes the next click a normal single choice
    // again.
    for (QRadioButton *B : Botones)
      B->setChecked(false);
    Grupo->setExclusive(true);
    return;
  }
  Botones[I]->setChecked(true);
}

// --- Shared helpers ---------------------------------------------------------------------

namespace Opciones {

// Q and S convert between the model's UTF-8 std::string and Qt's QString. Text crosses that border
// through them, so accents survive in both directions.
QString Q(const std::string &S) { return QString::fromStdString(S); }
std::string S(const QString &T) { return T.toStdString(); }

// For boxes where unreadable text counts as 0 instead of being an error: "abc" and an empty box
// both give 0. The caller then shows the number the job kept.
int32_t EnteroOCero(const std::string &T) {
  int32_t N = 0;
  return Rtl::TryStrToInt(Texto::Recortar(T), N) ? N : 0;
}

// Unlike EnteroOCero, this puts no default in place of bad text; what happens then is up to
// Rtl::StrToInt.
int32_t Entero(const std::string &T) { return Rtl::StrToInt(Texto::Recortar(T)); }

// Only blank text becomes 0 here; any other text must pass Rtl::StrToInt.
int32_t EnteroVariante(const std::string &T) {
  std::string R = Texto::Recortar(T);
  return R.empty() ? 0 : Rtl::StrToInt(R);
}

// Accepts a decimal comma by turning every comma into a point, so "12,5" is read as "12.5". There
// is no thousands separator: "1,000" reaches StringToFloat as "1.000". Blank text gives 0.0.
double RealVariante(const std::string &T) {
  std::string R = Texto::Recortar(T);
  for (char &C : R)
    if (C == ',')
      C = '.';
  return R.empty() ? 0.0 : StringToFloat(R);
}

// Uses clicked and not toggled, so setChecked during loading does not call Clic and these boxes
// need no Cargando test. The box has no parent until a layout places it.
QCheckBox *Casilla(const QString &Titulo, std::function<void(bool)> Clic) {
  auto *C = new QCheckBox(Titulo);
  QObject::connect(C, &QCheckBox::clicked, C, [Clic](bool Si) { Proteger([&] { Clic(Si); }); });
  return C;
}

// With keyboard tracking off, a typed 15 arrives as one change and not as 1 followed by 15.
QSpinBox *ArribaAbajo(int Min, int Max) {
  auto *U = new QSpinBox;
  U->setRange(Min, Max);
  U->setKeyboardTracking(false);
  return U;
}

// The new row widget becomes the parent of the widgets passed in. The closing stretch takes the
// spare width, so they stay together at the left.
QWidget *Fila(std::initializer_list<QWidget *> Ws) {
  auto *W = new QWidget;
  auto *L = new QHBoxLayout(W);
  L->setContentsMargins(0, 0, 0, 0);
  for (QWidget *X : Ws)
    L->addWidget(X);
  L->addStretch();
  return W;
}

} // namespace Opciones

using namespace Opciones;

// --- Frame -----------------------------------------------------------------------------------

namespace {
// A page that scrolls on a screen too small for it, and otherwise asks for
// its whole size (Qt's scroll area would ask for a fixed fraction of it).
class TPaginaDesplazable : public QScrollArea {
public:
  explicit TPaginaDesplazable(QWidget *Pagina) {
    // The scroll area takes ownership of the page. Being resizable, the page fills a larger dialog
    // and scrolls only when it cannot shrink enough.
    setWidget(Pagina);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
  }
  QSize sizeHint() const override {
    QSize T = widget()->sizeHint();
    return T + QSize(2 * frameWidth(), 2 * frameWidth());
  }
};
} // namespace

// Builds every page before there is a job. The builders for the pages in this source only store
// lambdas that reach Vix when they run, so the job's values arrive later, in CargarOpciones.
TDlgOpciones::TDlgOpciones(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Opciones"));
  setObjectName("DlgOpciones");
  // The order here is the help number. It must match the rows of Filas in CrearTecnologia, because
  // MostrarAyuda uses one index for both the row and its text: index 2 is the distance between
  // pieces in both.
  const TCadenaRecurso *Textos[14] = {&RSAyudaRotarPiezas, &RSAyudaSolapar,     &RSAyudaDistancia,
                                      &RSAyudaSobrante,    &RSAyudaDravoMax,    &RSAyudaAgarre,
                                      &RSAyudaNiveles,     &RSAyudaPiezasPat,   &RSAyudaDravosPat,
                                      &RSAyudaMargenPiezas, &RSAyudaMargenes,   &RSAyudaReflejar,
                                      &RSAyudaRotacion,    &RSAyudaAgarreFormas};
  for (int I = 0; I < 14; ++I)
    Ayudas[I] = Q(Textos[I]->Texto());

  twCategorias = new QTreeWidget;
  twCategorias->setHeaderHidden(true);
  twCategorias->setRootIsDecorated(false);
  pcOpciones = new QTabWidget;
  pcOpciones->tabBar()->hide();
  // Titulos and Paginas are parallel arrays: a page's place is both its tab index and its row in
  // the tree, and the two connections below depend on that. A new page must go to the same place
  // in both.
  const QString Titulos[NumPaginas] = {tr("Vixorio"),  tr("Unidades"), tr("Tecnología"), tr("Salida"),
                                       tr("Cálculo"),  tr("Ubicación"), tr("Diseño"),    tr("Entorno"),
                                       tr("Apariencia"), tr("Campos")};
  QWidget *Paginas[NumPaginas] = {CrearVixorio(), CrearUnidades(), CrearTecnologia(), CrearSalida(),
                                  CrearCalculo(), CrearUbicacion(), CrearDiseno(),    CrearEntorno(),
                                  CrearApariencia(), CrearCampos()};
  for (int I = 0; I < NumPaginas; ++I) {
    pcOpciones->addTab(new TPaginaDesplazable(Paginas[I]), Titulos[I]);
    new QTreeWidgetItem(twCategorias, QStringList{Titulos[I]});
  }
  // The list as wide as its longest page name in the font in use, with room
  // for the item's margins, the frame and a scroll bar should it need one.
  int Ancho = 0;
  for (const QString &T : Titulos)
    Ancho = std::max(Ancho, twCategorias->fontMetrics().horizontalAdvance(T));
  QStyle *Estilo = twCategorias->style();
  Ancho += 2 * (Estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, twCategorias) + 1) +
           2 * twCategorias->frameWidth() + Estilo->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, twCategorias) + 8;
  twCategorias->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the stretched column become as narrow as the fixed list; the header's default minimum
  // could otherwise make it wider than the view.
  twCategorias->header()->setMinimumSectionSize(1);
  twCategorias->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  twCategorias->setFixedWidth(Ancho);
  twCategorias->setCurrentItem(twCategorias->topLevelItem(0));
  // List and tabs follow each other. Selecting row 3 sets tab 3, whose currentChanged finds row 3
  // already current and stops, so the two connections cannot loop.
  connect(twCategorias, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Item) {
    if (Item)
      pcOpciones->setCurrentIndex(twCategorias->indexOfTopLevelItem(Item));
  });
  connect(pcOpciones, &QTabWidget::currentChanged, this, [this](int I) {
    if (I >= 0 && twCategorias->topLevelItem(I) != twCategorias->currentItem())
      twCategorias->setCurrentItem(twCategorias->topLevelItem(I));
  });

  auto *Botones = new QDialogButtonBox;
  btOK = Botones->addButton("OK", QDialogButtonBox::AcceptRole);
  btCancelar = Botones->addButton(tr("Cancelar"), QDialogButtonBox::RejectRole);
  // The buttons only end the dialog with a result. Keeping or undoing the edits is the work of
  // Cerrar, which Ejecutar calls once Mostrar has returned.
  connect(Botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *Arriba = new QHBoxLayout;
  Arriba->addWidget(twCategorias);
  Arriba->addWidget(pcOpciones, 1);
  auto *L = new QVBoxLayout(this);
  L->addLayout(Arriba, 1);
  L->addWidget(Botones);

  ElegirColor = [this](QColor &C) {
    QColor R = QColorDialog::getColor(C, this);
    // getColor returns an invalid colour when the user cancels. C then keeps its value and the
    // false result tells the caller that nothing was chosen.
    if (!R.isValid())
      return false;
    C = R;
    return true;
  };
  // Works on a copy of the path, so Carpeta changes only when a folder was really chosen.
  ElegirCarpeta = [](const QString &Titulo, QString &Carpeta) {
    std::string C = S(Carpeta);
    if (!Host().DialogoCarpeta(S(Titulo), C))
      return false;
    Carpeta = Q(C);
    return true;
  };
  // An empty result means that the user cancelled; callers must test for it before using the path.
  ElegirArchivoEntorno = [](bool Guardar, const QString &Propuesto, const QString &Carpeta) {
    std::string Elegido;
    if (!Host().DialogoArchivo(Guardar, "", S(Propuesto), "enq", S(Carpeta), "Entorno de Dravo (*.enq)|*.enq", 1,
                               Elegido))
      return QString();
    return Q(Elegido);
  };
}

// CopiaTecnologia exists only between CargarOpciones and Cerrar, so it marks a session still open.
// After a normal close the job is not touched here. In an open session only the callback is given
// back; the edits already made stay in the job.
TDlgOpciones::~TDlgOpciones() {
  // A dialog destroyed while shown must not leave the job calling it.
  if (Vix && CopiaTecnologia)
    Vix->AlModificar = AlModificarPrevio;
}

// Makes a box that commits by itself. Confirmar is kept beside the box in Cajas and runs through
// ConfirmarCaja when editing finishes, when Enter is pressed, or from ConfirmarPendientes on OK.
// If it throws, the text counts as not committed.
QLineEdit *TDlgOpciones::Caja(std::function<void(const std::string &)> Confirmar) {
  auto *E = new QLineEdit;
  Cajas.emplace_back(E, std::move(Confirmar));
  E->installEventFilter(this);
  connect(E, &QLineEdit::editingFinished, this, [this, E] { ConfirmarCaja(E); });
  return E;
}

// Commits text the user typed and nothing else: setText clears the modified mark, so values shown
// by the program never pass. Clearing the mark after a success also prevents a second commit, for
// example when the box loses focus after Enter.
void TDlgOpciones::ConfirmarCaja(QLineEdit *E) {
  if (!E->isModified() || Cargando || !Vix)
    return;
  for (auto &Par : Cajas)
    if (Par.first == E) {
      // On a conversion error the box keeps its text and its mark.
      if (Proteger([&] { Par.second(S(E->text())); }))
        E->setModified(false);
      return;
    }
}

// Called by Cerrar on OK for text that is still marked, including text whose earlier conversion
// failed. Such a box gets one more try; if that fails too, its text is not taken over.
void TDlgOpciones::ConfirmarPendientes() {
  for (auto &[E, F] : Cajas)
    if (E->isModified())
      ConfirmarCaja(E);
}

// Catches the Enter that a line edit passes on to the dialog. This also covers boxes not made by
// Caja, such as the two example sizes.
void TDlgOpciones::keyPressEvent(QKeyEvent *E) {
  if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) {
    // Enter commits the box (its own handler ran) instead of closing the dialog.
    if (auto *L = qobject_cast<QLineEdit *>(focusWidget())) {
      // For a box that is not in Cajas this does nothing; the key is still consumed, so the
      // default button is not pressed.
      ConfirmarCaja(L);
      L->selectAll();
      return;
    }
  }
  QDialog::keyPressEvent(E);
}

// Does two jobs for the widgets that installed it: Enter in a line edit commits its text, and
// focus or the mouse entering a row of the technology page shows that row's help.
bool TDlgOpciones::eventFilter(QObject *Objeto, QEvent *E) {
  if (E->type() == QEvent::KeyPress) {
    auto *K = static_cast<QKeyEvent *>(E);
    auto *L = qobject_cast<QLineEdit *>(Objeto);
    if (L && (K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter)) {
      // Enter commits the box at once and keeps the dialog open.
      ConfirmarCaja(L);
      L->selectAll();
      // Returning true hides the key from the box, so Enter causes neither editingFinished nor a
      // call to keyPressEvent, and the text is committed once.
      return true;
    }
  }
  // Ayudados is in help order, so the position found is the help number. Boxes from Caja that are
  // not in it simply find no match, and the event goes on as usual.
  if (E->type() == QEvent::FocusIn || E->type() == QEvent::Enter)
    for (size_t I = 0; I < Ayudados.size(); ++I)
      if (Ayudados[I] == Objeto)
        MostrarAyuda(static_cast<int>(I));
  return QDialog::eventFilter(Objeto, E);
}

// --- Lifecycle -------------------------------------------------------------------------------

bool TDlgOpciones::Ejecutar(TVix &Job, const std::function<bool(QDialog &)> &Mostrar) {
  // Runs one whole session on Job. Mostrar decides how the dialog is shown and returns true for
  // OK; whatever way it ends, Cerrar follows. Job must outlive the call, since only its address is
  // kept.
  Vix = &Job;
  CargarOpciones();
  bool Aceptado = false;
  try {
    Aceptado = Mostrar(*this);
  } catch (...) {
    // An exception counts as a cancel: the settings are restored and the callback is given back
    // before the error travels on.
    Cerrar(false);
    throw;
  }
  Cerrar(Aceptado);
  return Aceptado;
}

// Opens the session in a fixed order: copy everything, take over the callback, switch the job to
// configuration mode, then fill the pages. Copying first matters because the copies are what a
// cancel restores.
void TDlgOpciones::CargarOpciones() {
  TVix &V = *Vix;
  // Kept so that Cerrar, or the destructor, can return the job to whoever was listening before.
  AlModificarPrevio = V.AlModificar;
  CopiaTecnologia = std::make_unique<TTecnologia>(*V.GetTecnologia());
  CopiaCalculo = std::make_unique<TCalculo>(*V.GetCalculo());
  CopiaUbicacion = std::make_unique<TUbicacion>(*V.GetUbicacion());
  CopiaSalida = std::make_unique<TSalida>(*V.GetSalida());
  CopiaUnidades = std::make_unique<TUnidades>(*V.GetUnidades());
  CopiaDiseno = std::make_unique<TDiseno>(*V.GetDiseno());
  CopiaMascaras = std::make_unique<TFieldSpace>(Globales().Mascaras);
  CopiaEntorno = Globales().Entorno.Bytes();
  CambioEntorno = false;
  // Set before the configuration calls below so that changes they report reach the pages. This
  // function does not fill the units page itself; CambiarUnidades does that through
  // AlCambiarConfig.
  V.AlModificar = [this](TObjeto *O) { AlCambiarConfig(O); };
  V.SetModoConfig(true);
  V.ActualizarConfig();
  // A counter and not a flag: if a change is reported while the pages load, AlCambiarConfig takes
  // it from 1 to 2 and back to 1, and the handlers stay quiet until the outer load ends.
  ++Cargando;
  meNotas->setPlainText(Q(V.GetNotas()));
  ckbDefault->setChecked(false);
  // Saving to the template is offered only when the job names one, and it starts unticked in every
  // session.
  ckbDefault->setEnabled(!V.GetPlantilla().empty());
  edEjemploL->setText("1000");
  edEjemploA->setText("1000");
  CargarTecnologia();
  CargarSalida();
  CargarCalculo();
  CargarUbicacion();
  CargarDiseno();
  --Cargando;
  // These only set text, which causes no editingFinished and leaves no modified mark, so they can
  // run after Cargando has gone down.
  CalcularEjemplo();
  MostrarMedidas();
  MostrarEntorno();
  ProcesadoresPrevios = std::max<int32_t>(1, MotorUbi::Procesadores.load());
  lbedProcesadores->setText(QString::number(ProcesadoresPrevios));
  lbedProcesadores->setModified(false);
}

// Ends the session once; without copies there is nothing open and the call does nothing. OK keeps
// what is already in the job and adds the values that are read only now: processors, notes and the
// template choice.
void TDlgOpciones::Cerrar(bool Aceptado) {
  if (!Vix || !CopiaTecnologia)
    return;
  TVix &V = *Vix;
  // Pending text is committed while the dialog still listens, so the pages follow these last
  // changes like any other.
  if (Aceptado)
    ConfirmarPendientes();
  // Given back before the settings are confirmed or restored: what the job reports from here on
  // goes to the earlier listener and no longer to the dialog.
  V.AlModificar = AlModificarPrevio;
  if (Aceptado) {
    V.SetModoConfig(false);
    V.ActualizarConfig();
    TCursorEspera Espera;
    int32_t N = 0;
    // Text that is not a number leaves the processor count as it was; 0 or a negative number
    // becomes 1.
    if (Rtl::TryStrToInt(Texto::Recortar(S(lbedProcesadores->text())), N))
      MotorUbi::Procesadores = std::max<int32_t>(1, N);
    V.SetNotas(S(meNotas->toPlainText()));
    // Runs under Proteger so that a template that cannot be opened or saved does not stop the rest
    // of the close.
    if (ckbDefault->isChecked() && ckbDefault->isEnabled())
      Proteger([this] { ActualizarPlantilla(); });
  } else {
    AplicarOpciones();
  }
  // Dropping this copy marks the session as closed for both the destructor and a second call of
  // Cerrar.
  CopiaTecnologia.reset();
  CopiaCalculo.reset();
  CopiaUbicacion.reset();
  CopiaSalida.reset();
  CopiaUnidades.reset();
  CopiaDiseno.reset();
  CopiaMascaras.reset();
}

// Puts back the state saved by CargarOpciones; it applies the copies, not what the pages show.
// Cerrar calls it when the dialog was not accepted.
void TDlgOpciones::AplicarOpciones() {
  TVix &V = *Vix;
  // Groups the six assignments into one update of the job. The catch block ends the update as
  // well, so the begin and end calls stay paired when an assignment throws.
  V.ComenzarActualizacion();
  try {
    V.SetUnidades(*CopiaUnidades);
    V.SetTecnologia(*CopiaTecnologia);
    V.SetCalculo(*CopiaCalculo);
    V.SetUbicacion(*CopiaUbicacion);
    V.SetSalida(*CopiaSalida);
    V.SetDiseno(*CopiaDiseno);
  } catch (...) {
    V.FinalizarActualizacion();
    throw;
  }
  V.FinalizarActualizacion();
  V.SetModoConfig(false);
  // AsignarBytes takes a string, so the saved bytes are wrapped with their explicit size; a zero
  // byte inside the record does not cut it short.
  Globales().Entorno.AsignarBytes(
      std::string(reinterpret_cast<const char *>(CopiaEntorno.data()), CopiaEntorno.size()));
  Globales().Mascaras = *CopiaMascaras;
}

void TDlgOpciones::ActualizarPlantilla() {
  // The template gets the job's six settings objects and keeps the rest.
  const std::string Archivo = Vix->GetPlantilla();
  std::error_code Ec;
  // A template that was deleted or is not a regular file is skipped without a message. With Ec the
  // test reports a failure as false instead of throwing.
  if (Archivo.empty() || !std::filesystem::is_regular_file(Archivo, Ec))
    return;
  // A separate job is loaded from the template, changed and saved over the same file, so none of
  // the current job's pieces or notes get into it.
  TVix Plantilla;
  Plantilla.Abrir(Archivo);
  Plantilla.SetUnidades(*Vix->GetUnidades());
  Plantilla.SetTecnologia(*Vix->GetTecnologia());
  Plantilla.SetCalculo(*Vix->GetCalculo());
  Plantilla.SetSalida(*Vix->GetSalida());
  Plantilla.SetUbicacion(*Vix->GetUbicacion());
  Plantilla.SetDiseno(*Vix->GetDiseno());
  Plantilla.Guardar(Archivo);
}

// Sends a change reported by the job to the page that shows it. Cargando is up all the while, so
// the widgets set here do not write back and set off another report. An object of another type
// changes nothing on the pages.
void TDlgOpciones::AlCambiarConfig(TObjeto *Obj) {
  ++Cargando;
  // Lowers the counter on every way out, exceptions included. A count left up would silence the
  // handlers for the rest of the dialog's life.
  struct TFin {
    int &C;
    ~TFin() { --C; }
  } Fin{Cargando};
  if (auto *U = dynamic_cast<TUnidades *>(Obj))
    CambiarUnidades(U);
  else if (auto *T = dynamic_cast<TTecnologia *>(Obj))
    CambiarTecnologia(T);
  else if (dynamic_cast<TSalida *>(Obj))
    cbFormatoSelect();
  else if (auto *C = dynamic_cast<TCalculo *>(Obj))
    CambiarCalculo(C);
  else if (auto *Ub = dynamic_cast<TUbicacion *>(Obj))
    CambiarUbicacion(Ub);
}

// Shows a stored value as text in the current units. With the mark cleared, leaving the box does
// not commit the formatted text, which may hold fewer digits than the value.
void TDlgOpciones::MostrarMedida(QLineEdit *Caja, double Valor, bool MostrarCero) {
  Caja->setText(Q(Vix->Formato(82, Variant(Valor), MostrarCero)));
  Caja->setModified(false);
}

// Shows an option by its code, with the job's automatic mode on for both the read and the
// formatting. TFin switches the mode off even after an error. It sets it to off and not to its
// earlier state, so do not call this from code that needs the mode to stay on.
void TDlgOpciones::MostrarConfig(QLineEdit *Caja, int32_t Codigo) {
  Vix->SetModoAuto(true);
  struct TFin {
    TVix *V;
    ~TFin() { V->SetModoAuto(false); }
  } Fin{Vix};
  Caja->setText(Q(Vix->Formato(Codigo, Vix->GetProp(Codigo), false)));
  Caja->setModified(false);
}

// Rewrites the measure boxes of several pages at once, because a new unit or precision changes the
// text of all of them. Text typed but not yet committed in these boxes is replaced.
void TDlgOpciones::MostrarMedidas() {
  if (!Vix)
    return;
  TTecnologia *T = Vix->GetTecnologia();
  MostrarMedida(edLargoSob, T->GetLargoReuti());
  MostrarMedida(edAnchoSob, T->GetAnchoReuti());
  MostrarMedida(ledDP, T->GetDistanciaPiezas());
  MostrarMedida(ledSM, T->GetSobranteMinimo());
  MostrarMedida(ledCM, T->GetDravoMaximo());
  MostrarMedida(ledLA, T->GetLongitudAgarre());
  MostrarMedida(ledAF, T->GetAgarreFormas());
  MostrarConfig(ledMP, CodigoMargenPiezas);
  ledMM->setText(Q(T->GetMargenes()));
  ledMM->setModified(false);
  TUbicacion *U = Vix->GetUbicacion();
  MostrarMedida(edLargoAU, U->GetLargoArea());
  MostrarMedida(edAnchoAU, U->GetAnchoArea());
  MostrarMedida(edLargoRC, U->GetLargoPuzle());
  MostrarMedida(edAnchoRc, U->GetAnchoPuzle());
  TDiseno *D = Vix->GetDiseno();
  MostrarMedida(edPasoOrto, D->GetPasoOrto());
  MostrarMedida(edPasoRadial, D->GetPasoRadio());
  MostrarMedida(edIntXReji, D->GetPasoRejilla().X);
  MostrarMedida(edIntYReji, D->GetPasoRejilla().Y);
  // The limits are coordinates, where 0 is an ordinary position, so they ask for zero to be shown.
  MostrarMedida(edLimX1, D->Limites.X1, true);
  MostrarMedida(edLimY1, D->Limites.Y1, true);
  MostrarMedida(edLimX2, D->Limites.X2, true);
  MostrarMedida(edLimY2, D->Limites.Y2, true);
}

// --- "Vixorio" -------------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearVixorio() {
  // Nothing on this page is written while the user types: Cerrar reads the notes and the tick box
  // once, on OK, so a cancel has nothing to undo here.
  auto *P = new QWidget;
  auto *L = new QVBoxLayout(P);
  meNotas = new QPlainTextEdit;
  ckbDefault = new QCheckBox(tr("Guardar esta configuración en la plantilla"));
  L->addWidget(new QLabel(tr("Notas:")));
  L->addWidget(meNotas, 1);
  L->addWidget(ckbDefault);
  return P;
}

// --- "Unidades" ------------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearUnidades() {
  auto *P = new QWidget;
  auto *L = new QFormLayout(P);
  cbUnitType = new QComboBox;
  // The position in this list is cast to TUnidad when the user chooses, so the texts must stay in
  // the order of that enumeration.
  for (const std::string &T : Cadenas.Unidades)
    cbUnitType->addItem(Q(T));
  cbUnitType->setCurrentIndex(0);
  // Left empty here because its entries depend on the kind of unit; CambiarUnidades fills it.
  cbPrecision = new QComboBox;
  cbUnitName = new QComboBox;
  cbUnitName->setEditable(true);
  for (const std::string &T : Cadenas.SimbolosUM)
    cbUnitName->addItem(Q(T));
  stValorMaximo = new QLabel;
  edEqUA = Caja([this](const std::string &T) { Vix->GetUnidades()->SetRazonEscalaUC(StringToFloat(T)); });
  cbSimboloArea = new QComboBox;
  cbSimboloArea->setEditable(true);
  cbSimboloArea->addItems({" m", " ft", ""});
  // Plain line edits instead of Caja: the example sizes only feed CalcularEjemplo and are never
  // stored in the job.
  edEjemploL = new QLineEdit("1000");
  edEjemploA = new QLineEdit("1000");
  stEjemploA = new QLabel;
  edEqUG = Caja([this](const std::string &T) { Vix->GetUnidades()->SetFactorEscalaUG(StringToFloat(T)); });
  cbPrecisionCNC = new QComboBox;
  // The CNC precision uses the first list whatever the kind of unit, and the chosen position is
  // the value stored.
  for (const std::string &T : Cadenas.Precisiones[0])
    cbPrecisionCNC->addItem(Q(T));
  L->addRow(tr("Tipo"), cbUnitType);
  L->addRow(tr("Precisión"), cbPrecision);
  L->addRow(tr("Símbolo"), cbUnitName);
  L->addRow(tr("Ejemplo (valor máximo)"), stValorMaximo);
  L->addRow(tr("1 uC ="), Fila({edEqUA, new QLabel(tr("uM")), cbSimboloArea}));
  L->addRow(tr("Ejemplo"), Fila({edEjemploL, new QLabel("x"), edEjemploA, new QLabel("="), stEjemploA}));
  L->addRow(tr("1 uM ="), Fila({edEqUG, new QLabel(tr("uG"))}));
  L->addRow(tr("Precisión CNC"), cbPrecisionCNC);

  connect(cbUnitType, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (!Cargando && Vix && I >= 0)
      Proteger([&] { Vix->GetUnidades()->SetTipoUM(static_cast<TUnidad>(I)); });
  });
  connect(cbPrecision, &QComboBox::currentIndexChanged, this, [this](int I) {
    // The index is -1 while the list is empty, as happens when CambiarUnidades clears it; cast to
    // uint8_t that would become 255.
    if (Cargando || !Vix || I < 0)
      return;
    // A precision whose grid cannot hold the job's shapes is refused, and
    // its message names the limit: the box shows the precision kept.
    if (!Proteger([&] { Vix->GetUnidades()->SetPrecisionUM(static_cast<uint8_t>(I)); })) {
      // Showing the old index again fires this same handler; the raised counter makes that second
      // call return at once.
      ++Cargando;
      cbPrecision->setCurrentIndex(Vix->GetUnidades()->GetPrecisionUM());
      --Cargando;
    }
  });
  connect(cbUnitName, &QComboBox::currentTextChanged, this, [this](const QString &T) {
    if (!Cargando && Vix)
      Proteger([&] { Vix->GetUnidades()->SetSimboloUM(S(T)); });
  });
  connect(cbSimboloArea, &QComboBox::currentTextChanged, this, [this](const QString &T) {
    if (!Cargando && Vix)
      Proteger([&] { Vix->GetUnidades()->SetSimboloUC(S(T)); });
  });
  connect(cbPrecisionCNC, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (!Cargando && Vix && I >= 0)
      Proteger([&] { Vix->GetUnidades()->SetPrecisionUG(static_cast<uint8_t>(I)); });
  });
  connect(edEjemploL, &QLineEdit::textChanged, this, [this] { CalcularEjemplo(); });
  connect(edEjemploA, &QLineEdit::textChanged, this, [this] { CalcularEjemplo(); });
  return P;
}

// Brings the page in line with the units object and then refreshes all that is formatted with it:
// the largest value, the example and the measure boxes of the other pages.
void TDlgOpciones::CambiarUnidades(TUnidades *U) {
  cbUnitType->setCurrentIndex(U->GetTipoUM());
  // TipoPrecision remembers which kind of unit the list was filled for. It is rebuilt only when
  // that kind changes, and before the index is set, since an index cannot be chosen in an empty
  // list.
  if (TipoPrecision != U->GetTipoUM()) {
    cbPrecision->clear();
    for (const std::string &T : Cadenas.Precisiones[U->GetTipoUM()])
      cbPrecision->addItem(Q(T));
    TipoPrecision = U->GetTipoUM();
  }
  cbPrecision->setCurrentIndex(U->GetPrecisionUM());
  cbUnitName->setCurrentText(Q(U->GetSimboloUM()));
  cbPrecisionCNC->setCurrentIndex(U->GetPrecisionUG());
  edEqUA->setText(Q(FloatToString(U->GetRazonEscalaUC())));
  edEqUA->setModified(false);
  cbSimboloArea->setCurrentText(Q(U->GetSimboloUC()));
  stValorMaximo->setText(Q(Vix->FormatMedida(U->GetMaxValue())));
  CalcularEjemplo();
  edEqUG->setText(Q(FloatToString(U->GetFactorEscalaUG())));
  edEqUG->setModified(false);
  MostrarMedidas();
}

// Converts both sizes from the user's unit to internal units and on to uC, then multiplies them. A
// blank second size counts as 1, so the result is a plain length, and SinArea tells FormatArea so.
void TDlgOpciones::CalcularEjemplo() {
  stEjemploA->clear();
  if (!Vix)
    return;
  TUnidades *U = Vix->GetUnidades();
  // A half-typed example is no error: it just shows nothing.
  try {
    double L = U->IntToUC(U->UMToInt(S(edEjemploL->text())));
    bool SinArea = edEjemploA->text().trimmed().isEmpty();
    double A = SinArea ? 1.0 : U->IntToUC(U->UMToInt(S(edEjemploA->text())));
    // A product of practically zero shows nothing, like a size that cannot be read.
    if (std::abs(L * A) < 1e-9)
      return;
    stEjemploA->setText(Q(Vix->FormatArea(L * A, SinArea)));
  } catch (const std::exception &) {
  }
}

// --- "Tecnología" ----------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearTecnologia() {
  // Looks the object up at each use, since there is no job yet when the page is built. The lambda
  // is copied into each commit function, so it outlives this method.
  auto T = [this] { return Vix->GetTecnologia(); };
  auto Dim = [this](const std::string &X) { return Vix->UserDim(Variant(X)); };
  ckbRotar = Casilla(tr("Rotar piezas"), [T](bool Si) { T()->SetRotarPiezas(Si); });
  ckbSolapar = Casilla(tr("Solapar piezas"), [T](bool Si) { T()->SetSolaparPiezas(Si); });
  // Nothing is shown again here: CambiarTecnologia rewrites the distance when the job reports the
  // change. The margins box works the same way.
  ledDP = Caja([T, Dim](const std::string &X) { T()->SetDistanciaPiezas(Dim(X)); });
  // Writes the value and reads it back, so the box shows what the job kept and not what was typed.
  // The other measure boxes here that name their own box follow the same pattern.
  ledSM = Caja([this, T, Dim](const std::string &X) {
    T()->SetSobranteMinimo(Dim(X));
    MostrarMedida(ledSM, T()->GetSobranteMinimo());
  });
  ledCM = Caja([this, T, Dim](const std::string &X) {
    T()->SetDravoMaximo(Dim(X));
    MostrarMedida(ledCM, T()->GetDravoMaximo());
  });
  ledLA = Caja([this, T, Dim](const std::string &X) {
    T()->SetLongitudAgarre(Dim(X));
    MostrarMedida(ledLA, T()->GetLongitudAgarre());
  });
  auto Numero = [](QLineEdit *E, int32_t N) {
    E->setText(QString::number(N));
    E->setModified(false);
  };
  // Unreadable text is passed on as 0 and the box then shows the level kept, so a typing slip
  // raises no conversion error here.
  ledNC = Caja([this, T, Numero](const std::string &X) {
    T()->SetNivelDravo(EnteroOCero(X));
    Numero(ledNC, T()->GetNivelDravo());
  });
  ledPP = Caja([this, T, Numero](const std::string &X) {
    T()->SetPiezasPatron(EnteroOCero(X));
    Numero(ledPP, T()->GetPiezasPatron());
  });
  ledCP = Caja([this, T, Numero](const std::string &X) {
    T()->SetDravosPatron(EnteroOCero(X));
    Numero(ledCP, T()->GetDravosPatron());
  });
  // Goes through the job's property interface with the raw text; MostrarConfig then reads the same
  // code back for display.
  ledMP = Caja([this](const std::string &X) {
    Vix->SetProp(CodigoMargenPiezas, Variant(X));
    MostrarConfig(ledMP, CodigoMargenPiezas);
  });
  ledMM = Caja([T](const std::string &X) { T()->SetMargenes(X); });
  ckbVoltear = Casilla(tr("Reflejar formas"), [T](bool Si) { T()->SetReflejarFormas(Si); });
  lbedRots = new TPasoRotacion;
  connect(lbedRots, &QSpinBox::valueChanged, this, [this, T](int N) {
    // Unlike a click, valueChanged also fires when CargarTecnologia sets the value, so loading
    // must be filtered out.
    if (Cargando || !Vix)
      return;
    Proteger([&] { T()->SetRotacionFormas(N); });
    // Blocks the box's signals while the value kept by the job is shown, or setValue would start
    // this handler again.
    QSignalBlocker B(lbedRots);
    lbedRots->setValue(T()->GetRotacionFormas());
  });
  ledAF = Caja([this, T, Dim](const std::string &X) {
    T()->SetAgarreFormas(Dim(X));
    MostrarMedida(ledAF, T()->GetAgarreFormas());
  });
  ckbSobrante = Casilla(tr("Habilitar"), [this, T](bool Si) {
    T()->SetHabilitarReuti(Si);
    edLargoSob->setEnabled(Si);
    edAnchoSob->setEnabled(Si);
  });
  edLargoSob = Caja([this, T, Dim](const std::string &X) {
    T()->SetLargoReuti(Dim(X));
    MostrarMedida(edLargoSob, T()->GetLargoReuti());
  });
  edAnchoSob = Caja([this, T, Dim](const std::string &X) {
    T()->SetAnchoReuti(Dim(X));
    MostrarMedida(edAnchoSob, T()->GetAnchoReuti());
  });
  lbxS = new QLabel("x");
  rgTipoDravo = new TGrupoRadio(tr("Tipo de dravo"), {tr("Dravo de planchas"), tr("Dravo de barras")});
  rgTipoDravo->AlElegir = [this, T](int I) {
    try {
      T()->SetTipoDravo(static_cast<TTipoDravo>(I));
    } catch (const ELimpiarSolucion &) {
      // The user kept the solution: the kind stays.
    }
    // The click has already moved the button, so the choice is set again from the job. When the
    // change was given up, this moves it back to the old kind. Other exceptions skip it and reach
    // the Proteger in TGrupoRadio.
    rgTipoDravo->SetIndice(T()->GetTipoDravo());
  };
  lbParam = new QLabel;
  lbAyudaPar = new QLabel;
  lbAyudaPar->setWordWrap(true);
  imgParametro = new QLabel;
  imgParametro->setFixedSize(48, 48);

  auto *G = new QGroupBox(tr("Opciones de dravo"));
  auto *LG = new QFormLayout(G);
  // By help number: the order of the help texts.
  const std::pair<QString, QWidget *> Filas[14] = {
      {QString(), ckbRotar},
      {QString(), ckbSolapar},
      {tr("Distancia piezas"), ledDP},
      {tr("Sobrante mínimo"), ledSM},
      {tr("Dravo máximo"), ledCM},
      {tr("Longitud de agarre"), ledLA},
      {tr("Niveles de dravo"), ledNC},
      {tr("Piezas por patrón"), ledPP},
      {tr("Dravos por patrón"), ledCP},
      {tr("Margen piezas"), ledMP},
      {tr("Márgenes material (Izq, Der, Inf, Sup)"), ledMM},
      {QString(), ckbVoltear},
      {tr("Rotación formas"), lbedRots},
      {tr("Agarre formas"), ledAF}};
  // An empty title means that the widget carries its own text and takes the whole row.
  for (const auto &[Titulo, W] : Filas) {
    if (Titulo.isEmpty())
      LG->addRow(W);
    else
      LG->addRow(Titulo, W);
    // Keeps the name for MostrarAyuda. The cast holds only because each row without a title is a
    // check box; another kind of widget added here needs a title.
    W->setProperty("Titulo", Titulo.isEmpty() ? static_cast<QAbstractButton *>(W)->text() : Titulo);
    // Boxes made by Caja already have this filter. Qt moves a filter installed twice and does not
    // double it, so each event still arrives once.
    W->installEventFilter(this);
    Ayudados.push_back(W);
  }
  auto *GS = new QGroupBox(tr("Sobrante reutilizable"));
  auto *LS = new QFormLayout(GS);
  LS->addRow(ckbSobrante);
  LS->addRow(tr("Dimensiones mínimas"), Fila({edLargoSob, lbxS, edAnchoSob}));
  auto *GA = new QGroupBox;
  auto *LA = new QHBoxLayout(GA);
  auto *LA2 = new QVBoxLayout;
  LA2->addWidget(lbParam);
  LA2->addWidget(lbAyudaPar, 1);
  LA->addWidget(imgParametro);
  LA->addLayout(LA2, 1);
  auto *P = new QWidget;
  auto *L = new QGridLayout(P);
  L->addWidget(G, 0, 0, 3, 1);
  L->addWidget(rgTipoDravo, 0, 1);
  L->addWidget(GS, 1, 1);
  L->addWidget(GA, 2, 1);
  return P;
}

void TDlgOpciones::MostrarAyuda(int Orden) {
  QString Titulo = Ayudados[Orden]->property("Titulo").toString();
  int Parentesis = Titulo.indexOf(" (");
  // Drops the remark in parentheses: "Márgenes material (Izq, Der, Inf, Sup)" is explained as
  // "Márgenes material".
  if (Parentesis >= 0)
    Titulo = Titulo.left(Parentesis);
  // Removes the mark of the keyboard shortcut, which would show up as a plain character in the
  // sentence.
  Titulo.remove('&');
  lbParam->setText(Q(Rtl::Format(RSExplicacionParam.Texto(), {S(Titulo)})));
  lbAyudaPar->setText(Ayudas[Orden]);
  // One picture per parameter: its number on a plain tile.
  QPixmap Imagen(48, 48);
  Imagen.fill(QColor(0xF0, 0xCA, 0xA6));
  QPainter Pintor(&Imagen);
  Pintor.drawText(Imagen.rect(), Qt::AlignCenter, QString::number(Orden + 1));
  // Painting must be finished before the label takes the picture.
  Pintor.end();
  imgParametro->setPixmap(Imagen);
}

// The six widgets listed, and the width of the reusable remnant, apply only to sheets. For bars
// they are disabled or hidden, but their stored values stay.
void TDlgOpciones::CambiarTecnologia(TTecnologia *T) {
  bool Planchas = T->GetTipoDravo() == tcPlanchas;
  for (QWidget *W : {static_cast<QWidget *>(lbedRots), static_cast<QWidget *>(ckbVoltear),
                     static_cast<QWidget *>(ckbRotar), static_cast<QWidget *>(ledCM), static_cast<QWidget *>(ledNC),
                     static_cast<QWidget *>(ledAF)})
    W->setEnabled(Planchas);
  edAnchoSob->setVisible(Planchas);
  lbxS->setVisible(Planchas);
  ledMM->setText(Q(T->GetMargenes()));
  ledMM->setModified(false);
  MostrarMedida(ledDP, T->GetDistanciaPiezas());
}

// Expects Cargando to be up, since setting the rotation fires valueChanged. The measures are not
// filled here, except the distance; MostrarMedidas does that at the end of the load.
void TDlgOpciones::CargarTecnologia() {
  TTecnologia *T = Vix->GetTecnologia();
  ckbRotar->setChecked(T->GetRotarPiezas());
  ckbSolapar->setChecked(T->GetSolaparPiezas());
  ckbVoltear->setChecked(T->GetReflejarFormas());
  lbedRots->setValue(T->GetRotacionFormas());
  ledNC->setText(QString::number(T->GetNivelDravo()));
  ledPP->setText(QString::number(T->GetPiezasPatron()));
  ledCP->setText(QString::number(T->GetDravosPatron()));
  for (QLineEdit *E : {ledNC, ledPP, ledCP})
    E->setModified(false);
  ckbSobrante->setChecked(T->GetHabilitarReuti());
  edLargoSob->setEnabled(T->GetHabilitarReuti());
  edAnchoSob->setEnabled(T->GetHabilitarReuti());
  rgTipoDravo->SetIndice(T->GetTipoDravo());
  CambiarTecnologia(T);
}

// --- "Salida" --------------------------------------------------------------------------------

QWidget *TDlgOpciones::CrearSalida() {
  cbFormato = new QComboBox;
  // The position in this list is the TFormatoSalida value that FormatoActual returns, so the order
  // must follow that enumeration.
  cbFormato->addItems({tr("Referencia de Pieza"), tr("Referencia de Material"), tr("Referencia de Patrón"),
                       tr("Referencia de Cinta"), tr("Referencia de Grupo"), tr("Etiqueta de Dravo"),
                       tr("Etiqueta de Pieza"), tr("Etiqueta de Sobrante"), tr("Etiqueta General"), tr("Moneda"),
                       tr("Porcentaje"), tr("Número")});
  // The format is looked up when the text is committed, so one box serves every entry of the list.
  edFormato = Caja([this](const std::string &X) { Vix->GetSalida()->SetFormatoSal(FormatoActual(), X); });
  btRestablecerFormato = new QPushButton(tr("&Restablecer"));
  btParametros = new QPushButton(tr("&Parámetros..."));
  btEditar = new QPushButton(tr("&Editar..."));
  btConfigurar = new QPushButton(tr("&Configurar..."));
  connect(cbFormato, &QComboBox::currentIndexChanged, this, [this] {
    ++Cargando;
    cbFormatoSelect();
    --Cargando;
  });
  // The box is not changed here: the job reports the change of TSalida, and AlCambiarConfig shows
  // the restored text through cbFormatoSelect.
  connect(btRestablecerFormato, &QPushButton::clicked, this,
          [this] { Proteger([this] { Vix->GetSalida()->FormatoPredeterminado(FormatoActual()); }); });
  connect(btParametros, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      QString Insertar;
      if (!ElegirParametros || !ElegirParametros(FormatoActual(), edFormato->text(), Insertar))
        return;
      edFormato->insert(Insertar);
      // ConfirmarCaja skips a box without the mark, so it is set by hand to make sure that the
      // inserted text is committed.
      edFormato->setModified(true);
      ConfirmarCaja(edFormato);
    });
  });
  connect(btEditar, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      // The editor works on a copy of the text, which reaches the job only when it returns true.
      QString Texto = edFormato->text();
      if (EditarEtiqueta && EditarEtiqueta(FormatoActual(), Texto))
        Vix->GetSalida()->SetFormatoSal(FormatoActual(), S(Texto));
    });
  });
  connect(btConfigurar, &QPushButton::clicked, this, [this] {
    Proteger([this] {
      if (ConfigurarEtiqueta)
        ConfigurarEtiqueta(*Vix, FormatoActual());
    });
  });

  udColsPat = ArribaAbajo(1, 20);
  udRowsPat = ArribaAbajo(1, 20);
  auto Pagina = [this](bool Columnas, int N) {
    if (Cargando || !Vix)
      return;
    // The printer settings are replaced as a whole: take a copy, change one count, hand it back.
    // The other fields keep their values that way.
    TImpresora I = Vix->GetSalida()->GetImpresora();
    (Columnas ? I.ColumnasPagina : I.FilasPagina) = N;
    Vix->GetSalida()->SetImpresora(I);
  };
  connect(udColsPat, &QSpinBox::valueChanged, this, [Pagina](int N) { Proteger([&] { Pagina(true, N); }); });
  connect(udRowsPat, &QSpinBox::valueChanged, this, [Pagina](int N) { Proteger([&] { Pagina(false, N); }); });
  // Makes the click handler for one option. Design geometry also disables the box for growing
  // figures; that option's stored value is left as it is. CargarSalida applies the same rule when
  // loading.
  auto Opcion = [this](TOpcionSalida O) {
    return [this, O](bool Si) {
      Vix->GetSalida()->SetOpcion(O, Si);
      if (O == osGeomDiseno)
        ckbCrecerFigs->setEnabled(!Si);
    };
  };
  ckbActivarNulos = Casilla(tr("Activar anulados en el redondeo"), Opcion(osPatronesNulos));
  ckbAjustarDravos = Casilla(tr("Ajustar dravos automáticamente"), Opcion(osAjustarDravos));
  ckbEtiInteligentes = Casilla(tr("Etiquetas inteligentes"), Opcion(osEtiquetasInte));
  ckbColorearFigs = Casilla(tr("Colorear figuras"), Opcion(osColorearFiguras));
  ckbGeomOri = Casilla(tr("Geometría de diseño"), Opcion(osGeomDiseno));
  ckbCrecerFigs = Casilla(tr("Crecer figuras"), Opcion(osCrecerFiguras));
  ckbAjustarEncajando = Casilla(tr("Encajar ubicaciones"), Opcion(osEncajarUbicaciones));

  auto *GF = new QGroupBox(tr("Formatos"));
  auto *LF = new QGridLayout(GF);
  LF->addWidget(cbFormato, 0, 0);
  LF->addWidget(edFormato, 1, 0, 1, 4);
  LF->addWidget(Fila({btRestablecerFormato, btParametros, btEditar, btConfigurar}), 2, 0, 1, 4);
  auto *GP = new QGroupBox(tr("Patrones"));
  auto *LP = new QVBoxLayout(GP);
  auto *GG = new QGroupBox(tr("Gráficos"));
  auto *LG = new QFormLayout(GG);
  LG->addRow(new QLabel(tr("Distribución en la página del reporte")));
  LG->addRow(tr("Columnas"), udColsPat);
  LG->addRow(tr("Filas"), udRowsPat);
  LP->addWidget(GG);
  for (QCheckBox *C : {ckbActivarNulos, ckbAjustarDravos, ckbEtiInteligentes, ckbColorearFigs, ckbGeomOri,
                       ckbCrecerFigs, ckbAjustarEncajando})
    LP->addWidget(C);
  auto *P = new QWidget;
  auto *L = new QVBoxLayout(P);
  L->addWidget(GF);
  L->addWidget(GP);
  L->addStretch();
  return P;
}

TFormatoSalida TDlgOpciones::FormatoActual() const {
  // With no selection the index is -1; it is raised to 0, so the result is always a format of the
  // list.
  return static_cast<TFormatoSalida>(std::max(0, cbFormato->currentIndex()));
}

// Shows the text of the chosen format and decides which buttons fit it. It runs when the choice
// changes, when the job reports a change of TSalida, and on loading.
void TDlgOpciones::cbFormatoSelect() {
  if (!Vix)
    return;
  TFormatoSalida F = FormatoActual();
  edFormato->setText(Q(Vix->GetSalida()->GetFormatoSal(F)));
  edFormato->setModified(false);
  // Relies on the label formats being consecutive in the enumeration. A button also stays disabled
  // while its function is not set, and editing is further blocked while the console is visible.
  bool Etiqueta = F >= fsEtiDravo && F <= fsEtiGeneral;
  btEditar->setEnabled(Etiqueta && EditarEtiqueta && !(ConsolaVisible && ConsolaVisible()));
  // Formats from fsMoneda onwards take no parameters; this too depends on the order of the
  // enumeration.
  btParametros->setEnabled(F < fsMoneda && ElegirParametros);
  btConfigurar->setEnabled(Etiqueta && ConfigurarEtiqueta);
}

// Must run with Cargando up. The page counts are limited to 1 to 20, so a stored 25 would show as
// 20, and without the guard that 20 would be written back just by opening the dialog.
void TDlgOpciones::CargarSalida() {
  TSalida *Sal = Vix->GetSalida();
  const std::pair<QCheckBox *, TOpcionSalida> Casillas[] = {
      {ckbActivarNulos, osPatronesNulos}, {ckbAjustarDravos, osAjustarDravos}, {ckbEtiInteligentes, osEtiquetasInte},
      {ckbColorearFigs, osColorearFiguras}, {ckbGeomOri, osGeomDiseno}, {ckbCrecerFigs, osCrecerFiguras},
      {ckbAjustarEncajando, osEncajarUbicaciones}};
  for (const auto &[C, O] : Casillas)
    C->setChecked(Sal->GetOpcion(O));
  ckbCrecerFigs->setEnabled(!Sal->GetOpcion(osGeomDiseno));
  udColsPat->setValue(Sal->GetImpresora().ColumnasPagina);
  udRowsPat->setValue(Sal->GetImpresora().FilasPagina);
  cbFormatoSelect();
}
