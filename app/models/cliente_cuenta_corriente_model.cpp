#include "models/cliente_cuenta_corriente_model.h"

#include "core/network/json_read.h"

ClienteCuentaCorrienteModel ClienteCuentaCorrienteModel::fromJson(const QJsonObject& json)
{
    ClienteCuentaCorrienteModel c;
    c.saldo = json::entero(json, "saldo");
    c.limite = json::enteroOpcional(json, "limite");
    c.movimientos = PaginatedResponse<CuentaCorrienteMovimientoModel>::fromJson(
        json.value(QLatin1String("movimientos")), &CuentaCorrienteMovimientoModel::fromJson);
    return c;
}
