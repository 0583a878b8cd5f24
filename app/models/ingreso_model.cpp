#include "models/ingreso_model.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "models/model_json.h"

#include <QJsonArray>

namespace {

std::optional<QString> textoDe(const std::optional<QJsonObject>& o, const char* key)
{
    if (!o) return std::nullopt;
    return json::textoOpcional(*o, key);
}

bool conTexto(const std::optional<QString>& t)
{
    return t && !t->trimmed().isEmpty();
}

QString detalleDeRechazo(const std::optional<QString>& motivo)
{
    static const QList<QPair<QString, QString>> textos{
        {QStringLiteral("no_encontrado"), QStringLiteral("DNI no registrado")},
        {QStringLiteral("inactivo"), QStringLiteral("Socio inactivo")},
        {QStringLiteral("sin_servicio"), QStringLiteral("Sin servicio activo")},
        {QStringLiteral("vencida"), QStringLiteral("Servicio vencido")},
        {QStringLiteral("sin_ingresos"), QStringLiteral("Sin ingresos disponibles")},
        {QStringLiteral("congelada"), QStringLiteral("Servicio congelado")},
    };
    if (motivo)
        for (const auto& [codigo, texto] : textos)
            if (codigo == *motivo) return texto;
    return QStringLiteral("No aprobado");
}

}  // namespace

QString IngresoModel::detalle() const
{
    if (manual) {
        QString t = QStringLiteral("Lo dejó pasar ")
            + (conTexto(usuarioNombre) ? *usuarioNombre : QStringLiteral("el personal"));
        if (conTexto(nota)) t += QStringLiteral(": ") + *nota;
        return t;
    }
    if (aprobado) return conTexto(servicioNombre) ? *servicioNombre : QStringLiteral("Aprobado");
    return detalleDeRechazo(motivo);
}

QString IngresoModel::titulo() const
{
    if (conTexto(clienteNombre)) return *clienteNombre;
    return QStringLiteral("DNI terminado en ") + (conTexto(dniFinal) ? *dniFinal : QStringLiteral("---"));
}

IngresoModel IngresoModel::fromJson(const QJsonObject& json)
{
    if (!json.value(QLatin1String("aprobado")).isBool())
        throw ParseError(QStringLiteral("Dato inválido en \"aprobado\": se esperaba verdadero o falso."));
    IngresoModel m;
    m.id = json::id(json);
    m.aprobado = json.value(QLatin1String("aprobado")).toBool();
    m.aptoVencido = json::booleano(json, "apto_vencido");
    m.alertaSalud = json::booleano(json, "alerta_salud");
    m.clienteId = json::idOpcional(json, "cliente_id");
    m.clienteNombre = textoDe(model_json::objetoOpcional(json, "cliente"), "nombre");
    m.servicioNombre = textoDe(model_json::objetoOpcional(json, "membresia"), "servicio_nombre");
    m.motivo = json::textoOpcional(json, "motivo");
    m.dniFinal = json::textoOpcional(json, "dni_final");
    m.manual = json::booleano(json, "manual");
    m.usuarioNombre = textoDe(model_json::objetoOpcional(json, "usuario"), "name");
    m.nota = json::textoOpcional(json, "nota");
    m.createdAt = json::fechaHoraOpcional(json, "created_at");
    return m;
}

QString IngresosDelDiaModel::resumenTexto() const
{
    return QStringLiteral("%1 aprobados · %2 rechazados · %3 a mano")
        .arg(resumen.aprobados)
        .arg(resumen.rechazados)
        .arg(resumen.manuales);
}

IngresosDelDiaModel IngresosDelDiaModel::fromJson(const QJsonObject& json)
{
    if (!json.value(QLatin1String("data")).isArray())
        throw ParseError(QStringLiteral("Dato inválido en \"data\": se esperaba una lista."));
    IngresosDelDiaModel m;
    m.data = model_json::listaOpcional(json, "data", &IngresoModel::fromJson);
    if (const auto r = model_json::objetoOpcional(json, "resumen")) {
        m.resumen.aprobados = json::enteroOpcional(*r, "aprobados").value_or(0);
        m.resumen.rechazados = json::enteroOpcional(*r, "rechazados").value_or(0);
        m.resumen.manuales = json::enteroOpcional(*r, "manuales").value_or(0);
    }
    return m;
}
