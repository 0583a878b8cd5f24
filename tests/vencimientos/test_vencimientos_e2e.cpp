// Expirations and the members' import against the real demo server: every
// row of both lists and the absentees reads into the models, and the example
// sheet the client saves is previewed and imported as one new member with a
// membership in force, then found as already loaded.

#include "core/network/api_client.h"
#include "models/importacion_socios_model.h"
#include "services/vencimientos_api_service.h"
#include "services/vencimientos_repository.h"
#include "support/coro_test.h"
#include "support/demo_server_process.h"
#include "support/test_registry.h"

#include <QDate>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// Runs the expirations lists, the absentees list, the members' import and the export against a
// demo server process, using the real ApiClient, VencimientosApiService and
// VencimientosRepository. The test logs in, sets the token on the client, checks that the list
// summaries match their rows, and checks the day limits the server reports. It then previews the
// generated example sheet, imports it, previews it again to find the member already loaded, and
// finally looks for the example row in the export.
class TestVencimientosE2E : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listasEImportacionContraElServidorDemo()
    {
        QTemporaryDir dir;
        // The checks below expect the example member to be new on the first import, so they depend
        // on the database file in this temporary directory not yet holding it.
        DemoServerProcess servidor(dir.filePath("demo.sqlite"), 0, true);
        // An invalid base URL means the server process did not start, so the test stops here.
        QVERIFY(servidor.base().isValid());
        ApiClient api(servidor.base());
        const QJsonObject body{{"email", "empleada@korvale.demo"},
                               {"password", "demo1234"},
                               {"device_name", "korvale"},
                               {"producto", "gimnasio"}};
        // The token from the login reply is set on the client before the repository is built on
        // it, and each later call goes through that client.
        api.setToken(runTask(api.post(QStringLiteral("/login"), body)).toObject().value("token").toString());
        VencimientosApiService vencimientosApi(api);
        VencimientosRepository repo(vencimientosApi);

        const VencimientosModel porVencer = runTask(repo.listar(VencimientosRepository::kPorVencer));
        const VencimientosModel vencidos = runTask(repo.listar(VencimientosRepository::kVencidos));
        // Each summary count must equal the number of rows returned.
        QCOMPARE(qsizetype(porVencer.porVencer), porVencer.data.size());
        QCOMPARE(qsizetype(vencidos.vencidos), vencidos.data.size());
        QCOMPARE(porVencer.avisoDias, qint64(5));
        QCOMPARE(vencidos.diasVencidos, qint64(30));
        QVERIFY(!porVencer.data.isEmpty() && !vencidos.data.isEmpty());
        // The demo server's warning window is 5 days, so every upcoming row is between 0 and 5
        // days from expiring.
        for (const VencimientoModel& v : porVencer.data) QVERIFY(v.diasRestantes >= 0 && v.diasRestantes <= 5);
        for (const VencimientoModel& v : vencidos.data) QVERIFY(v.vencido());
        const AusentesModel ausentes = runTask(repo.ausentes(14));
        QVERIFY(!ausentes.data.isEmpty());
        // Every absentee row has to meet the 14-day threshold that was asked for.
        for (const AusenteModel& a : ausentes.data) QVERIFY(a.diasAusente >= 14);

        const QByteArray planilla = planillaDeEjemploSocios(QDate::currentDate());
        // The last argument true asks for a preview.
        const ImportacionSociosModel previa = runTask(repo.importarSocios(planilla, "planilla_socios.csv", true));
        QCOMPARE(previa.nuevos, qint64(1));
        QCOMPARE(previa.conServicio, qint64(1));
        QCOMPARE(previa.cantidadErrores, qint64(0));
        QCOMPARE(previa.cantidadAvisos, qint64(0));
        QCOMPARE(runTask(repo.importarSocios(planilla, "planilla_socios.csv", true)).nuevos,
                 qint64(1));  // nothing written
        // The real import, with false, reports the same single new member that the previews
        // counted.
        QCOMPARE(runTask(repo.importarSocios(planilla, "planilla_socios.csv", false)).nuevos, qint64(1));
        const ImportacionSociosModel otraVez = runTask(repo.importarSocios(planilla, "planilla_socios.csv", true));
        // After the import, a fresh preview finds the member already loaded and none to add.
        QCOMPARE(otraVez.nuevos, qint64(0));
        QCOMPARE(otraVez.yaExistian, qint64(1));
        // The example row's name and DNI have to show up in the export as UTF-8 bytes.
        QVERIFY(runTask(repo.exportarSocios()).contains(QStringLiteral("Juan Pérez;30123456").toUtf8()));
    }
};

static RegisterTest<TestVencimientosE2E> registerTestVencimientosE2E;
#include "test_vencimientos_e2e.moc"
