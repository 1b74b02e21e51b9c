// MDIChild.h - a job window: one MDI child that owns one job.
//
// This is the frame only: it shows the job's name and answers for the job's
// closing and naming. The sheets, grids and inspectors come with the full job
// window, which takes this class's place.
#pragma once

#include "model/Variant.h"

#include <QWidget>

#include <memory>

class QLabel;
class TChildWin;
class TMainForm;
class TFrmCalc;
class TVix;

class TMDIChild : public QWidget, public IVentanaDravo {
  Q_OBJECT
public:
  TMDIChild(TMainForm *Principal, const QString &Titulo);
  ~TMDIChild() override;

  // The job's window as scripts reach it (the job's property Ven).
  std::string NombreVentana() const override { return "TChildWin"; }
  void MostrarVentana(bool Visible) override;
  void CerrarVentana() override;

  TVix &Vix() const { return *Documento; }
  // The file name with its folder, or the caption for a job without a file.
  QString NombreCompleto() const;
  // Caption and modified mark from the job's state.
  void Refrescar();
  // The job window's status text (panel 1 of the status bar).
  QString TextoEstado() const;
  // The job's progress window of the kind a calculation needs (the
  // optimiser's, else the nesting engine's), created or reused; owned here.
  TFrmCalc *VentanaCalculo(bool DelOptimizador);
  TFrmCalc *GetVentanaCalculo() const { return Progreso; }
  // The sheets, grids and inspectors of the job.
  TChildWin *Cuerpo() const { return Hojas; }

protected:
  void closeEvent(QCloseEvent *E) override;
  void focusInEvent(QFocusEvent *E) override;

private:
  void EnlazarEventos();

  TMainForm *Principal;
  std::unique_ptr<TVix> Documento;
  QLabel *lbNombre;
  TFrmCalc *Progreso = nullptr;
  TChildWin *Hojas = nullptr;
};
