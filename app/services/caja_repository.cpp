/*
 * Implements the cash register on top of CajaApiService, the device id kept in secure storage and
 * the local database. Each of the four shift calls first asks cajaEnCola whether cash operations
 * wait in the queue; if so it goes straight to its offline variant. Otherwise it calls the server
 * and falls back to the offline variant only when the ApiError carries no reply; errors with a
 * reply are rethrown, except a closing refusal that the history shows already done. Each offline
 * variant writes its local rows and queues a request body stamped with "ocurrida_en" from ahora
 * inside one db_.batch. The history has no offline path.
 */
#include "services/caja_repository.h"

#include "core/network/api_error.h"
#include "core/offline/app_database.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "services/caja_api_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUuid>

Q_LOGGING_CATEGORY(lcCaja, "korvale.caja")

namespace {

// A random UUID without braces; the same value is the id of a local row and of its queued
// operation.
QString nuevoId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The single placeholder is bound to the device id wherever this filter is used.
const QString kFiltroAbierta = QStringLiteral("\"estado\" = 'abierta' AND \"device_id\" = ?");

// Cash operations made offline that still wait for the replay.
const QString kCajaEnCola = QStringLiteral(
    "SELECT COUNT(*) FROM \"operaciones_pendientes\" WHERE \"estado\" = 'pendiente' AND \"tipo_operacion\" IN "
    "('abrir_caja', 'registrar_movimiento', 'cerrar_caja')");

// What the log may say of a reply body: its shape (the field names of an
// object, the length of a list), never its values, which name people and
// amounts.
QString formaDe(const QJsonValue& v)
{
    // Key names only, e.g. an object {"monto":…, "estado":…} is logged as "objeto con {estado,
    // monto}", and a list of 3 items as "lista de 3".
    if (v.isObject()) return QStringLiteral("objeto con {%1}").arg(v.toObject().keys().join(QStringLiteral(", ")));
    if (v.isArray()) return QStringLiteral("lista de %1").arg(v.toArray().size());
    if (v.isUndefined()) return QStringLiteral("sin JSON");
    if (v.isNull()) return QStringLiteral("null");
    return QStringLiteral("valor suelto");
}

// Copies the local row field by field, with cerradaEn becoming cerradaAt; the row's deviceId and
// ocurridaEn are not carried into the model.
CajaModel cajaDeLocal(const LocalCaja& c)
{
    CajaModel m;
    m.id = c.id;
    m.montoInicial = c.montoInicial;
    m.montoFinalDeclarado = c.montoFinalDeclarado;
    m.montoFinalCalculado = c.montoFinalCalculado;
    m.diferencia = c.diferencia;
    m.estado = c.estado;
    m.cerradaAt = c.cerradaEn;
    m.nombreDispositivo = c.nombreDispositivo;
    m.pendienteSync = c.pendienteSync;
    return m;
}

// An absent name or one made only of spaces becomes nullopt, so "  " counts as no device name;
// other names are returned trimmed.
std::optional<QString> nombreLimpio(const std::optional<QString>& nombre)
{
    if (!nombre) return std::nullopt;
    const QString t = nombre->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t;
}

CajaModel cajaDeRespuesta(const QJsonValue& reply)
{
    // A non-object reply becomes a ParseError, which actual() logs and rethrows like a reply that
    // was not JSON.
    if (!reply.isObject()) throw ParseError(QStringLiteral("La respuesta de la caja no es un objeto."));
    return CajaModel::fromJson(reply.toObject());
}

}  // namespace

CajaRepository::CajaRepository(CajaApiService& api, SecureStorageService& storage, AppDatabase& db)
    : api_(api), storage_(storage), db_(db)
{
}

// The repository keeps references to the scope's services and database, so the scope must outlive
// it.
std::unique_ptr<CajaRepository> CajaRepository::create(AppScope& scope)
{
    return std::make_unique<CajaRepository>(scope.get<CajaApiService>(), scope.get<SecureStorageService>(),
                                            scope.get<AppDatabase>());
}

CajaRepository& cajaRepositoryProvider(AppScope& scope)
{
    return scope.get<CajaRepository>();
}

QCoro::Task<bool> CajaRepository::cajaEnCola()
{
    // Counts pending queue rows of the three cash operation types; any count above zero sends the
    // next operation offline.
    const qint64 n = co_await db_.batch([](DbTx& tx) { return tx.entero(kCajaEnCola); });
    co_return n > 0;
}

QCoro::Task<std::optional<CajaModel>> CajaRepository::actual()
{
    // Read before the queue check because both the online and the offline path need it.
    const QString deviceId = co_await storage_.getOrCreateDeviceId();
    // Until the queue is replayed the local shift is the one the cashier works.
    if (co_await cajaEnCola()) co_return co_await actualOffline(deviceId);
    QJsonValue reply;
    try {
        reply = co_await api_.actual(deviceId);
    } catch (const ApiError& e) {
        // No reply at all (no network, time-out) is marked with Undefined and handled after the
        // try, because co_await may not appear inside a catch handler.
        if (!e.hasReply()) {
            reply = QJsonValue::Undefined;
        } else if (e.status() == 404) {
            co_return std::nullopt;
        } else {
            qCWarning(lcCaja).noquote() << "CajaRepository.actual() falló: status" << e.status() << "body"
                                        << formaDe(e.body());
            // Other statuses are logged by status and body shape only, then rethrown without an
            // offline fallback.
            throw;
        }
    } catch (const ParseError& e) {
        qCWarning(lcCaja).noquote() << "CajaRepository.actual() falló parseando la respuesta: " + e.message();
        throw;
    }
    // Undefined here can only be the no-reply mark set in the handler above.
    if (reply.isUndefined()) co_return co_await actualOffline(deviceId);

    try {
        co_return cajaDeRespuesta(reply);
    } catch (const ParseError& e) {
        qCWarning(lcCaja).noquote() << "CajaRepository.actual() falló parseando la respuesta: " + e.message();
        qCWarning(lcCaja).noquote() << "Body recibido: " + formaDe(reply);
        throw;
    }
}

// Reads the local open shift of this device; none when no such row exists.
QCoro::Task<std::optional<CajaModel>> CajaRepository::actualOffline(QString deviceId)
{
    const std::optional<LocalCaja> fila
        = co_await db_.batch([&](DbTx& tx) { return tx.seleccionarUno<LocalCaja>(kFiltroAbierta, {deviceId}); });
    if (!fila) co_return std::nullopt;
    co_return cajaDeLocal(*fila);
}

QCoro::Task<CajaModel> CajaRepository::abrir(qint64 montoInicial)
{
    const QString deviceId = co_await storage_.getOrCreateDeviceId();
    const std::optional<QString> nombre = nombreLimpio(co_await storage_.getDeviceNombre());
    // Made before the attempt so the online request and the offline fallback share the same id.
    const QString id = nuevoId();
    if (co_await cajaEnCola()) co_return co_await abrirOffline(deviceId, montoInicial, nombre, id);
    bool sinRespuesta = false;
    try {
        const QJsonValue reply = co_await api_.abrir(deviceId, montoInicial, nombre, id);
        co_return cajaDeRespuesta(reply);
    } catch (const ApiError& e) {
        // Any reply, even an error status, means the server decided; only the no-reply case
        // reaches the fallback below.
        if (e.hasReply()) throw;
        sinRespuesta = true;
    }
    // Documents that only the no-reply path gets here; the fallback sits outside the handler
    // because co_await cannot be used inside one.
    Q_ASSERT(sinRespuesta);
    co_return co_await abrirOffline(deviceId, montoInicial, nombre, id);
}

QCoro::Task<CajaModel> CajaRepository::abrirOffline(QString deviceId, qint64 montoInicial,
                                                    std::optional<QString> nombreDispositivo, std::optional<QString> id)
{
    LocalCaja caja;
    caja.id = id ? *id : nuevoId();
    caja.montoInicial = montoInicial;
    caja.estado = QStringLiteral("abierta");
    caja.deviceId = deviceId;
    caja.nombreDispositivo = nombreDispositivo;
    // The moment is kept in the row and, as ISO text, in the queued body, so the replay carries
    // when the opening really happened.
    caja.ocurridaEn = ahora();
    caja.pendienteSync = true;

    QJsonObject body;
    body.insert(QStringLiteral("id"), caja.id);
    body.insert(QStringLiteral("monto_inicial"), montoInicial);
    body.insert(QStringLiteral("device_id"), deviceId);
    // Offline, an absent device name is left out of the queued body rather than sent as null as
    // the online request does.
    if (nombreDispositivo) body.insert(QStringLiteral("nombre_dispositivo"), *nombreDispositivo);
    body.insert(QStringLiteral("ocurrida_en"), ocurridaEnIso(caja.ocurridaEn));

    co_await db_.batch([&](DbTx& tx) {
        tx.insertar(caja);
        encolarOperacion(tx, caja.id, caja.ocurridaEn, body, tipos_operacion::kAbrirCaja);
    });

    CajaModel m;
    m.id = caja.id;
    m.montoInicial = montoInicial;
    m.estado = caja.estado;
    m.nombreDispositivo = nombreDispositivo;
    m.pendienteSync = true;
    co_return m;
}

// nota is a plain QString, so the online request always sends it as text: an empty note goes out
// as "" and never as null.
QCoro::Task<CajaMovimientoModel> CajaRepository::registrarMovimiento(qint64 monto, QString nota, QString tipo)
{
    const QString deviceId = co_await storage_.getOrCreateDeviceId();
    const QString id = nuevoId();
    if (co_await cajaEnCola()) co_return co_await registrarMovimientoOffline(deviceId, monto, nota, tipo, id);
    try {
        const QJsonValue reply = co_await api_.registrarMovimiento(deviceId, monto, nota, tipo, id);
        if (!reply.isObject()) throw ParseError(QStringLiteral("La respuesta del movimiento no es un objeto."));
        co_return CajaMovimientoModel::fromJson(reply.toObject());
    } catch (const ApiError& e) {
        if (e.hasReply()) throw;
    }
    // Reached only when the ApiError had no reply; the same id goes to the queued copy.
    co_return co_await registrarMovimientoOffline(deviceId, monto, nota, tipo, id);
}

QCoro::Task<CajaMovimientoModel> CajaRepository::registrarMovimientoOffline(QString deviceId, qint64 monto,
                                                                            QString nota, QString tipo,
                                                                            std::optional<QString> idDado)
{
    const QString id = idDado ? *idDado : nuevoId();
    const QDateTime momento = ahora();
    QJsonObject body;
    body.insert(QStringLiteral("id"), id);
    body.insert(QStringLiteral("tipo"), tipo);
    body.insert(QStringLiteral("monto"), monto);
    body.insert(QStringLiteral("nota"), nota);
    body.insert(QStringLiteral("device_id"), deviceId);
    body.insert(QStringLiteral("ocurrida_en"), ocurridaEnIso(momento));

    co_await db_.batch([&](DbTx& tx) {
        // The movement row is kept locally only when this device has a local open shift; without
        // one the operation is still queued.
        const std::optional<LocalCaja> caja = tx.seleccionarUno<LocalCaja>(kFiltroAbierta, {deviceId});
        if (caja) {
            LocalCajaMovimiento mov;
            mov.id = id;
            mov.cajaId = caja->id;
            mov.tipo = tipo;
            // A retiro is stored negative and an ingreso positive, e.g. a retiro of 500 is stored
            // as -500 while the queued body keeps 500.
            mov.monto = tipo == caja_movimiento_tipo::retiro ? -monto : monto;
            mov.nota = nota;
            mov.ocurridaEn = momento;
            mov.pendienteSync = true;
            tx.insertar(mov);
        }
        encolarOperacion(tx, id, momento, body, tipos_operacion::kRegistrarMovimiento);
    });

    // Only the id is filled in; the other fields of the model stay at their defaults.
    CajaMovimientoModel m;
    m.id = id;
    co_return m;
}

QCoro::Task<CajaModel> CajaRepository::cerrar(qint64 montoFinalDeclarado, QString turnoId)
{
    const QString deviceId = co_await storage_.getOrCreateDeviceId();
    // Unlike opening and movement, a closing sends no id; a repeated closing is recognised through
    // turnoId instead.
    if (co_await cajaEnCola()) co_return co_await cerrarOffline(deviceId, montoFinalDeclarado);
    std::optional<ApiError> rechazo;
    try {
        const QJsonValue reply = co_await api_.cerrar(montoFinalDeclarado, deviceId);
        co_return cajaDeRespuesta(reply);
    } catch (const ApiError& e) {
        if (e.hasReply()) {
            // Rethrown unless the caller gave the shift id and the error is a data refusal, the
            // only case checked against the history.
            if (turnoId.isEmpty() || !e.esRechazoDeDatos()) throw;
            rechazo = e;
        }
    }
    // The history lookup runs here, after the handler, since it needs co_await.
    if (rechazo) {
        const std::optional<CajaModel> hecho = co_await cierreYaHecho(turnoId, montoFinalDeclarado);
        // The original refusal is rethrown when the history does not confirm the closing.
        if (!hecho) throw *rechazo;
        qCInfo(lcCaja) << "CajaRepository.cerrar(): el cierre ya estaba hecho (pedido repetido)";
        co_return *hecho;
    }
    co_return co_await cerrarOffline(deviceId, montoFinalDeclarado);
}

// Looks only at the first page of history and stops at the first shift with this id. For example,
// a closing declared at 1500 whose shift shows "cerrada" with 1500 is returned; with 1400, or
// still open, the result is none. Any exception during the lookup also gives none.
QCoro::Task<std::optional<CajaModel>> CajaRepository::cierreYaHecho(QString turnoId, qint64 montoFinalDeclarado)
{
    try {
        const PaginatedResponse<CajaModel> pagina = co_await historial();
        for (const CajaModel& c : pagina.data) {
            if (c.id != turnoId) continue;
            if (c.estado == QLatin1String("cerrada") && c.montoFinalDeclarado == montoFinalDeclarado) co_return c;
            break;
        }
    } catch (const std::exception&) {
        // Unknown: the refusal stands.
    }
    co_return std::nullopt;
}

QCoro::Task<CajaModel> CajaRepository::cerrarOffline(QString deviceId, qint64 montoFinalDeclarado)
{
    const QDateTime momento = ahora();
    QJsonObject body;
    body.insert(QStringLiteral("monto_final_declarado"), montoFinalDeclarado);
    body.insert(QStringLiteral("device_id"), deviceId);
    body.insert(QStringLiteral("ocurrida_en"), ocurridaEnIso(momento));

    const std::optional<LocalCaja> caja = co_await db_.batch([&](DbTx& tx) {
        // Marks the local open shift closed with the declared amount and the closing moment,
        // flagged for sync.
        std::optional<LocalCaja> abierta = tx.seleccionarUno<LocalCaja>(kFiltroAbierta, {deviceId});
        if (abierta) {
            tx.actualizar(LocalCajasCompanion()
                              .set(&LocalCaja::montoFinalDeclarado, std::optional<qint64>(montoFinalDeclarado))
                              .set(&LocalCaja::estado, QStringLiteral("cerrada"))
                              .set(&LocalCaja::cerradaEn, std::optional<QDateTime>(momento))
                              .set(&LocalCaja::pendienteSync, true),
                          QStringLiteral("\"id\" = ?"), {abierta->id});
        }
        // Without a local open shift the queued closing gets a fresh id, since the body itself
        // carries no id.
        encolarOperacion(tx, abierta ? abierta->id : nuevoId(), momento, body, tipos_operacion::kCerrarCaja);
        return abierta;
    });

    // Without a local row the model has an empty id and montoInicial 0; the expected amount and
    // difference stay unset offline.
    CajaModel m;
    m.id = caja ? caja->id : QString();
    m.montoInicial = caja ? caja->montoInicial : 0;
    m.estado = QStringLiteral("cerrada");
    m.montoFinalDeclarado = montoFinalDeclarado;
    m.cerradaAt = momento;
    if (caja) m.nombreDispositivo = caja->nombreDispositivo;
    m.pendienteSync = true;
    co_return m;
}

QCoro::Task<PaginatedResponse<CajaModel>> CajaRepository::historial()
{
    const QJsonValue reply = co_await api_.historial();
    // Errors propagate unchanged; each item of the page is parsed with CajaModel::fromJson.
    co_return PaginatedResponse<CajaModel>::fromJson(reply, &CajaModel::fromJson);
}
