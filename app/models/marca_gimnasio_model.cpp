#include "models/marca_gimnasio_model.h"

#include "core/network/json_read.h"

MarcaGimnasioModel MarcaGimnasioModel::fromJson(const QJsonObject& json)
{
    MarcaGimnasioModel marca;
    marca.nombre = json::textoOpcional(json, "nombre").value_or(QString());
    marca.logoUrl = json::textoOpcional(json, "logo_url");
    return marca;
}
