#include "models/vencimiento_model.h"

#include "core/network/json_read.h"
#include "models/model_json.h"

#include <QStringList>

namespace {

// The server's reminder mark: any value, null when none was sent.
QJsonValue valorOpcional(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isUndefined() ? QJsonValue(QJsonValue::Null) : v;
}

}  // namespace

std::optional<QString> fechaDeTresPartes(const QString& texto)
{
    const QStringList partes = texto.split(QLatin1Char('-'));
    if (partes.size() != 3) return std::nullopt;
    return partes[2].rightJustified(2, QLatin1Char('0')) + QLatin1Char('/')
        + partes[1].rightJustified(2, QLatin1Char('0')) + QLatin1Char('/') + partes[0];
}

VencimientoModel VencimientoModel::fromJson(const QJsonObject& o)
{
    VencimientoModel m;
    m.socioId = json::id(o, "socio_id");
    m.nombre = json::texto(o, "nombre");
    m.dni = json::texto(o, "dni");
    m.servicio = json::texto(o, "servicio");
    m.vence = json::texto(o, "vence");
    m.diasRestantes = json::entero(o, "dias_restantes");
    m.whatsappUrl = json::textoOpcional(o, "whatsapp_url");
    m.avisoWhatsappAt = valorOpcional(o, "aviso_whatsapp_at");
    return m;
}

QString VencimientoModel::venceTexto() const
{
    return fechaDeTresPartes(vence).value_or(vence);
}

QString VencimientoModel::plazoTexto() const
{
    const qint64 n = diasRestantes;
    if (n == 0) return QStringLiteral("Vence hoy");
    if (n == 1) return QStringLiteral("Vence mañana");
    if (n == -1) return QStringLiteral("Venció ayer");
    if (n < 0) return QStringLiteral("Venció hace %1 días").arg(-n);
    return QStringLiteral("Vence en %1 días").arg(n);
}

VencimientosModel VencimientosModel::fromJson(const QJsonObject& o)
{
    VencimientosModel m;
    m.data = model_json::listaOpcional(o, "data", &VencimientoModel::fromJson);
    const QJsonObject resumen = model_json::objeto(o, "resumen");
    m.porVencer = json::entero(resumen, "por_vencer");
    m.vencidos = json::entero(resumen, "vencidos");
    // The windows travel beside "resumen" (and the demo server repeats them inside).
    const auto ventana = [&](const char* key) {
        const std::optional<qint64> fuera = json::enteroOpcional(o, key);
        return fuera ? *fuera : json::entero(resumen, key);
    };
    m.avisoDias = ventana("aviso_dias");
    m.diasVencidos = ventana("dias_vencidos");
    return m;
}

AusenteModel AusenteModel::fromJson(const QJsonObject& o)
{
    AusenteModel m;
    m.socioId = json::id(o, "socio_id");
    m.nombre = json::texto(o, "nombre");
    m.servicio = json::texto(o, "servicio");
    m.diasAusente = json::entero(o, "dias_ausente");
    m.ultimaVisita = json::textoOpcional(o, "ultima_visita");
    m.whatsappUrl = json::textoOpcional(o, "whatsapp_url");
    return m;
}

QString AusenteModel::visitaTexto() const
{
    const std::optional<QString> fecha = ultimaVisita ? fechaDeTresPartes(*ultimaVisita) : std::nullopt;
    return fecha ? QStringLiteral("Vino por última vez el ") + *fecha : QStringLiteral("Todavía no vino");
}

AusentesModel AusentesModel::fromJson(const QJsonObject& o)
{
    AusentesModel m;
    m.data = model_json::listaOpcional(o, "data", &AusenteModel::fromJson);
    m.total = json::entero(o, "total");
    return m;
}
