// The customer page: its blocks and their texts, each block failing on its
// own, permission gating, and registering a payment.

#include "clientes_fixture.h"

#include "core/theme/app_theme.h"
#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar.h"
#include "providers/clientes_providers.h"
#include "screens/clientes/cliente_detail_screen.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/widgets/pago_cta_cte_dialog.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QPointer>
#include <QtTest>

namespace {

QJsonObject ventaJson(const QString& id, qint64 numero, qint64 total, const QString& forma, const QString& estado,
                      bool point = false)
{
    QJsonObject v{{"id", id},
                  {"numero", numero},
                  {"total", total},
                  {"forma_pago", forma},
                  {"estado", estado},
                  {"tipo_comprobante", "ticket"},
                  {"created_at", QDateTime(QDate(2026, 3, 7), QTime(18, 5)).toUTC().toString(Qt::ISODate)},
                  {"items", QJsonArray{}}};
    if (point) v.insert("point_cobro", QJsonObject{{"estado", "aprobado"}});
    return v;
}

QJsonObject cuentaJson(qint64 saldo, QJsonValue limite, const QJsonArray& movimientos)
{
    return QJsonObject{{"saldo", saldo}, {"limite", limite}, {"movimientos", pagina(movimientos)}};
}

struct Pagina : ScopeFixture {
    std::unique_ptr<Navigator> nav;
    ClienteDetailScreen* screen = nullptr;

    explicit Pagina(std::optional<UserModel> user = usuarioCon(true, {})) : ScopeFixture(std::move(user)) {}

    void guionCompleto()
    {
        QJsonObject c = clienteJson("c1", "Distribuidora Del Sur", "30712345679");
        c.insert("condicion_iva", "responsable_inscripto");
        c.insert("zona", "Sur");
        c.insert("porcentaje_descuento", 5);
        c.insert("activo", false);
        server.always("GET", "/clientes/c1", ScriptedReply::json(200, c));
        server.always("GET", "/clientes/c1/estadisticas",
                      ScriptedReply::json(200,
                                          QJsonObject{{"hoy", QJsonObject{{"total", 0}, {"cantidad", 0}}},
                                                      {"mes", QJsonObject{{"total", 150000}, {"cantidad", 1}}},
                                                      {"anio", QJsonObject{{"total", 987654}, {"cantidad", 12}}}}));
        server.always("GET", "/clientes/c1/cuenta-corriente",
                      ScriptedReply::json(200,
                                          cuentaJson(120000, 100000,
                                                     {QJsonObject{{"id", "m1"},
                                                                  {"tipo", "venta"},
                                                                  {"monto", 120000},
                                                                  {"created_at", "2026-03-07T21:05:00Z"},
                                                                  {"usuario", QJsonObject{{"name", "Lucía"}}},
                                                                  {"nota", QJsonValue::Null}}})));
        server.always("GET", "/clientes/c1/ventas",
                      ScriptedReply::json(200,
                                          pagina({ventaJson("v1", 41, 150000, "mercado_pago", "completada", true),
                                                  ventaJson("v2", 40, 2550, "efectivo", "anulada")})));
    }
    ClienteDetailScreen& abrir()
    {
        nav = std::make_unique<Navigator>();
        screen = new ClienteDetailScreen(scope, "c1");
        nav->push(screen);
        nav->resize(1200, 900);
        nav->show();
        return *screen;
    }
    QString texto(const QString& name)
    {
        QLabel* l = screen->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("<sin %1>").arg(name);
    }
    QStringList textos(const QString& name)
    {
        QStringList out;
        for (QLabel* l : screen->findChildren<QLabel*>(name)) out << l->text();
        return out;
    }
};

}  // namespace

class TestClienteDetail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void muestraLosCuatroBloques()
    {
        Pagina p;
        p.guionCompleto();
        p.abrir();
        QTRY_COMPARE(p.texto("clienteNombre"), QStringLiteral("Distribuidora Del Sur"));
        QVERIFY(p.screen->findChild<QLabel*>("clienteInactivo"));
        QCOMPARE(p.texto("clienteCondicionIva"), QStringLiteral("Condición IVA: Responsable Inscripto"));
        QCOMPARE(p.texto("clienteDniCuit"), QStringLiteral("DNI/CUIT: 30712345679"));
        QCOMPARE(p.texto("clienteZona"), QStringLiteral("Zona: Sur"));
        QCOMPARE(p.texto("clienteDescuento"), QStringLiteral("Descuento: 5%"));
        QVERIFY(!p.screen->findChild<QLabel*>("clienteTelefono"));

        QTRY_COMPARE(p.textos("estadisticaTotal"), (QStringList{"$0.00", "$1500.00", "$9876.54"}));
        QCOMPARE(p.textos("estadisticaCantidad"), (QStringList{"0 ventas", "1 venta", "12 ventas"}));

        QTRY_COMPARE(p.texto("cuentaSaldo"), QStringLiteral("Saldo: $1200.00"));
        QCOMPARE(colores::deTono(p.screen->findChild<QLabel*>("cuentaSaldo")->property("tono").toString()).name(),
                 QStringLiteral("#c62828"));  // over the limit
        QCOMPARE(p.texto("cuentaLimite"), QStringLiteral("(límite $1000.00)"));
        QCOMPARE(p.textos("movimientoTitulo"), QStringList{"Venta a cuenta corriente"});

        QTRY_COMPARE(p.textos("ventaTitulo"), (QStringList{"Venta #41 · $1500.00", "Venta #40 · $25.50"}));
        QCOMPARE(p.textos("ventaDetalle"),
                 (QStringList{"07/03/2026 18:05 · Mercado Pago · Cobrada con Mercado Pago",
                              "07/03/2026 18:05 · Efectivo · Anulada"}));
    }

    void cadaBloqueFallaPorSuCuentaYLosVaciosTienenSuTexto()
    {
        Pagina p;
        p.server.always("GET", "/clientes/c1", ScriptedReply::json(200, clienteJson("c1", "Ana")));
        p.server.always("GET", "/clientes/c1/estadisticas",
                        ScriptedReply::json(500, QJsonObject{{"message", "Falla interna"}}));
        p.server.always("GET", "/clientes/c1/cuenta-corriente",
                        ScriptedReply::json(200, cuentaJson(0, QJsonValue::Null, {})));
        p.server.always("GET", "/clientes/c1/ventas", ScriptedReply::json(200, pagina({})));
        p.abrir();
        QTRY_COMPARE(p.texto("estadisticasError"), QStringLiteral("Error al cargar estadísticas: Falla interna"));
        QTRY_COMPARE(p.texto("cuentaSaldo"), QStringLiteral("Saldo: $0.00"));
        QCOMPARE(colores::deTono(p.screen->findChild<QLabel*>("cuentaSaldo")->property("tono").toString()).name(),
                 QStringLiteral("#2e7d32"));
        QVERIFY(!p.screen->findChild<QLabel*>("cuentaLimite"));
        QCOMPARE(p.texto("cuentaSinMovimientos"), QStringLiteral("Todavía no tiene movimientos."));
        QTRY_COMPARE(p.texto("ventasVacio"), QStringLiteral("Todavía no tiene ventas."));
        QCOMPARE(p.texto("clienteNombre"), QStringLiteral("Ana"));
    }

    void sinClienteLaPaginaMuestraElError()
    {
        Pagina p;
        p.server.setFallback(ScriptedReply::json(404, QJsonObject{{"message", "No encontramos el cliente."}}));
        p.abrir();
        QTRY_COMPARE(p.texto("clienteError"), QStringLiteral("Error: No encontramos el cliente."));
        QVERIFY(!p.screen->findChild<QWidget*>("clienteContenido")->isVisible());
    }

    void permisos_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<bool>("editar");
        QTest::addColumn<bool>("pagar");
        QTest::newRow("dueño") << true << QStringList{} << true << true;
        QTest::newRow("caja") << false << QStringList{"actualizar_caja"} << false << true;
        QTest::newRow("modificar clientes") << false << QStringList{"modificar_clientes"} << true << false;
        QTest::newRow("ninguno") << false << QStringList{"ver_caja"} << false << false;
    }
    void permisos()
    {
        QFETCH(bool, owner);
        QFETCH(QStringList, permisos);
        QFETCH(bool, editar);
        QFETCH(bool, pagar);
        Pagina p(usuarioCon(owner, permisos));
        p.guionCompleto();
        p.abrir();
        QTRY_COMPARE(p.texto("clienteNombre"), QStringLiteral("Distribuidora Del Sur"));
        QToolButton* lapiz = p.screen->findChild<QToolButton*>("editarCliente");
        QCOMPARE(lapiz->isVisible(), editar);
        QCOMPARE(lapiz->accessibleName(), lapiz->toolTip());
        QCOMPARE(p.screen->findChild<QPushButton*>("registrarPago")->isVisible(), pagar);
        if (editar) {
            QTest::mouseClick(lapiz, Qt::LeftButton);
            auto* form = qobject_cast<ClienteFormScreen*>(p.nav->top());
            QVERIFY(form);
            QCOMPARE(form->findChild<QLineEdit*>("formNombre")->text(), QStringLiteral("Distribuidora Del Sur"));
            QCOMPARE(form->findChild<QLineEdit*>("formLimite")->text(), QString());
            QCOMPARE(form->findChild<QLineEdit*>("formDescuento")->text(), QStringLiteral("5"));
        }
    }

    void registrarPagoEnviaYRecargaSoloLaCuenta()
    {
        Pagina p;
        p.guionCompleto();
        p.server.enqueue("POST", "/clientes/c1/pagos", ScriptedReply::json(201, QJsonObject{{"saldo", 118950}}));
        p.abrir();
        QTRY_COMPARE(p.texto("cuentaSaldo"), QStringLiteral("Saldo: $1200.00"));
        QTRY_VERIFY(!p.textos("ventaTitulo").isEmpty());
        p.server.clearRequests();

        QTest::mouseClick(p.screen->findChild<QPushButton*>("registrarPago"), Qt::LeftButton);
        PagoCtaCteDialog* d = nullptr;
        QTRY_VERIFY((d = p.screen->findChild<PagoCtaCteDialog*>()) && d->isVisible());
        d->findChild<QLineEdit*>("pagoMonto")->setText("10,5");
        d->findChild<QLineEdit*>("pagoNota")->setText("  a cuenta ");
        QTest::mouseClick(d->findChild<QPushButton*>("pagoRegistrar"), Qt::LeftButton);

        QTRY_VERIFY(snack_bar::actual(p.screen)
                    && snack_bar::actual(p.screen)->text() == QStringLiteral("Pago registrado"));
        const auto pagos = p.server.requestsTo("/clientes/c1/pagos");
        QCOMPARE(pagos.size(), 1);
        QCOMPARE(
            pagos[0].json().toObject(),
            (QJsonObject{{"monto", 1050}, {"forma_pago", "efectivo"}, {"nota", "a cuenta"}, {"device_id", "dev-1"}}));
        QTRY_COMPARE(p.server.requestsTo("/clientes/c1/cuenta-corriente").size(), 1);
        QVERIFY(p.server.requestsTo("/clientes/c1").isEmpty());
        QVERIFY(p.server.requestsTo("/clientes/c1/ventas").isEmpty());
    }

    void unPagoRechazadoMuestraElMensajeDelServidor()
    {
        Pagina p;
        p.guionCompleto();
        p.server.enqueue("POST", "/clientes/c1/pagos",
                         ScriptedReply::json(422,
                                             QJsonObject{{"message", "La caja está cerrada."},
                                                         {"errors", QJsonObject{{"caja", QJsonArray{"x"}}}}}));
        p.abrir();
        QTRY_COMPARE(p.texto("cuentaSaldo"), QStringLiteral("Saldo: $1200.00"));
        QTest::mouseClick(p.screen->findChild<QPushButton*>("registrarPago"), Qt::LeftButton);
        PagoCtaCteDialog* d = nullptr;
        QTRY_VERIFY((d = p.screen->findChild<PagoCtaCteDialog*>()) && d->isVisible());
        d->findChild<QLineEdit*>("pagoMonto")->setText("100");
        QTest::keyClick(d->findChild<QLineEdit*>("pagoMonto"), Qt::Key_Return);
        QTRY_VERIFY(snack_bar::actual(p.screen)
                    && snack_bar::actual(p.screen)->text()
                        == QStringLiteral("No se pudo registrar: La caja está cerrada."));
    }

    void cerrarLaPaginaConPedidosEnVueloNoRompe()
    {
        Pagina p;
        p.server.setFallback(ScriptedReply::hang());
        p.abrir();
        QTRY_VERIFY(p.server.requests().size() >= 4);
        p.nav.reset();
        // The scope's values outlive the page; reloading them must not touch it.
        clienteDetailProvider(p.scope, "c1").invalidate();
    }

    void editarGuardaRecargaElClienteYCierra()
    {
        Pagina p;
        p.guionCompleto();
        QJsonObject editado = clienteJson("c1", "Del Sur SRL");
        p.server.enqueue("PUT", "/clientes/c1", ScriptedReply::json(200, editado));
        p.abrir();
        QTRY_COMPARE(p.texto("clienteNombre"), QStringLiteral("Distribuidora Del Sur"));
        QTest::mouseClick(p.screen->findChild<QToolButton*>("editarCliente"), Qt::LeftButton);
        auto* form = qobject_cast<ClienteFormScreen*>(p.nav->top());
        QVERIFY(form);
        form->findChild<QLineEdit*>("formNombre")->setText(" Del Sur SRL ");
        form->findChild<QLineEdit*>("formLimite")->setText("2500,5");
        p.server.clearRequests();
        p.server.always("GET", "/clientes/c1", ScriptedReply::json(200, editado));
        QTest::keyClick(form->findChild<QLineEdit*>("formNombre"), Qt::Key_Return);
        QTRY_COMPARE(p.nav->top(), static_cast<QWidget*>(p.screen));
        const auto puts = p.server.requestsTo("/clientes/c1");
        QCOMPARE(puts[0].method, QByteArray("PUT"));
        const QJsonObject body = puts[0].json().toObject();
        QCOMPARE(body.value("nombre").toString(), QStringLiteral("Del Sur SRL"));
        QCOMPARE(body.value("limite_cuenta_corriente").toInteger(), qint64(250050));
        QCOMPARE(body.value("condicion_iva").toString(), QStringLiteral("responsable_inscripto"));
        QCOMPARE(body.value("activo").toBool(), false);
        QTRY_COMPARE(p.texto("clienteNombre"), QStringLiteral("Del Sur SRL"));
    }

    void cerrarElFormularioMientrasGuardaNoRompe()
    {
        Pagina p;
        p.guionCompleto();
        p.abrir();
        QTRY_COMPARE(p.texto("clienteNombre"), QStringLiteral("Distribuidora Del Sur"));
        QTest::mouseClick(p.screen->findChild<QToolButton*>("editarCliente"), Qt::LeftButton);
        QPointer<ClienteFormScreen> form = qobject_cast<ClienteFormScreen*>(p.nav->top());
        QVERIFY(form);
        ScriptedReply lenta = ScriptedReply::json(200, clienteJson("c1", "Del Sur SRL"));
        lenta.delayMs = 200;
        p.server.enqueue("PUT", "/clientes/c1", lenta);
        p.server.clearRequests();
        form->findChild<QPushButton*>("formGuardar")->click();
        QVERIFY(form->guardando());
        p.nav->pop();  // closes and deletes the form while the request runs
        QTRY_VERIFY(!form);
        // The save still completes and reloads the customer for the page below
        // (which also reloads as soon as it is uncovered).
        const auto metodos = [&p] {
            QList<QByteArray> m;
            for (const RecordedRequest& r : p.server.requestsTo("/clientes/c1")) m << r.method;
            return m;
        };
        QTRY_VERIFY(metodos().contains("PUT") && metodos().lastIndexOf("GET") > metodos().indexOf("PUT"));
        QCOMPARE(metodos().count("PUT"), 1);
        QCOMPARE(p.nav->top(), static_cast<QWidget*>(p.screen));
    }
};

static RegisterTest<TestClienteDetail> registerTestClienteDetail;
#include "test_cliente_detail.moc"
