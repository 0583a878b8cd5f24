// Check-in: the kiosk tablets ("/gimnasio/tablets", tokens stored hashed and
// bound to their gym), the kiosk's own calls with "X-Tablet-Token" (brand,
// verification, leaving the mode), the check-in log, letting a member in by
// hand, the check-in rules and the WhatsApp connection with its demo page.
#include "auth.h"
#include "common.h"
#include "context.h"
#include "db.h"
#include "gimnasio.h"
#include "http.h"
#include "server.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <memory>

namespace devserver {

namespace {

// Verifications one tablet may send within a minute, and failed exits.
constexpr int kVerificacionesPorMinuto = 30;
// Thirty minutes: added to now when a connection ticket is stored, and compared against now in
// tenantDelTicket.
constexpr qint64 kTicketWhatsappMs = 30 * 60 * 1000;

QString sha256(const QByteArray& data)
{
    // Lower-case hex SHA-256; tablet tokens and connection tickets are stored only in this form,
    // so each lookup hashes the presented value and compares.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// What the kiosk routes keep between requests: failed exits and recent
// verifications per tablet.
struct EstadoKiosco {
    // Failed exit attempts, keyed by tablet id.
    LoginThrottle salidas;
    // Per tablet id, the millisecond times of accepted verifications, oldest first.
    QHash<QString, QList<qint64>> verificaciones;

    // A sliding one-minute window. Times 60 s old or more are dropped, and the call is refused
    // once 30 remain; otherwise now is recorded. Refused calls are not recorded: 30 calls in the
    // first 10 s block the 31st at 20 s, and calls pass again as the earliest times age out.
    bool demasiadasVerificaciones(const QString& tabletId)
    {
        const qint64 ahora = QDateTime::currentMSecsSinceEpoch();
        // operator[] creates an empty list the first time a tablet calls.
        QList<qint64>& veces = verificaciones[tabletId];
        while (!veces.isEmpty() && ahora - veces.first() >= 60'000) veces.removeFirst();
        if (veces.size() >= kVerificacionesPorMinuto) return true;
        veces.append(ahora);
        return false;
    }
};

// The row fields that kiosk handlers need; built only by tabletDe.
struct Tablet {
    QString id;
    QString tenantId;
    QString nombre;
};

// The tablet of a kiosk request (401 for an unknown or revoked token); its
// last use is brought up to now.
Tablet tabletDe(Db& db, const Request& request)
{
    // Request header names are stored in lower case, hence the lower-case lookup.
    const QByteArray token = request.headers.value("x-tablet-token").trimmed();
    if (!token.isEmpty()) {
        // The presented token is hashed before lookup, and revoked rows never match, so a token
        // ends the moment revocada_at is set.
        Query q(db.sql(), "SELECT id, tenant_id, nombre FROM tablets WHERE token_hash = ? AND revocada_at IS NULL",
                sha256(token));
        if (q.next()) {
            const Tablet tablet{q.text(0), q.text(1), q.text(2)};
            // Last use is stamped on every call that passes this check, including calls later
            // refused by throttling or validation.
            Query(db.sql(), "UPDATE tablets SET ultimo_uso_at = ? WHERE id = ?", nowIso(), tablet.id).exec();
            return tablet;
        }
    }
    // A missing header and an unknown token give the same 401.
    throw HttpError(401, QStringLiteral("Este equipo ya no está activado para el modo ingreso."));
}

void soloDuenio(const Request& request)
{
    // Only the owner role passes; unlike requirePermission, no employee permission grants this.
    if (!request.auth.isAdmin()) throw HttpError::forbidden();
}

// "creado" or "desactivada", in the change log.
void registrarTablet(Db& db, const QString& tenantId, const QString& accion, const QString& nombre,
                     const QString& userId)
{
    // userId is whoever acted: the owner in the tablet routes, or the admin who signed in at the
    // kiosk in /salir.
    Cambio cambio;
    cambio.entidad = QStringLiteral("tablet");
    cambio.accion = accion;
    cambio.sujetoNombre = nombre;
    cambio.userId = userId;
    registrarCambio(db, tenantId, cambio);
}

QJsonObject tabletJson(const Query& q)
{
    // The indexes follow the SELECT of the tablet list: id, nombre, ultimo_uso_at, created_at.
    // ultimo_uso_at is null until the first kiosk call.
    return QJsonObject{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("nombre"), q.text(1)},
        {QStringLiteral("ultimo_uso_at"), q.jsonText(2)},
        {QStringLiteral("created_at"), q.text(3)},
    };
}

// The demo logo: a rounded orange square with a white dumbbell.
const QByteArray& logoDemo()
{
    // Drawn once, on first use, into a function-local static; every tenant gets the same bytes.
    static const QByteArray png = [] {
        QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF, 0x70, 0x0F));
        painter.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(64, 118, 128, 20), 8, 8);
        // The two inner plates at x 40–64 and 192–216, placed around the bar that runs from 64 to
        // 192.
        for (const qreal x : {40.0, 192.0}) painter.drawRoundedRect(QRectF(x, 80, 24, 96), 8, 8);
        // Outer collars at 20–40 and 216–236, mirror images about x = 128.
        for (const qreal x : {20.0, 216.0}) painter.drawRoundedRect(QRectF(x, 98, 20, 60), 6, 6);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    return png;
}

// ---- Verification ----------------------------------------------------------

// Check-ins used of a limited membership: by hand they do not count.
qint64 ingresosUsados(Db& db, const MembresiaRow& membresia, const ServicioRow& servicio, const QDate& dia)
{
    // For weekly limits, counting starts at the start of the Monday of dia's week. For other
    // periods desde stays a null QString, and the query's IS NULL branch drops the date bound.
    const QString desde = servicio.limitePeriodo == QLatin1String("semana") ? inicioDelDia(lunesDe(dia)) : QString();
    // Only approved check-ins made at the kiosk count: rejected and manual ones use up nothing.
    // desde is bound twice, once for the NULL test and once as the bound.
    Query q(db.sql(),
            "SELECT COUNT(*) FROM ingresos WHERE tenant_id = ? AND membresia_id = ? AND aprobado = 1 AND manual = 0 "
            "AND (? IS NULL OR created_at >= ?)",
            membresia.tenantId, membresia.id, desde, desde);
    q.next();
    return q.integer(0);
}

// Check-ins left after this one, or nothing when unlimited; -1: none left.
std::optional<qint64> restantes(Db& db, const MembresiaRow& membresia, const QDate& dia)
{
    // A missing service or one with no limit means unlimited, shown as nullopt.
    const auto servicio = loadServicio(db, membresia.tenantId, membresia.servicioId);
    if (!servicio || !servicio->limiteIngresos) return std::nullopt;
    // The minus one accounts for this check-in: limit 8 with 7 used gives 0, so this is the last
    // one; with 8 used it gives -1, meaning used up.
    return *servicio->limiteIngresos - ingresosUsados(db, membresia, *servicio, dia) - 1;
}

QJsonObject verificar(Db& db, const Tablet& tablet, const QString& dni)
{
    // One day value is used for every date test in this decision.
    const QDate dia = hoy();
    const ConfigGimnasio config = configDe(db, tablet.tenantId);
    // The reply starts as a rejection with every key present, so the kiosk always gets the same
    // shape; only the approved path fills the counts.
    QJsonObject respuesta{
        {QStringLiteral("aprobado"), false},
        {QStringLiteral("pasar_por_recepcion"), false},
        {QStringLiteral("motivo"), QJsonValue::Null},
        {QStringLiteral("nombre"), QJsonValue::Null},
        {QStringLiteral("servicio"), QJsonValue::Null},
        {QStringLiteral("dias_restantes"), QJsonValue::Null},
        {QStringLiteral("ingresos_restantes"), QJsonValue::Null},
        {QStringLiteral("en_tolerancia"), false},
        {QStringLiteral("por_vencer"), QJsonValue::Null},
    };
    // The log row, written exactly once on each path, approved or not.
    IngresoNuevo ingreso;
    ingreso.tenantId = tablet.tenantId;
    ingreso.tabletId = tablet.id;
    // Setting a motive on ingreso is what marks the check-in as rejected at the end.
    const auto rechazo = [&](const QString& motivo) {
        respuesta.insert(QStringLiteral("motivo"), motivo);
        ingreso.motivo = motivo;
    };

    const auto socio = socioPorDni(db, tablet.tenantId, dni);
    if (!socio) {
        rechazo(QStringLiteral("no_encontrado"));
        // For an unknown DNI, only its last three characters are logged, with no member attached.
        ingreso.dniFinal = dni.right(3);  // never the whole number of a stranger
        registrarIngreso(db, ingreso);
        return respuesta;
    }
    respuesta.insert(QStringLiteral("nombre"), socio->nombre);
    ingreso.socioId = socio->id;
    // The health alert and the expired certificate are logged whatever the outcome, rejections
    // included.
    ingreso.alertaSalud = socio->alertaSalud();
    ingreso.aptoVencido = socio->aptoVencido();

    std::optional<MembresiaRow> elegida;
    std::optional<qint64> quedan;
    bool tolerancia = false;
    // An inactive member is rejected before any membership is looked at, so no service is
    // reported.
    if (!socio->activo) {
        rechazo(QStringLiteral("inactivo"));
    } else {
        QList<MembresiaRow> vigentes, congeladas, vencidas;
        // Cancelled memberships are skipped, and each other one goes to the first bucket it fits:
        // current, frozen, or expired (vence before today as ISO text). One that fits none is
        // ignored.
        for (const MembresiaRow& m : membresiasDe(db, tablet.tenantId, socio->id)) {
            if (m.cancelada()) continue;
            if (m.vigente(dia)) vigentes.prepend(m);  // the one that ends first, first
            else if (m.congelada()) congeladas.append(m);
            else if (m.vence < dia.toString(Qt::ISODate)) vencidas.append(m);
        }
        // ISO dates sort correctly as text, so the current membership that ends soonest is tried
        // first.
        std::sort(vigentes.begin(), vigentes.end(), [](const auto& a, const auto& b) { return a.vence < b.vence; });
        // Expired memberships run newest end first; only the most recent one is considered for
        // tolerance.
        std::sort(vencidas.begin(), vencidas.end(), [](const auto& a, const auto& b) { return a.vence > b.vence; });
        // Returns true, with elegida and quedan set, for the first candidate that is unlimited or
        // has check-ins left. Otherwise elegida is the first candidate and the caller records
        // sin_ingresos.
        const auto usar = [&](const QList<MembresiaRow>& candidatas) {
            // The first with check-ins left; else the first, used up.
            for (const MembresiaRow& m : candidatas) {
                // quedan is overwritten on each try, so on success it belongs to the chosen
                // membership.
                quedan = restantes(db, m, dia);
                if (!quedan || *quedan >= 0) {
                    elegida = m;
                    return true;
                }
            }
            // Callers pass only non-empty lists, so first() has an element.
            elegida = candidatas.first();
            return false;
        };
        // Priority: current, then frozen, then expired within tolerance, then expired, then none.
        if (!vigentes.isEmpty()) {
            if (!usar(vigentes)) rechazo(QStringLiteral("sin_ingresos"));
        } else if (!congeladas.isEmpty()) {
            // A frozen membership is named in the reply but always rejected.
            elegida = congeladas.first();
            rechazo(QStringLiteral("congelada"));
        } else if (!vencidas.isEmpty()
                   && QDate::fromString(vencidas.first().vence, Qt::ISODate).daysTo(dia) <= config.toleranciaDias) {
            // daysTo counts days since the end: a membership that ended 3 days ago with
            // toleranciaDias 5 gives 3 <= 5, so it passes. With toleranciaDias 0 it never does,
            // since vence is before today and daysTo is at least 1.
            tolerancia = true;
            // Even in tolerance the check-in limit of that membership still applies.
            if (!usar({vencidas.first()})) rechazo(QStringLiteral("sin_ingresos"));
        } else if (!vencidas.isEmpty()) {
            // Outside tolerance the most recent expired membership is still named, with motive
            // "vencida".
            elegida = vencidas.first();
            rechazo(QStringLiteral("vencida"));
        } else {
            rechazo(QStringLiteral("sin_servicio"));
        }
    }
    // elegida is also set on several rejections (used up, frozen, expired), so the log and the
    // reply still name the service.
    if (elegida) {
        respuesta.insert(QStringLiteral("servicio"), elegida->servicioNombre);
        ingreso.membresiaId = elegida->id;
        ingreso.servicioNombre = elegida->servicioNombre;
    }
    // This path runs only when no motive was set, and every such path went through usar returning
    // true, so elegida is set here.
    if (!ingreso.motivo) {
        const qint64 dias = elegida->diasRestantes(dia);
        ingreso.aprobado = true;
        // An approved member is still sent to the front desk when there is a health alert or an
        // expired certificate.
        ingreso.pasarPorRecepcion = ingreso.alertaSalud || ingreso.aptoVencido;
        respuesta.insert(QStringLiteral("aprobado"), true);
        respuesta.insert(QStringLiteral("pasar_por_recepcion"), ingreso.pasarPorRecepcion);
        respuesta.insert(QStringLiteral("dias_restantes"), dias);
        // Null when unlimited; otherwise the count left after this check-in, e.g. 0 on the last
        // allowed one.
        respuesta.insert(QStringLiteral("ingresos_restantes"), quedan ? QJsonValue(*quedan) : QJsonValue::Null);
        respuesta.insert(QStringLiteral("en_tolerancia"), tolerancia);
        // Negative days never warn. With avisoDias 7, 5 days left gives true and 10 gives false.
        respuesta.insert(QStringLiteral("por_vencer"), dias >= 0 && dias <= config.avisoDias);
    }
    registrarIngreso(db, ingreso);
    return respuesta;
}

// ---- The check-in log ---------------------------------------------------------

constexpr const char* kIngresoColumnas
    = "i.id, i.aprobado, i.pasar_por_recepcion, i.apto_vencido, i.alerta_salud, i.socio_id, s.nombre, "
      "i.membresia_id, i.servicio_nombre, i.motivo, i.dni_final, i.manual, i.usuario_id, u.name, i.nota, "
      "i.created_at";
// LEFT JOINs keep rows with no member (unknown DNI) or no user (kiosk check-ins), with null name
// columns.
constexpr const char* kIngresoDesde
    = " FROM ingresos i LEFT JOIN socios s ON s.id = i.socio_id LEFT JOIN users u ON u.id = i.usuario_id ";

QJsonObject ingresoJson(const Query& q)
{
    // The indexes follow kIngresoColumnas, so changing either one means changing the other. The
    // nested membership object is null whenever servicio_nombre (column 8) is null.
    return QJsonObject{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("aprobado"), q.boolean(1)},
        {QStringLiteral("pasar_por_recepcion"), q.boolean(2)},
        {QStringLiteral("apto_vencido"), q.boolean(3)},
        {QStringLiteral("alerta_salud"), q.boolean(4)},
        {QStringLiteral("cliente_id"), q.jsonText(5)},
        {QStringLiteral("cliente"), q.jsonRef(5, 6, QStringLiteral("nombre"))},
        {QStringLiteral("membresia"),
         q.isNull(8) ? QJsonValue(QJsonValue::Null)
                     : QJsonValue(QJsonObject{{QStringLiteral("id"), q.jsonText(7)},
                                              {QStringLiteral("servicio_nombre"), q.text(8)}})},
        {QStringLiteral("motivo"), q.jsonText(9)},
        {QStringLiteral("dni_final"), q.jsonText(10)},
        {QStringLiteral("manual"), q.boolean(11)},
        {QStringLiteral("usuario"), q.jsonRef(12, 13, QStringLiteral("name"))},
        {QStringLiteral("nota"), q.jsonText(14)},
        {QStringLiteral("created_at"), q.text(15)},
    };
}

QJsonObject ingresoJson(Db& db, const QString& id)
{
    // The SQL is built only from constants, and the id is bound. The row must exist, as next() is
    // not checked.
    Query q(db.sql(), (std::string("SELECT ") + kIngresoColumnas + kIngresoDesde + "WHERE i.id = ?").c_str(), id);
    q.next();
    return ingresoJson(q);
}

Response ingresosDelDia(Db& db, const Request& request)
{
    const QString tenantId = request.auth.tenantId;
    // Today by default. A given fecha must parse as an ISO date and be exactly 10 characters, i.e.
    // YYYY-MM-DD.
    QDate dia = hoy();
    const QString fecha = request.queryValue(QStringLiteral("fecha")).trimmed();
    if (!fecha.isEmpty()) {
        dia = QDate::fromString(fecha, Qt::ISODate);
        if (!dia.isValid() || fecha.size() != 10)
            throw HttpError::invalid(QStringLiteral("fecha"), QStringLiteral("La fecha no es válida."));
    }
    QString filtro = request.queryValue(QStringLiteral("filtro"));
    if (filtro.isEmpty()) filtro = QStringLiteral("todos");
    if (filtro != QLatin1String("todos") && filtro != QLatin1String("avisos") && filtro != QLatin1String("rechazados"))
        throw HttpError::invalid(QStringLiteral("filtro"),
                                 QStringLiteral("El valor elegido para filtro no es válido."));
    // The day is the half-open range from the start of dia to the start of the next day, compared
    // on created_at text.
    const QString desde = inicioDelDia(dia);
    const QString hasta = inicioDelDia(dia.addDays(1));

    // "avisos": approved check-ins that carried a warning for the front desk.
    const char* filtros
        = " AND (?4 = 'todos' OR (?4 = 'rechazados' AND i.aprobado = 0) OR (?4 = 'avisos' AND "
          "i.aprobado = 1 AND (i.alerta_salud = 1 OR i.apto_vencido = 1 OR i.pasar_por_recepcion = 1)))";
    // Numbered placeholders let filtro be bound once and tested three times. Newest rows come
    // first, and rowid orders rows that share a timestamp.
    Query q(db.sql(),
            (std::string("SELECT ") + kIngresoColumnas + kIngresoDesde
             + "WHERE i.tenant_id = ?1 AND i.created_at >= ?2 AND i.created_at < ?3" + filtros
             + " ORDER BY i.created_at DESC, i.rowid DESC")
                .c_str(),
            tenantId, desde, hasta, filtro);
    QJsonArray data;
    while (q.next()) data.append(ingresoJson(q));
    // The summary covers the whole day whatever the filter, so the totals stay the same while the
    // list is filtered. Manual check-ins are approved rows, counted apart from the kiosk
    // approvals.
    Query resumen(
        db.sql(),
        "SELECT COALESCE(SUM(aprobado = 1 AND manual = 0), 0), COALESCE(SUM(aprobado = 0), 0), "
        "COALESCE(SUM(manual = 1), 0) FROM ingresos WHERE tenant_id = ? AND created_at >= ? AND created_at < ?",
        tenantId, desde, hasta);
    resumen.next();
    return Response::json(QJsonObject{
        {QStringLiteral("fecha"), dia.toString(Qt::ISODate)},
        {QStringLiteral("data"), data},
        {QStringLiteral("resumen"),
         QJsonObject{{QStringLiteral("aprobados"), resumen.integer(0)},
                     {QStringLiteral("rechazados"), resumen.integer(1)},
                     {QStringLiteral("manuales"), resumen.integer(2)}}},
    });
}

// ---- WhatsApp ------------------------------------------------------------------

QString paginaWhatsapp(const QString& titulo, const QString& cuerpo)
{
    // Only the title is escaped here; callers escape any values they place in the body.
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>body{font-family:sans-serif;background:#0B3D2E;color:#fff;max-width:560px;margin:40px auto;"
               "padding:0 16px;line-height:1.5}button{background:#25D366;color:#0B3D2E;border:0;border-radius:8px;"
               "padding:12px 20px;font-size:16px;font-weight:bold}</style></head><body>%2</body></html>")
        .arg(titulo.toHtmlEscaped(), cuerpo);
}

// The tenant of a valid, unused connection ticket.
std::optional<QString> tenantDelTicket(Db& db, const QString& ticket)
{
    // An empty ticket is refused without a lookup.
    if (ticket.isEmpty()) return std::nullopt;
    Query q(db.sql(), "SELECT tenant_id, expires_at, used FROM whatsapp_tickets WHERE ticket_hash = ?",
            sha256(ticket.toUtf8()));
    // Unknown, already used and expired tickets all give nothing. Expiry is an ISO text comparison
    // against now.
    if (!q.next() || q.boolean(2) || q.text(1) < nowIso()) return std::nullopt;
    return q.text(0);
}

void guardarConfig(Db& db, const QString& tenantId, const ConfigGimnasio& config)
{
    // An upsert keyed on tenant_id; whatsapp_conectado_at is not in its column list, so an update
    // leaves it untouched.
    Query(db.sql(),
          "INSERT INTO gimnasio_config (tenant_id, tolerancia_dias, aviso_dias, avisos_whatsapp) VALUES (?, ?, ?, ?) "
          "ON CONFLICT(tenant_id) DO UPDATE SET tolerancia_dias = excluded.tolerancia_dias, "
          "aviso_dias = excluded.aviso_dias, avisos_whatsapp = excluded.avisos_whatsapp",
          tenantId, config.toleranciaDias, config.avisoDias, config.avisosWhatsapp)
        .exec();
}

QJsonObject configJson(const ConfigGimnasio& config)
{
    return QJsonObject{
        {QStringLiteral("tolerancia_dias"), config.toleranciaDias},
        {QStringLiteral("aviso_dias"), config.avisoDias},
        {QStringLiteral("avisos_whatsapp"), config.avisosWhatsapp},
    };
}

}  // namespace

void registerIngresosRoutes(Router& router, Context& context)
{
    Db& db = context.db;
    // One state per registration, shared by the verify and exit handlers through copies of the
    // shared_ptr and kept only in memory. db and context are captured by reference and must
    // outlive the router.
    const auto estado = std::make_shared<EstadoKiosco>();

    // ---- Tablets (the owner's) ----
    router.get(QStringLiteral("/gimnasio/tablets"), Access::Signed, [&db](Request& request) {
        soloDuenio(request);
        // Only tablets that are not revoked, oldest first, scoped to the caller's tenant.
        Query q(db.sql(),
                "SELECT id, nombre, ultimo_uso_at, created_at FROM tablets WHERE tenant_id = ? AND revocada_at IS NULL "
                "ORDER BY created_at",
                request.auth.tenantId);
        QJsonArray list;
        while (q.next()) list.append(tabletJson(q));
        return Response::json(list);
    });

    router.post(QStringLiteral("/gimnasio/tablets"), Access::Signed, [&db](Request& request) {
        soloDuenio(request);
        Validator v(request.body);
        // Up to 60 characters; an absent or blank name becomes "Recepción".
        const QString nombre = v.optionalString(QStringLiteral("nombre"), 60).value_or(QStringLiteral("Recepción"));
        v.check();
        const QString id = newId();
        // The plain token appears only in this 201 reply, and the database keeps its SHA-256, so
        // it cannot be shown again.
        const QString token = randomToken(32);
        const QString now = nowIso();
        Query(
            db.sql(),
            "INSERT INTO tablets (id, tenant_id, nombre, token_hash, creada_por, created_at) VALUES (?, ?, ?, ?, ?, ?)",
            id, request.auth.tenantId, nombre, sha256(token.toUtf8()), request.auth.userId, now)
            .exec();
        registrarTablet(db, request.auth.tenantId, QStringLiteral("creado"), nombre, request.auth.userId);
        return Response::json(QJsonObject{{QStringLiteral("id"), id},
                                          {QStringLiteral("nombre"), nombre},
                                          {QStringLiteral("token"), token},
                                          {QStringLiteral("ultimo_uso_at"), QJsonValue::Null},
                                          {QStringLiteral("created_at"), now}},
                              201);
    });

    router.del(QStringLiteral("/gimnasio/tablets/{}"), Access::Signed, [&db](Request& request) {
        soloDuenio(request);
        Query q(db.sql(), "SELECT nombre FROM tablets WHERE tenant_id = ? AND id = ? AND revocada_at IS NULL",
                request.auth.tenantId, request.param(0));
        // A tablet of another tenant, or one already revoked, gives 404.
        if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos el equipo."));
        // The row is kept and only marked revoked, which makes tabletDe refuse its token. The
        // SELECT above already matched the tenant.
        Query(db.sql(), "UPDATE tablets SET revocada_at = ? WHERE id = ?", nowIso(), request.param(0)).exec();
        registrarTablet(db, request.auth.tenantId, QStringLiteral("desactivada"), q.text(0), request.auth.userId);
        return Response::message(QStringLiteral("Equipo desactivado."), 200);
    });

    // ---- The kiosk (X-Tablet-Token) ----
    router.get(QStringLiteral("/gimnasio/tablet/marca"), Access::Public, [&db, &context](Request& request) {
        // Public as a route, yet it still needs a valid tablet token through tabletDe.
        const Tablet tablet = tabletDe(db, request);
        Query q(db.sql(), "SELECT nombre_comercio, logo_url FROM tenants WHERE id = ?", tablet.tenantId);
        q.next();
        // With no logo stored (null or empty), the kiosk gets this server's generated logo URL for
        // the tenant.
        const QString logo = q.isNull(1) || q.text(1).isEmpty()
            ? context.baseUrl + QStringLiteral("/gestion/api/gimnasio/marca/%1/logo.png").arg(tablet.tenantId)
            : q.text(1);
        return Response::json(QJsonObject{{QStringLiteral("nombre"), q.text(0)}, {QStringLiteral("logo_url"), logo}});
    });

    router.get(QStringLiteral("/gimnasio/marca/{}/logo.png"), Access::Public, [&db](Request& request) {
        // Only existing tenant ids get the image, and all of them get the same one.
        if (!Query(db.sql(), "SELECT 1 FROM tenants WHERE id = ?", request.param(0)).next())
            throw HttpError::notFound();
        Response response;
        response.contentType = "image/png";
        response.body = logoDemo();
        return response;
    });

    router.post(QStringLiteral("/gimnasio/tablet/verificar"), Access::Public, [&db, estado](Request& request) {
        const Tablet tablet = tabletDe(db, request);
        // The throttle runs before the body is read, and refused calls write no check-in row.
        if (estado->demasiadasVerificaciones(tablet.id))
            throw HttpError(429, QStringLiteral("Demasiados intentos. Esperá un minuto."));
        Validator v(request.body);
        // At most 20 characters before normalizarDni runs on the trimmed text.
        const QString dni = normalizarDni(v.requiredString(QStringLiteral("dni"), 20));
        // hasErrors keeps a second message off a DNI that is already missing or too long. After
        // normalising it must be 6 to 11 digits.
        if (!v.hasErrors() && (dni.size() < 6 || dni.size() > 11 || !std::all_of(dni.begin(), dni.end(), [](QChar c) {
                                   return c.isDigit();
                               })))
            v.add(QStringLiteral("dni"), QStringLiteral("El DNI tiene que tener solo números."));
        v.check();
        return Response::json(verificar(db, tablet, dni));
    });

    router.post(QStringLiteral("/gimnasio/tablet/salir"), Access::Public, [&db, estado](Request& request) {
        const Tablet tablet = tabletDe(db, request);
        // Exits blocked by the throttle give 429 before any password check.
        if (estado->salidas.blocked(tablet.id))
            throw HttpError(429, QStringLiteral("Demasiados intentos. Esperá un minuto."));
        // Read without Validator: missing or non-text values become empty strings.
        const QString email = request.body.value(QStringLiteral("email")).toString().trimmed();
        const QString password = request.body.value(QStringLiteral("password")).toString();
        // Only an active admin of the tablet's own tenant can end kiosk mode.
        Query q(db.sql(),
                "SELECT u.id, u.password_hash FROM users u JOIN tenant_users tu ON tu.user_id = u.id "
                "WHERE u.email = ? AND tu.tenant_id = ? AND tu.rol = 'admin_comercio' AND tu.activo = 1",
                email, tablet.tenantId);
        // An empty email, an unknown user and a wrong password give the same 422, and each counts
        // as a failure for this tablet.
        if (email.isEmpty() || !q.next() || !verifyPassword(password, q.text(1))) {
            estado->salidas.fail(tablet.id);
            throw HttpError(422, QStringLiteral("Usuario o contraseña incorrectos, o no es administrador."));
        }
        // Success clears the failures and revokes this tablet, so its token gets 401 from now on;
        // the change log credits the admin who signed in.
        estado->salidas.clear(tablet.id);
        // The kiosk drops its token: it is not valid any more.
        Query(db.sql(), "UPDATE tablets SET revocada_at = ? WHERE id = ?", nowIso(), tablet.id).exec();
        registrarTablet(db, tablet.tenantId, QStringLiteral("desactivada"), tablet.nombre, q.text(0));
        return Response::message(QStringLiteral("Modo ingreso desactivado."), 200);
    });

    // ---- The check-in log ----
    router.get(QStringLiteral("/gimnasio/ingresos"), Access::Signed,
               [&db](Request& request) { return ingresosDelDia(db, request); });

    router.get(QStringLiteral("/gimnasio/socios/{}/ingresos"), Access::Signed, [&db](Request& request) {
        const QString tenantId = request.auth.tenantId;
        // A member of another tenant gives 404.
        if (!loadSocio(db, tenantId, request.param(0)))
            throw HttpError::notFound(QStringLiteral("No encontramos el socio."));
        // 15 rows per page by default.
        const Page page = pageOf(request, 15);
        // The count uses the same filter as the page query, so total matches the rows paged.
        Query count(db.sql(), "SELECT COUNT(*) FROM ingresos WHERE tenant_id = ? AND socio_id = ?", tenantId,
                    request.param(0));
        count.next();
        Query q(db.sql(),
                (std::string("SELECT ") + kIngresoColumnas + kIngresoDesde
                 + "WHERE i.tenant_id = ? AND i.socio_id = ? ORDER BY i.created_at DESC, i.rowid DESC LIMIT ? OFFSET ?")
                    .c_str(),
                tenantId, request.param(0), page.perPage, page.offset());
        QJsonArray data;
        while (q.next()) data.append(ingresoJson(q));
        return Response::json(paginated(data, page, count.integer(0)));
    });

    router.post(QStringLiteral("/gimnasio/socios/{}/dejar-pasar"), Access::Signed, [&db](Request& request) {
        const QString tenantId = request.auth.tenantId;
        const auto socio = loadSocio(db, tenantId, request.param(0));
        if (!socio) throw HttpError::notFound(QStringLiteral("No encontramos el socio."));
        Validator v(request.body);
        const auto nota = v.optionalString(QStringLiteral("nota"), 255);
        v.check();
        IngresoNuevo ingreso;
        ingreso.tenantId = tenantId;
        ingreso.socioId = socio->id;
        ingreso.aprobado = true;
        ingreso.manual = true;
        ingreso.usuarioId = request.auth.userId;
        ingreso.nota = nota;
        ingreso.alertaSalud = socio->alertaSalud();
        ingreso.aptoVencido = socio->aptoVencido();
        // The first non-cancelled membership in membresiasDe order is attached, current or not; a
        // member with none gets no membership.
        for (const MembresiaRow& m : membresiasDe(db, tenantId, socio->id)) {
            if (!m.cancelada() && !ingreso.servicioNombre) {
                ingreso.membresiaId = m.id;  // by hand: it uses none of its check-ins
                ingreso.servicioNombre = m.servicioNombre;
            }
        }
        // The new id is used to record the change and then to reload the row with its joins for
        // the reply.
        const QString id = registrarIngreso(db, ingreso);
        Cambio cambio
            = cambioDeSocio(QStringLiteral("ingreso"), QStringLiteral("ingreso_manual"), *socio, request.auth.userId);
        if (nota) cambio.cambios.valor(QStringLiteral("nota"), *nota);
        registrarCambio(db, tenantId, cambio);
        return Response::json(ingresoJson(db, id), 201);
    });

    // ---- Check-in rules ----
    router.get(QStringLiteral("/gimnasio/configuracion"), Access::Signed,
               [&db](Request& request) { return Response::json(configJson(configDe(db, request.auth.tenantId))); });

    router.put(QStringLiteral("/gimnasio/configuracion"), Access::Signed, [&db](Request& request) {
        soloDuenio(request);
        const QString tenantId = request.auth.tenantId;
        // Whether a row existed decides "creado" or "actualizado", and whether the change is
        // logged even with no differences.
        const bool existia = Query(db.sql(), "SELECT 1 FROM gimnasio_config WHERE tenant_id = ?", tenantId).next();
        const ConfigGimnasio antes = configDe(db, tenantId);
        ConfigGimnasio config = antes;
        Validator v(request.body);
        // Both numbers are required on every PUT. A failure returns 0, but check() throws before
        // anything is saved.
        config.toleranciaDias = v.requiredInteger(QStringLiteral("tolerancia_dias"), 0, 90);
        config.avisoDias = v.requiredInteger(QStringLiteral("aviso_dias"), 0, 60);
        // An absent avisos_whatsapp keeps the old value; null switches it off through
        // value_or(false); an invalid value makes check() throw.
        if (v.has(QStringLiteral("avisos_whatsapp")))
            config.avisosWhatsapp = v.optionalBool(QStringLiteral("avisos_whatsapp")).value_or(false);
        v.check();
        guardarConfig(db, tenantId, config);
        Cambio cambio;
        cambio.entidad = QStringLiteral("configuracion");
        cambio.accion = existia ? QStringLiteral("actualizado") : QStringLiteral("creado");
        cambio.userId = request.auth.userId;
        if (antes.toleranciaDias != config.toleranciaDias)
            cambio.cambios.campo(QStringLiteral("tolerancia_dias"), antes.toleranciaDias, config.toleranciaDias);
        if (antes.avisoDias != config.avisoDias)
            cambio.cambios.campo(QStringLiteral("aviso_dias"), antes.avisoDias, config.avisoDias);
        if (antes.avisosWhatsapp != config.avisosWhatsapp)
            cambio.cambios.campo(QStringLiteral("avisos_whatsapp"), antes.avisosWhatsapp, config.avisosWhatsapp);
        // The first save is always logged; later saves only when a value changed.
        if (!existia || !cambio.cambios.isEmpty()) registrarCambio(db, tenantId, cambio);
        return Response::json(configJson(config));
    });

    // ---- WhatsApp ----
    router.get(QStringLiteral("/tenant/whatsapp"), Access::Signed, [&db](Request& request) {
        Query q(db.sql(), "SELECT whatsapp_conectado_at FROM gimnasio_config WHERE tenant_id = ?",
                request.auth.tenantId);
        // Connected only when a config row exists and its connection date is set.
        const bool conectado = q.next() && !q.isNull(0);
        return Response::json(QJsonObject{
            {QStringLiteral("whatsapp_enabled"), conectado},
            {QStringLiteral("conectado_at"), conectado ? QJsonValue(q.text(0)) : QJsonValue(QJsonValue::Null)},
        });
    });

    router.post(
        QStringLiteral("/tenant/whatsapp/embedded-signup-link"), Access::Signed, [&db, &context](Request& request) {
            soloDuenio(request);
            // The plain ticket travels only in the URL; the table stores its hash with an expiry
            // 30 minutes ahead.
            const QString ticket = randomToken(24);
            Query(db.sql(), "INSERT INTO whatsapp_tickets (ticket_hash, tenant_id, expires_at) VALUES (?, ?, ?)",
                  sha256(ticket.toUtf8()), request.auth.tenantId,
                  isoFromMs(QDateTime::currentMSecsSinceEpoch() + kTicketWhatsappMs))
                .exec();
            return Response::json(QJsonObject{
                {QStringLiteral("url"),
                 context.baseUrl + QStringLiteral("/gestion/api/tenant/whatsapp/conectar?ticket=") + ticket}});
        });

    // The demo stand-in for connecting a WhatsApp Business account.
    router.get(QStringLiteral("/tenant/whatsapp/conectar"), Access::Public, [&db](Request& request) {
        const QString ticket = request.queryValue(QStringLiteral("ticket"));
        // GET only shows the form and leaves the ticket unused; expired or unknown tickets get the
        // 422 page.
        const auto tenantId = tenantDelTicket(db, ticket);
        if (!tenantId)
            return Response::html(paginaWhatsapp(QStringLiteral("Conectar WhatsApp"),
                                                 QStringLiteral("<h1>El enlace venció</h1><p>Volvé a Korvale y tocá "
                                                                "\"Conectar WhatsApp\" otra vez.</p>")),
                                  422);
        // The ticket goes back, escaped, into a hidden field, so the POST receives it as a form
        // text field in request.body.
        return Response::html(paginaWhatsapp(
            QStringLiteral("Conectar WhatsApp"),
            QStringLiteral("<h1>Conectar WhatsApp</h1><p>Servidor de demostración: en lugar de Meta, esta página "
                           "conecta el WhatsApp de <b>%1</b> sin más pasos.</p>"
                           "<form method=\"post\" action=\"/gestion/api/tenant/whatsapp/conectar\">"
                           "<input type=\"hidden\" name=\"ticket\" value=\"%2\">"
                           "<p><button type=\"submit\">Conectar</button></p></form>")
                .arg(nombreGimnasio(db, *tenantId).toHtmlEscaped(), ticket.toHtmlEscaped())));
    });

    router.post(QStringLiteral("/tenant/whatsapp/conectar"), Access::Public, [&db](Request& request) {
        // The form field arrives in body, which holds a form's text fields.
        const QString ticket = request.body.value(QStringLiteral("ticket")).toString();
        const auto tenantId = tenantDelTicket(db, ticket);
        if (!tenantId)
            return Response::html(paginaWhatsapp(QStringLiteral("Conectar WhatsApp"),
                                                 QStringLiteral("<h1>El enlace venció</h1><p>Volvé a Korvale y "
                                                                "tocá \"Conectar WhatsApp\" otra vez.</p>")),
                                  422);
        // The ticket is marked used first, so the same link cannot connect twice.
        Query(db.sql(), "UPDATE whatsapp_tickets SET used = 1 WHERE ticket_hash = ?", sha256(ticket.toUtf8())).exec();
        // Saving the current values makes sure a config row exists for the UPDATE that follows.
        guardarConfig(db, *tenantId, configDe(db, *tenantId));
        Query(db.sql(), "UPDATE gimnasio_config SET whatsapp_conectado_at = ? WHERE tenant_id = ?", nowIso(), *tenantId)
            .exec();
        return Response::html(paginaWhatsapp(
            QStringLiteral("WhatsApp conectado"),
            QStringLiteral("<h1>¡Listo!</h1><p>El WhatsApp de <b>%1</b> quedó conectado. Ya podés volver a "
                           "Korvale.</p>")
                .arg(nombreGimnasio(db, *tenantId).toHtmlEscaped())));
    });
}

}  // namespace devserver
