#include "core/tareas/accion_ocupada.h"

#include "core/network/validation_errors.h"
#include "core/widgets/snack_bar.h"

#include <QPointer>
#include <QWidget>

#include <optional>

AccionOcupada::AccionOcupada(QWidget* pantalla, QString prefijoError)
    : QObject(pantalla), pantalla_(pantalla), prefijoError_(std::move(prefijoError))
{
}

void AccionOcupada::setOcupada(bool ocupada)
{
    if (ocupada_ == ocupada) return;
    ocupada_ = ocupada;
    Q_EMIT ocupadaCambio(ocupada);
}

void AccionOcupada::setErroresEnLinea(std::function<void(const ValidationErrors&)> mostrar)
{
    erroresEnLinea_ = std::move(mostrar);
}

QCoro::Task<bool> AccionOcupada::ejecutar(std::function<QCoro::Task<>()> trabajo)
{
    if (ocupada_) co_return false;
    QPointer<AccionOcupada> self(this);
    QPointer<QWidget> pantalla(pantalla_);
    const QString prefijo = prefijoError_;
    const auto enLinea = erroresEnLinea_;
    setOcupada(true);
    std::optional<ValidationErrors> fallo;
    try {
        co_await trabajo();
    } catch (const std::exception& e) {
        if (enLinea) fallo = erroresEnLinea(e);
        else fallo = ValidationErrors{{}, prefijo + mensajeGeneral(e)};
    } catch (...) {
        fallo = ValidationErrors{{}, (enLinea ? QString() : prefijo) + mensajes::kGenerico};
    }
    if (!self) co_return !fallo;
    setOcupada(false);
    if (!fallo) co_return true;
    if (pantalla) {
        if (enLinea) enLinea(*fallo);
        snack_bar::mostrar(pantalla, fallo->message);
    }
    co_return false;
}
