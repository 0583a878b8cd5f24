// The invoice section of a sale, offscreen: what it shows for each case, the
// invoice request and its busy rule, the link, printing and sharing through
// the platform, and an invoicing state that failed to load.

#include "core/network/api_client.h"
#include "core/network/validation_errors.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "providers/arca_providers.h"
#include "screens/facturas/factura_arca_seccion.h"
#include "support/fake_shell.h"
#include "support/test_registry.h"
#include "facturas/factura_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace factura_test;

namespace {

// A state with invoicing on in the test environment, used unless a test passes another.
const QJsonObject kActivo{{"activo", true},
                          {"ambiente", "homologacion"},
                          {"razon_social", "Gimnasio Atlas SRL"},
                          {"cuit", "20287654325"},
                          {"condicion_iva", "responsable_inscripto"}};

// The scope over the scripted server, with a print dialog and save dialogs that record what they get.
struct Banco {
    ScriptedServer server;
    FakePlatform fake;
    QTemporaryDir dir;
    ImpresoraQueGraba impresora;
    // The save dialogs write into a temp folder inside dir, created in the initialiser below
    // before the scope exists.
    DialogosQueGraban dialogos{dir.filePath("temp")};
    // Initialised after the members above, so the lambda can install the recording printer and
    // dialogs in the platform before the scope is built on it.
    std::unique_ptr<AppScope> scopePtr;
    // Bound to the scope the pointer owns; declared after it, so it is initialised only once that
    // scope exists.
    AppScope& scope;
    // Declared after the scope, so the window and every section in it are destroyed before the
    // scope they use.
    QWidget ventana;
    // Counts the calls of the on-change callback each section receives.
    int cambios = 0;

    explicit Banco(QJsonObject estado = kActivo)
        : scopePtr([this] {
              // The temp folder must exist before the dialogs write into it.
              QDir().mkpath(dir.filePath("temp"));
              fake.platform()->printer = &impresora;
              fake.platform()->files = &dialogos;
              return std::make_unique<AppScope>(*fake.platform(), server.baseUrl());
          }()),
          scope(*scopePtr)
    {
        // Every state read gets this reply, so any number of sections can load.
        server.always("GET", "/arca/estado", ScriptedReply::json(200, estado));
        ventana.resize(900, 400);
    }

    FacturaArcaSeccion* seccion(const VentaModel& v)
    {
        // The section is a child of the window, which owns and deletes it.
        auto* s = new FacturaArcaSeccion(
            scope, v, [this] { ++cambios; }, &ventana);
        ventana.show();
        // A state that never loads only warns, leaving the checks that follow to report the
        // failure.
        if (!QTest::qWaitFor([s] { return s->listo(); }, 5000)) qWarning("state not read");
        return s;
    }
    template <class T = QPushButton> T* w(QWidget* s, const char* nombre)
    {
        // Returns null when no child has that object name, which tests use to check that a control
        // is absent.
        return s->findChild<T*>(QString::fromLatin1(nombre));
    }
};

// A sale for the client "Norte SA" that already carries a voucher.
VentaModel conComprobante(QJsonObject c)
{
    VentaModel v = venta({item("Proteína 1 kg", 1, 12100)}, QStringLiteral("Norte SA"));
    v.comprobanteArca = std::move(c);
    return v;
}

QJsonObject estadoDe(const QString& estado, QJsonObject extra = {})
{
    // Keys in extra replace those of the base letter A voucher, so a row can switch the
    // environment or the type name.
    QJsonObject c = comprobanteJson("A", 12100, 10000, 2100);
    c.insert("estado", estado);
    for (auto it = extra.begin(); it != extra.end(); ++it) c.insert(it.key(), it.value());
    return c;
}

// Controls that must exist exactly when the voucher is authorised.
const char* const kAccionesAutorizado[]
    = {"imprimirA4", "imprimirTicket", "enviarWhatsApp", "copiarEnlace", "compartirPdf"};

}  // namespace

class TestFacturaSeccion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sinComprobante_data()
    {
        QTest::addColumn<bool>("activo");
        QTest::addColumn<QString>("estadoVenta");
        QTest::addColumn<bool>("sinConexion");
        QTest::addColumn<bool>("visible");
        // The section shows only when invoicing is on, the sale is completed and it has been
        // synchronised; each of the last three rows breaks one of these.
        QTest::newRow("activa") << true << "completada" << false << true;
        QTest::newRow("facturación apagada") << false << "completada" << false << false;
        QTest::newRow("anulada") << true << "anulada" << false << false;
        QTest::newRow("sin sincronizar") << true << "completada" << true << false;
    }
    void sinComprobante()
    {
        QFETCH(bool, activo);
        QFETCH(QString, estadoVenta);
        QFETCH(bool, sinConexion);
        QFETCH(bool, visible);
        QJsonObject estado = kActivo;
        estado.insert("activo", activo);
        Banco b(estado);
        VentaModel v = venta({item("Agua", 1, 1000)});
        v.estado = estadoVenta;
        v.sinConexion = sinConexion;
        auto* s = b.seccion(v);
        QCOMPARE(s->isVisible(), visible);
        auto* hacer = b.w(s, "hacerFactura");
        QCOMPARE(hacer != nullptr, visible);
        if (hacer) {
            QCOMPARE(hacer->text(), QStringLiteral("Hacer factura electrónica"));
            // The accessible name must match the visible text.
            QCOMPARE(hacer->accessibleName(), hacer->text());
        }
    }

    void comprobante_data()
    {
        QTest::addColumn<QJsonObject>("comprobante");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("detalle");
        QTest::addColumn<bool>("prueba");
        QTest::addColumn<QString>("tono");
        // Title, detail and tone follow the voucher's status: authorised shows number and CAE,
        // rejected shows the server's error, pending shows its own text or a default one.
        QTest::newRow("autorizado prueba") << estadoDe("autorizado") << "Factura A 00002-00000123"
                                           << "CAE 75123456789012 · vence el 15/07/2025" << true << "exito";
        QTest::newRow("autorizado producción")
            << estadoDe("autorizado", {{"ambiente", "produccion"}, {"nombre_tipo", "Factura B"}})
            << "Factura B 00002-00000123"
            << "CAE 75123456789012 · vence el 15/07/2025" << false << "exito";
        QTest::newRow("rechazado") << estadoDe("rechazado", {{"error", "10015: CUIT del receptor inválido"}})
                                   << "Factura A: ARCA la rechazó"
                                   << "10015: CUIT del receptor inválido" << true << "peligro";
        QTest::newRow("pendiente sin texto") << estadoDe("pendiente") << "Factura A: esperando a ARCA"
                                             << "Se pide sola apenas ARCA responda." << true << "alerta";
        QTest::newRow("pendiente con texto")
            << estadoDe("pendiente", {{"error", "ARCA no responde"}}) << "Factura A: esperando a ARCA"
            << "ARCA no responde" << true << "alerta";
    }
    void comprobante()
    {
        QFETCH(QJsonObject, comprobante);
        QFETCH(QString, titulo);
        QFETCH(QString, detalle);
        QFETCH(bool, prueba);
        QFETCH(QString, tono);
        Banco b;
        auto* s = b.seccion(conComprobante(comprobante));
        QVERIFY(s->isVisible());
        QCOMPARE(b.w<QLabel>(s, "tituloComprobante")->text(), titulo);
        QCOMPARE(b.w<QLabel>(s, "detalleComprobante")->text(), detalle);
        // The test chip shows only outside production.
        QCOMPARE(b.w<QLabel>(s, "chipPrueba") != nullptr, prueba);
        auto* caja = b.w<QFrame>(s, "comprobanteArca");
        QCOMPARE(caja->property("tono").toString(), tono);
        QVERIFY(caja->accessibleName().startsWith(titulo));
        QCOMPARE(caja->accessibleDescription(), detalle);
        // Tone "exito" appears only in the authorised rows, so here it stands for authorised.
        const bool autorizado = tono == "exito";
        for (const char* n : kAccionesAutorizado) {
            auto* boton = b.w(s, n);
            QCOMPARE(boton != nullptr, autorizado);
            if (boton) QCOMPARE(boton->accessibleName(), boton->text());
        }
        // Retry is offered exactly when the authorised actions are not.
        QCOMPARE(b.w(s, "reintentarFactura") != nullptr, !autorizado);
    }

    // While the request runs its buttons are disabled and the ring spins;
    // a voucher that is still not authorised shows its text, and the screen reloads.
    void reintentarOcupadoYAviso()
    {
        Banco b;
        b.server.enqueue("POST", "/ventas/v-1/facturar", [] {
            // The 300 ms delay keeps the request running long enough to observe the busy state.
            auto r = ScriptedReply::json(200, estadoDe("rechazado", {{"error", "10015: CUIT inválido"}}));
            r.delayMs = 300;
            return r;
        }());
        auto* s = b.seccion(conComprobante(estadoDe("rechazado")));
        auto* reintentar = b.w(s, "reintentarFactura");
        QCOMPARE(reintentar->text(), QStringLiteral("Reintentar ahora"));
        reintentar->click();
        QTRY_VERIFY(!reintentar->isEnabled());
        QVERIFY(b.w<ProgressRing>(s, "reintentandoFactura")->isVisible());
        // A second click while busy must not send a second request, which the POST count below
        // confirms.
        reintentar->click();  // ignored while busy
        // The screen reloads once when the reply arrives, even though the voucher is still
        // rejected.
        QTRY_COMPARE(b.cambios, 1);
        QVERIFY(reintentar->isEnabled());
        QVERIFY(!b.w<ProgressRing>(s, "reintentandoFactura")->isVisible());
        QTRY_VERIFY(snack_bar::actual(s));
        QCOMPARE(snack_bar::actual(s)->text(), QStringLiteral("10015: CUIT inválido"));
        const auto& rs = b.server.requests();
        // Only POSTs are counted, since the state read is recorded too.
        QCOMPARE(std::count_if(rs.begin(), rs.end(), [](const RecordedRequest& r) { return r.method == "POST"; }), 1);
    }

    void facturarSinTextoYFalla_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("respuesta");
        QTest::addColumn<QString>("aviso");
        QTest::addColumn<int>("cambios");
        // A pending voucher without text shows a default notice, an authorised one shows none, and
        // a server error shows its message without reloading the screen.
        QTest::newRow("pendiente sin texto") << 200 << estadoDe("pendiente") << "ARCA no la autorizó todavía." << 1;
        QTest::newRow("autorizada") << 200 << estadoDe("autorizado") << "" << 1;
        QTest::newRow("error del servidor")
            << 422 << QJsonObject{{"message", "La venta está anulada: no se puede facturar."}}
            << "La venta está anulada: no se puede facturar." << 0;
    }
    void facturarSinTextoYFalla()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, respuesta);
        QFETCH(QString, aviso);
        QFETCH(int, cambios);
        Banco b;
        b.server.enqueue("POST", "/ventas/v-1/facturar", ScriptedReply::json(status, respuesta));
        auto* s = b.seccion(venta({item("Agua", 1, 1000)}));
        b.w(s, "hacerFactura")->click();
        // Two requests, the state read and the invoice POST, and the button enabled again once the
        // POST has ended.
        QTRY_VERIFY(b.w(s, "hacerFactura")->isEnabled() && b.server.requests().size() == 2);
        QTRY_COMPARE(b.cambios, cambios);
        if (aviso.isEmpty()) {
            QVERIFY(!snack_bar::actual(s));
        } else {
            QTRY_VERIFY(snack_bar::actual(s));
            QCOMPARE(snack_bar::actual(s)->text(), aviso);
        }
    }

    void enlaces_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("whatsapp");
        QTest::addColumn<QString>("abierto");
        QTest::addColumn<QString>("portapapeles");
        QTest::addColumn<QString>("aviso");
        // Copy puts the link on the clipboard and confirms; WhatsApp opens https and whatsapp:
        // links but refuses a file URL or a bare path, showing the generic message and opening
        // nothing.
        QTest::newRow("copiar") << "copiarEnlace"
                                << "https://wa.me/?text=x"
                                << ""
                                << "http://127.0.0.1:1/publico/facturas/t"
                                << "Enlace copiado";
        QTest::newRow("whatsapp") << "enviarWhatsApp"
                                  << "https://wa.me/?text=Hola%20Norte"
                                  << "https://wa.me/?text=Hola%20Norte"
                                  << ""
                                  << "";
        QTest::newRow("esquema whatsapp") << "enviarWhatsApp"
                                          << "whatsapp://send?text=Hola"
                                          << "whatsapp://send?text=Hola"
                                          << ""
                                          << "";
        QTest::newRow("archivo rechazado") << "enviarWhatsApp"
                                           << "file:///usr/bin/xterm"
                                           << ""
                                           << "" << mensajes::kGenerico;
        QTest::newRow("programa rechazado") << "enviarWhatsApp"
                                            << "/usr/bin/xterm"
                                            << ""
                                            << "" << mensajes::kGenerico;
    }
    void enlaces()
    {
        QFETCH(QString, boton);
        QFETCH(QString, whatsapp);
        QFETCH(QString, abierto);
        QFETCH(QString, portapapeles);
        QFETCH(QString, aviso);
        Banco b;
        b.server.always(
            "POST", "/ventas/v-1/factura/enlace",
            ScriptedReply::json(
                200, QJsonObject{{"enlace", "http://127.0.0.1:1/publico/facturas/t"}, {"whatsapp", whatsapp}}));
        auto* s = b.seccion(conComprobante(estadoDe("autorizado")));
        b.w(s, qPrintable(boton))->click();
        // Two requests: the state read and the link POST that each button triggers.
        QTRY_VERIFY(b.server.requests().size() == 2);
        if (!aviso.isEmpty()) {
            QTRY_VERIFY(snack_bar::actual(s));
            QCOMPARE(snack_bar::actual(s)->text(), aviso);
        } else {
            QTRY_COMPARE(b.fake.urls.opened.size(), 1);
        }
        // The opened URL is compared in its encoded form, so escapes such as %20 must stay as
        // sent.
        QCOMPARE(b.fake.urls.opened.isEmpty() ? QString() : QString::fromLatin1(b.fake.urls.opened.first().toEncoded()),
                 abierto);
        QCOMPARE(b.fake.urls.clipboard, portapapeles);
    }

    void imprimirYCompartir()
    {
        Banco b;
        // A type name containing a slash and dots exercises how the file name is built.
        auto* s = b.seccion(conComprobante(estadoDe("autorizado", {{"nombre_tipo", "Factura A/../x"}})));
        b.w(s, "imprimirTicket")->click();
        QTRY_COMPARE(b.impresora.impresos.size(), 1);
        // Slashes are dropped from the type name, so "Factura A/../x" becomes "Factura A..x" and
        // the name cannot point outside the temp folder.
        QCOMPARE(b.impresora.trabajos.first(), QStringLiteral("Factura A..x 00002-00000123.pdf"));
        const QString impreso = b.impresora.impresos.first();
        // The PDF handed to the printer is written in the dialogs' temp folder.
        QCOMPARE(QFileInfo(impreso).absolutePath(), QFileInfo(b.dialogos.tempDir()).absoluteFilePath());
        QFile f(impreso);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().startsWith("%PDF"));

        const QString destino = b.dir.filePath("guardada.pdf");
        // The save dialog answers with this destination.
        b.dialogos.respuestas = {destino};
        b.w(s, "compartirPdf")->click();
        QTRY_VERIFY(QFile::exists(destino));
        // Sharing suggests the same cleaned-up name as printing.
        QCOMPARE(b.dialogos.sugeridos, QStringList{"Factura A..x 00002-00000123.pdf"});
    }

    // A failed read of the state shows the voucher without actions; the next
    // section (the next sale opened) asks again and offers them.
    void estadoFallidoNoQuedaGuardado()
    {
        // A plain scope without the recording printer and dialogs; only the state replies matter
        // here.
        ScopeFixture f;
        // The first state read fails, the second succeeds.
        f.server.enqueue("GET", "/arca/estado", ScriptedReply::json(503, QJsonObject{{"message", "caído"}}));
        f.server.enqueue("GET", "/arca/estado", ScriptedReply::json(200, kActivo));
        QWidget ventana;
        const VentaModel v = conComprobante(estadoDe("rechazado"));
        // An empty callback is passed, since no action is taken in this test.
        auto* primera = new FacturaArcaSeccion(f.scope, v, {}, &ventana);
        QTRY_VERIFY(primera->listo());
        QVERIFY(primera->findChild<QFrame*>("comprobanteArca"));
        // Without a loaded state the voucher still shows, but retry is not offered.
        QVERIFY(!primera->findChild<QPushButton*>("reintentarFactura"));
        auto* segunda = new FacturaArcaSeccion(f.scope, v, {}, &ventana);
        QTRY_VERIFY(segunda->listo());
        // The second section reads the state again instead of keeping the failure, and now offers
        // retry.
        QVERIFY(segunda->findChild<QPushButton*>("reintentarFactura"));
    }
};

// A static instance adds the class to the test registry when the program starts.
static RegisterTest<TestFacturaSeccion> registro;

#include "test_factura_seccion.moc"
