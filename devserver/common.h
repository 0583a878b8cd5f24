// Small helpers shared by every area of the demo server: identifiers, times,
// JSON numbers and money rounding.
#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace devserver {

// A new random identifier (UUID v4 text without braces).
QString newId();

// count bytes from the system's secure random source (tokens, salts).
QByteArray randomBytes(int count);
// A random token of count bytes as URL-safe base64 without padding.
QString randomToken(int count);
// Lower-case hex SHA-256 of the UTF-8 text (stored instead of tokens).
QString sha256Hex(const QString& text);
// Equality whose time does not depend on where the texts differ (secrets, signatures).
bool equalInConstantTime(const QByteArray& a, const QByteArray& b);

// ISO-8601 in UTC with milliseconds and a final Z ("2025-03-01T13:04:05.120Z").
QString isoUtc(const QDateTime& moment);
QString isoFromMs(qint64 msSinceEpoch);
QString nowIso();

// Argentine time (America/Argentina/Buenos_Aires, UTC-3 without daylight
// saving): the days, weeks and months of the business figures and vouchers.
QTimeZone zonaArgentina();
QDate hoyEnArgentina();
// Midnight at the start of that Argentine day, as ISO-8601 UTC (comparable
// with stored times).
QString inicioDelDiaArgentino(const QDate& date);
// The Argentine calendar date of a moment.
QDate fechaArgentina(const QDateTime& moment);

// Reads an ISO-8601 date-time (with Z or an offset; without one it is local
// time) or a plain year-month-day date (local midnight). Nothing when invalid.
std::optional<QDateTime> parseDateTime(const QString& text);
// Reads a plain "YYYY-MM-DD" date or the date part of an ISO-8601 text.
std::optional<QDate> parseDate(const QString& text);

// The value as a whole number when it is a JSON number without fraction.
std::optional<qint64> jsonInteger(const QJsonValue& value);

// A LIKE pattern matching the text anywhere; use with ESCAPE '\\'.
QString likePattern(const QString& text);

// round(amount * percent / 100), halves away from zero.
qint64 percentOf(qint64 amount, qint64 percent);

// A JSON text for a nullable column value.
inline QJsonValue textOrNull(const std::optional<QString>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}
inline QJsonValue integerOrNull(const std::optional<qint64>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

}  // namespace devserver
