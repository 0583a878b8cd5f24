// Public share links (an invoice, later a quote or a routine sent to a
// customer): a random token in a loopback address that needs no sign-in. Only
// the token's SHA-256 is stored; each request makes a new token, and older
// links keep working. Also the WhatsApp link that carries one.
#pragma once

#include <QString>

#include <optional>

namespace devserver {

class Db;

// A new token for the record (tipo: "factura", ...) of the business.
QString crearEnlacePublico(Db& db, const QString& tenantId, const QString& tipo, const QString& refId);

struct EnlacePublico {
    QString tenantId;
    QString refId;
};
// The record a token of that kind stands for; nothing for an unknown token.
std::optional<EnlacePublico> buscarEnlacePublico(Db& db, const QString& token, const QString& tipo);

// "https://wa.me/<phone>?text=<message>", to the customer's number when it
// reads as an Argentine mobile (country code 54 and the 9 added), else
// without a number so the sender picks the chat.
QString enlaceWhatsApp(const std::optional<QString>& telefono, const QString& mensaje);

// A standalone HTML page in the demo's light style; title and body are
// already HTML (escape every text with toHtmlEscaped()).
QString paginaPublica(const QString& titulo, const QString& cuerpo);

}  // namespace devserver
