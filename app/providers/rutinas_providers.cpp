#include "providers/rutinas_providers.h"

#include "core/state/app_scope.h"
#include "services/rutinas_repository.h"

EjerciciosPropiosProvider::EjerciciosPropiosProvider(RutinasRepository& repository)
    : AsyncProvider<QList<EjercicioPropioModel>>([&repository]() { return repository.ejerciciosPropios(); })
{
}

EjerciciosPropiosProvider::EjerciciosPropiosProvider(AppScope& scope)
    : EjerciciosPropiosProvider(rutinasRepositoryProvider(scope))
{
}

RutinasProviders::RutinasProviders(AppScope& scope) : repo_(rutinasRepositoryProvider(scope)) {}
RutinasProviders::~RutinasProviders() = default;

RutinasDelSocioProvider& RutinasProviders::delSocio(const QString& socioId)
{
    return delSocio_.de(socioId, [this, socioId] { return repo_.delSocio(socioId); });
}

RutinaProvider& RutinasProviders::rutina(const QString& id)
{
    return rutina_.de(id, [this, id] { return repo_.ver(id); });
}

ImagenEjercicioProvider& RutinasProviders::imagen(const QString& id)
{
    return imagen_.de(id, [this, id] { return repo_.imagenEjercicio(id); });
}

RutinasRepository& rutinasRepositoryProvider(AppScope& scope)
{
    return scope.get<RutinasRepository>();
}

RutinasDelSocioProvider& rutinasDelSocioProvider(AppScope& scope, const QString& socioId)
{
    return scope.get<RutinasProviders>().delSocio(socioId);
}

RutinaProvider& rutinaProvider(AppScope& scope, const QString& id)
{
    return scope.get<RutinasProviders>().rutina(id);
}

EjerciciosPropiosProvider& ejerciciosPropiosProvider(AppScope& scope)
{
    return scope.get<EjerciciosPropiosProvider>();
}

ImagenEjercicioProvider& imagenEjercicioProvider(AppScope& scope, const QString& id)
{
    return scope.get<RutinasProviders>().imagen(id);
}

void volverAPedirSiFallo(ImagenEjercicioProvider& imagen)
{
    if (!imagen.started()) {
        imagen.value();  // the first read starts the download
        return;
    }
    const auto& v = imagen.value();
    if (v.hasError() && !v.isLoading() && !v.hasData()) imagen.invalidate();
}
