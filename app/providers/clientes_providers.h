#pragma once
// State values of customers. The repository lives for the whole run; the
// per-customer values (detail, current account, figures, sales) form a family
// keyed by the customer's id, created on first use and kept for the run, so a
// form or a dialog can invalidate what the customer page shows.

#include "core/state/provider.h"
#include "models/cliente_cuenta_corriente_model.h"
#include "models/cliente_estadisticas_model.h"
#include "models/cliente_model.h"
#include "models/venta_model.h"

#include <map>
#include <QObject>

#include <memory>

class AppScope;
class ClientesRepository;

using ClienteDetailProvider = AsyncProvider<ClienteModel>;
using ClienteCuentaCorrienteProvider = AsyncProvider<ClienteCuentaCorrienteModel>;
using ClienteEstadisticasProvider = AsyncProvider<ClienteEstadisticasModel>;
using ClienteVentasProvider = AsyncProvider<PaginatedResponse<VentaModel>>;

class ClientesProviders {
public:
    explicit ClientesProviders(AppScope& scope);
    ~ClientesProviders();

    ClienteDetailProvider& detalle(const QString& id);
    ClienteCuentaCorrienteProvider& cuentaCorriente(const QString& id);
    ClienteEstadisticasProvider& estadisticas(const QString& id);
    ClienteVentasProvider& ventas(const QString& id);

private:
    ClientesRepository& repo_;
    FamiliaProviders<ClienteDetailProvider> detalle_;
    FamiliaProviders<ClienteCuentaCorrienteProvider> cuenta_;
    FamiliaProviders<ClienteEstadisticasProvider> estadisticas_;
    FamiliaProviders<ClienteVentasProvider> ventas_;
};

ClientesRepository& clientesRepositoryProvider(AppScope& scope);
ClienteDetailProvider& clienteDetailProvider(AppScope& scope, const QString& id);
ClienteCuentaCorrienteProvider& clienteCuentaCorrienteProvider(AppScope& scope, const QString& id);
ClienteEstadisticasProvider& clienteEstadisticasProvider(AppScope& scope, const QString& id);
ClienteVentasProvider& clienteVentasProvider(AppScope& scope, const QString& id);
