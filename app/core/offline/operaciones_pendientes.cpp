/*
 * Holds the helpers every offline path uses to queue an operation: the map from kind to local
 * table, the UTC timestamp text and the insert into the queue. The AppDatabase overload only wraps
 * the DbTx one in a batch of its own, so a caller that also writes local rows should use the DbTx
 * form to keep both in one batch.
 */
#include "core/offline/operaciones_pendientes.h"

#include "core/offline/app_database.h"

#include <QJsonDocument>
#include <QTimeZone>

const char* tablaDeOperacion(const QString& tipo)
{
    // Both caja kinds share one table; any kind not listed gives nullptr.
    if (tipo == tipos_operacion::kCrearCliente) return LocalCliente::kTabla;
    if (tipo == tipos_operacion::kAbrirCaja || tipo == tipos_operacion::kCerrarCaja) return LocalCaja::kTabla;
    if (tipo == tipos_operacion::kRegistrarMovimiento) return LocalCajaMovimiento::kTabla;
    if (tipo == tipos_operacion::kCrearVenta) return LocalVenta::kTabla;
    return nullptr;
}

QString ocurridaEnIso(const QDateTime& momento)
{
    return momento.toUTC().toString(Qt::ISODateWithMs);
}

void encolarOperacion(DbTx& tx, const QString& entidadLocalId, const QDateTime& ocurridaEn, QJsonObject body,
                      const QString& tipoOperacion)
{
    // A body that already has ocurrida_en keeps its own value, while the row's ocurridaEn column
    // still takes the given moment.
    if (!body.contains(QStringLiteral("ocurrida_en")))
        body.insert(QStringLiteral("ocurrida_en"), ocurridaEnIso(ocurridaEn));
    OperacionesPendientesCompanion c;
    c.set(&OperacionesPendiente::tipoOperacion, tipoOperacion)
        .set(&OperacionesPendiente::entidadLocalId, entidadLocalId)
        .set(&OperacionesPendiente::payload, QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)))
        .set(&OperacionesPendiente::ocurridaEn, ocurridaEn);
    tx.insertar(c);
}

QCoro::Task<void> encolarOperacion(AppDatabase& db, QString entidadLocalId, QDateTime ocurridaEn, QJsonObject body,
                                   QString tipoOperacion)
{
    co_await db.batch([&](DbTx& tx) { encolarOperacion(tx, entidadLocalId, ocurridaEn, body, tipoOperacion); });
}
