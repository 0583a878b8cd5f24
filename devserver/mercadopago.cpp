// "/tenant/mercadopago/...": the account link (status, connect through a
// loopback stand-in of the authorisation page, disconnect), the terminals and
// their integrated mode, payment intents and the list of charges.
//
// A payment intent moves OPEN, ON_TERMINAL, PROCESSING and FINISHED, one step
// every --point-step-ms (about five seconds in all by default). The amount's
// centavos decide the outcome, so a cashier or a test can pick one:
//   ,13  the card is declined: ... PROCESSING, then REJECTED;
//   ,99  the customer never pays: it waits ON_TERMINAL until cancelled;
//   ,77  the customer pays just as the cancel arrives: it waits ON_TERMINAL,
//        and a DELETE finds it FINISHED (409) instead of cancelling it;
//   any other amount is approved (FINISHED).
// An intent nobody pays nor cancels is ABANDONED after 180 steps. States
// advance when a charge is read; only one intent at a time per terminal.
#include "mercadopago.h"

#include "common.h"
#include "context.h"
#include "db.h"
#include "http.h"
#include "options.h"
#include "server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>

namespace devserver {

namespace {

// Number of steps after which a waiting intent (,99 or ,77) becomes ABANDONED. With the built-in
// 1700 ms step that is 180 × 1700 = 306000 ms, about five minutes.
constexpr int kPasosHastaAbandono = 180;
// Lifetime of a connect link. The 600000 ms are added to the current time to form expires_at.
constexpr qint64 kVidaAutorizacionMs = 10 * 60 * 1000;

// The step length lives in a function-local static, so every route and helper in this file reads
// the same value. registerMercadoPagoRoutes overwrites it from --point-step-ms. With 1700 ms, an
// approved intent reaches FINISHED at 3 × 1700 = 5100 ms.
int& pasoMs()
{
    static int paso = 1700;
    return paso;
}

enum class Escenario { Aprueba, Rechaza, NuncaPaga, PagaAlCancelar };

// The last two digits of the amount in centavos pick the scenario. For example, 150013 % 100 = 13
// gives Rechaza, and 150000 gives Aprueba.
Escenario escenarioDe(qint64 monto)
{
    switch (monto % 100) {
    case 13: return Escenario::Rechaza;
    case 99: return Escenario::NuncaPaga;
    case 77: return Escenario::PagaAlCancelar;
    default: return Escenario::Aprueba;
    }
}

// The three non-final states. They must match the IN lists in the SQL below, or an intent could be
// skipped by the refresh while still counting as busy, or the reverse.
bool enCurso(const QString& estado)
{
    return estado == QLatin1String("OPEN") || estado == QLatin1String("ON_TERMINAL")
        || estado == QLatin1String("PROCESSING");
}

// Where an intent created `transcurrido` ms ago stands now.
QString estadoSegunTiempo(Escenario escenario, qint64 transcurrido)
{
    // Trace with a 1700 ms step. An approved or rejected intent reads OPEN at 1000 ms, ON_TERMINAL
    // at 2000, PROCESSING at 3500, and FINISHED or REJECTED from 5100. A waiting intent never
    // reaches PROCESSING: it is ON_TERMINAL from 1700 until 306000 ms, then ABANDONED.
    const qint64 paso = pasoMs();
    const bool espera = escenario == Escenario::NuncaPaga || escenario == Escenario::PagaAlCancelar;
    if (transcurrido < paso) return QStringLiteral("OPEN");
    if (espera)
        return transcurrido >= kPasosHastaAbandono * paso ? QStringLiteral("ABANDONED") : QStringLiteral("ON_TERMINAL");
    if (transcurrido < 2 * paso) return QStringLiteral("ON_TERMINAL");
    if (transcurrido < 3 * paso) return QStringLiteral("PROCESSING");
    return escenario == Escenario::Rechaza ? QStringLiteral("REJECTED") : QStringLiteral("FINISHED");
}

// An 11-digit decimal string whose first digit is 1–9, so it never starts with zero. It is drawn
// at random each time, with no uniqueness check against stored rows.
QString idDePagoNuevo()
{
    QString id = QString::number(1 + QRandomGenerator::global()->bounded(9));
    for (int i = 0; i < 10; ++i) id.append(QChar(u'0' + QRandomGenerator::global()->bounded(10)));
    return id;
}

// Moves an intent to a final state and stamps terminado_at. A payment id is generated only for
// FINISHED and REJECTED, and COALESCE keeps any id already stored instead of replacing it.
void terminar(Db& db, const QString& cobroId, const QString& estado)
{
    const bool conPago = estado == QLatin1String("FINISHED") || estado == QLatin1String("REJECTED");
    Query(db.sql(),
          "UPDATE mp_cobros SET estado = ?, terminado_at = ?, mp_payment_id = COALESCE(mp_payment_id, ?) WHERE id = ?",
          estado, nowIso(), conPago ? idDePagoNuevo() : QString(), cobroId)
        .exec();
}

// Brings the business's intents in progress up to date.
void actualizarCobros(Db& db, const QString& tenantId)
{
    // State changes are collected first and written only after the SELECT has been walked to its
    // end, so the rows being read are not updated mid-iteration.
    struct Cambio {
        QString id;
        QString estado;
    };
    QList<Cambio> cambios;
    // A single instant is used for every row, so all intents of the tenant are judged against the
    // same clock. The elapsed time comes from creado_ms, not from the created_at text.
    const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
    Query q(db.sql(),
            "SELECT id, monto, estado, creado_ms FROM mp_cobros WHERE tenant_id = ? "
            "AND estado IN ('OPEN', 'ON_TERMINAL', 'PROCESSING')",
            tenantId);
    while (q.next()) {
        const QString estado = estadoSegunTiempo(escenarioDe(q.integer(1)), ahora - q.integer(3));
        if (estado != q.text(2)) cambios.append({q.text(0), estado});
    }
    for (const Cambio& cambio : cambios) {
        // States still in progress only change estado. Final ones go through terminar so they also
        // get terminado_at and, when approved or rejected, a payment id.
        if (enCurso(cambio.estado))
            Query(db.sql(), "UPDATE mp_cobros SET estado = ? WHERE id = ?", cambio.estado, cambio.id).exec();
        else terminar(db, cambio.id, cambio.estado);
    }
}

// SQL CASE that turns stored states into the client's labels. It expects the charge table aliased
// as c. devuelto is tested before the plain FINISHED branch, so a refunded approved charge reads
// 'devuelto'. OPEN, ON_TERMINAL and PROCESSING all fall through to 'esperando'.
constexpr const char* kEstadoCliente
    = "CASE WHEN c.estado = 'FINISHED' AND c.devuelto = 1 THEN 'devuelto' WHEN c.estado = 'FINISHED' THEN 'aprobado' "
      "WHEN c.estado = 'REJECTED' THEN 'rechazado' WHEN c.estado IN ('CANCELED', 'ABANDONED') THEN 'cancelado' "
      "ELSE 'esperando' END";

// A tenant with no mp_cuentas row counts as not connected.
bool cuentaConectada(Db& db, const QString& tenantId)
{
    Query q(db.sql(), "SELECT conectada FROM mp_cuentas WHERE tenant_id = ?", tenantId);
    return q.next() && q.boolean(0);
}

void exigirCuentaConectada(Db& db, const QString& tenantId)
{
    if (!cuentaConectada(db, tenantId))
        throw HttpError(422, QStringLiteral("La cuenta de Mercado Pago no está conectada. Conectala desde Perfil."));
}

// A path segment as the client sent it, percent-decoded.
QString segmento(const Request& request, int index)
{
    return QUrl::fromPercentEncoding(request.param(index).toUtf8());
}

// Wraps a body fragment in a fixed HTML page. cuerpo is inserted as-is, so callers escape any text
// taken from data or the request with toHtmlEscaped before passing it.
QString paginaMercadoPago(const QString& cuerpo)
{
    return QStringLiteral("<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>Mercado Pago — "
                          "demo</title><style>body{font-family:sans-serif;background:#EDEDED;color:#333;max-width:"
                          "520px;margin:40px auto;padding:24px;background:#fff;border-radius:8px}button{background:"
                          "#009EE3;color:#fff;border:0;border-radius:6px;padding:10px 18px;font-size:1em;margin-right:"
                          "8px}button.secundario{background:#fff;color:#009EE3;border:1px solid #009EE3}</style>"
                          "</head><body>%1</body></html>")
        .arg(cuerpo);
}

// The GET page answers 404 and the form POST answers 422, each with the same "link expired" text.
Response enlaceVencido(int status)
{
    return Response::html(paginaMercadoPago(QStringLiteral("<h1>El enlace venció</h1><p>Volvé a Korvale y tocá "
                                                           "\"Conectar Mercado Pago\" otra vez.</p>")),
                          status);
}

// Reads a row in the column order given in the comment below. The charge id is sent both as id and
// payment_intent_id. A payment object appears only once mp_payment_id is set: its state is
// approved for FINISHED and rejected for anything else.
QJsonObject intentJson(const Query& q)
{
    // id, terminal_id, monto, estado, mp_payment_id, created_at
    QJsonObject intent{
        {QStringLiteral("id"), q.text(0)},        {QStringLiteral("payment_intent_id"), q.text(0)},
        {QStringLiteral("device_id"), q.text(1)}, {QStringLiteral("monto"), q.integer(2)},
        {QStringLiteral("status"), q.text(3)},    {QStringLiteral("created_at"), q.text(5)},
    };
    if (!q.isNull(4))
        intent.insert(QStringLiteral("payment"),
                      QJsonObject{{QStringLiteral("id"), q.text(4)},
                                  {QStringLiteral("state"),
                                   q.text(3) == QLatin1String("FINISHED") ? QStringLiteral("approved")
                                                                          : QStringLiteral("rejected")}});
    return intent;
}

}  // namespace

// Refreshes the tenant's intents first, so a charge that has just finished by elapsed time is seen
// as FINISHED. It then requires a charge of this tenant that is approved, not refunded, and not
// tied to a different sale. Linking the same sale again passes and rewrites the same venta_id.
void vincularCobroPoint(Db& db, const QString& tenantId, const QString& mpOrderId, const QString& ventaId)
{
    actualizarCobros(db, tenantId);
    Query q(
        db.sql(),
        "SELECT c.estado, c.devuelto, c.venta_id, v.numero FROM mp_cobros c LEFT JOIN ventas v ON v.id = c.venta_id "
        "WHERE c.tenant_id = ? AND c.id = ?",
        tenantId, mpOrderId);
    if (!q.next())
        throw HttpError::invalid(QStringLiteral("mp_order_id"), QStringLiteral("No encontramos ese cobro con Point."));
    if (q.text(0) != QLatin1String("FINISHED") || q.boolean(1))
        throw HttpError::invalid(QStringLiteral("mp_order_id"),
                                 QStringLiteral("Ese cobro con Point no está aprobado: no puede pagar la venta."));
    // The LEFT JOIN leaves numero NULL when the linked sale has no row. In that case the message
    // names no sale number.
    if (!q.isNull(2) && q.text(2) != ventaId)
        throw HttpError::invalid(QStringLiteral("mp_order_id"),
                                 q.isNull(3)
                                     ? QStringLiteral("Ese cobro con Point ya pagó otra venta.")
                                     : QStringLiteral("Ese cobro con Point ya pagó la venta #%1.").arg(q.integer(3)));
    Query(db.sql(), "UPDATE mp_cobros SET venta_id = ? WHERE id = ?", ventaId, mpOrderId).exec();
}

// Returns the charge linked to the sale, with its estado as a client label, or JSON null when the
// sale has none.
QJsonValue cobroPointDeVenta(Db& db, const QString& ventaId)
{
    const std::string sql = std::string("SELECT c.id, ") + kEstadoCliente
        + ", c.monto, c.terminal_id, c.mp_payment_id FROM mp_cobros c WHERE c.venta_id = ?";
    Query q(db.sql(), sql.c_str(), ventaId);
    if (!q.next()) return QJsonValue(QJsonValue::Null);
    return QJsonObject{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("estado"), q.text(1)},
        {QStringLiteral("monto"), q.integer(2)},
        {QStringLiteral("terminal_id"), q.text(3)},
        {QStringLiteral("mp_payment_id"), q.jsonText(4)},
    };
}

// Marks only approved charges of the sale as refunded. From then on kEstadoCliente reports them as
// 'devuelto', and the summary and the sin_venta filter leave them out.
void devolverCobroPointDeVenta(Db& db, const QString& ventaId)
{
    Query(db.sql(), "UPDATE mp_cobros SET devuelto = 1 WHERE venta_id = ? AND estado = 'FINISHED'", ventaId).exec();
}

// Sums approved, unrefunded charges created at or after desde, compared as text against
// created_at. Rows are grouped by whether they are linked to a sale. Linked charges count only
// when that sale is 'completada'. Group true fills sinVenta and its count; group false fills
// conVenta.
ResumenPoint resumenPoint(Db& db, const QString& tenantId, const QString& desde)
{
    actualizarCobros(db, tenantId);
    ResumenPoint resumen;
    Query q(db.sql(),
            "SELECT c.venta_id IS NULL, COALESCE(SUM(c.monto), 0), COUNT(*) FROM mp_cobros c "
            "LEFT JOIN ventas v ON v.id = c.venta_id WHERE c.tenant_id = ? AND c.estado = 'FINISHED' "
            "AND c.devuelto = 0 AND c.created_at >= ? AND (c.venta_id IS NULL OR v.estado = 'completada') GROUP BY 1",
            tenantId, desde);
    while (q.next()) {
        if (q.boolean(0)) {
            resumen.sinVenta = q.integer(1);
            resumen.sinVentaCantidad = q.integer(2);
        } else {
            resumen.conVenta = q.integer(1);
        }
    }
    return resumen;
}

// An upsert: a tenant reconnecting keeps its single row, with connected set back to 1 and the user
// and time replaced.
void conectarMercadoPago(Db& db, const QString& tenantId, const QString& usuarioMp, const QString& conectadaAt)
{
    Query(db.sql(),
          "INSERT INTO mp_cuentas (tenant_id, conectada, usuario_mp, conectada_at) VALUES (?, 1, ?, ?) "
          "ON CONFLICT (tenant_id) DO UPDATE SET conectada = 1, usuario_mp = excluded.usuario_mp, "
          "conectada_at = excluded.conectada_at",
          tenantId, usuarioMp, conectadaAt)
        .exec();
}

// integrado_desde is not set here. The device and intent queries treat a NULL integrado_desde as
// already active, so such a PDV terminal is usable at once.
void agregarTerminalPoint(Db& db, const QString& tenantId, const QString& terminalId, bool integrada,
                          const QString& createdAt)
{
    Query(db.sql(), "INSERT INTO mp_terminales (id, tenant_id, modo, created_at) VALUES (?, ?, ?, ?)", terminalId,
          tenantId, integrada ? QStringLiteral("PDV") : QStringLiteral("STANDALONE"), createdAt)
        .exec();
}

// Inserts a charge already in a final state, with no clock to run. Every state except CANCELED
// gets a payment id, and terminado_at is set 40 seconds after the given moment. Returns the new
// id.
QString agregarCobroTerminado(Db& db, const QString& tenantId, const CobroTerminado& cobro)
{
    const QString id = newId();
    const bool conPago = cobro.estado != QLatin1String("CANCELED");
    Query(db.sql(),
          "INSERT INTO mp_cobros (id, tenant_id, terminal_id, monto, estado, devuelto, mp_payment_id, usuario_id, "
          "venta_id, creado_ms, created_at, terminado_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          id, tenantId, cobro.terminalId, cobro.monto, cobro.estado, cobro.devuelto,
          conPago ? idDePagoNuevo() : QString(), cobro.usuarioId, cobro.ventaId, cobro.momento.toMSecsSinceEpoch(),
          isoUtc(cobro.momento), isoUtc(cobro.momento.addSecs(40)))
        .exec();
    return id;
}

// The step length is set from the options before any handler can run. Handlers capture db and
// context by reference, so both must outlive the router.
void registerMercadoPagoRoutes(Router& router, Context& context)
{
    Db& db = context.db;
    pasoMs() = context.options.pointStepMs;

    // With no account row, or a disconnected one, only connected:false is returned. The user and
    // connection time are added only while connected.
    router.get(QStringLiteral("/tenant/mercadopago/status"), Access::Signed, [&db](Request& request) {
        Query q(db.sql(), "SELECT conectada, usuario_mp, conectada_at FROM mp_cuentas WHERE tenant_id = ?",
                request.auth.tenantId);
        const bool conectada = q.next() && q.boolean(0);
        QJsonObject estado{{QStringLiteral("connected"), conectada}};
        if (conectada) {
            estado.insert(QStringLiteral("usuario"), q.jsonText(1));
            estado.insert(QStringLiteral("conectada_at"), q.jsonText(2));
        }
        return Response::json(estado);
    });

    // Only an admin may start the link. The random state goes into the URL, while only its SHA-256
    // hash is stored, valid for ten minutes. The URL comes from context.apiBase(), so it carries
    // the port bound in main.
    router.post(QStringLiteral("/tenant/mercadopago/connect"), Access::Signed, [&context](Request& request) {
        if (!request.auth.isAdmin())
            throw HttpError(403, QStringLiteral("Solo el dueño del negocio puede conectar Mercado Pago."));
        const QString state = randomToken(24);
        Query(context.db.sql(), "INSERT INTO mp_autorizaciones (state_hash, tenant_id, expires_at) VALUES (?, ?, ?)",
              sha256Hex(state), request.auth.tenantId,
              isoFromMs(QDateTime::currentMSecsSinceEpoch() + kVidaAutorizacionMs))
            .exec();
        return Response::json(
            QJsonObject{{QStringLiteral("authorization_url"),
                         context.apiBase() + QStringLiteral("/publico/mercadopago/autorizar?state=") + state}});
    });

    // Only clears the flag. The row, its usuario_mp and the tenant's terminals stay, so a later
    // connect reuses them.
    router.post(QStringLiteral("/tenant/mercadopago/disconnect"), Access::Signed, [&db](Request& request) {
        if (!request.auth.isAdmin())
            throw HttpError(403, QStringLiteral("Solo el dueño del negocio puede desconectar Mercado Pago."));
        Query(db.sql(), "UPDATE mp_cuentas SET conectada = 0 WHERE tenant_id = ?", request.auth.tenantId).exec();
        return Response::json(QJsonObject{{QStringLiteral("connected"), false}});
    });

    // The stand-in for Mercado Pago's authorisation page, opened in the browser.
    router.get(QStringLiteral("/publico/mercadopago/autorizar"), Access::Public, [&db](Request& request) {
        // Accepts the state only if its hash matches a row that is unused and whose expires_at,
        // compared as ISO text, is still ahead of now. The page posts the same state back along
        // with the chosen decision.
        const QString state = request.queryValue(QStringLiteral("state"));
        Query q(db.sql(),
                "SELECT t.nombre_comercio FROM mp_autorizaciones a JOIN tenants t ON t.id = a.tenant_id "
                "WHERE a.state_hash = ? AND a.usado = 0 AND a.expires_at > ?",
                sha256Hex(state), nowIso());
        if (!q.next()) return enlaceVencido(404);
        return Response::html(paginaMercadoPago(
            QStringLiteral("<h1>Mercado Pago</h1><p>Servidor de demostración: en lugar de Mercado Pago, esta página "
                           "autoriza a <strong>Korvale</strong> a cobrar con las terminales Point de "
                           "<strong>%1</strong>.</p><form method=\"post\" "
                           "action=\"/gestion/api/publico/mercadopago/autorizar\">"
                           "<input type=\"hidden\" name=\"state\" value=\"%2\">"
                           "<button name=\"decision\" value=\"autorizar\">Autorizar</button>"
                           "<button class=\"secundario\" name=\"decision\" value=\"cancelar\">Cancelar</button>"
                           "</form>")
                .arg(q.text(0).toHtmlEscaped(), state.toHtmlEscaped())));
    });

    // Repeats the GET's checks, then marks the link used before looking at the decision.
    // Authorising and cancelling both consume it, so a second submit gets the 422 expired page.
    router.post(QStringLiteral("/publico/mercadopago/autorizar"), Access::Public, [&db](Request& request) {
        const QString state = request.body.value(QStringLiteral("state")).toString();
        Query q(db.sql(),
                "SELECT a.tenant_id, t.nombre_comercio FROM mp_autorizaciones a JOIN tenants t ON t.id = a.tenant_id "
                "WHERE a.state_hash = ? AND a.usado = 0 AND a.expires_at > ?",
                sha256Hex(state), nowIso());
        if (!q.next()) return enlaceVencido(422);
        const QString tenantId = q.text(0);
        Query(db.sql(), "UPDATE mp_autorizaciones SET usado = 1 WHERE state_hash = ?", sha256Hex(state)).exec();
        if (request.body.value(QStringLiteral("decision")).toString() != QLatin1String("autorizar"))
            return Response::html(paginaMercadoPago(
                QStringLiteral("<h1>Conexión cancelada</h1><p>No se conectó ninguna cuenta. Ya podés volver a "
                               "Korvale.</p>")));
        // The demo account user is derived from the business name: uppercased, decomposed with NFD
        // so accents become separate marks, then everything non-ASCII or non-alphanumeric is
        // removed. For example, "Gimnasio Ñandú 2" becomes "GIMNASIONANDU2".
        QString usuario = q.text(1).toUpper().normalized(QString::NormalizationForm_D);
        usuario.removeIf([](QChar c) { return !c.isLetterOrNumber() || c.unicode() > 127; });
        conectarMercadoPago(db, tenantId, usuario, nowIso());
        // A new account comes with one terminal, not yet integrated.
        if (!Query(db.sql(), "SELECT 1 FROM mp_terminales WHERE tenant_id = ?", tenantId).next()) {
            // A fixed prefix plus ten random digits. It is created only when the tenant has no
            // terminal yet, so reconnecting does not add another.
            QString terminal = QStringLiteral("PAX_A910__SMARTPOS");
            for (int i = 0; i < 10; ++i) terminal.append(QChar(u'0' + QRandomGenerator::global()->bounded(10)));
            agregarTerminalPoint(db, tenantId, terminal, false, nowIso());
        }
        return Response::html(paginaMercadoPago(
            QStringLiteral("<h1>¡Listo!</h1><p>La cuenta de Mercado Pago de <strong>%1</strong> quedó conectada. Ya "
                           "podés volver a Korvale.</p>")
                .arg(q.text(1).toHtmlEscaped())));
    });

    // Column 1 is true for PDV terminals whose start time is unset or has passed. Column 2 is true
    // for PDV terminals still waiting for that time. Everything that is not active goes to
    // otros_dispositivos labelled STANDALONE, and the pending ones are flagged reinicio_pendiente.
    router.get(QStringLiteral("/tenant/mercadopago/devices"), Access::Signed, [&db](Request& request) {
        exigirCuentaConectada(db, request.auth.tenantId);
        Query q(db.sql(),
                "SELECT id, modo = 'PDV' AND (integrado_desde IS NULL OR integrado_desde <= ?), "
                "modo = 'PDV' AND integrado_desde > ? FROM mp_terminales WHERE tenant_id = ? ORDER BY created_at, id",
                nowIso(), nowIso(), request.auth.tenantId);
        QJsonArray integradas, otras;
        while (q.next()) {
            if (q.boolean(1)) {
                integradas.append(QJsonObject{{QStringLiteral("id"), q.text(0)},
                                              {QStringLiteral("operating_mode"), QStringLiteral("PDV")}});
            } else {
                QJsonObject otra{{QStringLiteral("id"), q.text(0)},
                                 {QStringLiteral("operating_mode"), QStringLiteral("STANDALONE")}};
                if (q.boolean(2)) otra.insert(QStringLiteral("reinicio_pendiente"), true);
                otras.append(otra);
            }
        }
        return Response::json(
            QJsonObject{{QStringLiteral("devices"), integradas}, {QStringLiteral("otros_dispositivos"), otras}});
    });

    // Admin-only. An unknown terminal gives 404. A terminal already in PDV mode is left untouched,
    // so repeating the call is harmless. Otherwise the switch takes effect three steps from now,
    // 5100 ms with a 1700 ms step. The reply says PDV even while the switch is pending.
    router.post(
        QStringLiteral("/tenant/mercadopago/devices/{}/modo-integrado"), Access::Signed, [&db](Request& request) {
            if (!request.auth.isAdmin())
                throw HttpError(403, QStringLiteral("Solo el dueño del negocio puede activar el modo integrado."));
            exigirCuentaConectada(db, request.auth.tenantId);
            const QString terminalId = segmento(request, 0);
            Query q(db.sql(), "SELECT modo FROM mp_terminales WHERE tenant_id = ? AND id = ?", request.auth.tenantId,
                    terminalId);
            if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos esa terminal."));
            if (q.text(0) != QLatin1String("PDV")) {
                // The terminal takes the new mode once it restarts.
                Query(db.sql(), "UPDATE mp_terminales SET modo = 'PDV', integrado_desde = ? WHERE id = ?",
                      isoFromMs(QDateTime::currentMSecsSinceEpoch() + 3 * pasoMs()), terminalId)
                    .exec();
            }
            return Response::json(QJsonObject{
                {QStringLiteral("id"), terminalId},
                {QStringLiteral("operating_mode"), QStringLiteral("PDV")},
                {QStringLiteral("mensaje"), QStringLiteral("Reiniciá el Point para que tome el cambio.")},
            });
        });

    // Requires the ingresar_ventas permission and a connected account. The terminal must belong to
    // the tenant and be active in PDV mode. Intents are refreshed before the busy check, so one
    // that has just finished or been abandoned by elapsed time no longer blocks the terminal. The
    // busy check looks at terminal_id only.
    router.post(QStringLiteral("/tenant/mercadopago/payment-intent"), Access::Signed, [&db](Request& request) {
        requirePermission(request, QStringLiteral("ingresar_ventas"));
        const QString tenantId = request.auth.tenantId;
        exigirCuentaConectada(db, tenantId);
        Validator v(request.body);
        const QString terminalId = v.requiredString(QStringLiteral("device_id"), 100);
        const qint64 monto = v.requiredInteger(QStringLiteral("monto"), 100, 10'000'000'000);
        v.check();
        Query terminal(db.sql(),
                       "SELECT modo = 'PDV' AND (integrado_desde IS NULL OR integrado_desde <= ?) FROM mp_terminales "
                       "WHERE tenant_id = ? AND id = ?",
                       nowIso(), tenantId, terminalId);
        if (!terminal.next())
            throw HttpError::invalid(QStringLiteral("device_id"), QStringLiteral("No encontramos esa terminal."));
        if (!terminal.boolean(0))
            throw HttpError::invalid(QStringLiteral("device_id"),
                                     QStringLiteral("Esa terminal no está en modo integrado."));
        actualizarCobros(db, tenantId);
        if (Query(db.sql(),
                  "SELECT 1 FROM mp_cobros WHERE terminal_id = ? AND estado IN ('OPEN', 'ON_TERMINAL', 'PROCESSING')",
                  terminalId)
                .next())
            throw HttpError(409, QStringLiteral("La terminal tiene otro cobro en curso. Terminalo o cancelalo antes."));
        // creado_ms stored here is the clock that estadoSegunTiempo measures against on every
        // later read.
        const QString id = newId();
        const QDateTime ahora = QDateTime::currentDateTimeUtc();
        Query(db.sql(),
              "INSERT INTO mp_cobros (id, tenant_id, terminal_id, monto, estado, usuario_id, creado_ms, created_at) "
              "VALUES (?, ?, ?, ?, 'OPEN', ?, ?, ?)",
              id, tenantId, terminalId, monto, request.auth.userId, ahora.toMSecsSinceEpoch(), isoUtc(ahora))
            .exec();
        return Response::json(QJsonObject{{QStringLiteral("payment_intent_id"), id},
                                          {QStringLiteral("device_id"), terminalId},
                                          {QStringLiteral("monto"), monto},
                                          {QStringLiteral("status"), QStringLiteral("OPEN")}},
                              201);
    });

    // Refreshes before reading, so the returned status reflects the time elapsed. The columns are
    // selected in the order intentJson expects.
    router.get(QStringLiteral("/tenant/mercadopago/payment-intent/{}"), Access::Signed, [&db](Request& request) {
        actualizarCobros(db, request.auth.tenantId);
        Query q(db.sql(),
                "SELECT id, terminal_id, monto, estado, mp_payment_id, created_at FROM mp_cobros "
                "WHERE tenant_id = ? AND id = ?",
                request.auth.tenantId, segmento(request, 0));
        if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos ese cobro."));
        return Response::json(intentJson(q));
    });

    // The body's device_id must name the terminal the charge was made on. Intents are refreshed
    // first, so the decision below sees the state as of now.
    router.del(QStringLiteral("/tenant/mercadopago/payment-intent/{}"), Access::Signed, [&db](Request& request) {
        const QString tenantId = request.auth.tenantId;
        const QString id = segmento(request, 0);
        Validator v(request.body);
        const QString terminalId = v.requiredString(QStringLiteral("device_id"), 100);
        v.check();
        actualizarCobros(db, tenantId);
        Query q(db.sql(), "SELECT terminal_id, monto, estado FROM mp_cobros WHERE tenant_id = ? AND id = ?", tenantId,
                id);
        if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos ese cobro."));
        if (q.text(0) != terminalId)
            throw HttpError::invalid(QStringLiteral("device_id"),
                                     QStringLiteral("Ese cobro no se hizo en esa terminal."));
        const QString estado = q.text(2);
        const auto conflicto = [&](const QString& status, const QString& mensaje) {
            return Response::json(QJsonObject{{QStringLiteral("message"), mensaje},
                                              {QStringLiteral("id"), id},
                                              {QStringLiteral("status"), status}},
                                  409);
        };
        // A charge that is already final answers 409 carrying its current state, for example
        // REJECTED or ABANDONED.
        if (!enCurso(estado)) return conflicto(estado, QStringLiteral("Ese cobro ya terminó: no se puede cancelar."));
        // Either check sends the intent to FINISHED. A ,77 amount finishes even when still OPEN,
        // because only its scenario is checked. Any other intent still OPEN or ON_TERMINAL,
        // including ,13 and ,99, is cancelled with 200.
        if (estado == QLatin1String("PROCESSING") || escenarioDe(q.integer(1)) == Escenario::PagaAlCancelar) {
            // The payment went through before the cancel reached the terminal.
            terminar(db, id, QStringLiteral("FINISHED"));
            return conflicto(QStringLiteral("FINISHED"),
                             QStringLiteral("El pago se acreditó antes de que llegara la cancelación."));
        }
        terminar(db, id, QStringLiteral("CANCELED"));
        return Response::json(
            QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("status"), QStringLiteral("CANCELED")}});
    });

    router.get(QStringLiteral("/tenant/mercadopago/cobros"), Access::Signed, [&db](Request& request) {
        const QString tenantId = request.auth.tenantId;
        // An empty estado means no filter. Any other value must be one of the five labels that
        // kEstadoCliente produces.
        const QString estado = request.queryValue(QStringLiteral("estado"));
        if (!estado.isEmpty()
            && !QStringList{QStringLiteral("aprobado"), QStringLiteral("rechazado"), QStringLiteral("cancelado"),
                            QStringLiteral("devuelto"), QStringLiteral("esperando")}
                    .contains(estado))
            throw HttpError::invalid(QStringLiteral("estado"),
                                     QStringLiteral("El valor elegido para estado no es válido."));
        const QString sinVentaText = request.queryValue(QStringLiteral("sin_venta"));
        // Only "1" or "true" turn the filter on. It keeps approved, unrefunded charges not yet
        // linked to any sale, the ones vincularCobroPoint would still accept.
        const bool sinVenta = sinVentaText == QLatin1String("1") || sinVentaText == QLatin1String("true");
        actualizarCobros(db, tenantId);
        const Page page = pageOf(request, 20);
        // Numbered parameters let one filter text serve both the count and the page query. A NULL
        // ?2 disables the state filter, and ?3 = 0 disables sin_venta.
        const std::string filtro = std::string(" FROM mp_cobros c LEFT JOIN ventas v ON v.id = c.venta_id "
                                               "LEFT JOIN users u ON u.id = c.usuario_id WHERE c.tenant_id = ?1 "
                                               "AND (?2 IS NULL OR ")
            + kEstadoCliente
            + " = ?2) AND (?3 = 0 OR (c.estado = 'FINISHED' AND c.devuelto = 0 AND c.venta_id IS NULL)) ";
        const std::optional<QString> estadoFiltro = estado.isEmpty() ? std::nullopt : std::optional<QString>(estado);
        Query count(db.sql(), ("SELECT COUNT(*)" + filtro).c_str(), tenantId, estadoFiltro, sinVenta);
        // COUNT(*) always yields exactly one row, which must be stepped onto before integer(0) is
        // read at the end.
        count.next();
        const std::string sql = std::string("SELECT c.id, c.monto, ") + kEstadoCliente
            + ", c.terminal_id, c.created_at, v.id, v.numero, v.estado, u.id, u.name, c.mp_payment_id" + filtro
            + "ORDER BY c.created_at DESC, c.id LIMIT ?4 OFFSET ?5";
        Query q(db.sql(), sql.c_str(), tenantId, estadoFiltro, sinVenta, page.perPage, page.offset());
        QJsonArray data;
        while (q.next()) {
            QJsonValue venta(QJsonValue::Null);
            // v.id is NULL both for an unlinked charge and for a venta_id with no matching sale
            // row, and both give venta:null.
            if (!q.isNull(5))
                venta = QJsonObject{{QStringLiteral("id"), q.text(5)},
                                    {QStringLiteral("numero"), q.integer(6)},
                                    {QStringLiteral("estado"), q.text(7)}};
            data.append(QJsonObject{
                {QStringLiteral("id"), q.text(0)},
                {QStringLiteral("monto"), q.integer(1)},
                {QStringLiteral("estado"), q.text(2)},
                {QStringLiteral("terminal_id"), q.text(3)},
                {QStringLiteral("created_at"), q.text(4)},
                {QStringLiteral("venta"), venta},
                {QStringLiteral("usuario"), q.jsonRef(8, 9, QStringLiteral("name"))},
                {QStringLiteral("mp_order_id"), q.text(0)},
                {QStringLiteral("mp_payment_id"), q.jsonText(10)},
            });
        }
        return Response::json(paginated(data, page, count.integer(0)));
    });
}

}  // namespace devserver
