// "/login", "/me", "/logout", "/auth/google/...", "/register",
// "/forgot-password", "/contrato/aceptar" and "/app-version".
#include "auth.h"

#include "common.h"
#include "context.h"
#include "db.h"
#include "options.h"
#include "seed.h"
#include "server.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPasswordDigestor>
#include <QUrl>

namespace devserver {

namespace {

constexpr int kPbkdf2Iterations = 120'000;
constexpr auto kLoopbackSignIn = "http://127.0.0.1:8888/";
constexpr qint64 kTicketLifetimeMs = 10 * 60 * 1000;

const char* permissionLabel(const QString& key)
{
    static const QHash<QString, const char*> labels{
        {QStringLiteral("modificar_socios"), "Crear y cambiar socios"},
        {QStringLiteral("ver_ficha_medica"), "Ver y cambiar la ficha médica"},
        {QStringLiteral("armar_rutinas"), "Armar y cambiar rutinas"},
        {QStringLiteral("ingresar_ventas"), "Vender y cobrar servicios"},
        {QStringLiteral("consultar_ventas"), "Ver ventas y estadísticas"},
        {QStringLiteral("ingresar_devoluciones"), "Hacer devoluciones"},
        {QStringLiteral("abrir_caja"), "Abrir y cerrar caja"},
        {QStringLiteral("actualizar_caja"), "Registrar movimientos de caja"},
        {QStringLiteral("modificar_articulos"), "Crear y cambiar artículos y precios"},
        {QStringLiteral("modificar_proveedores"), "Crear y cambiar proveedores"},
        {QStringLiteral("ingresar_compras"), "Cargar compras"},
        {QStringLiteral("ver_reportes"), "Ver reportes"},
    };
    return labels.value(key, "");
}

struct TenantOption {
    QString id;
    QString nombreComercio;
};

QList<TenantOption> tenantsOf(Db& db, const QString& userId)
{
    QList<TenantOption> tenants;
    Query q(db.sql(),
            "SELECT t.id, t.nombre_comercio FROM tenant_users tu JOIN tenants t ON t.id = tu.tenant_id "
            "WHERE tu.user_id = ? AND tu.activo = 1 ORDER BY t.nombre_comercio",
            userId);
    while (q.next()) tenants.append({q.text(0), q.text(1)});
    return tenants;
}

QJsonArray tenantsJson(const QList<TenantOption>& tenants)
{
    QJsonArray list;
    for (const auto& tenant : tenants)
        list.append(
            QJsonObject{{QStringLiteral("id"), tenant.id}, {QStringLiteral("nombre_comercio"), tenant.nombreComercio}});
    return list;
}

struct UserRow {
    QString id;
    QString passwordHash;
};

std::optional<UserRow> userByEmail(Db& db, const QString& email)
{
    Query q(db.sql(), "SELECT id, password_hash FROM users WHERE email = ?", email);
    if (!q.next()) return std::nullopt;
    return UserRow{q.text(0), q.text(1)};
}

QString deviceNameOf(const Request& request)
{
    const QJsonValue value = request.body.value(QStringLiteral("device_name"));
    return value.isString() ? value.toString().left(100) : QStringLiteral("desconocido");
}

Response signedIn(Db& db, const QString& userId, const QString& tenantId, const QString& deviceName, int status = 200)
{
    const QString token = issueToken(db, userId, tenantId, deviceName);
    return Response::json(
        QJsonObject{{QStringLiteral("token"), token}, {QStringLiteral("user"), userJson(db, userId, tenantId)}},
        status);
}

QString queryValueEncoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QByteArray loopbackResult(const QList<QPair<QString, QString>>& items)
{
    QString query;
    for (const auto& item : items) {
        if (!query.isEmpty()) query += QLatin1Char('&');
        query += item.first + QLatin1Char('=') + queryValueEncoded(item.second);
    }
    return (QLatin1String(kLoopbackSignIn) + QLatin1Char('?') + query).toUtf8();
}

QString pageShell(const QString& title, const QString& body)
{
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\"><title>%1</title>"
               "<style>body{font-family:sans-serif;background:#141A33;color:#fff;max-width:640px;margin:40px auto;"
               "padding:0 16px;line-height:1.5}a{color:#FF700F}li{margin:8px 0}</style></head>"
               "<body>%2</body></html>")
        .arg(title, body);
}

QString googleStandInPage(const QString& error)
{
    const QString cancel
        = QString::fromUtf8(loopbackResult({{QStringLiteral("error"), QStringLiteral("auth_failed")}}));
    const QString errorText
        = error.isEmpty() ? QString() : QStringLiteral("<p style=\"color:#FF8A8A\">%1</p>").arg(error.toHtmlEscaped());
    return pageShell(
        QStringLiteral("Ingresar con Google — demo"),
        QStringLiteral("<h1>Ingresar con Google</h1><p>Servidor de demostración: en lugar de Google, ingresá con "
                       "una de las cuentas demo.</p>%1"
                       "<form method=\"post\" action=\"/gestion/api/auth/google/redirect\">"
                       "<p><label>Email<br><input name=\"email\" type=\"email\" autofocus></label></p>"
                       "<p><label>Contraseña<br><input name=\"password\" type=\"password\"></label></p>"
                       "<p><button type=\"submit\">Ingresar</button></p></form>"
                       "<p><a href=\"%2\">Cancelar</a></p>")
            .arg(errorText, cancel));
}

}  // namespace

// ---- Throttle --------------------------------------------------------------

void LoginThrottle::prune(const QString& key, qint64 now)
{
    auto it = failures_.find(key);
    if (it == failures_.end()) return;
    QList<qint64>& times = it.value();
    while (!times.isEmpty() && now - times.first() >= kWindowMs) times.removeFirst();
    if (times.isEmpty()) failures_.erase(it);
}

bool LoginThrottle::blocked(const QString& email)
{
    const QString key = email.toLower();
    prune(key, QDateTime::currentMSecsSinceEpoch());
    return failures_.value(key).size() >= kMaxFailures;
}

void LoginThrottle::fail(const QString& email)
{
    failures_[email.toLower()].append(QDateTime::currentMSecsSinceEpoch());
}

void LoginThrottle::clear(const QString& email)
{
    failures_.remove(email.toLower());
}

// ---- Passwords and tokens --------------------------------------------------

QString hashPassword(const QString& password)
{
    const QByteArray salt = randomBytes(16);
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                                              kPbkdf2Iterations, 32);
    return QStringLiteral("pbkdf2_sha256$%1$%2$%3")
        .arg(kPbkdf2Iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool verifyPassword(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2_sha256")) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                                              iterations, quint64(expected.size()));
    return equalInConstantTime(key, expected);
}

std::optional<Auth> authenticate(Db& db, const QByteArray& authorization)
{
    const QByteArray prefix = "bearer ";
    if (authorization.size() <= prefix.size() || authorization.left(prefix.size()).toLower() != prefix)
        return std::nullopt;
    const QString token = QString::fromLatin1(authorization.mid(prefix.size()).trimmed());
    if (token.isEmpty()) return std::nullopt;
    const QString tokenHash = sha256Hex(token);
    Query q(db.sql(),
            "SELECT t.user_id, t.tenant_id, tu.rol, tu.permisos FROM tokens t "
            "JOIN tenant_users tu ON tu.tenant_id = t.tenant_id AND tu.user_id = t.user_id AND tu.activo = 1 "
            "WHERE t.token_hash = ? AND t.revoked_at IS NULL",
            tokenHash);
    if (!q.next()) return std::nullopt;
    Auth auth;
    auth.userId = q.text(0);
    auth.tenantId = q.text(1);
    auth.rol = q.text(2);
    auth.permisos = q.text(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
    auth.tokenHash = tokenHash;
    return auth;
}

QString issueToken(Db& db, const QString& userId, const QString& tenantId, const QString& deviceName)
{
    const QString token = randomToken(32);
    Query(db.sql(),
          "INSERT INTO tokens (token_hash, user_id, tenant_id, device_name, created_at) VALUES (?, ?, ?, ?, ?)",
          sha256Hex(token), userId, tenantId, deviceName, nowIso())
        .exec();
    return token;
}

QJsonObject userJson(Db& db, const QString& userId, const QString& tenantId)
{
    Query q(db.sql(),
            "SELECT u.id, u.name, u.email, u.avatar_url, tu.rol, tu.permisos, t.id, t.nombre_comercio, t.logo_url, "
            "t.impresora_fiscal_marca, t.impresora_fiscal_puerto, t.impresora_fiscal_baud_rate, t.contrato_version "
            "FROM users u JOIN tenant_users tu ON tu.user_id = u.id JOIN tenants t ON t.id = tu.tenant_id "
            "WHERE u.id = ? AND t.id = ?",
            userId, tenantId);
    if (!q.next()) throw HttpError(401, QStringLiteral("No autenticado."));

    const QString rol = q.text(4);
    const bool admin = rol == QLatin1String("admin_comercio");
    QJsonArray roles{QJsonObject{
        {QStringLiteral("slug"), rol},
        {QStringLiteral("name"), admin ? QStringLiteral("Administrador") : QStringLiteral("Empleado")},
    }};
    QJsonArray permissions;
    for (const QString& key : q.text(5).split(QLatin1Char(','), Qt::SkipEmptyParts))
        permissions.append(QJsonObject{{QStringLiteral("slug"), key},
                                       {QStringLiteral("name"), QString::fromUtf8(permissionLabel(key))}});
    const QJsonObject tenant{
        {QStringLiteral("id"), q.text(6)},
        {QStringLiteral("nombre_comercio"), q.text(7)},
        {QStringLiteral("logo_url"), q.jsonText(8)},
        {QStringLiteral("impresora_fiscal_marca"), q.jsonText(9)},
        {QStringLiteral("impresora_fiscal_puerto"), q.jsonText(10)},
        {QStringLiteral("impresora_fiscal_baud_rate"), q.jsonInteger(11)},
    };
    const bool contractPending = admin && q.optText(12) != QString::fromLatin1(kContratoVigente);
    return QJsonObject{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("name"), q.text(1)},
        {QStringLiteral("email"), q.text(2)},
        {QStringLiteral("avatar_url"), q.jsonText(3)},
        {QStringLiteral("roles"), roles},
        {QStringLiteral("permissions"), permissions},
        {QStringLiteral("tenant"), tenant},
        {QStringLiteral("contrato_pendiente"),
         contractPending ? QJsonValue(QString::fromLatin1(kContratoVigente)) : QJsonValue(QJsonValue::Null)},
    };
}

QString contratoPage()
{
    return pageShell(
        QStringLiteral("Contrato de uso — Korvale"),
        QStringLiteral(
            "<h1>Contrato de uso</h1><p>Versión %1 (servidor de demostración).</p>"
            "<p>El gimnasio es responsable de los datos que carga en Korvale y de tener el consentimiento de sus "
            "socios para guardarlos. Korvale guarda esos datos con cuidado, no los comparte con terceros y los "
            "entrega al gimnasio cuando lo pida.</p>"
            "<p>Este texto es de ejemplo: el servidor de demostración no guarda datos reales.</p>")
            .arg(QLatin1String(kContratoVigente)));
}

// ---- Routes ----------------------------------------------------------------

void registerAuthRoutes(Router& router, Context& context)
{
    Db& db = context.db;

    router.post(QStringLiteral("/login"), Access::Public, [&context, &db](Request& request) {
        Validator v(request.body);
        const QString email = v.requiredString(QStringLiteral("email"));
        const QJsonValue passwordValue = request.body.value(QStringLiteral("password"));
        if (!passwordValue.isString() || passwordValue.toString().isEmpty())
            v.add(QStringLiteral("password"), QStringLiteral("El campo password es obligatorio."));
        const auto tenantId = v.optionalString(QStringLiteral("tenant_id"), 64);
        v.check();

        if (context.throttle.blocked(email)) {
            Response response
                = Response::message(QStringLiteral("Demasiados intentos. Esperá un minuto y probá de nuevo."), 429);
            response.headers.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("60")});
            return response;
        }
        const auto user = userByEmail(db, email);
        if (!user || !verifyPassword(passwordValue.toString(), user->passwordHash)) {
            context.throttle.fail(email);
            throw HttpError::invalid(QStringLiteral("email"),
                                     QStringLiteral("El email o la contraseña no son correctos."));
        }
        context.throttle.clear(email);

        const QList<TenantOption> tenants = tenantsOf(db, user->id);
        if (tenants.isEmpty())
            throw HttpError::invalid(QStringLiteral("email"), QStringLiteral("Tu cuenta no tiene un gimnasio activo."));
        QString chosen;
        if (tenantId) {
            for (const auto& tenant : tenants)
                if (tenant.id == *tenantId) chosen = tenant.id;
            if (chosen.isEmpty())
                throw HttpError::invalid(QStringLiteral("tenant_id"),
                                         QStringLiteral("El gimnasio elegido no es válido."));
        } else if (tenants.size() > 1) {
            return Response::json(QJsonObject{{QStringLiteral("requires_tenant_selection"), true},
                                              {QStringLiteral("tenants"), tenantsJson(tenants)}});
        } else {
            chosen = tenants.first().id;
        }
        return signedIn(db, user->id, chosen, deviceNameOf(request));
    });

    router.get(QStringLiteral("/me"), Access::Signed, [&db](Request& request) {
        return Response::json(userJson(db, request.auth.userId, request.auth.tenantId));
    });

    router.post(QStringLiteral("/logout"), Access::Signed, [&db](Request& request) {
        Query(db.sql(), "UPDATE tokens SET revoked_at = ? WHERE token_hash = ?", nowIso(), request.auth.tokenHash)
            .exec();
        return Response::message(QStringLiteral("Sesión cerrada."), 200);
    });

    // Stand-in for the Google sign-in: the browser page asks for a demo
    // account's e-mail and password (nothing is granted without them) and
    // sends the result to the client's loopback listener.
    router.get(QStringLiteral("/auth/google/redirect"), Access::Public,
               [](Request&) { return Response::html(googleStandInPage(QString())); });

    router.post(QStringLiteral("/auth/google/redirect"), Access::Public, [&context, &db](Request& request) {
        const QString email = request.body.value(QStringLiteral("email")).toString().trimmed();
        const QString password = request.body.value(QStringLiteral("password")).toString();
        if (email.isEmpty() || password.isEmpty())
            return Response::html(googleStandInPage(QStringLiteral("Completá tu email y tu contraseña.")), 422);
        if (context.throttle.blocked(email))
            return Response::html(
                googleStandInPage(QStringLiteral("Demasiados intentos. Esperá un minuto y probá de nuevo.")), 429);
        const auto user = userByEmail(db, email);
        if (!user || !verifyPassword(password, user->passwordHash)) {
            context.throttle.fail(email);
            return Response::html(googleStandInPage(QStringLiteral("El email o la contraseña no son correctos.")), 422);
        }
        context.throttle.clear(email);
        const QList<TenantOption> tenants = tenantsOf(db, user->id);
        if (tenants.isEmpty())
            return Response::redirect(loopbackResult({{QStringLiteral("error"), QStringLiteral("not_authorized")}}));
        if (tenants.size() == 1) {
            const QString token = issueToken(db, user->id, tenants.first().id, QStringLiteral("korvale"));
            return Response::redirect(loopbackResult({{QStringLiteral("token"), token}}));
        }
        const QString ticket = randomToken(24);
        Query(db.sql(), "INSERT INTO google_tickets (ticket_hash, user_id, expires_at) VALUES (?, ?, ?)",
              sha256Hex(ticket), user->id, isoFromMs(QDateTime::currentMSecsSinceEpoch() + kTicketLifetimeMs))
            .exec();
        const QByteArray tenantsText = QJsonDocument(tenantsJson(tenants)).toJson(QJsonDocument::Compact).toBase64();
        return Response::redirect(loopbackResult({{QStringLiteral("requires_tenant_selection"), QStringLiteral("1")},
                                                  {QStringLiteral("ticket"), ticket},
                                                  {QStringLiteral("tenants"), QString::fromLatin1(tenantsText)}}));
    });

    router.post(QStringLiteral("/auth/google/select-tenant"), Access::Public, [&db](Request& request) {
        Validator v(request.body);
        const QString ticket = v.requiredString(QStringLiteral("ticket"));
        const QString tenantId = v.requiredString(QStringLiteral("tenant_id"), 64);
        v.check();
        Query q(db.sql(), "SELECT user_id, expires_at, used FROM google_tickets WHERE ticket_hash = ?",
                sha256Hex(ticket));
        if (!q.next() || q.boolean(2) || q.text(1) < nowIso())
            throw HttpError::invalid(QStringLiteral("ticket"),
                                     QStringLiteral("El ingreso con Google venció. Probá de nuevo."));
        const QString userId = q.text(0);
        bool member = false;
        for (const auto& tenant : tenantsOf(db, userId)) member = member || tenant.id == tenantId;
        if (!member)
            throw HttpError::invalid(QStringLiteral("tenant_id"), QStringLiteral("El gimnasio elegido no es válido."));
        Query(db.sql(), "UPDATE google_tickets SET used = 1 WHERE ticket_hash = ?", sha256Hex(ticket)).exec();
        return signedIn(db, userId, tenantId, deviceNameOf(request));
    });

    router.post(QStringLiteral("/register"), Access::Public, [&db](Request& request) {
        Validator v(request.body);
        const QString nombreComercio = v.requiredString(QStringLiteral("nombre_comercio"));
        const QString titular = v.requiredString(QStringLiteral("titular"));
        const QString direccion = v.requiredString(QStringLiteral("direccion"));
        QString cuit = v.requiredString(QStringLiteral("cuit"), 20);
        cuit.remove(QLatin1Char('-'));
        if (!cuit.isEmpty()
            && (cuit.size() != 11 || !std::all_of(cuit.begin(), cuit.end(), [](QChar c) { return c.isDigit(); })))
            v.add(QStringLiteral("cuit"), QStringLiteral("El CUIT debe tener 11 dígitos."));
        const QString condicionIva = v.requiredChoice(
            QStringLiteral("condicion_iva"),
            {QStringLiteral("monotributista"), QStringLiteral("responsable_inscripto"), QStringLiteral("exento")});
        const QString telefono = v.requiredString(QStringLiteral("telefono_contacto"), 40);
        const QString name = v.requiredString(QStringLiteral("name"));
        const QString email = v.requiredEmail(QStringLiteral("email"));
        if (!email.isEmpty() && userByEmail(db, email))
            v.add(QStringLiteral("email"), QStringLiteral("Ya hay una cuenta con ese email."));
        const QString password = request.body.value(QStringLiteral("password")).toString();
        if (password.size() < 8)
            v.add(QStringLiteral("password"), QStringLiteral("La contraseña debe tener al menos 8 caracteres."));
        else if (request.body.value(QStringLiteral("password_confirmation")).toString() != password)
            v.add(QStringLiteral("password"), QStringLiteral("Las contraseñas no coinciden."));
        const auto rubro = v.optionalString(QStringLiteral("rubro"));
        const auto producto = v.optionalString(QStringLiteral("producto"));
        const auto contrato = v.optionalString(QStringLiteral("contrato_version"), 20);
        if (contrato != QString::fromLatin1(kContratoVigente))
            v.add(QStringLiteral("contrato_version"), QStringLiteral("Tenés que aceptar el contrato vigente."));
        v.check();

        const QString now = nowIso();
        const QString tenantId = newId();
        const QString userId = newId();
        Query(db.sql(),
              "INSERT INTO tenants (id, nombre_comercio, titular, rubro, direccion, cuit, condicion_iva, "
              "telefono_contacto, contrato_version, producto, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              tenantId, nombreComercio, titular, rubro.value_or(QStringLiteral("Gimnasio")), direccion, cuit,
              condicionIva, telefono, *contrato, producto.value_or(QStringLiteral("gimnasio")), now)
            .exec();
        Query(db.sql(), "INSERT INTO users (id, name, email, password_hash, created_at) VALUES (?, ?, ?, ?, ?)", userId,
              name, email, hashPassword(password), now)
            .exec();
        Query(db.sql(), "INSERT INTO tenant_users (tenant_id, user_id, rol) VALUES (?, ?, 'admin_comercio')", tenantId,
              userId)
            .exec();
        return signedIn(db, userId, tenantId, deviceNameOf(request), 201);
    });

    router.post(QStringLiteral("/forgot-password"), Access::Public, [](Request& request) {
        Validator v(request.body);
        v.requiredEmail(QStringLiteral("email"));
        v.check();
        // Same answer whether or not the address has an account.
        return Response::message(
            QStringLiteral("Si el correo está registrado, te llegará un enlace para elegir una contraseña nueva."),
            200);
    });

    router.post(QStringLiteral("/contrato/aceptar"), Access::Signed, [&db](Request& request) {
        Validator v(request.body);
        const QString version = v.requiredString(QStringLiteral("version"), 20);
        if (!version.isEmpty() && version != QLatin1String(kContratoVigente))
            v.add(QStringLiteral("version"), QStringLiteral("Esa versión del contrato no es la vigente."));
        v.check();
        if (!request.auth.isAdmin())
            throw HttpError(403, QStringLiteral("Solo el dueño del gimnasio puede aceptar el contrato."));
        Query(db.sql(), "UPDATE tenants SET contrato_version = ? WHERE id = ?", version, request.auth.tenantId).exec();
        return Response::json(userJson(db, request.auth.userId, request.auth.tenantId));
    });

    router.get(QStringLiteral("/app-version"), Access::Public, [&context](Request& request) {
        const QString producto = request.queryValue(QStringLiteral("producto"));
        const QString plataforma = request.queryValue(QStringLiteral("plataforma"));
        QJsonObject errors;
        if (producto.isEmpty())
            errors.insert(QStringLiteral("producto"), QJsonArray{QStringLiteral("El campo producto es obligatorio.")});
        if (plataforma.isEmpty())
            errors.insert(QStringLiteral("plataforma"),
                          QJsonArray{QStringLiteral("El campo plataforma es obligatorio.")});
        if (!errors.isEmpty()) throw HttpError(422, errors.begin().value().toArray().first().toString(), errors);
        // Only the gym client is published, for these platforms.
        if (producto != QLatin1String("gimnasio")
            || !QStringList{QStringLiteral("windows"), QStringLiteral("linux"), QStringLiteral("macos")}.contains(
                plataforma))
            throw HttpError::notFound(QStringLiteral("No hay versiones publicadas para ese producto y plataforma."));
        const Options& options = context.options;
        const QString extension
            = plataforma == QLatin1String("windows") ? QStringLiteral(".exe") : QStringLiteral(".tar.gz");
        const QString url = options.appDownloadUrl.isEmpty()
            ? QStringLiteral("https://korvale.com.ar/descargas/korvale-%1%2").arg(plataforma, extension)
            : options.appDownloadUrl;
        return Response::json(QJsonObject{
            {QStringLiteral("version"), options.appVersion},
            {QStringLiteral("ultima_build"), options.latestBuild},
            {QStringLiteral("minima_build"),
             options.minimumBuild ? QJsonValue(*options.minimumBuild) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("url_descarga"), url},
            {QStringLiteral("notas"),
             options.appNotes.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(options.appNotes)},
        });
    });
}

}  // namespace devserver
