/*
 * Builds service and membership objects shaped like the server's replies, and a fixture that puts
 * the services repository on the base fixture's client. The repository reaches the client only
 * through the API service, so the fixture builds the client first, then the API service, then the
 * repository.
 */
#pragma once
// Services and memberships over the scripted server: replies as the server
// sends them and the repository with its API service.

#include "services/servicios_api_service.h"
#include "services/servicios_repository.h"
#include "support/repo_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

// Limit and period default to JSON null, which the model reads as unlimited entry. Duration is
// always one month, whatever the other arguments.
inline QJsonObject servicioJson(const QString& id, const QString& nombre, qint64 precio = 2800000,
                                QJsonValue limite = QJsonValue::Null, QJsonValue periodo = QJsonValue::Null,
                                bool activo = true)
{
    return QJsonObject{{"id", id},
                       {"nombre", nombre},
                       {"precio", precio},
                       {"duracion_cantidad", 1},
                       {"duracion_unidad", "meses"},
                       {"activo", activo},
                       {"limite_ingresos", limite},
                       {"limite_periodo", periodo}};
}

// Dates and price are fixed, so only estado, vigente, dias and congelada decide which state a test
// sees. A null congelada means the membership is not frozen.
inline QJsonObject membresiaJson(const QString& id, const QString& servicio, bool vigente, qint64 dias,
                                 const QString& estado = QStringLiteral("activa"),
                                 QJsonValue congelada = QJsonValue::Null)
{
    return QJsonObject{{"id", id},
                       {"servicio_nombre", servicio},
                       {"precio", 2800000},
                       {"inicio", "2026-03-01"},
                       {"vence", "2026-03-31"},
                       {"estado", estado},
                       {"vigente", vigente},
                       {"dias_restantes", dias},
                       {"congelada_desde", congelada}};
}

struct ServiciosRepoFixture : RepoBase {
    // Members are built after the base and in declaration order, so api exists before serviciosApi
    // takes it, and serviciosApi exists before repo. Reordering these lines would hand over
    // objects that are not yet constructed.
    ServiciosApiService serviciosApi{api};
    ServiciosRepository repo{serviciosApi};
};
