/*
 * Turns the offline queue into readable rows for the unsynchronised-operations view and carries
 * out retry and discard. listarOperacionesSinSincronizar reads pendiente and fallida rows in id
 * order in one batch and passes each through describir, which combines the stored JSON body with
 * what the local tables still hold. Other businesses' queues are read through a separate
 * AppDatabase per file and tagged with the business's name. Retry and discard act only on rows
 * still marked fallida.
 */
#include "core/offline/operaciones_sin_sincronizar.h"

#include "core/formato.h"
#include "core/offline/app_database.h"
#include "core/offline/negocios_locales.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/state/app_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kNoLlega = QStringLiteral(": no va a llegar al servidor.");

// Only JSON numbers count: a missing key, a string or null gives no amount. The double is
// truncated toward zero, so 1500.9 becomes 1500 centavos.
std::optional<qint64> montoDe(const QJsonObject& o, const char* clave)
{
    const QJsonValue v = o.value(QLatin1String(clave));
    if (!v.isDouble()) return std::nullopt;
    return qint64(v.toDouble());
}

QString textoDe(const QJsonObject& o, const char* clave)
{
    return o.value(QLatin1String(clave)).toString().trimmed();
}

// Both an empty id and an id with no local client row give nothing, so the Cliente line is simply
// left out.
std::optional<QString> nombreDeCliente(DbTx& tx, const QString& id)
{
    if (id.isEmpty()) return std::nullopt;
    const auto fila = tx.seleccionarUno<LocalCliente>(QStringLiteral("\"id\" = ?"), {id});
    if (!fila) return std::nullopt;
    return fila->nombre;
}

// The operation in words, with what the local tables know of it.
OperacionSinSincronizar describir(DbTx& tx, const OperacionesPendiente& op)
{
    OperacionSinSincronizar o;
    o.id = op.id;
    o.tipo = op.tipoOperacion;
    o.rechazada = op.estado == QLatin1String("fallida");
    o.ocurridaEn = op.ocurridaEn.toLocalTime();
    // Only refused operations carry a server reply; a missing ultimoError becomes an empty string,
    // which mensajeDelRechazo turns into Error desconocido.
    if (o.rechazada) o.respuestaDelServidor = mensajeDelRechazo(op.ultimoError.value_or(QString()));
    // A payload that is not a JSON object gives an empty object, so every field read from body
    // below is then just absent.
    const QJsonObject body = QJsonDocument::fromJson(op.payload.toUtf8()).object();
    const QString cuando = QStringLiteral(" del ") + fechaHoraCorta(o.ocurridaEn);
    // The lambda is called only after a branch has set o.monto, so the discard text picks up that
    // branch's amount: a monto of 150000 adds " de " followed by pesosDeCentavos(150000), and no
    // amount adds nothing.
    const auto monto = [&] { return o.monto ? QStringLiteral(" de ") + pesosDeCentavos(*o.monto) : QString(); };

    if (o.tipo == tipos_operacion::kCrearVenta) {
        o.titulo = QStringLiteral("Venta");
        // A sale's amount comes from the local venta row, not from the body; if that row is gone
        // the card shows no amount.
        const auto venta = tx.seleccionarUno<LocalVenta>(QStringLiteral("\"id\" = ?"), {op.entidadLocalId});
        if (venta) o.monto = venta->total;
        QString clienteId = textoDe(body, "cliente_id");
        // The body's cliente_id wins; the local row's clienteId fills in only when the body has
        // none.
        if (clienteId.isEmpty() && venta && venta->clienteId) clienteId = *venta->clienteId;
        if (const auto nombre = nombreDeCliente(tx, clienteId)) o.lineas << QStringLiteral("Cliente: ") + *nombre;
        o.alDescartar = QStringLiteral("Se pierde la venta") + monto() + cuando
            + QStringLiteral(": no va a llegar al servidor, así que no va a figurar en las ventas, la caja ni el "
                             "stock.");
    } else if (o.tipo == tipos_operacion::kCrearCliente) {
        o.titulo = QStringLiteral("Cliente nuevo");
        const QString nombre = textoDe(body, "nombre");
        const QString documento = textoDe(body, "dni_cuit");
        if (!nombre.isEmpty()) o.lineas << QStringLiteral("Nombre: ") + nombre;
        if (!documento.isEmpty()) o.lineas << QStringLiteral("DNI/CUIT: ") + documento;
        o.alDescartar = QStringLiteral("Se pierde el alta del cliente «%1»").arg(nombre) + cuando + kNoLlega;
    } else if (o.tipo == tipos_operacion::kAbrirCaja) {
        o.titulo = QStringLiteral("Apertura de caja");
        o.monto = montoDe(body, "monto_inicial");
        const QString mostrador = textoDe(body, "nombre_dispositivo");
        if (!mostrador.isEmpty()) o.lineas << QStringLiteral("Mostrador: ") + mostrador;
        o.alDescartar = QStringLiteral("Se pierde la apertura de caja") + monto() + cuando + kNoLlega;
    } else if (o.tipo == tipos_operacion::kRegistrarMovimiento) {
        const QString tipo = textoDe(body, "tipo");
        const bool retiro = tipo == QLatin1String("retiro");
        o.titulo = tipo == QLatin1String("ingreso") ? QStringLiteral("Ingreso de efectivo")
            : retiro                                ? QStringLiteral("Retiro de efectivo")
                                                    : QStringLiteral("Movimiento de caja");
        o.monto = montoDe(body, "monto");
        const QString motivo = textoDe(body, "nota");
        if (!motivo.isEmpty()) o.lineas << QStringLiteral("Motivo: ") + motivo;
        o.alDescartar
            = QStringLiteral("Se pierde el %1").arg(retiro ? QStringLiteral("retiro") : QStringLiteral("ingreso"))
            + monto() + (motivo.isEmpty() ? QString() : QStringLiteral(" («%1»)").arg(motivo)) + cuando + kNoLlega;
    } else if (o.tipo == tipos_operacion::kCerrarCaja) {
        o.titulo = QStringLiteral("Cierre de caja");
        o.monto = montoDe(body, "monto_final_declarado");
        o.lineas << QStringLiteral("Monto declarado al cerrar");
        o.alDescartar = QStringLiteral("Se pierde el cierre de caja") + monto() + cuando + kNoLlega;
    } else {
        // A kind with no branch of its own is still listed, titled by its raw tipo, and can still
        // be discarded.
        o.titulo = o.tipo;
        o.alDescartar = QStringLiteral("Se pierde la operación «%1»").arg(o.tipo) + cuando + kNoLlega;
    }
    return o;
}

}  // namespace

// Example: {"message":"Datos inválidos","errors":{"monto":["Debe ser positivo"]}} becomes Datos
// inválidos Debe ser positivo; only the first text of each field is used, and one equal to an
// earlier part is skipped.
QString mensajeDelRechazo(const QString& ultimoError)
{
    const QJsonDocument doc = QJsonDocument::fromJson(ultimoError.toUtf8());
    // Text that is not a JSON object is returned as is, and an empty one becomes Error
    // desconocido; an object with nothing usable also falls back to the raw text at the end.
    if (!doc.isObject()) return ultimoError.isEmpty() ? QStringLiteral("Error desconocido") : ultimoError;
    const QJsonObject o = doc.object();
    QStringList partes;
    const QString mensaje = o.value(QLatin1String("message")).toString().trimmed();
    if (!mensaje.isEmpty()) partes << mensaje;
    const QJsonObject errores = o.value(QLatin1String("errors")).toObject();
    for (auto it = errores.begin(); it != errores.end(); ++it) {
        const QString primero = it.value().toArray().at(0).toString().trimmed();
        if (!primero.isEmpty() && !partes.contains(primero)) partes << primero;
    }
    return partes.isEmpty() ? ultimoError : partes.join(QLatin1Char(' '));
}

QCoro::Task<QList<OperacionSinSincronizar>> listarOperacionesSinSincronizar(AppDatabase& db)
{
    co_return co_await db.batch([](DbTx& tx) {
        QList<OperacionSinSincronizar> out;
        const std::vector<OperacionesPendiente> ops = tx.seleccionar<OperacionesPendiente>(
            QStringLiteral("\"estado\" IN ('pendiente', 'fallida')"), {}, QStringLiteral("\"id\" ASC"));
        for (const OperacionesPendiente& op : ops) out.push_back(describir(tx, op));
        return out;
    });
}

QCoro::Task<QList<OperacionSinSincronizar>> listarOperacionesDeOtrosNegocios(NegociosLocales& negocios)
{
    QList<OperacionSinSincronizar> out;
    const QList<NegocioLocal> otros = co_await negocios.otros();
    for (const NegocioLocal& negocio : otros) {
        // Read on a connection of its own; the shared one stays on this business.
        AppDatabase suya(negocios.ruta(negocio.archivo));
        // The extra connection lives only for this iteration; the rows keep the ids of their own
        // file.
        QList<OperacionSinSincronizar> ops = co_await listarOperacionesSinSincronizar(suya);
        for (OperacionSinSincronizar& op : ops) {
            op.negocio = negocio.nombre;
            out.append(op);
        }
    }
    co_return out;
}

namespace {
QCoro::Task<QList<OperacionSinSincronizar>> listarTodas(AppDatabase& db, NegociosLocales* negocios)
{
    QList<OperacionSinSincronizar> out = co_await listarOperacionesSinSincronizar(db);
    if (negocios) out += co_await listarOperacionesDeOtrosNegocios(*negocios);
    co_return out;
}
}  // namespace

QCoro::Task<bool> reintentarOperacion(AppDatabase& db, qint64 id)
{
    // The id is kept, so the operation replays in the place it was queued.
    co_return co_await db.batch([&id](DbTx& tx) {
        // The estado = fallida condition makes a retry of a row that is no longer refused update
        // nothing, so the count is 0 and the result false.
        return tx.ejecutar(QStringLiteral("UPDATE \"operaciones_pendientes\" SET \"estado\" = 'pendiente' "
                                          "WHERE \"id\" = ? AND \"estado\" = 'fallida'"),
                           {id}, {QLatin1String(OperacionesPendiente::kTabla)})
            > 0;
    });
}

QCoro::Task<bool> descartarOperacion(AppDatabase& db, qint64 id)
{
    co_return co_await db.batch([&id](DbTx& tx) {
        const auto op
            = tx.seleccionarUno<OperacionesPendiente>(QStringLiteral("\"id\" = ? AND \"estado\" = 'fallida'"), {id});
        if (!op) return false;
        tx.borrar<OperacionesPendiente>(QStringLiteral("\"id\" = ?"), {id});
        // Clearing pendiente_sync lets later pulls overwrite the local row again; kinds with no
        // table only lose the queue row. The read, the delete and the update share one batch.
        if (const char* tabla = tablaDeOperacion(op->tipoOperacion))
            tx.ejecutar(
                QStringLiteral("UPDATE \"%1\" SET \"pendiente_sync\" = 0 WHERE \"id\" = ?").arg(QLatin1String(tabla)),
                {op->entidadLocalId}, {QLatin1String(tabla)});
        return true;
    });
}

OperacionesSinSincronizarProvider::OperacionesSinSincronizarProvider(AppDatabase& db, NegociosLocales* negocios,
                                                                     QObject* parent)
    : AsyncProvider<QList<OperacionSinSincronizar>>([&db, negocios] { return listarTodas(db, negocios); },
                                                    &mensajeGeneral, parent)
{
    // The whole list reloads on each change of this file's queue table, including the other
    // businesses' files; changes inside those other files are not watched.
    QObject::connect(&db, &AppDatabase::tablasCambiadas, this, [this](const QStringList& tablas) {
        if (tablas.contains(QLatin1String(OperacionesPendiente::kTabla))) invalidate();
    });
}

std::unique_ptr<OperacionesSinSincronizarProvider> OperacionesSinSincronizarProvider::create(AppScope& scope)
{
    return std::make_unique<OperacionesSinSincronizarProvider>(scope.get<AppDatabase>(), &scope.get<NegociosLocales>());
}
