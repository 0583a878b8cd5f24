// The validation-error reader and the rules that turn a failed call into a
// message: for any reply (status and body) every rule gives a text that is
// one of its fixed texts or a text the server sent; the field errors are the
// first texts of the non-empty lists under "errors".
// Input: two bytes of status (0 = no reply), then the body.

#include "fuzz_target.h"

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/network/validation_errors.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

namespace {

// Every text in the body, and every number and truth value as the reader writes it.
void textos(const QJsonValue& v, QSet<QString>& out)
{
    if (v.isString()) out.insert(v.toString());
    else if (v.isDouble()) out.insert(QString::number(v.toDouble()));
    else if (v.isBool()) out.insert(v.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    else if (v.isArray())
        for (const QJsonValue& e : v.toArray()) textos(e, out);
    else if (v.isObject())
        for (const QJsonValue& e : v.toObject()) textos(e, out);
}

}  // namespace

KORVALE_FUZZ_TARGET(errores_validacion)
{
    if (size < 2) return 0;
    const int status = (data[0] << 8 | data[1]) % 600;
    const QJsonValue body = decodeJsonBody(fuzz::bytes(data + 2, size - 2));
    const ApiError error
        = status < 100 ? ApiError::noReply(QStringLiteral("sin conexión")) : ApiError::withReply(status, body);

    const ValidationErrors v = ValidationErrors::fromRequestError(error);
    QSet<QString> delServidor;
    if (error.hasReply()) textos(body, delServidor);
    const QJsonObject errores = body.toObject().value(QStringLiteral("errors")).toObject();
    for (const QJsonValue& lista : errores) {
        const QJsonValue primero = lista.toArray().first();
        if (!primero.isString() && !primero.isDouble() && !primero.isBool()) delServidor.insert(QString());
    }
    if (error.hasReply() && body.isObject()) {
        qsizetype conTexto = 0;
        for (auto it = errores.begin(); it != errores.end(); ++it)
            if (it.value().isArray() && !it.value().toArray().isEmpty()) ++conTexto;
        fuzz::exigir(v.errors.size() == conTexto, "one field error per non-empty list");
    } else {
        fuzz::exigir(v.errors.isEmpty(), "no field errors without a reply object");
    }
    for (auto it = v.errors.begin(); it != v.errors.end(); ++it) {
        const QJsonValue primero = errores.value(it.key()).toArray().first();
        fuzz::exigir(primero.isString() ? it.value() == primero.toString() : delServidor.contains(it.value()),
                     "a field error is the first text of its list");
    }

    const QSet<QString> fijos{mensajes::kGenerico,
                              mensajes::kRevisaDatos,
                              QStringLiteral("No se pudo conectar con el servidor. Revisá tu conexión."),
                              QStringLiteral("Demasiados intentos. Esperá un minuto y probá de nuevo."),
                              QStringLiteral("No pudimos leer la planilla. Revisá la conexión y probá de nuevo."),
                              QStringLiteral("Demasiados intentos. Esperá un minuto."),
                              QStringLiteral("Sin conexión."),
                              QStringLiteral("No se pudo conectar."),
                              QStringLiteral("Usuario o contraseña incorrectos, o no es administrador.")};
    const auto conocido = [&](const QString& m) { return fijos.contains(m) || delServidor.contains(m); };
    fuzz::exigir(conocido(v.message), "the message is a fixed text or the server's");
    fuzz::exigir(conocido(mensajeGeneral(error)), "general rule");
    fuzz::exigir(conocido(mensajeCampoPrimero(error, QStringLiteral("name"))), "field-first rule");
    fuzz::exigir(conocido(mensajeDeLogin(error)), "login rule");
    fuzz::exigir(conocido(mensajeImportacion(error)), "import rule");
    const ResultadoErrorKiosco kiosco = mensajeKiosco(error);
    fuzz::exigir(kiosco.salirDelModo ? status == 401 : fijos.contains(kiosco.mensaje), "kiosk rule");
    fuzz::exigir(fijos.contains(mensajeVerificacionAdmin(error)), "administrator rule");
    return 0;
}
