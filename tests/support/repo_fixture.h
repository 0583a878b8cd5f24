#pragma once
// What a repository works over in tests: a temporary local database, the
// scripted server, a fake secure store holding device "dev-1" and the API
// client. Area fixtures add their API service and repository.

#include "core/network/api_client.h"
#include "core/offline/app_database.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/storage/secure_storage_service.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>

struct RepoBase {
    QTemporaryDir dir;
    AppDatabase db{dir.filePath(QStringLiteral("korvale.sqlite"))};
    ScriptedServer server;
    FakeSecureStore store;
    ApiClient api;
    SecureStorageService storage{store, nullptr};

    explicit RepoBase(ApiTimeouts timeouts = {std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)})
        : api(server.baseUrl(), timeouts)
    {
        store.values.insert(claves::kDeviceId, QStringLiteral("dev-1"));
    }

    // The orderly end of the client and the database (see AppScope::terminar):
    // a fixture whose objects may still wait for them when a test ends calls
    // it from its own destructor, while those objects still exist.
    void terminar()
    {
        terminarEnCurso([this] { return std::vector<TrabajoEnCurso*>{&api, &db}; });
    }

    template <class F> auto run(F fn) { return runTask(db.batch(std::move(fn))); }
    template <class Row> std::vector<Row> todas()
    {
        return run([](DbTx& tx) { return tx.seleccionar<Row>({}, {}, QStringLiteral("rowid")); });
    }
    static QJsonObject payload(const OperacionesPendiente& op)
    {
        return QJsonDocument::fromJson(op.payload.toUtf8()).object();
    }
};
