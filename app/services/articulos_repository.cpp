#include "services/articulos_repository.h"

#include "core/network/api_error.h"
#include "core/offline/app_database.h"
#include "core/state/app_scope.h"
#include "services/articulos_api_service.h"

namespace {

ArticuloModel articuloDeRespuesta(const QJsonValue& reply)
{
    if (!reply.isObject()) throw ParseError(QStringLiteral("Artículo inválido."));
    return ArticuloModel::fromJson(reply.toObject());
}

// "%" and "_" typed by the user are searched as themselves.
QString patronLike(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

}  // namespace

ArticulosRepository::ArticulosRepository(ArticulosApiService& api, AppDatabase& db) : api_(api), db_(db) {}

ArticulosRepository::ArticulosRepository(AppScope& scope)
    : ArticulosRepository(scope.get<ArticulosApiService>(), scope.get<AppDatabase>())
{
}

QCoro::Task<ArticulosPage> ArticulosRepository::listar(std::optional<QString> search)
{
    QJsonValue reply;
    try {
        reply = co_await api_.listar(search);
    } catch (const ApiError& e) {
        if (e.hasReply()) throw;
        reply = QJsonValue(QJsonValue::Undefined);
    }
    if (reply.isUndefined()) co_return co_await listarOffline(search);
    co_return ArticulosPage::fromJson(reply, &ArticuloModel::fromJson);
}

QCoro::Task<ArticulosPage> ArticulosRepository::listarOffline(std::optional<QString> search)
{
    const QString texto = search.value_or(QString()).trimmed();
    const QDateTime ahora = QDateTime::currentDateTime();
    // The rows are read and turned into models on the database thread: a
    // broad search can match tens of thousands of articles. Captured by
    // reference: the lambda runs while this coroutine waits (and the
    // coroutine rule of docs/architecture.md allows no copy capture here).
    ArticulosPage page = co_await db_.batch([&texto, &ahora](DbTx& tx) {
        std::vector<LocalArticulo> filas;
        if (texto.isEmpty()) {
            filas = tx.seleccionar<LocalArticulo>();
        } else {
            const QString patron = patronLike(texto);
            filas = tx.seleccionar<LocalArticulo>(
                QStringLiteral("descripcion LIKE ?1 ESCAPE '\\' OR codigo_barras LIKE ?1 ESCAPE '\\' "
                               "OR codigo_interno LIKE ?1 ESCAPE '\\'"),
                {patron});
        }
        ArticulosPage pagina;
        pagina.currentPage = 1;
        pagina.lastPage = 1;
        pagina.sinConexion = true;
        pagina.data.reserve(static_cast<qsizetype>(filas.size()));
        for (const LocalArticulo& fila : filas) pagina.data.push_back(articuloModelFromLocal(fila, ahora));
        return pagina;
    });
    co_return page;
}

QCoro::Task<ArticuloModel> ArticulosRepository::ver(QString id)
{
    co_return articuloDeRespuesta(co_await api_.ver(std::move(id)));
}

QCoro::Task<ArticuloModel> ArticulosRepository::crear(ArticuloBorrador articulo)
{
    QJsonObject body = ArticulosApiService::cuerpo(articulo);
    co_return articuloDeRespuesta(co_await api_.crear(std::move(body)));
}

QCoro::Task<ArticuloModel> ArticulosRepository::actualizar(QString id, ArticuloBorrador articulo)
{
    QJsonObject body = ArticulosApiService::cuerpo(articulo);
    co_return articuloDeRespuesta(co_await api_.actualizar(std::move(id), std::move(body)));
}

QCoro::Task<std::optional<ProductoLookupResult>> ArticulosRepository::buscarPorCodigo(QString codigo)
{
    QJsonValue reply;
    try {
        reply = co_await api_.buscarPorCodigo(std::move(codigo));
    } catch (const ApiError& e) {
        if (e.hasReply() && e.status() == 404) reply = QJsonValue(QJsonValue::Undefined);
        else throw;
    }
    if (reply.isUndefined()) co_return std::nullopt;
    if (!reply.isObject()) throw ParseError(QStringLiteral("Respuesta de búsqueda de código inválida."));
    co_return ProductoLookupResult::fromJson(reply.toObject());
}

ArticuloModel articuloModelFromLocal(const LocalArticulo& row, const QDateTime& ahora)
{
    ArticuloModel a;
    a.id = row.id;
    a.descripcion = row.descripcion;
    a.codigoBarras = row.codigoBarras;
    a.marca = row.marca;
    a.rubro = row.rubro;
    a.imagenUrl = row.imagenUrl;
    a.precioCosto = row.precioCosto;
    a.precioVenta = row.precioVenta;
    a.precioPromocional = row.precioPromocional;
    a.promocionDesde = row.promocionDesde;
    a.promocionHasta = row.promocionHasta;
    a.stockActual = row.stockActual;
    a.stockMinimo = std::nullopt;
    a.alicuotaIva = 21.0;
    a.promocionVigente = promocionEnVigencia(row.precioPromocional, row.promocionDesde, row.promocionHasta, ahora);
    a.precioVigente = a.promocionVigente ? *row.precioPromocional : row.precioVenta;
    return a;
}
