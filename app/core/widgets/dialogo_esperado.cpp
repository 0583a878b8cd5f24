#include "core/widgets/dialogo_esperado.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace {

// Resumes the caller when the dialog finishes (with its result code), or on a
// later turn of the event loop when it is destroyed unfinished (by then its
// parent is gone too, and the caller's own guards tell).
struct FinDelDialogo {
    QPointer<QDialog> dialogo;
    struct Estado {
        bool hecho = false;
        bool destruido = false;
        int resultado = QDialog::Rejected;
    };
    std::shared_ptr<Estado> estado = std::make_shared<Estado>();

    bool await_ready() const { return !dialogo; }
    void await_suspend(std::coroutine_handle<> caller)
    {
        auto e = estado;
        QObject::connect(dialogo.data(), &QDialog::finished, dialogo.data(), [e, caller](int resultado) {
            if (e->hecho) return;
            e->hecho = true;
            e->resultado = resultado;
            caller.resume();
        });
        QObject::connect(dialogo.data(), &QObject::destroyed, QCoreApplication::instance(), [e, caller] {
            if (e->hecho) return;
            e->hecho = true;
            e->destruido = true;
            QTimer::singleShot(0, QCoreApplication::instance(), [caller] { caller.resume(); });
        });
    }
    int await_resume() const
    {
        if (!estado->hecho || estado->destruido) throw DialogoDestruido();
        return estado->resultado;
    }
};

}  // namespace

QCoro::Task<int> esperarDialogo(QDialog* dialogo)
{
    QPointer<QDialog> d(dialogo);
    if (!d->isVisible()) d->open();
    // The resumption is tied to the dialog; it is deleted only afterwards.
    FinDelDialogo fin{d};  // a named local: the coroutine rule
    const int resultado = co_await fin;
    if (d) d->deleteLater();
    co_return resultado;
}
