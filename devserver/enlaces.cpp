#include "enlaces.h"

#include "common.h"
#include "db.h"

#include <QUrl>

namespace devserver {

QString crearEnlacePublico(Db& db, const QString& tenantId, const QString& tipo, const QString& refId)
{
    const QString token = randomToken(24);
    Query(db.sql(),
          "INSERT INTO enlaces_publicos (token_hash, tenant_id, tipo, ref_id, created_at) VALUES (?, ?, ?, ?, ?)",
          sha256Hex(token), tenantId, tipo, refId, nowIso())
        .exec();
    return token;
}

std::optional<EnlacePublico> buscarEnlacePublico(Db& db, const QString& token, const QString& tipo)
{
    if (token.isEmpty() || token.size() > 64) return std::nullopt;
    Query q(db.sql(), "SELECT tenant_id, ref_id FROM enlaces_publicos WHERE token_hash = ? AND tipo = ?",
            sha256Hex(token), tipo);
    if (!q.next()) return std::nullopt;
    return EnlacePublico{q.text(0), q.text(1)};
}

QString enlaceWhatsApp(const std::optional<QString>& telefono, const QString& mensaje)
{
    QString numero;
    if (telefono) {
        for (const QChar c : *telefono)
            if (c.isDigit()) numero.append(c);
        if (numero.startsWith(QLatin1Char('0'))) numero.remove(0, 1);
        if (numero.size() == 10) numero.prepend(QStringLiteral("549"));
        else if (!(numero.startsWith(QStringLiteral("549")) && numero.size() == 13)) numero.clear();
    }
    return QStringLiteral("https://wa.me/%1?text=%2")
        .arg(numero, QString::fromLatin1(QUrl::toPercentEncoding(mensaje)));
}

QString paginaPublica(const QString& titulo, const QString& cuerpo)
{
    return QStringLiteral(
               "<!DOCTYPE html><html lang=\"es\"><head><meta charset=\"utf-8\">"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>%1</title>"
               "<style>body{font-family:sans-serif;background:#F3F4F8;color:#141A33;margin:0;padding:24px 12px;"
               "line-height:1.45}main{background:#fff;max-width:720px;margin:0 auto;padding:24px;border-radius:8px;"
               "box-shadow:0 1px 4px rgba(0,0,0,.12)}h1{font-size:1.4em;margin:0 0 4px}table{width:100%;"
               "border-collapse:collapse;margin:12px 0}th,td{padding:6px 4px;border-bottom:1px solid #E2E4EC;"
               "text-align:left}th{color:#5B6386;font-size:.85em}.num{text-align:right;white-space:nowrap}"
               ".muted{color:#5B6386}.banda{background:#FFE9C7;padding:6px;text-align:center;font-weight:bold}"
               ".letra{display:inline-block;border:2px solid #141A33;padding:2px 12px;font-size:1.6em;"
               "font-weight:bold}.total{font-size:1.2em;font-weight:bold}a{color:#0B6E6E}</style></head>"
               "<body><main>%2</main></body></html>")
        .arg(titulo, cuerpo);
}

}  // namespace devserver
