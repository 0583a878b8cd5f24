// Child process of the sales crash test: records an offline sale (the server
// address refuses connections) into the database at argv[1] and stops forever
// where argv[2] says: "venta" (after the sale row), "item" (after the first
// line), "operacion" (after the queued operation, before the commit) or
// "completo" (after the commit), announcing "PARADO <paso>" or "LISTO" on
// standard output so the test can kill it there.

#include "core/network/api_client.h"
#include "core/offline/app_database.h"
#include "core/storage/secure_storage_service.h"
#include "services/ventas_api_service.h"
#include "services/ventas_repository.h"

#include <QCoreApplication>
#include <QMap>

#include <cstdio>
#include <thread>

namespace {

class MemoryStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (!values.contains(key)) co_return std::nullopt;
        co_return values.value(key);
    }
    QCoro::Task<void> write(QString key, QString value) override
    {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override
    {
        values.remove(key);
        co_return;
    }
    QMap<QString, QString> values;
};

[[noreturn]] void pararParaSiempre(const QByteArray& mensaje)
{
    std::puts(mensaje.constData());
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

ArticuloModel articulo(const QString& id, qint64 precio)
{
    ArticuloModel a;
    a.id = id;
    a.descripcion = id;
    a.precioVenta = precio;
    a.precioVigente = precio;
    return a;
}

QCoro::Task<void> vender(VentasRepository& repo)
{
    const QList<CartItem> items{CartItem{articulo("a1", 1000), 1}, CartItem{articulo("a2", 250), 2},
                                CartItem{articulo("a3", 99), 3}};
    // An aggregate: a named local before the co_await (the coroutine rule).
    NuevaVenta venta{std::nullopt, true, QStringLiteral("efectivo"),
                     QStringLiteral("0f8c1e52-3f5e-4c1b-9a57-6b1d2c3e4f50"), items};
    co_await repo.crear(std::move(venta));
    pararParaSiempre("LISTO");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const QByteArray paso = argv[2];

    AppDatabase db(QString::fromLocal8Bit(argv[1]));
    MemoryStore store;
    store.values.insert(claves::kDeviceId, QStringLiteral("dev-crash"));
    SecureStorageService storage(store, nullptr);
    ApiClient api(QUrl(QStringLiteral("http://127.0.0.1:1/gestion/api")));
    VentasApiService ventasApi(api);
    VentasRepository repo(ventasApi, storage, db);
    repo.setPuntoDeControlOffline([paso](const char* actual) {
        if (paso == actual) pararParaSiempre("PARADO " + paso);
    });
    auto tarea = vender(repo);
    return app.exec();  // killed by the test
}
