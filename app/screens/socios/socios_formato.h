#pragma once
// Small display rules of the member screens.

#include "models/socio_model.h"

#include <QString>

namespace socios_ui {

// The avatar's letter: the first letter of the trimmed name in upper case,
// "?" for an empty name.
QString inicialDeSocio(const QString& nombre);
// "DNI 30111222", plus " · Inactivo" for an inactive member.
QString lineaDni(const SocioModel& socio);
// The current account's subtitle: "Sin deuda" below 1 cent, else "Debe $12.50".
QString textoSaldo(qint64 saldoCentavos);

}  // namespace socios_ui
