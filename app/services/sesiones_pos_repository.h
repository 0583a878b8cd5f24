#pragma once
// Pairing sessions of the point of sale with a phone, as models: creating a
// session (its id names the realtime channel, its pairing token goes into the
// QR code) and checking that a stored one is still valid. How long a session
// lasts is the server's decision; the client learns it when parear fails.
//
// Usage (from a coroutine on the UI thread):
//
//   SesionesPosRepository& sesiones = sesionesPosRepositoryProvider(scope);
//   const SesionPosModel nueva = co_await sesiones.crear();
//   const QString id = co_await sesiones.parear(tokenGuardado);   // throws when no longer valid

#include "models/sesion_pos_model.h"

#include <QString>
#include <QCoroTask>

class AppScope;
class SesionesPosApiService;

class SesionesPosRepository {
public:
    explicit SesionesPosRepository(SesionesPosApiService& api) : api_(api) {}
    explicit SesionesPosRepository(AppScope& scope);

    QCoro::Task<SesionPosModel> crear();
    // The id of the session the pairing token belongs to; ApiError when the
    // server no longer accepts it, ParseError when the reply has no "id".
    QCoro::Task<QString> parear(QString pairingToken);

private:
    SesionesPosApiService& api_;
};

SesionesPosRepository& sesionesPosRepositoryProvider(AppScope& scope);
