#pragma once
// The server calls of members. Members live on the server only: these calls
// have no offline path. Each returns the reply; failures throw ApiError
// (ParseError for a 2xx reply that is not JSON).

#include "models/socio_borrador.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QCoroTask>

class ApiClient;
class AppScope;

class SociosApiService {
public:
    explicit SociosApiService(ApiClient& api) : api_(api) {}
    explicit SociosApiService(AppScope& scope);

    // The body of POST /gimnasio/socios and PUT /gimnasio/socios/{id}: every
    // text field ("nombre", "dni", "sexo", "telefono", "email", "direccion",
    // "observaciones", "contacto_emergencia_nombre", "_telefono", "_vinculo")
    // as text or null, "fecha_nacimiento" (Y-MM-DD or null), "activo",
    // "porcentaje_descuento"; with the medical part also the nine medical
    // keys, "apto_medico_vence" and "consentimiento_salud" (absent without it).
    static QJsonObject cuerpo(const SocioBorrador& socio);

    // GET /gimnasio/socios?page=1, plus "search" when the text is not empty.
    QCoro::Task<QJsonValue> listar(QString search);
    // GET /gimnasio/socios/{id}.
    QCoro::Task<QJsonValue> ver(QString id);
    // POST /gimnasio/socios.
    QCoro::Task<QJsonValue> crear(QJsonObject body);
    // PUT /gimnasio/socios/{id}.
    QCoro::Task<QJsonValue> actualizar(QString id, QJsonObject body);
    // GET /gimnasio/socios/{id}/historial?page=1, as the reply's bytes: the
    // order of each entry's "cambios" is read from the text.
    QCoro::Task<QByteArray> historial(QString id);

private:
    ApiClient& api_;
};
