#pragma once
// State values of routines:
//  - rutinasRepositoryProvider: the repository, for the whole run;
//  - rutinasDelSocioProvider(socioId): the member's routines;
//  - rutinaProvider(id): one routine;
//  - ejerciciosPropiosProvider: the gym's own exercises;
//  - imagenEjercicioProvider(id): the photo of an own exercise, kept for the
//    rest of the run once downloaded, so it is fetched once. A failed
//    download may be fetched again when the picture is shown again
//    (volverAPedirSiFallo).
// Screens reload them after every write. They hold routines in memory only.

#include "core/state/provider.h"
#include "models/rutina_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

class AppScope;
class RutinasRepository;

using RutinasDelSocioProvider = AsyncProvider<QList<RutinaModel>>;
using RutinaProvider = AsyncProvider<RutinaModel>;
using ImagenEjercicioProvider = AsyncProvider<QByteArray>;

class EjerciciosPropiosProvider : public AsyncProvider<QList<EjercicioPropioModel>> {
public:
    explicit EjerciciosPropiosProvider(RutinasRepository& repository);
    explicit EjerciciosPropiosProvider(AppScope& scope);
};

class RutinasProviders {
public:
    explicit RutinasProviders(AppScope& scope);
    ~RutinasProviders();

    RutinasDelSocioProvider& delSocio(const QString& socioId);
    RutinaProvider& rutina(const QString& id);
    ImagenEjercicioProvider& imagen(const QString& id);

private:
    RutinasRepository& repo_;
    FamiliaProviders<RutinasDelSocioProvider> delSocio_;
    FamiliaProviders<RutinaProvider> rutina_;
    FamiliaProviders<ImagenEjercicioProvider> imagen_;
};

RutinasRepository& rutinasRepositoryProvider(AppScope& scope);
RutinasDelSocioProvider& rutinasDelSocioProvider(AppScope& scope, const QString& socioId);
RutinaProvider& rutinaProvider(AppScope& scope, const QString& id);
EjerciciosPropiosProvider& ejerciciosPropiosProvider(AppScope& scope);
ImagenEjercicioProvider& imagenEjercicioProvider(AppScope& scope, const QString& id);

// Starts the download of the photo, or a new one after a failure; a photo
// already downloaded (or on its way) is left as it is.
void volverAPedirSiFallo(ImagenEjercicioProvider& imagen);
