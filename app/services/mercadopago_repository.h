#pragma once
// The Mercado Pago link and its Point terminals as models: whether the
// account is connected, connecting (the authorisation address the profile
// opens in the browser) and disconnecting, the terminals ready to charge
// (integrated mode) and the others, activating integrated mode, a charge's
// payment intent (create, ask its state, cancel) and the list of past charges.
// The client never talks to Mercado Pago: the server holds the link.
//
// Usage (from a coroutine on the UI thread):
//
//   MercadoPagoRepository& mp = mercadoPagoRepositoryProvider(scope);
//   const QString pago = co_await mp.crearCobro(terminal, 150000);   // $1500.00
//   const PointPaymentEstado estado = co_await mp.consultarEstado(pago);

#include "core/network/paginated_response.h"
#include "models/point_cobro_model.h"
#include "models/point_device_model.h"
#include "models/point_payment_estado.h"

#include <QList>
#include <QString>
#include <QCoroTask>

#include <optional>

class AppScope;
class MercadoPagoApiService;

class MercadoPagoRepository {
public:
    explicit MercadoPagoRepository(MercadoPagoApiService& api) : api_(api) {}
    explicit MercadoPagoRepository(AppScope& scope);

    // The reply's "connected".
    QCoro::Task<bool> estaConectado();
    // The reply's "authorization_url"; ParseError when there is none.
    QCoro::Task<QString> obtenerUrlDeConexion();
    QCoro::Task<> desconectar();
    // The terminals in integrated mode ("devices").
    QCoro::Task<QList<PointDeviceModel>> listarDispositivos();
    // The account's other terminals ("otros_dispositivos"; absent is empty).
    QCoro::Task<QList<PointDeviceModel>> listarDispositivosNoIntegrados();
    QCoro::Task<> activarModoIntegrado(QString terminalId);
    // Starts a charge of monto centavos on the terminal: the payment intent id.
    QCoro::Task<QString> crearCobro(QString terminalId, qint64 monto);
    QCoro::Task<PointPaymentEstado> consultarEstado(QString paymentId);
    QCoro::Task<> cancelarCobro(QString terminalId, QString paymentId);
    // One page of charges; estado none lists every state; sinVenta lists the
    // approved charges no sale took.
    QCoro::Task<PaginatedResponse<PointCobroModel>> listarCobros(std::optional<QString> estado, int page,
                                                                 bool sinVenta);

private:
    MercadoPagoApiService& api_;
};

MercadoPagoRepository& mercadoPagoRepositoryProvider(AppScope& scope);
