#pragma once
// Members over the scripted server: replies as the server sends them, the
// repository with its API service, and a whole app scope for the screens.

#include "services/socios_api_service.h"
#include "services/socios_repository.h"
#include "support/fake_shell.h"
#include "support/repo_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

inline QJsonObject socioJson(const QString& id, const QString& nombre, const QString& dni = QStringLiteral("30111222"))
{
    return QJsonObject{{"id", id}, {"nombre", nombre}, {"dni", dni}, {"activo", true}};
}

inline QJsonObject paginaDe(const QJsonArray& data)
{
    return QJsonObject{{"data", data}, {"current_page", 1}, {"last_page", 1}, {"total", data.size()}};
}

struct SociosRepoFixture : RepoBase {
    SociosApiService sociosApi{api};
    SociosRepository repo{sociosApi};
};
