/*
 * Maps a Point payment status text, or a reply carrying one, to one of three client states by
 * substring match on the upper-cased text.
 */
#include "models/point_payment_estado.h"

#include <QJsonObject>

PointPaymentEstado pointPaymentEstadoDe(const QString& status)
{
    const QString s = status.toUpper();
    // A text holding both "FINISH" and "CANCEL" counts as approved, since this test runs first.
    if (s.contains(QLatin1String("FINISH")) || s.contains(QLatin1String("APPROVED")))
        return PointPaymentEstado::aprobado;
    if (s.contains(QLatin1String("ERROR")) || s.contains(QLatin1String("CANCEL"))
        || s.contains(QLatin1String("REJECT")))
        return PointPaymentEstado::fallido;
    return PointPaymentEstado::esperando;
}

PointPaymentEstado pointPaymentEstadoDeRespuesta(const QJsonValue& reply)
{
    const QJsonValue status = reply.toObject().value(QLatin1String("status"));
    return pointPaymentEstadoDe(status.isString() ? status.toString() : QString());
}
