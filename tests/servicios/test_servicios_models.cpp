// Services and memberships as the client reads and shows them: the duration
// and limit texts, every membership state in its order with the icon chosen
// apart, the member's discount, and the service form's price and numbers.

#include "core/formato.h"
#include "models/forma_pago.h"
#include "models/membresia_model.h"
#include "models/servicio_model.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QtTest>

using Estado = MembresiaModel::Estado;
using IconoM = MembresiaModel::Icono;

class TestServiciosModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a duration and limit as the server sends them with the texts shown. Units
    // arrive unaccented and come out accented. Only the unit is made singular, so a limit of 1
    // still reads with ingresos.
    void textosDeDuracionYLimite_data()
    {
        QTest::addColumn<int>("cantidad");
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<QJsonValue>("limite");
        QTest::addColumn<QJsonValue>("periodo");
        QTest::addColumn<QString>("duracion");
        QTest::addColumn<QString>("textoLimite");
        // A null limit and a null period mean no cap, shown as unlimited.
        QTest::newRow("1 mes libre") << 1 << "meses" << QJsonValue() << QJsonValue() << "1 mes"
                                     << "Ingresos ilimitados";
        QTest::newRow("3 meses por semana") << 3 << "meses" << QJsonValue(2) << QJsonValue("semana") << "3 meses"
                                            << "2 ingresos por semana";
        QTest::newRow("15 días en total") << 15 << "dias" << QJsonValue(8) << QJsonValue("total") << "15 días"
                                          << "8 ingresos en total";
        // A limit with a null period is read as a limit in total.
        QTest::newRow("1 día sin periodo") << 1 << "dias" << QJsonValue(1) << QJsonValue() << "1 día"
                                           << "1 ingresos en total";
    }
    void textosDeDuracionYLimite()
    {
        QFETCH(int, cantidad);
        QFETCH(QString, unidad);
        QFETCH(QJsonValue, limite);
        QFETCH(QJsonValue, periodo);
        QFETCH(QString, duracion);
        QFETCH(QString, textoLimite);
        // Parsed straight from JSON with no activo key, to check its default.
        const ServicioModel s = ServicioModel::fromJson(QJsonObject{{"id", "s1"},
                                                                    {"nombre", "Pase"},
                                                                    {"precio", 100},
                                                                    {"duracion_cantidad", cantidad},
                                                                    {"duracion_unidad", unidad},
                                                                    {"limite_ingresos", limite},
                                                                    {"limite_periodo", periodo}});
        QVERIFY(s.activo);  // absent: true
        QCOMPARE(s.textoDuracion(), duracion);
        QCOMPARE(s.textoLimite(), textoLimite);
    }

    // Rows run in the order the states are decided. Cancelled wins over everything, then frozen. A
    // membership that is not vigente is split by days: 0 or more is pending, negative is expired.
    // A vigente one is split by zero days versus more.
    void estadosDeMembresiaEnSuOrden_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("vigente");
        QTest::addColumn<int>("dias");
        QTest::addColumn<QJsonValue>("congelada");
        QTest::addColumn<Estado>("esperado");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<IconoM>("icono");
        const QJsonValue nulo(QJsonValue::Null);
        // The icon is chosen from vigente and the frozen date, not from the state: a cancelled
        // membership that is still vigente keeps Tilde.
        QTest::newRow("cancelada aunque vigente: tilde aparte")
            << "cancelada" << true << 5 << nulo << Estado::Cancelada << "Cancelado" << IconoM::Tilde;
        // A frozen date gives Copo even on a cancelled membership.
        QTest::newRow("cancelada y congelada: copo aparte") << "cancelada" << false << 5 << QJsonValue("2026-03-05")
                                                            << Estado::Cancelada << "Cancelado" << IconoM::Copo;
        QTest::newRow("cancelada") << "cancelada" << false << -2 << nulo << Estado::Cancelada << "Cancelado"
                                   << IconoM::Cruz;
        QTest::newRow("congelada") << "activa" << false << 12 << QJsonValue("2026-03-05") << Estado::Congelada
                                   << "Congelado desde el 05/03/2026" << IconoM::Copo;
        // Zero days while not vigente counts as pending, not expired. Only negative days give
        // Vencida.
        QTest::newRow("pendiente con 0 días")
            << "activa" << false << 0 << nulo << Estado::PendienteDeInicio << "Empieza el 01/03/2026" << IconoM::Cruz;
        QTest::newRow("pendiente") << "activa" << false << 40 << nulo << Estado::PendienteDeInicio
                                   << "Empieza el 01/03/2026" << IconoM::Cruz;
        QTest::newRow("vencida") << "activa" << false << -3 << nulo << Estado::Vencida << "Venció el 31/03/2026"
                                 << IconoM::Cruz;
        QTest::newRow("vence hoy") << "activa" << true << 0 << nulo << Estado::VenceHoy << "Vence hoy" << IconoM::Tilde;
        // The day count is not made singular, so one day reads as 1 días.
        QTest::newRow("vigente, 1 días") << "activa" << true << 1 << nulo << Estado::Vigente
                                         << "Vence el 31/03/2026 (1 días)" << IconoM::Tilde;
        // An estado other than cancelada, such as suspendida, is read like activa.
        QTest::newRow("otro estado no se distingue")
            << "suspendida" << true << 9 << nulo << Estado::Vigente << "Vence el 31/03/2026 (9 días)" << IconoM::Tilde;
    }
    void estadosDeMembresiaEnSuOrden()
    {
        QFETCH(QString, estado);
        QFETCH(bool, vigente);
        QFETCH(int, dias);
        QFETCH(QJsonValue, congelada);
        QFETCH(Estado, esperado);
        QFETCH(QString, linea);
        QFETCH(IconoM, icono);
        // inicio feeds the pending line, vence the expired and vigente lines, and congelada_desde
        // the frozen line, each shown day/month/year.
        const MembresiaModel m = MembresiaModel::fromJson(QJsonObject{{"id", "m1"},
                                                                      {"servicio_nombre", "Pase"},
                                                                      {"precio", 100},
                                                                      {"inicio", "2026-03-01"},
                                                                      {"vence", "2026-03-31"},
                                                                      {"estado", estado},
                                                                      {"vigente", vigente},
                                                                      {"dias_restantes", dias},
                                                                      {"congelada_desde", congelada}});
        QCOMPARE(m.estadoActual(), esperado);
        QCOMPARE(m.lineaDeEstado(), linea);
        QCOMPARE(m.icono(), icono);
    }

    void membresiaConLoMinimoTomaLosValoresPorDefecto()
    {
        // Only id, servicio_nombre, precio, inicio and vence are given. The missing estado,
        // vigente and dias fall back to activa, false and 0, which together read as
        // PendienteDeInicio.
        const MembresiaModel m = MembresiaModel::fromJson(QJsonObject{{"id", "m1"},
                                                                      {"servicio_nombre", "Pase"},
                                                                      {"precio", 1},
                                                                      {"inicio", "2026-03-01"},
                                                                      {"vence", "2026-03-31"}});
        QCOMPARE(m.estado, QStringLiteral("activa"));
        QVERIFY(!m.vigente);
        QCOMPARE(m.diasRestantes, qint64(0));
        QCOMPARE(m.estadoActual(), Estado::PendienteDeInicio);
        // Without the required fields, parsing throws rather than returning a partial model.
        QVERIFY_THROWS_EXCEPTION(std::exception, MembresiaModel::fromJson(QJsonObject{{"id", "m1"}}));
    }

    // The discount is rounded, subtracted from the total and clamped at zero. 10% of 1005 rounds
    // to 101, leaving 904. 150% would go negative, so the result is 0. 0% leaves the total
    // unchanged.
    void totalDelSocioConSuDescuento()
    {
        QCOMPARE(totalConDescuento(1005, 10), qint64(904));  // 100.5 rounds to 101
        QCOMPARE(totalConDescuento(1005, 150), qint64(0));  // never below zero
        QCOMPARE(totalConDescuento(1005, 0), qint64(1005));
    }

    // Price text becomes whole cents. It accepts one decimal separator, comma or dot, trims
    // surrounding blanks and rounds half a cent up. It refuses a sign, letters, exponents and
    // thousands separators.
    void precioDelFormulario_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("centavos");  // -1: refused
        QTest::newRow("coma decimal") << "1500,50" << qint64(150050);
        QTest::newRow("como se muestra") << "1500.00" << qint64(150000);
        QTest::newRow("con blancos") << "  12 " << qint64(1200);
        QTest::newRow("medio centavo hacia arriba") << "0,005" << qint64(1);
        QTest::newRow("cero") << "0" << qint64(0);
        // A dot and a comma in one number is refused rather than read as a thousands separator.
        QTest::newRow("miles y coma") << "1.500,50" << qint64(-1);
        QTest::newRow("negativo") << "-5" << qint64(-1);
        QTest::newRow("vacío") << "" << qint64(-1);
        QTest::newRow("letras") << "mil" << qint64(-1);
        // Infinity, inf and NaN are refused like any other word, as is exponent notation on the
        // next row.
        QTest::newRow("infinito") << "Infinity" << qint64(-1);
        QTest::newRow("inf") << "inf" << qint64(-1);
        QTest::newRow("no es un número") << "NaN" << qint64(-1);
        QTest::newRow("exponente") << "1e30" << qint64(-1);
        QTest::newRow("centavos fuera de 64 bits") << "99999999999999999999" << qint64(-1);
        // 92233720368547759 times 100 is 9223372036854775900, just over the largest qint64,
        // 9223372036854775807. The bound is therefore checked after converting to cents.
        QTest::newRow("apenas fuera") << "92233720368547759" << qint64(-1);
    }
    void precioDelFormulario()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, centavos);
        ServicioFormEntrada e;
        // Blanks around the name are trimmed in the draft.
        e.nombre = QStringLiteral(" Pilates ");
        e.precio = texto;
        e.duracion = QStringLiteral("1");
        // The result is a variant holding either the error text or the draft. std::get throws if
        // the other alternative is held, which fails the row.
        const auto r = validarServicio(e);
        if (centavos < 0) {
            QCOMPARE(std::get<QString>(r), QStringLiteral("Escribí un precio válido."));
        } else {
            QCOMPARE(std::get<ServicioBorrador>(r).precio, centavos);
            QCOMPARE(std::get<ServicioBorrador>(r).nombre, QStringLiteral("Pilates"));
        }
    }

    // A duration or limit that is not a whole number becomes an empty optional rather than an
    // error: " 3x " leaves no duration, while " 15 " is trimmed to 15.
    void duracionYLimiteSonEnterosONada()
    {
        ServicioFormEntrada e;
        e.precio = QStringLiteral("100");
        e.duracion = QStringLiteral(" 3x ");
        e.unidad = QStringLiteral("dias");
        e.ingresos = QStringLiteral("8");
        e.periodo = QStringLiteral("semana");
        auto b = std::get<ServicioBorrador>(validarServicio(e));
        QVERIFY(!b.duracionCantidad);
        QVERIFY(!b.limiteIngresos);  // switch off: no limit
        QVERIFY(!b.limitePeriodo);
        e.duracion = QStringLiteral(" 15 ");
        // With limitar on, the count and the period pass through as given.
        e.limitar = true;
        b = std::get<ServicioBorrador>(validarServicio(e));
        QCOMPARE(b.duracionCantidad.value_or(-1), qint64(15));
        QCOMPARE(b.duracionUnidad, QStringLiteral("dias"));
        QCOMPARE(b.limiteIngresos.value_or(-1), qint64(8));
        QCOMPARE(b.limitePeriodo.value_or(QString()), QStringLiteral("semana"));
        // An empty count with the switch on still means no limit.
        e.ingresos = QStringLiteral("");
        QVERIFY(!std::get<ServicioBorrador>(validarServicio(e)).limiteIngresos);
    }

    // Both readers apply the same 64-bit bound, and so do negative amounts. A comma decimal is
    // read as cents: 10,5 gives 1050.
    void montosLeidosQueNoEntranEn64BitsSeRechazan()
    {
        QVERIFY(!leerMonto(QStringLiteral("99999999999999999999")));
        QVERIFY(!leerMontoLinea(QStringLiteral("99999999999999999999")));
        QVERIFY(!leerMonto(QStringLiteral("-99999999999999999999")));
        QCOMPARE(leerMonto(QStringLiteral("10,5")).value_or(-1), qint64(1050));
    }
};

static RegisterTest<TestServiciosModels> registro;
#include "test_servicios_models.moc"
