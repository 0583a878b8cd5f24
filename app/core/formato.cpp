/*
 * Formats and parses money, dates and names for Spanish (Argentina) display. Amounts travel as
 * qint64 centavos. Every formatter takes the magnitude as unsigned, so the most negative value
 * prints exactly. Both amount readers normalise the separators and then share leerDecimal, which
 * uses checked integer arithmetic rather than parsing a double. The date helpers index fixed
 * Spanish name tables by weekday and month.
 */
#include "core/formato.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

qint64 centavosDe(double amountInPesos)
{
    // llround rounds halves away from zero: 0.125 pesos gives 12.5 and then 13 centavos.
    return static_cast<qint64>(std::llround(amountInPesos * 100.0));
}

QString pesosDeCentavos(qint64 c)
{
    // |c| without overflowing at the most negative value.
    const quint64 m = c < 0 ? quint64(0) - quint64(c) : quint64(c);
    const quint64 whole = m / 100;
    const quint64 cents = m % 100;
    const QString digits = QString::number(whole);
    QString grouped;
    for (int i = 0; i < digits.size(); ++i) {
        // Example: 123456789 centavos gives whole 1234567 and cents 89. A dot goes before each
        // digit whose remaining count is a multiple of 3, giving "1.234.567,89".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += QLatin1Char('.');
        grouped += digits.at(i);
    }
    // Centavos are left out when zero and padded to two digits otherwise, so 5 becomes ",05".
    if (cents != 0) grouped += QLatin1Char(',') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
    return (c < 0 ? QStringLiteral("-$ ") : QStringLiteral("$ ")) + grouped;
}

QString pesos(double amount)
{
    return pesosDeCentavos(centavosDe(amount));
}

namespace {
// The weeks start on Monday to match QDate::dayOfWeek 1..7, hence the -1 when indexing.
const char* const kDias[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const char* const kMeses[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                              "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
}  // namespace

QString fechaLarga(const QDate& date)
{
    if (!date.isValid()) return QString();
    return QStringLiteral("%1 %2 de %3")
        .arg(QString::fromUtf8(kDias[date.dayOfWeek() - 1]))
        .arg(date.day())
        .arg(QString::fromUtf8(kMeses[date.month() - 1]));
}

QString diaDeLaSemana(const QDate& date)
{
    if (!date.isValid()) return QString();
    QString d = QString::fromUtf8(kDias[date.dayOfWeek() - 1]);
    // Only the first letter is raised.
    d[0] = d.at(0).toUpper();
    return d;
}

QString saludo(const QTime& time)
{
    const int h = time.hour();
    if (h < 13) return QStringLiteral("Buen día");
    if (h > 19) return QStringLiteral("Buenas noches");
    return QStringLiteral("Buenas tardes");
}

QString fechaCorta(const QDate& date)
{
    if (!date.isValid()) return QString();
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString fechaHoraCorta(const QDateTime& dateTime)
{
    if (!dateTime.isValid()) return QString();
    const QTime t = dateTime.time();
    return fechaCorta(dateTime.date())
        + QStringLiteral(" %1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QString fechaDeSocio(const std::optional<QString>& texto)
{
    if (!texto || texto->size() < 10) return QString();
    const QString& t = *texto;
    // The date is taken from fixed positions of YYYY-MM-DD: "2025-03-07" gives "07/03/2025". The
    // characters are not checked to be digits.
    return t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
}

namespace {

// A plain decimal number (optional sign, ASCII digits with an optional
// fraction; no exponent, no blanks inside) in centavos: the exact value × 100,
// rounded half away from zero. None when the text is not such a number or the
// amount does not fit in 64 bits.
struct Decimal {
    qint64 centavos = 0;
    bool negativo = false;  // a "-" before a value that is not zero
};
std::optional<Decimal> leerDecimal(const QString& text)
{
    // The pattern is a sign, integer digits, and an optional dot with fraction digits. Either part
    // may be empty, but not both.
    static const QRegularExpression forma(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = forma.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    const QString enteros = m.captured(2);
    const QString decimales = m.captured(3);
    if (enteros.isEmpty() && decimales.isEmpty()) return std::nullopt;
    // Missing fraction digits read as 0, so "1.5" has tenths 5 and hundredths 0.
    const auto digito = [&](int i) { return i < decimales.size() ? decimales.at(i).unicode() - u'0' : 0; };
    qint64 c = 0;
    bool cero = true;
    for (const QChar d : enteros) {
        // A value past qint64 returns none instead of wrapping.
        if (__builtin_mul_overflow(c, qint64(10), &c) || __builtin_add_overflow(c, qint64(d.unicode() - u'0'), &c))
            return std::nullopt;
        cero = cero && d == u'0';
    }
    for (const QChar d : decimales) cero = cero && d == u'0';
    // Example: "2.345" gives 2 × 100 + 34, plus 1 because the third digit is 5, which makes 235.
    // Digits after the third are ignored.
    if (__builtin_mul_overflow(c, qint64(100), &c) || __builtin_add_overflow(c, qint64(digito(0) * 10 + digito(1)), &c)
        || __builtin_add_overflow(c, qint64(digito(2) >= 5 ? 1 : 0), &c))
        return std::nullopt;
    const bool menos = m.captured(1) == QLatin1String("-");
    // The sign is applied after the magnitude is rounded, so "-2.345" gives -235. negativo stays
    // false for "-0.00".
    return Decimal{menos ? -c : c, menos && !cero};
}

}  // namespace

std::optional<qint64> leerMonto(const QString& text)
{
    QString t = text;
    // Every comma becomes a dot, so "1,5" reads as 150. "1.234,5" would then have two dots and
    // fails.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto v = leerDecimal(t);
    if (!v) return std::nullopt;
    return v->centavos;
}

std::optional<qint64> leerMontoLinea(const QString& text)
{
    static const QRegularExpression miles(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // With a comma, the dots are thousands and are dropped: "1.500,50" becomes "1500.50". Without
    // a comma, only an exact thousands pattern such as "1.500" loses its dots, so "12.5" stays a
    // decimal.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (miles.match(t).hasMatch()) {
        t.remove(QLatin1Char('.'));
    }
    const auto v = leerDecimal(t);
    // Negative values other than zero are refused; "-0" is accepted as 0.
    if (!v || v->negativo) return std::nullopt;
    return v->centavos;
}

namespace {
QString montoConSeparador(qint64 c, QChar separador, bool siempreDecimales)
{
    const quint64 m = c < 0 ? quint64(0) - quint64(c) : quint64(c);
    QString s = QString::number(m / 100);
    // Example: 150050 with ',' gives "1500,50". 150000 gives "1500", or "1500.00" when
    // siempreDecimales is set.
    if (siempreDecimales || m % 100 != 0) s += separador + QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
    return c < 0 ? QLatin1Char('-') + s : s;
}
}  // namespace

QString montoParaEditar(qint64 centavos)
{
    return montoConSeparador(centavos, QLatin1Char(','), false);
}

QString montoParaEditarConPunto(qint64 centavos)
{
    return montoConSeparador(centavos, QLatin1Char('.'), true);
}

QString iniciales(const QString& name)
{
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blancos, Qt::SkipEmptyParts);
    if (words.isEmpty()) return QStringLiteral("?");
    QString out = words.first().left(1);
    // The first characters of the first and last words are used: "Ana María López" gives "AL".
    if (words.size() > 1) out += words.last().left(1);
    return out.toUpper();
}

QString pesosPlano(qint64 centavos)
{
    return QStringLiteral("$") + montoPlano(centavos);
}

QString montoPlano(qint64 centavos)
{
    const bool negativo = centavos < 0;
    // The magnitude as unsigned so the smallest qint64 is exact too.
    const quint64 abs = negativo ? quint64(0) - quint64(centavos) : quint64(centavos);
    // The result always has two decimals and no grouping: -1200 gives "-12.00".
    return QStringLiteral("%1%2.%3")
        .arg(negativo ? QStringLiteral("-") : QString())
        .arg(abs / 100)
        .arg(abs % 100, 2, 10, QLatin1Char('0'));
}

QString plegar(const QString& texto)
{
    // NFD splits each accented letter into a base letter and a combining mark. The loop drops the
    // mark before case folding, so "É" becomes "e".
    const QString descompuesto = texto.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(descompuesto.size());
    for (const QChar c : descompuesto)
        if (c.category() != QChar::Mark_NonSpacing) out.append(c);
    return out.toCaseFolded();
}
