// TeskalClientes.h - interpreters that run scripts as a service of the job model.
//
// A client collects what the script prints instead of writing it to the
// console, recognises its own parameter names while compiling and supplies
// their values while running: label formats (TTeskalEtiqueta), report
// expressions (TTeskalReporte) and parametric curves (TTeskalCurva). Clients
// run in the caller's thread.
#pragma once

#include "script/Teskal.h"

#include "model/VixTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class TEtiqueta;
class TReporte;
class TForma;

class TTeskalCliente : public TTeskal {
public:
  using TTeskal::TTeskal;

  // Runs code made by Compila(..., true) on this interpreter from byte Offset
  // on; globals keep their values between runs. Blank code, or an offset at
  // or past its end, gives the empty value without running. An offset that
  // is negative or falls inside a node is "Código dañado". The caller keeps
  // Code alive while it runs.
  Variant RunAgain(const std::string &Code, int32_t Offset);

  // Printing without a file appends to the output text.
  void DoDefaultOutput(const std::string &Text) override;

  // Steps (TTeskal::GetLimitePasos) that one label text, one drawing's
  // labels or one curve may take together, however their runs nest: far more
  // than any real format needs, and well under a second of work, so that a
  // stored endless loop cannot freeze the program.
  static constexpr int64_t MaxPasosCalculo = 1000000;
  // The steps of one report run, all its rows and cells together: a report
  // lists whole collections.
  static constexpr int64_t MaxPasosReporte = 8 * MaxPasosCalculo;
  // Bytes of strings and arrays the same runs may take (TTeskal::ReservarMemoria).
  static constexpr int64_t MaxBytesCalculo = 64 * 1024 * 1024;

protected:
  // Labels, reports and curves evaluate text stored in files: they compute
  // values from the job (DerechosCalculo) within MaxPasosCalculo steps and
  // MaxBytesCalculo bytes, unless a budget is in force already.
  void LimitarACalculo() {
    SetDerechos(DerechosCalculo);
    SetLimitePasos(MaxPasosCalculo);
    SetLimiteBytes(MaxBytesCalculo);
  }
};

// The interpreter of one label: parameters read the label's node, the
// directives align, font and smart write the label's fields. The label
// outlives the interpreter.
class TTeskalEtiqueta : public TTeskalCliente {
public:
  explicit TTeskalEtiqueta(TEtiqueta &Label);

  TEtiqueta &GetEtiqueta() const { return Etiqueta; }

  // The output text (literal text and everything printed) as a string; the
  // value of the last form is dropped.
  void DoRun(Variant &Result) override;
  // Label parameters written in the text first, then backslash sequences.
  std::string ResolveString(const std::string &Text) override;
  // A name starting with "#" that names a label parameter gives its code.
  int32_t TryParamCode(const std::string &Name) override;
  // The node's value of the parameter; empty for a job-level label.
  void GetParametro(int32_t Code, Variant &Value) override;

  // Name is a label parameter name (for colouring words in the console).
  static bool EsParam(const std::string &Name);

  // Work that a label text costs besides its nodes, in steps: preparing the
  // text (about 2 µs), and putting in one parameter's value (up to 3 µs).
  static constexpr int64_t PasosTexto = 64, PasosParametro = 16;

  // Each four-character token that starts with "#" is replaced, wherever it
  // occurs in the text, by the parameter's value (measures in the job's
  // display form); an unknown token or an empty value by nothing. Inserted
  // text is never scanned again.
  std::string ResolveParameters(const std::string &Text);

private:
  TEtiqueta &Etiqueta;
};

// The interpreter of one report: while a row of the report's table is built,
// "[n]" is the value of column n of that row.
class TTeskalReporte : public TTeskalCliente {
public:
  // The value of a column in the row being built. The report model supplies
  // it; unassigned, every column reads empty.
  using TLectorColumna = std::function<Variant(int32_t Columna)>;

  explicit TTeskalReporte(TReporte *Report);

  TReporte *GetReporte() const { return Reporte; }
  TLectorColumna LeerColumna;

  // "[n]" gives n; a text between the brackets that is no integer is a
  // compile error (the invalid-integer message), and so is a column outside
  // 0..65534, which the byte code cannot name.
  int32_t TryParamCode(const std::string &Name) override;
  void GetParametro(int32_t Code, Variant &Value) override;

private:
  TReporte *Reporte;
};

// The interpreter of a parametric curve: "@" runs from Desde to Hasta by
// Paso, and every other "#" name is a value asked of the user once. Made
// with the rights of stored text; a curve the user types or chooses in the
// shape editor (never stored in a job) takes the user's rights with
// SetDerechos(DerechosCompletos).
class TTeskalCurva : public TTeskalCliente {
public:
  // The most steps one curve may take; a step too small for the range (or
  // zero) would otherwise never end.
  static constexpr int64_t MaxPasosCurva = 1000000;

  TTeskalCurva(TForma *Forma, double Desde, double Hasta, double Paso);

  TForma *GetForma() const { return Forma; }

  // "@" gives 0; a "#" name its place in the parameter list, added the first
  // time it is met; other names -1. More names than the byte code's 16-bit
  // codes can tell apart are a compile error.
  int32_t TryParamCode(const std::string &Name) override;
  // Code 0 (or below) is "@"; any other the value kept for that parameter,
  // asked of the user the first time. A code this interpreter never gave
  // reads empty.
  void GetParametro(int32_t Code, Variant &Value) override;

  // Points of the curve: Code compiled once and run at "@" = Desde, then
  // trunc(|(Hasta - Desde) / Paso|) more times with "@" increased by Paso,
  // then at Hasta; every point shifted so that the first lies on Origen, in
  // user units of the shape's job, and a point equal to the last one is not
  // added. A non-number step count (0 / 0) takes no inner steps; more than
  // MaxPasosCurva steps is an error. The compile and every point share one
  // budget (MaxPasosCalculo steps). Compile and run errors pass through.
  void Interpola(const std::string &Code, const TRPoint &Origen, std::vector<TRPoint> &Puntos);

  const std::vector<std::string> &NombresParametros() const { return Nombres; }

private:
  TRPoint Punto(const Variant &V) const;

  TForma *Forma;
  double Desde, Hasta, Paso;
  std::vector<Variant> Valores;    // slot 0 for "@"
  std::vector<std::string> Nombres; // entry 0 is "@"
  std::vector<bool> Preguntado;    // the user was asked for this parameter
  std::unordered_map<std::string, int32_t> Codigos; // "#" names to their codes
};

namespace TeskalFunciones {
// The label built-ins: ALIGN, FONT and SMART. Outside a label interpreter
// they fail with "Función habilitada solamente para el formato de etiqueta".
void Align(TTeskal &, Variant &);
void Font(TTeskal &, Variant &);
void Smart(TTeskal &, Variant &);
} // namespace TeskalFunciones
