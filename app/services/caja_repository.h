#pragma once
// The cash register of this installation: the current shift, opening,
// movements, closing and the history. Online first; when a call gets no reply
// at all (no network, time-out) the shift is opened, moved and closed in the
// local tables and the same request is queued for replay. Each offline path
// writes its local row(s) and queues its operation in one transaction.
// An opening and a movement carry the id of their local row already online:
// when the server served the request but its reply was lost, the replay of
// the queued copy finds what the server made instead of making it twice.
// While cash operations wait in the queue, the next ones (and the current
// shift) stay local too: the server gets them in the order they were made,
// never one made later before one made earlier (a movement or a closing
// overtaking the queued opening it belongs to would be refused at the
// replay, and lost).

#include "core/network/paginated_response.h"
#include "models/caja_model.h"
#include "models/caja_movimiento_model.h"

#include <QDateTime>
#include <QString>
#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class AppDatabase;
class AppScope;
class CajaApiService;
class SecureStorageService;

class CajaRepository {
public:
    CajaRepository(CajaApiService& api, SecureStorageService& storage, AppDatabase& db);
    static std::unique_ptr<CajaRepository> create(AppScope& scope);

    // The open shift of this device; none when the server answers 404. Without
    // a reply, or while cash operations wait in the queue: the local open shift.
    QCoro::Task<std::optional<CajaModel>> actual();
    QCoro::Task<CajaModel> abrir(qint64 montoInicial);
    // tipo: "ingreso" or "retiro"; monto positive.
    QCoro::Task<CajaMovimientoModel> registrarMovimiento(qint64 monto, QString nota, QString tipo);
    // The closed shift (expected amount and difference from the server; absent offline).
    // turnoId: the shift the cashier sees open, when known. A closing can reach the
    // server twice (the network layer sends a request again when the connection
    // drops before the reply): when the server refuses it and its history shows
    // that very shift closed with this amount, the closing did happen and is
    // returned as done instead of the refusal.
    QCoro::Task<CajaModel> cerrar(qint64 montoFinalDeclarado, QString turnoId = QString());
    // The first page of past shifts.
    QCoro::Task<PaginatedResponse<CajaModel>> historial();

    // The offline variants (used when a call gets no reply). Without an id the
    // new row gets a fresh one.
    QCoro::Task<std::optional<CajaModel>> actualOffline(QString deviceId);
    QCoro::Task<CajaModel> abrirOffline(QString deviceId, qint64 montoInicial, std::optional<QString> nombreDispositivo,
                                        std::optional<QString> id = std::optional<QString>());
    QCoro::Task<CajaMovimientoModel> registrarMovimientoOffline(QString deviceId, qint64 monto, QString nota,
                                                                QString tipo,
                                                                std::optional<QString> id = std::optional<QString>());
    QCoro::Task<CajaModel> cerrarOffline(QString deviceId, qint64 montoFinalDeclarado);

    // The clock of the offline paths (tests pin it).
    std::function<QDateTime()> ahora = [] { return QDateTime::currentDateTime(); };

private:
    // Whether cash operations made offline wait in the queue.
    QCoro::Task<bool> cajaEnCola();
    // The shift turnoId as the server's history shows it, when closed with montoFinalDeclarado.
    QCoro::Task<std::optional<CajaModel>> cierreYaHecho(QString turnoId, qint64 montoFinalDeclarado);

    CajaApiService& api_;
    SecureStorageService& storage_;
    AppDatabase& db_;
};

CajaRepository& cajaRepositoryProvider(AppScope& scope);
