// Run: QT_QPA_PLATFORM=offscreen build/<dir>/bench/articulos/bench_articulos [articulos] [rondas]
//
// The article list screen over a local mirror of 50 000 articles with the
// server unreachable (a closed local port: the call fails at once without a
// reply, as with the network down). Each search text is typed one letter at
// a time into the search field; for every keystroke we measure the time from
// the key press until the list model holds the new rows and the list has
// repainted (keystroke-to-rows). Separately, on the database thread alone:
// the listing's first stretch (ArticulosRepository::listarOffline, what the
// screen asks for) and the plain LIKE scan of every matching row (the
// listing before it was indexed and limited), the "before" of the same run.
// Last, the list scrolled to its end again and again with no search: the
// time from the scroll to the next stretch on screen.

#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/api_client.h"
#include "core/offline/app_database.h"
#include "core/state/app_scope.h"
#include "providers/articulos_providers.h"
#include "services/articulos_repository.h"
#include "screens/articulos/articulos_list_screen.h"
#include "screens/articulos/widgets/articulo_list_item.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// The longest single event handled on the UI thread while `medir` is set:
// what the user would feel as a frozen window.
class App : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!medir || QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        QElapsedTimer t;
        t.start();
        const bool r = QApplication::notify(receiver, event);
        peorEvento = std::max(peorEvento, double(t.nsecsElapsed()) / 1e6);
        return r;
    }
    bool medir = false;
    double peorEvento = 0;
};

class ShellBench final : public SesionShell {
public:
    std::optional<UsuarioSesion> usuario() override
    {
        UsuarioSesion u;
        u.nombre = "Bench";
        u.roles = {kRolAdminComercio};
        return u;
    }
    bool sinUsuario() override { return false; }
    void cerrarSesion() override {}
    QWidget* pantallaDeSeccion(AppSection) override { return new QWidget; }
    QWidget* pantallaInicio() override { return new QWidget; }
    QWidget* pantallaLogin() override { return new QWidget; }
    QWidget* pantallaContrato(const QString&) override { return new QWidget; }
};

const char* const kProductos[]
    = {"Agua mineral",         "Bebida isotónica",         "Proteína whey",        "Barra de cereal",
       "Creatina monohidrato", "Guantes de entrenamiento", "Toalla de microfibra", "Shaker",
       "Colágeno hidrolizado", "Quemador de grasa",        "Banda elástica",       "Soga de saltar",
       "Magnesio en polvo",    "Ganador de peso",          "Aminoácidos BCAA"};
const char* const kVariantes[] = {"chocolate", "vainilla", "frutilla", "naranja", "limón",   "sin sabor", "cookies",
                                  "banana",    "negro",    "azul",     "rojo",    "talle M", "talle L"};
const char* const kMarcas[] = {"Star Nutrition", "ENA",         "Gentech",  "Xtrenght", "Villavicencio",
                               "Gatorade",       "Cereal Fort", "Everlast", "Nike",     "Adidas"};

double percentil(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

QString patron(const QString& t)
{
    return QLatin1Char('%') + t.trimmed() + QLatin1Char('%');
}

}  // namespace

int main(int argc, char** argv)
{
    App app(argc, argv);
    const int total = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rondas = argc > 2 ? std::atoi(argv[2]) : 3;

    FakePlatform fake;
    QTemporaryDir dir;
    AppScope scope(*fake.platform(), QUrl("http://127.0.0.1:1/gestion/api"));
    scope.set<AppDatabase>(std::make_unique<AppDatabase>(dir.filePath("korvale.sqlite")));
    scope.set<SesionShell>(std::make_unique<ShellBench>());
    AppDatabase& db = scope.get<AppDatabase>();

    QElapsedTimer carga;
    carga.start();
    runTask(db.batch([total](DbTx& tx) {
        for (int i = 0; i < total; ++i) {
            LocalArticulo a;
            a.id = QStringLiteral("art-%1").arg(i);
            a.codigoBarras = QStringLiteral("779%1").arg(i * 7919 % 10000000, 10, 10, QLatin1Char('0'));
            a.codigoInterno = QStringLiteral("A%1").arg(i);
            a.descripcion
                = QStringLiteral("%1 %2 %3 %4")
                      .arg(QString::fromUtf8(kProductos[i % 15]), QString::fromUtf8(kVariantes[(i / 15) % 13]),
                           QString::fromUtf8(kMarcas[(i / 195) % 10]))
                      .arg(100 + i % 900);
            a.marca = QString::fromUtf8(kMarcas[(i / 195) % 10]);
            a.precioCosto = 1000 + i;
            a.precioVenta = 2000 + i;
            if (i % 10 == 0) a.precioPromocional = 1500 + i;
            a.stockActual = i % 40;
            tx.insertar(a);
        }
    }));
    std::printf("mirror: %d articles written in %lld ms\n", total, static_cast<long long>(carga.elapsed()));

    Navigator nav;
    nav.resize(1280, 800);
    nav.show();
    auto* screen = new ArticulosListScreen(scope);
    nav.push(screen);
    QApplication::processEvents();
    ArticulosListModel* modelo = screen->modelo();
    QSignalSpy resets(modelo, &QAbstractItemModel::modelReset);
    resets.wait(10000);  // the first (unfiltered) load

    const QStringList textos{QStringLiteral("barra cereal"), QStringLiteral("Proteina"), QStringLiteral("7791234"),
                             QStringLiteral("gatorade naranja"), QStringLiteral("A4999")};
    ArticulosRepository& repo = scope.get<ArticulosRepository>();
    std::vector<double> tecla, sqlite, tramo;
    std::vector<int> filas;
    for (int r = 0; r < rondas; ++r) {
        for (const QString& texto : textos) {
            screen->buscador()->clear();
            while (articulosListProvider(scope).value().isLoading())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            for (int i = 1; i <= texto.size(); ++i) {
                const QString parcial = texto.left(i);
                resets.clear();
                QElapsedTimer t;
                t.start();
                app.medir = true;
                QTest::keyClick(screen->buscador(), texto.at(i - 1).toLatin1());
                auto& provider = articulosListProvider(scope);
                while (resets.isEmpty() || provider.value().isLoading())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                screen->lista()->viewport()->repaint();
                tecla.push_back(double(t.nsecsElapsed()) / 1e6);
                app.medir = false;
                filas.push_back(modelo->rowCount());

                // The same statement alone on the database thread.
                const QString pat = patron(parcial);
                QElapsedTimer s;
                s.start();
                const qint64 n = runTask(db.batch([pat](DbTx& tx) {
                    qint64 count = 0;
                    tx.consultarFilas(QStringLiteral("SELECT * FROM local_articulos WHERE descripcion LIKE ?1 "
                                                     "ESCAPE '\\' OR codigo_barras LIKE ?1 ESCAPE '\\' OR "
                                                     "codigo_interno LIKE ?1 ESCAPE '\\'"),
                                      {pat}, [&count](const std::vector<Valor>&) { ++count; });
                    return count;
                }));
                sqlite.push_back(double(s.nsecsElapsed()) / 1e6);
                const qint64 esperadas = std::min<qint64>(n, ArticulosRepository::kTramoOffline);
                if (esperadas != modelo->rowCount())
                    std::fprintf(stderr, "row count mismatch for '%s': %lld vs %d\n", qPrintable(parcial),
                                 static_cast<long long>(esperadas), modelo->rowCount());
                QElapsedTimer l;
                l.start();
                const ArticulosPage primero
                    = runTask(repo.listarOffline(parcial, 0, ArticulosRepository::kTramoOffline));
                tramo.push_back(double(l.nsecsElapsed()) / 1e6);
                if (primero.data.size() != modelo->rowCount()) std::fprintf(stderr, "stretch mismatch\n");
            }
        }
    }
    const double p50 = percentil(tecla, 0.5), p95 = percentil(tecla, 0.95), mx = percentil(tecla, 1.0);
    const double s50 = percentil(sqlite, 0.5), s95 = percentil(sqlite, 0.95);
    const double t50 = percentil(tramo, 0.5), t95 = percentil(tramo, 0.95);
    std::printf("keystrokes: %zu (rows per answer: max %d, min %d)\n", tecla.size(),
                *std::max_element(filas.begin(), filas.end()), *std::min_element(filas.begin(), filas.end()));
    std::printf("keystroke-to-rows ms: p50 %.2f  p95 %.2f  max %.2f\n", p50, p95, mx);
    std::printf("listing's first stretch alone ms: p50 %.2f  p95 %.2f\n", t50, t95);
    std::printf("plain scan alone (before) ms:     p50 %.2f  p95 %.2f\n", s50, s95);
    std::printf("longest UI-thread event while searching: %.2f ms\n", app.peorEvento);

    // Scrolling: the whole mirror, a stretch at a time.
    screen->buscador()->clear();
    while (articulosListProvider(scope).value().isLoading() || modelo->rowCount() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QSignalSpy insertadas(modelo, &QAbstractItemModel::rowsInserted);
    std::vector<double> desplazar;
    app.peorEvento = 0;
    const int vueltas = std::min(50, total / ArticulosRepository::kTramoOffline - 1);
    for (int i = 0; i < vueltas; ++i) {
        insertadas.clear();
        QElapsedTimer t;
        t.start();
        app.medir = true;
        screen->lista()->scrollToBottom();
        while (insertadas.isEmpty()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        screen->lista()->viewport()->repaint();
        app.medir = false;
        desplazar.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("scroll to the next stretch ms (%d stretches, %d rows shown): p50 %.2f  p95 %.2f  max %.2f\n", vueltas,
                modelo->rowCount(), percentil(desplazar, 0.5), percentil(desplazar, 0.95), percentil(desplazar, 1.0));
    std::printf("longest UI-thread event while scrolling: %.2f ms\n", app.peorEvento);
    delete screen;
    return 0;
}
