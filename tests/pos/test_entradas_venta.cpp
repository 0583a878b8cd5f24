// The sale inputs: the cash dialog (filter, change, warning, Enter) and the
// payment-method selector's look.

#include "screens/compartido/efectivo_pago_dialog.h"
#include "screens/compartido/forma_pago_selector.h"
#include "screens/ventas/widgets/venta_resultado_dialog.h"

#include "support/test_registry.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestEntradasVenta : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Totals are in cents, e.g. 85000 shows as $850.00. Row "cubre con vuelto": "1000" is 100000
    // cents, so the change is 15000, shown as "$150.00". Row "tercer decimal no entra": "12.345"
    // is cut to "12.34" = 1234 against 1000, leaving "$2.34". Row "segunda coma no entra": "1,2,3"
    // becomes "1,23" = 123 against 100, leaving "$0.23". Row "vacío" cannot confirm, yet shows no
    // warning and "$0.00".
    void efectivo_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("texto");  // what the field holds after the filter
        QTest::addColumn<bool>("alcanza");  // "Confirmar" enabled, no warning
        QTest::addColumn<QString>("vuelto");  // the change shown (when it covers)
        QTest::addRow("cubre con vuelto") << qint64(85000) << "1000"
                                          << "1000" << true << "$150.00";
        QTest::addRow("no alcanza") << qint64(85000) << "800"
                                    << "800" << false << "";
        QTest::addRow("coma decimal") << qint64(1250) << "12,5"
                                      << "12,5" << true << "$0.00";
        QTest::addRow("tercer decimal no entra") << qint64(1000) << "12.345"
                                                 << "12.34" << true << "$2.34";
        QTest::addRow("letras no entran") << qint64(100) << "a1b"
                                          << "1" << true << "$0.00";
        QTest::addRow("segunda coma no entra") << qint64(100) << "1,2,3"
                                               << "1,23" << true << "$0.23";
        QTest::addRow("vacío") << qint64(100) << ""
                               << "" << false << "$0.00";
    }
    // Keys are typed one by one, so the field's filter drops each rejected character as it
    // arrives; then it checks the field text, the button, and which of the two labels is visible.
    void efectivo()
    {
        QFETCH(qint64, total);
        QFETCH(QString, tecleado);
        QFETCH(QString, texto);
        QFETCH(bool, alcanza);
        QFETCH(QString, vuelto);
        EfectivoPagoDialog d(total);
        d.show();
        QTest::keyClicks(d.campo(), tecleado);
        QCOMPARE(d.campo()->text(), texto);
        QCOMPARE(d.botonConfirmar()->isEnabled(), alcanza);
        auto* aviso = d.findChild<QLabel*>("avisoNoAlcanza");
        auto* montoVuelto = d.findChild<QLabel*>("vuelto");
        // Only a change that is present and below zero counts as not covering; an empty field has
        // no change value, so the change label stays visible, as in row "vacío".
        const bool negativo = d.vuelto() && *d.vuelto() < 0;
        QCOMPARE(aviso->isVisible(), negativo);
        QCOMPARE(montoVuelto->isVisible(), !negativo);
        if (negativo) QCOMPARE(aviso->text(), QString("El monto no alcanza a cubrir el total."));
        else QCOMPARE(montoVuelto->text(), vuelto);

        // Enter confirms exactly when the button would.
        QSignalSpy accepted(&d, &QDialog::accepted);
        // Return on the field accepts exactly when the amount covers the total; when it does not,
        // nothing is emitted and the dialog stays open.
        QTest::keyClick(d.campo(), Qt::Key_Return);
        QCOMPARE(accepted.count(), alcanza ? 1 : 0);
        QCOMPARE(d.isVisible(), !alcanza);
    }

    // The title and the total are checked before showing; Cancel rejects once, even with an amount
    // that covers (900 against $850.00) already typed.
    void efectivoMuestraElTotalYCancela()
    {
        EfectivoPagoDialog d(85000);
        QCOMPARE(d.windowTitle(), QString("Pago en efectivo"));
        QCOMPARE(d.findChild<QLabel*>("totalEfectivo")->text(), QString("$850.00"));
        d.show();
        QSignalSpy rejected(&d, &QDialog::rejected);
        QTest::keyClicks(d.campo(), "900");
        d.findChild<QPushButton*>("cancelar")->click();
        QCOMPARE(rejected.count(), 1);
    }

    // Text to cents: "12,5" is 1250 and "0.07" is 7; a lone comma and empty text give no value,
    // which the data marks as -1.
    void leerRecibido_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint64>("centavos");  // -1: none
        QTest::addRow("entero") << "1000" << qint64(100000);
        QTest::addRow("coma") << "12,5" << qint64(1250);
        QTest::addRow("punto") << "0.07" << qint64(7);
        QTest::addRow("solo coma") << "," << qint64(-1);
        QTest::addRow("vacío") << "" << qint64(-1);
    }
    void leerRecibido()
    {
        QFETCH(QString, texto);
        QFETCH(qint64, centavos);
        const auto r = EfectivoPagoDialog::leerRecibido(texto);
        if (centavos < 0) QVERIFY(!r);
        else QCOMPARE(r.value_or(-1), centavos);
    }

    // Rows for the mode rule: three methods come out segmented both with chips preferred and at
    // width 400; with five and no preference the switch is between 700 (segmented) and 699
    // (chips); with chips preferred, four and five come out as chips.
    void reglaDelSelector_data()
    {
        QTest::addColumn<int>("ofrecidas");
        QTest::addColumn<bool>("preferirChips");
        QTest::addColumn<int>("ancho");
        QTest::addColumn<bool>("segmentado");
        QTest::addRow("tres con chips preferidos") << 3 << true << 1400 << true;
        QTest::addRow("tres angosto") << 3 << false << 400 << true;
        QTest::addRow("cinco con chips preferidos") << 5 << true << 1400 << false;
        QTest::addRow("cinco sin preferencia, 700") << 5 << false << 700 << true;
        QTest::addRow("cinco sin preferencia, 699") << 5 << false << 699 << false;
        QTest::addRow("cuatro sin preferencia, ancho") << 4 << false << 1000 << true;
        QTest::addRow("cuatro con chips preferidos") << 4 << true << 1000 << false;
    }
    void reglaDelSelector()
    {
        QFETCH(int, ofrecidas);
        QFETCH(bool, preferirChips);
        QFETCH(int, ancho);
        QFETCH(bool, segmentado);
        QCOMPARE(FormaPagoSelector::modoPara(ofrecidas, preferirChips, ancho) == FormaPagoSelector::Modo::Segmentado,
                 segmentado);
    }

    // Five methods in a window 1000 wide come out segmented; shrinking it to 600 switches to
    // chips, which happens through resize events, so the check retries.
    void selectorSigueElAnchoDeLaVentana()
    {
        QWidget ventana;
        ventana.resize(1000, 600);
        auto* s = new FormaPagoSelector(
            "efectivo", {"efectivo", "tarjeta", "transferencia", "mercado_pago", "cuenta_corriente"}, false, &ventana);
        ventana.show();
        QCOMPARE(s->modo(), FormaPagoSelector::Modo::Segmentado);
        ventana.resize(600, 600);
        QTRY_COMPARE(s->modo(), FormaPagoSelector::Modo::Chips);
    }

    // Known keys get a label ("transferencia" becomes "Transferencia", "efectivo" is named
    // "Efectivo"), while the unknown "otra" shows as is. Clicking another key emits cambiada once
    // with that key and unchecks the previous one.
    void selectorMarcaYAvisa()
    {
        FormaPagoSelector s("efectivo", {"transferencia", "efectivo", "otra"}, true);
        QCOMPARE(s.modo(), FormaPagoSelector::Modo::Segmentado);
        QCOMPARE(s.boton("transferencia")->text(), QString("Transferencia"));
        QCOMPARE(s.boton("otra")->text(), QString("otra"));
        QCOMPARE(s.boton("efectivo")->accessibleName(), QString("Efectivo"));
        QVERIFY(s.boton("efectivo")->isChecked());
        QSignalSpy spy(&s, &FormaPagoSelector::cambiada);
        s.boton("transferencia")->click();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString("transferencia"));
        QCOMPARE(s.seleccionada(), QString("transferencia"));
        QVERIFY(!s.boton("efectivo")->isChecked());
        s.boton("transferencia")->click();  // choosing the marked one again says nothing
        QCOMPARE(spy.count(), 1);
    }

    // The total 123450 cents shows as "$ 1.234,50", a different format from the cash dialog's
    // "$850.00". The invoice note appears only offline with invoicing on sync: row "en línea"
    // passes true and still shows none.
    void resultado_data()
    {
        QTest::addColumn<bool>("sinConexion");
        QTest::addColumn<bool>("facturaAlSincronizar");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("factura");
        QTest::addRow("en línea") << false << true << "¡Venta registrada!"
                                  << "Venta #42\nTotal: $ 1.234,50"
                                  << "";
        QTest::addRow("sin conexión") << true << false << "Venta guardada sin conexión"
                                      << "Se sincroniza sola apenas vuelva internet.\nTotal: $ 1.234,50"
                                      << "";
        QTest::addRow("sin conexión con factura") << true << true << "Venta guardada sin conexión"
                                                  << "Se sincroniza sola apenas vuelva internet.\nTotal: $ 1.234,50"
                                                  << "La factura se hace al sincronizar.";
    }
    void resultado()
    {
        QFETCH(bool, sinConexion);
        QFETCH(bool, facturaAlSincronizar);
        QFETCH(QString, titulo);
        QFETCH(QString, texto);
        QFETCH(QString, factura);
        VentaModel v;
        v.id = "v1";
        // Offline sales carry number 0 here, and their text shows no "Venta #" line.
        v.numero = sinConexion ? 0 : 42;
        v.total = 123450;
        v.sinConexion = sinConexion;
        int nuevas = 0;
        // Only the first callback is given, and it counts clicks on "Nueva venta"; the second is
        // left empty.
        VentaResultadoDialog d(v, facturaAlSincronizar, {[&] { ++nuevas; }, {}});
        d.show();
        QCOMPARE(d.etiquetaTitulo()->text(), titulo);
        QCOMPARE(d.etiquetaTexto()->text(), texto);
        QCOMPARE(d.etiquetaFactura()->isVisible(), !factura.isEmpty());
        if (!factura.isEmpty()) QCOMPARE(d.etiquetaFactura()->text(), factura);
        QCOMPARE(d.botonNuevaVenta()->text(), QString("Nueva venta"));
        d.botonNuevaVenta()->click();
        QCOMPARE(nuevas, 1);
        // Clicking "Nueva venta" also closes the dialog.
        QVERIFY(!d.isVisible());
    }
};

static RegisterTest<TestEntradasVenta> registerTestEntradasVenta;
#include "test_entradas_venta.moc"
