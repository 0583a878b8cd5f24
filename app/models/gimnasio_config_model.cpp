#include "models/gimnasio_config_model.h"

#include "core/network/json_read.h"

#include <optional>

namespace {

// A whole number of 0 or more written with digits only (spaces around allowed).
std::optional<qint64> dias(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 6) return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    return t.toLongLong();
}

}  // namespace

GimnasioConfigModel GimnasioConfigModel::fromJson(const QJsonObject& json)
{
    GimnasioConfigModel c;
    c.toleranciaDias = json::enteroOpcional(json, "tolerancia_dias").value_or(c.toleranciaDias);
    c.avisoDias = json::enteroOpcional(json, "aviso_dias").value_or(c.avisoDias);
    c.avisosWhatsapp = json::booleano(json, "avisos_whatsapp", c.avisosWhatsapp);
    return c;
}

std::variant<GimnasioConfigModel, QString> validarGimnasioConfig(const QString& toleranciaDias,
                                                                 const QString& avisoDias, bool avisosWhatsapp)
{
    const auto tolerancia = dias(toleranciaDias);
    const auto aviso = dias(avisoDias);
    if (!tolerancia || !aviso) return QStringLiteral("Escribí una cantidad de días válida.");
    return GimnasioConfigModel{*tolerancia, *aviso, avisosWhatsapp};
}
