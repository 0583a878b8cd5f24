#include "models/forma_pago.h"

const QList<FormaPago>& formasPago()
{
    static const QList<FormaPago> tabla{
        {forma_pago::efectivo, QStringLiteral("Efectivo")},
        {forma_pago::tarjeta, QStringLiteral("Tarjeta")},
        {forma_pago::transferencia, QStringLiteral("Transferencia")},
        {forma_pago::mercadoPago, QStringLiteral("Mercado Pago")},
        {forma_pago::cuentaCorriente, QStringLiteral("Cuenta corriente")},
    };
    return tabla;
}

QString etiquetaFormaPago(const QString& key)
{
    for (const FormaPago& f : formasPago())
        if (f.key == key) return f.etiqueta;
    return key;
}

qint64 totalConDescuento(qint64 bruto, qint64 porcentaje)
{
    if (bruto <= 0) return bruto;
    // 128-bit so that no product of two 64-bit values overflows.
    const __int128 producto = static_cast<__int128>(bruto) * porcentaje;
    const __int128 descuento = producto >= 0 ? (producto + 50) / 100 : -((-producto + 50) / 100);
    __int128 neto = static_cast<__int128>(bruto) - descuento;
    if (neto < 0) neto = 0;
    if (neto > bruto) neto = bruto;
    return static_cast<qint64>(neto);
}
