#include "services/clientes_repository.h"

#include "core/formato.h"
#include "core/network/api_error.h"
#include "core/network/json_read.h"
#include "core/offline/app_database.h"
#include "core/offline/operaciones_pendientes.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "services/clientes_api_service.h"

#include <QUuid>

#include <algorithm>

namespace {
QJsonObject objeto(const QJsonValue& v)
{
    if (!v.isObject()) throw ParseError(QStringLiteral("Respuesta inválida del servidor."));
    return v.toObject();
}

// A document number compared without its dots, dashes and blanks.
QString soloLetrasYNumeros(const QString& texto)
{
    QString out;
    for (const QChar c : texto)
        if (c.isLetterOrNumber()) out.append(c);
    return out;
}

ClienteModel clienteDeLocal(const LocalCliente& c)
{
    ClienteModel m;
    m.id = c.id;
    m.nombre = c.nombre;
    m.dniCuit = c.dniCuit;
    m.condicionIva = c.condicionIva;
    m.direccion = c.direccion;
    m.telefono = c.telefono;
    m.email = c.email;
    m.zona = c.zona;
    m.porcentajeDescuento = c.porcentajeDescuento;
    m.activo = c.activo;
    m.limiteCuentaCorriente = c.limiteCuentaCorriente;
    return m;
}
}  // namespace

ClientesRepository::ClientesRepository(ClientesApiService& api, AppDatabase& db, SecureStorageService& storage)
    : api_(api), db_(db), storage_(storage)
{
}

ClientesRepository::ClientesRepository(AppScope& scope)
    : ClientesRepository(scope.get<ClientesApiService>(), scope.get<AppDatabase>(), scope.get<SecureStorageService>())
{
}

QCoro::Task<PaginatedResponse<ClienteModel>> ClientesRepository::listar(QString search)
{
    std::optional<QString> filtro;
    if (!search.isEmpty()) filtro = search;
    QJsonValue reply;
    try {
        reply = co_await api_.listar(filtro);
    } catch (const ApiError& e) {
        if (e.hasReply()) throw;
        reply = QJsonValue(QJsonValue::Undefined);
    }
    if (reply.isUndefined()) co_return co_await listarOffline(std::move(search));
    co_return PaginatedResponse<ClienteModel>::fromJson(reply, &ClienteModel::fromJson);
}

QCoro::Task<PaginatedResponse<ClienteModel>> ClientesRepository::listarOffline(QString search)
{
    const QString buscado = plegar(search.trimmed());
    const QString buscadoDocumento = soloLetrasYNumeros(buscado);
    // Read and compared on the database thread.
    co_return co_await db_.batch([&buscado, &buscadoDocumento](DbTx& tx) {
        struct Candidato {
            QString clave;
            LocalCliente fila;
        };
        std::vector<Candidato> encontrados;
        for (LocalCliente& c : tx.seleccionar<LocalCliente>()) {
            const QString nombre = plegar(c.nombre);
            const QString documento = plegar(c.dniCuit.value_or(QString()));
            const bool coincide = buscado.isEmpty() || nombre.contains(buscado) || documento.contains(buscado)
                || (!buscadoDocumento.isEmpty() && soloLetrasYNumeros(documento).contains(buscadoDocumento));
            if (coincide) encontrados.push_back({nombre + QChar(0) + c.id, std::move(c)});
        }
        std::sort(encontrados.begin(), encontrados.end(),
                  [](const Candidato& a, const Candidato& b) { return a.clave < b.clave; });
        PaginatedResponse<ClienteModel> pagina;
        pagina.sinConexion = true;
        const std::size_t n = std::min<std::size_t>(encontrados.size(), kPaginaOffline);
        pagina.lastPage = encontrados.size() > n ? 2 : 1;
        for (std::size_t i = 0; i < n; ++i) pagina.data.push_back(clienteDeLocal(encontrados[i].fila));
        return pagina;
    });
}

QCoro::Task<ClienteModel> ClientesRepository::ver(QString id)
{
    const QJsonValue reply = co_await api_.ver(id);
    co_return ClienteModel::fromJson(objeto(reply));
}

QCoro::Task<ClienteModel> ClientesRepository::crear(QJsonObject body)
{
    // The new customer's id goes already with the online request: when the
    // server served it but the reply was lost, the replay of the queued copy
    // finds the customer instead of making a second one.
    if (!body.value(QStringLiteral("id")).isString())
        body.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    std::optional<ClienteModel> creado;
    try {
        const QJsonValue reply = co_await api_.crear(body);
        creado = ClienteModel::fromJson(objeto(reply));
    } catch (const ApiError& e) {
        if (e.hasReply()) throw;
    }
    if (creado) co_return *creado;
    co_return co_await crearSinConexion(std::move(body));
}

QCoro::Task<ClienteModel> ClientesRepository::crear(ClienteBorrador cliente)
{
    QJsonObject body = ClientesApiService::cuerpo(cliente);
    co_return co_await crear(std::move(body));
}

QCoro::Task<ClienteModel> ClientesRepository::actualizar(QString id, ClienteBorrador cliente)
{
    QJsonObject body = ClientesApiService::cuerpo(cliente);
    co_return co_await actualizar(std::move(id), std::move(body));
}

QCoro::Task<ClienteModel> ClientesRepository::crearSinConexion(QJsonObject body)
{
    const QString id = body.value(QStringLiteral("id")).toString();
    const QDateTime ahora = reloj_();
    // Validates the body (a name is required) before anything is written.
    const ClienteModel cliente = ClienteModel::desdeCuerpoNuevo(id, body);

    LocalCliente fila;
    fila.id = id;
    fila.nombre = cliente.nombre;
    fila.dniCuit = cliente.dniCuit;
    fila.condicionIva = cliente.condicionIva;
    fila.direccion = cliente.direccion;
    fila.telefono = cliente.telefono;
    fila.email = cliente.email;
    fila.zona = cliente.zona;
    fila.porcentajeDescuento = cliente.porcentajeDescuento;
    fila.activo = true;
    fila.limiteCuentaCorriente = cliente.limiteCuentaCorriente;
    fila.pendienteSync = true;

    QJsonObject payload = body;
    payload.insert(QStringLiteral("id"), id);
    payload.insert(QStringLiteral("ocurrida_en"), ocurridaEnIso(ahora));

    co_await db_.batch([&](DbTx& tx) {
        tx.insertar(fila);
        encolarOperacion(tx, id, ahora, payload, tipos_operacion::kCrearCliente);
    });
    co_return cliente;
}

QCoro::Task<ClienteModel> ClientesRepository::actualizar(QString id, QJsonObject body)
{
    const QJsonValue reply = co_await api_.actualizar(id, body);
    co_return ClienteModel::fromJson(objeto(reply));
}

QCoro::Task<ClienteCuentaCorrienteModel> ClientesRepository::cuentaCorriente(QString id)
{
    const QJsonValue reply = co_await api_.cuentaCorriente(id);
    co_return ClienteCuentaCorrienteModel::fromJson(objeto(reply));
}

QCoro::Task<qint64> ClientesRepository::registrarPago(QString id, PagoBorrador pago)
{
    const QString deviceId = co_await storage_.getOrCreateDeviceId();
    const QJsonValue reply = co_await api_.registrarPago(id, pago.formaPago, pago.monto, pago.nota, deviceId);
    co_return json::entero(objeto(reply), "saldo");
}

QCoro::Task<ClienteEstadisticasModel> ClientesRepository::estadisticas(QString id)
{
    const QJsonValue reply = co_await api_.estadisticas(id);
    co_return ClienteEstadisticasModel::fromJson(objeto(reply));
}

QCoro::Task<PaginatedResponse<VentaModel>> ClientesRepository::ventas(QString id)
{
    const QJsonValue reply = co_await api_.ventas(id);
    co_return PaginatedResponse<VentaModel>::fromJson(reply, &VentaModel::fromJson);
}
