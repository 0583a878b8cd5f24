#pragma once
// What a customer bought today, this month and this year.

#include "models/cliente_resumen_periodo.h"

#include <QJsonObject>

struct ClienteEstadisticasModel {
    ClienteResumenPeriodo hoy;
    ClienteResumenPeriodo mes;
    ClienteResumenPeriodo anio;

    // Throws ParseError when a period is missing or invalid.
    static ClienteEstadisticasModel fromJson(const QJsonObject& json);

    bool operator==(const ClienteEstadisticasModel&) const = default;
};
