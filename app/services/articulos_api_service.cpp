#include "services/articulos_api_service.h"

#include "core/network/api_client.h"
#include "core/network/ruta.h"
#include "core/state/app_scope.h"

namespace {

// "/articulos/{id}" and the paths below it.
QString rutaArticulo(const QString& id, QLatin1String debajo = {})
{
    return QStringLiteral("/articulos/") + ruta::segmento(id) + debajo;
}

QJsonValue textoONull(const std::optional<QString>& t)
{
    return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null);
}

QJsonValue fechaONull(const std::optional<QDate>& d)
{
    return d ? QJsonValue(d->toString(QStringLiteral("yyyy-MM-dd"))) : QJsonValue(QJsonValue::Null);
}

QJsonValue enteroONull(const std::optional<qint64>& v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}
}  // namespace

ArticulosApiService::ArticulosApiService(AppScope& scope) : api_(scope.get<ApiClient>()) {}

QJsonObject ArticulosApiService::cuerpo(const ArticuloBorrador& a)
{
    QJsonObject body;
    body.insert(QStringLiteral("descripcion"), a.descripcion);
    const auto opcional = [&body](const char* key, const std::optional<QString>& texto) {
        if (texto) body.insert(QLatin1String(key), *texto);
    };
    opcional("codigo_barras", a.codigoBarras);
    opcional("marca", a.marca);
    opcional("rubro", a.rubro);
    opcional("imagen_url", a.imagenUrl);
    body.insert(QStringLiteral("precio_costo"), a.precioCosto);
    body.insert(QStringLiteral("precio_venta"), a.precioVenta);
    body.insert(QStringLiteral("precio_promocional"), enteroONull(a.precioPromocional));
    body.insert(QStringLiteral("promocion_desde"), fechaONull(a.promocionDesde));
    body.insert(QStringLiteral("promocion_hasta"), fechaONull(a.promocionHasta));
    if (a.stockInicial) body.insert(QStringLiteral("stock_inicial"), *a.stockInicial);
    body.insert(QStringLiteral("stock_minimo"), enteroONull(a.stockMinimo));
    body.insert(QStringLiteral("alicuota_iva"), a.alicuotaIva);
    return body;
}

QCoro::Task<QJsonValue> ArticulosApiService::listar(std::optional<QString> search)
{
    QueryParams query;
    if (search && !search->isEmpty()) query.append({QStringLiteral("search"), *search});
    api_.sinEsperarSiNoResponde();  // an offline path follows
    co_return co_await api_.get(QStringLiteral("/articulos"), query);
}

QCoro::Task<QJsonValue> ArticulosApiService::ver(QString id)
{
    co_return co_await api_.get(rutaArticulo(id));
}

QCoro::Task<QJsonValue> ArticulosApiService::crear(QJsonObject body)
{
    co_return co_await api_.post(QStringLiteral("/articulos"), body);
}

QCoro::Task<QJsonValue> ArticulosApiService::actualizar(QString id, QJsonObject body)
{
    co_return co_await api_.put(rutaArticulo(id), body);
}

QCoro::Task<QJsonValue> ArticulosApiService::buscarPorCodigo(QString codigo)
{
    co_return co_await api_.get(QStringLiteral("/articulos/buscar-codigo/") + ruta::segmento(codigo));
}

QCoro::Task<QJsonValue> ArticulosApiService::ajustarStock(QString id, qint64 cantidad, QString nota)
{
    const QJsonObject body{{QStringLiteral("cantidad"), cantidad}, {QStringLiteral("nota"), nota}};
    co_return co_await api_.post(rutaArticulo(id, QLatin1String("/ajustar-stock")), body);
}

QCoro::Task<QJsonValue> ArticulosApiService::movimientos(QString id)
{
    co_return co_await api_.get(rutaArticulo(id, QLatin1String("/movimientos")));
}

QCoro::Task<QJsonValue> ArticulosApiService::actualizarPreciosMasivo(QString campo, std::optional<QString> marca,
                                                                     std::optional<QString> rubro, QString tipo,
                                                                     qint64 valor)
{
    const QJsonObject body{{QStringLiteral("marca"), textoONull(marca)},
                           {QStringLiteral("rubro"), textoONull(rubro)},
                           {QStringLiteral("campo"), campo},
                           {QStringLiteral("tipo"), tipo},
                           {QStringLiteral("valor"), valor}};
    co_return co_await api_.post(QStringLiteral("/articulos/actualizar-precios-masivo"), body);
}

QCoro::Task<QByteArray> ArticulosApiService::exportar()
{
    co_return co_await api_.getBytes(QStringLiteral("/articulos/exportar"));
}

QCoro::Task<QJsonValue> ArticulosApiService::importar(QByteArray bytes, QString fileName)
{
    MultipartField archivo;
    archivo.name = QStringLiteral("archivo");
    archivo.data = std::move(bytes);
    archivo.fileName = std::move(fileName);
    archivo.contentType = "text/csv";
    const QList<MultipartField> fields{archivo};
    co_return co_await api_.postMultipart(QStringLiteral("/articulos/importar"), fields);
}
