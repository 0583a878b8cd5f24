#include "providers/socios_providers.h"

#include "core/state/app_scope.h"
#include "services/socios_repository.h"

void SocioBusquedaNotifier::setSearch(const QString& texto)
{
    if (texto != value()) set(texto);
}

SociosListProvider::SociosListProvider(SociosRepository& repository, SocioBusquedaNotifier& busqueda)
    : AsyncProvider<PaginatedResponse<SocioModel>>(
        [&repository, &busqueda]() { return repository.listar(busqueda.value()); })
{
    // The loader reads the text when it starts; the provider keeps only the newest answer.
    connect(&busqueda, &ProviderBase::changed, this, [this] { invalidate(); });
}

SociosListProvider::SociosListProvider(AppScope& scope)
    : SociosListProvider(sociosRepositoryProvider(scope), socioBusquedaProvider(scope))
{
}

SociosProviders::SociosProviders(AppScope& scope) : repo_(sociosRepositoryProvider(scope)) {}
SociosProviders::~SociosProviders() = default;

SocioDetailProvider& SociosProviders::detalle(const QString& id)
{
    return detalle_.de(id, [this, id] { return repo_.ver(id); });
}

SocioHistorialProvider& SociosProviders::historial(const QString& id)
{
    return historial_.de(id, [this, id] { return repo_.historial(id); });
}

SociosRepository& sociosRepositoryProvider(AppScope& scope)
{
    return scope.get<SociosRepository>();
}

SocioBusquedaNotifier& socioBusquedaProvider(AppScope& scope)
{
    return scope.get<SocioBusquedaNotifier>();
}

SociosListProvider& sociosListProvider(AppScope& scope)
{
    return scope.get<SociosListProvider>();
}

SocioDetailProvider& socioDetailProvider(AppScope& scope, const QString& id)
{
    return scope.get<SociosProviders>().detalle(id);
}

SocioHistorialProvider& socioHistorialProvider(AppScope& scope, const QString& id)
{
    return scope.get<SociosProviders>().historial(id);
}
