#include "services/socios_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"
#include "models/socio_model.h"

namespace {

// "/gimnasio/socios/{id}" and the paths below it.
QString rutaSocio(const QString& id, QLatin1String debajo = {})
{
    return QStringLiteral("/gimnasio/socios/") + ruta::segmento(id) + debajo;
}

QJsonValue textoONull(const std::optional<QString>& t)
{
    return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null);
}

// Year as a plain number, month and day with two digits.
QJsonValue fechaONull(const std::optional<QDate>& d)
{
    if (!d) return QJsonValue(QJsonValue::Null);
    return QStringLiteral("%1-%2-%3")
        .arg(d->year())
        .arg(d->month(), 2, 10, QLatin1Char('0'))
        .arg(d->day(), 2, 10, QLatin1Char('0'));
}

}  // namespace

SociosApiService::SociosApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QJsonObject SociosApiService::cuerpo(const SocioBorrador& s)
{
    QJsonObject body{
        {QStringLiteral("nombre"), textoONull(s.nombre)},
        {QStringLiteral("dni"), textoONull(s.dni)},
        {QStringLiteral("sexo"), textoONull(s.sexo)},
        {QStringLiteral("telefono"), textoONull(s.telefono)},
        {QStringLiteral("email"), textoONull(s.email)},
        {QStringLiteral("direccion"), textoONull(s.direccion)},
        {QStringLiteral("observaciones"), textoONull(s.observaciones)},
        {QStringLiteral("contacto_emergencia_nombre"), textoONull(s.contactoEmergenciaNombre)},
        {QStringLiteral("contacto_emergencia_telefono"), textoONull(s.contactoEmergenciaTelefono)},
        {QStringLiteral("contacto_emergencia_vinculo"), textoONull(s.contactoEmergenciaVinculo)},
        {QStringLiteral("fecha_nacimiento"), fechaONull(s.fechaNacimiento)},
        {QStringLiteral("activo"), s.activo},
        {QStringLiteral("porcentaje_descuento"), s.porcentajeDescuento},
    };
    if (s.fichaMedica) {
        const auto& campos = SocioMedicosModel::campos();
        for (qsizetype i = 0; i < campos.size(); ++i)
            body.insert(QLatin1String(campos[i].clave), textoONull(s.fichaMedica->medicos[std::size_t(i)]));
        body.insert(QStringLiteral("apto_medico_vence"), fechaONull(s.fichaMedica->aptoMedicoVence));
        body.insert(QStringLiteral("consentimiento_salud"), s.fichaMedica->consentimientoSalud);
    }
    return body;
}

QCoro::Task<QJsonValue> SociosApiService::listar(QString search)
{
    QueryParams query{{QStringLiteral("page"), QStringLiteral("1")}};
    if (!search.isEmpty()) query.append({QStringLiteral("search"), search});
    co_return co_await api_.get(QStringLiteral("/gimnasio/socios"), query);
}

QCoro::Task<QJsonValue> SociosApiService::ver(QString id)
{
    co_return co_await api_.get(rutaSocio(id));
}

QCoro::Task<QJsonValue> SociosApiService::crear(QJsonObject body)
{
    co_return co_await api_.post(QStringLiteral("/gimnasio/socios"), body);
}

QCoro::Task<QJsonValue> SociosApiService::actualizar(QString id, QJsonObject body)
{
    co_return co_await api_.put(rutaSocio(id), body);
}

QCoro::Task<QByteArray> SociosApiService::historial(QString id)
{
    const QueryParams query{{QStringLiteral("page"), QStringLiteral("1")}};
    co_return co_await api_.getBytes(rutaSocio(id, QLatin1String("/historial")), query);
}
