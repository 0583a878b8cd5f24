// The local database: schema as SQLite reports it, the upgrade from version 1,
// constraints, typed rows, batches and the table-changed notification.

#include "offline_fixture.h"

#include "core/offline/database_error.h"
#include "core/offline/operaciones_pendientes_count_provider.h"
#include "support/test_registry.h"

#include <SQLiteCpp/Database.h>

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

namespace {

// "name TYPE notnull default pk" per column, as PRAGMA table_info reports it.
QStringList columnasDe(DbFixture& f, const QString& tabla)
{
    QStringList out;
    f.run([&](DbTx& tx) {
        for (const auto& fila : tx.consultar(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk "
                                                            "FROM pragma_table_info(?) ORDER BY cid"),
                                             {tabla}))
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(valores::Tipo<QString>::de(fila[0]), valores::Tipo<QString>::de(fila[1]))
                       .arg(valores::Tipo<qint64>::de(fila[2]))
                       .arg(std::holds_alternative<std::monostate>(fila[3]) ? QStringLiteral("-")
                                                                            : valores::Tipo<QString>::de(fila[3]))
                       .arg(valores::Tipo<qint64>::de(fila[4]));
    });
    return out;
}

// SQLite reports a default expression without its outer parentheses.
const char* const kAhora = "strftime('%s', CURRENT_TIMESTAMP)";

}  // namespace

class TestAppDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void freshFileHasTheNineTables()
    {
        DbFixture f;
        QCOMPARE(runTask(f.db->versionDelEsquema()), 2);
        QStringList tablas;
        f.run([&](DbTx& tx) {
            for (const auto& fila : tx.consultar(
                     QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                    "AND name NOT LIKE 'local_articulos_busqueda%' ORDER BY rowid")))
                tablas << valores::Tipo<QString>::de(fila[0]);
        });
        QCOMPARE(tablas, tablasLocales());
        QCOMPARE(
            tablas,
            (QStringList{"local_articulos", "local_clientes", "local_cajas", "local_caja_movimientos", "local_ventas",
                         "local_venta_items", "sync_queue_items", "operaciones_pendientes", "sync_meta"}));
        QCOMPARE(f.entero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' "
                                         "AND name NOT LIKE 'sqlite_autoindex_%'")),
                 qint64(0));
        // Besides them, only the article search index (an FTS5 table and its triggers).
        QCOMPARE(f.entero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'local_articulos_busqueda' "
                                         "AND sql LIKE '%fts5%trigram%'")),
                 qint64(1));
        QCOMPARE(f.entero(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger'")), qint64(3));
        QCOMPARE(f.run([](DbTx& tx) { return tx.consultar(QStringLiteral("PRAGMA journal_mode")); })[0][0],
                 Valor(QStringLiteral("wal")));
    }

    void columns_data()
    {
        QTest::addColumn<QString>("tabla");
        QTest::addColumn<QStringList>("columnas");
        const QString now = QLatin1String(kAhora);
        QTest::newRow("local_articulos") << "local_articulos"
                                         << QStringList{"id TEXT 1 - 1",
                                                        "codigo_barras TEXT 0 - 0",
                                                        "codigo_interno TEXT 0 - 0",
                                                        "descripcion TEXT 1 - 0",
                                                        "marca TEXT 0 - 0",
                                                        "rubro TEXT 0 - 0",
                                                        "imagen_url TEXT 0 - 0",
                                                        "precio_costo INTEGER 1 - 0",
                                                        "precio_venta INTEGER 1 - 0",
                                                        "precio_promocional INTEGER 0 - 0",
                                                        "promocion_desde INTEGER 0 - 0",
                                                        "promocion_hasta INTEGER 0 - 0",
                                                        "activo INTEGER 1 1 0",
                                                        "stock_actual INTEGER 0 - 0",
                                                        "version INTEGER 1 1 0",
                                                        "pendiente_sync INTEGER 1 0 0"};
        QTest::newRow("local_clientes") << "local_clientes"
                                        << QStringList{"id TEXT 1 - 1",
                                                       "nombre TEXT 1 - 0",
                                                       "dni_cuit TEXT 0 - 0",
                                                       "condicion_iva TEXT 1 'consumidor_final' 0",
                                                       "direccion TEXT 0 - 0",
                                                       "telefono TEXT 0 - 0",
                                                       "email TEXT 0 - 0",
                                                       "zona TEXT 0 - 0",
                                                       "porcentaje_descuento INTEGER 1 0 0",
                                                       "activo INTEGER 1 1 0",
                                                       "limite_cuenta_corriente INTEGER 0 - 0",
                                                       "version INTEGER 1 1 0",
                                                       "pendiente_sync INTEGER 1 0 0"};
        QTest::newRow("local_cajas") << "local_cajas"
                                     << QStringList{"id TEXT 1 - 1",
                                                    "monto_inicial INTEGER 1 - 0",
                                                    "monto_final_declarado INTEGER 0 - 0",
                                                    "monto_final_calculado INTEGER 0 - 0",
                                                    "diferencia INTEGER 0 - 0",
                                                    "estado TEXT 1 - 0",
                                                    "device_id TEXT 1 - 0",
                                                    "nombre_dispositivo TEXT 0 - 0",
                                                    "ocurrida_en INTEGER 1 - 0",
                                                    "cerrada_en INTEGER 0 - 0",
                                                    "pendiente_sync INTEGER 1 0 0"};
        QTest::newRow("local_caja_movimientos") << "local_caja_movimientos"
                                                << QStringList{"id TEXT 1 - 1",
                                                               "caja_id TEXT 1 - 0",
                                                               "tipo TEXT 1 - 0",
                                                               "monto INTEGER 1 - 0",
                                                               "nota TEXT 1 - 0",
                                                               "ocurrida_en INTEGER 1 - 0",
                                                               "pendiente_sync INTEGER 1 0 0"};
        QTest::newRow("local_ventas") << "local_ventas"
                                      << QStringList{"id TEXT 1 - 1",
                                                     "numero INTEGER 0 - 0",
                                                     "cliente_id TEXT 0 - 0",
                                                     "forma_pago TEXT 1 - 0",
                                                     "tipo_comprobante TEXT 1 - 0",
                                                     "subtotal INTEGER 1 - 0",
                                                     "descuento INTEGER 1 - 0",
                                                     "total INTEGER 1 - 0",
                                                     "device_id TEXT 0 - 0",
                                                     "ocurrida_en INTEGER 1 - 0",
                                                     "pendiente_sync INTEGER 1 0 0"};
        QTest::newRow("local_venta_items")
            << "local_venta_items"
            << QStringList{"id TEXT 1 - 1",          "venta_id TEXT 1 - 0",           "articulo_id TEXT 1 - 0",
                           "cantidad INTEGER 1 - 0", "precio_unitario INTEGER 1 - 0", "subtotal INTEGER 1 - 0"};
        QTest::newRow("sync_queue_items") << "sync_queue_items"
                                          << QStringList{"id INTEGER 1 - 1",
                                                         "tabla TEXT 1 - 0",
                                                         "entidad_id TEXT 1 - 0",
                                                         "payload TEXT 1 - 0",
                                                         "creado_en INTEGER 1 " + now + " 0",
                                                         "intentos INTEGER 1 0 0"};
        QTest::newRow("operaciones_pendientes")
            << "operaciones_pendientes"
            << QStringList{"id INTEGER 1 - 1",       "tipo_operacion TEXT 1 - 0", "entidad_local_id TEXT 1 - 0",
                           "payload TEXT 1 - 0",     "ocurrida_en INTEGER 1 - 0", "creada_en INTEGER 1 " + now + " 0",
                           "intentos INTEGER 1 0 0", "ultimo_error TEXT 0 - 0",   "estado TEXT 1 'pendiente' 0"};
        QTest::newRow("sync_meta") << "sync_meta" << QStringList{"clave TEXT 1 - 1", "valor TEXT 1 - 0"};
    }
    void columns()
    {
        QFETCH(QString, tabla);
        QFETCH(QStringList, columnas);
        DbFixture f;
        QCOMPARE(columnasDe(f, tabla), columnas);
    }

    void autoincrementKeys()
    {
        DbFixture f;
        for (const char* t : {"sync_queue_items", "operaciones_pendientes"}) {
            const QString sql = valores::Tipo<QString>::de(f.run([&](DbTx& tx) {
                return tx.consultar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"),
                                    {QString::fromLatin1(t)});
            })[0][0]);
            QVERIFY2(sql.contains(QStringLiteral("PRIMARY KEY AUTOINCREMENT")), qPrintable(sql));
        }
    }

    void booleansOtherThanZeroOrOneAreRefused_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::newRow("articulos.activo")
            << "INSERT INTO local_articulos (id, descripcion, precio_costo, precio_venta, activo) VALUES ('a', 'x', 1, 1, %1)";
        QTest::newRow("articulos.pendiente_sync")
            << "INSERT INTO local_articulos (id, descripcion, precio_costo, precio_venta, pendiente_sync) VALUES ('a', 'x', 1, 1, %1)";
        QTest::newRow("clientes.activo") << "INSERT INTO local_clientes (id, nombre, activo) VALUES ('c', 'x', %1)";
        QTest::newRow("clientes.pendiente_sync")
            << "INSERT INTO local_clientes (id, nombre, pendiente_sync) VALUES ('c', 'x', %1)";
        QTest::newRow("cajas.pendiente_sync")
            << "INSERT INTO local_cajas (id, monto_inicial, estado, device_id, ocurrida_en, pendiente_sync) VALUES ('k', 1, 'abierta', 'd', 1, %1)";
        QTest::newRow("movimientos.pendiente_sync")
            << "INSERT INTO local_caja_movimientos (id, caja_id, tipo, monto, nota, ocurrida_en, pendiente_sync) VALUES ('m', 'k', 'ingreso', 1, '', 1, %1)";
        QTest::newRow("ventas.pendiente_sync")
            << "INSERT INTO local_ventas (id, forma_pago, tipo_comprobante, subtotal, descuento, total, ocurrida_en, pendiente_sync) VALUES ('v', 'efectivo', 'ticket', 1, 0, 1, 1, %1)";
    }
    void booleansOtherThanZeroOrOneAreRefused()
    {
        QFETCH(QString, insert);
        DbFixture f;
        for (const char* malo : {"2", "-1", "'si'"})
            QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                     f.run([&](DbTx& tx) { tx.ejecutar(insert.arg(QLatin1String(malo))); }));
        f.run([&](DbTx& tx) { tx.ejecutar(insert.arg(QStringLiteral("1"))); });
    }

    void version1FileIsUpgradedKeepingItsRows()
    {
        DbFixture f;
        f.db.reset();
        {
            // A file as version 1 left it: three tables, an article and the last pull.
            SQLite::Database raw(f.ruta().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            raw.exec(R"(CREATE TABLE "local_articulos" ("id" TEXT NOT NULL, "codigo_barras" TEXT NULL,
              "codigo_interno" TEXT NULL, "descripcion" TEXT NOT NULL, "marca" TEXT NULL, "rubro" TEXT NULL,
              "imagen_url" TEXT NULL, "precio_costo" INTEGER NOT NULL, "precio_venta" INTEGER NOT NULL,
              "precio_promocional" INTEGER NULL, "promocion_desde" INTEGER NULL, "promocion_hasta" INTEGER NULL,
              "activo" INTEGER NOT NULL DEFAULT 1 CHECK ("activo" IN (0, 1)), "stock_actual" INTEGER NULL,
              "version" INTEGER NOT NULL DEFAULT 1,
              "pendiente_sync" INTEGER NOT NULL DEFAULT 0 CHECK ("pendiente_sync" IN (0, 1)), PRIMARY KEY ("id")))");
            raw.exec(R"(CREATE TABLE "sync_queue_items" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
              "tabla" TEXT NOT NULL, "entidad_id" TEXT NOT NULL, "payload" TEXT NOT NULL,
              "creado_en" INTEGER NOT NULL DEFAULT (strftime('%s', CURRENT_TIMESTAMP)),
              "intentos" INTEGER NOT NULL DEFAULT 0))");
            raw.exec(
                R"(CREATE TABLE "sync_meta" ("clave" TEXT NOT NULL, "valor" TEXT NOT NULL, PRIMARY KEY ("clave")))");
            raw.exec("INSERT INTO local_articulos (id, descripcion, precio_costo, precio_venta, stock_actual) "
                     "VALUES ('a1', 'Agua 500', 100, 250, 7)");
            raw.exec("INSERT INTO sync_meta VALUES ('last_pull_at', '2026-01-02T03:04:05.678Z')");
            raw.exec("PRAGMA user_version = 1");
        }
        f.db = std::make_unique<AppDatabase>(f.ruta());
        QCOMPARE(runTask(f.db->versionDelEsquema()), 2);
        const auto arts = f.todas<LocalArticulo>();
        QCOMPARE(arts.size(), std::size_t(1));
        QCOMPARE(arts[0].descripcion, QStringLiteral("Agua 500"));
        QCOMPARE(arts[0].stockActual, std::optional<qint64>(7));
        QCOMPARE(f.todas<SyncMetaData>(), (std::vector<SyncMetaData>{{"last_pull_at", "2026-01-02T03:04:05.678Z"}}));
        QCOMPARE(f.entero(QStringLiteral(
                     "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                     "AND name NOT LIKE 'local_articulos_busqueda%'")),
                 qint64(9));
        QCOMPARE(columnasDe(f, QStringLiteral("local_clientes")).size(), 13);
    }

    void rowsRoundTripAndTimesAreTruncated()
    {
        DbFixture f;
        LocalCaja caja;
        caja.id = QStringLiteral("c-1");
        caja.montoInicial = 500000;
        caja.estado = QStringLiteral("abierta");
        caja.deviceId = QStringLiteral("dev");
        // Text keeps accents, characters outside the basic plane and an embedded NUL.
        caja.nombreDispositivo = QStringLiteral("Caja ñ 😀") + QChar(0) + QStringLiteral("x");
        caja.ocurridaEn = QDateTime::fromMSecsSinceEpoch(1767225600999, Qt::UTC);
        caja.pendienteSync = true;
        f.run([&](DbTx& tx) { tx.insertar(caja); });
        const auto leidas = f.todas<LocalCaja>();
        QCOMPARE(leidas.size(), std::size_t(1));
        QCOMPARE(leidas[0].ocurridaEn, QDateTime::fromSecsSinceEpoch(1767225600));
        QCOMPARE(leidas[0].ocurridaEn.timeSpec(), Qt::LocalTime);
        caja.ocurridaEn = QDateTime::fromSecsSinceEpoch(1767225600);
        QCOMPARE(leidas[0], caja);
        QVERIFY(leidas[0].toString().contains(QStringLiteral("nombre_dispositivo=\"Caja ñ 😀")));
    }

    void insertWithoutARequiredColumnIsRefusedBeforeSqlite()
    {
        DbFixture f;
        LocalCajasCompanion c;
        c.set(&LocalCaja::id, QStringLiteral("k"))
            .set(&LocalCaja::montoInicial, 1)
            .set(&LocalCaja::estado, QStringLiteral("abierta"))
            .set(&LocalCaja::ocurridaEn, QDateTime::currentDateTime());
        try {
            f.run([&](DbTx& tx) { tx.insertar(c); });
            QFAIL("the insert was accepted");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("device_id")), qPrintable(e.message()));
        }
        QCOMPARE(f.entero(QStringLiteral("SELECT COUNT(*) FROM local_cajas")), qint64(0));
    }

    void queuedOperationTakesItsDefaults()
    {
        DbFixture f;
        const qint64 antes = QDateTime::currentSecsSinceEpoch();
        runTask(encolarOperacion(*f.db, QStringLiteral("v-1"), QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC),
                                 QJsonObject{{"total", 100}}, QStringLiteral("crear_venta")));
        const qint64 despues = QDateTime::currentSecsSinceEpoch();
        const auto ops = f.todas<OperacionesPendiente>();
        QCOMPARE(ops.size(), std::size_t(1));
        QCOMPARE(ops[0].id, qint64(1));
        QCOMPARE(ops[0].intentos, qint64(0));
        QCOMPARE(ops[0].estado, QStringLiteral("pendiente"));
        QCOMPARE(ops[0].ultimoError, std::nullopt);
        QVERIFY(ops[0].creadaEn.toSecsSinceEpoch() >= antes && ops[0].creadaEn.toSecsSinceEpoch() <= despues);
        QCOMPARE(parseObj(ops[0].payload).value("ocurrida_en").toString(), QStringLiteral("2026-01-01T00:00:00.123Z"));
    }

    void batchIsAllOrNothing()
    {
        DbFixture f;
        LocalVenta v;
        v.id = QStringLiteral("v-1");
        v.formaPago = QStringLiteral("efectivo");
        v.tipoComprobante = QStringLiteral("ticket");
        v.ocurridaEn = QDateTime::currentDateTime();
        QVERIFY_THROWS_EXCEPTION(ParseError, f.run([&](DbTx& tx) {
            tx.insertar(v);
            encolarOperacion(tx, v.id, v.ocurridaEn, {}, QStringLiteral("crear_venta"));
            throw ParseError(QStringLiteral("falla a mitad"));
        }));
        QCOMPARE(f.entero(QStringLiteral("SELECT COUNT(*) FROM local_ventas")), qint64(0));
        QCOMPARE(f.entero(QStringLiteral("SELECT COUNT(*) FROM operaciones_pendientes")), qint64(0));
        f.run([&](DbTx& tx) {
            tx.insertar(v);
            encolarOperacion(tx, v.id, v.ocurridaEn, {}, QStringLiteral("crear_venta"));
        });
        QCOMPARE(f.entero(QStringLiteral("SELECT COUNT(*) FROM local_ventas")), qint64(1));
        QCOMPARE(f.entero(QStringLiteral("SELECT COUNT(*) FROM operaciones_pendientes")), qint64(1));
    }

    void selectOneFailsOnSeveralRowsAndUpdatesArePartial()
    {
        DbFixture f;
        f.run([&](DbTx& tx) {
            for (const char* id : {"k1", "k2"}) {
                LocalCaja c{id, 100, {}, {}, {}, "abierta", "dev", {}, QDateTime::currentDateTime(), {}, false};
                tx.insertar(c);
            }
        });
        QVERIFY_THROWS_EXCEPTION(DatabaseError, f.run([](DbTx& tx) {
            return tx.seleccionarUno<LocalCaja>(QStringLiteral("estado = 'abierta' AND device_id = ?"),
                                                {QStringLiteral("dev")});
        }));
        const int cambiadas = f.run([](DbTx& tx) {
            return tx.actualizar(LocalCajasCompanion()
                                     .set(&LocalCaja::estado, QStringLiteral("cerrada"))
                                     .set(&LocalCaja::montoFinalDeclarado, std::optional<qint64>(90)),
                                 QStringLiteral("id = ?"), {QStringLiteral("k1")});
        });
        QCOMPARE(cambiadas, 1);
        const auto k1 = f.run([](DbTx& tx) { return tx.seleccionarUno<LocalCaja>(QStringLiteral("id = 'k1'")); });
        QVERIFY(k1);
        QCOMPARE(k1->estado, QStringLiteral("cerrada"));
        QCOMPARE(k1->montoFinalDeclarado, std::optional<qint64>(90));
        QCOMPARE(k1->montoInicial, qint64(100));
    }

    void pendingCountFollowsTheQueueWithoutPolling()
    {
        DbFixture f;
        OperacionesPendientesCountProvider count(*f.db);
        QCOMPARE(runTask(count.future()).value(), 0);
        for (int i = 0; i < 3; ++i)
            runTask(encolarOperacion(*f.db, QString::number(i), QDateTime::currentDateTime(), {},
                                     QStringLiteral("crear_venta")));
        QTRY_COMPARE(count.value().valueOrNone(), std::optional<int>(3));
        f.run([](DbTx& tx) {
            tx.ejecutar(QStringLiteral("UPDATE operaciones_pendientes SET estado = 'fallida' WHERE id = 2"), {},
                        {QStringLiteral("operaciones_pendientes")});
        });
        QTRY_COMPARE(count.value().valueOrNone(), std::optional<int>(2));
    }

    void unopenableFileFailsWithDatabaseError()
    {
        // A folder that cannot exist: its parent is a plain file.
        QTemporaryFile file;
        QVERIFY(file.open());
        AppDatabase db(file.fileName() + QStringLiteral("/sub/korvale.sqlite"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(db.versionDelEsquema()));
    }

    void missingDocumentsFolderIsCreated()
    {
        QTemporaryDir dir;
        AppDatabase db(dir.filePath(QStringLiteral("Documents/korvale.sqlite")));
        QCOMPARE(runTask(db.versionDelEsquema()), AppDatabase::kSchemaVersion);
        QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("Documents/korvale.sqlite"))));
    }
};

static RegisterTest<TestAppDatabase> registerTestAppDatabase;
#include "test_app_database.moc"
