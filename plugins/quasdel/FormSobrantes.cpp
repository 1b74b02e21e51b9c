// FormSobrantes.cpp - the remnants plug-in's window.
#include "FormSobrantes.h"

#include "model/AplDravo.h"
#include "model/Material.h"
#include "model/Recursos.h"
#include "model/Servicios.h"
#include "model/Vixorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Lists the remnants of one open job as tickable rows and turns the ticked ones into materials of
// the active job. Choosing a job runs cbVixSelect, which sets Origen and fills the list;
// Button1Click then asks Origen for its remnants again and matches them to the rows by position,
// so the rows must keep the order they were filled in. Origen stays null until an open job is
// chosen, and without it adding does nothing.
QString Q(const std::string &S) { return QString::fromStdString(S); }

// "<name> en <folder>" unless the file is named like the job itself; a job
// never saved has no folder to name.
QString TextoVix(TVix &V) {
  std::string Nombre = V.GetNombre(), Archivo = V.GetArchivo();
  if (Archivo == Nombre || Archivo.empty())
    return Q(Nombre);
  std::string Carpeta = Archivo.empty() ? std::string() : std::filesystem::path(Archivo).parent_path().string();
  // Nombre "Mesa" with Archivo "/t/Mesa.vix" gives "Mesa en /t".
  return Q(Nombre) + " en " + Q(Carpeta);
}

} // namespace

TForm1::TForm1(TAplDravo &A, QWidget *Padre) : QDialog(Padre), Apl(A) {
  setWindowTitle("Copiar sobrantes reutilizables");
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  cbVix = new QComboBox;
  auto *Aviso = new QLabel("Advertencia: Los vixorios origen y destino de la copia deben estar abiertos al ejecutar "
                           "este complemento. Acceda al menú Ventana para activar el destino antes de añadir.");
  Aviso->setWordWrap(true);
  cbTodos = new QCheckBox("Seleccione los sobrantes:");
  clbSobrantes = new QListWidget;
  clbSobrantes->setFlow(QListView::TopToBottom);
  clbSobrantes->setWrapping(true);
  clbSobrantes->setResizeMode(QListView::Adjust);
  auto *Anadir = new QPushButton("Añadir");
  auto *Cerrar = new QPushButton("Cerrar");
  auto *L = new QVBoxLayout(this);
  L->addWidget(new QLabel("Vixorio de origen:"));
  L->addWidget(cbVix);
  L->addWidget(Aviso);
  L->addWidget(cbTodos);
  L->addWidget(clbSobrantes, 1);
  auto *B = new QHBoxLayout;
  B->addStretch();
  B->addWidget(Anadir);
  B->addWidget(Cerrar);
  L->addLayout(B);
  // The open jobs as they are now; a job closed later is not touched.
  for (int32_t I = 1; I <= Apl.GetContador(); ++I)
    if (auto *V = dynamic_cast<TVix *>(Apl.GetIItem(I)))
      cbVix->addItem(TextoVix(*V), QVariant::fromValue(static_cast<void *>(V)));
  // The first item added to an empty combo becomes current; this undoes that, so the user has to
  // choose the source.
  cbVix->setCurrentIndex(-1);
  connect(cbVix, &QComboBox::activated, this, [this](int I) { cbVixSelect(I); });
  // clicked, unlike toggled, is not sent by the setChecked calls in cbVixSelect, so those leave
  // the rows' ticks alone.
  connect(cbTodos, &QCheckBox::clicked, this, [this](bool Si) {
    for (int I = 0; I < clbSobrantes->count(); ++I)
      clbSobrantes->item(I)->setCheckState(Si ? Qt::Checked : Qt::Unchecked);
  });
  connect(Anadir, &QPushButton::clicked, this, [this] {
    try {
      Button1Click();
    } catch (const std::exception &E) {
      Host().MsgError(E.what());
    }
  });
  connect(Cerrar, &QPushButton::clicked, this, &QDialog::close);
  resize(420, 360);
}

void TForm1::cbVixSelect(int Indice) {
  clbSobrantes->clear();
  AnchoMaximo = 0;
  Origen = nullptr;
  cbTodos->setChecked(false);
  auto *V = static_cast<TVix *>(cbVix->itemData(Indice).value<void *>());
  // The job must still be open: it is looked for among the open jobs again.
  bool Abierto = false;
  // The stored pointer may be stale, so it is only compared, not followed, until an open job
  // matches. A null V ends the loop at once.
  for (int32_t I = 1; V && I <= Apl.GetContador(); ++I)
    Abierto = Abierto || Apl.GetIItem(I) == V;
  if (!Abierto)
    return;
  Origen = V;
  TVix::TSobrantes Lista;
  int32_t N = 0;
  Variant Cantidad;
  double Area = 0;
  V->Sobrantes(Lista, N, Cantidad, Area);
  QFontMetrics FM(clbSobrantes->font());
  // Entries are read from index 1: with N = 3 and four elements K runs from 1 to 3, and row 0
  // shows Lista[1].
  for (int32_t K = 1; K <= N && K < static_cast<int32_t>(Lista.size()); ++K) {
    QString T = Q(V->FormatMedida(Lista[static_cast<size_t>(K)].Largo.ComoDouble()));
    if (!V->GetEsBarras())
      T += " X " + Q(V->FormatMedida(Lista[static_cast<size_t>(K)].Ancho.ComoDouble()));
    auto *It = new QListWidgetItem(T, clbSobrantes);
    It->setFlags(It->flags() | Qt::ItemIsUserCheckable);
    It->setCheckState(Qt::Checked);
    It->setData(Qt::UserRole, K);
    AnchoMaximo = std::max(AnchoMaximo, FM.horizontalAdvance(T));
  }
  cbTodos->setChecked(true);
  Columnas();
}

void TForm1::Button1Click() {
  TVix *Destino = Apl.GetVixActual();
  if (!Destino || !Origen)
    return;
  TVix::TSobrantes Lista;
  int32_t N = 0;
  Variant Cantidad;
  double Area = 0;
  Origen->Sobrantes(Lista, N, Cantidad, Area);
  TLoteCambios Lote(Destino);
  Destino->SetHoja(2);
  for (int I = 0; I < clbSobrantes->count(); ++I) {
    if (clbSobrantes->item(I)->checkState() != Qt::Checked)
      continue;
    // Row 0 stands for Lista[1]. The list was asked for afresh and may now be shorter than the
    // rows shown, in which case the loop stops.
    size_t K = static_cast<size_t>(I + 1);
    if (K >= Lista.size() || static_cast<int32_t>(K) > N)
      break;
    TMaterial *M = Destino->GetMateriales()->Agregar();
    try {
      M->SetLargo(static_cast<float>(Lista[K].Largo.ComoDouble()));
      M->SetAncho(static_cast<float>(Lista[K].Ancho.ComoDouble()));
      M->SetCantidad(static_cast<int32_t>(Lista[K].Cantidad.ComoDouble()));
    } catch (...) {
      // When a conversion or setter throws, the half-filled material is taken out before the error
      // goes on to the click handler, which shows it. Materials of earlier rows are not removed
      // here.
      Destino->GetMateriales()->Eliminar(M->GetID());
      throw;
    }
  }
}

void TForm1::Columnas() {
  if (clbSobrantes->count() == 0 || AnchoMaximo <= 0)
    return;
  // Each cell is as wide as the widest text plus 40 pixels: a text of 80 gives 120.
  clbSobrantes->setGridSize(QSize(AnchoMaximo + 20 + 20, clbSobrantes->fontMetrics().height() + 4));
}

void TForm1::resizeEvent(QResizeEvent *E) {
  QDialog::resizeEvent(E);
  Columnas();
}
