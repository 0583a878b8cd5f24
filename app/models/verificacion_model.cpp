#include "models/verificacion_model.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"

VerificacionModel VerificacionModel::fromJson(const QJsonObject& json)
{
    if (!json.value(QLatin1String("aprobado")).isBool())
        throw ParseError(QStringLiteral("Dato inválido en \"aprobado\": se esperaba verdadero o falso."));
    VerificacionModel v;
    v.aprobado = json.value(QLatin1String("aprobado")).toBool();
    v.pasarPorRecepcion = json::booleano(json, "pasar_por_recepcion");
    v.motivo = json::textoOpcional(json, "motivo");
    v.nombre = json::textoOpcional(json, "nombre");
    v.servicio = json::textoOpcional(json, "servicio");
    v.diasRestantes = json::enteroOpcional(json, "dias_restantes");
    v.ingresosRestantes = json::enteroOpcional(json, "ingresos_restantes");
    v.enTolerancia = json::booleano(json, "en_tolerancia");
    // "por_vencer" is sent by the server and not used by the kiosk.
    return v;
}
