// The point of sale's checkout: the charge button and F12, current account
// without customer, the cash dialog with the net total, a recording error
// keeping everything for the retry with the same sale key, success resetting
// the customer, the result dialog texts, and a scanned code reaching the cart.

#include "controllers/terminal_de_cobro.h"
#include "controllers/venta_controller.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "providers/cart_provider.h"
#include "screens/compartido/cliente_selector_field.h"
#include "screens/ventas/pos_screen.h"
#include "screens/compartido/articulo_search_field.h"
#include "screens/compartido/efectivo_pago_dialog.h"
#include "screens/compartido/forma_pago_selector.h"
#include "screens/ventas/widgets/venta_resultado_dialog.h"
#include "support/fake_platform.h"
#include "support/fake_shell.h"
#include "support/scripted_server.h"

#include "support/test_registry.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QtTest>
#include <QCoroFuture>

#include <memory>

namespace {

// The signed-in owner.
std::unique_ptr<FakeShell> duenia()
{
    auto shell = std::make_unique<FakeShell>();
    UserModel u;
    u.id = "u1";
    u.name = "Ana";
    // This role is enough for the screen to allow charging in these tests.
    u.roles = {"admin_comercio"};
    shell->user = u;
    return shell;
}

// The recording call, answered by the test.
struct RegistroControlado {
    // Holds one recording call: the fields of the NuevaVenta it received and a promise the test
    // finishes. responder stores the sale before finishing, so the waiting coroutine returns it;
    // fallar finishes with no sale, so the coroutine throws.
    struct Llamada {
        std::optional<QString> clienteId;
        bool facturar = false;
        QString formaPago;
        std::optional<QString> ventaId;
        QList<CartItem> items;
        std::optional<QString> mpOrderId;
        QPromise<void> promesa;
        std::optional<VentaModel> venta;
        void responder(VentaModel v)
        {
            venta = std::move(v);
            promesa.finish();
        }
        void fallar() { promesa.finish(); }
    };
    // Shared so a call is held both by this list and by the coroutine waiting on it.
    QList<std::shared_ptr<Llamada>> llamadas;
    // Counts the controller's second callback. The tests show it stays 0 after a failure and
    // becomes 1 after a success.
    int despues = 0;
    int enEspera = 0;  // calls whose caller still waits for the answer

    // Builds a VentaController whose recorder is the coroutine below; it captures this, so the
    // calls and counters land in this object.
    std::unique_ptr<VentaController> controller()
    {
        return std::make_unique<VentaController>(
            [this](NuevaVenta v) -> QCoro::Task<VentaModel> {
                auto l = std::make_shared<Llamada>();
                l->clienteId = v.clienteId;
                l->facturar = v.facturar;
                l->formaPago = v.formaPago;
                l->ventaId = v.ventaId;
                l->items = v.items;
                l->mpOrderId = v.mpOrderId;
                // The promise is started before the future is awaited, so the future stays
                // unfinished until responder or fallar is called.
                l->promesa.start();
                llamadas.push_back(l);
                ++enEspera;
                // Suspends until the test answers; enEspera covers exactly this span, so the Pos
                // destructor can wait for every caller to resume.
                co_await qCoro(l->promesa.future()).waitForFinished();
                --enEspera;
                // A call finished without a sale turns into a 422 ApiError with "Caja cerrada",
                // the same error the scripted server sends in the last test.
                if (!l->venta) throw ApiError::withReply(422, QJsonObject{{"message", "Caja cerrada"}});
                co_return *l->venta;
            },
            [this] { ++despues; });
    }
};

ArticuloModel art(const QString& id, qint64 precio)
{
    ArticuloModel a;
    a.id = id;
    a.descripcion = "Artículo " + id;
    // The sale price and the current price are set equal, so totals come out the same whichever
    // one the cart uses.
    a.precioVenta = precio;
    a.precioVigente = precio;
    return a;
}

VentaModel venta(qint64 total, bool sinConexion = false)
{
    VentaModel v;
    v.id = "v";
    // The online number 17 is what the result text shows as "Venta #17"; offline sales get 0.
    v.numero = sinConexion ? 0 : 17;
    v.total = total;
    v.sinConexion = sinConexion;
    return v;
}

ClienteModel cliente(qint64 descuento)
{
    ClienteModel c;
    c.id = "c1";
    c.nombre = "Marta Ruiz";
    c.condicionIva = "consumidor_final";
    // A discount of 10 takes the 999 article in the cash test down to 899, and the 1000 article in
    // the card test down to 900.
    c.porcentajeDescuento = descuento;
    return c;
}

// A connected card terminal that answers each charge with the next answer.
struct TerminalFalsa final : TerminalDeCobro {
    // Answers each charge with this value; nullopt, the default, acts as a charge that was
    // dropped. cobros records every charged total in order.
    std::optional<QString> respuesta;
    QList<qint64> cobros;
    // Always reports connected, but as a coroutine, so the screen learns it only after events run.
    QCoro::Task<bool> estaConectado() override { co_return true; }
    QCoro::Task<std::optional<QString>> cobrar(QWidget*, qint64 total) override
    {
        cobros.append(total);
        co_return respuesta;
    }
};

struct Pos {
    ScriptedServer server;
    FakePlatform fake;
    // Built from fake and server, which are declared before it and so are constructed first.
    AppScope scope{*fake.platform(), server.baseUrl()};
    RegistroControlado registro;
    std::unique_ptr<PosScreen> pos;

    // A terminal passes to the scope as a unique_ptr, so callers allocate it with new and never
    // delete it. With controllerFalso false, the scope keeps its own VentaController, which talks
    // to the ScriptedServer.
    explicit Pos(bool controllerFalso = true, QSize tam = QSize(1280, 800), TerminalFalsa* terminal = nullptr)
    {
        fake.machine.id = "maquina-1";
        scope.set<SesionShell>(duenia());
        if (terminal) scope.set<TerminalDeCobro>(std::unique_ptr<TerminalDeCobro>(terminal));
        if (controllerFalso) scope.set<VentaController>(registro.controller());
        pos = std::make_unique<PosScreen>(scope);
        pos->resize(tam);
        pos->show();
        // Activating the window lets F12 key clicks reach the screen; the tests that press F12
        // first wait until it is active.
        pos->activateWindow();
    }
    CartNotifier& cart() { return cartProvider(scope); }
    void elegirForma(const QString& key) { pos->selectorFormaPago()->boton(key)->click(); }
    // Picking a customer is simulated by emitting the field's signal directly, with no search.
    void elegirCliente(const ClienteModel& c) { Q_EMIT pos->selectorCliente()->clienteCambiado(c); }
    EfectivoPagoDialog* dialogoEfectivo() { return pos->findChild<EfectivoPagoDialog*>(); }

    // A test may end with a sale unanswered: it fails now and its callers end
    // while the screen still exists.
    ~Pos()
    {
        // qWaitFor's result is ignored: after its default timeout the destructor goes on even if
        // callers are still waiting.
        for (const auto& l : registro.llamadas)
            if (!l->promesa.future().isFinished()) l->fallar();
        (void)QTest::qWaitFor([this] { return registro.enEspera == 0; });
    }
};

QString textoSnack(QWidget* w)
{
    // Returns the text of the current snack bar, or an empty string when none is shown.
    QLabel* l = snack_bar::actual(w);
    return l ? l->text() : QString();
}

}  // namespace

class TestPosCheckout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With an empty cart the button is disabled, and the wide layout shows the label with its
    // shortcut; F12 then opens no cash dialog and records nothing.
    void f12ConCarritoVacioNoHaceNada()
    {
        Pos p;
        QVERIFY(QTest::qWaitForWindowActive(p.pos.get()));
        QVERIFY(p.pos->esAncho());
        QCOMPARE(p.pos->botonCobrar()->text(), QString("Cobrar  (F12)"));
        QVERIFY(!p.pos->botonCobrar()->isEnabled());
        QTest::keyClick(p.pos.get(), Qt::Key_F12);
        QCoreApplication::processEvents();
        QVERIFY(!p.dialogoEfectivo());
        QCOMPARE(p.registro.llamadas.size(), 0);
    }

    // Transfer skips the cash dialog, so F12 records at once. While the call is open the button is
    // busy and disabled, and both a second F12 and a click are ignored, leaving one call.
    void f12MientrasRegistraNoHaceNada()
    {
        Pos p;
        QVERIFY(QTest::qWaitForWindowActive(p.pos.get()));
        p.elegirForma("transferencia");
        p.cart().agregar(art("a", 1000));
        QVERIFY(p.pos->botonCobrar()->isEnabled());
        QTest::keyClick(p.pos.get(), Qt::Key_F12);
        QTRY_COMPARE(p.registro.llamadas.size(), 1);
        QVERIFY(p.pos->botonCobrar()->isBusy());
        QVERIFY(!p.pos->botonCobrar()->isEnabled());
        QTest::keyClick(p.pos.get(), Qt::Key_F12);
        p.pos->botonCobrar()->click();
        QCoreApplication::processEvents();
        QCOMPARE(p.registro.llamadas.size(), 1);
        p.registro.llamadas[0]->responder(venta(1000));
        QTRY_VERIFY(p.pos->resultadoAbierto());
        QVERIFY(!p.pos->botonCobrar()->isBusy());
    }

    // Current account without a customer stops before any dialog or call and keeps the cart.
    void cuentaCorrienteSinClienteAvisa()
    {
        Pos p;
        p.elegirForma("cuenta_corriente");
        p.cart().agregar(art("a", 1000));
        p.pos->botonCobrar()->click();
        QCoreApplication::processEvents();
        QCOMPARE(textoSnack(p.pos.get()), QString("Elegí un cliente para vender a cuenta corriente"));
        QVERIFY(!p.dialogoEfectivo());
        QCOMPARE(p.registro.llamadas.size(), 0);
        QCOMPARE(p.cart().value().size(), 1);
    }

    void efectivoPideElMontoDelTotalNeto()
    {
        Pos p;
        p.elegirCliente(cliente(10));
        p.cart().agregar(art("a", 999));
        // 10 % of 999 is 99.9, and the subtraction yields 899, so the discount is rounded to 100.
        QCOMPARE(p.pos->totalNeto(), qint64(899));  // 10 % of 999 is 100
        // The screen writes "$ 8,99" while the cash dialog below writes "$8.99" for the same
        // amount.
        QCOMPARE(p.pos->findChild<QLabel*>("totalVenta")->text(), QString("$ 8,99"));
        p.pos->botonCobrar()->click();
        QTRY_VERIFY(p.dialogoEfectivo());
        QCOMPARE(p.dialogoEfectivo()->findChild<QLabel*>("totalEfectivo")->text(), QString("$8.99"));
        // Cancelling the cash dialog records nothing and keeps the cart, so charging can start
        // again.
        p.dialogoEfectivo()->findChild<QPushButton*>("cancelar")->click();
        QTRY_VERIFY(!p.dialogoEfectivo());
        QCOMPARE(p.registro.llamadas.size(), 0);
        QCOMPARE(p.cart().value().size(), 1);

        p.pos->botonCobrar()->click();
        QTRY_VERIFY(p.dialogoEfectivo());
        // "10" is 1000 cents, which covers 899, so Return accepts and the sale is recorded as cash
        // with customer c1.
        QTest::keyClicks(p.dialogoEfectivo()->campo(), "10");
        QTest::keyClick(p.dialogoEfectivo()->campo(), Qt::Key_Return);
        QTRY_COMPARE(p.registro.llamadas.size(), 1);
        QCOMPARE(p.registro.llamadas[0]->formaPago, QString("efectivo"));
        QCOMPARE(p.registro.llamadas[0]->clienteId, std::optional<QString>("c1"));
        QCOMPARE(p.registro.llamadas[0]->facturar, false);  // invoicing is not active
    }

    // The failed call must leave the cart, the customer and the sale key as they were, and must
    // not run the after-sale callback; the retry must send the same ventaId, which has to parse as
    // a UUID.
    void unErrorConservaTodoYElReintentoUsaLaMismaClave()
    {
        Pos p;
        p.elegirForma("transferencia");
        p.elegirCliente(cliente(0));
        p.cart().agregar(art("a", 1000));
        p.cart().agregar(art("b", 250));
        const QList<CartItem> lineas = p.cart().value();

        p.pos->botonCobrar()->click();
        QTRY_COMPARE(p.registro.llamadas.size(), 1);
        QCOMPARE(p.registro.llamadas[0]->items, lineas);
        p.registro.llamadas[0]->fallar();
        QTRY_COMPARE(textoSnack(p.pos.get()), QString("No pudimos registrar la venta. Probá de nuevo."));
        QCOMPARE(p.cart().value(), lineas);
        QVERIFY(p.pos->cliente());
        QVERIFY(p.pos->ventaKey());
        QVERIFY(!p.pos->resultadoAbierto());
        QCOMPARE(p.registro.despues, 0);
        QVERIFY(p.pos->botonCobrar()->isEnabled());

        p.pos->botonCobrar()->click();
        QTRY_COMPARE(p.registro.llamadas.size(), 2);
        QVERIFY(p.registro.llamadas[1]->ventaId);
        QVERIFY(!QUuid::fromString(*p.registro.llamadas[1]->ventaId).isNull());
        QCOMPARE(p.registro.llamadas[1]->ventaId, p.registro.llamadas[0]->ventaId);
        QCOMPARE(p.registro.llamadas[1]->clienteId, std::optional<QString>("c1"));

        // 1000 + 250 = 1250 cents, shown as "$ 12,50" in the result text.
        p.registro.llamadas[1]->responder(venta(1250));
        QTRY_VERIFY(p.pos->resultadoAbierto());
        // Success: cart empty, key forgotten, customer back to none, method kept.
        QVERIFY(p.cart().value().isEmpty());
        QVERIFY(!p.pos->ventaKey());
        QVERIFY(!p.pos->cliente());
        QVERIFY(!p.pos->selectorCliente()->cliente());
        QStringList textos;
        for (QLabel* l : p.pos->selectorCliente()->findChildren<QLabel*>()) textos << l->text();
        QVERIFY2(textos.contains("Consumidor final"), qPrintable(textos.join('|')));
        QCOMPARE(p.pos->formaPago(), QString("transferencia"));
        QVERIFY(p.pos->selectorFormaPago()->boton("transferencia")->isChecked());
        QCOMPARE(p.registro.despues, 1);
        QCOMPARE(p.pos->resultadoAbierto()->etiquetaTitulo()->text(), QString("¡Venta registrada!"));
        QCOMPARE(p.pos->resultadoAbierto()->etiquetaTexto()->text(), QString("Venta #17\nTotal: $ 12,50"));

        // "Nueva venta" resets the controller; the next sale gets a new key.
        p.pos->resultadoAbierto()->botonNuevaVenta()->click();
        // After "Nueva venta" the controller holds no state, so the next charge creates a new key
        // instead of reusing the last one.
        QVERIFY(!ventaControllerProvider(p.scope).estado().value().has_value());
        p.cart().agregar(art("a", 1000));
        p.pos->botonCobrar()->click();
        QTRY_COMPARE(p.registro.llamadas.size(), 3);
        QVERIFY(p.registro.llamadas[2]->ventaId != p.registro.llamadas[0]->ventaId);
    }

    void tarjetaConPointCobraUnaSolaVez_data()
    {
        QTest::addColumn<QString>("respuesta");
        QTest::addColumn<QString>("mpOrderId");
        // Terminal answer "pi-1" is sent as the order id; the answer "manual" records the sale
        // with no order id.
        QTest::newRow("cobrada") << "pi-1"
                                 << "pi-1";
        QTest::newRow("registrar sin Point") << "manual" << QString();
    }
    void tarjetaConPointCobraUnaSolaVez()
    {
        QFETCH(QString, respuesta);
        QFETCH(QString, mpOrderId);
        const std::optional<QString> esperado = mpOrderId.isEmpty() ? std::nullopt : std::optional<QString>(mpOrderId);
        auto* terminal = new TerminalFalsa;
        Pos p(true, QSize(1280, 800), terminal);
        // Waits for the screen to learn the terminal is connected, since estaConectado only
        // answers after events run.
        QTRY_VERIFY(p.pos->pointConectado());
        p.elegirForma("tarjeta");
        p.elegirCliente(cliente(10));
        p.cart().agregar(art("a", 1000));

        // Abandoned: nothing recorded, everything stays.
        p.pos->botonCobrar()->click();
        // The first charge gets no answer, so the 900 (1000 less 10 %) is charged but nothing is
        // recorded and the button is enabled again.
        QTRY_COMPARE(terminal->cobros, QList<qint64>{900});  // the net total
        QCoreApplication::processEvents();
        QCOMPARE(p.registro.llamadas.size(), 0);
        QVERIFY(p.pos->botonCobrar()->isEnabled());

        terminal->respuesta = respuesta;
        // This click charges a second time (cobros has 2) and records; the failure keeps the
        // terminal's answer in pointPagoId.
        p.pos->botonCobrar()->click();
        QTRY_COMPARE(p.registro.llamadas.size(), 1);
        QCOMPARE(p.registro.llamadas[0]->formaPago, QString("tarjeta"));
        QCOMPARE(p.registro.llamadas[0]->mpOrderId, esperado);
        p.registro.llamadas[0]->fallar();
        QTRY_VERIFY(p.pos->botonCobrar()->isEnabled());
        QCOMPARE(p.pos->pointPagoId(), std::optional<QString>(respuesta));

        // The retry records with the kept id and does not charge again.
        p.pos->botonCobrar()->click();
        QTRY_COMPARE(p.registro.llamadas.size(), 2);
        // Still 2 charges: the retry records with the kept answer instead of charging again, and
        // reuses the first call's ventaId.
        QCOMPARE(terminal->cobros.size(), 2);
        QCOMPARE(p.registro.llamadas[1]->mpOrderId, esperado);
        QCOMPARE(p.registro.llamadas[1]->ventaId, p.registro.llamadas[0]->ventaId);
        p.registro.llamadas[1]->responder(venta(900));
        QTRY_VERIFY(p.pos->resultadoAbierto());
        // A recorded sale clears the kept answer.
        QVERIFY(!p.pos->pointPagoId());
    }

    void ventaSinConexionLoDice()
    {
        Pos p;
        p.elegirForma("mercado_pago");
        p.cart().agregar(art("a", 150000));
        p.pos->botonCobrar()->click();
        QTRY_COMPARE(p.registro.llamadas.size(), 1);
        p.registro.llamadas[0]->responder(venta(150000, true));
        QTRY_VERIFY(p.pos->resultadoAbierto());
        VentaResultadoDialog* d = p.pos->resultadoAbierto();
        QCOMPARE(d->etiquetaTitulo()->text(), QString("Venta guardada sin conexión"));
        // 150000 cents shows as "$ 1.500": with zero cents no decimals are printed, like "$ 900"
        // in the last test.
        QCOMPARE(d->etiquetaTexto()->text(), QString("Se sincroniza sola apenas vuelva internet.\nTotal: $ 1.500"));
        QVERIFY(!d->etiquetaFactura()->isVisible());
    }

    void cerrarLaPantallaMientrasRegistraVaciaElCarrito()
    {
        Pos p;
        p.elegirForma("transferencia");
        p.cart().agregar(art("a", 1000));
        p.pos->botonCobrar()->click();
        QTRY_COMPARE(p.registro.llamadas.size(), 1);
        // The screen is destroyed while the call is open; the answer that comes later still
        // empties the cart, so finishing the sale does not need the screen.
        p.pos.reset();
        p.registro.llamadas[0]->responder(venta(1000));
        QTRY_VERIFY(p.cart().value().isEmpty());
    }

    void compactoMuestraCobrarSinAtajo()
    {
        // At 700 x 700 the layout is compact, and the button shows no shortcut.
        Pos p(true, QSize(700, 700));
        QTRY_VERIFY(!p.pos->esAncho());
        QCOMPARE(p.pos->botonCobrar()->text(), QString("Cobrar"));
        QVERIFY(p.pos->botonCobrar()->isVisible());
        p.cart().agregar(art("a", 1000));
        QVERIFY(p.pos->botonCobrar()->isEnabled());
        // No form is chosen, and the default is cash, as the cash test shows, so a dialog would
        // open if F12 worked here.
        QTest::keyClick(p.pos.get(), Qt::Key_F12);  // wide arrangement only
        QCoreApplication::processEvents();
        QVERIFY(!p.dialogoEfectivo());
    }

    // With the real repository against a scripted server: a scanned code and
    // Enter puts the article in the cart, and a rejected sale retried sends
    // the same "id".
    void lectorYReintentoContraElServidor()
    {
        // With the real VentaController, requests go to the ScriptedServer: always() answers every
        // article search, and each enqueue answers one POST in order.
        Pos p(false);
        QJsonObject articulo{{"id", "art-1"},
                             {"descripcion", "Agua 500"},
                             {"precio_costo", 100},
                             {"precio_venta", 90000},
                             {"codigo_barras", "7790001"}};
        p.server.always(
            "GET", "/articulos",
            ScriptedReply::json(
                200, QJsonObject{{"data", QJsonArray{articulo}}, {"current_page", 1}, {"last_page", 1}, {"total", 1}}));
        QTest::keyClicks(p.pos->busqueda()->campo(), "7790001");
        QTest::keyClick(p.pos->busqueda()->campo(), Qt::Key_Return);
        QTRY_COMPARE(p.cart().value().size(), 1);
        QCOMPARE(p.cart().value()[0].articulo.id, QString("art-1"));
        // The typed code is sent as the search query, and the sound plays once when the article is
        // added.
        QCOMPARE(p.server.requestsTo("/articulos").last().query, QString("search=7790001"));
        QCOMPARE(p.fake.sound.played.size(), 1);

        p.elegirForma("tarjeta");
        // The first POST gets 422 and the second 201, so the snack appears and the second click
        // succeeds.
        p.server.enqueue("POST", "/ventas", ScriptedReply::json(422, QJsonObject{{"message", "Caja cerrada"}}));
        QJsonObject respuesta{
            {"id", "x"}, {"numero", 5}, {"total", 90000}, {"forma_pago", "tarjeta"}, {"tipo_comprobante", "X"}};
        p.server.enqueue("POST", "/ventas", ScriptedReply::json(201, respuesta));
        p.pos->botonCobrar()->click();
        QTRY_COMPARE(textoSnack(p.pos.get()), QString("No pudimos registrar la venta. Probá de nuevo."));
        p.pos->botonCobrar()->click();
        QTRY_VERIFY(p.pos->resultadoAbierto());
        const QList<RecordedRequest> posts = p.server.requestsTo("/ventas");
        QCOMPARE(posts.size(), 2);
        const QJsonObject primero = posts[0].json().toObject();
        const QJsonObject segundo = posts[1].json().toObject();
        QVERIFY(!primero.value("id").toString().isEmpty());
        // Both POSTs carry the same "id". The card was never charged through a terminal and no
        // customer was chosen, so the body has no order id and no customer id.
        QCOMPARE(segundo.value("id"), primero.value("id"));
        QCOMPARE(segundo.value("forma_pago").toString(), QString("tarjeta"));
        QVERIFY(!segundo.contains("mp_order_id"));
        QVERIFY(!segundo.contains("cliente_id"));
        QCOMPARE(segundo.value("tipo_comprobante").toString(), QString("X"));
        QCOMPARE(p.pos->resultadoAbierto()->etiquetaTexto()->text(), QString("Venta #5\nTotal: $ 900"));
        // The cash state is reloaded after the sale.
        QTRY_VERIFY(!p.server.requestsTo("/caja/actual").isEmpty());
    }
};

static RegisterTest<TestPosCheckout> registerTestPosCheckout;
#include "test_pos_checkout.moc"
