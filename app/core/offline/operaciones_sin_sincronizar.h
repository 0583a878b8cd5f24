#pragma once
// The operations made offline that the server has not taken yet, told in
// words for the "Operaciones sin sincronizar" view: those still waiting to be
// replayed and those the server refused. A refused operation stays in the
// queue until a person decides: retry it (it goes back to its place in the
// queue and the next run replays it once) or discard it (after a
// confirmation; its local row stops being protected from pulls).

#include "core/state/provider.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QCoroTask>

#include <memory>
#include <optional>

class AppDatabase;
class AppScope;
class NegociosLocales;

// One row of the view.
struct OperacionSinSincronizar {
    qint64 id = 0;  // its place in the queue
    QString tipo;  // "crear_venta", "abrir_caja"…
    bool rechazada = false;  // refused by the server; otherwise waiting
    QString titulo;  // the kind in words: "Venta", "Apertura de caja"…
    QDateTime ocurridaEn;  // when the user did it (local time)
    std::optional<qint64> monto;  // centavos, for the kinds that move money
    // Further facts, one line each ("Cliente: …", "Motivo: …"). A new fact
    // about every operation is one more line here; the view shows them all.
    QStringList lineas;
    std::optional<QString> respuestaDelServidor;  // refused ones: what the server said
    QString alDescartar;  // what discarding it loses, for the confirmation
    // Made for another business signed in here before: it waits in that
    // business's local data until one of its users signs in again; no one
    // can retry or discard it from this business.
    std::optional<QString> negocio;

    bool operator==(const OperacionSinSincronizar&) const = default;
};

// The waiting and refused operations in queue order.
QCoro::Task<QList<OperacionSinSincronizar>> listarOperacionesSinSincronizar(AppDatabase& db);

// The waiting and refused operations of the other businesses with local
// data here, each with its business's name, business by business.
QCoro::Task<QList<OperacionSinSincronizar>> listarOperacionesDeOtrosNegocios(NegociosLocales& negocios);

// Puts a refused operation back in the queue in its original place (its id
// keeps its order) for the next run to replay. False when it is no longer a
// refused one (already retried or discarded).
QCoro::Task<bool> reintentarOperacion(AppDatabase& db, qint64 id);

// Removes a refused operation and clears the pending mark of the local row it
// made, in one transaction. False when it is no longer a refused one.
QCoro::Task<bool> descartarOperacion(AppDatabase& db, qint64 id);

// The text of a stored rejection for people: the message of a JSON error
// body and its field messages, or the stored text as it is.
QString mensajeDelRechazo(const QString& ultimoError);

// The list of the view, loaded again whenever the queue changes: this
// business's operations, then those of the others (with negocios).
class OperacionesSinSincronizarProvider : public AsyncProvider<QList<OperacionSinSincronizar>> {
public:
    explicit OperacionesSinSincronizarProvider(AppDatabase& db, NegociosLocales* negocios = nullptr,
                                               QObject* parent = nullptr);
    static std::unique_ptr<OperacionesSinSincronizarProvider> create(AppScope& scope);
};
