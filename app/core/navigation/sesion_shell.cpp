#include "core/navigation/sesion_shell.h"

#include "core/navigation/navigator.h"

#include <QPointer>
#include <QWidget>

void volverAlLoginAlCerrarSesion(QWidget* page, SesionShell& shell)
{
    QPointer<QWidget> guard(page);
    QObject::connect(&shell, &SesionShell::cambio, page, [guard, &shell] {
        if (!guard || !shell.sinUsuario()) return;
        Navigator* nav = Navigator::of(guard);
        // Only a page still on the stack acts; the first one clears the whole stack.
        if (!nav || !nav->contains(guard)) return;
        nav->pushAndRemoveUntil(shell.pantallaLogin(), [](QWidget*) { return false; });
    });
}
