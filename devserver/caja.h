// Cash shifts: one open shift per device, its movements (signed: withdrawals
// are negative) and the running totals. Sales and payments on account add
// their movements through agregarMovimientoCaja.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace devserver {

class Db;

// The open shift of that device, if any.
std::optional<QString> cajaAbierta(Db& db, const QString& tenantId, const QString& deviceId);

struct MovimientoCaja {
    QString id;  // empty: a new one
    QString cajaId;
    QString tipo;  // "ingreso", "retiro", "venta", "cobro_cuenta_corriente", "anulacion", "devolucion"
    qint64 monto = 0;  // signed
    QString formaPago = QStringLiteral("efectivo");
    QString nota;  // null QString: none
    QString ventaId;  // null QString: none
    QString usuarioId;
    QString createdAt;  // empty: now
};
// Inserts the movement and stamps it; returns its id.
QString agregarMovimientoCaja(Db& db, const QString& tenantId, MovimientoCaja movimiento);

// The shift as the client reads it; with the running totals ("resumen").
QJsonObject cajaJson(Db& db, const QString& tenantId, const QString& cajaId, bool conResumen);
QJsonObject movimientoCajaJson(Db& db, const QString& movimientoId);

QJsonArray cajasCambiadas(Db& db, const QString& tenantId, qint64 since, qint64 until);
QJsonArray cajaMovimientosCambiados(Db& db, const QString& tenantId, qint64 since, qint64 until);

}  // namespace devserver
