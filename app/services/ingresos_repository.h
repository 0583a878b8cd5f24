#pragma once
// Check-in as models: activating this machine as a kiosk and the kiosk's own
// calls; the staff's check-in log, letting a member in by hand, a member's
// check-ins, the kiosks, the check-in rules and the gym's change log. Nothing
// here is logged: the DNI, the tablet token and the administrator's password
// never leave these calls, nor do members' names.

#include "core/network/paginated_response.h"
#include "models/gimnasio_config_model.h"
#include "models/ingreso_model.h"
#include "models/marca_gimnasio_model.h"
#include "models/socio_cambio_model.h"
#include "models/tablet_model.h"
#include "models/verificacion_model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QCoroTask>

#include <optional>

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

    // The filters of the log.
    static inline const QString kTodos = QStringLiteral("todos");
    static inline const QString kAvisos = QStringLiteral("avisos");
    static inline const QString kRechazados = QStringLiteral("rechazados");

    // One day's log: fecha none for today, a past day otherwise; filtro one of the above.
    QCoro::Task<IngresosDelDiaModel> ingresos(std::optional<QDate> fecha, QString filtro);
    // Lets the member in by hand; the note is sent only when not empty (after trimming).
    QCoro::Task<void> dejarPasar(QString socioId, QString nota);
    QCoro::Task<PaginatedResponse<IngresoModel>> ingresosDeSocio(QString socioId, int page);
    QCoro::Task<QList<TabletModel>> tablets();
    QCoro::Task<void> revocarTablet(QString id);
    QCoro::Task<GimnasioConfigModel> configuracion();
    QCoro::Task<void> guardarConfiguracion(GimnasioConfigModel config);
    // A page of the gym's change log, of one kind of record when entidad is given.
    QCoro::Task<PaginatedResponse<SocioCambioModel>> auditoria(std::optional<QString> entidad, int page);

private:
    IngresosApiService& api_;
};
