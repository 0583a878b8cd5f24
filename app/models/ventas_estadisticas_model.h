#pragma once
// The figures of the sales screen as the server sends them. Money in integer
// centavos.

#include <QJsonObject>
#include <QList>
#include <QString>

// Completed sales of one period, with the amounts per payment method.
struct VentaResumenPeriodo {
    qint64 total = 0;
    qint64 cantidad = 0;
    qint64 efectivo = 0;
    qint64 tarjeta = 0;
    qint64 cuentaCorriente = 0;
    // Optional in the reply; 0 when absent.
    qint64 transferencia = 0;
    qint64 mercadoPagoDirecto = 0;
    // Charged with a Point terminal.
    qint64 mercadoPago = 0;
    qint64 mercadoPagoSinRegistrar = 0;
    qint64 mercadoPagoSinRegistrarCantidad = 0;

    // Throws ParseError when "total", "cantidad", "efectivo", "tarjeta" or
    // "cuenta_corriente" is missing, or any amount is not a whole number.
    static VentaResumenPeriodo fromJson(const QJsonObject& json);
    bool operator==(const VentaResumenPeriodo&) const = default;
};

// "hoy", "semana", "mes" and "anio", all required.
struct VentasEstadisticasModel {
    VentaResumenPeriodo hoy;
    VentaResumenPeriodo semana;
    VentaResumenPeriodo mes;
    VentaResumenPeriodo anio;

    static VentasEstadisticasModel fromJson(const QJsonObject& json);
    bool operator==(const VentasEstadisticasModel&) const = default;
};

// One month of the trend: "anio", "mes" (1-12), "total", "cantidad", all required.
struct EstadisticaMensualModel {
    qint64 anio = 0;
    qint64 mes = 0;
    qint64 total = 0;
    qint64 cantidad = 0;

    static EstadisticaMensualModel fromJson(const QJsonObject& json);
    bool operator==(const EstadisticaMensualModel&) const = default;
};

// One row of the best sellers: "articulo_id", "descripcion", "cantidad_vendida",
// "total_vendido", all required.
struct ProductoMasVendidoModel {
    QString articuloId;
    QString descripcion;
    qint64 cantidadVendida = 0;
    qint64 totalVendido = 0;

    static ProductoMasVendidoModel fromJson(const QJsonObject& json);
    bool operator==(const ProductoMasVendidoModel&) const = default;
};
