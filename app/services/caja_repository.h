#pragma once
// The cash register of this installation: the current shift, opening,
// movements, closing and the history. Online first; when a call gets no reply
// at all (no network, time-out) the shift is opened, moved and closed in the
// local tables and the same request is queued for replay. Each offline path
// writes its local row(s) and queues its operation in one transaction.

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
    // a reply: the local open shift.
    QCoro::Task<std::optional<CajaModel>> actual();
    QCoro::Task<CajaModel> abrir(qint64 montoInicial);
    // tipo: "ingreso" or "retiro"; monto positive.
    QCoro::Task<CajaMovimientoModel> registrarMovimiento(qint64 monto, QString nota, QString tipo);
    // The closed shift (expected amount and difference from the server; absent offline).
    QCoro::Task<CajaModel> cerrar(qint64 montoFinalDeclarado);
    // The first page of past shifts.
    QCoro::Task<PaginatedResponse<CajaModel>> historial();

    // The offline variants (used when a call gets no reply).
    QCoro::Task<std::optional<CajaModel>> actualOffline(QString deviceId);
    QCoro::Task<CajaModel> abrirOffline(QString deviceId, qint64 montoInicial,
                                        std::optional<QString> nombreDispositivo);
    QCoro::Task<CajaMovimientoModel> registrarMovimientoOffline(QString deviceId, qint64 monto, QString nota,
                                                                QString tipo);
    QCoro::Task<CajaModel> cerrarOffline(QString deviceId, qint64 montoFinalDeclarado);

    // The clock of the offline paths (tests pin it).
    std::function<QDateTime()> ahora = [] { return QDateTime::currentDateTime(); };

private:
    CajaApiService& api_;
    SecureStorageService& storage_;
    AppDatabase& db_;
};

CajaRepository& cajaRepositoryProvider(AppScope& scope);
