#pragma once
// The server calls of routines and own exercises. Routines live on the server
// only: these calls have no offline path. Each returns the reply; failures
// throw ApiError (ParseError for a 2xx reply that is not JSON).

#include "models/rutina_borrador.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QCoroTask>

#include <optional>

class ApiClient;
class AppScope;

// A photo chosen for an own exercise: its bytes and the chosen file's name.
struct FotoEjercicio {
    QByteArray bytes;
    QString nombreArchivo;
};

class RutinasApiService {
public:
    explicit RutinasApiService(ApiClient& api) : api_(api) {}
    explicit RutinasApiService(AppScope& scope);

    // The body of a routine: "nombre", "objetivo", "notas" and "items", each
    // item with "dia", "nombre", "ejercicio_codigo", "ejercicio_id", "grupo",
    // "series", "repeticiones", "peso", "descanso", "notas" (null when none).
    static QJsonObject cuerpo(const RutinaNueva& rutina);

    // GET /gimnasio/socios/{socioId}/rutinas.
    QCoro::Task<QJsonValue> delSocio(QString socioId);
    // GET /gimnasio/rutinas/{id}.
    QCoro::Task<QJsonValue> ver(QString id);
    // POST /gimnasio/socios/{socioId}/rutinas.
    QCoro::Task<QJsonValue> crear(QString socioId, QJsonObject body);
    // PUT /gimnasio/rutinas/{id}.
    QCoro::Task<QJsonValue> actualizar(QString id, QJsonObject body);
    // DELETE /gimnasio/rutinas/{id}; the reply is not read.
    QCoro::Task<> eliminar(QString id);
    // POST /gimnasio/rutinas/{id}/enlace, no body: "enlace" and "whatsapp".
    QCoro::Task<QJsonValue> enlace(QString id);
    // GET /gimnasio/ejercicios.
    QCoro::Task<QJsonValue> ejerciciosPropios();
    // POST /gimnasio/ejercicios, multipart: "nombre"; "grupo" only when
    // given; the file part "imagen" only with a photo, named by the photo's
    // cleaned file name ("ejercicio.jpg" when none is left).
    QCoro::Task<QJsonValue> crearEjercicio(QString nombre, std::optional<QString> grupo,
                                           std::optional<FotoEjercicio> foto);
    // GET /gimnasio/ejercicios/{id}/imagen: the photo's bytes.
    QCoro::Task<QByteArray> imagenEjercicio(QString id);

private:
    ApiClient& api_;
};
