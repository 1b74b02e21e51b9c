// TeskalTrabajos.cpp - built-ins: jobs, items, calculations, loops, windows and reports.
//
// Arguments are read and evaluated in the running thread; everything that
// touches the job model or the program runs in the main thread through
// SincronizarLlamada. Job objects are looked up from their values only there,
// since the main thread is where they may be deleted.
#include "script/TeskalFunciones.h"

#include "script/Teskal.h"
#include "script/TeskalAS.h"
#include "script/TeskalArgumentos.h"
#include "script/TeskalCodigo.h"
#include "script/TeskalMensajes.h"

#include "geometry/Ubi.h"
#include "model/AplDravo.h"
#include "model/Cinta.h"
#include "model/Grupo.h"
#include "model/Material.h"
#include "model/Patron.h"
#include "model/Pieza.h"
#include "model/Reporte.h"
#include "model/UbiVix.h"
#include "model/Rtl.h"
#include "model/Servicios.h"
#include "model/VixExcepciones.h"
#include "model/VixTypes.h"
#include "model/VixUtils.h"
#include "model/Vixorio.h"
#include "optimiser/MotorCalc.h"

#include <cctype>
#include <functional>

namespace TeskalFunciones {

static const TCadenaRecurso RSTrabajoEnUso{
    "RSTrabajoEnUso", "No se puede cerrar ni recargar el trabajo mientras se dibuja, se etiqueta o se reporta"};

// Main thread: the application object, or the built-in is unavailable.
TAplDravo *Aplicacion(TTeskal &T) {
  auto *A = dynamic_cast<TAplDravo *>(TTeskal::FAplicacion);
  if (!A) {
    Variant Nada;
    NoDisponible(T, Nada);
  }
  return A;
}

namespace {

// A file that must exist, found by the language's file search.
std::string Buscado(const std::string &Nombre, const char *Ext) {
  std::string R = TTeskal::BuscarArchivo(Nombre, Ext);
  if (R.empty())
    throw ETeskal(Rtl::Fmt(RSTeskalArchivoNoEncontrado.Texto(), Nombre));
  return R;
}

// Replacing the content of a job that a calculation is working on, or that
// is being drawn, labelled or reported, would pull its data from under it.
void ComprobarLibre(TVix *V) {
  if (V->Tiene(eOptimizando | eCalculando))
    throw EVix(RSFinalizarCalculo.Texto());
  if (V->GetEnUso())
    throw EVix(RSTrabajoEnUso.Texto());
}

// Deletes an item: from its collection, or, when the script made it and
// never inserted it, from the interpreter's keeping.
void EliminarItem(TTeskal &T, TItem *I) {
  if (!I->GetCole())
    if (std::unique_ptr<TObjeto> Propio = T.Soltar(I))
      return;
  I->Eliminar();
}

} // namespace

// --- Jobs ------------------------------------------------------------------------------------

// (CREA [template])
void Crea(TTeskal &T, Variant &R) {
  std::string Plantilla = T.Eof() ? std::string() : T.ArgTexto();
  std::string Archivo = Plantilla.empty() ? std::string() : Buscado(Plantilla, ".pla");
  T.SincronizarLlamada([&] {
    TAplDravo *A = Aplicacion(T);
    R = Variant::Objeto(Archivo.empty() ? A->CrearVix() : A->AbrirVix(Archivo));
  });
}

// (ABRE file)
void Abre(TTeskal &T, Variant &R) {
  std::string Archivo = Buscado(T.ArgTexto(), ".vix");
  T.SincronizarLlamada([&] { R = Variant::Objeto(Aplicacion(T)->AbrirVix(Archivo)); });
}

// (CARGA file [job])
void Carga(TTeskal &T, Variant &R) {
  std::string Archivo = Buscado(T.ArgTexto(), ".vix");
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    ComprobarLibre(V);
    // A file that does not read is refused before the job is emptied: a job
    // that fails to load is left empty.
    {
      TVix Prueba;
      Prueba.Abrir(Archivo);
    }
    V->Abrir(Archivo);
  });
  R = Obj;
}

// (GUARDA [file] [job])
void Guarda(TTeskal &T, Variant &R) {
  std::string Archivo = T.Eof() ? std::string() : T.ArgDef().ComoTexto();
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    V->Guardar(Archivo.empty() ? std::string() : CompletarNombre(Archivo, V->GetRuta(), TAplDravo::ExtArchivo()));
  });
  R = Obj;
}

// (RENOMBRA file [job])
void Renombra(TTeskal &T, Variant &R) {
  std::string Archivo = T.ArgTexto();
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    V->Renombrar(CompletarNombre(Archivo, V->GetRuta(), TAplDravo::ExtArchivo()));
  });
  R = Obj;
}

// (REINICIA [job])
void Reinicia(TTeskal &T, Variant &R) {
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    ComprobarLibre(V);
    V->Cerrar();
  });
  R = Obj;
}

// (CIERRA [job]): the job is emptied, then its window (when it has one) closes.
void Cierra(TTeskal &T, Variant &R) {
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    ComprobarLibre(V);
    V->Cerrar();
    if (V->Ventana)
      V->Ventana->CerrarVentana();
  });
  R = Variant();
}

// (CARGAHEX text [job])
void CargaHex(TTeskal &T, Variant &R) {
  std::string Texto = T.ArgTexto();
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    ComprobarLibre(V);
    // A damaged text would leave the job empty: it is read on a scratch job first.
    {
      TVix Prueba;
      Prueba.ReadFromHexStr(Texto);
    }
    V->ReadFromHexStr(Texto);
  });
  R = Obj;
}

// (GUARDAHEX [job])
void GuardaHex(TTeskal &T, Variant &R) {
  Variant Obj = ArgObjetoDef(T);
  std::string Texto;
  T.SincronizarLlamada([&] { Texto = VixDe(Obj)->WriteToHexStr(); });
  R = Variant(Texto);
}

// --- Calculations ----------------------------------------------------------------------------

namespace {
// Starts a calculation of the job that Obj names with Lanzar (main thread)
// and waits for its end; Opciones bit 1 hidden, bit 2 silent.
void EsperarCalculo(TTeskal &T, Variant &R, int32_t Opciones, const Variant &Obj,
                    const std::function<void(TVix *, bool EnSegundoPlano)> &Lanzar) {
  TTeskalAS *Hilo = T.GetHiloScript();
  // Only a script thread can wait: the calculation ends in the main thread.
  if (!Hilo || T.EnLlamadaPrincipal())
    throw ETeskal(RSTeskalCalculoSincronico.Texto());
  Hilo->EsperarCalculo(
      [&](IHiloEspera *Espera) {
        TVix *V = VixDe(Obj);
        ComprobarLibre(V);
        // The engine is handed the waiting thread as the job announces it,
        // before its thread starts.
        bool Lanzado = false;
        TEventoCalculo Anterior = V->AntesCalcular;
        struct TRestaurar {
          TVix *V;
          TEventoCalculo &A;
          ~TRestaurar() { V->AntesCalcular = std::move(A); }
        } Restaurar{V, Anterior};
        V->AntesCalcular = [&](TMotorCalc *M) {
          if (Anterior)
            Anterior(M);
          M->HiloEspera = Espera;
          M->Silencioso = (Opciones & 2) != 0;
          Lanzado = true;
        };
        Lanzar(V, (Opciones & 1) != 0);
        return Lanzado;
      },
      R);
}
} // namespace

// (OPTIMIZA [options] [job]): bit 1 hidden, bit 2 silent; waits for the end.
void Optimiza(TTeskal &T, Variant &R) {
  int32_t Opciones = T.ArgDef().ComoInt();
  Variant Obj = ArgObjetoDef(T);
  EsperarCalculo(T, R, Opciones, Obj, [](TVix *V, bool EnSegundoPlano) { V->Optimizar(EnSegundoPlano); });
}

// (UBICA [options] [placement]): the same for a placement of shapes; a job
// stands for its first placement.
void Ubica(TTeskal &T, Variant &R) {
  int32_t Opciones = T.ArgDef().ComoInt();
  Variant Obj = ArgObjetoDef(T);
  EsperarCalculo(T, R, Opciones, Obj, [&Obj](TVix *V, bool EnSegundoPlano) {
    TUbi *U = dynamic_cast<TUbi *>(Objeto(Obj));
    if (!U && dynamic_cast<TVix *>(Objeto(Obj)) && V->GetUbisVix()->Contador() > 0)
      U = V->GetUbisVix()->GetItem(1);
    if (!U)
      throw EVariantTypeCastError();
    U->Calcular(EnSegundoPlano);
  });
}

// (RELLENA [object]): fills with free shapes a job's visible patterns, a
// pattern or a cut-tree node; the value is the object.
void Rellena(TTeskal &T, Variant &R) {
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    IDravo *O = Objeto(Obj);
    auto *V = dynamic_cast<TVix *>(O);
    auto *P = dynamic_cast<TPatron *>(O);
    auto *D = dynamic_cast<TDravo *>(O);
    if (!V && !P && !D)
      throw EVariantTypeCastError();
    // The solution of a job being calculated belongs to the calculation.
    ComprobarLibre(VixDe(Obj));
    if (V)
      V->Rellenar();
    else if (P)
      P->Rellenar();
    else
      D->Rellenar();
    R = Obj;
  });
}

// --- Items and collections -------------------------------------------------------------------

namespace {
template <class C> void NuevoItem(TTeskal &T, Variant &R) {
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { R = Variant::Objeto(T.Adoptar(std::make_unique<C>(VixDe(Obj)))); });
}
} // namespace

// (PIEZA [job]), (MATERIAL [job]), (CINTA [job]), (GRUPO [job])
void Pieza(TTeskal &T, Variant &R) { NuevoItem<TPieza>(T, R); }
void Material(TTeskal &T, Variant &R) { NuevoItem<TMaterial>(T, R); }
void Cinta(TTeskal &T, Variant &R) { NuevoItem<TCinta>(T, R); }
void Grupo(TTeskal &T, Variant &R) { NuevoItem<TGrupo>(T, R); }

// (PATRON material [job])
void Patron(TTeskal &T, Variant &R) {
  Variant Mat = ArgObjeto(T);
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TMaterial *M = De<TMaterial>(Mat);
    TVix *V = VixDe(Obj);
    // A pattern never refers to another job's material.
    if (M->GetVix() != V)
      RaiseAccionInvalida(M->ClassName());
    R = Variant::Objeto(T.Adoptar(std::make_unique<TPatron>(V, M)));
  });
}

// (CREAITEM collection [position])
void CreaItem(TTeskal &T, Variant &R) {
  Variant Cole = ArgObjeto(T);
  int32_t Pos = T.ArgDef().ComoInt();
  T.SincronizarLlamada([&] { R = Variant::Objeto(De<TCole>(Cole)->Insertar(Pos)); });
}

// (INSERTA item collection [position])
void Inserta(TTeskal &T, Variant &R) {
  Variant Item = ArgObjeto(T);
  Variant Cole = ArgObjeto(T);
  int32_t Pos = T.ArgDef().ComoInt();
  T.SincronizarLlamada([&] {
    TItem *I = De<TItem>(Item);
    TCole *C = De<TCole>(Cole);
    // Checked before the item leaves the script's keeping, so that a refused
    // insertion loses nothing.
    if (!C->EsItemValido(I))
      throw EItemIncorrecto(Rtl::Fmt(RSItemIncorrecto.Texto(), I->ClassName(), C->ClassName()));
    if (I->GetCole())
      throw EItemInsertado(Rtl::Fmt(RSItemInsertado.Texto(), I->ClassName()));
    std::unique_ptr<TObjeto> Propio = T.Soltar(I);
    if (!Propio)
      RaiseAccionInvalida(I->ClassName()); // a free item that someone else owns
    Propio.release();
    C->Insertar(Pos, std::unique_ptr<TItem>(I));
  });
  R = Item;
}

// (ELIMINA [item])
void Elimina(TTeskal &T, Variant &R) {
  Variant Item = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { EliminarItem(T, De<TItem>(Item)); });
  R = Variant();
}

// (COPIA [item]): a copy kept by the script until it is inserted
void Copia(TTeskal &T, Variant &R) {
  Variant Item = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { R = Variant::Objeto(T.Adoptar(De<TItem>(Item)->Copia())); });
}

// (LIMPIA [collection])
void Limpia(TTeskal &T, Variant &R) {
  Variant Cole = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { De<TCole>(Cole)->Limpiar(); });
  R = Cole;
}

// (PURGA [collection])
void Purga(TTeskal &T, Variant &R) {
  Variant Cole = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { De<TCole>(Cole)->Purgar(); });
  R = Cole;
}

// (ORDENA property collection [first] [option1] [option2] [last])
void Ordena(TTeskal &T, Variant &R) {
  int32_t Codigo = T.GetPropCode(T.Arg());
  Variant Cole = ArgObjeto(T);
  int32_t Primero = T.ArgDef().ComoInt();
  int32_t Opcion = T.ArgDef().ComoInt();
  int32_t Descendente = T.ArgDef().ComoInt();
  int32_t Ultimo = T.ArgDef().ComoInt();
  T.SincronizarLlamada([&] { De<TCole>(Cole)->OrdenarPor(Codigo, Primero, Ultimo, Descendente, Opcion); });
  R = Cole;
}

// --- Loops and filters -----------------------------------------------------------------------

// (PORCADA var body [object]): the body runs in the running thread; only the
// walk's reads of the job model go to the main thread.
void PorCada(TTeskal &T, Variant &R) {
  int32_t Indice = T.VarIndex();
  const uint8_t *Cuerpo = T.Posicion();
  T.PasarExpresion();
  Variant Obj = ArgObjetoDef(T);
  const uint8_t *Fin = T.Posicion();
  auto Correr = [&](const Variant &Item) {
    T.Slot(Indice) = Item;
    T.IrA(Cuerpo);
    Variant Tmp;
    T.Expresion(Tmp);
  };
  bool EsVix = false;
  int32_t N = 0;
  // The pattern in hand and the one after it: when the body deletes the
  // pattern in hand, the walk goes on from the one that followed it.
  Variant Actual, Siguiente;
  T.SincronizarLlamada([&] {
    IDravo *D = Objeto(Obj);
    if (auto *V = dynamic_cast<TVix *>(D)) {
      EsVix = true;
      TPatron *P = V->PrimerPatron();
      Actual = Variant::Objeto(P);
      Siguiente = Variant::Objeto(P ? P->Proximo() : nullptr);
    } else if (auto *C = dynamic_cast<IContenedor *>(D)) {
      N = C->GetContador();
    } else {
      throw EVariantTypeCastError();
    }
  });
  if (EsVix) {
    while (!Actual.EsVacio()) {
      Correr(Actual);
      T.SincronizarLlamada([&] {
        TPatron *P = dynamic_cast<TPatron *>(Actual.GetObjeto());
        if (P) {
          P = P->Proximo();
        } else if ((P = dynamic_cast<TPatron *>(Siguiente.GetObjeto())) && !P->GetActivo()) {
          P = P->Proximo();
        }
        Actual = Variant::Objeto(P);
        Siguiente = Variant::Objeto(P ? P->Proximo() : nullptr);
      });
    }
  } else {
    for (int32_t I = 1; I <= N; ++I) {
      Variant Item;
      T.SincronizarLlamada([&] {
        auto *C = dynamic_cast<IContenedor *>(Objeto(Obj));
        if (!C)
          throw EVariantTypeCastError();
        Item = Variant::Objeto(C->GetIItem(I));
      });
      Correr(Item);
    }
  }
  T.IrA(Fin);
  R = Obj;
}

// (FILTRASOL function [job]): the patterns for which the user function is true stay visible
void FiltraSol(TTeskal &T, Variant &R) {
  Variant Fn = T.Arg();
  if (Fn.GetTipo() != TTipoVar::TeskalFun || Fn.GetFunTipo() != static_cast<char>(TeskalCodigo::llUsuario))
    throw ETeskal(Rtl::Fmt(RSTeskalSeEsperaba.Texto(), RSTeskalFuncionUsuario.Texto()));
  Variant Obj = ArgObjetoDef(T);
  int32_t Indice = Fn.GetFunIndice();
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    T.EvaluarAqui([&] {
      V->FiltrarPatrones([&](TPatron *P) {
        T.Slot(0) = Variant::Objeto(P);
        return !TTeskal::VarIsFalse(T.LlamarUsuario(Indice));
      });
    });
  });
  T.Slot(0) = Variant();
  R = Variant();
}

// --- Windows and progress --------------------------------------------------------------------

namespace {

// A window argument; the window itself is looked up in the main thread.
Variant ArgVentana(TTeskal &T) {
  Variant W = T.Arg();
  if (W.GetTipo() != TTipoVar::DravoWin)
    throw EVariantTypeCastError();
  return W;
}

IVentanaDravo *VentanaDe(const Variant &W) {
  IVentanaDravo *V = W.GetVentana();
  if (!V)
    throw EVariantTypeCastError();
  return V;
}

} // namespace

// (MUESTRAVEN window), (OCULTAVEN window)
void MuestraVen(TTeskal &T, Variant &R) {
  Variant W = ArgVentana(T);
  T.SincronizarLlamada([&] { VentanaDe(W)->MostrarVentana(true); });
  R = W;
}
void OcultaVen(TTeskal &T, Variant &R) {
  Variant W = ArgVentana(T);
  T.SincronizarLlamada([&] { VentanaDe(W)->MostrarVentana(false); });
  R = W;
}

// (CIERRAVEN window): the window closes as the user closes it; what it
// leaves behind goes with the program's pending messages.
void CierraVen(TTeskal &T, Variant &R) {
  Variant W = ArgVentana(T);
  T.SincronizarLlamada([&] {
    VentanaDe(W)->CerrarVentana();
    Host().ProcesarMensajes();
  });
  R = Variant();
}

// (PROGRESO [state] [position] [message])
void Progreso(TTeskal &T, Variant &R) {
  std::string Estado = T.ArgDef().ComoTexto();
  char C = Estado.empty() ? 'P' : static_cast<char>(std::toupper(static_cast<unsigned char>(Estado[0])));
  if (C != 'I' && C != 'P' && C != 'F')
    throw ETeskal(Rtl::Fmt(RSTeskalSeEsperaba.Texto(), RSTeskalEstadosProgreso.Texto()));
  int32_t Posicion = T.ArgDef().ComoInt();
  std::string Mensaje = T.ArgDef().ComoTexto();
  // A script's progress is never cancellable by the user.
  T.SincronizarLlamada([&] { Aplicacion(T)->Progreso(C, Posicion, Mensaje, false); });
  R = Variant();
}

// --- Reports ---------------------------------------------------------------------------------

// (CIERRAREP [report])
void CierraRep(TTeskal &T, Variant &R) {
  Variant Rep = ArgObjetoDef(T);
  T.SincronizarLlamada([&] { EliminarItem(T, De<TReporte>(Rep)); });
  R = Variant();
}

// (MUESTRAREP [kind] [job])
void MuestraRep(TTeskal &T, Variant &R) {
  int32_t Tipo = T.ArgDef().ComoInt();
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TAplDravo *A = Aplicacion(T);
    TVix *V = VixDe(Obj);
    // A request the program does not answer is refused, not passed over.
    if (!A->MostrarReporte)
      RaiseAccionInvalida(A->ClassName());
    A->MostrarRep(V, Tipo);
  });
  R = Obj;
}

// (IMPRIMEREP [setup] [job])
void ImprimeRep(TTeskal &T, Variant &R) {
  bool Configurar = !TTeskal::VarIsFalse(T.ArgDef());
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TAplDravo *A = Aplicacion(T);
    TVix *V = VixDe(Obj);
    if (!A->ImprimirReporte)
      RaiseAccionInvalida(A->ClassName());
    A->ImprimirRep(V, Configurar);
  });
  R = Obj;
}

// (EXPORTAREP [file] [job])
void ExportaRep(TTeskal &T, Variant &R) {
  std::string Archivo = T.ArgDef().ComoTexto();
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TAplDravo *A = Aplicacion(T);
    TVix *V = VixDe(Obj);
    if (!A->ExportarReporte)
      RaiseAccionInvalida(A->ClassName());
    A->ExportarRep(V, Archivo);
  });
  R = Variant(Archivo);
}

// (ABREREP file [job]): the file is searched, then looked for in the job's
// folder; a file that does not read adds nothing to the job.
void AbreRep(TTeskal &T, Variant &R) {
  std::string Nombre = T.ArgTexto();
  std::string Archivo = TTeskal::BuscarArchivo(Nombre, ".rpz");
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    auto Nuevo = std::make_unique<TReporte>(V);
    Nuevo->Leer(Archivo.empty() ? CompletarNombre(Nombre, V->GetRuta(), ".rpz") : Archivo);
    TLoteCambios Lote(V);
    TReporte *Rep = V->GetReportes()->Agregar(std::move(Nuevo));
    Rep->Ejecutar();
    R = Variant::Objeto(Rep);
  });
}

// --- DXF drawings ------------------------------------------------------------------------------

// (EXPORTADXF [file] [job]): the visible patterns; without a file, under the
// job's name. Value: the file written.
void ExportaDXF(TTeskal &T, Variant &R) {
  std::string Archivo = T.Eof() ? std::string() : T.ArgDef().ComoTexto();
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    Archivo = CompletarNombre(Archivo.empty() ? V->GetNombre() : Archivo, V->GetRuta(), ".dxf");
    V->ExportarDXF(Archivo);
  });
  R = Variant(Archivo);
}

// (IMPORTADXF file [job]): a new piece shaped by the drawing. Value: the
// job's current piece afterwards, the imported one.
void ImportaDXF(TTeskal &T, Variant &R) {
  // Letter case counts in file names here: the lower-case extension is tried too.
  const std::string Nombre = T.ArgTexto();
  std::string Archivo = TTeskal::BuscarArchivo(Nombre, ".DXF");
  if (Archivo.empty())
    Archivo = Buscado(Nombre, ".dxf");
  Variant Obj = ArgObjetoDef(T);
  T.SincronizarLlamada([&] {
    TVix *V = VixDe(Obj);
    V->ImportarDXF(Archivo);
    TItem *Actual = V->GetPiezas()->GetActual();
    R = Actual ? Variant::Objeto(Actual) : Variant();
  });
}

} // namespace TeskalFunciones
