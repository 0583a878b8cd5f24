#include "providers/servicios_providers.h"

#include "core/state/app_scope.h"
#include "services/servicios_repository.h"

ServiciosTodosProvider::ServiciosTodosProvider(AppScope& scope)
    : AsyncProvider<QList<ServicioModel>>([&repo = serviciosRepositoryProvider(scope)] { return repo.listar(true); })
{
}

ServiciosActivosProvider::ServiciosActivosProvider(AppScope& scope)
    : AsyncProvider<QList<ServicioModel>>([&repo = serviciosRepositoryProvider(scope)] { return repo.listar(false); })
{
}

MembresiasProviders::MembresiasProviders(AppScope& scope) : repo_(serviciosRepositoryProvider(scope)) {}

MembresiasDeSocioProvider& MembresiasProviders::de(const QString& socioId)
{
    return porSocio_.de(socioId, [this, socioId] { return repo_.membresiasDe(socioId); });
}

ServiciosRepository& serviciosRepositoryProvider(AppScope& scope)
{
    return scope.get<ServiciosRepository>();
}

ServiciosTodosProvider& serviciosTodosProvider(AppScope& scope)
{
    return scope.get<ServiciosTodosProvider>();
}

ServiciosActivosProvider& serviciosActivosProvider(AppScope& scope)
{
    return scope.get<ServiciosActivosProvider>();
}

MembresiasDeSocioProvider& membresiasDeSocioProvider(AppScope& scope, const QString& socioId)
{
    return scope.get<MembresiasProviders>().de(socioId);
}
