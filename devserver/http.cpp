/*
 * Builds the reply values that handlers return, turns a thrown HttpError into a JSON error body,
 * and reads request input. Validator reads typed fields from a JSON body and collects Spanish
 * messages per key, remembering the first one. Its readers return an empty string, 0 or nullopt on
 * failure, so a handler reads every field first, calls check() once to throw a single 422, and
 * only then uses the values. readMultipart turns a form body into the same text-field object plus
 * a file list. pageOf and paginated read the page query values and wrap a slice of rows in the
 * list envelope with from, to and last_page.
 */
#include "http.h"

#include "common.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace devserver {

Response Response::json(const QJsonObject& object, int status)
{
    Response response;
    response.status = status;
    // Compact JSON; contentType keeps the struct's default "application/json".
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

Response Response::json(const QJsonArray& array, int status)
{
    Response response;
    response.status = status;
    // Same as the object overload; a top-level array serialises as e.g. [{"id":...}].
    response.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return response;
}

Response Response::html(const QString& page, int status)
{
    Response response;
    response.status = status;
    // UTF-8 bytes of the page, declared as UTF-8 so that accented text shows correctly.
    response.contentType = "text/html; charset=utf-8";
    response.body = page.toUtf8();
    return response;
}

Response Response::redirect(const QByteArray& location)
{
    Response response;
    // A 302 with an empty body; the target goes into the Location header exactly as passed, with
    // no escaping.
    response.status = 302;
    response.contentType = "text/plain; charset=utf-8";
    response.headers.append({QByteArrayLiteral("Location"), location});
    return response;
}

Response Response::message(const QString& text, int status)
{
    // The same {"message": ...} shape as HttpError bodies, so a client reads success and error
    // messages from one key.
    return json(QJsonObject{{QStringLiteral("message"), text}}, status);
}

Response HttpError::toResponse() const
{
    QJsonObject body{{QStringLiteral("message"), message_}};
    // The "errors" key is left out when there are no field errors, so forbidden() yields only
    // {"message": "..."}.
    if (!errors_.isEmpty()) body.insert(QStringLiteral("errors"), errors_);
    return Response::json(body, status_);
}

HttpError HttpError::invalid(const QString& field, const QString& message)
{
    // For example, invalid("fecha", "La fecha no es válida.") gives 422 with {"message":"La fecha
    // no es válida.","errors":{"fecha":["La fecha no es válida."]}}.
    return {422, message, QJsonObject{{field, QJsonArray{message}}}};
}

// ---- Validator -------------------------------------------------------------

QString Validator::label(const QString& key)
{
    QString text = key;
    // Only underscores change, and case is kept: "tolerancia_dias" becomes "tolerancia dias"
    // inside the messages.
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

void Validator::add(const QString& key, const QString& message)
{
    // Appending to the stored list lets one key collect several messages; a key not seen yet
    // starts from an empty array.
    QJsonArray list = errors_.value(key).toArray();
    list.append(message);
    errors_.insert(key, list);
    // Only the very first message across all keys is kept, and check() uses it as the headline.
    if (firstMessage_.isEmpty()) firstMessage_ = message;
}

void Validator::check() const
{
    if (errors_.isEmpty()) return;
    // count is the number of keys with errors, not of messages: a key holding two messages counts
    // once.
    const int count = errors_.size();
    QString message = firstMessage_;
    // With three failing keys the text becomes the first message plus " (y 2 errores más)"; with
    // two it ends in " (y 1 error más)", since "es" is added only when count > 2.
    if (count > 1)
        message
            += QStringLiteral(" (y %1 error%2 más)").arg(count - 1).arg(count > 2 ? QStringLiteral("es") : QString());
    // All collected keys travel in one 422, and nothing after check() runs in the handler.
    throw HttpError(422, message, errors_);
}

QString Validator::requiredString(const QString& key, int maxLength)
{
    const QJsonValue value = body_.value(key);
    // An absent key and an explicit JSON null both produce the "obligatorio" message.
    if (value.isUndefined() || value.isNull()) {
        add(key, QStringLiteral("El campo %1 es obligatorio.").arg(label(key)));
        return {};
    }
    if (!value.isString()) {
        add(key, QStringLiteral("El campo %1 debe ser un texto.").arg(label(key)));
        return {};
    }
    // Trimming comes before the empty and length checks, so "   " counts as missing and the
    // returned text has no outer spaces.
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        add(key, QStringLiteral("El campo %1 es obligatorio.").arg(label(key)));
        return {};
    }
    // Length is QString::size, counted after trimming; e.g. maxLength 60 rejects a 61-character
    // name.
    if (text.size() > maxLength) {
        add(key, QStringLiteral("El campo %1 no puede tener más de %2 caracteres.").arg(label(key)).arg(maxLength));
        return {};
    }
    return text;
}

std::optional<QString> Validator::optionalString(const QString& key, int maxLength)
{
    const QJsonValue value = body_.value(key);
    // Absent or null is not an error for optional readers; the caller sees nullopt.
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) {
        add(key, QStringLiteral("El campo %1 debe ser un texto.").arg(label(key)));
        return std::nullopt;
    }
    const QString text = value.toString().trimmed();
    // Blank text also becomes nullopt, so callers cannot tell "" from a missing key.
    if (text.isEmpty()) return std::nullopt;
    if (text.size() > maxLength) {
        add(key, QStringLiteral("El campo %1 no puede tener más de %2 caracteres.").arg(label(key)).arg(maxLength));
        return std::nullopt;
    }
    return text;
}

qint64 Validator::requiredInteger(const QString& key, qint64 min, qint64 max)
{
    const QJsonValue value = body_.value(key);
    if (value.isUndefined() || value.isNull()) {
        add(key, QStringLiteral("El campo %1 es obligatorio.").arg(label(key)));
        return 0;
    }
    // Presence is already confirmed here, so the delegate can only add type or range errors; on
    // any failure this returns 0, which must not be used before check().
    return optionalInteger(key, min, max).value_or(0);
}

std::optional<qint64> Validator::optionalInteger(const QString& key, qint64 min, qint64 max)
{
    const QJsonValue value = body_.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    // jsonInteger decides what counts as a whole number; when it gives nothing, the "número
    // entero" message is recorded.
    const auto number = jsonInteger(value);
    if (!number) {
        add(key, QStringLiteral("El campo %1 debe ser un número entero.").arg(label(key)));
        return std::nullopt;
    }
    // Both bounds are inclusive: with min 0 and max 90, the values 0 and 90 pass and 91 gets "no
    // puede ser mayor que 90".
    if (*number < min) {
        add(key, QStringLiteral("El campo %1 debe ser al menos %2.").arg(label(key)).arg(min));
        return std::nullopt;
    }
    if (*number > max) {
        add(key, QStringLiteral("El campo %1 no puede ser mayor que %2.").arg(label(key)).arg(max));
        return std::nullopt;
    }
    return number;
}

QString Validator::requiredChoice(const QString& key, const QStringList& allowed)
{
    const QJsonValue value = body_.value(key);
    // Blank text counts as missing only in the required form. Non-string values fall through to
    // optionalChoice and are reported as an invalid choice.
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().trimmed().isEmpty())) {
        add(key, QStringLiteral("El campo %1 es obligatorio.").arg(label(key)));
        return {};
    }
    return optionalChoice(key, allowed).value_or(QString());
}

std::optional<QString> Validator::optionalChoice(const QString& key, const QStringList& allowed)
{
    const QJsonValue value = body_.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    // For a non-string value toString() gives an empty string, and the isString test rejects it.
    // The match is exact and case-sensitive with no trimming, so " semana" does not match
    // "semana".
    const QString text = value.toString();
    if (!value.isString() || !allowed.contains(text)) {
        add(key, QStringLiteral("El valor elegido para %1 no es válido.").arg(label(key)));
        return std::nullopt;
    }
    return text;
}

std::optional<bool> Validator::optionalBool(const QString& key)
{
    const QJsonValue value = body_.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    // JSON true or false pass directly; integers 0 and 1 map to false and true, and anything else,
    // such as "true" as text or 2, is an error.
    if (value.isBool()) return value.toBool();
    const auto number = jsonInteger(value);
    if (number && (*number == 0 || *number == 1)) return *number == 1;
    add(key, QStringLiteral("El campo %1 debe ser verdadero o falso.").arg(label(key)));
    return std::nullopt;
}

std::optional<QString> Validator::optionalDate(const QString& key)
{
    const QJsonValue value = body_.value(key);
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (!value.isString()) {
        add(key, QStringLiteral("El campo %1 debe ser una fecha.").arg(label(key)));
        return std::nullopt;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) return std::nullopt;
    // parseDateTime decides which formats are accepted; the trimmed text is returned as sent, not
    // reformatted.
    if (!parseDateTime(text)) {
        add(key, QStringLiteral("El campo %1 no es una fecha válida.").arg(label(key)));
        return std::nullopt;
    }
    return text;
}

namespace {
bool looksLikeEmail(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return shape.match(text).hasMatch();
}
}  // namespace

QString Validator::requiredEmail(const QString& key)
{
    // An empty result means requiredString has already recorded an error, so the shape check is
    // skipped to avoid a second message on the same key.
    const QString text = requiredString(key);
    if (!text.isEmpty() && !looksLikeEmail(text)) {
        add(key, QStringLiteral("Ingresá un email válido."));
        return {};
    }
    return text;
}

std::optional<QString> Validator::optionalEmail(const QString& key)
{
    const auto text = optionalString(key);
    // The shape is checked only when optionalString returned text; absent or blank input stays
    // nullopt without an error.
    if (text && !looksLikeEmail(*text)) {
        add(key, QStringLiteral("Ingresá un email válido."));
        return std::nullopt;
    }
    return text;
}

std::optional<QString> Validator::optionalId(const QString& key)
{
    // At most 64 characters after trimming, then only letters, digits and . _ : - are allowed:
    // "abc-1" passes, "a b" or "ñ1" do not.
    const auto text = optionalString(key, 64);
    if (text) {
        static const QRegularExpression shape(QStringLiteral(R"(^[A-Za-z0-9._:-]+$)"));
        if (!shape.match(*text).hasMatch()) {
            add(key, QStringLiteral("El identificador no es válido."));
            return std::nullopt;
        }
    }
    return text;
}

// ---- Multipart forms ---------------------------------------------------------

namespace {

// The parameters of a header value after its first ';' (key=value or
// key="quoted value"), keys in lower case.
QHash<QByteArray, QByteArray> headerParams(const QByteArray& value)
{
    // Everything before the first ';' (the main value, e.g. "form-data") is skipped; with no ';'
    // the result is empty.
    QHash<QByteArray, QByteArray> params;
    int i = value.indexOf(';');
    if (i < 0) return params;
    ++i;
    while (i < value.size()) {
        while (i < value.size() && (value[i] == ' ' || value[i] == '\t' || value[i] == ';')) ++i;
        const int keyStart = i;
        while (i < value.size() && value[i] != '=' && value[i] != ';') ++i;
        // Keys are compared in lower case; a key with no '=' is stored with empty text.
        const QByteArray key = value.mid(keyStart, i - keyStart).trimmed().toLower();
        QByteArray text;
        if (i < value.size() && value[i] == '=') {
            ++i;
            if (i < value.size() && value[i] == '"') {
                ++i;
                while (i < value.size() && value[i] != '"') {
                    // A backslash takes the next byte literally: "a\"b" reads as a"b. An unclosed
                    // quote runs to the end of the value.
                    if (value[i] == '\\' && i + 1 < value.size()) ++i;
                    text += value[i++];
                }
                // Steps over the closing quote so that the next round starts at the following
                // separator.
                ++i;  // closing quote
            } else {
                const int start = i;
                while (i < value.size() && value[i] != ';') ++i;
                text = value.mid(start, i - start).trimmed();
            }
        }
        // The first value of a repeated key wins, and later ones are dropped.
        if (!key.isEmpty() && !params.contains(key)) params.insert(key, text);
    }
    return params;
}

}  // namespace

bool readMultipart(const QByteArray& body, const QByteArray& contentType, QJsonObject* fields,
                   QList<UploadedFile>* files)
{
    // The boundary comes from the Content-Type parameters; an empty boundary or one over 200 bytes
    // makes the body unreadable.
    const QByteArray boundary = headerParams(contentType).value("boundary");
    if (boundary.isEmpty() || boundary.size() > 200) return false;
    const QByteArray delimiter = "--" + boundary;
    // Including the CRLF before each later delimiter keeps that CRLF out of the part data.
    const QByteArray separator = "\r\n" + delimiter;
    // Any preamble before the first delimiter is ignored.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0) return false;
    // At most 100 parts are read. More, or a missing closing delimiter, returns false, but fields
    // and files already appended stay filled.
    for (int parts = 0; parts < 100; ++parts) {
        pos += delimiter.size();
        // "--" right after a delimiter ends the form; any epilogue after it is ignored.
        if (body.mid(pos, 2) == "--") return true;  // the closing delimiter
        if (body.mid(pos, 2) != "\r\n") return false;
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0) return false;
        const qsizetype dataStart = headersEnd + 4;
        // Searching from headersEnd + 2 also finds a delimiter that directly follows the blank
        // line. In that case next is less than dataStart and the part's data is empty.
        const qsizetype next = body.indexOf(separator, headersEnd + 2);
        if (next < 0) return false;
        QByteArray disposition;
        QByteArray type;
        // Header lines are split on '\n' and the '\r' is removed by trimmed(); headers other than
        // these two are ignored.
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-disposition") disposition = line.mid(colon + 1).trimmed();
            else if (name == "content-type") type = line.mid(colon + 1).trimmed();
        }
        // Every part must be form-data and carry a name, or the whole body is rejected.
        if (!disposition.toLower().startsWith("form-data")) return false;
        const QHash<QByteArray, QByteArray> params = headerParams(disposition);
        if (!params.contains("name")) return false;
        const QByteArray data = next >= dataStart ? body.mid(dataStart, next - dataStart) : QByteArray();
        const QString field = QString::fromUtf8(params.value("name"));
        // A filename parameter, even an empty one, makes the part a file; its content type is the
        // raw header text, or empty when none was sent.
        if (params.contains("filename"))
            files->append({field, QString::fromUtf8(params.value("filename")), type, data});
        else fields->insert(field, QString::fromUtf8(data));
        // Skipping the CRLF leaves pos at the next delimiter, whose length is added at the top of
        // the loop.
        pos = next + 2;
    }
    return false;
}

// ---- Pages -----------------------------------------------------------------

Page pageOf(const Request& request, int defaultPerPage)
{
    Page page;
    page.perPage = defaultPerPage;
    bool ok = false;
    // A missing, non-numeric or below-1 page keeps page 1; there is no upper bound.
    const int number = request.queryValue(QStringLiteral("page")).toInt(&ok);
    if (ok && number >= 1) page.page = number;
    const int perPage = request.queryValue(QStringLiteral("per_page")).toInt(&ok);
    // per_page is capped at 200: 500 gives 200, while 0 or "abc" keeps the default.
    if (ok && perPage >= 1) page.perPage = std::min(perPage, 200);
    return page;
}

QJsonObject paginated(const QJsonArray& data, const Page& page, qint64 total)
{
    // Ceiling division with a floor of 1: total 31 at 15 per page gives (31+14)/15 = 3, and total
    // 0 still reports last page 1.
    const qint64 lastPage = std::max<qint64>(1, (total + page.perPage - 1) / page.perPage);
    QJsonObject envelope{
        {QStringLiteral("data"), data},          {QStringLiteral("current_page"), page.page},
        {QStringLiteral("last_page"), lastPage}, {QStringLiteral("per_page"), page.perPage},
        {QStringLiteral("total"), total},
    };
    // from and to are null for an empty slice, which includes a page number past the last.
    if (data.isEmpty()) {
        envelope.insert(QStringLiteral("from"), QJsonValue::Null);
        envelope.insert(QStringLiteral("to"), QJsonValue::Null);
    } else {
        // One-based positions: page 2 at 15 per page with 7 rows gives from 16 and to 22.
        envelope.insert(QStringLiteral("from"), page.offset() + 1);
        envelope.insert(QStringLiteral("to"), page.offset() + data.size());
    }
    return envelope;
}

void requirePermission(const Request& request, const QString& permission)
{
    // Through Auth::can an admin passes every permission, and an employee passes only the keys in
    // permisos.
    if (!request.auth.can(permission)) throw HttpError::forbidden();
}

}  // namespace devserver
