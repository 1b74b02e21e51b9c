#include "model/GuardadoSeguro.h"

#include "model/Rtl.h"
#include "model/VixExcepciones.h"

#include <filesystem>
#include <fstream>
#include <system_error>

void GuardarArchivoSeguro(const std::string &Archivo, std::string_view Datos,
                          const std::string &Mensaje) {
  const std::string Temporal = Archivo + ".tmp~";
  std::error_code Ec;
  {
    std::ofstream F(Temporal, std::ios::binary | std::ios::trunc);
    if (!F || !F.write(Datos.data(), static_cast<std::streamsize>(Datos.size())) || !F.flush()) {
      F.close();
      std::filesystem::remove(Temporal, Ec);
      throw EVix(Rtl::Fmt(Mensaje, Archivo));
    }
  }
  std::filesystem::rename(Temporal, Archivo, Ec);
  if (Ec) {
    std::filesystem::remove(Temporal, Ec);
    throw EVix(Rtl::Fmt(Mensaje, Archivo));
  }
}
