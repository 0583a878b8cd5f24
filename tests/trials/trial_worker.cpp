// The client side of a crash or drop trial (tests/trials/crash_trials.cpp):
// the real repositories and synchronisation over a local database file,
// with a journal of what the user was told.
//
//   trial_worker record JOURNAL DB SERVER TOKEN DEVICE SEED TRIAL ARTICLES [OPS]
//   trial_worker finish DB SERVER TOKEN DEVICE
//
// record: records sales, customers and cash actions, in random phases
// offline (the API at a closed port, so every call fails without a reply),
// online (against SERVER) and synchronising, until OPS operations were
// recorded (forever without OPS: the trial kills it). ARTICLES is
// "id:price,id:price,...". Before each operation it appends to JOURNAL
//   I <kind> <key> <details>   (the user asked for it)
// and after it
//   S <kind> <key>             (the screen would say it was saved), or
//   F <kind> <key>             (the screen would show an error).
// Keys: a sale's id; "t<trial>-m<n>" as a movement's note; "Prueba
// t<trial>-c<n>" as a customer's name; for a shift, its starting amount
// (opening) or counted amount (closing), unique in the trial.
//
// finish: synchronises until no operation is pending (or gives up after many
// runs), then prints "pendientes <n> fallidas <n>".

#include "core/network/api_client.h"
#include "core/network/api_error.h"
#include "core/offline/app_database.h"
#include "core/offline/sync_api_service.h"
#include "core/offline/sync_service.h"
#include "core/storage/secure_storage_service.h"
#include "models/cart_item.h"
#include "models/nueva_venta.h"
#include "services/caja_api_service.h"
#include "services/caja_repository.h"
#include "services/clientes_api_service.h"
#include "services/clientes_repository.h"
#include "services/ventas_api_service.h"
#include "services/ventas_repository.h"
#include "support/fake_platform.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

namespace {

// The API of one server address: its client, services and repositories.
struct Lado {
    Lado(const QUrl& base, const QString& token, SecureStorageService& storage, AppDatabase& db)
        : api(base, ApiTimeouts{std::chrono::milliseconds(3000), std::chrono::milliseconds(8000)}), ventasApi(api),
          cajaApi(api), clientesApi(api), ventas(ventasApi, storage, db), caja(cajaApi, storage, db),
          clientes(clientesApi, db, storage)
    {
        api.setToken(token);
    }
    ApiClient api;
    VentasApiService ventasApi;
    CajaApiService cajaApi;
    ClientesApiService clientesApi;
    VentasRepository ventas;
    CajaRepository caja;
    ClientesRepository clientes;
};

class Diario {
public:
    explicit Diario(const QString& ruta)
        : fd_(::open(ruta.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND, 0644))
    {
    }
    ~Diario() { ::close(fd_); }
    // One line per write: the kernel keeps it even when the process is killed right after.
    void linea(const QString& texto)
    {
        const QByteArray l = texto.toUtf8() + '\n';
        if (::write(fd_, l.constData(), std::size_t(l.size())) != l.size()) std::abort();
    }

private:
    int fd_;
};

struct Articulo {
    QString id;
    qint64 precio = 0;
};

class Registro {
public:
    Registro(Diario& diario, Lado& sinConexion, Lado& conConexion, SyncService& sync, quint64 semilla, int prueba,
             QList<Articulo> articulos)
        : diario_(diario), sinConexion_(sinConexion), conConexion_(conConexion), sync_(sync), rng_(semilla),
          prueba_(prueba), articulos_(std::move(articulos))
    {
    }

    QCoro::Task<void> correr(int operaciones)
    {
        int hechas = 0;
        while (operaciones <= 0 || hechas < operaciones) {
            const int fase = rng_.bounded(100);
            if (fase < 20) {
                try {
                    co_await sync_.sincronizar();
                } catch (const std::exception&) {
                    // A run that fails (no reply during the pull) is tried again later.
                }
                continue;
            }
            Lado& lado = fase < 60 ? sinConexion_ : conConexion_;
            const int tanda = 1 + rng_.bounded(3);
            for (int i = 0; i < tanda && (operaciones <= 0 || hechas < operaciones); ++i, ++hechas)
                co_await operacion(lado);
        }
    }

private:
    QCoro::Task<void> operacion(Lado& lado)
    {
        const int que = rng_.bounded(100);
        ++n_;
        if (!abierta_) co_await abrir(lado);
        else if (que < 55) co_await vender(lado);
        else if (que < 70) co_await cliente(lado);
        else if (que < 95) co_await movimiento(lado);
        else co_await cerrar(lado);
    }

    // Runs one repository call between its I and S/F lines.
    template <class F> QCoro::Task<bool> paso(const QString& tipo, const QString& clave, const QString& detalle, F f)
    {
        diario_.linea(QStringLiteral("I %1 %2 %3").arg(tipo, clave, detalle));
        bool ok = true;
        try {
            co_await f();
        } catch (const std::exception&) {
            ok = false;  // the screen shows the error
        }
        diario_.linea(QStringLiteral("%1 %2 %3").arg(ok ? QStringLiteral("S") : QStringLiteral("F"), tipo, clave));
        co_return ok;
    }

    QCoro::Task<void> vender(Lado& lado)
    {
        QList<CartItem> items;
        QStringList detalle;
        const int lineas = 1 + rng_.bounded(3);
        for (int i = 0; i < lineas; ++i) {
            const Articulo& a = articulos_.at(rng_.bounded(int(articulos_.size())));
            bool repetido = false;
            for (const CartItem& it : items) repetido = repetido || it.articulo.id == a.id;
            if (repetido) continue;
            CartItem item;
            item.articulo.id = a.id;
            item.articulo.descripcion = a.id;
            item.articulo.precioVenta = a.precio;
            item.articulo.precioVigente = a.precio;
            item.cantidad = 1 + rng_.bounded(3);
            items.append(item);
            detalle << QStringLiteral("%1:%2").arg(a.id).arg(item.cantidad);
        }
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString forma = rng_.bounded(3) == 0 ? QStringLiteral("tarjeta") : QStringLiteral("efectivo");
        NuevaVenta venta;
        venta.formaPago = forma;
        venta.ventaId = id;
        venta.items = items;
        VentasRepository& repo = lado.ventas;
        co_await paso(QStringLiteral("venta"), id, detalle.join(QLatin1Char(',')),
                      [&]() -> QCoro::Task<void> { co_await repo.crear(venta); });
    }

    QCoro::Task<void> cliente(Lado& lado)
    {
        const QString nombre = QStringLiteral("Prueba t%1-c%2").arg(prueba_).arg(n_);
        QJsonObject body;
        body.insert(QStringLiteral("nombre"), nombre);
        body.insert(QStringLiteral("condicion_iva"), QStringLiteral("consumidor_final"));
        ClientesRepository& repo = lado.clientes;
        co_await paso(QStringLiteral("cliente"), QString(nombre).replace(QLatin1Char(' '), QLatin1Char('_')), QString(),
                      [&]() -> QCoro::Task<void> { co_await repo.crear(body); });
    }

    QCoro::Task<void> movimiento(Lado& lado)
    {
        const QString nota = QStringLiteral("t%1-m%2").arg(prueba_).arg(n_);
        const QString tipo = rng_.bounded(2) == 0 ? QStringLiteral("ingreso") : QStringLiteral("retiro");
        const qint64 monto = 100 * (1 + rng_.bounded(500));
        CajaRepository& repo = lado.caja;
        co_await paso(QStringLiteral("movimiento"), nota, QStringLiteral("%1:%2").arg(tipo).arg(monto),
                      [&]() -> QCoro::Task<void> { co_await repo.registrarMovimiento(monto, nota, tipo); });
    }

    QCoro::Task<void> abrir(Lado& lado)
    {
        const qint64 monto = 1000000 + n_;
        CajaRepository& repo = lado.caja;
        abierta_ = co_await paso(QStringLiteral("abrir"), QString::number(monto), QString(),
                                 [&]() -> QCoro::Task<void> { co_await repo.abrir(monto); });
    }

    QCoro::Task<void> cerrar(Lado& lado)
    {
        const qint64 monto = 2000000 + n_;
        CajaRepository& repo = lado.caja;
        const bool cerrada
            = co_await paso(QStringLiteral("cerrar"), QString::number(monto), QString(), [&]() -> QCoro::Task<void> {
                  // As the cash screen does: the shift shown open is the one closed.
                  const std::optional<CajaModel> turno = co_await repo.actual();
                  const QString turnoId = turno ? turno->id : QString();
                  co_await repo.cerrar(monto, turnoId);
              });
        abierta_ = !cerrada;
    }

    Diario& diario_;
    Lado& sinConexion_;
    Lado& conConexion_;
    SyncService& sync_;
    QRandomGenerator rng_;
    int prueba_;
    QList<Articulo> articulos_;
    int n_ = 0;
    bool abierta_ = false;
};

QCoro::Task<void> registrar(Registro& registrador, int operaciones)
{
    co_await registrador.correr(operaciones);
    QCoreApplication::exit(0);
}

QCoro::Task<void> terminar(AppDatabase& db, SyncService& sync, int& resultado)
{
    qint64 pendientes = 0;
    for (int corrida = 0; corrida < 200; ++corrida) {
        try {
            co_await sync.sincronizar();
        } catch (const std::exception&) {
        }
        pendientes = co_await db.batch([](DbTx& tx) {
            return tx.entero(QStringLiteral("SELECT COUNT(*) FROM operaciones_pendientes WHERE estado = 'pendiente'"));
        });
        if (pendientes == 0) break;
    }
    const qint64 fallidas = co_await db.batch([](DbTx& tx) {
        return tx.entero(QStringLiteral("SELECT COUNT(*) FROM operaciones_pendientes WHERE estado = 'fallida'"));
    });
    std::printf("pendientes %lld fallidas %lld\n", static_cast<long long>(pendientes),
                static_cast<long long>(fallidas));
    std::fflush(stdout);
    resultado = pendientes == 0 ? 0 : 1;
    QCoreApplication::exit(0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const bool registro = a.value(1) == QLatin1String("record");
    if (!(registro ? a.size() >= 10 : a.value(1) == QLatin1String("finish") && a.size() >= 6)) {
        std::fprintf(stderr, "uso: trial_worker record|finish ... (see the source)\n");
        return 2;
    }
    const int o = registro ? 1 : 0;  // record has the journal first
    AppDatabase db(a.at(2 + o));
    const QUrl servidor(a.at(3 + o));
    const QString token = a.at(4 + o);
    FakeSecureStore store;
    store.values.insert(claves::kDeviceId, a.at(5 + o));
    SecureStorageService storage(store, nullptr);
    ApiClient api(servidor, ApiTimeouts{std::chrono::milliseconds(3000), std::chrono::milliseconds(8000)});
    api.setToken(token);
    SyncApiService syncApi(api);
    SyncService sync(db, syncApi, storage);

    int resultado = 0;
    std::optional<QCoro::Task<void>> tarea;
    std::optional<Diario> diario;
    std::optional<Lado> sinConexion, conConexion;
    std::optional<Registro> registrador;
    if (registro) {
        diario.emplace(a.at(2));
        sinConexion.emplace(QUrl(QStringLiteral("http://127.0.0.1:1/gestion/api")), token, storage, db);
        conConexion.emplace(servidor, token, storage, db);
        QList<Articulo> articulos;
        for (const QString& par : a.at(9).split(QLatin1Char(','))) {
            const QStringList partes = par.split(QLatin1Char(':'));
            articulos.append({partes.value(0), partes.value(1).toLongLong()});
        }
        registrador.emplace(*diario, *sinConexion, *conConexion, sync, a.at(7).toULongLong(), a.at(8).toInt(),
                            articulos);
        const int operaciones = a.value(10).toInt();
        QTimer::singleShot(0, [&, operaciones] {
            std::printf("inicio\n");
            std::fflush(stdout);
            tarea.emplace(registrar(*registrador, operaciones));
        });
    } else {
        QTimer::singleShot(0, [&] { tarea.emplace(terminar(db, sync, resultado)); });
    }
    app.exec();
    return resultado;
}
