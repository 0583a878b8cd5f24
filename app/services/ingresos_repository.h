#pragma once
// Check-in as models: activating this machine as a kiosk and the kiosk's own
// calls. Nothing here is logged: the DNI, the tablet token and the
// administrator's password never leave these calls.

#include "models/marca_gimnasio_model.h"
#include "models/verificacion_model.h"

#include <QString>
#include <QCoroTask>

class AppScope;
class IngresosApiService;

class IngresosRepository {
public:
    explicit IngresosRepository(IngresosApiService& api) : api_(api) {}
    explicit IngresosRepository(AppScope& scope);

    // The new tablet token (ParseError when the reply holds none).
    QCoro::Task<QString> activarTablet();
    QCoro::Task<MarcaGimnasioModel> marca(QString tabletToken);
    // dni as typed.
    QCoro::Task<VerificacionModel> verificar(QString tabletToken, QString dni);
    // Sends the e-mail trimmed and the password as typed; returns when the
    // server accepted an administrator of the gym.
    QCoro::Task<void> salir(QString tabletToken, QString email, QString password);

private:
    IngresosApiService& api_;
};
