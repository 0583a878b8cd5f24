#pragma once
// "Registro de cambios" of one member (the owner's): the entries of the
// first page of its history, newest first as the server orders them; each
// shows who made it ("Sistema" for none) and when, and below the change
// described by detalleDeCambio.

#include "core/navigation/app_scaffold.h"

class AppScope;

class HistorialScreen : public AppScaffold {
    Q_OBJECT
public:
    HistorialScreen(AppScope& scope, QString socioId, QWidget* parent = nullptr);

private:
    HistorialScreen(AppScope& scope, QString socioId, QWidget* body, QWidget* parent);
    void mostrar();

    AppScope& scope_;
    QString id_;
    QWidget* contenido_;
};
