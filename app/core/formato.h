#pragma once
// How money, dates and times are shown and read (Spanish, Argentina: "." for
// thousands, "," for decimals).

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

// Amount in pesos to "$ 1.234,50" ("$ 1.234" without centavos, "-$ 1.500" when negative).
QString pesos(double amount);
// The same for an amount already in centavos (exact for any size).
QString pesosDeCentavos(qint64 centavos);
// The plain style without its "$": pesos with exactly two decimals, "." as the
// decimal point, no grouping, the sign first ("1500.50", "-12.00").
QString montoPlano(qint64 centavos);
// The plain money text: "$" and montoPlano, the sign after the "$"
// ("$1500.50", "$-12.00"). Every plain amount on screen uses it.
QString pesosPlano(qint64 centavos);

// "lunes 3 de marzo".
QString fechaLarga(const QDate& date);
// "Buen día" before 13, "Buenas noches" after 19, else "Buenas tardes".
QString saludo(const QTime& time);

// "07/03/2025"; empty for an invalid date.
QString fechaCorta(const QDate& date);
// "07/03/2025 18:05"; empty for an invalid date-time.
QString fechaHoraCorta(const QDateTime& dateTime);
// A date that travels as a "YYYY-MM-DD…" text on the gym side (members,
// memberships, routines) shown as "DD/MM/YYYY", taken from the text's
// characters without making a date; empty when none or shorter than 10.
QString fechaDeSocio(const std::optional<QString>& texto);

// Weekday name capitalised: "Lunes" … "Domingo".
QString diaDeLaSemana(const QDate& date);

// General rule for typed amounts: "," read as ".", then a decimal number.
// None when the text is not a number. Negative amounts are returned as such.
std::optional<qint64> leerMonto(const QString& text);
// Document-line rule: accepts "1.500,50", "1.500" (thousands) and "12.5";
// none for empty, not a number or negative.
std::optional<qint64> leerMontoLinea(const QString& text);

// Amount text for document-line edit fields: "1500" or "1500,50".
QString montoParaEditar(qint64 centavos);
// Amount text for the service form: "1500.00" (read back unchanged by leerMonto).
QString montoParaEditarConPunto(qint64 centavos);

// Initials for an avatar: "?" without words, one letter for one word, else the
// first letters of the first and last words; upper-cased.
QString iniciales(const QString& name);

// A text for comparing without case or accents: "Ñandú Pérez" → "nandu perez".
QString plegar(const QString& texto);

// Centavos nearest to pesos × 100, halves away from zero.
qint64 centavosDe(double amountInPesos);
