/*
 * Turns member data into short texts for the member screens: avatar initial, DNI line and balance
 * subtitle.
 */
#include "screens/socios/socios_formato.h"

#include "core/formato.h"

namespace socios_ui {

QString inicialDeSocio(const QString& nombre)
{
    const QString t = nombre.trimmed();
    if (t.isEmpty()) return QStringLiteral("?");
    // A letter outside the basic plane is two UTF-16 units.
    return t.left(t.at(0).isHighSurrogate() ? 2 : 1).toUpper();
}

QString lineaDni(const SocioModel& socio)
{
    QString linea = QStringLiteral("DNI ") + socio.dni;
    if (!socio.activo) linea += QStringLiteral(" · Inactivo");
    return linea;
}

QString textoSaldo(qint64 saldoCentavos)
{
    // Zero and negative balances, such as a credit, both give "Sin deuda".
    if (saldoCentavos < 1) return QStringLiteral("Sin deuda");
    return QStringLiteral("Debe ") + pesosPlano(saldoCentavos);
}

}  // namespace socios_ui
