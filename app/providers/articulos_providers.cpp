#include "providers/articulos_providers.h"

#include "core/state/app_scope.h"

void ArticuloFiltersProvider::setSearch(const QString& texto)
{
    const std::optional<QString> nuevo = texto.isEmpty() ? std::nullopt : std::optional<QString>(texto);
    set(value().copyWith(nuevo));
}

ArticulosListProvider::ArticulosListProvider(ArticulosRepository& repository, ArticuloFiltersProvider& filters)
    : AsyncProvider<ArticulosPage>([&repository, &filters]() { return repository.listar(filters.value().search); })
{
    // The loader reads the search text when it starts, so every change starts
    // a load with the new text; the provider keeps only the newest answer.
    connect(&filters, &ProviderBase::changed, this, [this] { invalidate(); });
}

ArticulosListProvider::ArticulosListProvider(AppScope& scope)
    : ArticulosListProvider(scope.get<ArticulosRepository>(), scope.get<ArticuloFiltersProvider>())
{
}

ArticuloDetailProviders::ArticuloDetailProviders(AppScope& scope) : repository_(scope.get<ArticulosRepository>()) {}

ArticuloDetailProvider& ArticuloDetailProviders::de(const QString& id)
{
    auto& slot = porId_[id];
    if (!slot) {
        ArticulosRepository& repo = repository_;
        slot = std::make_shared<ArticuloDetailProvider>([&repo, id]() { return repo.ver(id); });
    }
    return *slot;
}

void ArticuloDetailProviders::invalidar(const QString& id)
{
    if (auto it = porId_.find(id); it != porId_.end()) (*it)->invalidate();
}

ArticuloFiltersProvider& articuloFiltersProvider(AppScope& scope)
{
    return scope.get<ArticuloFiltersProvider>();
}

ArticulosListProvider& articulosListProvider(AppScope& scope)
{
    return scope.get<ArticulosListProvider>();
}

ArticuloDetailProvider& articuloDetailProvider(AppScope& scope, const QString& id)
{
    return scope.get<ArticuloDetailProviders>().de(id);
}
