// Card terminals (Mercado Pago Point): a stand-in for the terminal service.
// Shared with sales (a sale paid on a terminal links its charge), the figures,
// the membership sale and the demo seed.
#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace devserver {

class Db;

// Links the Point charge named by a sale's "mp_order_id" to that sale, so one
// card payment never pays two sales. Call it inside the sale's transaction,
// with the id the sale is stored under (sales and membership sales alike).
// Throws HttpError 422 on the field "mp_order_id" when the id is not an
// approved charge of the business or another sale already took it; the same
// sale again (a replay) is accepted.
void vincularCobroPoint(Db& db, const QString& tenantId, const QString& mpOrderId, const QString& ventaId);

// The charge that paid the sale as the sale's "point_cobro" ({"id", "estado",
// "monto", "terminal_id", "mp_payment_id"}), or null.
QJsonValue cobroPointDeVenta(Db& db, const QString& ventaId);

// An annulled sale gives its card payment back: its charge becomes refunded.
void devolverCobroPointDeVenta(Db& db, const QString& ventaId);

// Approved charges made from a moment on (ISO-8601 UTC): those that paid a
// completed sale, and those no sale took (money taken without a sale).
struct ResumenPoint {
    qint64 conVenta = 0;
    qint64 sinVenta = 0;
    qint64 sinVentaCantidad = 0;
};
ResumenPoint resumenPoint(Db& db, const QString& tenantId, const QString& desde);

// For the demo seed: the account link, a terminal and a finished charge.
void conectarMercadoPago(Db& db, const QString& tenantId, const QString& usuarioMp, const QString& conectadaAt);
void agregarTerminalPoint(Db& db, const QString& tenantId, const QString& terminalId, bool integrada,
                          const QString& createdAt);
struct CobroTerminado {
    QString terminalId;
    qint64 monto = 0;
    QString estado;  // "FINISHED", "REJECTED" or "CANCELED"
    bool devuelto = false;
    QString usuarioId;
    std::optional<QString> ventaId;
    QDateTime momento;
};
QString agregarCobroTerminado(Db& db, const QString& tenantId, const CobroTerminado& cobro);

}  // namespace devserver
