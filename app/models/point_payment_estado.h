#pragma once
// The state of a payment intent on a Point terminal as the client sees it.
// The server's "status" is upper-cased (none counts as empty) and read in this
// order: containing "FINISH" or "APPROVED" is approved; else containing
// "ERROR", "CANCEL" or "REJECT" is failed; anything else is still waiting.

#include <QJsonValue>
#include <QString>

enum class PointPaymentEstado { esperando, aprobado, fallido };

PointPaymentEstado pointPaymentEstadoDe(const QString& status);
// The reply's "status" when it is text; any other value counts as none.
PointPaymentEstado pointPaymentEstadoDeRespuesta(const QJsonValue& reply);
