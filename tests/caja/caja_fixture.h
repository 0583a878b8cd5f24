#pragma once
// The cash repository over the scripted server and a temporary database.

#include "core/network/api_client.h"
#include "core/offline/app_database.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/storage/secure_storage_service.h"
#include "services/caja_api_service.h"
#include "services/caja_repository.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

inline QJsonObject cajaJson(const QString& id, const QString& estado = QStringLiteral("abierta"))
{
    return QJsonObject{{"id", id}, {"monto_inicial", 100000}, {"estado", estado}};
}

inline QJsonObject resumenJson(qint64 efectivo)
{
    return QJsonObject{{"monto_inicial", 100000}, {"ventas", 0},           {"ingresos", 0},
                       {"retiros", 0},            {"total_efectivo", efectivo}, {"total_tarjeta", 0}};
}

struct CajaFixture {
    QTemporaryDir dir;
    AppDatabase db{dir.filePath(QStringLiteral("korvale.sqlite"))};
    ScriptedServer server;
    FakeSecureStore store;
    ApiClient api{server.baseUrl(), ApiTimeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)}};
    SecureStorageService storage{store, nullptr};
    CajaApiService cajaApi{api};
    CajaRepository repo{cajaApi, storage, db};

    CajaFixture() { store.values.insert(claves::kDeviceId, QStringLiteral("dev-1")); }

    template <class F>
    auto run(F fn) { return runTask(db.batch(std::move(fn))); }
    template <class Row>
    std::vector<Row> todas()
    {
        return run([](DbTx& tx) { return tx.seleccionar<Row>({}, {}, QStringLiteral("rowid")); });
    }
    std::vector<OperacionesPendiente> cola() { return todas<OperacionesPendiente>(); }
    static QJsonObject payload(const OperacionesPendiente& op)
    {
        return QJsonDocument::fromJson(op.payload.toUtf8()).object();
    }
    void insertarCajaLocal(const QString& id, const QString& device = QStringLiteral("dev-1"))
    {
        LocalCaja c;
        c.id = id;
        c.montoInicial = 200000;
        c.estado = QStringLiteral("abierta");
        c.deviceId = device;
        c.nombreDispositivo = QStringLiteral("Mostrador 2");
        c.ocurridaEn = QDateTime::currentDateTime();
        c.pendienteSync = true;
        run([&](DbTx& tx) { tx.insertar(c); });
    }
    // Every write to the queue fails from now on.
    void romperCola()
    {
        run([](DbTx& tx) {
            tx.ejecutar(QStringLiteral("CREATE TRIGGER romper_cola BEFORE INSERT ON operaciones_pendientes "
                                       "BEGIN SELECT RAISE(ABORT, 'cola rota'); END"));
        });
    }
};
