// Local data belongs to one business: which file each business gets, the
// database moving between them, the other businesses' queues shown apart,
// and a sync run that stops when the business changes under it.

#include "core/network/api_error.h"
#include "core/offline/negocios_locales.h"
#include "core/offline/operaciones_sin_sincronizar.h"
#include "offline_fixture.h"
#include "support/test_registry.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

namespace {

qint64 pendientes(AppDatabase& db)
{
    return runTask(
        db.batch([](DbTx& tx) { return tx.entero(QStringLiteral("SELECT COUNT(*) FROM operaciones_pendientes")); }));
}

}  // namespace

class TestNegociosLocales : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cadaNegocioTieneSuArchivo()
    {
        // Sign-ins in order, and the file each one uses.
        struct Caso {
            QString clave;
            QString nombre;
            QString archivo;
        };
        const QString hashNombre = negocios_locales::archivoPara(QStringLiteral("nombre:Gym Sur"));
        const QList<Caso> casos{
            {"t-1", "Atlas", "korvale.sqlite"},  // the first business keeps the original file
            {"t-2", "Fuerza Norte", "korvale-t-2.sqlite"},
            {"t-1", "Atlas Centro", "korvale.sqlite"},  // back to its own, renamed
            {"nombre:Gym Sur", "Gym Sur", hashNombre},  // no id: by name
            {"../../etc/x", "Raro", negocios_locales::archivoPara("../../etc/x")},
        };
        IndiceDeNegocios indice;
        for (const Caso& c : casos) QCOMPARE(indice.registrar(c.clave, c.nombre).archivo, c.archivo);
        QCOMPARE(indice.negocios.size(), 4);
        QCOMPARE(indice.negocios[0].nombre, QStringLiteral("Atlas Centro"));
        // A key that is not plain never reaches the file name.
        for (const QString& archivo : {hashNombre, negocios_locales::archivoPara("../../etc/x")}) {
            QVERIFY(archivo.startsWith("korvale-") && archivo.endsWith(".sqlite"));
            QVERIFY(!archivo.contains('/') && !archivo.contains(':') && !archivo.contains(' '));
        }
        QVERIFY(hashNombre != negocios_locales::archivoPara("nombre:Gym Norte"));

        // Written and read back unchanged; an entry naming any other path is dropped.
        QCOMPARE(IndiceDeNegocios::leer(indice.json()).negocios, indice.negocios);
        const QByteArray ajeno = R"({"negocios":[{"clave":"t-9","nombre":"X","archivo":"../../otro.sqlite"},)"
                                 R"({"clave":"t-3","nombre":"Y","archivo":"korvale-t-3.sqlite"}]})";
        const auto leido = IndiceDeNegocios::leer(ajeno).negocios;
        QCOMPARE(leido.size(), 1);
        QCOMPARE(leido[0].clave, QStringLiteral("t-3"));

        QCOMPARE(negocios_locales::clave(QStringLiteral("42"), QStringLiteral("Atlas")), QStringLiteral("42"));
        QCOMPARE(negocios_locales::clave(std::nullopt, QStringLiteral("Atlas")), QStringLiteral("nombre:Atlas"));
    }

    void laBaseSeMudaAlArchivoDelNegocio()
    {
        DbFixture f;
        NegociosLocales negocios(*f.db, f.dir.path());
        // korvale.sqlite made before businesses were told apart, with a queued sale.
        runTask(encolarOperacion(*f.db, "v-a", QDateTime::currentDateTime(), QJsonObject{{"id", "v-a"}},
                                 tipos_operacion::kCrearVenta));

        runTask(negocios.usar("t-a", "Atlas"));
        QCOMPARE(f.db->ruta(), f.dir.filePath("korvale.sqlite"));  // adopted by the first business
        QCOMPARE(pendientes(*f.db), 1);

        QSignalSpy cambios(f.db.get(), &AppDatabase::tablasCambiadas);
        const quint64 antes = f.db->generacion();
        runTask(negocios.usar("t-b", "Fuerza Norte"));
        QCOMPARE(f.db->ruta(), f.dir.filePath("korvale-t-b.sqlite"));
        QVERIFY(f.db->generacion() != antes);
        QCOMPARE(cambios.size(), 1);  // live queries read again
        QCOMPARE(pendientes(*f.db), 0);

        // Atlas's sale waits, shown with its name and no action.
        const auto otras = runTask(listarOperacionesDeOtrosNegocios(negocios));
        QCOMPARE(otras.size(), 1);
        QCOMPARE(otras[0].negocio, std::optional<QString>("Atlas"));
        QCOMPARE(otras[0].titulo, QStringLiteral("Venta"));

        // A new process reads the same record.
        NegociosLocales otraVez(*f.db, f.dir.path());
        runTask(otraVez.usar("t-a", "Atlas"));
        QCOMPARE(f.db->ruta(), f.dir.filePath("korvale.sqlite"));
        QCOMPARE(pendientes(*f.db), 1);
        QCOMPARE(runTask(listarOperacionesDeOtrosNegocios(otraVez)).size(), 0);
        QVERIFY(QFile::exists(f.dir.filePath(negocios_locales::kIndice)));
    }

    void laCorridaSeDetieneSiCambiaElNegocio()
    {
        SyncFixture f;
        // Two sales queued in business A; the server takes its time with the first.
        f.encolar("v-1", tipos_operacion::kCrearVenta, QJsonObject{{"id", "v-1"}});
        f.encolar("v-2", tipos_operacion::kCrearVenta, QJsonObject{{"id", "v-2"}});
        ScriptedReply lenta = ScriptedReply::json(201, QJsonObject{{"id", "v-1"}});
        lenta.delayMs = 400;
        f.server.enqueue("POST", "/ventas", lenta);
        f.server.always("POST", "/ventas", ScriptedReply::json(201, QJsonObject{}));
        f.server.always("GET", "/sync/pull", SyncFixture::pullReply("t"));

        QSignalSpy recibidas(&f.server, &ScriptedServer::requestReceived);
        bool terminada = false;
        QString error;
        auto corrida = [&]() -> QCoro::Task<void> {
            try {
                co_await f.sync.sincronizar();
            } catch (const AppError& e) {
                error = e.message();
            }
            terminada = true;
        };
        auto tarea = corrida();
        QVERIFY(recibidas.wait());
        // Another business signs in while the first sale is on its way.
        f.db->usarArchivo(f.dir.filePath("korvale-b.sqlite"));
        QTRY_VERIFY(terminada);

        QCOMPARE(error, SyncService::kOtroNegocio);
        QCOMPARE(f.server.requestsTo("/ventas").size(), 1);  // the second sale never went out
        QVERIFY(f.server.requestsTo("/sync/pull").isEmpty());
        // Nothing was written to B; A's queue is whole (the replay of a sale
        // the server already has changes nothing there).
        QCOMPARE(pendientes(*f.db), 0);
        AppDatabase a(f.ruta());
        QCOMPARE(pendientes(a), 2);
    }
};

static RegisterTest<TestNegociosLocales> registerTestNegociosLocales;
#include "test_negocios_locales.moc"
