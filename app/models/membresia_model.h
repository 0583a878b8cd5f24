#pragma once
// A membership: one service sold to one member for one period. The server
// owns its life cycle (dates, whether it is in force, the days left, the
// expiry moved by an unfreeze); the client only shows its state, derived
// here, and never computes a date.

#include <QJsonObject>
#include <QString>

#include <optional>

struct MembresiaModel {
    QString id;
    QString servicioNombre;
    qint64 precio = 0;  // centavos charged
    QString inicio;  // YYYY-MM-DD
    QString vence;  // YYYY-MM-DD
    QString estado = QStringLiteral("activa");
    bool vigente = false;
    qint64 diasRestantes = 0;
    std::optional<QString> congeladaDesde;

    static MembresiaModel fromJson(const QJsonObject& json);
    bool operator==(const MembresiaModel&) const = default;

    // The states as the client tells them apart, tested in this order.
    enum class Estado { Cancelada, Congelada, PendienteDeInicio, Vencida, VenceHoy, Vigente };
    Estado estadoActual() const;
    bool cancelada() const { return estado == QLatin1String("cancelada"); }
    bool congelada() const { return congeladaDesde.has_value(); }
    bool pendienteDeInicio() const;

    // "Cancelado", "Congelado desde el 05/03/2026", "Empieza el …",
    // "Venció el …", "Vence hoy", "Vence el … (N días)" ("días" even for 1).
    QString lineaDeEstado() const;

    // The icon is chosen apart from the line: frozen, else in force, else the cross.
    enum class Icono { Copo, Tilde, Cruz };
    Icono icono() const;
};
