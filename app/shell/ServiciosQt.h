// ServiciosQt.h - the engine's host services on Qt's event loop and dialogs.
#pragma once

#include "model/Servicios.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

class TServiciosQt : public IServiciosHost {
public:
  // Kind of a message: '?' question, 'i' notice, '!' error.
  using TResponder = std::function<int(char Tipo, const std::string &Msg, int Defecto, bool ConCancelar)>;

  TServiciosQt();
  ~TServiciosQt() override;

  int MsgConfirmar(const std::string &Msg, int Defecto, bool ConCancelar) override;
  int MsgInfo(const std::string &Msg) override;
  int MsgError(const std::string &Msg) override;
  void Sincronizar(const std::function<void()> &F) override;
  void Encolar(std::function<void()> F) override;
  bool EsHiloPrincipal() const override;
  void CursorEspera(bool Activo) override;
  void ProcesarMensajes() override;

  int MsgCaja(const std::string &Texto, const std::string &Titulo, int Estilo) override;
  bool EntradaTexto(const std::string &Titulo, const std::string &Mensaje, std::string &Valor) override;
  bool DialogoArchivo(bool Guardar, const std::string &Titulo, const std::string &Nombre,
                      const std::string &ExtDefecto, const std::string &Carpeta, const std::string &Filtro,
                      int IndiceFiltro, std::string &Elegido) override;
  bool DialogoCarpeta(const std::string &Titulo, std::string &Elegida) override;

  // When set, the three message dialogs ask it instead of showing a box:
  // tests answer questions this way.
  TResponder Responder;
  // Parent of the message boxes (the main window), none for the desktop.
  QWidget *Padre = nullptr;

private:
  int Mostrar(char Tipo, const std::string &Msg, int Defecto, bool ConCancelar);
};

// "Name|*.a;*.b|Other|*.c" as Qt's "Name (*.a *.b);;Other (*.c)".
QString FiltroQt(const std::string &Filtro);
