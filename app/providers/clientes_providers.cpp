#include "providers/clientes_providers.h"

#include "core/state/app_scope.h"
#include "services/clientes_repository.h"

ClientesProviders::ClientesProviders(AppScope& scope) : repo_(clientesRepositoryProvider(scope)) {}
ClientesProviders::~ClientesProviders() = default;

ClienteDetailProvider& ClientesProviders::detalle(const QString& id)
{
    return detalle_.de(id, [this, id] { return repo_.ver(id); });
}

ClienteCuentaCorrienteProvider& ClientesProviders::cuentaCorriente(const QString& id)
{
    return cuenta_.de(id, [this, id] { return repo_.cuentaCorriente(id); });
}

ClienteEstadisticasProvider& ClientesProviders::estadisticas(const QString& id)
{
    return estadisticas_.de(id, [this, id] { return repo_.estadisticas(id); });
}

ClienteVentasProvider& ClientesProviders::ventas(const QString& id)
{
    return ventas_.de(id, [this, id] { return repo_.ventas(id); });
}

ClientesRepository& clientesRepositoryProvider(AppScope& scope)
{
    return scope.get<ClientesRepository>();
}

ClienteDetailProvider& clienteDetailProvider(AppScope& scope, const QString& id)
{
    return scope.get<ClientesProviders>().detalle(id);
}
ClienteCuentaCorrienteProvider& clienteCuentaCorrienteProvider(AppScope& scope, const QString& id)
{
    return scope.get<ClientesProviders>().cuentaCorriente(id);
}
ClienteEstadisticasProvider& clienteEstadisticasProvider(AppScope& scope, const QString& id)
{
    return scope.get<ClientesProviders>().estadisticas(id);
}
ClienteVentasProvider& clienteVentasProvider(AppScope& scope, const QString& id)
{
    return scope.get<ClientesProviders>().ventas(id);
}
