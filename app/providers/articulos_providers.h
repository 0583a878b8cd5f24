#pragma once
// State values of the article screens:
//  - articuloFiltersProvider: the list's search text (none at first);
//  - articulosListProvider: ArticulosRepository::listar with that text,
//    reloaded whenever the filters change; a slower earlier answer never
//    replaces a newer one;
//  - articuloDetailProvider(id): ArticulosRepository::ver(id), one per id.
// Screens invalidate them after every change to the catalogue.

#include "core/state/provider.h"
#include "models/articulo_filters.h"
#include "services/articulos_repository.h"

#include <QHash>
#include <QString>

#include <memory>

class AppScope;

class ArticuloFiltersProvider : public StateProvider<ArticuloFilters> {
public:
    explicit ArticuloFiltersProvider(AppScope&) {}
    // Replaces the search text (an empty text clears it).
    void setSearch(const QString& texto);
};

class ArticulosListProvider : public AsyncProvider<ArticulosPage> {
public:
    ArticulosListProvider(ArticulosRepository& repository, ArticuloFiltersProvider& filters);
    explicit ArticulosListProvider(AppScope& scope);
};

using ArticuloDetailProvider = AsyncProvider<ArticuloModel>;

// The detail values by article id, kept for the run.
class ArticuloDetailProviders {
public:
    explicit ArticuloDetailProviders(AppScope& scope);
    ArticuloDetailProvider& de(const QString& id);
    // Reloads the value of id if one was made.
    void invalidar(const QString& id);

private:
    ArticulosRepository& repository_;
    QHash<QString, std::shared_ptr<ArticuloDetailProvider>> porId_;
};

ArticuloFiltersProvider& articuloFiltersProvider(AppScope& scope);
ArticulosListProvider& articulosListProvider(AppScope& scope);
ArticuloDetailProvider& articuloDetailProvider(AppScope& scope, const QString& id);
