// Invoicing at the point of sale: the "Factura electrónica" switch and its
// subtitles by the invoicing state, the invoice flag of checkout, and the
// result dialog's voucher lines, its "Ticket" / "Factura A4" actions and Esc.

#include "controllers/venta_controller.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "core/widgets/primary_button.h"
#include "providers/cart_provider.h"
#include "screens/compartido/forma_pago_selector.h"
#include "screens/ventas/pos_screen.h"
#include "screens/ventas/widgets/venta_resultado_dialog.h"
#include "support/fake_platform.h"
#include "support/fake_shell.h"
#include "support/scripted_server.h"
#include "support/test_registry.h"
#include "facturas/factura_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace factura_test;

namespace {

// Pos mounts a PosScreen on an AppScope whose platform printer is swapped for a recording printer;
// a scripted server answers every /arca/estado request, and a VentaController stub records each
// NuevaVenta and returns a preset VentaModel. cobrar sets that reply, chooses a payment method,
// adds one item and clicks the charge button, so tests can inspect both what the screen sent and
// which result dialog it opened. conComprobante builds a sale carrying a letter B voucher in a
// given state. VentaResultadoDialog is also tested on its own, with callbacks that count new sales
// and record print requests.
struct Pos {
    ScriptedServer server;
    FakePlatform fake;
    ImpresoraQueGraba impresora;
    // The lambda runs while scope is being initialised, so the printer is in place before AppScope
    // receives the platform; this relies on fake and impresora being declared earlier.
    AppScope scope{[this]() -> Platform& {
                       fake.platform()->printer = &impresora;
                       return *fake.platform();
                   }(),
                   server.baseUrl()};
    QList<NuevaVenta> pedidos;
    VentaModel respuesta;
    std::unique_ptr<PosScreen> pos;

    explicit Pos(ScriptedReply estado)
    {
        // always answers every state request with the same reply, so reloads see the same
        // invoicing state.
        server.always("GET", "/arca/estado", estado);
        auto shell = std::make_unique<FakeShell>();
        shell->user = usuarioCon(true, {});
        scope.set<SesionShell>(std::move(shell));
        scope.set<VentaController>(std::make_unique<VentaController>(
            [this](NuevaVenta v) -> QCoro::Task<VentaModel> {
                pedidos << v;
                co_return respuesta;
            },
            [] {}));
        pos = std::make_unique<PosScreen>(scope);
        pos->resize(1280, 800);
        pos->show();
    }

    void cobrar(const VentaModel& v)
    {
        respuesta = v;
        // The payment method is picked before the item is added and the charge button is clicked.
        pos->selectorFormaPago()->boton("transferencia")->click();
        ArticuloModel a;
        a.id = "a";
        a.descripcion = "Agua";
        // The item sells at 1000 in both price fields.
        a.precioVenta = a.precioVigente = 1000;
        cartProvider(scope).agregar(a);
        pos->botonCobrar()->click();
    }
};

QJsonObject estado(bool activo, const char* ambiente)
{
    return QJsonObject{{"activo", activo}, {"ambiente", ambiente}};
}

VentaModel conComprobante(const QString& estadoComprobante, QJsonObject extra = {})
{
    VentaModel v = venta({item("Agua", 1, 12100)});
    QJsonObject c = comprobanteJson("B", 12100, 10000, 2100);
    c.insert("estado", estadoComprobante);
    // Extra keys overwrite the voucher's defaults, as "error" does in the rejected row.
    for (auto it = extra.begin(); it != extra.end(); ++it) c.insert(it.key(), it.value());
    v.comprobanteArca = c;
    return v;
}

}  // namespace

class TestPosFactura : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void interruptor_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("estado");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("subtitulo");
        QTest::newRow("prueba") << 200 << estado(true, "homologacion") << true
                                << "En modo prueba: no tiene validez fiscal";
        QTest::newRow("produccion") << 200 << estado(true, "produccion") << true << "Se pide el CAE a ARCA al cobrar";
        QTest::newRow("apagada") << 200 << estado(false, "produccion") << false << "";
        // A 500 reply leaves the state unreadable, and the switch is then hidden like when
        // invoicing is off.
        QTest::newRow("estado ilegible") << 500 << QJsonObject{{"message", "x"}} << false << "";
    }
    void interruptor()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, estado);
        QFETCH(bool, visible);
        QFETCH(QString, subtitulo);
        Pos p(ScriptedReply::json(status, estado));
        QCheckBox* sw = p.pos->interruptorFactura();
        QCOMPARE(sw->text(), QStringLiteral("Factura electrónica"));
        QCOMPARE(sw->accessibleName(), sw->text());
        // Waits for the state request to reach the server before checking visibility.
        QTRY_VERIFY(!p.server.requests().isEmpty());
        QTRY_COMPARE(sw->isVisible(), visible);
        QCOMPARE(p.pos->subtituloFactura()->isVisible(), visible);
        if (visible) QCOMPARE(p.pos->subtituloFactura()->text(), subtitulo);
        // The flag of checkout: the switch while invoicing is active.
        p.cobrar(venta({item("Agua", 1, 1000)}));
        QTRY_COMPARE(p.pedidos.size(), 1);
        // The invoice flag follows the switch: with the switch hidden the sale is never invoiced.
        QCOMPARE(p.pedidos[0].facturar, visible);
        if (visible) {
            QTRY_VERIFY(p.pos->resultadoAbierto());
            // Closing the result with "Nueva venta" frees the screen for a second sale, which is
            // charged with the switch turned off.
            p.pos->resultadoAbierto()->botonNuevaVenta()->click();
            sw->setChecked(false);
            p.cobrar(venta({item("Agua", 1, 1000)}));
            QTRY_COMPARE(p.pedidos.size(), 2);
            QCOMPARE(p.pedidos[1].facturar, false);
        }
    }

    void dialogo_data()
    {
        QTest::addColumn<VentaModel>("venta");
        QTest::addColumn<bool>("alSincronizar");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("tono");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("autorizada") << conComprobante("autorizado") << true
                                    << "Factura B 00002-00000123\nCAE 75123456789012"
                                    << "exitoFuerte" << true;
        QTest::newRow("rechazada") << conComprobante("rechazado", {{"error", "Error 10015 de ARCA"}}) << true
                                   << "ARCA rechazó la factura: Error 10015 de ARCA"
                                   << "error" << false;
        QTest::newRow("pendiente") << conComprobante("pendiente") << true
                                   << "La factura queda pendiente: se pide sola apenas ARCA responda."
                                   << "alertaFuerte" << false;
        VentaModel offline = venta({item("Agua", 1, 1000)});
        offline.sinConexion = true;
        // An offline sale shows the sync notice only when alSincronizar is true; the next row is
        // the same sale with it false.
        QTest::newRow("sin conexión con factura") << offline << true << "La factura se hace al sincronizar."
                                                  << "" << false;
        QTest::newRow("sin conexión sin factura") << offline << false << ""
                                                  << "" << false;
        // An online sale without a voucher shows no invoice line at all.
        QTest::newRow("en línea sin comprobante") << venta({item("Agua", 1, 1000)}) << true << ""
                                                  << "" << false;
    }
    void dialogo()
    {
        QFETCH(VentaModel, venta);
        QFETCH(bool, alSincronizar);
        QFETCH(QString, texto);
        QFETCH(QString, tono);
        QFETCH(bool, imprime);
        int nuevas = 0;
        QList<bool> impresiones;
        // The first callback counts "Nueva venta" actions, and the second records whether each
        // print was a ticket (true) or A4 (false).
        VentaResultadoDialog d(venta, alSincronizar, {[&] { ++nuevas; }, [&](bool ticket) { impresiones << ticket; }});
        d.show();
        QCOMPARE(d.etiquetaFactura()->text(), texto);
        QCOMPARE(d.etiquetaFactura()->isVisible(), !texto.isEmpty());
        QCOMPARE(d.etiquetaFactura()->property("tono").toString(), tono);
        // Both print buttons exist only for an authorised voucher; in the other rows they are
        // null.
        QCOMPARE(d.botonTicket() != nullptr, imprime);
        QCOMPARE(d.botonA4() != nullptr, imprime);
        if (imprime) {
            QCOMPARE(d.botonTicket()->text(), QStringLiteral("Ticket"));
            QCOMPARE(d.botonA4()->text(), QStringLiteral("Factura A4"));
            QCOMPARE(d.botonA4()->accessibleName(), QStringLiteral("Factura A4"));
            // Reachable by Tab from "Nueva venta".
            QVERIFY(d.botonTicket()->focusPolicy() & Qt::TabFocus);
            QVERIFY(d.botonA4()->focusPolicy() & Qt::TabFocus);
            d.botonTicket()->click();
            d.botonA4()->click();
            // Ticket then A4 gives true then false, and printing leaves the dialog open.
            QCOMPARE(impresiones, (QList<bool>{true, false}));
            QVERIFY(d.isVisible());
        }
        // Esc acts as "Nueva venta".
        QTest::keyClick(&d, Qt::Key_Escape);
        QCOMPARE(nuevas, 1);
        QVERIFY(!d.isVisible());
    }

    void ticketDesdeElResultado()
    {
        // This state has no "ambiente", yet the switch still has to appear.
        Pos p(ScriptedReply::json(200, QJsonObject{{"activo", true}, {"razon_social", "Gimnasio Atlas SRL"}}));
        QTRY_VERIFY(p.pos->interruptorFactura()->isVisible());
        p.cobrar(conComprobante("autorizado"));
        QTRY_VERIFY(p.pos->resultadoAbierto());
        p.pos->resultadoAbierto()->botonTicket()->click();
        QTRY_COMPARE(p.impresora.impresos.size(), 1);
        // The print job is named after the voucher's letter and number.
        QCOMPARE(p.impresora.trabajos, QStringList{"Factura B 00002-00000123.pdf"});
    }
};

static RegisterTest<TestPosFactura> registro;

#include "test_pos_factura.moc"
