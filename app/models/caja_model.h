#pragma once
// One cash shift of a workstation: opened with a starting amount, closed with
// the counted amount. Money in integer centavos.

#include "models/caja_resumen_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct CajaModel {
    QString id;
    qint64 montoInicial = 0;
    // Counted at closing.
    std::optional<qint64> montoFinalDeclarado;
    // Expected by the server at closing.
    std::optional<qint64> montoFinalCalculado;
    // Counted minus expected (negative: cash missing).
    std::optional<qint64> diferencia;
    // "abierta" or "cerrada".
    QString estado;
    std::optional<QDateTime> cerradaAt;
    // Name of the user who worked the shift.
    std::optional<QString> usuario;
    std::optional<QString> nombreDispositivo;
    std::optional<CajaResumenModel> resumen;
    // True for shifts made or changed offline and not yet accepted by the server.
    bool pendienteSync = false;

    bool estaAbierta() const { return estado == QLatin1String("abierta"); }

    // A shift read from the server (pendienteSync false). Throws ParseError.
    static CajaModel fromJson(const QJsonObject& json);

    bool operator==(const CajaModel&) const = default;
};
