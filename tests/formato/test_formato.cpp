// Money, dates, greetings and initials as the screens show and read them.

#include "core/formato.h"
#include "core/widgets/live_clock.h"
#include "core/widgets/user_avatar.h"

#include "support/test_registry.h"

#include <QtTest>

#include <limits>

// Table-driven checks of the formatting helpers: pesos and pesosDeCentavos for display, leerMonto
// and leerMontoLinea for reading typed amounts as centavos, and the edit-field forms that must
// read back to the same value. Dates, greetings, avatar initials and the live clock are also
// covered. Each _data slot builds rows that its slot of the same name reads with QFETCH, and
// unreadable input must yield an empty optional rather than a number.
class TestFormato : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pesosDisplay_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        // The thousands separator is a dot and the decimal a comma; cents appear only when
        // nonzero, so 1234.0 gives "$ 1.234".
        QTest::newRow("cents") << 1234.5 << "$ 1.234,50";
        QTest::newRow("whole") << 1234.0 << "$ 1.234";
        QTest::newRow("small") << 0.05 << "$ 0,05";
        QTest::newRow("negative") << -1500.0 << "-$ 1.500";
        QTest::newRow("zero") << 0.0 << "$ 0";
        QTest::newRow("rounds up to a thousand") << 999.999 << "$ 1.000";
        // -0.004 rounds to zero and shows no minus sign.
        QTest::newRow("negative rounding to zero") << -0.004 << "$ 0";
        QTest::newRow("million") << 1000000.0 << "$ 1.000.000";
        // Halves round away from zero in both directions: 0.125 gives 0,13 and -0.125 gives -0,13.
        QTest::newRow("half away from zero") << 0.125 << "$ 0,13";
        QTest::newRow("negative half") << -0.125 << "-$ 0,13";
        QTest::newRow("hundred") << 100.0 << "$ 100";
    }
    void pesosDisplay()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(pesos(amount), text);
    }

    void pesosDeCentavosIsExactForLargeAmounts()
    {
        // Integer centavos stay exact where a double would not: 123456789012345 centavos is
        // 1.234.567.890.123,45.
        QCOMPARE(pesosDeCentavos(123456789012345), QStringLiteral("$ 1.234.567.890.123,45"));
        QCOMPARE(pesosDeCentavos(-5), QStringLiteral("-$ 0,05"));
        // Only the prefix is checked for the most negative qint64.
        QVERIFY(pesosDeCentavos(std::numeric_limits<qint64>::min()).startsWith(QStringLiteral("-$ 92.233.720")));
    }

    void leerMontoGeneral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("centavos");
        QTest::newRow("comma decimal") << "10,5" << true << qint64(1050);
        QTest::newRow("dot decimal") << "10.5" << true << qint64(1050);
        // leerMonto reads a single dot as a decimal point, so "1.500" is 1.5, that is 150
        // centavos; leerMontoLinea reads the same text as 150000.
        QTest::newRow("thousands dot is a decimal") << "1.500" << true << qint64(150);
        // Mixing both separators is rejected.
        QTest::newRow("both separators") << "1.500,50" << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        // Negative amounts are accepted here and left for the caller to judge.
        QTest::newRow("negative kept for the dialog") << "-20" << true << qint64(-2000);
        // 0,005 is half a centavo and rounds up to 1.
        QTest::newRow("rounding half away") << "0,005" << true << qint64(1);
        QTest::newRow("blanks around") << " 12 " << true << qint64(1200);
        QTest::newRow("infinity") << "inf" << false << qint64(0);
        // Exact: the value × 100 rounded half away from zero (a double made 1,005 into 100).
        QTest::newRow("half of a centavo, exactly") << "1,005" << true << qint64(101);
        // -2,675 times 100 is -267.5, which rounds away from zero to -268.
        QTest::newRow("negative half away from zero") << "-2,675" << true << qint64(-268);
        // Exponents and non-ASCII digits are refused even where a number parser would accept them.
        QTest::newRow("exponent") << "1e5" << false << qint64(0);
        QTest::newRow("non-ASCII digits") << QStringLiteral("\u0661\u0662") << false << qint64(0);
        // The largest amount that fits; one centavo more does not (it was read as -2^63).
        QTest::newRow("largest amount") << "92233720368547758,07" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("beyond 64 bits") << "92233720368547758,08" << false << qint64(0);
        QTest::newRow("twenty nines") << "99999999999999999999" << false << qint64(0);
    }
    void leerMontoGeneral()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, centavos);
        const auto v = leerMonto(text);
        QCOMPARE(v.has_value(), ok);
        if (ok) QCOMPARE(*v, centavos);
    }

    void leerMontoDeLinea_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("centavos");
        // leerMontoLinea takes dots followed by groups of three digits as thousands: "1.500,50" is
        // 150050 centavos.
        QTest::newRow("grouped with cents") << "1.500,50" << true << qint64(150050);
        QTest::newRow("grouped") << "1.500" << true << qint64(150000);
        QTest::newRow("dot decimal") << "12.5" << true << qint64(1250);
        QTest::newRow("thousands") << "1.234" << true << qint64(123400);
        // Four digits after the dot is not a grouping, so 1.2345 is a decimal and rounds to 123
        // centavos.
        QTest::newRow("not a thousands pattern") << "1.2345" << true << qint64(123);
        QTest::newRow("millions") << "1.234.567" << true << qint64(123456700);
        QTest::newRow("comma only") << "7,25" << true << qint64(725);
        QTest::newRow("empty") << "  " << false << qint64(0);
        // Negatives are refused here, including one smaller than a centavo.
        QTest::newRow("negative") << "-5" << false << qint64(0);
        QTest::newRow("letters") << "doce" << false << qint64(0);
        QTest::newRow("negative below a centavo") << "-0,001" << false << qint64(0);
        QTest::newRow("beyond 64 bits (was negative)") << "99.999.999.999.999.999.999" << false << qint64(0);
    }
    void leerMontoDeLinea()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, centavos);
        const auto v = leerMontoLinea(text);
        QCOMPARE(v.has_value(), ok);
        if (ok) QCOMPARE(*v, centavos);
    }

    void montoParaCamposDeEdicion()
    {
        // The edit form has no grouping, uses a comma and shows cents only when nonzero; the
        // ConPunto form always has two decimals after a dot.
        QCOMPARE(montoParaEditar(150000), QStringLiteral("1500"));
        QCOMPARE(montoParaEditar(150050), QStringLiteral("1500,50"));
        QCOMPARE(montoParaEditar(-105), QStringLiteral("-1,05"));
        QCOMPARE(montoParaEditarConPunto(150000), QStringLiteral("1500.00"));
        QCOMPARE(montoParaEditarConPunto(150005), QStringLiteral("1500.05"));
        // What the edit fields show reads back to the same amount.
        for (qint64 c : {qint64(0), qint64(1), qint64(150050), qint64(99999999)}) {
            QCOMPARE(leerMontoLinea(montoParaEditar(c)), std::optional<qint64>(c));
            QCOMPARE(leerMonto(montoParaEditarConPunto(c)), std::optional<qint64>(c));
        }
    }

    void fechas()
    {
        // Long dates have a lowercase weekday and no year; an invalid date formats to an empty
        // string.
        QCOMPARE(fechaLarga(QDate(2025, 3, 3)), QStringLiteral("lunes 3 de marzo"));
        QCOMPARE(fechaLarga(QDate(2025, 9, 13)), QStringLiteral("sábado 13 de septiembre"));
        QCOMPARE(fechaLarga(QDate(2025, 1, 1)), QStringLiteral("miércoles 1 de enero"));
        QCOMPARE(fechaCorta(QDate(2025, 3, 7)), QStringLiteral("07/03/2025"));
        QCOMPARE(fechaHoraCorta(QDateTime(QDate(2025, 3, 7), QTime(18, 5))), QStringLiteral("07/03/2025 18:05"));
        QCOMPARE(fechaHoraCorta(QDateTime(QDate(2025, 3, 7), QTime(8, 0))), QStringLiteral("07/03/2025 08:00"));
        QCOMPARE(fechaCorta(QDate()), QString());
    }

    void saludos_data()
    {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("text");
        // The greeting changes at 13:00 and at 20:00; each boundary is tested from both sides.
        QTest::newRow("00:00") << QTime(0, 0) << "Buen día";
        QTest::newRow("12:59") << QTime(12, 59) << "Buen día";
        QTest::newRow("13:00") << QTime(13, 0) << "Buenas tardes";
        QTest::newRow("19:59") << QTime(19, 59) << "Buenas tardes";
        QTest::newRow("20:00") << QTime(20, 0) << "Buenas noches";
        QTest::newRow("23:59") << QTime(23, 59) << "Buenas noches";
    }
    void saludos()
    {
        QFETCH(QTime, time);
        QFETCH(QString, text);
        QCOMPARE(saludo(time), text);
    }

    void inicialesDelAvatar_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Only the first and last words count, with any extra blanks ignored, so the result is
        // uppercase "MP"; empty or blank names give "?".
        QTest::newRow("three words, extra blanks") << "  maría   de la  paz "
                                                   << "MP";
        QTest::newRow("one word") << "lucía"
                                  << "L";
        QTest::newRow("two words") << "Juan Pérez"
                                   << "JP";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("only blanks") << " \t "
                                     << "?";
    }
    void inicialesDelAvatar()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(iniciales(name), text);
        // The avatar widget must show the same initials as iniciales.
        QCOMPARE(UserAvatar(name, 20).initials(), text);
    }

    void relojEnHoraArgentina()
    {
        // 02:30 UTC on a Tuesday is 23:30 of Monday in Argentina.
        const QDateTime utc(QDate(2025, 3, 4), QTime(2, 30, 5), Qt::UTC);
        QCOMPARE(LiveClock::textoHora(utc), QStringLiteral("23:30:05"));
        QCOMPARE(LiveClock::textoFecha(utc), QStringLiteral("Lunes, 03/03/2025"));
        // The machine's own zone does not matter.
        QCOMPARE(LiveClock::textoHora(utc.toOffsetFromUtc(9 * 3600)), QStringLiteral("23:30:05"));
    }
};

static RegisterTest<TestFormato> registerTestFormato;
#include "test_formato.moc"
