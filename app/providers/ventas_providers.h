#pragma once
// State values of sales, all read from the server (offline sales appear once
// synchronised):
//  - ventasRepositoryProvider: the repository (API client, secure store, database);
//  - ventaFiltroEstadoProvider: the state filter of the sales list, none ("all")
//    at first, or "completada" / "anulada";
//  - ventasListProvider: the first page of VentasRepository::listar with that
//    filter, reloaded whenever the filter changes;
//  - ventaDetailProvider(id): VentasRepository::ver(id), one per id, kept for the run;
//  - ventasEstadisticasProvider, ventasEstadisticasMensualesProvider;
//  - productoRankingPeriodoProvider ("mes" at first; "dia", "mes", "anio") and
//    productosMasVendidosProvider, reloaded whenever the period changes.
// After recording or annulling a sale, invalidate what it affects.

#include "core/network/paginated_response.h"
#include "core/state/provider.h"
#include "models/venta_model.h"
#include "models/ventas_estadisticas_model.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class AppScope;
class VentasRepository;

class VentaFiltroEstadoNotifier : public StateProvider<std::optional<QString>> {
public:
    explicit VentaFiltroEstadoNotifier(AppScope&) {}
    VentaFiltroEstadoNotifier() = default;
    // Sets the filter; none shows every sale. Setting the same value again changes nothing.
    void setFiltro(std::optional<QString> estado);
};

class VentasListProvider : public AsyncProvider<PaginatedResponse<VentaModel>> {
public:
    VentasListProvider(VentasRepository& repository, VentaFiltroEstadoNotifier& filtro);
    explicit VentasListProvider(AppScope& scope);
};

using VentaDetailProvider = AsyncProvider<VentaModel>;

// The detail values by sale id, kept for the run.
class VentaDetailProviders {
public:
    explicit VentaDetailProviders(AppScope& scope);
    VentaDetailProvider& de(const QString& id);
    // Reloads the value of id if one was made.
    void invalidar(const QString& id);

private:
    VentasRepository& repository_;
    QHash<QString, std::shared_ptr<VentaDetailProvider>> porId_;
};

class VentasEstadisticasProvider : public AsyncProvider<VentasEstadisticasModel> {
public:
    explicit VentasEstadisticasProvider(AppScope& scope);
};

class VentasEstadisticasMensualesProvider : public AsyncProvider<QList<EstadisticaMensualModel>> {
public:
    explicit VentasEstadisticasMensualesProvider(AppScope& scope);
};

class ProductoRankingPeriodoNotifier : public StateProvider<QString> {
public:
    explicit ProductoRankingPeriodoNotifier(AppScope&) : StateProvider<QString>(QStringLiteral("mes")) {}
    // "dia", "mes" or "anio". Setting the same value again changes nothing.
    void setPeriodo(const QString& periodo);
};

class ProductosMasVendidosProvider : public AsyncProvider<QList<ProductoMasVendidoModel>> {
public:
    ProductosMasVendidosProvider(VentasRepository& repository, ProductoRankingPeriodoNotifier& periodo);
    explicit ProductosMasVendidosProvider(AppScope& scope);
};

VentasRepository& ventasRepositoryProvider(AppScope& scope);
VentaFiltroEstadoNotifier& ventaFiltroEstadoProvider(AppScope& scope);
VentasListProvider& ventasListProvider(AppScope& scope);
VentaDetailProvider& ventaDetailProvider(AppScope& scope, const QString& id);
VentasEstadisticasProvider& ventasEstadisticasProvider(AppScope& scope);
VentasEstadisticasMensualesProvider& ventasEstadisticasMensualesProvider(AppScope& scope);
ProductoRankingPeriodoNotifier& productoRankingPeriodoProvider(AppScope& scope);
ProductosMasVendidosProvider& productosMasVendidosProvider(AppScope& scope);
