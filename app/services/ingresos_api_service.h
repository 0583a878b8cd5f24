#pragma once
// The server calls of check-in. The kiosk's own calls carry the header
// "X-Tablet-Token" and no user's sign-in: they go through a client of their
// own that never holds a bearer token, even while a user's sign-in is
// restored in the background. Activating a tablet is the signed-in user's
// call. Failures throw ApiError (ParseError for a 2xx reply that is not JSON).

#include "core/state/trabajo_en_curso.h"
#include "models/gimnasio_config_model.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QCoroTask>

#include <memory>
#include <optional>

class ApiClient;
class AppScope;

// The kiosk's own client ends with the scope like the shared one.
class IngresosApiService : public TrabajoEnCurso {
public:
    explicit IngresosApiService(ApiClient& api);
    explicit IngresosApiService(AppScope& scope);
    ~IngresosApiService() override;

    bool hayEnCurso() const override;
    void cancelarEnCurso() override;

    // POST /gimnasio/tablets {"nombre": "Recepción"}, as the signed-in user.
    QCoro::Task<QJsonValue> activarTablet();
    // GET /gimnasio/tablet/marca.
    QCoro::Task<QJsonValue> marca(QString tabletToken);
    // POST /gimnasio/tablet/verificar {"dni": dni}.
    QCoro::Task<QJsonValue> verificar(QString tabletToken, QString dni);
    // POST /gimnasio/tablet/salir {"email": email, "password": password}.
    QCoro::Task<QJsonValue> salir(QString tabletToken, QString email, QString password);

    // The staff's calls, as the signed-in user.
    // GET /gimnasio/ingresos?filtro=<filtro>[&fecha=YYYY-MM-DD]: fecha only for a past day.
    QCoro::Task<QJsonValue> ingresos(std::optional<QDate> fecha, QString filtro);
    // POST /gimnasio/socios/{socioId}/dejar-pasar, {"nota": nota} or {} when nota is empty.
    QCoro::Task<QJsonValue> dejarPasar(QString socioId, QString nota);
    // GET /gimnasio/socios/{socioId}/ingresos?page=<page>.
    QCoro::Task<QJsonValue> ingresosDeSocio(QString socioId, int page);
    // GET /gimnasio/tablets.
    QCoro::Task<QJsonValue> tablets();
    // DELETE /gimnasio/tablets/{id}.
    QCoro::Task<QJsonValue> revocarTablet(QString id);
    // GET /gimnasio/configuracion.
    QCoro::Task<QJsonValue> configuracion();
    // PUT /gimnasio/configuracion {"tolerancia_dias", "aviso_dias", "avisos_whatsapp"}.
    QCoro::Task<QJsonValue> guardarConfiguracion(GimnasioConfigModel config);
    // GET /gimnasio/auditoria?page=<page>[&entidad=<entidad>], as the reply's
    // bytes: the order of each entry's "cambios" matters.
    QCoro::Task<QByteArray> auditoria(std::optional<QString> entidad, int page);

    // The body of dejarPasar.
    static QJsonObject cuerpoDejarPasar(const QString& nota);
    // The body of guardarConfiguracion.
    static QJsonObject cuerpo(const GimnasioConfigModel& config);

private:
    ApiClient& api_;
    // Same server and time-outs as api_, never a bearer token.
    std::unique_ptr<ApiClient> kiosco_;
};
