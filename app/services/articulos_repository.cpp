#include "services/articulos_repository.h"

#include "core/network/api_error.h"
#include "core/offline/app_database.h"
#include "core/offline/indice_articulos.h"
#include "core/offline/local_rows.h"
#include "core/state/app_scope.h"
#include "services/articulos_api_service.h"

#include <algorithm>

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

// The listing's rule on the three searched columns of `tabla` (or unqualified).
QString coincide(const QString& tabla)
{
    const QString p = tabla.isEmpty() ? QString() : QLatin1Char('"') + tabla + QStringLiteral("\".");
    return QStringLiteral("(%1descripcion LIKE ?3 ESCAPE '\\' OR %1codigo_barras LIKE ?3 ESCAPE '\\' "
                          "OR %1codigo_interno LIKE ?3 ESCAPE '\\')")
        .arg(p);
}

const QString kHayIndice
    = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = '%1'").arg(QLatin1String(kIndiceArticulos));

// The rows of the search index joined to theirs, read in the index's rowid
// order (the plain scan's order), so SQLite can stop at the limit.
QString sqlIndexada()
{
    const QString indice = QLatin1String(kIndiceArticulos);
    QString cols;
    for (const char* c : nombresDe<LocalArticulo>()) {
        if (!cols.isEmpty()) cols += QLatin1Char(',');
        cols += QStringLiteral("\"local_articulos\".\"%1\"").arg(QLatin1String(c));
    }
    return QStringLiteral("SELECT %1 FROM \"%2\" JOIN \"local_articulos\" ON \"local_articulos\".rowid = \"%2\".rowid "
                          "WHERE \"%2\" MATCH ?4 AND %3 ORDER BY \"%2\".rowid LIMIT ?1 OFFSET ?2")
        .arg(cols, indice, coincide(QStringLiteral("local_articulos")));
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
    if (reply.isUndefined()) co_return co_await listarOffline(search, 0, kTramoOffline);
    co_return ArticulosPage::fromJson(reply, &ArticuloModel::fromJson);
}

QCoro::Task<ArticulosPage> ArticulosRepository::listarOffline(std::optional<QString> search, int desde, int limite)
{
    const QString texto = search.value_or(QString()).trimmed();
    const QDateTime ahora = QDateTime::currentDateTime();
    desde = std::max(0, desde);
    limite = std::max(0, limite);
    // The rows are read and turned into models on the database thread.
    // Captured by reference: the lambda runs while this coroutine waits (and
    // the coroutine rule of docs/architecture.md allows no copy capture here).
    ArticulosPage page = co_await db_.batch([&texto, &ahora, &desde, &limite](DbTx& tx) {
        // One row more than asked tells whether more follow.
        const Parametros tramo{limite > 0 ? qint64(limite) + 1 : qint64(-1), qint64(desde)};
        std::vector<LocalArticulo> filas;
        if (texto.isEmpty()) {
            filas = tx.seleccionar<LocalArticulo>({}, tramo, QStringLiteral("rowid LIMIT ?1 OFFSET ?2"));
        } else if (texto.toUcs4().size() >= 3 && tx.entero(kHayIndice) > 0) {
            // The trigram index proposes the rows holding the text (any
            // letter case), in rowid order, and the LIKE keeps exactly the
            // rows the plain scan keeps; the reading stops at the limit.
            QString frase = texto;
            frase.replace(QLatin1Char('"'), QLatin1String("\"\""));
            Parametros params = tramo;
            params.push_back(patronLike(texto));
            params.push_back(QLatin1Char('"') + frase + QLatin1Char('"'));
            tx.consultarFilas(sqlIndexada(), params,
                              [&filas](const std::vector<Valor>& f) { filas.push_back(filaDe<LocalArticulo>(f)); });
        } else {
            // Shorter text: the scan in rowid order stops at the limit.
            Parametros params = tramo;
            params.push_back(patronLike(texto));
            filas = tx.seleccionar<LocalArticulo>(coincide(QString()), params,
                                                  QStringLiteral("rowid LIMIT ?1 OFFSET ?2"));
        }
        ArticulosPage pagina;
        pagina.sinConexion = true;
        pagina.currentPage = limite > 0 ? desde / limite + 1 : 1;
        const bool hayMas = limite > 0 && filas.size() > std::size_t(limite);
        if (hayMas) filas.pop_back();
        pagina.lastPage = hayMas ? pagina.currentPage + 1 : pagina.currentPage;
        pagina.data.reserve(static_cast<qsizetype>(filas.size()));
        for (const LocalArticulo& fila : filas) pagina.data.push_back(articuloModelFromLocal(fila, ahora));
        return pagina;
    });
    co_return page;
}

bool quedanEnElEspejo(const ArticulosPage& page)
{
    return page.sinConexion && page.lastPage > page.currentPage;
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
