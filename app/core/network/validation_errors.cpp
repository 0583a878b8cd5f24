/*
 * Turns failed calls into screen texts: fromRequestError reads an ApiError's reply body into a
 * general message and one message per field, and the mensaje functions choose among those, fixed
 * texts and the exception's own text by whether a reply came and its status. Exceptions that are
 * not ApiError fall back to AppError::message or what().
 */
#include "core/network/validation_errors.h"

#include "core/network/api_error.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const ApiError* comoApiError(const std::exception& e)
{
    return dynamic_cast<const ApiError*>(&e);
}

QString textoDeValor(const QJsonValue& v)
{
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble());
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

}  // namespace

ValidationErrors ValidationErrors::fromRequestError(const std::exception& error)
{
    ValidationErrors out;
    const ApiError* api = comoApiError(error);
    if (!api || !api->hasReply() || !api->body().isObject()) {
        out.message = mensajes::kGenerico;
        return out;
    }
    const QJsonObject body = api->body().toObject();
    const QJsonValue errs = body.value(QLatin1String("errors"));
    if (errs.isObject()) {
        const QJsonObject obj = errs.toObject();
        // Only the first message of each field's list is kept; a field whose value is not a list,
        // or is empty, gets no entry.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (!it.value().isArray()) continue;
            const QJsonArray list = it.value().toArray();
            if (list.isEmpty()) continue;
            out.errors.insert(it.key(), textoDeValor(list.first()));
        }
    }
    // The server's message wins; otherwise any field error picks kRevisaDatos and nothing usable
    // picks kGenerico.
    const QJsonValue m = body.value(QLatin1String("message"));
    if (m.isString()) out.message = m.toString();
    else if (!out.errors.isEmpty()) out.message = mensajes::kRevisaDatos;
    else out.message = mensajes::kGenerico;
    return out;
}

std::optional<QString> ValidationErrors::forField(const QString& field) const
{
    const auto it = errors.constFind(field);
    if (it == errors.constEnd()) return std::nullopt;
    return *it;
}

QString textoDeError(const std::exception& error)
{
    if (const auto* app = dynamic_cast<const AppError*>(&error)) return app->message();
    return QString::fromUtf8(error.what());
}

QString mensajeGeneral(const std::exception& error)
{
    if (comoApiError(error)) return ValidationErrors::fromRequestError(error).message;
    return textoDeError(error);
}

ValidationErrors erroresEnLinea(const std::exception& error)
{
    const ApiError* api = comoApiError(error);
    if (api && api->hasReply()) return ValidationErrors::fromRequestError(error);
    ValidationErrors out;
    // Without a reply the form shows the offline text; any other exception keeps its own text.
    out.message = api ? mensajes::kSinConexionFormulario : mensajeGeneral(error);
    return out;
}

QString mensajeCampoPrimero(const std::exception& error, const QString& field)
{
    if (!comoApiError(error)) return textoDeError(error);
    const ValidationErrors v = ValidationErrors::fromRequestError(error);
    // The field's own error when the server sent one, else the general message.
    return v.forField(field).value_or(v.message);
}

QString mensajeDeLogin(const std::exception& error)
{
    const ApiError* api = comoApiError(error);
    if (!api) return mensajes::kGenerico;
    if (!api->hasReply()) return QStringLiteral("No se pudo conectar con el servidor. Revisá tu conexión.");
    // Checked before the body, so a 429 shows the wait text whatever the reply says.
    if (api->status() == 429) return QStringLiteral("Demasiados intentos. Esperá un minuto y probá de nuevo.");
    const ValidationErrors v = ValidationErrors::fromRequestError(error);
    // The email error is preferred over the password error when both are present.
    if (auto e = v.forField(QStringLiteral("email"))) return *e;
    if (auto p = v.forField(QStringLiteral("password"))) return *p;
    return v.message;
}

QString mensajeImportacion(const std::exception& error)
{
    const ApiError* api = comoApiError(error);
    if (!api || !api->hasReply())
        return QStringLiteral("No pudimos leer la planilla. Revisá la conexión y probá de nuevo.");
    const ValidationErrors v = ValidationErrors::fromRequestError(error);
    return v.forField(QStringLiteral("archivo")).value_or(v.message);
}

ResultadoErrorKiosco mensajeKiosco(const std::exception& error)
{
    const ApiError* api = comoApiError(error);
    // A 401 reply answers true with no text; every other case answers false, with the 429 wait
    // text or "Sin conexión." for the rest, other statuses included.
    if (api && api->hasReply() && api->status() == 401) return {true, QString()};
    if (api && api->hasReply() && api->status() == 429)
        return {false, QStringLiteral("Demasiados intentos. Esperá un minuto.")};
    return {false, QStringLiteral("Sin conexión.")};
}

QString mensajeVerificacionAdmin(const std::exception& error)
{
    const ApiError* api = comoApiError(error);
    if (api && api->hasReply() && api->status() == 429) return QStringLiteral("Demasiados intentos. Esperá un minuto.");
    if (api && !api->hasReply()) return QStringLiteral("No se pudo conectar.");
    // Any other reply, and exceptions that are not ApiError, get the credentials text.
    return QStringLiteral("Usuario o contraseña incorrectos, o no es administrador.");
}
