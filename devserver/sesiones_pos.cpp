#include "sesiones_pos.h"

#include "common.h"
#include "context.h"
#include "db.h"
#include "options.h"
#include "server.h"

#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTime>

namespace devserver {

namespace {

const QString kChannelPrefix = QStringLiteral("private-sesion-pos.");
const QString kScanEvent = QStringLiteral("codigo.escaneado");
constexpr int kMaxCodigo = 255;

void ensureSchema(Db& db)
{
    db.sql().exec(R"(CREATE TABLE IF NOT EXISTS sesiones_pos (
        id TEXT PRIMARY KEY,
        tenant_id TEXT NOT NULL,
        usuario_id TEXT NOT NULL,
        pairing_token_hash TEXT NOT NULL UNIQUE,
        expira_en TEXT NOT NULL,
        created_at TEXT NOT NULL))");
}

// The end of today, local time: a session pairs a phone for the whole day.
QString endOfToday()
{
    return isoUtc(QDateTime(QDate::currentDate(), QTime(23, 59, 59, 999)));
}

struct Sesion {
    QString id;
    QString tenantId;
    QString expiraEn;
    bool vigente() const { return expiraEn > nowIso(); }
};

std::optional<Sesion> sesionPorId(Db& db, const QString& id)
{
    Query q(db.sql(), "SELECT id, tenant_id, expira_en FROM sesiones_pos WHERE id = ?", id);
    if (!q.next()) return std::nullopt;
    return Sesion{q.text(0), q.text(1), q.text(2)};
}

std::optional<Sesion> sesionPorToken(Db& db, const QString& pairingToken)
{
    Query q(db.sql(), "SELECT id, tenant_id, expira_en FROM sesiones_pos WHERE pairing_token_hash = ?",
            sha256Hex(pairingToken));
    if (!q.next()) return std::nullopt;
    return Sesion{q.text(0), q.text(1), q.text(2)};
}

// The session of a pairing token while it is valid; 404 when unknown (or of
// another gym, when tenantId is given), 410 when it ended.
Sesion sesionVigente(Db& db, const QString& pairingToken, const std::optional<QString>& tenantId)
{
    const auto sesion = sesionPorToken(db, pairingToken);
    if (!sesion || (tenantId && sesion->tenantId != *tenantId))
        throw HttpError::notFound(QStringLiteral("La sesión de emparejamiento no existe."));
    if (!sesion->vigente()) throw HttpError(410, QStringLiteral("La sesión de emparejamiento venció."));
    return *sesion;
}

QString pairingTokenOf(const Request& request)
{
    Validator v(request.body);
    const QString token = v.requiredString(QStringLiteral("pairing_token"), 200);
    v.check();
    return token;
}

QString celularPage()
{
    return QStringLiteral(R"(<!doctype html>
<html lang="es"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Celular de prueba · Korvale</title>
<style>body{font-family:sans-serif;max-width:28rem;margin:2rem auto;padding:0 1rem}
label{display:block;margin-top:1rem}input{width:100%;font-size:1.1rem;padding:.4rem;box-sizing:border-box}
button{margin-top:1rem;font-size:1.1rem;padding:.5rem 1rem}#resultado{margin-top:1rem}</style></head>
<body><h1>Celular de prueba</h1>
<p>Hace de la app de escaneo: pegá el texto del código QR que muestra "Emparejar celular" y enviá códigos de barras.</p>
<form id="escanear">
<label for="token">Texto del código QR (o token de emparejamiento)</label>
<input id="token" name="pairing_token" autocomplete="off" required>
<label for="codigo">Código de barras</label>
<input id="codigo" name="codigo" autocomplete="off" required>
<button type="submit">Enviar código</button>
</form>
<p id="resultado" role="status"></p>
<script>
document.getElementById('escanear').addEventListener('submit', async (e) => {
  e.preventDefault();
  const token = document.getElementById('token').value.trim().replace(/^dorvik-pos:/, '');
  const codigoInput = document.getElementById('codigo');
  const resultado = document.getElementById('resultado');
  try {
    const r = await fetch('celular/escanear', {method: 'POST', headers: {'Content-Type': 'application/json', 'Accept': 'application/json'},
      body: JSON.stringify({pairing_token: token, codigo: codigoInput.value})});
    const body = await r.json();
    resultado.textContent = r.ok ? 'Enviado: ' + codigoInput.value + ' (' + body.entregado + ' pantalla(s) escuchando)' : body.message;
    if (r.ok) { codigoInput.value = ''; codigoInput.focus(); }
  } catch (err) { resultado.textContent = 'No se pudo enviar: ' + err; }
});
</script></body></html>
)");
}

}  // namespace

RealtimeSettings realtimeSettings(Db& db, const Options& options)
{
    RealtimeSettings settings;
    settings.key = options.realtimeKey;
    settings.appId = options.realtimeAppId;
    settings.secret = options.realtimeSecret;
    if (settings.secret.isEmpty()) {
        const QString fresh = QString::fromLatin1(randomBytes(32).toHex());
        Query(db.sql(), "INSERT OR IGNORE INTO meta (clave, valor) VALUES ('realtime_secret', ?)", fresh).exec();
        Query q(db.sql(), "SELECT valor FROM meta WHERE clave = 'realtime_secret'");
        if (q.next()) settings.secret = q.text(0);
    }
    return settings;
}

void registerSesionesPosRoutes(Router& router, Context& context, RealtimeServer& realtime)
{
    Db& db = context.db;
    ensureSchema(db);

    // A new session of the caller's gym: a random id (it names the channel)
    // and pairing token (only its hash is kept), valid until the end of today.
    router.post(QStringLiteral("/sesiones-pos"), Access::Signed, [&db](Request& request) {
        const QString id = newId();
        const QString token = randomToken(32);
        const QString expiraEn = endOfToday();
        Query(db.sql(),
              "INSERT INTO sesiones_pos (id, tenant_id, usuario_id, pairing_token_hash, expira_en, created_at) "
              "VALUES (?, ?, ?, ?, ?, ?)",
              id, request.auth.tenantId, request.auth.userId, sha256Hex(token), expiraEn, nowIso())
            .exec();
        return Response::json(QJsonObject{{QStringLiteral("id"), id},
                                          {QStringLiteral("pairing_token"), token},
                                          {QStringLiteral("expira_en"), expiraEn}},
                              201);
    });

    router.post(QStringLiteral("/sesiones-pos/parear"), Access::Signed, [&db](Request& request) {
        const Sesion sesion = sesionVigente(db, pairingTokenOf(request), request.auth.tenantId);
        return Response::json(
            QJsonObject{{QStringLiteral("id"), sesion.id}, {QStringLiteral("expira_en"), sesion.expiraEn}});
    });

    // The protocol's private-channel authorisation: only the channel of a
    // valid session of the caller's gym.
    router.post(QStringLiteral("/broadcasting/auth"), Access::Signed, [&db, &realtime](Request& request) {
        const QString socketId = request.body.value(QStringLiteral("socket_id")).toString();
        const QString channel = request.body.value(QStringLiteral("channel_name")).toString();
        static const QRegularExpression socketPattern(QStringLiteral(R"(^\d+\.\d+$)"));
        if (!socketPattern.match(socketId).hasMatch() || channel.isEmpty())
            throw HttpError(422, QStringLiteral("Faltan socket_id o channel_name."));
        const HttpError refused(403, QStringLiteral("No tenés acceso a este canal."));
        if (!channel.startsWith(kChannelPrefix)) throw refused;
        const auto sesion = sesionPorId(db, channel.mid(kChannelPrefix.size()));
        if (!sesion || sesion->tenantId != request.auth.tenantId || !sesion->vigente()) throw refused;
        return Response::json(
            QJsonObject{{QStringLiteral("auth"), channelAuth(realtime.settings(), socketId, channel)}});
    });

    // The phone stand-in: what the scanner app does with a code it read.
    router.get(QStringLiteral("/celular"), Access::Public, [](Request&) { return Response::html(celularPage()); });

    router.post(QStringLiteral("/celular/escanear"), Access::Public, [&db, &realtime](Request& request) {
        const QJsonValue codigo = request.body.value(QStringLiteral("codigo"));
        Validator v(request.body);
        const QString token = v.requiredString(QStringLiteral("pairing_token"), 200);
        // The code travels exactly as read: not trimmed.
        if (!codigo.isString() || codigo.toString().isEmpty())
            v.add(QStringLiteral("codigo"), QStringLiteral("El campo codigo es obligatorio."));
        else if (codigo.toString().size() > kMaxCodigo)
            v.add(QStringLiteral("codigo"), QStringLiteral("El campo codigo es demasiado largo."));
        v.check();
        const Sesion sesion = sesionVigente(db, token, std::nullopt);
        const QString data = QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("codigo"), codigo.toString()}}).toJson(QJsonDocument::Compact));
        const int entregado = realtime.publicar(kChannelPrefix + sesion.id, kScanEvent, data);
        return Response::json(QJsonObject{{QStringLiteral("entregado"), entregado}});
    });
}

}  // namespace devserver
