// TeskalFunciones.h - the built-in handlers and their registration table.
//
// A handler reads its own arguments from the code through the interpreter's
// argument readers and writes its value into R. The table in
// TeskalFunciones.cpp binds every name of the built-in list, Spanish and
// English alike, to one handler; built-ins whose subsystem is not part of the
// engine yet answer with a clear run error.
#pragma once

#include "model/Variant.h"

// Declares the handlers under one shared signature, so that the registration table can store them
// as plain function pointers and the interpreter can call them all alike. The classes are only
// forward declared because the declarations here use them through pointers and references; the
// files that define handlers include the full types. Changing TManejador means changing every
// handler with it.
class TAplDravo;
class TTeskal;
class TVix;

using TManejador = void (*)(TTeskal &T, Variant &R);

namespace TeskalFunciones {

// The handler of built-in index I (0..339); none for DEFUN and INCLUDE.
TManejador Manejador(int I);

// --- Control forms, variables and functions (TeskalControl.cpp) ---------------
void Si(TTeskal &, Variant &);
void Haz(TTeskal &, Variant &);
void Repite(TTeskal &, Variant &);
void Mientras(TTeskal &, Variant &);
void Cond(TTeskal &, Variant &);
void Captura(TTeskal &, Variant &);
void Propaga(TTeskal &, Variant &);
void Sale(TTeskal &, Variant &);
void CapturaEventos(TTeskal &, Variant &);
void Sea(TTeskal &, Variant &);
void Tipo(TTeskal &, Variant &);
void SubTipo(TTeskal &, Variant &);
// Bound to FUNCTION and FUNCION. DEFUN, at index 0, is a different name and has no handler in the
// table.
void Funcion(TTeskal &, Variant &);
void Aplica(TTeskal &, Variant &);
void Este(TTeskal &, Variant &);
void Con(TTeskal &, Variant &);
void Apl(TTeskal &, Variant &);
void Plugin(TTeskal &, Variant &);
void ParamCmd(TTeskal &, Variant &);
void CuentaCmd(TTeskal &, Variant &);
// Has no row of its own. Construir stores it in the slots left empty, so calling an unbound
// built-in still reaches a function with the usual signature instead of a null pointer.
void NoDisponible(TTeskal &, Variant &);

// --- Arithmetic, comparison, logic and mathematics (TeskalAritmetica.cpp) -----
void Producto(TTeskal &, Variant &);
void Division(TTeskal &, Variant &);
void Suma(TTeskal &, Variant &);
void Resta(TTeskal &, Variant &);
// Bound to the = sign only. The words IGUAL and EQUAL reach IgualReal, a separate handler, so a
// change here does not affect them.
void Igual(TTeskal &, Variant &);
// The ~ sign; the words NO and NOT go to No.
void Complemento(TTeskal &, Variant &);
void Y(TTeskal &, Variant &);
// The | sign. OR is an alias of Algun, not of this handler.
void O(TTeskal &, Variant &);
void MasUno(TTeskal &, Variant &);
void MenosUno(TTeskal &, Variant &);
// Bound to /=, which the table matches as a whole name, apart from the / of Division.
void Distinto(TTeskal &, Variant &);
void Menor(TTeskal &, Variant &);
void Mayor(TTeskal &, Variant &);
void MenorIgual(TTeskal &, Variant &);
void MayorIgual(TTeskal &, Variant &);
// Reached by the words IGUAL and EQUAL, while the = sign goes to Igual.
void IgualReal(TTeskal &, Variant &);
void Todo(TTeskal &, Variant &);
void Algun(TTeskal &, Variant &);
void Ningun(TTeskal &, Variant &);
void No(TTeskal &, Variant &);
void RCuad(TTeskal &, Variant &);
void Cuad(TTeskal &, Variant &);
void Sen(TTeskal &, Variant &);
void Cos(TTeskal &, Variant &);
void Tan(TTeskal &, Variant &);
void Cot(TTeskal &, Variant &);
void Sec(TTeskal &, Variant &);
void Csc(TTeskal &, Variant &);
void ASen(TTeskal &, Variant &);
void ACos(TTeskal &, Variant &);
void ATan(TTeskal &, Variant &);
void ACot(TTeskal &, Variant &);
void ASec(TTeskal &, Variant &);
void ACsc(TTeskal &, Variant &);
void Exp(TTeskal &, Variant &);
// Ln, Log and Lg have separate rows with a single name each; none is an alias of another.
void Ln(TTeskal &, Variant &);
void Log(TTeskal &, Variant &);
void Lg(TTeskal &, Variant &);
void Signo(TTeskal &, Variant &);
void Techo(TTeskal &, Variant &);
void Piso(TTeskal &, Variant &);
void Redon(TTeskal &, Variant &);
void Min(TTeskal &, Variant &);
void Max(TTeskal &, Variant &);
void Pot(TTeskal &, Variant &);
void Mod(TTeskal &, Variant &);
void Mcd(TTeskal &, Variant &);
void Abs(TTeskal &, Variant &);
void Radian(TTeskal &, Variant &);
void Grado(TTeskal &, Variant &);
// Registered as VECTOR; the Fn suffix exists only in the C++ name.
void VectorFn(TTeskal &, Variant &);
void AngVec(TTeskal &, Variant &);
void ModVec(TTeskal &, Variant &);

// --- Strings, dictionary, number formats and units (TeskalCadenas.cpp) --------
void LonCad(TTeskal &, Variant &);
void ConCad(TTeskal &, Variant &);
void PosCad(TTeskal &, Variant &);
void CopiCad(TTeskal &, Variant &);
void CasoCad(TTeskal &, Variant &);
void RecoCad(TTeskal &, Variant &);
void RecoCadI(TTeskal &, Variant &);
void RecoCadD(TTeskal &, Variant &);
void ReemCad(TTeskal &, Variant &);
void EncoCad(TTeskal &, Variant &);
void Car(TTeskal &, Variant &);
void Ansi(TTeskal &, Variant &);
void Dic(TTeskal &, Variant &);
// GETVAL and SETVAL belong to this pair; plain GET and SET are Lee and Pon.
void LeeVal(TTeskal &, Variant &);
void PonVal(TTeskal &, Variant &);
void CargaDeFich(TTeskal &, Variant &);
void GuardaEnFich(TTeskal &, Variant &);
void ConvDC(TTeskal &, Variant &);
void ConvCD(TTeskal &, Variant &);
void ConvEC(TTeskal &, Variant &);
void ConvCE(TTeskal &, Variant &);
void Formato(TTeskal &, Variant &);
void ConvMD(TTeskal &, Variant &);
void ConvDM(TTeskal &, Variant &);
void ConvMC(TTeskal &, Variant &);
void ConvCM(TTeskal &, Variant &);
void ConvMG(TTeskal &, Variant &);
void ConvGM(TTeskal &, Variant &);

// --- Arrays, output, text files and dialogs (TeskalSalida.cpp) ----------------
void Arreglo(TTeskal &, Variant &);
void Lee(TTeskal &, Variant &);
void Pon(TTeskal &, Variant &);
void Cuenta(TTeskal &, Variant &);
void CuentaDim(TTeskal &, Variant &);
void Redim(TTeskal &, Variant &);
void Imprime(TTeskal &, Variant &);
void ImprimeLinea(TTeskal &, Variant &);
void Escribe(TTeskal &, Variant &);
void EscribeLinea(TTeskal &, Variant &);
void EscribeCar(TTeskal &, Variant &);
void TextoFuera(TTeskal &, Variant &);
void Incrusta(TTeskal &, Variant &);
void AbreFich(TTeskal &, Variant &);
void CierraFich(TTeskal &, Variant &);
void LeeCar(TTeskal &, Variant &);
void LeeLinea(TTeskal &, Variant &);
void Msj(TTeskal &, Variant &);
void Entra(TTeskal &, Variant &);
void DlgArchivo(TTeskal &, Variant &);
void DlgCarpeta(TTeskal &, Variant &);

// --- Jobs, items, calculations, loops, windows and reports (TeskalTrabajos.cpp) --
void Crea(TTeskal &, Variant &);
void Abre(TTeskal &, Variant &);
void Carga(TTeskal &, Variant &);
void Guarda(TTeskal &, Variant &);
void Renombra(TTeskal &, Variant &);
void Reinicia(TTeskal &, Variant &);
void Cierra(TTeskal &, Variant &);
void CargaHex(TTeskal &, Variant &);
void GuardaHex(TTeskal &, Variant &);
void Optimiza(TTeskal &, Variant &);
void Ubica(TTeskal &, Variant &);
void Rellena(TTeskal &, Variant &);
void Pieza(TTeskal &, Variant &);
void Material(TTeskal &, Variant &);
void Cinta(TTeskal &, Variant &);
void Grupo(TTeskal &, Variant &);
void Patron(TTeskal &, Variant &);
void CreaItem(TTeskal &, Variant &);
void Inserta(TTeskal &, Variant &);
void Elimina(TTeskal &, Variant &);
void Copia(TTeskal &, Variant &);
void Limpia(TTeskal &, Variant &);
void Purga(TTeskal &, Variant &);
void Ordena(TTeskal &, Variant &);
void PorCada(TTeskal &, Variant &);
void FiltraSol(TTeskal &, Variant &);
void MuestraVen(TTeskal &, Variant &);
void OcultaVen(TTeskal &, Variant &);
void CierraVen(TTeskal &, Variant &);
void Progreso(TTeskal &, Variant &);
void CierraRep(TTeskal &, Variant &);
void MuestraRep(TTeskal &, Variant &);
void ImprimeRep(TTeskal &, Variant &);
// Declared among the jobs although its row sits with the geometry built-ins. The grouping has no
// effect, as binding goes by name.
void ExportaDXF(TTeskal &, Variant &);
void ImportaDXF(TTeskal &, Variant &);
void ExportaRep(TTeskal &, Variant &);
void AbreRep(TTeskal &, Variant &);

// --- Geometry constructors and transforms (TeskalGeometria.cpp) ---------------
void Contorno(TTeskal &, Variant &);
// Reads the kind first because it decides how many numbers follow: kind 3 takes three, kind 5
// takes four, and the optional job comes after them. A kind outside 1 to 5 throws ETeskal before
// any dimension is read.
void ConStd(TTeskal &, Variant &);
void Forma(TTeskal &, Variant &);
// Like Contorno, Forma and UbiVix, takes just the optional job and builds an object from it with
// nothing else set.
void UbiDravo(TTeskal &, Variant &);
void UbiVix(TTeskal &, Variant &);
void Linea(TTeskal &, Variant &);
void Arco(TTeskal &, Variant &);
void RefCon(TTeskal &, Variant &);
// The script order differs from that of the constructor. In (MATRECT 0 0 50 30 4 2 90) the steps
// are 50 and 30, the counts 4 and 2 and the angle 90, but TMatrizRect receives the angle before
// the counts.
void MatRect(TTeskal &, Variant &);
void MatPolar(TTeskal &, Variant &);
// The optional last argument is a shape and not a job, unlike the constructors above. Rotation is
// read as a whole number.
void Polo(TTeskal &, Variant &);
// Follows Polo for the point, rotation and reflection, then reads both steps before both counts.
void PoloMat(TTeskal &, Variant &);
// The angle is read before the item, and R returns that same item, not a copy, so the result can
// serve as the item of another transform.
void Rota(TTeskal &, Variant &);
void Escala(TTeskal &, Variant &);
void Refleja(TTeskal &, Variant &);
// Takes its displacement as a vector, or as two numbers X Y, through the same reader as the points
// of the constructors.
void Traslada(TTeskal &, Variant &);
// Needs a TForma, as UneCables does, whereas the four transforms above work on any TItemGeom.
void Rectifica(TTeskal &, Variant &);
void UneCables(TTeskal &, Variant &);

// Main thread, for the built-ins of jobs and of spreadsheets (TeskalTrabajos.cpp):
// the application object, without which the built-in is unavailable. The job
// a value names is VixDe (TeskalArgumentos.h).
TAplDravo *Aplicacion(TTeskal &T);

// --- Spreadsheets (TeskalLibros.cpp) -------------------------------------------
void ExportaXls(TTeskal &, Variant &);
void ImportaXls(TTeskal &, Variant &);
void XlVisible(TTeskal &, Variant &);
void XlCreaLibro(TTeskal &, Variant &);
void XlAbreLibro(TTeskal &, Variant &);
void XlGuardaLibro(TTeskal &, Variant &);
void XlCierraLibro(TTeskal &, Variant &);
void XlLibroAct(TTeskal &, Variant &);
void XlHojaAct(TTeskal &, Variant &);
// The sheet and cell names keep the pairs used for arrays: LEE with GET and PON with SET.
void XlLeeHoja(TTeskal &, Variant &);
void XlAdiHoja(TTeskal &, Variant &);
void XlEliHoja(TTeskal &, Variant &);
void XlLeeCelda(TTeskal &, Variant &);
void XlPonCelda(TTeskal &, Variant &);

} // namespace TeskalFunciones
