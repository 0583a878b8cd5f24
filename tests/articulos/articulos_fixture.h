/*
 * Builds the shared setup for the article tests. Entorno wires a scripted server, a fake platform
 * and a SQLite file in a temporary directory into one AppScope. Into that scope it registers an
 * ApiClient, the AppDatabase and a FakeShell whose signed-in user holds the permissions the test
 * passes in. articuloJson and pagina shape the replies that tests enqueue: one article object, and
 * a listing that is a single page.
 */
#pragma once
// A scope for the article tests: the scripted server, a temporary database,
// and a signed-in user whose permissions the test chooses.

#include "core/network/api_client.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/offline/app_database.h"
#include "core/state/app_scope.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/fake_shell.h"
#include "support/scripted_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace articulos_test {

inline UserModel usuario(QStringList permisos)
{
    UserModel u;
    u.id = "u1";
    u.name = "Empleada";
    u.email = "e@x.com";
    u.permissions = std::move(permisos);
    return u;
}

struct Entorno {
    ScriptedServer server;
    FakePlatform fake;
    QTemporaryDir dir;
    // Declared after server and fake so that both exist when the scope is built from them, since
    // members are constructed in declaration order.
    AppScope scope{*fake.platform(), server.baseUrl()};
    FakeShell* shell = nullptr;
    AppDatabase* db = nullptr;

    explicit Entorno(QStringList permisos = {"modificar_articulos"},
                     ApiTimeouts timeouts = {std::chrono::milliseconds(3000), std::chrono::milliseconds(3000)})
    {
        scope.set<ApiClient>(std::make_unique<ApiClient>(server.baseUrl(), timeouts));
        auto d = std::make_unique<AppDatabase>(dir.filePath("korvale.sqlite"));
        // db keeps a raw pointer while the scope takes ownership, so the pointer stays valid as
        // long as the Entorno lives.
        db = d.get();
        scope.set<AppDatabase>(std::move(d));
        auto s = std::make_unique<FakeShell>();
        s->user = usuario(std::move(permisos));
        shell = s.get();
        scope.set<SesionShell>(std::move(s));
    }
};

inline QJsonObject articuloJson(const QString& id, const QString& descripcion, qint64 venta = 150000,
                                QJsonObject extra = {})
{
    QJsonObject o{{"id", id}, {"descripcion", descripcion}, {"precio_costo", 100000}, {"precio_venta", venta}};
    // Keys in extra overwrite the defaults, e.g. {{"precio_costo", 1.5}} replaces 100000.
    for (auto it = extra.begin(); it != extra.end(); ++it) o.insert(it.key(), it.value());
    return o;
}

inline QJsonObject pagina(QJsonArray data)
{
    // Always one page: current_page and last_page are both 1, and total is the number of rows
    // given.
    return QJsonObject{{"data", data}, {"current_page", 1}, {"last_page", 1}, {"total", data.size()}};
}

}  // namespace articulos_test
