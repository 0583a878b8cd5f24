#include "core/tareas/lanzar.h"

#include "core/network/api_error.h"
#include "core/network/validation_errors.h"
#include "core/registro.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/snack_bar.h"

#include <QPointer>
#include <QWidget>

namespace {

// What the log may say of a failure: the kind and status of a server error
// (its text may quote the record), the message of our own errors.
QString paraElRegistro(const std::exception& e)
{
    if (const auto* api = dynamic_cast<const ApiError*>(&e))
        return api->hasReply() ? QStringLiteral("error del servidor, estado %1").arg(api->status())
                               : QStringLiteral("sin respuesta del servidor");
    return QString::fromUtf8(e.what());
}

QCoro::Task<> vigilar(QPointer<QWidget> contexto, QCoro::Task<> tarea)
{
    QString mensaje;
    try {
        co_await std::move(tarea);
        co_return;
    } catch (const DialogoDestruido&) {
        co_return;  // its dialog went with the screen: nothing left to do
    } catch (const std::exception& e) {
        qCWarning(lcTareas).noquote() << "Una tarea terminó con un error:" << paraElRegistro(e);
        mensaje = mensajeGeneral(e);
    } catch (...) {
        qCWarning(lcTareas) << "Una tarea terminó con un error desconocido";
        mensaje = mensajeGeneral(AppError(QStringLiteral("Error desconocido")));
    }
    if (contexto) snack_bar::mostrar(contexto, mensaje);
}

}  // namespace

void lanzar(QWidget* contexto, QCoro::Task<> tarea)
{
    // The watcher itself never throws, so dropping it loses nothing.
    vigilar(QPointer<QWidget>(contexto), std::move(tarea));
}
