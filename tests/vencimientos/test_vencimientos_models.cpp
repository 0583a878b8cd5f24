// Expirations, absentees and the import report as the client reads and shows
// them: the term, expiry and visit texts, the required keys, and the example
// sheet's exact bytes.

#include "vencimientos_fixture.h"

#include "core/network/api_error.h"
#include "models/importacion_socios_model.h"
#include "models/vencimiento_model.h"
#include "support/test_registry.h"

#include <QDate>
#include <QtTest>

// Checks how the client parses and shows expirations, absentees and the import report. It covers
// the relative term text for a signed day count, the reformatting of expiry and visit dates, the
// ParseError on missing required keys, and the split between counted and listed errors. It also
// checks the exact bytes of the generated example sheet. Each test builds JSON with the fixture
// helpers and runs the models' fromJson directly, with no network.
class TestVencimientosModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Zero, 1 and -1 get their own words; other negatives read "hace N días" and other positives
    // "en N días".
    void plazoTexto_data()
    {
        QTest::addColumn<int>("dias");
        QTest::addColumn<QString>("texto");
        QTest::newRow("hoy") << 0 << "Vence hoy";
        QTest::newRow("mañana") << 1 << "Vence mañana";
        QTest::newRow("ayer") << -1 << "Venció ayer";
        QTest::newRow("hace 5") << -5 << "Venció hace 5 días";
        QTest::newRow("hace 2") << -2 << "Venció hace 2 días";
        QTest::newRow("en 2") << 2 << "Vence en 2 días";
    }
    void plazoTexto()
    {
        QFETCH(int, dias);
        QFETCH(QString, texto);
        QCOMPARE(VencimientoModel::fromJson(vencimientoJson("s1", "Ana", dias)).plazoTexto(), texto);
    }

    // Only a date with exactly three dash-separated parts is turned round, for example
    // "2026-03-12" to "12/03/2026"; any other shape passes through unchanged.
    void venceTexto_data()
    {
        QTest::addColumn<QString>("vence");
        QTest::addColumn<QString>("texto");
        QTest::newRow("tres partes") << "2026-03-12"
                                     << "12/03/2026";
        QTest::newRow("sin guiones") << "12/03/2026"
                                     << "12/03/2026";
        QTest::newRow("un guion") << "2026-03"
                                  << "2026-03";
        QTest::newRow("cuatro partes") << "2026-03-12-1"
                                       << "2026-03-12-1";
    }
    void venceTexto()
    {
        QFETCH(QString, vence);
        QFETCH(QString, texto);
        QJsonObject json = vencimientoJson("s1", "Ana", 3);
        json["vence"] = vence;
        QCOMPARE(VencimientoModel::fromJson(json).venceTexto(), texto);
    }

    void visitaTexto_data()
    {
        QTest::addColumn<QJsonValue>("ultima");
        QTest::addColumn<QString>("texto");
        QTest::newRow("vino") << QJsonValue("2026-02-20") << "Vino por última vez el 20/02/2026";
        // A null date and a string that is not a date both read as never having come.
        QTest::newRow("nunca vino") << QJsonValue(QJsonValue::Null) << "Todavía no vino";
        QTest::newRow("fecha rara") << QJsonValue("ayer") << "Todavía no vino";
    }
    void visitaTexto()
    {
        QFETCH(QJsonValue, ultima);
        QFETCH(QString, texto);
        QCOMPARE(AusenteModel::fromJson(ausenteJson("s1", "Ana", 20, ultima)).visitaTexto(), texto);
    }

    void leeElResumenYElAviso()
    {
        // Going by the checks below, the numeric arguments become porVencer, vencidos, avisoDias
        // and diasVencidos. The first row carries a link and a timestamp, and the second carries
        // neither.
        const VencimientosModel m = VencimientosModel::fromJson(vencimientosJson(
            QJsonArray{vencimientoJson("s1", "Ana", 0, "https://wa.me/549111?text=Hola", "2026-03-11T13:30:00Z"),
                       vencimientoJson("s2", "Beto", -3)},
            2, 7, 6, 30));
        QCOMPARE(m.data.size(), qsizetype(2));
        QCOMPARE(m.porVencer, qint64(2));
        QCOMPARE(m.vencidos, qint64(7));
        QCOMPARE(m.avisoDias, qint64(6));
        QCOMPARE(m.diasVencidos, qint64(30));
        // A row with a send timestamp counts as warned; one without does not.
        QVERIFY(m.data[0].avisoEnviado());
        QCOMPARE(m.data[0].whatsappUrl, std::optional<QString>("https://wa.me/549111?text=Hola"));
        QVERIFY(!m.data[1].avisoEnviado());
        QVERIFY(m.data[1].vencido());
        // A row without a link leaves whatsappUrl as an empty optional.
        QVERIFY(!m.data[1].whatsappUrl);
    }

    // A missing "resumen" object and a row missing "dias_restantes" each have to make fromJson
    // throw ParseError.
    void faltanClavesRequeridas_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QJsonObject sinResumen = vencimientosJson({}, 0, 0);
        sinResumen.remove("resumen");
        QTest::newRow("sin resumen") << sinResumen;
        QJsonObject sinDias = vencimientosJson(QJsonArray{vencimientoJson("s1", "Ana", 1)}, 1, 0);
        QJsonObject fila = sinDias["data"].toArray()[0].toObject();
        fila.remove("dias_restantes");
        sinDias["data"] = QJsonArray{fila};
        QTest::newRow("fila sin dias_restantes") << sinDias;
    }
    void faltanClavesRequeridas()
    {
        QFETCH(QJsonObject, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, VencimientosModel::fromJson(json));
    }

    void informeDeImportacion()
    {
        const ImportacionSociosModel m = ImportacionSociosModel::fromJson(informeJson(3, 1, 2, 120, 50, 1));
        QCOMPARE(m.nuevos, qint64(3));
        QCOMPARE(m.conServicio, qint64(1));
        QCOMPARE(m.yaExistian, qint64(2));
        QCOMPARE(m.cantidadErrores, qint64(120));
        // The error count, 120, is kept apart from the 50 rows actually listed; the first listed
        // row is row 2.
        QCOMPARE(m.errores.size(), qsizetype(50));
        QCOMPARE(m.errores[0].fila, qint64(2));
        QCOMPARE(m.errores[0].motivo, QStringLiteral("Falta el DNI."));
        QCOMPARE(m.cantidadAvisos, qint64(1));
        QCOMPARE(m.avisos.size(), qsizetype(1));
    }

    void planillaDeEjemplo()
    {
        const QByteArray esperado
            = QStringLiteral("\uFEFFnombre;dni;telefono;email;direccion;fecha_nacimiento;servicio;vence;"
                             "observaciones\r\n"
                             "Juan Pérez;30123456;11 5555-1234;juan.perez@correo.com;Av. Corrientes "
                             "1234;15/03/1990;Pase libre mensual;17/01/2027;\r\n")
                  .toUtf8();
        // For 17/12/2026 the example expiry is 17/01/2027, one month later. The sheet starts with
        // a byte-order mark, ends lines with CRLF and leaves the last field empty.
        const QByteArray planilla = planillaDeEjemploSocios(QDate(2026, 12, 17));
        QCOMPARE(planilla, esperado);
        QVERIFY(planilla.startsWith("\xEF\xBB\xBF"));
    }
};

static RegisterTest<TestVencimientosModels> registerTestVencimientosModels;
#include "test_vencimientos_models.moc"
