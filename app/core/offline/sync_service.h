#pragma once
// One synchronisation run: replay the operations queued offline, push the
// queued local article changes, pull the server's changes since the last pull.
// The run is started only by SyncController (never two at once).

#include <QJsonObject>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class AppDatabase;
class AppScope;
class SecureStorageService;
class SyncApiService;
struct LocalArticulo;

class SyncService {
public:
    SyncService(AppDatabase& db, SyncApiService& api, SecureStorageService& storage);
    static std::unique_ptr<SyncService> create(AppScope& scope);

    // Replay, push and pull, in that order; fails with the first step's error.
    QCoro::Task<void> sincronizar();

    // The steps, callable one by one.
    // Replays the "pendiente" operations in id order. Completes quietly when
    // the server cannot be reached or answers 401, 408, 429 or 5xx (the
    // operation stays "pendiente", intentos unchanged); any other error status
    // makes that operation "fallida" and the replay goes on. A queued closing
    // refused as invalid or in conflict is first looked for in the server's
    // history of shifts: the network layer sends a request again when the
    // connection drops before its reply, so a closing can arrive twice and be
    // refused the second time although it happened. Found there (same device,
    // same declared amount, closed at the moment it was made), it counts as
    // accepted; when the history does not answer, the run stops as for the
    // closing itself.
    QCoro::Task<void> reproducirOperacionesPendientes();
    QCoro::Task<void> pushPendientes();
    QCoro::Task<void> pull();
    // The part of pull after the request: decodes a reply body (away from the
    // UI thread), merges its lists and stores its "server_time".
    QCoro::Task<void> aplicarPull(QByteArray bytes);

    // The endpoint a queued operation kind is replayed to; throws AppError
    // "Tipo de operación offline desconocido: <tipo>" for an unknown kind.
    static QString pathDeOperacion(const QString& tipoOperacion);
    // True for statuses that are not the operation's fault (the replay stops).
    static bool esEstadoTransitorio(int status);
    // One pulled article as a local row (stock_actual empty, not pending).
    static LocalArticulo companionArticuloFromServerJson(const QJsonObject& o);

    static inline const QString kLastPullAt = QStringLiteral("last_pull_at");
    // Why a run stops when the database moved to another business's file
    // while it ran (what it read belongs to the earlier business).
    static inline const QString kOtroNegocio
        = QStringLiteral("Se cambió de negocio durante la sincronización; se retoma con el negocio actual.");

private:
    // Throws AppError(kOtroNegocio) unless the database is still on the file
    // of generation.
    void mismoNegocio(quint64 generacion) const;
    // Whether the server's history shows the queued closing body as done;
    // none when the history got no reply or a transient status.
    QCoro::Task<std::optional<bool>> cierreYaRecibido(QJsonObject body);

    AppDatabase& db_;
    SyncApiService& api_;
    SecureStorageService& storage_;
};
