// "Cobrar con Point" against the scripted server with ticks of a millisecond:
// the opening paths (one terminal, several, none integrated with activation,
// the failures and their texts), polling (a declined card, at most one status
// request in flight, the time-out that cancels and verifies), "Cancelar" with
// each verification outcome, late answers, Esc and the close button in every
// stage, and the dialog going away in the middle of a request.

#include "point_fixture.h"

#include "screens/ventas/widgets/point_charge_dialog.h"
#include "support/test_registry.h"

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace point_test;
using Etapa = PointCobroController::Etapa;

// Lets ScriptedReply travel in QTest data columns, which QFETCH needs.
Q_DECLARE_METATYPE(ScriptedReply)

namespace {

// Matches the id every estado() reply carries, so status polls and the created intent agree.
const QString kPago = QStringLiteral("pi-1");

// The screen's texts are UTF-8 char constants and are compared as QString.
QString texto(const char* t)
{
    return QString::fromUtf8(t);
}

// One dialog over the scripted server, with short times unless told.
struct Cobro : PointBase {
    // The dialog is created as a child of padre, so Qt deletes it with padre unless a test deletes
    // it first.
    QWidget padre;
    PointChargeDialog* dialogo = nullptr;
    // Stays empty until the dialog finishes. Inside, nullopt means it ended without a payment;
    // otherwise it holds the intent id or "manual".
    std::optional<std::optional<QString>> resultado;  // set once it ended

    // A test may end with the terminal's calls in flight.
    ~Cobro() { terminar(); }

    // The middle value is the tick limit that polling ends at; the two durations are 1 ms. Tests
    // that need a stage to stay put pass 60000 ms for one of them.
    static PointCobroController::Tiempos tiempos(int limite = 45)
    {
        return {std::chrono::milliseconds(1), limite, std::chrono::milliseconds(1)};
    }
    void abrir(qint64 monto = 150050, PointCobroController::Tiempos t = tiempos(45))
    {
        dialogo = new PointChargeDialog(repo, monto, t, &padre);
        // Reads the result when finished fires, while the dialog still exists.
        QObject::connect(dialogo, &QDialog::finished, [this] { resultado = dialogo->resultado(); });
        // open() returns at once, so each test drives the event loop through QTRY waits.
        dialogo->open();
    }
    PointCobroController& c() const { return dialogo->controller(); }
    QPushButton* boton(const char* nombre) const { return dialogo->findChild<QPushButton*>(QLatin1String(nombre)); }
    bool visible(const char* nombre) const { return boton(nombre)->isVisibleTo(dialogo); }
    void esc() const { QTest::keyClick(dialogo, Qt::Key_Escape); }
    int pedidos(const QByteArray& metodo, const QString& ruta) const
    {
        int n = 0;
        // The bool match adds 0 or 1, counting requests by method and API path.
        for (const RecordedRequest& r : server.requests()) n += r.method == metodo && r.apiPath() == ruta;
        return n;
    }
};

}  // namespace

class TestPointDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unaTerminalVaDirectoAlCobroYApruebaCerrandoConElId()
    {
        Cobro f;
        f.server.always("GET", kDevices, dispositivos({"PAX_A910__SMARTPOS1"}));
        f.server.enqueue("POST", kIntent, intent(kPago));
        f.server.enqueue("GET", rutaIntent(kPago), estado("OPEN"));
        f.server.enqueue("GET", rutaIntent(kPago), estado("ON_TERMINAL"));
        f.server.always("GET", rutaIntent(kPago), estado("FINISHED"));
        // The last duration is 60000 ms, so the pause after approval lasts long enough for the Esc
        // and close checks below.
        f.abrir(150050, {std::chrono::milliseconds(1), 45, std::chrono::milliseconds(60000)});
        QCOMPARE(f.dialogo->windowTitle(), texto(PointChargeDialog::kTitulo));
        QTRY_COMPARE(f.c().etapa(), Etapa::aprobado);
        QCOMPARE(f.dialogo->textoEtapa(), texto(PointChargeDialog::kAprobado));
        QCOMPARE(f.dialogo->findChild<QLabel*>("textoEtapa")->accessibleName(), f.dialogo->textoEtapa());
        QVERIFY(!f.c().sondeando());
        // The approval shows until its pause ends; Esc and the close button change nothing meanwhile.
        f.esc();
        f.dialogo->close();
        QVERIFY(f.dialogo->isVisible());
        QVERIFY(!f.resultado);

        QCOMPARE(f.pedidos("GET", kDevices), 1);  // no second question for other terminals
        const QList<RecordedRequest> creados = f.server.requestsTo(kIntent);
        QCOMPARE(creados.size(), 1);
        // The body is compared byte for byte: device_id, then monto as the integer 150050.
        QCOMPARE(creados[0].body, QByteArray(R"({"device_id":"PAX_A910__SMARTPOS1","monto":150050})"));
        // Three polls: OPEN, ON_TERMINAL, then FINISHED, after which polling stops.
        QCOMPARE(f.pedidos("GET", rutaIntent(kPago)), 3);

        // Uses the short default times, so the approval pause ends and the dialog closes by
        // itself. The lowercase "approved" status also counts as paid.
        Cobro g;
        g.server.always("GET", kDevices, dispositivos({"PAX_1"}));
        g.server.always("POST", kIntent, intent(kPago));
        g.server.always("GET", rutaIntent(kPago), estado("approved"));
        g.abrir();
        QTRY_VERIFY(g.resultado.has_value());
        QCOMPARE(*g.resultado, std::optional<QString>(kPago));
    }

    void variasTerminalesSeEligenConElTeclado()
    {
        Cobro f;
        f.server.always("GET", kDevices, dispositivos({"PAX_1", "NEWLAND_2"}, {"GERTEC_3"}));
        f.server.always("POST", kIntent, intent(kPago));
        f.server.always("GET", rutaIntent(kPago), estado("ON_TERMINAL"));
        f.abrir();
        QTRY_COMPARE(f.c().etapa(), Etapa::eligiendoDispositivo);
        QCOMPARE(f.dialogo->textoEtapa(), texto(PointChargeDialog::kElegir));
        auto* lista = f.dialogo->findChild<QListWidget*>("terminalesPoint");
        // Only the two integrated terminals are listed; GERTEC_3 from the others is left out.
        QCOMPARE(lista->count(), 2);
        QCOMPARE(lista->item(1)->text(), QStringLiteral("NEWLAND_2"));
        QVERIFY(f.visible("cerrarPoint"));
        // No intent is created until a terminal is chosen.
        QVERIFY(f.server.requestsTo(kIntent).isEmpty());
        lista->setFocus();
        QTest::keyClick(lista, Qt::Key_Down);
        // Down then Return choose a row; the device_id check below shows it was NEWLAND_2.
        QTest::keyClick(lista, Qt::Key_Return);
        QTRY_COMPARE(f.server.requestsTo(kIntent).size(), 1);
        QCOMPARE(f.server.requestsTo(kIntent)[0].json()["device_id"].toString(), QStringLiteral("NEWLAND_2"));
        QTRY_VERIFY(f.c().puedeCancelar());
        QCOMPARE(f.dialogo->textoEtapa(), texto(PointChargeDialog::kEsperando));
        QVERIFY(f.visible("cancelarCobro") && !f.visible("cerrarPoint"));
    }

    void ningunaIntegradaOfreceActivar_data()
    {
        QTest::addColumn<ScriptedReply>("activacion");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("activaciones");
        // If activation succeeds on both terminals, two POSTs are made and the stage shows
        // kModoActivado. A 403 stops after one POST with kErrorActivar.
        QTest::newRow("activada") << ScriptedReply::json(200, QJsonObject{})
                                  << texto(PointCobroController::kModoActivado) << 2;
        QTest::newRow("sin permiso") << falla(403) << texto(PointCobroController::kErrorActivar) << 1;
    }
    void ningunaIntegradaOfreceActivar()
    {
        QFETCH(ScriptedReply, activacion);
        QFETCH(QString, mensaje);
        QFETCH(int, activaciones);
        Cobro f;
        f.server.always("GET", kDevices, dispositivos({}, {"GERTEC_1", "GERTEC_2"}));
        const QString ruta1 = kDevices + "/GERTEC_1/modo-integrado";
        const QString ruta2 = kDevices + "/GERTEC_2/modo-integrado";
        f.server.always("POST", ruta1, activacion);
        f.server.always("POST", ruta2, activacion);
        f.abrir();
        QTRY_COMPARE(f.c().etapa(), Etapa::activandoModo);
        QCOMPARE(f.dialogo->textoEtapa(), texto(PointCobroController::kActivarModo));
        QCOMPARE(f.pedidos("GET", kDevices), 2);  // the integrated ones, then the others
        QVERIFY(f.visible("activarModoIntegrado") && f.visible("cerrarPoint"));
        QTest::keyClick(f.dialogo, Qt::Key_Return);  // the focused "Activar modo integrado"
        QTRY_COMPARE(f.c().etapa(), Etapa::error);
        QCOMPARE(f.dialogo->textoEtapa(), mensaje);
        // The two paths are summed because the test does not fix which terminal is tried first.
        QCOMPARE(f.pedidos("POST", ruta1) + f.pedidos("POST", ruta2), activaciones);
        QVERIFY(f.visible("registrarSinPoint") && f.visible("cerrarPoint"));
        QVERIFY(f.server.requestsTo(kIntent).isEmpty());
        f.boton("cerrarPoint")->click();
        QTRY_VERIFY(f.resultado.has_value());
        // Closing from the error stage ends with nullopt, not "manual".
        QCOMPARE(*f.resultado, std::nullopt);
    }

    void fallasAlAbrirYAlCobrar_data()
    {
        QTest::addColumn<ScriptedReply>("devices");
        QTest::addColumn<ScriptedReply>("crear");
        QTest::addColumn<ScriptedReply>("status");
        QTest::addColumn<QString>("mensaje");
        const ScriptedReply una = dispositivos({"PAX_1"});
        // Each row fails at a different step: the device list, an empty list, the intent creation,
        // or a final status of REJECTED or ERROR.
        QTest::newRow("terminales") << falla() << intent(kPago) << estado("OPEN")
                                    << texto(PointCobroController::kErrorDispositivos);
        QTest::newRow("ninguna") << dispositivos({}) << intent(kPago) << estado("OPEN")
                                 << texto(PointCobroController::kSinTerminales);
        QTest::newRow("crear") << una << falla(422) << estado("OPEN") << texto(PointCobroController::kErrorIniciar);
        QTest::newRow("rechazada") << una << intent(kPago) << estado("REJECTED")
                                   << texto(PointCobroController::kPagoFallido);
        QTest::newRow("error") << una << intent(kPago) << estado("ERROR") << texto(PointCobroController::kPagoFallido);
    }
    void fallasAlAbrirYAlCobrar()
    {
        QFETCH(ScriptedReply, devices);
        QFETCH(ScriptedReply, crear);
        QFETCH(ScriptedReply, status);
        QFETCH(QString, mensaje);
        Cobro f;
        f.server.always("GET", kDevices, devices);
        f.server.always("POST", kIntent, crear);
        f.server.always("GET", rutaIntent(kPago), status);
        f.abrir();
        QTRY_COMPARE(f.c().etapa(), Etapa::error);
        QCOMPARE(f.dialogo->textoEtapa(), mensaje);
        QVERIFY(!f.c().sondeando());
        QVERIFY(f.visible("registrarSinPoint") && f.visible("cerrarPoint") && !f.visible("cancelarCobro"));
        f.boton("registrarSinPoint")->click();
        QTRY_VERIFY(f.resultado.has_value());
        // "registrarSinPoint" ends the dialog with the literal "manual" instead of an intent id.
        QCOMPARE(*f.resultado, std::optional<QString>("manual"));
    }

    void sondeoSinRespuestaCancelaEnElTickLimite()
    {
        Cobro f;
        f.server.always("GET", kDevices, dispositivos({"PAX_1"}));
        f.server.always("POST", kIntent, intent(kPago));
        f.server.always("GET", rutaIntent(kPago), estado("ON_TERMINAL"));
        f.server.always("DELETE", rutaIntent(kPago), ScriptedReply::json(200, QJsonObject{}));
        // Once the DELETE arrives, every later status poll answers CANCELED, so the verification
        // after the cancel sees it cancelled.
        QObject::connect(&f.server, &ScriptedServer::requestReceived, [&] {
            if (f.server.requests().last().method == "DELETE")
                f.server.always("GET", rutaIntent(kPago), estado("CANCELED"));
        });
        f.abrir();
        QTRY_VERIFY_WITH_TIMEOUT(f.resultado.has_value(), 30000);
        QCOMPARE(*f.resultado, std::nullopt);  // cancelled: the checkout stops, the cart stays
        // The tick count stops exactly at the limit passed by tiempos(45).
        QCOMPARE(f.c().ticks(), 45);
        const int consultas = f.c().consultas();
        // At least one poll ran, and there were fewer polls than the 45 ticks.
        QVERIFY2(consultas >= 1 && consultas <= 44, qPrintable(QString::number(consultas)));
        // One status request more than the polls counted: the verification after the cancel.
        QCOMPARE(f.pedidos("GET", rutaIntent(kPago)), consultas + 1);  // one verification
        QCOMPARE(f.pedidos("DELETE", rutaIntent(kPago)), 1);
    }

    void unaConsultaEnCursoFrenaLasSiguientes()
    {
        // The first status request never answers: no tick asks again, and the
        // limit still cancels and verifies.
        Cobro f;
        f.server.always("GET", kDevices, dispositivos({"PAX_1"}));
        f.server.always("POST", kIntent, intent(kPago));
        // The enqueued hang takes the first poll only; any later GET gets FINISHED. The 409 on
        // DELETE means the cancel itself is refused.
        f.server.enqueue("GET", rutaIntent(kPago), ScriptedReply::hang());
        f.server.always("GET", rutaIntent(kPago), estado("FINISHED"));
        f.server.always("DELETE", rutaIntent(kPago), ScriptedReply::json(409, QJsonObject{{"message", "Terminado"}}));
        f.abrir(150050, Cobro::tiempos(10));
        QTRY_VERIFY_WITH_TIMEOUT(f.resultado.has_value(), 30000);
        QCOMPARE(*f.resultado, std::optional<QString>(kPago));  // paid meanwhile
        QCOMPARE(f.c().ticks(), 10);
        QCOMPARE(f.pedidos("GET", rutaIntent(kPago)), 2);  // the one hanging, then the verification
        QCOMPARE(f.pedidos("DELETE", rutaIntent(kPago)), 1);
    }

    void cancelarVerificaElEstado_data()
    {
        QTest::addColumn<ScriptedReply>("verificacion");
        QTest::addColumn<bool>("cierra");
        QTest::addColumn<QString>("resultado");
        // verificacion is the status reply after the DELETE, and cierra says whether the dialog
        // ends. resultado is the expected id, an empty string for nullopt, or the text shown when
        // it stays open.
        QTest::newRow("pagó justo antes") << estado("FINISHED") << true << kPago;
        QTest::newRow("cancelado") << estado("CANCELED") << true << QString();
        QTest::newRow("sigue abierto") << estado("ON_TERMINAL") << false
                                       << texto(PointCobroController::kPuedeSeguirAbierto);
        // drop() gives no usable answer, which is handled like a payment still open.
        QTest::newRow("sin respuesta") << ScriptedReply::drop() << false
                                       << texto(PointCobroController::kPuedeSeguirAbierto);
    }
    void cancelarVerificaElEstado()
    {
        QFETCH(ScriptedReply, verificacion);
        QFETCH(bool, cierra);
        QFETCH(QString, resultado);
        Cobro f;
        f.server.always("GET", kDevices, dispositivos({"PAX_1"}));
        f.server.always("POST", kIntent, intent(kPago));
        f.server.always("GET", rutaIntent(kPago), estado("ON_TERMINAL"));
        // The cancel answers slowly, so the button's busy state can be seen.
        ScriptedReply borrado = ScriptedReply::json(409, QJsonObject{{"message", "Ya terminó"}});
        borrado.delayMs = 50;
        f.server.always("DELETE", rutaIntent(kPago), borrado);
        // Swaps the status reply only once the DELETE has arrived, so polls before the cancel
        // still see ON_TERMINAL.
        QObject::connect(&f.server, &ScriptedServer::requestReceived, [&] {
            if (f.server.requests().last().method == "DELETE") f.server.always("GET", rutaIntent(kPago), verificacion);
        });
        f.abrir(150050, {std::chrono::milliseconds(60000), 45, std::chrono::milliseconds(1)});
        QTRY_VERIFY(f.boton("cancelarCobro")->isEnabled());
        f.boton("cancelarCobro")->click();
        QCOMPARE(f.boton("cancelarCobro")->text(), QStringLiteral("Cancelando..."));
        QVERIFY(!f.boton("cancelarCobro")->isEnabled());
        f.esc();  // nothing while cancelling
        // The test ends either with a result or with the error stage that shows the warning.
        QTRY_VERIFY(f.resultado.has_value() || f.c().etapa() == Etapa::error);
        QCOMPARE(f.pedidos("DELETE", rutaIntent(kPago)), 1);
        // The last request on the intent path is the verification GET, made after the DELETE.
        QCOMPARE(f.server.requestsTo(rutaIntent(kPago)).last().method, QByteArray("GET"));
        if (cierra) {
            // value_or turns nullopt into an empty string, which matches the "cancelado" row.
            QCOMPARE(f.resultado->value_or(QString()), resultado);
        } else {
            QVERIFY(!f.resultado);
            QCOMPARE(f.dialogo->textoEtapa(), resultado);
            QVERIFY(f.visible("registrarSinPoint"));
        }
    }

    void unaRespuestaLentaTrasCancelarNoCuenta()
    {
        Cobro f;
        f.server.always("GET", kDevices, dispositivos({"PAX_1"}));
        f.server.always("POST", kIntent, intent(kPago));
        ScriptedReply lenta = estado("FINISHED");
        lenta.delayMs = 400;
        // Only the first poll is slow (400 ms, FINISHED); later ones say CANCELED. The DELETE
        // takes 800 ms, so the slow poll answers while the cancel is still running.
        f.server.enqueue("GET", rutaIntent(kPago), lenta);
        f.server.always("GET", rutaIntent(kPago), estado("CANCELED"));
        ScriptedReply borrado = ScriptedReply::json(200, QJsonObject{});
        borrado.delayMs = 800;
        f.server.always("DELETE", rutaIntent(kPago), borrado);
        f.abrir(150050, {std::chrono::milliseconds(1), 45, std::chrono::milliseconds(1)});
        QTRY_COMPARE(f.pedidos("GET", rutaIntent(kPago)), 1);
        f.boton("cancelarCobro")->click();
        QTRY_VERIFY(f.resultado.has_value());
        QCOMPARE(*f.resultado, std::nullopt);  // the late "FINISHED" of the poll changed nothing
        // Two requests: the slow poll and the verification after the cancel.
        QCOMPARE(f.pedidos("GET", rutaIntent(kPago)), 2);
    }

    void escYCerrarEnCadaEtapa_data()
    {
        QTest::addColumn<int>("etapa");
        QTest::addColumn<bool>("cierra");
        QTest::addColumn<int>("borrados");
        // etapa is an int so that -1 can stand for the payment stage once the intent id is known.
        // esperandoPago is the stage before the id, with its POST hanging. borrados is the DELETE
        // count expected after Esc or close.
        QTest::newRow("cargando") << int(Etapa::cargandoDispositivos) << true << 0;
        QTest::newRow("eligiendo") << int(Etapa::eligiendoDispositivo) << true << 0;
        QTest::newRow("activando") << int(Etapa::activandoModo) << true << 0;
        QTest::newRow("error") << int(Etapa::error) << true << 0;
        QTest::newRow("esperando el id") << int(Etapa::esperandoPago) << false << 0;
        QTest::newRow("esperando con id") << -1 << false << 1;
    }
    void escYCerrarEnCadaEtapa()
    {
        QFETCH(int, etapa);
        QFETCH(bool, cierra);
        QFETCH(int, borrados);
        // Each row runs twice, once with Esc and once with close().
        for (const bool conTecla : {true, false}) {
            Cobro f;
            switch (etapa) {
            // A hanging device request keeps the dialog in its loading stage.
            case int(Etapa::cargandoDispositivos): f.server.always("GET", kDevices, ScriptedReply::hang()); break;
            case int(Etapa::eligiendoDispositivo): f.server.always("GET", kDevices, dispositivos({"A", "B"})); break;
            case int(Etapa::activandoModo): f.server.always("GET", kDevices, dispositivos({}, {"G"})); break;
            case int(Etapa::error): f.server.always("GET", kDevices, falla()); break;
            default:
                f.server.always("GET", kDevices, dispositivos({"PAX_1"}));
                // Only the -1 case gets an id; otherwise the creation hangs. DELETE always hangs,
                // so a started cancel stays in progress.
                f.server.always("POST", kIntent, etapa == -1 ? intent(kPago) : ScriptedReply::hang());
                f.server.always("GET", rutaIntent(kPago), estado("ON_TERMINAL"));
                f.server.always("DELETE", rutaIntent(kPago), ScriptedReply::hang());
            }
            f.abrir(150050, {std::chrono::milliseconds(60000), 45, std::chrono::milliseconds(1)});
            // Each case waits for its own sign of the stage: cancel available, the intent POST
            // sent, the device GET sent, or the stage itself.
            if (etapa == -1) QTRY_VERIFY(f.c().puedeCancelar());
            else if (etapa == int(Etapa::esperandoPago)) QTRY_COMPARE(f.server.requestsTo(kIntent).size(), 1);
            else if (etapa == int(Etapa::cargandoDispositivos)) QTRY_COMPARE(f.pedidos("GET", kDevices), 1);
            else QTRY_COMPARE(int(f.c().etapa()), etapa);
            if (conTecla) f.esc();
            else f.dialogo->close();
            if (cierra) {
                QTRY_VERIFY(f.resultado.has_value());
                QCOMPARE(*f.resultado, std::nullopt);
            } else {
                // Without an intent id, Esc and close send no DELETE and leave the dialog open.
                // With one, they start exactly one cancel.
                QTRY_COMPARE(f.pedidos("DELETE", rutaIntent(kPago)), borrados);
                QVERIFY(f.dialogo->isVisible());
                QVERIFY(!f.resultado);
                if (borrados) QVERIFY(f.c().cancelando());
            }
        }
    }

    void cerrarEnMedioDeUnPedidoNoRompe()
    {
        Cobro f;
        f.server.always("GET", kDevices, dispositivos({"PAX_1"}));
        f.server.always("POST", kIntent, intent(kPago));
        ScriptedReply lenta = estado("FINISHED");
        // Every poll answers FINISHED after 500 ms, so the first is still in flight when the
        // dialog is deleted.
        lenta.delayMs = 500;
        f.server.always("GET", rutaIntent(kPago), lenta);
        f.abrir(150050, {std::chrono::milliseconds(1), 45, std::chrono::milliseconds(1)});
        QTRY_COMPARE(f.pedidos("GET", rutaIntent(kPago)), 1);
        delete f.dialogo;  // its window goes while the status request runs
        // A later, slower request on the same client ends after the first one's answer arrived.
        ScriptedReply despues = ScriptedReply::json(200, QJsonObject{{"connected", true}});
        // 800 ms outlasts the 500 ms poll, so waiting on this request lets the orphaned status
        // reply arrive first.
        despues.delayMs = 800;
        f.server.always("GET", "/tenant/mercadopago/status", despues);
        QVERIFY(runTask(f.repo.estaConectado()));
        // No second poll was made after the dialog went away, and finished never fired.
        QCOMPARE(f.pedidos("GET", rutaIntent(kPago)), 1);
        QVERIFY(!f.resultado);
    }
};

static RegisterTest<TestPointDialog> registerTestPointDialog;
#include "test_point_dialog.moc"
