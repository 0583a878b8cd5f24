#pragma once
// Turning this machine into a check-in kiosk and back. The mode lasts while a
// tablet token is stored: activating stores one and signs the user out;
// leaving deletes it and forgets any sign-in, so the next screen proceeds as
// where nobody is signed in.

#include <QString>
#include <QCoroTask>

#include <exception>
#include <functional>

class AppScope;
class AuthController;
class IngresosRepository;
class SecureStorageService;

// A failed activation: the server's "message" when the reply is an object
// holding a text "message", else "No se pudo activar el modo ingreso.".
QString mensajeActivacionModoIngreso(const std::exception& error);

class ModoIngresoController {
public:
    ModoIngresoController(IngresosRepository& repository, SecureStorageService& storage, AuthController& auth);
    explicit ModoIngresoController(AppScope& scope);

    // Asks the server for a tablet token (the signed-in user's call), stores
    // it, hands it to abrirKiosco (which replaces the whole navigation with
    // the kiosk), then signs the user out; in that order, so no signed-in
    // screen is left to answer the sign-out. A failure before abrirKiosco
    // reaches the caller and changes nothing.
    QCoro::Task<void> activar(std::function<void(const QString& token)> abrirKiosco);

    // Deletes the tablet token and forgets any user sign-in (stored token
    // included). Never fails: a store that cannot delete is logged and passed.
    QCoro::Task<void> salirDelModo();

private:
    IngresosRepository& repository_;
    SecureStorageService& storage_;
    AuthController& auth_;
};
