// Run: QT_QPA_PLATFORM=offscreen build/<dir>/bench/pos/bench_pos [offline|colgado|online|espejo] [iterations]
//
// Times the point of sale's scanner path: the code is in the search field,
// Enter is pressed, the field searches (ArticulosRepository::listar), takes
// the first result, the cart gains the line and the cart view is repainted.
// The clock runs from the Enter key event to the end of that repaint.
//
// offline: the API address is a closed loopback port (connections refused),
//   so every search falls back to the local mirror (local_articulos) holding
//   5 000 articles. The first read meets the refusal; the figures are of the
//   reads after it.
// colgado: korvale-devserver started with --hang "*:*": it accepts every
//   connection and never answers. The first read waits for the receive
//   time-out (15 s); the figures are of the reads after it. Then 20 cash
//   sales: from "Confirmar" in the cash dialog to the result dialog shown.
// online:  korvale-devserver on 127.0.0.1 with its 60 demo articles plus
//   4 940 created through POST /articulos before measuring.
// espejo:  the search field and cart view alone, searching the mirror
//   directly (listarOffline), without the failed server call of the fallback.
// Prints the median, the 95th percentile and the maximum in milliseconds.

#include "controllers/venta_controller.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/api_client.h"
#include "core/network/estado_servidor.h"
#include "core/widgets/primary_button.h"
#include "core/offline/app_database.h"
#include "core/state/app_scope.h"
#include "providers/cart_provider.h"
#include "services/articulos_repository.h"
#include "screens/ventas/pos_screen.h"
#include "screens/compartido/articulo_search_field.h"
#include "screens/compartido/efectivo_pago_dialog.h"
#include "screens/ventas/widgets/venta_resultado_dialog.h"
#include "screens/ventas/widgets/cart_list.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kCatalogo = 5000;

class ShellBench final : public SesionShell {
public:
    std::optional<UsuarioSesion> usuario() override
    {
        UsuarioSesion u;
        u.roles = {"admin_comercio"};
        return u;
    }
    bool sinUsuario() override { return false; }
    void cerrarSesion() override {}
    QWidget* pantallaDeSeccion(AppSection) override { return new QWidget; }
    QWidget* pantallaInicio() override { return new QWidget; }
    QWidget* pantallaLogin() override { return new QWidget; }
    QWidget* pantallaContrato(const QString&) override { return new QWidget; }
};

QString codigo(int i)
{
    return QStringLiteral("2%1").arg(i, 12, 10, QLatin1Char('0'));
}

QCoro::Task<> llenarEspejo(AppDatabase& db)
{
    co_await db.batch([](DbTx& tx) {
        for (int i = 0; i < kCatalogo; ++i) {
            LocalArticulo a;
            a.id = QStringLiteral("art-%1").arg(i);
            a.codigoBarras = codigo(i);
            a.codigoInterno = QStringLiteral("A%1").arg(i);
            a.descripcion = QStringLiteral("Artículo de prueba número %1").arg(i);
            a.marca = QStringLiteral("Marca");
            a.rubro = QStringLiteral("Bebidas");
            a.precioCosto = 1000 + i;
            a.precioVenta = 2000 + i;
            a.stockActual = 50;
            tx.insertar(a);
        }
    });
}

QCoro::Task<> llenarServidor(ApiClient& api, int desde)
{
    QJsonObject login{{"email", "duenio@korvale.demo"}, {"password", "demo1234"}};
    const QJsonValue reply = co_await api.post(QStringLiteral("/login"), login);
    api.setToken(reply.toObject().value("token").toString());
    for (int i = desde; i < kCatalogo; ++i) {
        QJsonObject body{{"descripcion", QStringLiteral("Artículo de prueba número %1").arg(i)},
                         {"codigo_barras", codigo(i)},
                         {"precio_costo", 1000 + i},
                         {"precio_venta", 2000 + i},
                         {"stock_inicial", 50}};
        co_await api.post(QStringLiteral("/articulos"), body);
    }
}

struct Resultado {
    double mediana = 0, p95 = 0, maximo = 0;
};

Resultado resumen(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    Resultado r;
    r.mediana = ms[ms.size() / 2];
    r.p95 = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 95 / 100))];
    r.maximo = ms.back();
    return r;
}

// One scan: the code typed, Enter, until the cart has the line and is repainted.
double leer(PosScreen& pos, CartNotifier& cart, int i)
{
    QLineEdit* campo = pos.busqueda()->campo();
    cart.vaciar();
    QCoreApplication::processEvents();
    campo->setText(codigo(i));
    QEventLoop loop;
    auto c = QObject::connect(&cart, &ProviderBase::changed, &loop, [&] {
        if (!cart.value().isEmpty()) loop.quit();
    });
    QElapsedTimer t;
    t.start();
    QTest::keyClick(campo, Qt::Key_Return);
    if (cart.value().isEmpty()) loop.exec();
    pos.carrito()->repaint();
    const double ms = t.nsecsElapsed() / 1e6;
    QObject::disconnect(c);
    return ms;
}

// Cash sales with one line each: from "Confirmar" in the cash dialog until
// the result dialog is shown.
Resultado medirCobros(PosScreen& pos, CartNotifier& cart, int veces)
{
    std::vector<double> ms;
    for (int v = 0; v < veces; ++v) {
        leer(pos, cart, 100 + v);
        pos.botonCobrar()->click();
        QElapsedTimer espera;
        espera.start();
        EfectivoPagoDialog* d = nullptr;
        while (!(d = pos.findChild<EfectivoPagoDialog*>()) && espera.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (!d) {
            std::fprintf(stderr, "no apareció el diálogo de efectivo\n");
            std::exit(1);
        }
        // The amount received, as the cashier types it; "Confirmar" is enabled once it covers the total.
        d->findChild<QLineEdit*>(QStringLiteral("montoRecibido"))->setText(QStringLiteral("1000"));
        QElapsedTimer t;
        t.start();
        d->findChild<QPushButton*>(QStringLiteral("confirmar"))->click();
        while (!(pos.resultadoAbierto() && pos.resultadoAbierto()->isVisible()) && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (!pos.resultadoAbierto()) {
            std::fprintf(stderr, "no apareció el resultado de la venta\n");
            std::exit(1);
        }
        pos.resultadoAbierto()->close();
        QCoreApplication::processEvents();
    }
    return resumen(std::move(ms));
}

Resultado medir(AppScope& scope, const std::vector<int>& indices, bool primeraAparte = false, int cobros = 0)
{
    auto pos = std::make_unique<PosScreen>(scope);
    pos->resize(1280, 800);
    pos->show();
    if (!QTest::qWaitForWindowExposed(pos.get())) std::fprintf(stderr, "la ventana no se mostró\n");
    CartNotifier& cart = cartProvider(scope);
    if (primeraAparte) {
        // The read that meets the failure first: it may wait for its time-out.
        const double primera = leer(*pos, cart, 59);
        std::printf("primera lectura (la que encuentra la falla): %.1f ms; el servidor %s\n", primera,
                    scope.get<ApiClient>().estadoServidor().responde() ? "responde" : "no responde");
    }
    std::vector<double> ms;
    for (int i : indices) {
        ms.push_back(leer(*pos, cart, i));
        if (cart.value().first().articulo.codigoBarras != codigo(i)) {
            std::fprintf(stderr, "artículo equivocado para %s\n", qPrintable(codigo(i)));
            std::exit(1);
        }
    }
    cart.vaciar();
    if (cobros > 0) {
        const Resultado c = medirCobros(*pos, cart, cobros);
        std::printf("cobro en efectivo sin conexión, %d ventas: Confirmar → resultado  mediana %.2f ms  p95 %.2f ms  "
                    "máx %.2f ms\n",
                    cobros, c.mediana, c.p95, c.maximo);
    }
    return resumen(std::move(ms));
}

// The same path with the search answered by the local mirror directly
// (ArticulosRepository::listarOffline), without the failed server call that
// precedes it in the offline fallback: the search field and the cart view of
// the point of sale, on their own.
Resultado medirEspejo(AppScope& scope, const std::vector<int>& indices)
{
    ArticulosRepository* repo = &scope.get<ArticulosRepository>();
    QWidget ventana;
    auto* campoBusqueda = new ArticuloSearchField(
        [repo](QString texto, int desde) -> QCoro::Task<ArticulosPage> {
            co_return co_await repo->listarOffline(texto, desde, ArticulosRepository::kTramoOffline);
        },
        false, &ventana);
    auto* lista = new CartList(&ventana);
    CartNotifier& cart = cartProvider(scope);
    lista->conectar(cart);
    QObject::connect(campoBusqueda, &ArticuloSearchField::seleccionado, &cart,
                     [&cart](const ArticuloModel& a) { cart.agregar(a); });
    auto* col = new QVBoxLayout(&ventana);
    col->addWidget(campoBusqueda);
    col->addWidget(lista, 1);
    ventana.resize(900, 700);
    ventana.show();
    if (!QTest::qWaitForWindowExposed(&ventana)) std::fprintf(stderr, "la ventana no se mostró\n");
    std::vector<double> ms;
    for (int i : indices) {
        cart.vaciar();
        QCoreApplication::processEvents();
        campoBusqueda->campo()->setText(codigo(i));
        QEventLoop loop;
        auto c = QObject::connect(&cart, &ProviderBase::changed, &loop, [&] {
            if (!cart.value().isEmpty()) loop.quit();
        });
        QElapsedTimer t;
        t.start();
        QTest::keyClick(campoBusqueda->campo(), Qt::Key_Return);
        if (cart.value().isEmpty()) loop.exec();
        lista->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        QObject::disconnect(c);
    }
    cart.vaciar();
    std::sort(ms.begin(), ms.end());
    Resultado r;
    r.mediana = ms[ms.size() / 2];
    r.p95 = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 95 / 100))];
    r.maximo = ms.back();
    return r;
}

std::vector<int> indicesAlAzar(int n)
{
    QRandomGenerator rng(42);
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<int>(rng.bounded(60, kCatalogo)));
    return out;
}

void informar(const char* modo, int n, const Resultado& r)
{
    std::printf("%-8s %4d lecturas  mediana %7.2f ms  p95 %7.2f ms  máx %7.2f ms\n", modo, n, r.mediana, r.p95,
                r.maximo);
    std::fflush(stdout);
}

// A scope with fakes; the device's documents folder is dir.
struct Escenario {
    FakePlatform fake;
    std::unique_ptr<AppScope> scope;
    Escenario(const QUrl& base, const QString& dir)
    {
        fake.files.documents = dir;
        fake.machine.id = "bench-machine";
        scope = std::make_unique<AppScope>(*fake.platform(), base);
        scope->set<SesionShell>(std::make_unique<ShellBench>());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool soloEspejo = args.contains("espejo");
    const bool soloOffline = args.contains("offline");
    const bool soloColgado = args.contains("colgado");
    int n = 200;
    for (const QString& a : args)
        if (a.toInt() > 0) n = a.toInt();
    const std::vector<int> indices = indicesAlAzar(n);

    if (soloEspejo) {
        QTemporaryDir dir;
        Escenario e(QUrl("http://127.0.0.1:1/gestion/api"), dir.path());
        runTask(llenarEspejo(e.scope->get<AppDatabase>()));
        informar("espejo", n, medirEspejo(*e.scope, indices));
        return 0;
    }
    if (soloOffline) {
        QTemporaryDir dir;
        Escenario e(QUrl("http://127.0.0.1:1/gestion/api"), dir.path());
        runTask(llenarEspejo(e.scope->get<AppDatabase>()));
        informar("offline", n, medir(*e.scope, indices, true));
        return 0;
    }
    QTemporaryDir dir;
    QStringList argumentos{"--port", "0", "--ws-port", "0", "--reset", "--data", dir.filePath("devserver.sqlite")};
    if (soloColgado)
        argumentos << "--hang"
                   << "*:*";
    QProcess server;
    server.setProgram(QStringLiteral(KORVALE_DEVSERVER));
    server.setArguments(argumentos);
    server.start();
    if (!server.waitForStarted(10000)) {
        std::fprintf(stderr, "no arrancó el servidor de demostración\n");
        return 1;
    }
    QByteArray salida;
    const QRegularExpression re(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/gestion/api"));
    QRegularExpressionMatch m;
    while (!(m = re.match(QString::fromUtf8(salida))).hasMatch()) {
        if (!server.waitForReadyRead(10000)) {
            std::fprintf(stderr, "el servidor no dijo su dirección\n");
            return 1;
        }
        salida += server.readAllStandardOutput();
    }
    const QUrl base(m.captured(0));
    Escenario e(base, dir.path());
    if (soloColgado) {
        runTask(llenarEspejo(e.scope->get<AppDatabase>()));
        informar("colgado", n, medir(*e.scope, indices, true, 20));
    } else {
        ApiClient& api = e.scope->get<ApiClient>();
        QElapsedTimer carga;
        carga.start();
        runTask(llenarServidor(api, 60));
        std::printf("catálogo del servidor cargado (%d artículos) en %.1f s\n", kCatalogo, carga.elapsed() / 1000.0);
        informar("online", n, medir(*e.scope, indices));
    }
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
