/*
 * Field readers that turn members of a QJsonObject into typed values, throwing ParseError naming
 * the key on failure. Each required reader calls its optional twin and turns none into "falta"; a
 * null member counts as absent, so optional readers give none for it. Whole-number tests all go
 * through enteroExacto, shared by the integer, truncating, id and boolean readers.
 */
#include "core/network/json_read.h"

#include "core/network/api_error.h"

#include <QRegularExpression>

#include <cmath>

namespace json {
namespace {

[[noreturn]] void falla(const char* key, const char* que)
{
    throw ParseError(QStringLiteral("Dato inválido en \"%1\": %2.").arg(QLatin1String(key), QLatin1String(que)));
}

bool ausente(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}

}  // namespace

namespace {
// The number as a qint64 when it is whole and fits: QJsonValue::toInteger
// answers its default for anything else, so two defaults tell.
std::optional<qint64> enteroExacto(const QJsonValue& v)
{
    if (!v.isDouble()) return std::nullopt;
    // toInteger answers its argument when the value is not whole or does not fit, so two different
    // defaults expose it: 7 gives 7 both times, 2.5 gives 0 then 1 and is refused.
    const qint64 n = v.toInteger(0);
    if (n != v.toInteger(1)) return std::nullopt;
    return n;
}
}  // namespace

bool esEntero(const QJsonValue& v)
{
    return enteroExacto(v).has_value();
}

std::optional<qint64> enteroOpcional(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (ausente(v)) return std::nullopt;
    const std::optional<qint64> n = enteroExacto(v);
    if (!n) falla(key, "se esperaba un número entero");
    return n;
}

qint64 entero(const QJsonObject& o, const char* key)
{
    auto v = enteroOpcional(o, key);
    if (!v) falla(key, "falta");
    return *v;
}

std::optional<qint64> enteroTruncadoOpcional(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (ausente(v)) return std::nullopt;
    // Other numbers are truncated toward zero: 3.9 gives 3 and -3.9 gives -3.
    if (const std::optional<qint64> n = enteroExacto(v)) return n;
    // Not whole, or out of range: dropping the fraction must leave a qint64.
    const double t = v.isDouble() ? std::trunc(v.toDouble()) : 0;
    // The negated range test also refuses NaN; the upper bound is exclusive because 2^63 does not
    // fit, so 1e19 fails, as does any value that is not a number.
    if (!v.isDouble() || !(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        falla(key, "se esperaba un número");
    return static_cast<qint64>(t);
}

qint64 enteroTruncado(const QJsonObject& o, const char* key)
{
    auto v = enteroTruncadoOpcional(o, key);
    if (!v) falla(key, "falta");
    return *v;
}

std::optional<double> numeroOpcional(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (ausente(v)) return std::nullopt;
    if (!v.isDouble()) falla(key, "se esperaba un número");
    return v.toDouble();
}

double numero(const QJsonObject& o, const char* key)
{
    auto v = numeroOpcional(o, key);
    if (!v) falla(key, "falta");
    return *v;
}

std::optional<QString> textoOpcional(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (ausente(v)) return std::nullopt;
    if (!v.isString()) falla(key, "se esperaba un texto");
    return v.toString();
}

QString texto(const QJsonObject& o, const char* key)
{
    auto v = textoOpcional(o, key);
    if (!v) falla(key, "falta");
    return *v;
}

std::optional<QString> idOpcional(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (ausente(v)) return std::nullopt;
    if (v.isString()) return v.toString();
    // A number becomes its decimal text, so 42 and "42" read alike; a fractional number such as
    // 4.5 is refused.
    if (const std::optional<qint64> n = enteroExacto(v)) return QString::number(*n);
    falla(key, "identificador inválido");
}

QString id(const QJsonObject& o, const char* key)
{
    auto v = idOpcional(o, key);
    if (!v) falla(key, "falta");
    return *v;
}

bool booleano(const QJsonObject& o, const char* key, bool siFalta)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (ausente(v)) return siFalta;
    if (v.isBool()) return v.toBool();
    // Whole numbers count too: 0 is false and any other whole number true; 1.5 or a text fails.
    if (const std::optional<qint64> n = enteroExacto(v)) return *n != 0;
    falla(key, "se esperaba verdadero o falso");
}

std::optional<QDateTime> parseFechaHora(const QString& iso)
{
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // Falls back to the form without milliseconds, then to trimming longer fractions.
    if (!dt.isValid()) dt = QDateTime::fromString(iso, Qt::ISODate);
    if (!dt.isValid()) {
        // Microsecond precision ("2024-05-01T10:00:00.123456Z"): keep milliseconds.
        static const QRegularExpression frac(QStringLiteral("\\.(\\d{3})\\d+"));
        QString trimmed = iso;
        // Keeps the first three fraction digits of each longer run and drops the rest before the
        // last attempt.
        trimmed.replace(frac, QStringLiteral(".\\1"));
        dt = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    }
    if (!dt.isValid()) return std::nullopt;
    return dt.toLocalTime();
}

std::optional<QDateTime> fechaHoraOpcional(const QJsonObject& o, const char* key)
{
    // A member present but not text throws from textoOpcional; only text that no form parses gives
    // "fecha inválida".
    auto t = textoOpcional(o, key);
    if (!t) return std::nullopt;
    auto dt = parseFechaHora(*t);
    if (!dt) falla(key, "fecha inválida");
    return dt;
}

QDateTime fechaHora(const QJsonObject& o, const char* key)
{
    auto v = fechaHoraOpcional(o, key);
    if (!v) falla(key, "falta");
    return *v;
}

}  // namespace json
