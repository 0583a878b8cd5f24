// "Emparejar celular": the first and a later opening, a stored session the
// server refuses (or cannot be asked about), the start failures, scanned codes
// (twice the same, unknown, another business's, failed lookup, order behind a
// slow lookup), "Usar otro celular", a start finishing after the dialog closed
// or after another start, codes around closing, the keyboard, the accessible
// names, the QR with its quiet zone and the POS action's permissions. The
// server is scripted; the realtime channel is a fake that records connections
// and lets the test deliver codes.

#include "controllers/emparejamiento_controller.h"
#include "core/storage/secure_storage_service.h"
#include "core/tareas/lanzar.h"
#include "core/widgets/codigo_qr.h"
#include "providers/cart_provider.h"
#include "screens/ventas/pos_screen.h"
#include "screens/ventas/widgets/emparejar_celular_dialog.h"
#include "support/fake_shell.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QListWidget>
#include <QProcess>
#include <QPromise>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <QCoroFuture>

#include <memory>

Q_DECLARE_METATYPE(ScriptedReply)

namespace {

const QString kBearer = QStringLiteral("tok-1");

QJsonObject articulo(const QString& id, const QString& descripcion)
{
    return QJsonObject{{"id", id}, {"descripcion", descripcion}, {"precio_costo", 500}, {"precio_venta", 1000}};
}

ScriptedReply propio(const QString& id, const QString& descripcion)
{
    return ScriptedReply::json(200, QJsonObject{{"origen", "comercio"}, {"articulo", articulo(id, descripcion)}});
}

ScriptedReply sesion(const QString& id, const QString& token)
{
    return ScriptedReply::json(201, QJsonObject{{"id", id}, {"pairing_token", token}});
}

// The realtime channel: connections recorded, codes delivered by the test.
struct CanalFalso {
    struct Conexion {
        QString sesionId;
        QString token;
    };
    QList<Conexion> conexiones;
    int desconexiones = 0;
    EmparejamientoController::ManejadorCodigo manejador;

    void instalar(EmparejamientoController::Servicios& s)
    {
        s.conectar = [this](EmparejamientoController::ManejadorCodigo m, QString id, QString token) {
            manejador = std::move(m);
            conexiones.push_back({id, token});
        };
        s.desconectar = [this] {
            manejador = {};
            ++desconexiones;
        };
    }
    bool conectado() const { return bool(manejador); }
    void escanear(const QString& codigo)
    {
        QVERIFY(manejador);
        manejador(codigo);
    }
};

// A call answered when the test says so.
template <class T> struct Pendiente {
    QList<std::shared_ptr<QPromise<T>>> llamadas;
    QStringList argumentos;
    int reanudadas = 0;  // calls whose caller has been given the answer

    std::function<QCoro::Task<T>(QString)> funcion()
    {
        return [this](QString argumento) -> QCoro::Task<T> {
            auto promesa = std::make_shared<QPromise<T>>();
            promesa->start();
            llamadas.push_back(promesa);
            argumentos.push_back(argumento);
            QFuture<T> futuro = promesa->future();
            co_await futuro;
            ++reanudadas;
            co_return futuro.result();
        };
    }
    void responder(int i, T valor)
    {
        llamadas[i]->addResult(std::move(valor));
        llamadas[i]->finish();
    }
};

struct Banco : ScopeFixture {
    CanalFalso canal;
    EmparejamientoController::Servicios servicios;

    Banco()
    {
        fake.store.values.insert(claves::kAuthToken, kBearer);
        servicios = EmparejamientoController::Servicios::desde(scope);
        canal.instalar(servicios);
    }
    void guardarSesion(const QString& id, const QString& token)
    {
        fake.store.values.insert(claves::kSesionPosId, id);
        fake.store.values.insert(claves::kSesionPosPairingToken, token);
    }
    std::pair<QString, QString> sesionGuardada() const
    {
        return {fake.store.values.value(claves::kSesionPosId), fake.store.values.value(claves::kSesionPosPairingToken)};
    }
    std::unique_ptr<EmparejarCelularDialog> abrir() { return std::make_unique<EmparejarCelularDialog>(servicios); }
    // Opens the dialog with a valid stored session and waits for the paired view.
    std::unique_ptr<EmparejarCelularDialog> abrirEmparejado()
    {
        guardarSesion("s-9", "pt-9");
        server.always("POST", "/sesiones-pos/parear", ScriptedReply::json(200, QJsonObject{{"id", "s-9"}}));
        auto d = abrir();
        [&] { QTRY_COMPARE(d->vista(), QStringLiteral("emparejado")); }();
        return d;
    }
    CartNotifier& carrito() { return cartProvider(scope); }
};

QStringList lineas(EmparejarCelularDialog& d)
{
    auto* log = d.findChild<QListWidget*>("logEscaneos");
    QStringList l;
    for (int i = 0; i < log->count(); ++i) l << log->item(i)->text();
    return l;
}

QString textoQr(EmparejarCelularDialog& d)
{
    return d.findChild<CodigoQr*>("codigoQr")->texto();
}

}  // namespace

class TestEmparejarCelular : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void primeraAperturaCreaYMuestraElQr()
    {
        Banco b;
        b.server.always("POST", "/sesiones-pos", sesion("s-1", "pt-1"));
        auto d = b.abrir();
        QCOMPARE(d->vista(), QStringLiteral("iniciando"));
        QTRY_COMPARE(d->vista(), QStringLiteral("qr"));

        QCOMPARE(b.server.requestsTo("/sesiones-pos").size(), 1);
        QCOMPARE(b.server.requestsTo("/sesiones-pos/parear").size(), 0);
        QCOMPARE(textoQr(*d), QStringLiteral("dorvik-pos:pt-1"));
        QVERIFY(!d->findChild<QWidget*>("textoEmparejado")->isVisibleTo(d.get()));
        QCOMPARE(b.sesionGuardada(), std::make_pair(QStringLiteral("s-1"), QStringLiteral("pt-1")));
        QCOMPARE(b.canal.conexiones.size(), 1);
        QCOMPARE(b.canal.conexiones[0].sesionId, QStringLiteral("s-1"));
        QCOMPARE(b.canal.conexiones[0].token, kBearer);
        // No log yet: neither divider nor list.
        QVERIFY(!d->findChild<QListWidget*>("logEscaneos")->isVisibleTo(d.get()));
    }

    void segundaAperturaReusaLaSesion()
    {
        Banco b;
        auto d = b.abrirEmparejado();
        const QList<RecordedRequest> pareos = b.server.requestsTo("/sesiones-pos/parear");
        QCOMPARE(pareos.size(), 1);
        QCOMPARE(pareos[0].json(), QJsonValue(QJsonObject{{"pairing_token", "pt-9"}}));
        QCOMPARE(b.server.requestsTo("/sesiones-pos").size(), 0);
        QVERIFY(d->findChild<QWidget*>("textoEmparejado")->isVisibleTo(d.get()));
        QVERIFY(d->findChild<QPushButton*>("usarOtroCelular")->isVisibleTo(d.get()));
        QVERIFY(!d->findChild<QWidget*>("codigoQr")->isVisibleTo(d.get()));
        QCOMPARE(b.canal.conexiones.size(), 1);
        QCOMPARE(b.canal.conexiones[0].sesionId, QStringLiteral("s-9"));
        QCOMPARE(b.sesionGuardada(), std::make_pair(QStringLiteral("s-9"), QStringLiteral("pt-9")));
        // The dialog is as tall as the view shown (the QR alone is 200 high).
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTRY_VERIFY2(d->height() < 300, qPrintable(QString::number(d->height())));
    }

    void sesionGuardadaRechazadaSeReemplaza()
    {
        Banco b;
        b.guardarSesion("s-9", "pt-9");
        b.server.always("POST", "/sesiones-pos/parear",
                        ScriptedReply::json(410, QJsonObject{{"message", "La sesión de emparejamiento venció."}}));
        b.server.always("POST", "/sesiones-pos", sesion("s-2", "pt-2"));
        auto d = b.abrir();
        QTRY_COMPARE(d->vista(), QStringLiteral("qr"));
        QCOMPARE(textoQr(*d), QStringLiteral("dorvik-pos:pt-2"));
        QCOMPARE(b.sesionGuardada(), std::make_pair(QStringLiteral("s-2"), QStringLiteral("pt-2")));
        QCOMPARE(b.canal.conexiones.size(), 1);
        QCOMPARE(b.canal.conexiones[0].sesionId, QStringLiteral("s-2"));
    }

    // Without a reply the stored session may still be good: it is kept, and
    // the error is shown instead of a new session.
    void sinRespuestaAlParearConservaLaSesion()
    {
        Banco b;
        b.guardarSesion("s-9", "pt-9");
        b.server.always("POST", "/sesiones-pos/parear", ScriptedReply::drop());
        auto d = b.abrir();
        QTRY_COMPARE(d->vista(), QStringLiteral("error"));
        QVERIFY(
            d->controller().error()->startsWith("No pudimos iniciar el emparejamiento: Sin respuesta del servidor"));
        QCOMPARE(b.server.requestsTo("/sesiones-pos").size(), 0);
        QCOMPARE(b.sesionGuardada(), std::make_pair(QStringLiteral("s-9"), QStringLiteral("pt-9")));
        QCOMPARE(b.canal.conexiones.size(), 0);
    }

    void fallasAlIniciar_data()
    {
        QTest::addColumn<bool>("conBearer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("texto");
        QTest::newRow("sin token") << false << 201 << "No pudimos iniciar el emparejamiento: Sesión no válida.";
        QTest::newRow("servidor rechaza")
            << true << 500 << "No pudimos iniciar el emparejamiento: No se pudo crear la sesión.";
        QTest::newRow("sin mensaje") << true << 503
                                     << "No pudimos iniciar el emparejamiento: El servidor respondió 503";
    }

    void fallasAlIniciar()
    {
        QFETCH(bool, conBearer);
        QFETCH(int, status);
        QFETCH(QString, texto);
        Banco b;
        if (!conBearer) b.fake.store.values.remove(claves::kAuthToken);
        b.server.always("POST", "/sesiones-pos",
                        status == 201 ? sesion("s-1", "pt-1")
                            : status == 500
                            ? ScriptedReply::json(500, QJsonObject{{"message", "No se pudo crear la sesión."}})
                            : ScriptedReply::raw(status, "<html>caído</html>", "text/html"));
        auto d = b.abrir();
        QTRY_COMPARE(d->vista(), QStringLiteral("error"));
        auto* error = d->findChild<QLabel*>("errorEmparejamiento");
        QCOMPARE(error->text(), texto);
        QCOMPARE(error->property("rol").toString(), QStringLiteral("error"));
        QCOMPARE(b.canal.conexiones.size(), 0);
        if (!conBearer) QCOMPARE(b.server.requests().size(), 0);
    }

    void mismoCodigoDosVecesSumaCantidad()
    {
        Banco b;
        b.server.always("GET", "/articulos/buscar-codigo/7790001", propio("a-1", "Agua mineral 500 ml"));
        auto d = b.abrirEmparejado();
        b.canal.escanear("7790001");
        b.canal.escanear("7790001");
        QTRY_COMPARE(lineas(*d), QStringList({"✓ Agua mineral 500 ml", "✓ Agua mineral 500 ml"}));
        QCOMPARE(b.carrito().value().size(), 1);
        QCOMPARE(b.carrito().value()[0].cantidad, 2);
        QCOMPARE(b.fake.sound.played.size(), 2);
        QVERIFY(d->findChild<QListWidget*>("logEscaneos")->isVisibleTo(d.get()));
    }

    void codigosSinArticuloPropio_data()
    {
        QTest::addColumn<ScriptedReply>("respuesta");
        QTest::addColumn<QString>("linea");
        QTest::newRow("desconocido") << ScriptedReply::json(404, QJsonObject{{"message", "No encontrado"}})
                                     << "✗ 123 — no encontrado, cargalo primero";
        QTest::newRow("de otro comercio") << ScriptedReply::json(
            200, QJsonObject{{"origen", "catalogo"}, {"sugerencia", QJsonObject{{"descripcion", "Gaseosa"}}}})
                                          << "✗ 123 — no encontrado, cargalo primero";
        QTest::newRow("falla la búsqueda")
            << ScriptedReply::json(500, QJsonObject{{"message", "Error interno"}}) << "✗ 123 — error al buscar";
        QTest::newRow("sin respuesta") << ScriptedReply::drop() << "✗ 123 — error al buscar";
    }

    void codigosSinArticuloPropio()
    {
        QFETCH(ScriptedReply, respuesta);
        QFETCH(QString, linea);
        Banco b;
        b.server.always("GET", "/articulos/buscar-codigo/123", respuesta);
        auto d = b.abrirEmparejado();
        b.canal.escanear("123");
        QTRY_COMPARE(lineas(*d), QStringList{linea});
        QVERIFY(b.carrito().value().isEmpty());
        QVERIFY(b.fake.sound.played.isEmpty());
    }

    void ordenDeLlegadaDetrasDeUnaBusquedaLenta()
    {
        Banco b;
        Pendiente<std::optional<ProductoLookupResult>> busquedas;
        b.servicios.buscarPorCodigo = busquedas.funcion();
        auto d = b.abrirEmparejado();
        b.canal.escanear("111");
        b.canal.escanear("222");
        b.canal.escanear("333");
        // One at a time: the second waits for the first.
        QCOMPARE(busquedas.argumentos, QStringList{"111"});
        auto resultado = [](const QString& id, const QString& desc) {
            return std::optional<ProductoLookupResult>(
                ProductoLookupResult{"comercio", ArticuloModel::fromJson(articulo(id, desc)), {}, {}, {}});
        };
        busquedas.responder(0, resultado("a-1", "Primero"));
        QTRY_COMPARE(busquedas.argumentos, QStringList({"111", "222"}));
        busquedas.responder(1, std::nullopt);
        QTRY_COMPARE(busquedas.argumentos, QStringList({"111", "222", "333"}));
        busquedas.responder(2, resultado("a-3", "Tercero"));
        QTRY_COMPARE(lineas(*d).size(), 3);
        QCOMPARE(lineas(*d), QStringList({"✓ Tercero", "✗ 222 — no encontrado, cargalo primero", "✓ Primero"}));
        QCOMPARE(b.carrito().value().size(), 2);
        QCOMPARE(b.carrito().value()[0].articulo.id, QStringLiteral("a-1"));
        QCOMPARE(b.carrito().value()[1].articulo.id, QStringLiteral("a-3"));
    }

    void usarOtroCelularDaOtraSesion()
    {
        Banco b;
        b.server.always("GET", "/articulos/buscar-codigo/7790001", propio("a-1", "Agua"));
        auto d = b.abrirEmparejado();
        b.canal.escanear("7790001");
        QTRY_COMPARE(lineas(*d).size(), 1);

        b.server.always("POST", "/sesiones-pos", sesion("s-3", "pt-3"));
        d->findChild<QPushButton*>("usarOtroCelular")->click();
        QCOMPARE(b.canal.desconexiones, 1);
        QTRY_COMPARE(d->vista(), QStringLiteral("qr"));
        QCOMPARE(textoQr(*d), QStringLiteral("dorvik-pos:pt-3"));
        QVERIFY(d->controller().log().isEmpty());
        QVERIFY(!d->findChild<QListWidget*>("logEscaneos")->isVisibleTo(d.get()));
        // The stored session was forgotten, so no pairing was tried again.
        QCOMPARE(b.server.requestsTo("/sesiones-pos/parear").size(), 1);
        QCOMPARE(b.sesionGuardada(), std::make_pair(QStringLiteral("s-3"), QStringLiteral("pt-3")));
        QCOMPARE(b.canal.conexiones.size(), 2);
        QCOMPARE(b.canal.conexiones[1].sesionId, QStringLiteral("s-3"));
    }

    void inicioQueTerminaDespuesDeCerrar()
    {
        Banco b;
        auto creadas = std::make_shared<Pendiente<SesionPosModel>>();
        auto crear = creadas->funcion();
        b.servicios.crear = [crear] { return crear(QString()); };
        auto d = b.abrir();
        QTRY_COMPARE(creadas->llamadas.size(), 1);
        d->findChild<QPushButton*>("listo")->click();
        QVERIFY(!d->controller().abierto());
        creadas->responder(0, SesionPosModel{"s-1", "pt-1"});
        QTRY_COMPARE(creadas->reanudadas, 1);
        QCOMPARE(b.canal.conexiones.size(), 0);
        QCOMPARE(textoQr(*d), QString());
        QCOMPARE(d->vista(), QStringLiteral("iniciando"));
    }

    // "Usar otro celular" twice: the first new start, finishing late, neither
    // draws nor connects.
    void inicioQueTerminaDespuesDeOtroInicio()
    {
        Banco b;
        auto creadas = std::make_shared<Pendiente<SesionPosModel>>();
        auto crear = creadas->funcion();
        b.servicios.crear = [crear] { return crear(QString()); };
        auto d = b.abrirEmparejado();
        EmparejamientoController& c = d->controller();
        lanzar(nullptr, c.usarOtroCelular());
        QTRY_COMPARE(creadas->llamadas.size(), 1);
        lanzar(nullptr, c.usarOtroCelular());
        QTRY_COMPARE(creadas->llamadas.size(), 2);
        creadas->responder(1, SesionPosModel{"s-nuevo", "pt-nuevo"});
        QTRY_COMPARE(d->vista(), QStringLiteral("qr"));
        creadas->responder(0, SesionPosModel{"s-viejo", "pt-viejo"});
        QTRY_COMPARE(creadas->reanudadas, 2);
        QCOMPARE(textoQr(*d), QStringLiteral("dorvik-pos:pt-nuevo"));
        QCOMPARE(b.canal.conexiones.size(), 2);
        QCOMPARE(b.canal.conexiones[1].sesionId, QStringLiteral("s-nuevo"));
        QCOMPARE(b.sesionGuardada(), std::make_pair(QStringLiteral("s-nuevo"), QStringLiteral("pt-nuevo")));
    }

    // A code received while open reaches the cart (with the beep) even when the
    // dialog is gone before its lookup ends; codes after closing are dropped.
    void codigosAlrededorDelCierre()
    {
        Banco b;
        Pendiente<std::optional<ProductoLookupResult>> busquedas;
        b.servicios.buscarPorCodigo = busquedas.funcion();
        auto d = b.abrirEmparejado();
        EmparejamientoController::ManejadorCodigo manejador = b.canal.manejador;
        b.canal.escanear("111");
        b.canal.escanear("222");
        d->findChild<QPushButton*>("listo")->click();
        QCOMPARE(b.canal.desconexiones, 1);
        QVERIFY(!b.canal.conectado());
        d.reset();
        manejador("999");  // a late delivery after closing

        busquedas.responder(
            0, ProductoLookupResult{"comercio", ArticuloModel::fromJson(articulo("a-1", "Uno")), {}, {}, {}});
        QTRY_COMPARE(busquedas.argumentos, QStringList({"111", "222"}));
        busquedas.responder(
            1, ProductoLookupResult{"comercio", ArticuloModel::fromJson(articulo("a-2", "Dos")), {}, {}, {}});
        QTRY_COMPARE(b.carrito().value().size(), 2);
        QCOMPARE(b.fake.sound.played.size(), 2);
        QCOMPARE(busquedas.argumentos, QStringList({"111", "222"}));
    }

    void tecladoCierraYDesconecta_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<bool>("focoEnUsarOtro");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << false;
        QTest::newRow("Enter") << int(Qt::Key_Return) << false;
        QTest::newRow("Enter sobre Usar otro celular") << int(Qt::Key_Return) << true;
    }

    void tecladoCierraYDesconecta()
    {
        QFETCH(int, tecla);
        QFETCH(bool, focoEnUsarOtro);
        Banco b;
        auto d = b.abrirEmparejado();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QWidget* destino = d.get();
        if (focoEnUsarOtro) destino = d->findChild<QPushButton*>("usarOtroCelular");
        QTest::keyClick(destino, Qt::Key(tecla));
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(b.canal.desconexiones, 1);
        QCOMPARE(b.server.requestsTo("/sesiones-pos").size(), 0);
        QCOMPARE(b.sesionGuardada(), std::make_pair(QStringLiteral("s-9"), QStringLiteral("pt-9")));
    }

    void nombresAccesiblesYLogLegible()
    {
        Banco b;
        b.server.always("POST", "/sesiones-pos", sesion("s-1", "pt-1"));
        b.server.always("GET", "/articulos/buscar-codigo/1", propio("a-1", "Agua"));
        b.server.always("GET", "/articulos/buscar-codigo/2", ScriptedReply::json(404, QJsonObject{}));
        auto d = b.abrir();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTRY_COMPARE(d->vista(), QStringLiteral("qr"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Emparejar celular"));
        QCOMPARE(d->width(), 320);
        QCOMPARE(d->findChild<QWidget*>("codigoQr")->accessibleName(),
                 QStringLiteral("Código QR para emparejar el celular"));
        QCOMPARE(d->findChild<QWidget*>("listo")->accessibleName(), QStringLiteral("Listo"));
        QCOMPARE(d->findChild<QLabel*>("notaQr")->text(),
                 QStringLiteral("Queda emparejado para todo el día — no hace falta volver a escanear."));
        b.canal.escanear("1");
        b.canal.escanear("2");
        QTRY_COMPARE(lineas(*d).size(), 2);
        auto* log = d->findChild<QListWidget*>("logEscaneos");
        QVERIFY(log->isVisibleTo(d.get()));
        QCOMPARE(log->accessibleName(), QStringLiteral("Códigos escaneados"));
        QCOMPARE(log->height(), 120);
        QCOMPARE(lineas(*d), QStringList({"✗ 2 — no encontrado, cargalo primero", "✓ Agua"}));
    }

    // The drawn modules: a quiet zone of four light modules around the code,
    // and the finder pattern's dark corner right inside it.
    void qrConZonaSilenciosa()
    {
        const QImage m = imagenCodigoQr(QStringLiteral("dorvik-pos:pt-1"));
        QVERIFY(!m.isNull());
        QCOMPARE(m.width(), m.height());
        QCOMPARE((m.width() - 8 - 21) % 4, 0);  // version n: 17 + 4n modules
        auto oscuro = [&](int x, int y) { return qGray(m.pixel(x, y)) < 128; };
        for (int i = 0; i < m.width(); ++i)
            for (int borde = 0; borde < 4; ++borde) {
                QVERIFY(!oscuro(i, borde));
                QVERIFY(!oscuro(borde, i));
                QVERIFY(!oscuro(i, m.height() - 1 - borde));
                QVERIFY(!oscuro(m.width() - 1 - borde, i));
            }
        QVERIFY(oscuro(4, 4));
        QVERIFY(oscuro(m.width() - 5, 4));
        QVERIFY(oscuro(4, m.height() - 5));
    }

    // What a phone's scanner reads from the dialog as drawn.
    void qrDelDialogoSeLee()
    {
        const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
        if (zbarimg.isEmpty()) QSKIP("zbarimg (zbar-tools, scripts/install-deps) is not installed");
        Banco b;
        b.server.always("POST", "/sesiones-pos", sesion("s-1", "pt-7Hq2xK9mWz"));
        auto d = b.abrir();
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QTRY_COMPARE(d->vista(), QStringLiteral("qr"));
        QTemporaryDir dir;
        const QString png = dir.filePath("qr.png");
        QVERIFY(d->findChild<CodigoQr*>("codigoQr")->grab().save(png));
        QProcess zbar;
        zbar.start(zbarimg, {"--raw", "-q", png});
        QVERIFY(zbar.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed(), QStringLiteral("dorvik-pos:pt-7Hq2xK9mWz"));
    }

    void accionDelPuntoDeVenta_data()
    {
        QTest::addColumn<bool>("duenio");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<bool>("visible");
        QTest::newRow("dueño") << true << QStringList{} << true;
        QTest::newRow("vende y cambia artículos")
            << false << QStringList{"ingresar_ventas", "modificar_articulos"} << true;
        QTest::newRow("solo vende") << false << QStringList{"ingresar_ventas"} << false;
        QTest::newRow("solo artículos") << false << QStringList{"modificar_articulos"} << false;
    }

    void accionDelPuntoDeVenta()
    {
        QFETCH(bool, duenio);
        QFETCH(QStringList, permisos);
        QFETCH(bool, visible);
        ScopeFixture f(usuarioCon(duenio, permisos));
        PosScreen pos(f.scope);
        QToolButton* accion = pos.accionEmparejar();
        QCOMPARE(accion->isVisibleTo(&pos), visible);
        QCOMPARE(accion->toolTip(), QStringLiteral("Emparejar celular"));
        QCOMPARE(accion->accessibleName(), QStringLiteral("Emparejar celular"));
        if (visible) {
            // It opens the dialog (here without a signed-in token: the error view).
            accion->click();
            auto* d = pos.findChild<EmparejarCelularDialog*>();
            QVERIFY(d);
            QTRY_COMPARE(d->vista(), QStringLiteral("error"));
            QCOMPARE(d->controller().error(),
                     std::optional<QString>("No pudimos iniciar el emparejamiento: Sesión no válida."));
            d->reject();
        }
        // Losing a permission hides it at once.
        f.shell->setUser(usuarioCon(false, {"ingresar_ventas"}));
        QVERIFY(!accion->isVisibleTo(&pos));
    }
};

static RegisterTest<TestEmparejarCelular> registro;

#include "test_emparejar_celular.moc"
