#include "models/tablet_model.h"

#include "core/formato.h"
#include "core/network/json_read.h"

QString TabletModel::ultimoUsoTexto() const
{
    if (!ultimoUsoAt) return QStringLiteral("Todavía sin usar");
    return QStringLiteral("Último uso: ") + fechaHoraCorta(*ultimoUsoAt);
}

TabletModel TabletModel::fromJson(const QJsonObject& json)
{
    TabletModel t;
    t.id = json::id(json);
    t.nombre = json::textoOpcional(json, "nombre").value_or(QString());
    t.ultimoUsoAt = json::fechaHoraOpcional(json, "ultimo_uso_at");
    return t;
}
