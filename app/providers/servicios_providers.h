#pragma once
// State values of services and memberships:
//  - serviciosRepositoryProvider: the repository, for the whole run;
//  - serviciosTodosProvider: every service, inactive ones too (the list);
//  - serviciosActivosProvider: the services that can be sold (the sale screen);
//  - membresiasDeSocioProvider(socioId): a member's memberships, one value per
//    member kept for the run.
// Saving a service reloads both lists; a sale, freeze, unfreeze or cancel
// reloads the member's memberships.

#include "core/state/provider.h"
#include "models/membresia_model.h"
#include "models/servicio_model.h"

#include <QList>
#include <QString>

class AppScope;
class ServiciosRepository;

class ServiciosTodosProvider : public AsyncProvider<QList<ServicioModel>> {
public:
    explicit ServiciosTodosProvider(AppScope& scope);
};

class ServiciosActivosProvider : public AsyncProvider<QList<ServicioModel>> {
public:
    explicit ServiciosActivosProvider(AppScope& scope);
};

using MembresiasDeSocioProvider = AsyncProvider<QList<MembresiaModel>>;

class MembresiasProviders {
public:
    explicit MembresiasProviders(AppScope& scope);
    MembresiasDeSocioProvider& de(const QString& socioId);

private:
    ServiciosRepository& repo_;
    FamiliaProviders<MembresiasDeSocioProvider> porSocio_;
};

ServiciosRepository& serviciosRepositoryProvider(AppScope& scope);
ServiciosTodosProvider& serviciosTodosProvider(AppScope& scope);
ServiciosActivosProvider& serviciosActivosProvider(AppScope& scope);
MembresiasDeSocioProvider& membresiasDeSocioProvider(AppScope& scope, const QString& socioId);
