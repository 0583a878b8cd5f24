#pragma once
// The sale of a membership as sent to the server. "id" is the operation key:
// made on the first "Cobrar y asignar" of a sale screen and sent unchanged on
// every retry from it, so the server makes the membership and its sale once.
// mpOrderId only for a card charged on the payment terminal.

#include <QString>

#include <optional>

struct NuevaMembresia {
    QString socioId;
    QString id;
    QString servicioId;
    QString formaPago;
    QString deviceId;
    std::optional<QString> mpOrderId;
    bool operator==(const NuevaMembresia&) const = default;
};
