#include "core/offline/sync_service.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "core/offline/app_database.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/offline/pull_dividido.h"
#include "core/offline/pull_filas.h"
#include "core/offline/sync_api_service.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <variant>

namespace {

QJsonObject objetoDe(const QJsonValue& v, const char* lista)
{
    if (!v.isObject())
        throw ParseError(QStringLiteral("Dato inválido en \"%1\": se esperaba un objeto.").arg(QLatin1String(lista)));
    return v.toObject();
}

// A pulled element that could not be read: like any element, it is skipped
// when its row has a pending local change; otherwise its list fails with its error.
struct Fallo {
    std::optional<QString> id;
    std::exception_ptr error;
};
// One piece of a pulled list, element by element, as local rows.
template <class Row> using Pieza = std::vector<std::variant<Row, Fallo>>;

// Elements that filtro drops are left out.
template <class Row, class Map, class Filtro>
Pieza<Row> mapear(const QJsonArray& lista, const char* nombre, Map map, Filtro filtro)
{
    Pieza<Row> pieza;
    pieza.reserve(std::size_t(lista.size()));
    for (const QJsonValue& v : lista) {
        try {
            const QJsonObject o = objetoDe(v, nombre);
            if (!filtro(o)) continue;
            try {
                pieza.emplace_back(map(o));
            } catch (...) {
                const std::exception_ptr error = std::current_exception();
                std::optional<QString> id;
                try {
                    id = json::id(o);
                } catch (...) {
                }
                pieza.emplace_back(Fallo{id, error});
            }
        } catch (...) {
            pieza.emplace_back(Fallo{std::nullopt, std::current_exception()});
        }
    }
    return pieza;
}

// The pieces of one pulled list: mapped on the database thread from a whole
// decoded array, or decoded and mapped on the pull's own thread while the
// database thread writes the pieces before them.
template <class Row> struct FuenteDeLista {
    qsizetype cantidad = 0;
    std::function<void(const std::function<void(const Pieza<Row>&)>&)> recorrer;
};

// Merges one pulled list in one transaction. Rows with a local pending change
// are skipped when the table has the flag.
template <class Row> QCoro::Task<void> merge(AppDatabase& db, const FuenteDeLista<Row>& fuente, bool conPendientes)
{
    if (fuente.cantidad == 0) co_return;
    co_await db.batch([&](DbTx& tx) {
        QSet<QString> pendientes;
        if (conPendientes)
            tx.consultarFilas(
                QStringLiteral("SELECT \"id\" FROM \"%1\" WHERE \"pendiente_sync\" = 1")
                    .arg(QLatin1String(Row::kTabla)),
                {}, [&](const std::vector<Valor>& f) { pendientes.insert(valores::Tipo<QString>::de(f[0])); });
        fuente.recorrer([&](const Pieza<Row>& pieza) {
            for (const auto& elemento : pieza) {
                if (const Row* fila = std::get_if<Row>(&elemento)) {
                    if (!pendientes.isEmpty() && pendientes.contains(fila->id)) continue;
                    tx.insertarOReemplazar(*fila);
                } else {
                    const Fallo& fallo = std::get<Fallo>(elemento);
                    if (fallo.id && pendientes.contains(*fallo.id)) continue;
                    std::rethrow_exception(fallo.error);
                }
            }
        });
    });
}

// The lists a pull merges, in merge order.
const char* const kListas[] = {"articulos", "clientes", "cajas", "caja_movimientos", "ventas", "venta_items"};

QString mensajeRespuestaInvalida()
{
    return QStringLiteral("La respuesta de sincronización no es un objeto JSON válido.");
}

// Hands the pieces of the pulled lists, decoded and mapped to rows on a
// thread of the pull's own, to the database thread in merge order. At most a
// few pieces wait, so the lists never sit in memory whole.
class Tuberia {
public:
    static constexpr std::size_t kElementosPorTramo = 2000;
    static constexpr std::size_t kTramosEnEspera = 4;
    // Maps one decoded piece of a list to its rows (a Pieza<Row>).
    using Mapeador = std::function<std::shared_ptr<const void>(const QJsonArray&)>;

    Tuberia(QByteArray reply, PullDividido division, std::vector<Mapeador> mapeadores)
        : reply_(std::move(reply)), division_(std::move(division)), mapeadores_(std::move(mapeadores))
    {
    }

    qsizetype cantidad(const char* nombre) const
    {
        const PullDividido::Lista* l = division_.lista(QLatin1String(nombre));
        return l ? qsizetype(l->elementos.size()) : 0;
    }

    // The pull's own thread: every non-empty list, piece by piece. A piece
    // that cannot be decoded ends the work with its error.
    void producir()
    {
        for (std::size_t i = 0; i < std::size(kListas); ++i) {
            const char* nombre = kListas[i];
            const PullDividido::Lista* l = division_.lista(QLatin1String(nombre));
            if (!l || l->elementos.empty()) continue;
            for (std::size_t desde = 0; desde < l->elementos.size(); desde += kElementosPorTramo) {
                Tramo t{nombre, {}, false, {}};
                try {
                    const std::size_t hasta = std::min(l->elementos.size(), desde + kElementosPorTramo);
                    const std::optional<QJsonArray> elementos = decodificarTramo(reply_, *l, desde, hasta);
                    if (!elementos) throw ParseError(mensajeRespuestaInvalida());
                    t.pieza = mapeadores_[i](*elementos);
                } catch (...) {
                    t.error = std::current_exception();
                }
                const bool fallo = bool(t.error);
                if (!poner(std::move(t)) || fallo) return;
            }
            if (!poner(Tramo{nombre, {}, true, {}})) return;
        }
    }

    // The database thread: f with the rows of each piece of list nombre, in
    // order; rethrows the error of a piece that could not be decoded.
    void consumir(const char* nombre, const std::function<void(const void*)>& f)
    {
        for (;;) {
            Tramo t;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return !cola_.empty(); });
                t = std::move(cola_.front());
                cola_.pop_front();
            }
            cv_.notify_all();
            if (t.lista != nombre) throw AppError(QStringLiteral("Sincronización: listas fuera de orden."));
            if (t.error) std::rethrow_exception(t.error);
            if (t.fin) return;
            f(t.pieza.get());
        }
    }

    // Stops the pull's thread (the merge is over or failed).
    void cancelar()
    {
        {
            std::lock_guard lock(m_);
            cancelada_ = true;
            cola_.clear();
        }
        cv_.notify_all();
    }

private:
    struct Tramo {
        const char* lista = nullptr;
        std::shared_ptr<const void> pieza;
        bool fin = false;
        std::exception_ptr error;
    };
    bool poner(Tramo t)
    {
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [&] { return cancelada_ || cola_.size() < kTramosEnEspera; });
            if (cancelada_) return false;
            cola_.push_back(std::move(t));
        }
        cv_.notify_all();
        return true;
    }

    const QByteArray reply_;
    const PullDividido division_;
    const std::vector<Mapeador> mapeadores_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<Tramo> cola_;
    bool cancelada_ = false;
};

// A list's rows from the pull's thread, or mapped here from a whole array.
template <class Row, class Map, class Filtro>
FuenteDeLista<Row> fuenteDe(const std::shared_ptr<Tuberia>& tuberia, std::size_t i, const QJsonArray& entera, Map map,
                            Filtro filtro)
{
    const char* nombre = kListas[i];
    if (tuberia)
        return {tuberia->cantidad(nombre), [tuberia, nombre](const auto& f) {
                    tuberia->consumir(nombre, [&](const void* pieza) { f(*static_cast<const Pieza<Row>*>(pieza)); });
                }};
    return {entera.size(),
            [entera, nombre, map, filtro](const auto& f) { f(mapear<Row>(entera, nombre, map, filtro)); }};
}

// Maps pieces of list i to Pieza<Row> on the pull's thread.
template <class Row, class Map, class Filtro> Tuberia::Mapeador mapeadorDe(std::size_t i, Map map, Filtro filtro)
{
    const char* nombre = kListas[i];
    return [nombre, map, filtro](const QJsonArray& piezas) -> std::shared_ptr<const void> {
        return std::make_shared<const Pieza<Row>>(mapear<Row>(piezas, nombre, map, filtro));
    };
}

QString textoDelRechazo(const ApiError& e)
{
    const QJsonValue& body = e.body();
    if (body.isObject()) return QString::fromUtf8(QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact));
    if (body.isArray()) return QString::fromUtf8(QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact));
    if (body.isString() && !body.toString().isEmpty()) return body.toString();
    if (body.isDouble() || body.isBool()) return body.toVariant().toString();
    if (!e.message().isEmpty()) return e.message();
    return QStringLiteral("Error desconocido");
}

// The reply read on a pool thread: split when it has the usual shape (doc is
// then the small remainder), else decoded whole.
struct Decodificado {
    std::optional<PullDividido> division;
    QJsonDocument doc;
    QString error;
};

}  // namespace

SyncService::SyncService(AppDatabase& db, SyncApiService& api, SecureStorageService& storage)
    : db_(db), api_(api), storage_(storage)
{
}

std::unique_ptr<SyncService> SyncService::create(AppScope& scope)
{
    return std::make_unique<SyncService>(scope.get<AppDatabase>(), scope.get<SyncApiService>(),
                                         scope.get<SecureStorageService>());
}

QCoro::Task<void> SyncService::sincronizar()
{
    const quint64 generacion = db_.generacion();
    co_await reproducirOperacionesPendientes();
    mismoNegocio(generacion);
    co_await pushPendientes();
    mismoNegocio(generacion);
    co_await pull();
}

void SyncService::mismoNegocio(quint64 generacion) const
{
    if (db_.generacion() != generacion) throw AppError(kOtroNegocio);
}

QCoro::Task<std::optional<bool>> SyncService::cierreYaRecibido(QJsonObject body)
{
    const QString deviceId = body.value(QStringLiteral("device_id")).toString();
    const QJsonValue monto = body.value(QStringLiteral("monto_final_declarado"));
    const std::optional<qint64> declarado = monto.isDouble() ? std::optional<qint64>(monto.toInteger()) : std::nullopt;
    const QDateTime momento
        = QDateTime::fromString(body.value(QStringLiteral("ocurrida_en")).toString(), Qt::ISODateWithMs);
    if (deviceId.isEmpty() || !declarado || !momento.isValid()) co_return false;
    QJsonValue pagina;
    try {
        pagina = co_await api_.historialDeCaja();
    } catch (const ApiError& e) {
        // Not answered now: ask again at the next run. Refused: the closing's refusal stands.
        if (!e.hasReply() || esEstadoTransitorio(e.status())) co_return std::nullopt;
        co_return false;
    } catch (const std::exception&) {
        co_return false;
    }
    for (const QJsonValue& v : pagina.toObject().value(QStringLiteral("data")).toArray()) {
        try {
            const LocalCaja c = pull_filas::caja(v.toObject());
            // The moment is compared to the second: a server may keep no milliseconds.
            if (c.estado == QLatin1String("cerrada") && c.deviceId == deviceId && c.montoFinalDeclarado == declarado
                && c.cerradaEn && std::llabs(c.cerradaEn->msecsTo(momento)) < 1000)
                co_return true;
        } catch (const ParseError&) {
            // A row it cannot read is not the one.
        }
    }
    co_return false;
}

QString SyncService::pathDeOperacion(const QString& tipo)
{
    if (tipo == tipos_operacion::kCrearCliente) return QStringLiteral("/clientes");
    if (tipo == tipos_operacion::kAbrirCaja) return QStringLiteral("/caja/abrir");
    if (tipo == tipos_operacion::kRegistrarMovimiento) return QStringLiteral("/caja/movimiento");
    if (tipo == tipos_operacion::kCrearVenta) return QStringLiteral("/ventas");
    if (tipo == tipos_operacion::kCerrarCaja) return QStringLiteral("/caja/cerrar");
    throw AppError(QStringLiteral("Tipo de operación offline desconocido: ") + tipo);
}

bool SyncService::esEstadoTransitorio(int status)
{
    return status == 401 || status == 408 || status == 429 || status >= 500;
}

QCoro::Task<void> SyncService::reproducirOperacionesPendientes()
{
    // Every send and every write checks that the database is still on the
    // file the queue was read from: an operation is sent only with a token
    // of its own business, and an answer is written only to its file.
    const quint64 generacion = db_.generacion();
    const std::vector<OperacionesPendiente> ops = co_await db_.batch([](DbTx& tx) {
        return tx.seleccionar<OperacionesPendiente>(QStringLiteral("\"estado\" = 'pendiente'"), {},
                                                    QStringLiteral("\"id\" ASC"));
    });
    for (const OperacionesPendiente& op : ops) {
        const QJsonDocument doc = QJsonDocument::fromJson(op.payload.toUtf8());
        if (!doc.isObject())
            throw ParseError(QStringLiteral("La operación pendiente %1 no tiene un cuerpo JSON válido.").arg(op.id));
        const QString path = pathDeOperacion(op.tipoOperacion);

        std::optional<ApiError> rechazo;
        mismoNegocio(generacion);
        try {
            const QJsonObject body = doc.object();
            co_await api_.enviarOperacion(path, body);
        } catch (const ApiError& e) {
            rechazo = e;
        }

        if (rechazo) {
            // Offline, signed out, throttled or a server fault: not this
            // operation's fault; try again at the next run, in the same order.
            if (!rechazo->hasReply() || esEstadoTransitorio(rechazo->status())) co_return;
            if (op.tipoOperacion == tipos_operacion::kCerrarCaja && rechazo->esRechazoDeDatos()) {
                mismoNegocio(generacion);
                const std::optional<bool> hecho = co_await cierreYaRecibido(doc.object());
                if (!hecho) co_return;  // the history did not answer: the closing waits for the next run
                if (*hecho) rechazo.reset();
            }
        }
        if (rechazo) {
            mismoNegocio(generacion);
            const QString texto = textoDelRechazo(*rechazo);
            const qint64 id = op.id;
            co_await db_.batch([&](DbTx& tx) {
                tx.ejecutar(QStringLiteral("UPDATE \"operaciones_pendientes\" SET \"intentos\" = \"intentos\" + 1, "
                                           "\"ultimo_error\" = ?, \"estado\" = 'fallida' WHERE \"id\" = ?"),
                            {texto, id}, {QStringLiteral("operaciones_pendientes")});
            });
            continue;
        }

        // Accepted: forget the operation and unflag its row together, so a
        // failure cannot leave the row protected from pulls forever.
        const qint64 id = op.id;
        const char* tabla = tablaDeOperacion(op.tipoOperacion);
        const QString localId = op.entidadLocalId;
        mismoNegocio(generacion);
        co_await db_.batch([&](DbTx& tx) {
            tx.borrar<OperacionesPendiente>(QStringLiteral("\"id\" = ?"), {id});
            if (tabla)
                tx.ejecutar(QStringLiteral("UPDATE \"%1\" SET \"pendiente_sync\" = 0 WHERE \"id\" = ?")
                                .arg(QLatin1String(tabla)),
                            {localId}, {QLatin1String(tabla)});
        });
    }
}

QCoro::Task<void> SyncService::pushPendientes()
{
    const quint64 generacion = db_.generacion();
    std::vector<SyncQueueItem> items = co_await db_.batch([](DbTx& tx) {
        return tx.seleccionar<SyncQueueItem>(QStringLiteral("\"tabla\" = 'articulos'"), {},
                                             QStringLiteral("\"id\" ASC"));
    });
    if (items.empty()) co_return;

    const QString deviceId = co_await storage_.getOrCreateDeviceId();
    QJsonArray articulos;
    for (const SyncQueueItem& item : items) {
        const QJsonDocument doc = QJsonDocument::fromJson(item.payload.toUtf8());
        if (!doc.isObject())
            throw ParseError(QStringLiteral("El cambio local %1 no tiene un cuerpo JSON válido.").arg(item.id));
        articulos.append(doc.object());
    }
    QJsonObject changes;
    changes.insert(QStringLiteral("articulos"), articulos);
    mismoNegocio(generacion);
    co_await api_.push(changes, deviceId);

    mismoNegocio(generacion);
    co_await db_.batch([&](DbTx& tx) {
        QSet<QString> enviadas;
        for (const SyncQueueItem& item : items) {
            tx.borrar<SyncQueueItem>(QStringLiteral("\"id\" = ?"), {item.id});
            enviadas.insert(item.entidadId);
        }
        for (const QString& entidad : std::as_const(enviadas)) {
            // A change queued while the push was in flight keeps the article flagged.
            const qint64 quedan = tx.entero(
                QStringLiteral("SELECT COUNT(*) FROM \"sync_queue_items\" WHERE \"entidad_id\" = ?"), {entidad});
            if (quedan == 0)
                tx.ejecutar(QStringLiteral("UPDATE \"local_articulos\" SET \"pendiente_sync\" = 0 WHERE \"id\" = ?"),
                            {entidad}, {QStringLiteral("local_articulos")});
        }
    });
}

LocalArticulo SyncService::companionArticuloFromServerJson(const QJsonObject& o)
{
    return pull_filas::articulo(o);
}

QCoro::Task<void> SyncService::pull()
{
    const quint64 generacion = db_.generacion();
    const std::optional<QString> since = co_await db_.batch([](DbTx& tx) -> std::optional<QString> {
        auto meta = tx.seleccionarUno<SyncMetaData>(QStringLiteral("\"clave\" = ?"), {SyncService::kLastPullAt});
        if (!meta) return std::nullopt;
        return meta->valor;
    });
    mismoNegocio(generacion);
    const QByteArray bytes = co_await api_.pull(since);
    mismoNegocio(generacion);
    co_await aplicarPull(bytes);
}

QCoro::Task<void> SyncService::aplicarPull(QByteArray bytes)
{
    // A full pull can be tens of megabytes. A pool thread finds where each
    // listed element lies and decodes the rest of the reply; a thread of the
    // pull's own then decodes the lists piece by piece while the database
    // thread writes the pieces before them. Only a reply of unusual shape is
    // decoded whole; its tree is then freed on a pool thread, so the UI thread
    // only hands things along.
    // Closures that capture by copy are named locals before their co_await:
    // the coroutine rule (docs/architecture.md).
    const quint64 generacion = db_.generacion();
    struct Arbol {
        QFuture<Decodificado> decodificando;
        Decodificado dec;
        QJsonObject reply, changes;
        QJsonArray listas[std::size(kListas)];
    };
    auto arbol = std::make_shared<Arbol>();
    auto soltar = [](std::shared_ptr<Arbol>& a) {
        if (a) (void)QtConcurrent::run([a = std::move(a)] {});
    };
    auto decodificar = [bytes] {
        Decodificado d;
        d.division = dividirPull(bytes);
        QJsonParseError error;
        d.doc = QJsonDocument::fromJson(d.division ? d.division->resto : bytes, &error);
        if (error.error != QJsonParseError::NoError) d.error = error.errorString();
        return d;
    };
    arbol->decodificando = QtConcurrent::run(decodificar);
    // Resumed only while the database exists (the scope may go meanwhile).
    auto decodificando = db_.esperar(arbol->decodificando);
    arbol->dec = co_await decodificando;
    decodificando.future = {};
    Arbol& a = *arbol;
    if (!a.dec.error.isEmpty() || !a.dec.doc.isObject()) {
        soltar(arbol);
        throw ParseError(mensajeRespuestaInvalida());
    }
    a.reply = a.dec.doc.object();
    const QString serverTime = json::texto(a.reply, "server_time");
    {
        // Scoped: a value left in the frame would keep the tree alive until the
        // coroutine ends, and free it on the UI thread.
        const QJsonValue changesValue = a.reply.value(QStringLiteral("changes"));
        if (!changesValue.isUndefined() && !changesValue.isNull()) a.changes = objetoDe(changesValue, "changes");
    }

    auto lista = [&](const char* nombre) {
        const QJsonValue v = a.changes.value(QLatin1String(nombre));
        if (v.isUndefined() || v.isNull()) return QJsonArray();
        if (!v.isArray())
            throw ParseError(
                QStringLiteral("Dato inválido en \"%1\": se esperaba una lista.").arg(QLatin1String(nombre)));
        return v.toArray();
    };
    const auto todos = [](const QJsonObject&) { return true; };
    const auto sinVentas
        = [](const QJsonObject& o) { return o.value(QStringLiteral("tipo")).toString() != QStringLiteral("venta"); };

    std::exception_ptr error;
    try {
        for (std::size_t i = 0; i < std::size(kListas); ++i) a.listas[i] = lista(kListas[i]);
    } catch (...) {
        error = std::current_exception();
    }

    std::shared_ptr<Tuberia> tuberia;
    if (!error) {
        try {
            if (a.dec.division) {
                std::vector<Tuberia::Mapeador> mapeadores{
                    mapeadorDe<LocalArticulo>(0, &pull_filas::articulo, todos),
                    mapeadorDe<LocalCliente>(1, &pull_filas::cliente, todos),
                    mapeadorDe<LocalCaja>(2, &pull_filas::caja, todos),
                    mapeadorDe<LocalCajaMovimiento>(3, &pull_filas::movimiento, sinVentas),
                    mapeadorDe<LocalVenta>(4, &pull_filas::venta, todos),
                    mapeadorDe<LocalVentaItem>(5, &pull_filas::item, todos)};
                tuberia = std::make_shared<Tuberia>(bytes, std::move(*a.dec.division), std::move(mapeadores));
                a.dec.division.reset();
                QThread* hilo = QThread::create([tuberia] { tuberia->producir(); });
                hilo->setObjectName(QStringLiteral("korvale-pull"));
                QObject::connect(hilo, &QThread::finished, hilo, &QObject::deleteLater);
                hilo->start();
            }
            const auto articulos = fuenteDe<LocalArticulo>(tuberia, 0, a.listas[0], &pull_filas::articulo, todos);
            mismoNegocio(generacion);
            co_await merge(db_, articulos, true);
            const auto clientes = fuenteDe<LocalCliente>(tuberia, 1, a.listas[1], &pull_filas::cliente, todos);
            mismoNegocio(generacion);
            co_await merge(db_, clientes, true);
            const auto cajas = fuenteDe<LocalCaja>(tuberia, 2, a.listas[2], &pull_filas::caja, todos);
            mismoNegocio(generacion);
            co_await merge(db_, cajas, true);
            const auto movimientos
                = fuenteDe<LocalCajaMovimiento>(tuberia, 3, a.listas[3], &pull_filas::movimiento, sinVentas);
            mismoNegocio(generacion);
            co_await merge(db_, movimientos, true);
            const auto ventas = fuenteDe<LocalVenta>(tuberia, 4, a.listas[4], &pull_filas::venta, todos);
            mismoNegocio(generacion);
            co_await merge(db_, ventas, true);
            const auto items = fuenteDe<LocalVentaItem>(tuberia, 5, a.listas[5], &pull_filas::item, todos);
            mismoNegocio(generacion);
            co_await merge(db_, items, false);
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (tuberia) tuberia->cancelar();
    soltar(arbol);
    if (error) std::rethrow_exception(error);

    mismoNegocio(generacion);
    co_await db_.batch([&](DbTx& tx) {
        tx.insertarOActualizar(SyncMetaCompanion::desde(SyncMetaData{kLastPullAt, serverTime}));
    });
}
