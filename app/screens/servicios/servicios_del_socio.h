#pragma once
// The member's services block on the member's page: heading "Servicios",
// "Asignar y cobrar" for staff with "ingresar_ventas" (opens the sale
// screen), and one row per membership with its icon, the service's name and
// its status line. For the owner, a membership that is not cancelled has
// "Cancelar servicio" and, when in force or frozen, "Congelar" or
// "Descongelar". Each action asks first, runs once, and the row's buttons
// stay disabled until the memberships have reloaded.

#include "models/membresia_model.h"
#include "models/socio_model.h"

#include <QWidget>
#include <QCoroTask>

class AppScope;
class QPushButton;
class QVBoxLayout;

class ServiciosDelSocio : public QWidget {
    Q_OBJECT
public:
    ServiciosDelSocio(AppScope& scope, SocioModel socio, QWidget* parent = nullptr);

    QPushButton* botonAsignar() const { return asignar_; }
    void abrirVenta();
    enum class Accion { Congelar, Descongelar, Cancelar };
    QCoro::Task<> ejecutar(MembresiaModel membresia, Accion accion);
    bool ocupado() const { return ocupado_; }

private:
    void mostrar();
    QWidget* fila(const MembresiaModel& m, bool esDueno);

    AppScope& scope_;
    SocioModel socio_;
    QPushButton* asignar_;
    QWidget* filas_;
    bool ocupado_ = false;
};
