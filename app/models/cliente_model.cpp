#include "models/cliente_model.h"

#include "core/network/json_read.h"

#include <QJsonValue>

namespace {
QJsonValue textoONull(const std::optional<QString>& t)
{
    return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null);
}
}  // namespace

ClienteModel ClienteModel::fromJson(const QJsonObject& json)
{
    ClienteModel c;
    c.id = json::id(json, "id");
    c.nombre = json::texto(json, "nombre");
    c.dniCuit = json::textoOpcional(json, "dni_cuit");
    c.condicionIva = json::texto(json, "condicion_iva");
    c.direccion = json::textoOpcional(json, "direccion");
    c.telefono = json::textoOpcional(json, "telefono");
    c.email = json::textoOpcional(json, "email");
    c.zona = json::textoOpcional(json, "zona");
    c.porcentajeDescuento = json::enteroOpcional(json, "porcentaje_descuento").value_or(0);
    c.activo = json::booleano(json, "activo", true);
    c.limiteCuentaCorriente = json::enteroOpcional(json, "limite_cuenta_corriente");
    return c;
}

QJsonObject ClienteModel::toJson() const
{
    return QJsonObject{
        {"id", id},
        {"nombre", nombre},
        {"dni_cuit", textoONull(dniCuit)},
        {"condicion_iva", condicionIva},
        {"direccion", textoONull(direccion)},
        {"telefono", textoONull(telefono)},
        {"email", textoONull(email)},
        {"zona", textoONull(zona)},
        {"porcentaje_descuento", porcentajeDescuento},
        {"activo", activo},
        {"limite_cuenta_corriente",
         limiteCuentaCorriente ? QJsonValue(*limiteCuentaCorriente) : QJsonValue(QJsonValue::Null)},
    };
}

ClienteModel ClienteModel::desdeCuerpoNuevo(const QString& id, const QJsonObject& body)
{
    QJsonObject json = body;
    json.insert(QStringLiteral("id"), id);
    if (!json.value(QLatin1String("condicion_iva")).isString())
        json.insert(QStringLiteral("condicion_iva"), QStringLiteral("consumidor_final"));
    json.insert(QStringLiteral("activo"), true);
    return fromJson(json);
}

const QList<CondicionIva>& condicionesIva()
{
    static const QList<CondicionIva> tabla{
        {QStringLiteral("consumidor_final"), QStringLiteral("Consumidor Final")},
        {QStringLiteral("responsable_inscripto"), QStringLiteral("Responsable Inscripto")},
        {QStringLiteral("monotributista"), QStringLiteral("Monotributista")},
        {QStringLiteral("exento"), QStringLiteral("Exento")},
    };
    return tabla;
}

QString etiquetaCondicionIva(const QString& codigo)
{
    for (const CondicionIva& c : condicionesIva())
        if (c.codigo == codigo) return c.etiqueta;
    return codigo;
}
