#pragma once
// The one place that follows whether the application is in the foreground:
// it relays QGuiApplication::applicationStateChanged and says when the
// application comes back to the foreground (after the browser, after another
// program). Screens and timers that act on that return listen here instead
// of watching the application themselves.
//
//   connect(&scope.get<EstadoAplicacion>(), &EstadoAplicacion::volvioAlFrente, this, ...);
//
// Tests drive it through cambiar(), the seam the application's signal uses too.

#include <QObject>

class AppScope;

class EstadoAplicacion : public QObject {
    Q_OBJECT
public:
    // Follows the running application (when there is one).
    explicit EstadoAplicacion(AppScope& scope);
    EstadoAplicacion();

    bool enPrimerPlano() const { return estado_ == Qt::ApplicationActive; }
    Qt::ApplicationState estado() const { return estado_; }

    // What the application reports; volvioAlFrente when it becomes active
    // after having been anything else.
    void cambiar(Qt::ApplicationState estado);

Q_SIGNALS:
    void cambio(Qt::ApplicationState estado);
    void volvioAlFrente();

private:
    Qt::ApplicationState estado_ = Qt::ApplicationActive;
};
