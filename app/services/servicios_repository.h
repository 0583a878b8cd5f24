#pragma once
// Services and memberships as models. Every call needs the server: they have
// no local copy and no offline path.

#include "models/membresia_model.h"
#include "models/nueva_membresia.h"
#include "models/servicio_model.h"

#include <QList>
#include <QString>
#include <QCoroTask>

#include <optional>

class AppScope;
class ServiciosApiService;

class ServiciosRepository {
public:
    explicit ServiciosRepository(ServiciosApiService& api) : api_(api) {}
    explicit ServiciosRepository(AppScope& scope);

    // All services with todos, else the active ones only.
    QCoro::Task<QList<ServicioModel>> listar(bool todos);
    // Creates without an id, updates with one; the reply is not read.
    QCoro::Task<> guardar(std::optional<QString> id, ServicioBorrador servicio);
    // The member's memberships in the server's order.
    QCoro::Task<QList<MembresiaModel>> membresiasDe(QString socioId);
    // Sells a membership; the same "id" again answers the one already made.
    QCoro::Task<MembresiaModel> asignar(NuevaMembresia venta);
    QCoro::Task<> congelar(QString id);
    QCoro::Task<> descongelar(QString id);
    QCoro::Task<> cancelar(QString id);

private:
    ServiciosApiService& api_;
};
