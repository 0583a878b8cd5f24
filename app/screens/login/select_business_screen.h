#pragma once
// The business choice of a login that offered several gyms.

#include <QList>
#include <QWidget>

class AppScope;
class AuthController;
class PendingTenantSelectionNotifier;
class QPushButton;
class ProgressRing;

class SelectBusinessScreen : public QWidget {
    Q_OBJECT
public:
    explicit SelectBusinessScreen(AppScope& scope, QWidget* parent = nullptr);

private:
    void alCambiarSesion();
    void alCambiarSeleccion();
    void volver();
    void mostrarCarga(bool cargando);

    AppScope& scope_;
    AuthController& auth_;
    PendingTenantSelectionNotifier& pending_;
    struct Tarjeta {
        QPushButton* boton;
        QWidget* chevron;
        ProgressRing* ring;
    };
    QList<Tarjeta> tarjetas_;
};
