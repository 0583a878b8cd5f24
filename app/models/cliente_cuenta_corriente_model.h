#pragma once
// A customer's current account: the balance, the limit and the movements.

#include "core/network/paginated_response.h"
#include "models/cuenta_corriente_movimiento_model.h"

#include <QJsonObject>

#include <optional>

struct ClienteCuentaCorrienteModel {
    // Centavos; positive means the customer owes.
    qint64 saldo = 0;
    // Centavos; none means no limit.
    std::optional<qint64> limite;
    // The first page of movements.
    PaginatedResponse<CuentaCorrienteMovimientoModel> movimientos;

    // Throws ParseError when "saldo" or the "movimientos" envelope is missing or invalid.
    static ClienteCuentaCorrienteModel fromJson(const QJsonObject& json);
};
