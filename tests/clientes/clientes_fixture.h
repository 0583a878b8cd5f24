#pragma once
// The customer repository over the scripted server and a temporary database,
// and a whole app scope for the customer widgets.

#include "core/navigation/sesion_shell.h"
#include "core/network/api_client.h"
#include "core/offline/app_database.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "services/clientes_api_service.h"
#include "services/clientes_repository.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

inline QJsonObject clienteJson(const QString& id, const QString& nombre, const QString& dni = {})
{
    QJsonObject o{{"id", id}, {"nombre", nombre}, {"condicion_iva", "consumidor_final"},
                  {"porcentaje_descuento", 0}, {"activo", true}};
    o.insert("dni_cuit", dni.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(dni));
    return o;
}

inline QJsonObject pagina(const QJsonArray& data)
{
    return QJsonObject{{"data", data}, {"current_page", 1}, {"last_page", 1}, {"total", data.size()}};
}

struct RepoFixture {
    QTemporaryDir dir;
    AppDatabase db{dir.filePath(QStringLiteral("korvale.sqlite"))};
    ScriptedServer server;
    FakeSecureStore store;
    ApiClient api{server.baseUrl(), ApiTimeouts{std::chrono::milliseconds(2000), std::chrono::milliseconds(2000)}};
    SecureStorageService storage{store, nullptr};
    ClientesApiService clientesApi{api};
    ClientesRepository repo{clientesApi, db, storage};

    RepoFixture() { store.values.insert(claves::kDeviceId, QStringLiteral("dev-1")); }

    template <class F>
    auto run(F fn) { return runTask(db.batch(std::move(fn))); }
    template <class Row>
    std::vector<Row> todas()
    {
        return run([](DbTx& tx) { return tx.seleccionar<Row>({}, {}, QStringLiteral("rowid")); });
    }
    static QJsonObject payload(const OperacionesPendiente& op)
    {
        return QJsonDocument::fromJson(op.payload.toUtf8()).object();
    }
};

inline UserModel usuarioCon(bool owner, QStringList permisos)
{
    UserModel u;
    u.id = "u";
    u.name = "Lucía Fernández";
    u.email = "l@x.com";
    if (owner) u.roles = {"admin_comercio"};
    u.permissions = std::move(permisos);
    u.nombreComercio = "Gimnasio Atlas";
    return u;
}

class FakeShell final : public SesionShell {
public:
    std::optional<UserModel> user;
    std::optional<UserModel> usuario() override { return user; }
    bool sinUsuario() override { return !user; }
    void cerrarSesion() override {}
    QWidget* pantallaDeSeccion(AppSection) override { return new QWidget; }
    QWidget* pantallaInicio() override { return new QWidget; }
    QWidget* pantallaLogin() override { return new QWidget; }
    QWidget* pantallaContrato(const QString&) override { return new QWidget; }
};

// A whole app scope over the scripted server, with a signed-in user.
struct ScopeFixture {
    ScriptedServer server;
    FakePlatform fake;
    AppScope scope{*fake.platform(), server.baseUrl()};
    FakeShell* shell;

    explicit ScopeFixture(std::optional<UserModel> user = usuarioCon(true, {}))
    {
        fake.store.values.insert(claves::kDeviceId, QStringLiteral("dev-1"));
        auto s = std::make_unique<FakeShell>();
        s->user = std::move(user);
        shell = s.get();
        scope.set<SesionShell>(std::move(s));
    }
};
