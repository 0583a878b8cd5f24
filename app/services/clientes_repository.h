#pragma once
// Customers and their current accounts as models. Creation also works
// offline: when the server cannot be reached the customer is written to the
// local database and its creation is queued for the next synchronisation, in
// one transaction.

#include "core/network/paginated_response.h"
#include "models/cliente_borrador.h"
#include "models/pago_borrador.h"
#include "models/cliente_cuenta_corriente_model.h"
#include "models/cliente_estadisticas_model.h"
#include "models/cliente_model.h"
#include "models/venta_model.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QCoroTask>

#include <functional>
#include <optional>

class AppDatabase;
class AppScope;
class ClientesApiService;
class SecureStorageService;

class ClientesRepository {
public:
    ClientesRepository(ClientesApiService& api, AppDatabase& db, SecureStorageService& storage);
    explicit ClientesRepository(AppScope& scope);

    // GET /clientes; "search" only when the text is not empty. Without any
    // reply from the server, the customers of the local mirror
    // (listarOffline), marked sinConexion.
    QCoro::Task<PaginatedResponse<ClienteModel>> listar(QString search = QString());
    // The local mirror's customers whose name or DNI/CUIT contains the
    // trimmed search, compared without case or accents (the DNI/CUIT also
    // without its dots, dashes and blanks), customers created offline
    // included; by name, at most one page (kPaginaOffline). Every customer
    // when the search is empty.
    QCoro::Task<PaginatedResponse<ClienteModel>> listarOffline(QString search = QString());
    static constexpr int kPaginaOffline = 50;
    QCoro::Task<ClienteModel> ver(QString id);
    // POST /clientes. Without any reply from the server the customer is
    // created offline (a new UUID, a local row marked pending and a queued
    // "crear_cliente" carrying the body plus "id" and "ocurrida_en", all in
    // one batch) and returned as the body with that id. A failure with a reply
    // reaches the caller.
    QCoro::Task<ClienteModel> crear(QJsonObject body);
    QCoro::Task<ClienteModel> actualizar(QString id, QJsonObject body);
    // The same from a draft, with the body of ClientesApiService::cuerpo: what screens call.
    QCoro::Task<ClienteModel> crear(ClienteBorrador cliente);
    QCoro::Task<ClienteModel> actualizar(QString id, ClienteBorrador cliente);
    QCoro::Task<ClienteCuentaCorrienteModel> cuentaCorriente(QString id);
    // POST /clientes/{id}/pagos with this workstation's device id; returns the new balance.
    QCoro::Task<qint64> registrarPago(QString id, PagoBorrador pago);
    QCoro::Task<ClienteEstadisticasModel> estadisticas(QString id);
    // The first page of the customer's sales.
    QCoro::Task<PaginatedResponse<VentaModel>> ventas(QString id);

    // The clock of offline creation (tests fix it).
    void setReloj(std::function<QDateTime()> reloj) { reloj_ = std::move(reloj); }

private:
    QCoro::Task<ClienteModel> crearSinConexion(QJsonObject body);

    ClientesApiService& api_;
    AppDatabase& db_;
    SecureStorageService& storage_;
    std::function<QDateTime()> reloj_ = [] { return QDateTime::currentDateTime(); };
};
