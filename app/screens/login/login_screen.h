#pragma once
// Sign-in with e-mail and password. Goes to the home screen when a user
// becomes available and opens the business choice when one is pending.

#include <QWidget>

class AppScope;
class AppTextField;
class AuthController;
class AuthLayout;
class PendingTenantSelectionNotifier;
class PrimaryButton;
class QPushButton;
class QToolButton;

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(AppScope& scope, QWidget* parent = nullptr);
    ~LoginScreen() override;

    AuthLayout* authLayout() const { return layout_; }

private:
    void enviar();
    void alCambiarSesion();
    void alCambiarSeleccion();
    bool enFrente() const;

    AppScope& scope_;
    AuthController& auth_;
    PendingTenantSelectionNotifier& pending_;
    AuthLayout* layout_;
    AppTextField* email_;
    AppTextField* password_;
    PrimaryButton* ingresar_;
    QPushButton* google_;
    bool habiaSeleccion_ = false;
};

// Message of a browser sign-in error code shown on the login screen.
QString mensajeErrorGoogle(const QString& code);
