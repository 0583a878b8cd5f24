#pragma once
// Routines and own exercises as models. Every call needs the server: routines
// have no local copy and no offline path.

#include "models/enlace_model.h"
#include "models/rutina_borrador.h"
#include "models/rutina_model.h"
#include "services/rutinas_api_service.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QCoroTask>

#include <optional>

class AppScope;

class RutinasRepository {
public:
    explicit RutinasRepository(RutinasApiService& api) : api_(api) {}
    explicit RutinasRepository(AppScope& scope);

    QCoro::Task<QList<RutinaModel>> delSocio(QString socioId);
    QCoro::Task<RutinaModel> ver(QString id);
    QCoro::Task<RutinaModel> crear(QString socioId, RutinaNueva rutina);
    QCoro::Task<RutinaModel> actualizar(QString id, RutinaNueva rutina);
    QCoro::Task<> eliminar(QString id);
    // The routine's share link; ParseError when "enlace" or "whatsapp" is missing.
    QCoro::Task<EnlaceModel> enlace(QString id);
    QCoro::Task<QList<EjercicioPropioModel>> ejerciciosPropios();
    QCoro::Task<EjercicioPropioModel> crearEjercicio(QString nombre, std::optional<QString> grupo,
                                                     std::optional<FotoEjercicio> foto);
    QCoro::Task<QByteArray> imagenEjercicio(QString id);

private:
    RutinasApiService& api_;
};
