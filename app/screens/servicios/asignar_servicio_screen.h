#pragma once
// "Asignar servicio a …": the sale of a membership to a member. A choice of
// the active services ("Pase libre mensual · $28000.00", with its duration
// and limit under it), the payment method ("efectivo" first), the member's
// total in large type and "Cobrar y asignar" ("Guardando..." while saving;
// enabled with a service chosen and nothing saving). The steps live in
// AsignarServicioController; this screen shows its state, opens the cash
// dialog and the terminal charge, and on success shows "… asignado a …." and
// closes. Closing the screen ends the sale: a new screen is a new sale.

#include "core/navigation/app_scaffold.h"
#include "models/socio_model.h"

#include <QCoroTask>

class AppScope;
class AsignarServicioController;
class FormaPagoSelector;
class PrimaryButton;
class QComboBox;
class QLabel;
class QStackedWidget;

class AsignarServicioScreen : public AppScaffold {
    Q_OBJECT
public:
    AsignarServicioScreen(AppScope& scope, const SocioModel& socio, QWidget* parent = nullptr);

    AsignarServicioController* controller() const { return controller_; }
    QComboBox* selectorServicio() const { return servicio_; }
    FormaPagoSelector* selectorFormaPago() const { return formaPago_; }
    PrimaryButton* botonCobrar() const { return cobrar_; }
    QCoro::Task<> cobrar();

private:
    AsignarServicioScreen(AppScope& scope, const SocioModel& socio, QWidget* body, QWidget* parent);
    void mostrarServicios();
    void mostrarEstado();

    AppScope& scope_;
    AsignarServicioController* controller_;
    QStackedWidget* estados_;
    QComboBox* servicio_;
    QLabel* detalle_;
    FormaPagoSelector* formaPago_;
    QLabel* total_;
    PrimaryButton* cobrar_;
};
