#pragma once
// Routines over the scripted server: replies as the server sends them, the
// repository with its API service, and a whole app scope for the screens.

#include "core/navigation/navigator.h"
#include "services/rutinas_api_service.h"
#include "services/rutinas_repository.h"
#include "support/fake_shell.h"
#include "support/repo_fixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

inline QJsonObject itemJson(int dia, const QString& nombre, const QString& codigo = {})
{
    QJsonObject o{{"dia", dia}, {"nombre", nombre}};
    if (!codigo.isEmpty()) o.insert("ejercicio_codigo", codigo);
    return o;
}

inline QJsonObject rutinaJson(const QString& id, const QString& nombre, const QJsonArray& items = {})
{
    return QJsonObject{{"id", id}, {"nombre", nombre}, {"items", items}};
}

inline QJsonObject propioJson(const QString& id, const QString& nombre, const QJsonValue& grupo = QJsonValue::Null,
                              bool imagen = false)
{
    return QJsonObject{{"id", id}, {"nombre", nombre}, {"grupo", grupo}, {"tiene_imagen", imagen}};
}

struct RutinasRepoFixture : RepoBase {
    RutinasApiService rutinasApi{api};
    RutinasRepository repo{rutinasApi};
};

// Screens over a whole app scope, pushed on a shown navigator.
struct Pantallas : ScopeFixture {
    Navigator nav;

    explicit Pantallas(std::optional<UserModel> user = usuarioCon(true, {})) : ScopeFixture(std::move(user))
    {
        nav.resize(1200, 900);
        nav.show();
        // Keys reach the shortcuts of an active window only.
        if (!QTest::qWaitForWindowActive(&nav)) qWarning("the test window did not become active");
    }
    template <class S> S* abrir(S* pantalla)
    {
        nav.push(pantalla);
        return pantalla;
    }
};

template <class T> T* hijo(QWidget* w, const QString& nombre)
{
    return w->findChild<T*>(nombre);
}
