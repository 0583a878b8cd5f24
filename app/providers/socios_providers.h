#pragma once
// State values of members:
//  - sociosRepositoryProvider: the repository, for the whole run;
//  - socioBusquedaProvider: the list's search text, empty at first;
//  - sociosListProvider: SociosRepository::listar with that text, reloaded
//    whenever it changes; a slower earlier answer never replaces a newer one;
//  - socioDetailProvider(id), socioHistorialProvider(id): one member and its
//    change history, a family keyed by id kept for the run, so the form can
//    reload what the member's page shows.
// Screens reload them after every write. They hold members in memory only.

#include "core/network/paginated_response.h"
#include "core/state/provider.h"
#include "models/socio_cambio_model.h"
#include "models/socio_model.h"

#include <QString>

class AppScope;
class SociosRepository;

class SocioBusquedaNotifier : public StateProvider<QString> {
public:
    explicit SocioBusquedaNotifier(AppScope&) {}
    // Stores the text; the same text again changes nothing.
    void setSearch(const QString& texto);
};

class SociosListProvider : public AsyncProvider<PaginatedResponse<SocioModel>> {
public:
    SociosListProvider(SociosRepository& repository, SocioBusquedaNotifier& busqueda);
    explicit SociosListProvider(AppScope& scope);
};

using SocioDetailProvider = AsyncProvider<SocioModel>;
using SocioHistorialProvider = AsyncProvider<PaginatedResponse<SocioCambioModel>>;

class SociosProviders {
public:
    explicit SociosProviders(AppScope& scope);
    ~SociosProviders();

    SocioDetailProvider& detalle(const QString& id);
    SocioHistorialProvider& historial(const QString& id);

private:
    SociosRepository& repo_;
    FamiliaProviders<SocioDetailProvider> detalle_;
    FamiliaProviders<SocioHistorialProvider> historial_;
};

SociosRepository& sociosRepositoryProvider(AppScope& scope);
SocioBusquedaNotifier& socioBusquedaProvider(AppScope& scope);
SociosListProvider& sociosListProvider(AppScope& scope);
SocioDetailProvider& socioDetailProvider(AppScope& scope, const QString& id);
SocioHistorialProvider& socioHistorialProvider(AppScope& scope, const QString& id);
