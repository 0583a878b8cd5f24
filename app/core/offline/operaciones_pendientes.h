#pragma once
// The queue of operations made offline. An offline path writes its local rows
// and queues the request body the server would have received, in ONE batch:
//
//   co_await db.batch([&](DbTx& tx) {
//       tx.insertar(caja);
//       encolarOperacion(tx, caja.id, ahora, body, QStringLiteral("abrir_caja"));
//   });
//
// The queued row starts "pendiente" with intentos 0; SyncService replays the
// queue in id order at every synchronisation.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QCoroTask>

class AppDatabase;
class DbTx;

namespace tipos_operacion {
inline const QString kCrearCliente = QStringLiteral("crear_cliente");
inline const QString kAbrirCaja = QStringLiteral("abrir_caja");
inline const QString kRegistrarMovimiento = QStringLiteral("registrar_movimiento");
inline const QString kCrearVenta = QStringLiteral("crear_venta");
inline const QString kCerrarCaja = QStringLiteral("cerrar_caja");
}  // namespace tipos_operacion

// The local table whose row an operation of this kind created or changed
// (its "pendiente_sync" flag protects the row from pulls), or none.
const char* tablaDeOperacion(const QString& tipoOperacion);

// "ocurrida_en" of an offline body: the moment in UTC, ISO-8601 with
// milliseconds and a final Z ("2026-03-01T13:05:09.120Z").
QString ocurridaEnIso(const QDateTime& momento);

// Queues one operation inside a batch. When body has no "ocurrida_en" it gets
// ocurridaEnIso(ocurridaEn).
void encolarOperacion(DbTx& tx, const QString& entidadLocalId, const QDateTime& ocurridaEn, QJsonObject body,
                      const QString& tipoOperacion);
// The same as a batch of its own.
QCoro::Task<void> encolarOperacion(AppDatabase& db, QString entidadLocalId, QDateTime ocurridaEn, QJsonObject body,
                                   QString tipoOperacion);
