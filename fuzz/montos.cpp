// The typed-amount readers. For any text: an amount read has the sign typed
// and is within one centavo of the decimal value typed; the document-line
// rule never gives a negative amount; and the texts the app itself puts in
// edit fields read back as the same amount.

#include "fuzz_target.h"

#include "core/formato.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>

namespace {

// The decimal number of text (already in the general rule's form), exactly
// enough for the check: value × 100 as a long double.
std::optional<long double> centavosTipeados(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = texto.trimmed();
    if (!forma.match(t).hasMatch()) return std::nullopt;
    return std::strtold(t.toLatin1().constData(), nullptr) * 100.0L;
}

void comparar(std::optional<qint64> leido, const QString& formaGeneral, const char* regla)
{
    const std::optional<long double> tipeado = centavosTipeados(formaGeneral);
    if (!leido) return;
    fuzz::exigir(tipeado.has_value(), regla);
    const long double diferencia = std::fabs(static_cast<long double>(*leido) - *tipeado);
    fuzz::exigir(diferencia <= 1.0L + std::fabs(*tipeado) * 1e-15L, "within one centavo of what was typed");
    fuzz::exigir(*leido == 0 || (*leido < 0) == (*tipeado < 0), "the sign typed");
}

}  // namespace

KORVALE_FUZZ_TARGET(montos)
{
    const QString texto = QString::fromUtf8(fuzz::bytes(data, size));

    QString general = texto;
    general.replace(QLatin1Char(','), QLatin1Char('.'));
    comparar(leerMonto(texto), general, "general rule: read only numbers");

    const std::optional<qint64> linea = leerMontoLinea(texto);
    fuzz::exigir(!linea || *linea >= 0, "document-line amounts are never negative");

    // What the app writes in edit fields reads back unchanged (up to 2^50
    // centavos, eleven trillion pesos: pesos × 100 stays exact in a double).
    if (size >= 8) {
        qint64 c = 0;
        std::memcpy(&c, data, sizeof c);
        c %= qint64(1) << 50;
        fuzz::exigir(leerMonto(montoParaEditarConPunto(c)) == c, "service-form text reads back");
        fuzz::exigir(leerMonto(montoParaEditar(c)) == c, "edit-field text reads back (general rule)");
        if (c >= 0) fuzz::exigir(leerMontoLinea(montoParaEditar(c)) == c, "edit-field text reads back (line rule)");
    }
    return 0;
}
