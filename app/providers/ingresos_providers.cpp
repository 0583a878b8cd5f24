#include "providers/ingresos_providers.h"

#include "core/state/app_scope.h"
#include "services/ingresos_repository.h"

IngresosDelDiaProvider::IngresosDelDiaProvider(AppScope& scope, std::optional<QDate> fecha, QString filtro,
                                               QObject* parent)
    : AsyncProvider<IngresosDelDiaModel>(
        [&repo = ingresosRepositoryProvider(scope), fecha, filtro] { return repo.ingresos(fecha, filtro); },
        &mensajeGeneral, parent),
      fecha_(fecha), filtro_(std::move(filtro))
{
}

TabletsProvider::TabletsProvider(AppScope& scope)
    : AsyncProvider<QList<TabletModel>>([&repo = ingresosRepositoryProvider(scope)] { return repo.tablets(); })
{
}

GimnasioConfigProvider::GimnasioConfigProvider(AppScope& scope)
    : AsyncProvider<GimnasioConfigModel>([&repo = ingresosRepositoryProvider(scope)] { return repo.configuracion(); })
{
}

IngresosRepository& ingresosRepositoryProvider(AppScope& scope)
{
    return scope.get<IngresosRepository>();
}

TabletsProvider& tabletsProvider(AppScope& scope)
{
    return scope.get<TabletsProvider>();
}

GimnasioConfigProvider& gimnasioConfigProvider(AppScope& scope)
{
    return scope.get<GimnasioConfigProvider>();
}
