#pragma once
// Small readers for model parsers. Each throws ParseError naming the field
// when a required value is missing or of the wrong kind.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace json {

// A number that must be a whole number (money in centavos, counts, ids).
qint64 entero(const QJsonObject& o, const char* key);
std::optional<qint64> enteroOpcional(const QJsonObject& o, const char* key);
// A number whose fractional part is dropped (toward zero).
qint64 enteroTruncado(const QJsonObject& o, const char* key);
std::optional<qint64> enteroTruncadoOpcional(const QJsonObject& o, const char* key);
double numero(const QJsonObject& o, const char* key);
std::optional<double> numeroOpcional(const QJsonObject& o, const char* key);

QString texto(const QJsonObject& o, const char* key);
std::optional<QString> textoOpcional(const QJsonObject& o, const char* key);
// An identifier sent as text or as a number, returned as text.
QString id(const QJsonObject& o, const char* key = "id");
std::optional<QString> idOpcional(const QJsonObject& o, const char* key);

bool booleano(const QJsonObject& o, const char* key, bool siFalta = false);

// An ISO-8601 date-time converted to local time.
QDateTime fechaHora(const QJsonObject& o, const char* key);
std::optional<QDateTime> fechaHoraOpcional(const QJsonObject& o, const char* key);
std::optional<QDateTime> parseFechaHora(const QString& iso);

// True when v is a JSON number with no fractional part that fits in a qint64.
bool esEntero(const QJsonValue& v);

}  // namespace json
