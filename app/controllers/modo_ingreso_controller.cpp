/*
 * Switches this machine into and out of check-in kiosk mode through the ingresos repository,
 * secure storage and the auth controller. It also turns a failed activation into text for the
 * user.
 */
#include "controllers/modo_ingreso_controller.h"

#include "controllers/auth_controller.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "services/ingresos_repository.h"

#include <QJsonObject>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcIngresos, "korvale.ingresos")
}  // namespace

QString mensajeActivacionModoIngreso(const std::exception& error)
{
    // Only an ApiError whose body is a JSON object with a string "message" gives the server's
    // text. Any other error, or a non-string message such as a number, gets the fixed text.
    if (const auto* api = dynamic_cast<const ApiError*>(&error); api && api->body().isObject()) {
        const QJsonValue m = api->body().toObject().value(QLatin1String("message"));
        if (m.isString()) return m.toString();
    }
    return QStringLiteral("No se pudo activar el modo ingreso.");
}

ModoIngresoController::ModoIngresoController(IngresosRepository& repository, SecureStorageService& storage,
                                             AuthController& auth)
    : repository_(repository), storage_(storage), auth_(auth)
{
}

ModoIngresoController::ModoIngresoController(AppScope& scope)
    : ModoIngresoController(scope.get<IngresosRepository>(), scope.get<SecureStorageService>(),
                            scope.get<AuthController>())
{
}

QCoro::Task<void> ModoIngresoController::activar(std::function<void(const QString& token)> abrirKiosco)
{
    const QString token = co_await repository_.activarTablet();
    co_await storage_.saveTabletToken(token);
    qCInfo(lcIngresos) << "activar: modo ingreso activado";
    abrirKiosco(token);
    co_await auth_.logout();
}

QCoro::Task<void> ModoIngresoController::salirDelModo()
{
    try {
        // A failed delete is only logged, so olvidarSesion still runs and the user sign-in is
        // forgotten either way.
        co_await storage_.deleteTabletToken();
    } catch (const std::exception&) {
        qCWarning(lcIngresos) << "salir: el almacén seguro no borró la marca del modo ingreso";
    }
    co_await auth_.olvidarSesion();
    qCInfo(lcIngresos) << "salir: modo ingreso terminado";
}
