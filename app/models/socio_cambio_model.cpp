/*
 * Reads one change-history entry from an order-preserving JSON value. The plain fields come from
 * its object form, and "cambios" keeps the server's member order.
 */
#include "models/socio_cambio_model.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"

#include <QJsonObject>

QJsonValue SocioCambioModel::cambio(const QString& clave) const
{
    // Searching from the end returns the last value when a key appears more than once.
    for (auto it = cambios.crbegin(); it != cambios.crend(); ++it)
        if (it->first == clave) return it->second;
    return QJsonValue(QJsonValue::Undefined);
}

SocioCambioModel SocioCambioModel::fromJson(const json::ValorOrdenado& json)
{
    // Plain fields go through the ordinary object reader; only "cambios" needs the ordered view.
    const QJsonObject o = json.aJson().toObject();
    SocioCambioModel c;
    c.accion = json::texto(o, "accion");
    c.entidad = json::texto(o, "entidad");
    const json::ValorOrdenado& cambios = json.miembro(u"cambios");
    if (cambios.esObjeto()) c.cambios = cambios.miembrosEnOrden();
    else if (!cambios.esIndefinido() && !cambios.esNulo())
        throw ParseError(QStringLiteral("Dato inválido en \"cambios\": se esperaba un objeto."));
    c.userNombre = json::textoOpcional(o, "user_nombre");
    c.sujetoNombre = json::textoOpcional(o, "sujeto_nombre");
    c.createdAt = json::fechaHoraOpcional(o, "created_at");
    return c;
}
