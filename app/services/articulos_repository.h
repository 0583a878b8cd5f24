#pragma once
// Articles as models: the server's catalogue first, the local mirror when the
// server cannot be reached (listing only). Lookups, creation and updates need
// the server; their failures reach the caller.

#include "core/network/paginated_response.h"
#include "models/articulo_borrador.h"
#include "models/articulo_model.h"
#include "models/producto_lookup_result.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QCoroTask>

#include <optional>

class AppDatabase;
class AppScope;
class ArticulosApiService;
struct LocalArticulo;

using ArticulosPage = PaginatedResponse<ArticuloModel>;

class ArticulosRepository {
public:
    ArticulosRepository(ArticulosApiService& api, AppDatabase& db);
    explicit ArticulosRepository(AppScope& scope);

    // The server's first page (filtered by search); without any reply from the
    // server, the first kTramoOffline rows of the local mirror (the screens
    // fetch the rest with listarOffline as they scroll). An error status or an
    // unreadable reply reaches the caller.
    QCoro::Task<ArticulosPage> listar(std::optional<QString> search = std::nullopt);
    // The local mirror: every row when the trimmed search is empty, else the
    // rows whose description, barcode or internal code contains it (ASCII
    // letters compared without case, "%" and "_" as themselves), in the
    // mirror's order (rowid). A stretch of that listing: at most `limite`
    // rows (0: all of them) after the first `desde`; lastPage is
    // currentPage + 1 while more rows follow. Three or more characters are
    // looked up in the trigram search index and checked on the row; shorter
    // text scans in order and stops at the limit.
    QCoro::Task<ArticulosPage> listarOffline(std::optional<QString> search = std::nullopt, int desde = 0,
                                             int limite = 0);
    // The rows the screens ask for at a time while offline.
    static constexpr int kTramoOffline = 100;

    QCoro::Task<ArticuloModel> ver(QString id);
    QCoro::Task<ArticuloModel> crear(ArticuloBorrador articulo);
    QCoro::Task<ArticuloModel> actualizar(QString id, ArticuloBorrador articulo);

    // The lookup of a barcode; none when the server knows nothing of it (404).
    // Every other failure, an unreachable server included, reaches the caller.
    QCoro::Task<std::optional<ProductoLookupResult>> buscarPorCodigo(QString codigo);

private:
    ArticulosApiService& api_;
    AppDatabase& db_;
};

// Whether a listing came from the mirror and more of its rows follow (ask
// listarOffline from the rows already shown). A server page never has more.
bool quedanEnElEspejo(const ArticulosPage& page);

// A mirrored row as a model, priced at ahora: the promotional price while its
// window is open, the sale price otherwise. VAT 21, no minimum stock.
ArticuloModel articuloModelFromLocal(const LocalArticulo& row, const QDateTime& ahora = QDateTime::currentDateTime());
