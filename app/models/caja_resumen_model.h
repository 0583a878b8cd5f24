#pragma once
// The running totals of a cash shift, in integer centavos, computed by the server.

#include <QJsonObject>

struct CajaResumenModel {
    qint64 montoInicial = 0;
    qint64 ventas = 0;
    qint64 ingresos = 0;
    qint64 retiros = 0;
    // The cash that should be in the drawer.
    qint64 totalEfectivo = 0;
    qint64 totalTarjeta = 0;
    qint64 totalTransferencia = 0;
    qint64 totalMercadoPago = 0;
    qint64 totalCuentaCorriente = 0;

    // Throws ParseError when a required total is missing or not a whole number.
    static CajaResumenModel fromJson(const QJsonObject& json);

    bool operator==(const CajaResumenModel&) const = default;
};
