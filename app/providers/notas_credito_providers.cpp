#include "providers/notas_credito_providers.h"

#include "controllers/caja_controller.h"
#include "core/state/app_scope.h"
#include "providers/ventas_providers.h"
#include "services/notas_credito_repository.h"

NotasCreditoPorVentaProviders::NotasCreditoPorVentaProviders(AppScope& scope)
    : repository_(notasCreditoRepositoryProvider(scope))
{
}

NotasCreditoPorVentaProvider& NotasCreditoPorVentaProviders::de(const QString& ventaId)
{
    auto& slot = porVenta_[ventaId];
    if (!slot) {
        NotasCreditoRepository& repo = repository_;
        slot = std::make_shared<NotasCreditoPorVentaProvider>([&repo, ventaId]() { return repo.porVenta(ventaId); });
    }
    return *slot;
}

void NotasCreditoPorVentaProviders::invalidar(const QString& ventaId)
{
    if (auto it = porVenta_.find(ventaId); it != porVenta_.end()) (*it)->invalidate();
}

NotasCreditoListProvider::NotasCreditoListProvider(AppScope& scope)
    : AsyncProvider<PaginatedResponse<NotaCreditoModel>>(
        [&repo = notasCreditoRepositoryProvider(scope)]() { return repo.listar(); })
{
}

NotasCreditoRepository& notasCreditoRepositoryProvider(AppScope& scope)
{
    return scope.get<NotasCreditoRepository>();
}

NotasCreditoPorVentaProvider& notasCreditoPorVentaProvider(AppScope& scope, const QString& ventaId)
{
    return scope.get<NotasCreditoPorVentaProviders>().de(ventaId);
}

NotasCreditoListProvider& notasCreditoListProvider(AppScope& scope)
{
    return scope.get<NotasCreditoListProvider>();
}

DevolucionEnCursoNotifier& devolucionEnCursoProvider(AppScope& scope)
{
    return scope.get<DevolucionEnCursoNotifier>();
}

namespace {

template <class P> void recargarSiSeLeyo(P& provider)
{
    if (provider.started()) provider.invalidate();
}

}  // namespace

void invalidarTrasDevolucion(AppScope& scope, const QString& ventaId)
{
    scope.get<VentaDetailProviders>().invalidar(ventaId);
    scope.get<NotasCreditoPorVentaProviders>().invalidar(ventaId);
    recargarSiSeLeyo(ventasListProvider(scope));
    recargarSiSeLeyo(ventasEstadisticasProvider(scope));
    recargarSiSeLeyo(ventasEstadisticasMensualesProvider(scope));
    recargarSiSeLeyo(productosMasVendidosProvider(scope));
    recargarSiSeLeyo(notasCreditoListProvider(scope));
    // Stock and cash moved: the cash state follows. The notifications list
    // joins this reload when it exists.
    cajaControllerProvider(scope).refresh();
}
