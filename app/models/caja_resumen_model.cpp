#include "models/caja_resumen_model.h"

#include "core/network/json_read.h"

CajaResumenModel CajaResumenModel::fromJson(const QJsonObject& json)
{
    CajaResumenModel r;
    r.montoInicial = json::entero(json, "monto_inicial");
    r.ventas = json::entero(json, "ventas");
    r.ingresos = json::entero(json, "ingresos");
    r.retiros = json::entero(json, "retiros");
    r.totalEfectivo = json::entero(json, "total_efectivo");
    r.totalTarjeta = json::entero(json, "total_tarjeta");
    r.totalTransferencia = json::enteroOpcional(json, "total_transferencia").value_or(0);
    r.totalMercadoPago = json::enteroOpcional(json, "total_mercado_pago").value_or(0);
    r.totalCuentaCorriente = json::enteroOpcional(json, "total_cuenta_corriente").value_or(0);
    return r;
}
