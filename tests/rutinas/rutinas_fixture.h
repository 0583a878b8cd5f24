#pragma once
// Routines over the scripted server: replies as the server sends them, the
// repository with its API service, and a whole app scope for the screens.

#include "services/rutinas_api_service.h"
#include "services/rutinas_repository.h"
#include "support/fake_shell.h"
#include "support/repo_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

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
