// The cash screens: the dialogs' refusal rules and amounts, the closing
// result texts and colours, permission gating and the offline card.

#include "caja_fixture.h"
#include "core/theme/app_theme.h"
#include "controllers/caja_controller.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/api_client.h"
#include "core/offline/sync_controller.h"
#include "core/state/app_scope.h"
#include "providers/caja_historial_provider.h"
#include "screens/caja/caja_historial_screen.h"
#include "screens/caja/caja_screen.h"
#include "screens/caja/widgets/caja_dialogs.h"
#include "screens/caja/widgets/caja_historial_item.h"
#include "core/widgets/snack_bar.h"
#include "support/fake_shell.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QToolButton>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Exercises the cash screens at three levels: the dialogs that turn typed amounts into centavos
// and refuse bad input, the closing-result and history-item texts and tone colours, and the whole
// screen driven by scripted server replies. Pantalla puts a CajaScreen on a ScopeFixture, whose
// scripted server the tests load before abrir() builds and shows the screen; they then wait for
// the screen's content to appear. The controller and sync controller come from that same scope, so
// a test can act on them directly and watch the screen follow. The metatype declaration lets
// data-driven rows carry std::optional<qint64> columns.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// The cash screen in a whole app scope, with a signed-in user.
struct Pantalla : ScopeFixture {
    // Held by pointer so a test can destroy the screen mid-action; as a member of the derived
    // struct it is destroyed before the base fixture's scope that it was built from.
    std::unique_ptr<CajaScreen> screen;

    using ScopeFixture::ScopeFixture;
    // Each call builds a fresh screen and destroys any previous one; it is shown so the isVisible
    // checks in boton() and the QTRY waits can succeed.
    CajaScreen& abrir()
    {
        screen = std::make_unique<CajaScreen>(scope);
        screen->resize(1100, 800);
        screen->show();
        return *screen;
    }
    // The same controller instance the screen uses, so tests can start actions or read its estado
    // without going through the widgets.
    CajaController& controller() { return scope.get<CajaController>(); }
    // Returns the first match whatever its visibility, including content already replaced but not
    // yet deleted; the absence checks rely on it seeing hidden widgets too.
    template <class T = QWidget> T* buscar(const QString& name) { return screen->findChild<T*>(name); }
    // The visible widget with that name in the current content (the old content is deleted later).
    QPushButton* boton(const QString& name)
    {
        // Replaced content stays a child until its deferred deletion runs, so several buttons can
        // share a name; only a visible one counts.
        for (QPushButton* b : screen->findChildren<QPushButton*>(name))
            if (b->isVisible()) return b;
        return nullptr;
    }
};

// The colour the theme gives the label's tone.
QString colorDe(const QLabel* l)
{
    // The tone is read from the label's "tono" property through the theme, not from a stylesheet.
    // QColor::name gives lowercase "#rrggbb", so it is uppercased to match the table rows.
    return colores::deTono(l->property("tono").toString()).name().toUpper();
}

// Fails with the field name in the message when the dialog has no line edit by that name.
void tipear(QDialog& d, const QString& name, const QString& texto)
{
    QLineEdit* e = d.findChild<QLineEdit*>(name);
    QVERIFY2(e, qPrintable(name));
    e->setText(texto);
}

}  // namespace

class TestCajaScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Comma and point are both decimal separators: "1500,50" and "1500.5" both give 150050
    // centavos. A zero opening amount is accepted; empty, non-numeric and negative input are
    // refused.
    void abrirCajaDialog_data()
    {
        QTest::addColumn<QString>("monto");
        QTest::addColumn<bool>("acepta");
        QTest::addColumn<qint64>("centavos");
        QTest::newRow("coma") << "1500,50" << true << qint64(150050);
        QTest::newRow("punto") << "1500.5" << true << qint64(150050);
        QTest::newRow("cero") << "0" << true << qint64(0);
        QTest::newRow("vacio") << "" << false << qint64(0);
        QTest::newRow("texto") << "abc" << false << qint64(0);
        QTest::newRow("negativo") << "-5" << false << qint64(0);
    }
    void abrirCajaDialog()
    {
        QFETCH(QString, monto);
        QFETCH(bool, acepta);
        QFETCH(qint64, centavos);
        AbrirCajaDialog d(QStringLiteral("Mostrador 1"));
        d.show();
        // The device name passed to the constructor prefills the name field.
        QCOMPARE(d.findChild<QLineEdit*>("nombre")->text(), QStringLiteral("Mostrador 1"));
        // Focus reaches the amount field only after the show is processed, hence the retrying
        // compare.
        QTRY_COMPARE(QApplication::focusWidget(), d.findChild<QLineEdit*>("monto"));
        // Spaces around the name are stripped in both result fields: "  Caja 2  " becomes "Caja
        // 2".
        tipear(d, "nombre", "  Caja 2  ");
        tipear(d, "monto", monto);
        // Return in the amount field submits: an accepted dialog hides with a result, while a
        // refused one stays visible with none.
        QTest::keyClick(d.findChild<QLineEdit*>("monto"), Qt::Key_Return);
        QCOMPARE(d.isVisible(), !acepta);
        QCOMPARE(d.resultado().has_value(), acepta);
        if (acepta) {
            QCOMPARE(d.resultado()->montoInicial, centavos);
            QCOMPARE(d.resultado()->nombreDispositivo, std::optional<QString>("Caja 2"));
            QCOMPARE(d.resultado()->nombreTipeado, QStringLiteral("Caja 2"));
        }
    }

    void abrirCajaDialogNombreVacio()
    {
        // With no name given, an empty name field yields nullopt as the device name but an empty
        // string as the typed name.
        AbrirCajaDialog d(std::nullopt);
        d.show();
        tipear(d, "monto", "10");
        d.findChild<QPushButton*>("abrir")->click();
        QVERIFY(d.resultado());
        QCOMPARE(d.resultado()->nombreDispositivo, std::nullopt);
        QCOMPARE(d.resultado()->nombreTipeado, QString());
    }

    // Unlike opening, a movement refuses zero, and also a reason that is only spaces; "5x" is
    // refused outright rather than read as 5.
    void movimientoDialog_data()
    {
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<bool>("retiro");
        QTest::addColumn<bool>("acepta");
        QTest::newRow("ingreso") << "1500,50"
                                 << " Cambio " << false << true;
        QTest::newRow("retiro") << "500"
                                << "Proveedor" << true << true;
        QTest::newRow("cero") << "0"
                              << "Proveedor" << false << false;
        QTest::newRow("negativo") << "-1"
                                  << "Proveedor" << false << false;
        QTest::newRow("motivo vacio") << "500"
                                      << "   " << false << false;
        QTest::newRow("no numero") << "5x"
                                   << "Proveedor" << false << false;
    }
    void movimientoDialog()
    {
        QFETCH(QString, monto);
        QFETCH(QString, motivo);
        QFETCH(bool, retiro);
        QFETCH(bool, acepta);
        MovimientoDialog d;
        d.show();
        // Ingreso is preselected, so only the retiro rows click the other button.
        QVERIFY(d.findChild<QPushButton*>("ingreso")->isChecked());
        if (retiro) d.findChild<QPushButton*>("retiro")->click();
        tipear(d, "monto", monto);
        tipear(d, "motivo", motivo);
        d.findChild<QPushButton*>("confirmar")->click();
        QCOMPARE(d.isVisible(), !acepta);
        QCOMPARE(d.resultado().has_value(), acepta);
        if (acepta) {
            QCOMPARE(d.resultado()->tipo, retiro ? QStringLiteral("retiro") : QStringLiteral("ingreso"));
            QCOMPARE(d.resultado()->nota, motivo.trimmed());
            // "500" becomes 50000 centavos and "1500,50" becomes 150050; the reason is kept
            // trimmed.
            QCOMPARE(d.resultado()->monto, retiro ? 50000 : 150050);
        }
    }

    void cerrarCajaDialog()
    {
        CajaResumenModel r;
        // 1234550 centavos shows as $12345.50 and 30000 as $300.00, with no thousands separator.
        r.totalEfectivo = 1234550;
        r.totalCuentaCorriente = 30000;
        CerrarCajaDialog d(r);
        d.show();
        QCOMPARE(d.findChild<QLabel*>("esperado")->text(), QStringLiteral("Efectivo esperado: $12345.50"));
        QCOMPARE(d.findChild<QLabel*>("cuentaCorriente")->text(),
                 QStringLiteral("A cuenta corriente: $300.00 (no está en el cajón)"));
        // A negative declared amount is refused and the dialog stays open; the accepted result is
        // the declared cash in centavos.
        tipear(d, "monto", "-1");
        d.findChild<QPushButton*>("cerrar")->click();
        QVERIFY(d.isVisible());
        tipear(d, "monto", "1500,50");
        d.findChild<QPushButton*>("cerrar")->click();
        QCOMPARE(d.resultado(), std::optional<qint64>(150050));

        // Without a summary the expected line becomes the offline notice and the current-account
        // line is not built; findChild works on the dialog without showing it.
        CerrarCajaDialog sinResumen(std::nullopt);
        QCOMPARE(sinResumen.findChild<QLabel*>("esperado")->text(),
                 QStringLiteral("Sin conexión: el total esperado se calcula al sincronizar."));
        QVERIFY(!sinResumen.findChild<QLabel*>("cuentaCorriente"));
    }

    void cajaCerrada_data()
    {
        QTest::addColumn<std::optional<qint64>>("diferencia");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("color");
        // The sign of the difference picks the word and the colour, and the amount shows unsigned:
        // -1200 gives "Faltan $12.00", +1200 "Sobran $12.00". Zero and an absent difference give
        // the same text and colour.
        QTest::newRow("faltan") << std::optional<qint64>(-1200) << "Faltan $12.00"
                                << "#E0505F";
        QTest::newRow("sobran") << std::optional<qint64>(1200) << "Sobran $12.00"
                                << "#E8A23C";
        QTest::newRow("cero") << std::optional<qint64>(0) << "La caja cerró sin diferencia."
                              << "#1E9E6F";
        QTest::newRow("ausente") << std::optional<qint64>() << "La caja cerró sin diferencia."
                                 << "#1E9E6F";
    }
    void cajaCerrada()
    {
        QFETCH(std::optional<qint64>, diferencia);
        QFETCH(QString, texto);
        QFETCH(QString, color);
        CajaModel c;
        c.estado = "cerrada";
        c.montoFinalDeclarado = 150050;
        // Calculated minus declared is -1200, yet the "sobran" row expects +1200: the label
        // follows c.diferencia, not the subtraction of these two.
        c.montoFinalCalculado = 151250;
        c.diferencia = diferencia;
        CajaResumenModel r;
        // Only card and the second payment total are set; the zero transfer total gets no label,
        // while current account still shows $0.00.
        r.totalTarjeta = 500000;
        r.totalMercadoPago = 2500;
        c.resumen = r;
        CajaCerradaDialog d(c);
        QCOMPARE(d.windowTitle(), QStringLiteral("Caja cerrada"));
        QCOMPARE(d.findChild<QLabel*>("calculado")->text(), QStringLiteral("Calculado: $1512.50"));
        QCOMPARE(d.findChild<QLabel*>("declarado")->text(), QStringLiteral("Declarado: $1500.50"));
        QCOMPARE(d.findChild<QLabel*>("totalTarjeta")->text(), QStringLiteral("Tarjeta: $5000.00"));
        QVERIFY(!d.findChild<QLabel*>("transferencia"));
        QCOMPARE(d.findChild<QLabel*>("mercadoPago")->text(), QStringLiteral("Mercado Pago: $25.00"));
        QCOMPARE(d.findChild<QLabel*>("cuentaCorriente")->text(), QStringLiteral("Cuenta corriente: $0.00"));
        QLabel* dif = d.findChild<QLabel*>("diferencia");
        QCOMPARE(dif->text(), texto);
        QCOMPARE(colorDe(dif), color);
        QCOMPARE(dif->property("rol").toString(), QStringLiteral("monto"));  // bold
    }

    void cajaCerradaSinResumenYSinConexion()
    {
        CajaModel c;
        c.estado = "cerrada";
        c.montoFinalDeclarado = 150050;
        // With no summary, the calculated line falls back to $0.00 and the summary rows are left
        // out.
        CajaCerradaDialog online(c);
        QCOMPARE(online.findChild<QLabel*>("calculado")->text(), QStringLiteral("Calculado: $0.00"));
        QVERIFY(!online.findChild<QLabel*>("totalTarjeta"));
        QVERIFY(!online.findChild<QLabel*>("cuentaCorriente"));

        // pendienteSync changes the title, appends the sync notice to the declared line, and drops
        // the calculated and difference labels.
        c.pendienteSync = true;
        CajaCerradaDialog offline(c);
        QCOMPARE(offline.windowTitle(), QStringLiteral("Caja cerrada sin conexión"));
        QCOMPARE(offline.findChild<QLabel*>("declarado")->text(),
                 QStringLiteral("Declarado: $1500.50\nEl total calculado y la diferencia se van a ver una vez que "
                                "sincronice."));
        QVERIFY(!offline.findChild<QLabel*>("diferencia"));
        QVERIFY(!offline.findChild<QLabel*>("calculado"));
    }

    void historialItem_data()
    {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<std::optional<qint64>>("diferencia");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("trailing");
        QTest::addColumn<QString>("color");
        // The open row has no trailing text and shares the no-difference colour. Colours are
        // compared in the lowercase form QColor::name returns.
        QTest::newRow("abierta") << "abierta" << std::optional<qint64>() << "Abierta"
                                 << ""
                                 << "#1e9e6f";
        // A closed item shows the signed amount after the dollar sign ("$-12.00"), and an absent
        // difference shows "$0.00".
        QTest::newRow("faltante") << "cerrada" << std::optional<qint64>(-1200) << "Cerrada — 01/03/2026 20:05"
                                  << "$-12.00"
                                  << "#e0505f";
        QTest::newRow("sobrante") << "cerrada" << std::optional<qint64>(1200) << "Cerrada — 01/03/2026 20:05"
                                  << "$12.00"
                                  << "#e8a23c";
        QTest::newRow("sin diferencia") << "cerrada" << std::optional<qint64>() << "Cerrada — 01/03/2026 20:05"
                                        << "$0.00"
                                        << "#1e9e6f";
    }
    void historialItem()
    {
        QFETCH(QString, estado);
        QFETCH(std::optional<qint64>, diferencia);
        QFETCH(QString, titulo);
        QFETCH(QString, trailing);
        QFETCH(QString, color);
        CajaModel c;
        c.estado = estado;
        c.montoInicial = 100000;
        c.diferencia = diferencia;
        c.usuario = "Lucía";
        c.nombreDispositivo = "Mostrador 1";
        // Only a closed shift gets a closing time, which the title formats as day/month/year
        // hours:minutes.
        if (estado == "cerrada") c.cerradaAt = QDateTime(QDate(2026, 3, 1), QTime(20, 5));
        const CajaHistorialItem it = CajaHistorialItem::de(c);
        QCOMPARE(it.titulo, titulo);
        QCOMPARE(it.trailing, trailing);
        QCOMPARE(it.color.name(), color);
        // The subtitle joins device, user and initial amount with " · "; 100000 centavos becomes
        // $1000.00.
        QCOMPARE(it.subtitulo, QStringLiteral("Mostrador 1 · Lucía · Inicial: $1000.00"));

        // With device, user and closing time cleared, only the initial amount remains, and a
        // closed title shows "-" in place of the time.
        c.usuario.reset();
        c.nombreDispositivo.reset();
        c.cerradaAt.reset();
        QCOMPARE(CajaHistorialItem::de(c).subtitulo, QStringLiteral("Inicial: $1000.00"));
        if (estado == "cerrada") QCOMPARE(CajaHistorialItem::de(c).titulo, QStringLiteral("Cerrada — -"));
    }

    void permisos_data()
    {
        QTest::addColumn<bool>("abierta");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QStringList>("botones");
        // abrir_caja yields the open button only while no shift is open; actualizar_caja yields
        // movement and close only while one is open. The other permission alone shows no buttons.
        QTest::newRow("sin caja, puede abrir") << false << QStringList{"abrir_caja"} << QStringList{"abrirCaja"};
        QTest::newRow("sin caja, sin permiso") << false << QStringList{"actualizar_caja"} << QStringList{};
        QTest::newRow("abierta, puede actualizar")
            << true << QStringList{"actualizar_caja"} << QStringList{"registrarMovimiento", "cerrarCaja"};
        QTest::newRow("abierta, sin permiso") << true << QStringList{"abrir_caja"} << QStringList{};
    }
    void permisos()
    {
        QFETCH(bool, abierta);
        QFETCH(QStringList, permisos);
        QFETCH(QStringList, botones);
        // A false first argument makes a non-owner user, as the owner test below shows by passing
        // true with no permissions.
        Pantalla p(usuarioCon(false, permisos));
        if (abierta) {
            // A 200 with a summary stands for an open shift and gives the "resumen" content; a 404
            // gives "sinCaja".
            QJsonObject caja = cajaJson("c-1");
            caja.insert("resumen", resumenJson(100000));
            p.server.enqueue("GET", "/caja/actual", ScriptedReply::json(200, caja));
        } else {
            p.server.enqueue("GET", "/caja/actual", ScriptedReply::json(404, QJsonObject{}));
        }
        p.abrir();
        // The load is asynchronous, so the test waits for the content before checking buttons.
        QTRY_VERIFY(p.buscar(abierta ? "resumen" : "sinCaja"));
        // A widget added to a shown screen is shown on a later turn of the event loop.
        for (const QString& b :
             {QStringLiteral("abrirCaja"), QStringLiteral("registrarMovimiento"), QStringLiteral("cerrarCaja")}) {
            if (botones.contains(b)) QTRY_VERIFY2(p.boton(b), qPrintable(b));
            else QVERIFY2(!p.buscar<QPushButton>(b), qPrintable(b));
        }
        // The devices entry is withheld from every non-owner row, whatever the permissions.
        QVERIFY(!p.buscar("dispositivos"));
        // Summary amount labels are named "monto_" plus their title; a summary of 100000 shows
        // $1000.00.
        if (abierta) QCOMPARE(p.buscar<QLabel>("monto_Total efectivo")->text(), QStringLiteral("$1000.00"));
    }

    void dispositivosSoloParaElDuenio()
    {
        Pantalla p(usuarioCon(true, {}));
        p.server.enqueue("GET", "/caja/actual", ScriptedReply::json(404, QJsonObject{}));
        p.abrir();
        QVERIFY(p.buscar("dispositivos"));
        QTRY_VERIFY(p.boton("abrirCaja"));  // the owner holds every permission
    }

    void errorDeCarga()
    {
        Pantalla p(usuarioCon(true, {}));
        // The 500 reply makes the repository log a warning; the ignore is set before the screen
        // loads, and QTest fails the test if that warning never comes.
        p.server.enqueue("GET", "/caja/actual", ScriptedReply::json(500, QJsonObject{{"message", "x"}}));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("CajaRepository"));
        p.abrir();
        QTRY_VERIFY(p.buscar("error"));
        QCOMPARE(p.buscar<QLabel>("error")->text(), QStringLiteral("No pudimos cargar el estado de la caja."));
    }

    // Offline: opening shows the amber card and the summary notice; the buttons are
    // disabled while the action runs.
    void abrirSinConexion()
    {
        Pantalla p(usuarioCon(false, {"abrir_caja", "actualizar_caja"}));
        // With every request dropped, each call sees no network, so the actions take the offline
        // path.
        p.server.setFallback(ScriptedReply::drop());
        p.abrir();
        QTRY_VERIFY(p.boton("abrirCaja"));
        p.boton("abrirCaja")->click();
        // The screen is busy from the click on, and the opening button stays disabled while the
        // dialog is up.
        QVERIFY(p.screen->ocupado());
        QDialog* d = nullptr;
        QTRY_VERIFY((d = p.screen->findChild<AbrirCajaDialog*>()) && d->isVisible());
        QVERIFY(p.screen->findChildren<QPushButton*>("abrirCaja").value(0)->isEnabled() == false);
        tipear(*d, "nombre", " Mostrador 1 ");
        tipear(*d, "monto", "1500,50");
        d->findChild<QPushButton*>("abrir")->click();
        QTRY_VERIFY(p.buscar("avisoSinConexion"));
        QTRY_VERIFY(!p.screen->ocupado());
        // The trimmed device name is saved in the local store under the device-name key.
        QCOMPARE(p.fake.store.values.value(claves::kDeviceNombre), QStringLiteral("Mostrador 1"));
        const QFrame* aviso = p.buscar<QFrame>("avisoSinConexion");
        QCOMPARE(aviso->property("rol").toString(), QStringLiteral("aviso"));  // amber band
        QVERIFY(aviso->findChild<QLabel*>(QString(), Qt::FindChildrenRecursively));
        bool textoAviso = false;
        for (QLabel* l : aviso->findChildren<QLabel*>())
            textoAviso |= l->text() == QStringLiteral("Caja abierta sin conexión — se sincroniza sola.");
        QVERIFY(textoAviso);
        QCOMPARE(p.buscar<QLabel>("resumenTitulo")->text(), QStringLiteral("Resumen — Mostrador 1"));
        QCOMPARE(p.buscar<QLabel>("resumenSinConexion")->text(),
                 QStringLiteral("Sin conexión: el resumen se actualiza al sincronizar."));
        QTRY_VERIFY(p.boton("registrarMovimiento") && p.boton("registrarMovimiento")->isEnabled());
        // The offline opening amount lives in the controller's state: "1500,50" gives 150050.
        QCOMPARE(p.controller().estado().value()->montoInicial, 150050);
    }

    // The amber card goes by itself once a sync run took the shift to the
    // server: the screen reloads after a run that changed cash data.
    void laTarjetaSinConexionSeVaAlSincronizar()
    {
        Pantalla p(usuarioCon(true, {}));
        p.server.setFallback(ScriptedReply::drop());
        p.abrir();
        QTRY_VERIFY(p.boton("abrirCaja"));
        // Opens through the controller directly, skipping the dialog, while every request is still
        // dropped.
        runTask(p.controller().abrir(150000));
        QTRY_VERIFY(p.buscar("avisoSinConexion"));

        QJsonObject abierta = cajaJson("k1");
        abierta.insert("resumen", resumenJson(150000));
        // The scripted replies now let the sync push the opening (201) and pull; each reload of
        // the current shift gets the same open shift with a 150000 summary.
        p.server.enqueue("POST", "/caja/abrir", ScriptedReply::json(201, abierta));
        p.server.always("GET", "/sync/pull",
                        ScriptedReply::json(200, QJsonObject{{"server_time", "2026-03-01T10:00:00Z"}}));
        p.server.always("GET", "/caja/actual", ScriptedReply::json(200, abierta));
        p.scope.get<ApiClient>().setToken(QStringLiteral("t"));
        runTask(p.scope.get<SyncController>().sincronizar());
        // Once the sync run finishes, the screen reloads, the amber card goes, and the summary
        // shows 150000 as $1500.00.
        QTRY_VERIFY(!p.buscar("avisoSinConexion"));
        QTRY_VERIFY(p.buscar("monto_Total efectivo"));
        QCOMPARE(p.buscar<QLabel>("monto_Total efectivo")->text(), QStringLiteral("$1500.00"));
    }

    // Closing online shows the result dialog; the history reloads.
    void cerrarMuestraElResultado()
    {
        Pantalla p(usuarioCon(true, {}));
        QJsonObject caja = cajaJson("c-1");
        // A summary of 151250 gives an expected cash of $1512.50 in the closing dialog; the close
        // reply's -1200 difference shows as "Faltan $12.00".
        caja.insert("resumen", resumenJson(151250));
        p.server.enqueue("GET", "/caja/actual", ScriptedReply::json(200, caja));
        QJsonObject cerrada = cajaJson("c-1", "cerrada");
        cerrada.insert("monto_final_declarado", 150050);
        cerrada.insert("monto_final_calculado", 151250);
        cerrada.insert("diferencia", -1200);
        p.server.enqueue("POST", "/caja/cerrar", ScriptedReply::json(200, cerrada));
        p.abrir();
        QTRY_VERIFY(p.boton("cerrarCaja"));
        p.boton("cerrarCaja")->click();
        CerrarCajaDialog* d = nullptr;
        QTRY_VERIFY((d = p.screen->findChild<CerrarCajaDialog*>()) && d->isVisible());
        QCOMPARE(d->findChild<QLabel*>("esperado")->text(), QStringLiteral("Efectivo esperado: $1512.50"));
        tipear(*d, "monto", "1500,50");
        d->findChild<QPushButton*>("cerrar")->click();
        CajaCerradaDialog* r = nullptr;
        QTRY_VERIFY((r = p.screen->findChild<CajaCerradaDialog*>()) && r->isVisible());
        QCOMPARE(r->findChild<QLabel*>("diferencia")->text(), QStringLiteral("Faltan $12.00"));
        // The request body carries the declared amount in centavos: "1500,50" sent as 150050.
        QCOMPARE(
            p.server.requestsTo("/caja/cerrar").value(0).json().toObject().value("monto_final_declarado").toInteger(),
            150050);
        // After the result dialog the screen returns to the no-shift view and is no longer busy.
        QTRY_VERIFY(p.buscar("sinCaja"));
        QVERIFY(!p.screen->ocupado());
    }

    void errorDeAccionSeMuestraYReactiva()
    {
        Pantalla p(usuarioCon(true, {}));
        p.server.enqueue("GET", "/caja/actual", ScriptedReply::json(404, QJsonObject{}));
        // The server's 422 message is shown verbatim in the snack bar, and the opening button is
        // enabled again after the failure.
        p.server.enqueue(
            "POST", "/caja/abrir",
            ScriptedReply::json(422, QJsonObject{{"message", "Ya hay una caja abierta en este dispositivo."}}));
        p.abrir();
        QTRY_VERIFY(p.boton("abrirCaja"));
        p.boton("abrirCaja")->click();
        AbrirCajaDialog* d = nullptr;
        QTRY_VERIFY((d = p.screen->findChild<AbrirCajaDialog*>()) && d->isVisible());
        tipear(*d, "monto", "100");
        d->findChild<QPushButton*>("abrir")->click();
        QTRY_VERIFY(!p.screen->ocupado());
        QVERIFY(p.boton("abrirCaja")->isEnabled());
        QTRY_VERIFY(snack_bar::actual(p.screen.get()));
        QCOMPARE(snack_bar::actual(p.screen.get())->text(),
                 QStringLiteral("Ya hay una caja abierta en este dispositivo."));
    }

    // Closing the screen while an action is in flight: the late reply touches nothing gone.
    void cerrarPantallaConAccionEnCurso()
    {
        Pantalla p(usuarioCon(true, {}));
        p.server.enqueue("GET", "/caja/actual", ScriptedReply::json(404, QJsonObject{}));
        // The opening reply is delayed by 300 ms so the screen can be destroyed while the request
        // is still pending.
        ScriptedReply lenta = ScriptedReply::json(201, cajaJson("c-1"));
        lenta.delayMs = 300;
        p.server.enqueue("POST", "/caja/abrir", lenta);
        // Every later reload of the current shift is answered, so the controller can settle on c-1
        // with no screen present.
        p.server.always("GET", "/caja/actual", ScriptedReply::json(200, cajaJson("c-1")));
        p.abrir();
        QTRY_VERIFY(p.boton("abrirCaja"));
        p.boton("abrirCaja")->click();
        AbrirCajaDialog* d = nullptr;
        QTRY_VERIFY((d = p.screen->findChild<AbrirCajaDialog*>()) && d->isVisible());
        tipear(*d, "monto", "100");
        d->findChild<QPushButton*>("abrir")->click();
        QTRY_COMPARE(p.server.requestsTo("/caja/abrir").size(), 1);
        // The controller lives in the scope, not the screen, so it finishes the action on its own;
        // the test checks it ends holding c-1 with loading done.
        p.screen.reset();
        QTRY_VERIFY(p.controller().estado().hasData() && p.controller().estado().value()
                    && !p.controller().estado().isLoading());
        QCOMPARE(p.controller().estado().value()->id, QStringLiteral("c-1"));
    }

    void historialPantalla()
    {
        Pantalla p(usuarioCon(true, {}));
        QJsonObject cerrada = cajaJson("c-0", "cerrada");
        cerrada.insert("diferencia", 1200);
        // Two replies are queued: the first load gets two shifts, and the refresh gets an empty
        // page.
        p.server.enqueue("GET", "/caja/historial",
                         ScriptedReply::json(200,
                                             QJsonObject{{"data", QJsonArray{cajaJson("c-1"), cerrada}},
                                                         {"current_page", 1},
                                                         {"last_page", 1},
                                                         {"total", 2}}));
        p.server.enqueue(
            "GET", "/caja/historial",
            ScriptedReply::json(
                200, QJsonObject{{"data", QJsonArray{}}, {"current_page", 1}, {"last_page", 1}, {"total", 0}}));
        CajaHistorialScreen h(p.scope);
        h.show();
        auto* lista = h.findChild<QListView*>("listaCajas");
        QTRY_VERIFY(lista->isVisible());
        QCOMPARE(lista->model()->rowCount(), 2);
        // Row 1 is the closed shift with a +1200 difference, so its trailing text is "$12.00".
        QCOMPARE(lista->model()->index(1, 0).data(CajaHistorialListModel::TrailingRole).toString(),
                 QStringLiteral("$12.00"));
        // The refresh takes the second, empty reply, which replaces the list with the
        // empty-history message.
        h.findChild<QToolButton*>("actualizar")->click();
        QTRY_COMPARE(h.findChild<QLabel*>("mensaje")->text(), QStringLiteral("Todavía no hay cajas registradas."));
        QVERIFY(h.findChild<QLabel*>("mensaje")->isVisible());
    }
};

// Registration runs at static initialisation so the test runner can find this class; the moc
// include is needed because a Q_OBJECT class is declared in this .cpp file.
static RegisterTest<TestCajaScreens> registerTestCajaScreens;
#include "test_caja_screens.moc"
