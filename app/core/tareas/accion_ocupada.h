#pragma once
// The skeleton of a screen action that waits (save a form, open the cash,
// register a payment): one at a time, busy while it runs (buttons follow
// ocupadaCambio), the screen may close meanwhile, and a failure is shown on
// the screen's snack bar as the prefix plus the general message rule
// (mensajeGeneral). The work is a coroutine; its captures live as long as the
// action runs, even when the screen is gone.
//
//   accion_ = new AccionOcupada(this, QStringLiteral("Error al guardar: "));
//   connect(accion_, &AccionOcupada::ocupadaCambio, guardar_, &PrimaryButton::setBusy);
//
//   QPointer<Pantalla> self(this);
//   std::function<QCoro::Task<>()> trabajo = [&scope, id, borrador]() -> QCoro::Task<> {
//       co_await repo(scope).actualizar(id, borrador);   // no widget access here
//   };
//   const bool hecho = co_await accion_->ejecutar(std::move(trabajo));
//   if (!self || !hecho) co_return;                      // closed, busy or failed (already shown)
//
// Forms of the inline-fields rule (members, services, registration) call
// setErroresEnLinea: a failure then becomes erroresEnLinea(e), its field
// messages go to the form and its message to the snack bar, without prefix.
// Every failure is caught either way: the form keeps what was typed, and
// the busy state always ends.

#include "core/network/validation_errors.h"

#include <QObject>
#include <QString>
#include <QCoroTask>

#include <functional>

class QWidget;

class AccionOcupada : public QObject {
    Q_OBJECT
public:
    // Belongs to pantalla; failures are shown over it after prefijoError.
    explicit AccionOcupada(QWidget* pantalla, QString prefijoError = {});

    bool ocupada() const { return ocupada_; }

    // Shows failures by the inline-fields rule: mostrar receives the
    // ValidationErrors of the failure while the screen exists.
    void setErroresEnLinea(std::function<void(const ValidationErrors&)> mostrar);

    // Runs trabajo unless an action runs already. True when it ran and
    // finished without an exception; a failure has been shown by then.
    QCoro::Task<bool> ejecutar(std::function<QCoro::Task<>()> trabajo);

Q_SIGNALS:
    void ocupadaCambio(bool ocupada);

private:
    void setOcupada(bool ocupada);

    QWidget* pantalla_;
    QString prefijoError_;
    std::function<void(const ValidationErrors&)> erroresEnLinea_;
    bool ocupada_ = false;
};
