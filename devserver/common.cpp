#include "common.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>

#include <cmath>

namespace devserver {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator* generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i) bytes[i] = char(generator->bounded(256));
    return bytes;
}

QString randomToken(int count)
{
    return QString::fromLatin1(
        randomBytes(count).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (int i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QString isoUtc(const QDateTime& moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

QString isoFromMs(qint64 msSinceEpoch)
{
    return isoUtc(QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC));
}

QString nowIso()
{
    return isoUtc(QDateTime::currentDateTimeUtc());
}

QTimeZone zonaArgentina()
{
    static const QTimeZone zona = [] {
        const QTimeZone iana(QByteArrayLiteral("America/Argentina/Buenos_Aires"));
        return iana.isValid() ? iana : QTimeZone(-3 * 3600);
    }();
    return zona;
}

QDate hoyEnArgentina()
{
    return fechaArgentina(QDateTime::currentDateTimeUtc());
}

QString inicioDelDiaArgentino(const QDate& date)
{
    return isoUtc(QDateTime(date, QTime(0, 0), zonaArgentina()));
}

QDate fechaArgentina(const QDateTime& moment)
{
    return moment.toTimeZone(zonaArgentina()).date();
}

std::optional<QDateTime> parseDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (trimmed.size() == 10) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        if (!date.isValid()) return std::nullopt;
        return date.startOfDay();
    }
    QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!moment.isValid()) {
        // Microsecond fractions ("...05.123456Z") are cut to milliseconds.
        static const QRegularExpression micro(QStringLiteral(R"(^(.*\.\d{3})\d+(Z|[+-]\d{2}:?\d{2})?$)"));
        const auto match = micro.match(trimmed);
        if (match.hasMatch()) moment = QDateTime::fromString(match.captured(1) + match.captured(2), Qt::ISODateWithMs);
    }
    if (!moment.isValid()) return std::nullopt;
    return moment;
}

std::optional<QDate> parseDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() == 10) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    const auto moment = parseDateTime(trimmed);
    if (!moment) return std::nullopt;
    return moment->toLocalTime().date();
}

std::optional<qint64> jsonInteger(const QJsonValue& value)
{
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) > 9007199254740992.0)
        return std::nullopt;
    return value.toInteger();
}

QString likePattern(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

qint64 percentOf(qint64 amount, qint64 percent)
{
    const qint64 product = amount * percent;
    const qint64 magnitude = (product < 0 ? -product : product);
    const qint64 rounded = (magnitude + 50) / 100;
    return product < 0 ? -rounded : rounded;
}

}  // namespace devserver
