// The kiosk screen over the scripted server: the keypad's limits and keys,
// verification and its result (texts, colour, the one timer, dismissal),
// failures (429, no reply, 401 leaving the mode), the brand and its logo,
// the protected exit, the screen-control calls, both layouts, and the
// owner's activation from the "Ingresos" page.

#include "controllers/auth_controller.h"
#include "core/navigation/navigator.h"
#include "core/network/api_client.h"
#include "core/storage/secure_storage_service.h"
#include "core/widgets/dialogo_confirmacion.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/snack_bar.h"
#include "screens/ingresos/configuracion_ingreso_screen.h"
#include "screens/ingresos/ingresos_screen.h"
#include "screens/kiosco/modo_ingreso_screen.h"
#include "screens/kiosco/widgets/marca_kiosco.h"
#include "screens/kiosco/widgets/resultado_kiosco.h"
#include "screens/kiosco/widgets/salir_modo_ingreso_dialog.h"
#include "screens/kiosco/widgets/teclado.h"
#include "support/coro_test.h"
#include "support/fake_shell.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Kiosk endpoints, all called with the tablet token.
const QString kMarca = QStringLiteral("/gimnasio/tablet/marca");
const QString kVerificar = QStringLiteral("/gimnasio/tablet/verificar");
const QString kSalir = QStringLiteral("/gimnasio/tablet/salir");

// A valid 40×40 PNG built in memory, served as the brand logo.
QByteArray png()
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A kiosk on the page stack of its own window, over the scripted server,
// with a tablet token and a user token left behind in the store.
struct Kiosco {
    // No signed-in user: the kiosk runs only on the tablet token.
    ScopeFixture f{std::nullopt};
    Navigator nav;
    // A guarded pointer, because leaving or replacing the mode deletes the screen;
    // unaRespuestaTardiaNoTocaNada checks it becomes null.
    QPointer<ModoIngresoScreen> pantalla;

    explicit Kiosco(ScriptedReply marca
                    = ScriptedReply::json(200,
                                          QJsonObject{{"nombre", "Gimnasio Atlas"}, {"logo_url", QJsonValue::Null}}))
    {
        // Both tokens are stored so verificarSalida can check that leaving removes both.
        f.fake.store.values.insert(claves::kTabletToken, QStringLiteral("tab-1"));
        f.fake.store.values.insert(claves::kAuthToken, QStringLiteral("tok-olvidado"));
        // The brand reply stays in place for every request, since the screen may ask more than
        // once.
        f.server.always("GET", kMarca, std::move(marca));
    }
    // esperarFoco: false when the kiosk may leave at once (a revoked tablet).
    void abrir(int ancho = 1000, int alto = 700, bool esperarFoco = true)
    {
        nav.resize(ancho, alto);
        nav.show();
        pantalla = new ModoIngresoScreen(f.scope, QStringLiteral("tab-1"));
        // A 60 s result time keeps results on screen during assertions. Tests of the auto-return
        // shorten it.
        pantalla->setDuracionResultado(60000);
        nav.push(pantalla);
        QVERIFY(QTest::qWaitForWindowActive(&nav));
        // The keypad must hold focus, because tipear sends keys to whatever widget has focus.
        if (esperarFoco) QTRY_VERIFY(teclado()->hasFocus());
    }
    Teclado* teclado() const { return pantalla->teclado(); }
    QPushButton* tecla(const QString& nombre) const { return teclado()->findChild<QPushButton*>(nombre); }
    void tipear(const QString& teclas)
    {
        // Keys go to the real focus widget, not to the keypad directly, so a focus slip would show
        // up as lost digits.
        for (const QChar c : teclas) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void enter(Qt::Key key = Qt::Key_Return) { QTest::keyClick(QApplication::focusWidget(), key); }
    ResultadoKiosco* resultado() const { return pantalla->resultadoVista(); }
    QString texto(const QString& nombre) const
    {
        auto* l = resultado()->findChild<QLabel*>(nombre);
        // A hidden or missing label gives an empty string, so a hidden greeting compares equal to
        // QString().
        return l && !l->isHidden() ? l->text() : QString();
    }
    QStringList lineas() const
    {
        QStringList out;
        // Collects resultadoLinea0, 1, … and stops at the first index with no label.
        for (int i = 0; auto* l = resultado()->findChild<QLabel*>(QStringLiteral("resultadoLinea%1").arg(i)); ++i)
            out << l->text();
        return out;
    }
    // Leaving the mode ended on the splash and then the login screen.
    void verificarSalida()
    {
        // Leaving ends with the login screen alone on the stack, both stored tokens gone, the
        // client's token cleared, and full screen and keep-awake released.
        QTRY_COMPARE(nav.top()->objectName(), QStringLiteral("login"));
        QCOMPARE(nav.depth(), 1);
        QVERIFY(!f.fake.store.values.contains(claves::kTabletToken));
        QVERIFY(!f.fake.store.values.contains(claves::kAuthToken));
        QVERIFY(!f.scope.get<ApiClient>().hasToken());
        QVERIFY(!f.fake.screen.fullScreen);
        QVERIFY(!f.fake.screen.keepAwake);
    }
};

// With ingresos_restantes null, only the days line follows the service line.
QJsonObject aprobado()
{
    return QJsonObject{{"aprobado", true},
                       {"nombre", "Sofía Romero"},
                       {"servicio", "Pase libre mensual"},
                       {"dias_restantes", 12},
                       {"ingresos_restantes", QJsonValue::Null}};
}

}  // namespace

class TestModoIngresoScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tecladoLimitesYTeclas_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("digitos");
        QTest::addColumn<bool>("ingresar");
        // Empty: nothing shows and Enter is disabled.
        QTest::newRow("vacío") << ""
                               << "" << false;
        // Six digits are not enough to enable Enter.
        QTest::newRow("seis dígitos") << "123456"
                                      << "123456" << false;
        QTest::newRow("siete dígitos") << "1234567"
                                       << "1234567" << true;
        // The limit is eleven digits: the twelfth key is dropped.
        QTest::newRow("el duodécimo se ignora") << "123456789012"
                                                << "12345678901" << true;
        // Only digits are kept, so the six digits typed here stay below the limit.
        QTest::newRow("letras y signos se ignoran") << "12a3-4.5 6"
                                                    << "123456" << false;
    }
    void tecladoLimitesYTeclas()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, digitos);
        QFETCH(bool, ingresar);
        Kiosco k;
        k.abrir();
        k.tipear(teclas);
        QCOMPARE(k.teclado()->digitos(), digitos);
        QCOMPARE(k.tecla("teclaIngresar")->isEnabled(), ingresar);
        // An empty display shows a single space rather than an empty string.
        QCOMPARE(k.teclado()->findChild<QLabel*>("tecladoDigitos")->text(), digitos.isEmpty() ? " " : digitos);
        // Enter asks only with more than six digits.
        // A verification starts at once (the keypad turns busy) or not at all.
        k.enter();
        QCOMPARE(k.teclado()->verificando(), ingresar);
    }

    void teclasEnPantallaYBorrar()
    {
        Kiosco k;
        k.abrir();
        for (const QString n : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) {
            QPushButton* b = k.tecla("tecla" + n);
            QVERIFY(b);
            QCOMPARE(b->accessibleName(), n);
            // On-screen keys take no focus, so clicking them leaves the keyboard focus on the
            // keypad.
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
            b->click();
        }
        QCOMPARE(k.tecla("teclaBorrar")->accessibleName(), QStringLiteral("Borrar"));
        QCOMPARE(k.tecla("teclaIngresar")->accessibleName(), QStringLiteral("Ingresar"));
        QCOMPARE(k.teclado()->digitos(), QStringLiteral("1234567890"));
        k.tecla("teclaBorrar")->click();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        // "Borrar" and Backspace each remove one digit: 10 → 8.
        QCOMPARE(k.teclado()->digitos(), QStringLiteral("12345678"));
        // The keypad kept the focus: Enter verifies, it never presses "Borrar".
        QVERIFY(k.teclado()->hasFocus());
        k.f.server.enqueue("POST", kVerificar, ScriptedReply::json(200, aprobado()));
        // The keypad's Enter key verifies just like Return.
        k.enter(Qt::Key_Enter);
        QTRY_VERIFY(k.pantalla->mostrandoResultado());
        // The body holds only the typed DNI.
        QCOMPARE(k.f.server.requestsTo(kVerificar).at(0).json(), QJsonValue(QJsonObject{{"dni", "12345678"}}));
    }

    void aprobadoSeMuestraYUnaTeclaSoloLoCierra()
    {
        Kiosco k;
        k.abrir();
        k.f.server.enqueue("POST", kVerificar, ScriptedReply::json(200, aprobado()));
        k.tipear("40123456");
        k.enter();
        QTRY_VERIFY(k.pantalla->mostrandoResultado());
        const RecordedRequest r = k.f.server.requestsTo(kVerificar).at(0);
        // The tablet token goes in its own header. No authorization header is sent, even though a
        // user token sits in the store.
        QCOMPARE(r.header("x-tablet-token"), QByteArray("tab-1"));
        QVERIFY(!r.hasHeader("authorization"));
        QCOMPARE(k.resultado()->property("rol").toString(), QStringLiteral("resultadoAprobado"));
        QCOMPARE(k.texto("resultadoSaludo"), QStringLiteral("Hola, Sofía Romero"));
        QCOMPARE(k.texto("resultadoTitular"), QStringLiteral("Ingreso aprobado"));
        // One line for the service, then the days left (12).
        QCOMPARE(k.lineas(), (QStringList{"Pase libre mensual", "Te quedan 12 días."}));
        QCOMPARE(k.resultado()->accessibleName(),
                 QStringLiteral("Hola, Sofía Romero. Ingreso aprobado. Pase libre mensual. Te quedan 12 días."));
        // The result covers the whole screen.
        QCOMPARE(k.resultado()->geometry(), k.pantalla->rect());
        // The keypad is already cleared and idle behind the result.
        QCOMPARE(k.teclado()->digitos(), QString());
        QVERIFY(!k.teclado()->verificando());
        QVERIFY(k.pantalla->temporizador()->isActive());
        QCOMPARE(k.pantalla->temporizador()->interval(), 60000);
        // A digit while the result shows only dismisses it.
        k.tipear("5");
        // The first digit only dismisses the result and stops the timer. It is not typed.
        QVERIFY(!k.pantalla->mostrandoResultado());
        QVERIFY(!k.pantalla->temporizador()->isActive());
        QCOMPARE(k.teclado()->digitos(), QString());
        QTRY_VERIFY(k.teclado()->hasFocus());
        k.tipear("5");
        // The next digit is typed normally.
        QCOMPARE(k.teclado()->digitos(), QStringLiteral("5"));
    }

    void rechazoYToqueParaCerrar()
    {
        Kiosco k;
        k.abrir();
        k.f.server.enqueue(
            "POST", kVerificar,
            ScriptedReply::json(
                200, QJsonObject{{"aprobado", false}, {"motivo", "congelada"}, {"nombre", "Joaquín Torres"}}));
        k.tipear("37789012");
        k.enter();
        QTRY_VERIFY(k.pantalla->mostrandoResultado());
        QCOMPARE(k.resultado()->property("rol").toString(), QStringLiteral("resultadoRechazado"));
        QCOMPARE(k.texto("resultadoTitular"), QStringLiteral("Ingreso no aprobado"));
        // The reason "congelada" becomes its own line, followed by the referral to reception.
        QCOMPARE(k.lineas(), (QStringList{"Tu servicio está congelado.", "Pasá por recepción."}));
        // A click anywhere on the result dismisses it.
        QTest::mouseClick(k.resultado(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!k.pantalla->mostrandoResultado());
        QTRY_VERIFY(k.teclado()->hasFocus());
    }

    void errores_data()
    {
        QTest::addColumn<int>("status");  // 0: dropped connection
        QTest::addColumn<QString>("linea");
        // Only 429 gets its own text. A dropped connection, a 500 and a 422 all fall back to "Sin
        // conexión."
        QTest::newRow("429") << 429 << "Demasiados intentos. Esperá un minuto.";
        QTest::newRow("sin respuesta") << 0 << "Sin conexión.";
        QTest::newRow("otro estado") << 500 << "Sin conexión.";
        QTest::newRow("422") << 422 << "Sin conexión.";
    }
    void errores()
    {
        QFETCH(int, status);
        QFETCH(QString, linea);
        Kiosco k;
        k.abrir();
        k.f.server.enqueue("POST", kVerificar,
                           status ? ScriptedReply::json(status, QJsonObject{{"message", "x"}}) : ScriptedReply::drop());
        k.tipear("1234567");
        k.enter();
        QTRY_VERIFY(k.pantalla->mostrandoResultado());
        QCOMPARE(k.resultado()->property("rol").toString(), QStringLiteral("resultadoError"));
        QCOMPARE(k.texto("resultadoSaludo"), QString());
        QCOMPARE(k.texto("resultadoTitular"), QStringLiteral("No pudimos verificar"));
        QCOMPARE(k.lineas(), (QStringList{linea, "Pasá por recepción."}));
        QVERIFY(k.pantalla->temporizador()->isActive());
        // None of these failures removes the tablet token; only 401 ends the mode
        // (un401SaleDelModo).
        QCOMPARE(k.f.fake.store.values.value(claves::kTabletToken), QStringLiteral("tab-1"));
    }

    void mientrasVerificaNadaSeTipeaNiSeManda()
    {
        Kiosco k;
        k.abrir();
        ScriptedReply lenta = ScriptedReply::json(200, aprobado());
        // The reply is held for 400 ms, so the keypad stays busy during the input below.
        lenta.delayMs = 400;
        k.f.server.enqueue("POST", kVerificar, lenta);
        k.tipear("1234567");
        k.enter();
        QVERIFY(k.teclado()->verificando());
        QVERIFY(!k.tecla("teclaIngresar")->isEnabled());
        k.tipear("89");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        k.enter();
        k.tecla("tecla1")->click();
        k.tecla("teclaBorrar")->click();
        // Typing, Backspace, Enter and both buttons were all ignored while busy.
        QCOMPARE(k.teclado()->digitos(), QStringLiteral("1234567"));
        QTRY_VERIFY(k.pantalla->mostrandoResultado());
        // Exactly one verification was sent.
        QCOMPARE(k.f.server.requestsTo(kVerificar).size(), qsizetype(1));
    }

    void unSoloTemporizadorYVuelveSolo()
    {
        Kiosco k;
        k.abrir();
        k.f.server.always("POST", kVerificar, ScriptedReply::json(200, aprobado()));
        k.tipear("1234567");
        k.enter();
        QTRY_VERIFY(k.pantalla->mostrandoResultado());
        // Enter while a result shows only dismisses it.
        k.enter();  // dismisses
        k.tipear("7654321");
        k.enter();
        QTRY_VERIFY(k.pantalla->mostrandoResultado());
        int activos = 0;
        for (QTimer* t : k.pantalla->findChildren<QTimer*>())
            if (t->isActive() && t->isSingleShot() && t->interval() == 60000) ++activos;
        // After two results, exactly one 60 s single-shot timer is running: the old one was not
        // left behind.
        QCOMPARE(activos, 1);
        // The timer returns to the keypad by itself.
        QSignalSpy vencido(k.pantalla->temporizador(), &QTimer::timeout);
        // The new duration applies to the next result.
        k.pantalla->setDuracionResultado(30);
        k.enter();
        k.tipear("1111111");
        k.enter();
        // The timer fired once for the third verification, whose result then closed by itself.
        QTRY_COMPARE(vencido.count(), 1);
        QCOMPARE(k.f.server.requestsTo(kVerificar).size(), qsizetype(3));
        QVERIFY(!k.pantalla->mostrandoResultado());
        QTRY_VERIFY(k.teclado()->hasFocus());
    }

    // A revoked tablet leaves the mode at its next request, on either call;
    // a user token left behind goes too, so nobody is signed in at the kiosk.
    void un401SaleDelModo_data()
    {
        QTest::addColumn<bool>("enMarca");
        QTest::newRow("marca") << true;
        QTest::newRow("verificar") << false;
    }
    void un401SaleDelModo()
    {
        QFETCH(bool, enMarca);
        const ScriptedReply revocada = ScriptedReply::json(401, QJsonObject{{"message", "No"}});
        // For "marca", the brand request gets the 401. Otherwise the brand fails with a 500, which
        // does not end the mode, and the verification gets the 401.
        Kiosco k(enMarca ? revocada : ScriptedReply::json(500, QJsonObject{}));
        // A user token survived the activation and is restored beside the kiosk.
        k.f.scope.get<ApiClient>().setToken(QStringLiteral("tok-olvidado"));
        // For "marca" the screen may leave before the keypad gets focus, so the focus wait is
        // skipped.
        k.abrir(1000, 700, !enMarca);
        if (!enMarca) {
            k.f.server.enqueue("POST", kVerificar, revocada);
            k.tipear("1234567");
            k.enter();
        }
        k.verificarSalida();
        // No user remains signed in after leaving.
        QVERIFY(!k.f.scope.get<AuthController>().usuario());
    }

    void unaRespuestaTardiaNoTocaNada()
    {
        Kiosco k;
        k.abrir();
        // A 401 held for 300 ms; it arrives after the screen is gone.
        ScriptedReply lenta = ScriptedReply::json(401, QJsonObject{});
        lenta.delayMs = 300;
        k.f.server.enqueue("POST", kVerificar, lenta);
        k.tipear("1234567");
        k.enter();
        auto* otra = new QWidget;
        otra->setObjectName("otra");
        k.nav.pushReplacement(otra);
        // Replacing the screen releases full screen at once, without waiting for the reply.
        QVERIFY(!k.f.fake.screen.fullScreen);
        QTRY_COMPARE(k.f.server.requestsTo(kVerificar).size(), qsizetype(1));
        // The screen is deleted once replaced.
        QTRY_VERIFY(k.pantalla.isNull());
        // A later answer of the same server: the late one has arrived by then.
        ScriptedReply marcador = ScriptedReply::json(200, QJsonObject{});
        // Held for 500 ms on the same server, so by the time it returns the 401 has already been
        // delivered.
        marcador.delayMs = 500;
        k.f.server.enqueue("GET", "/marcador", marcador);
        runTask(k.f.scope.get<ApiClient>().get(QStringLiteral("/marcador")));
        // The late 401 changed nothing: the other page is still on top and the tablet token is
        // kept.
        QCOMPARE(k.nav.top(), otra);
        QCOMPARE(k.f.fake.store.values.value(claves::kTabletToken), QStringLiteral("tab-1"));
    }

    void marcaYLogoSinCredenciales()
    {
        Kiosco k;
        k.f.server.always("GET", "/logo.png", ScriptedReply::raw(200, png(), "image/png"));
        k.f.server.always(
            "GET", kMarca,
            ScriptedReply::json(200,
                                QJsonObject{{"nombre", "Gimnasio Atlas"},
                                            {"logo_url", k.f.server.baseUrl().toString() + "/logo.png"}}));
        k.f.scope.get<ApiClient>().setToken(QStringLiteral("tok-olvidado"));
        k.abrir();
        auto* marca = k.pantalla->findChild<MarcaKiosco*>();
        QTRY_VERIFY(marca->tieneLogo());
        QCOMPARE(marca->findChild<QLabel*>("marcaNombre")->text(), QStringLiteral("Gimnasio Atlas"));
        // The 40 px source image is shown 160 px wide.
        QCOMPARE(marca->findChild<QLabel*>("marcaLogo")->pixmap().width(), 160);
        const RecordedRequest logo = k.f.server.requestsTo("/logo.png").at(0);
        // The logo is fetched with no credentials at all.
        QVERIFY(!logo.hasHeader("authorization"));
        QVERIFY(!logo.hasHeader("x-tablet-token"));
        const RecordedRequest m = k.f.server.requestsTo(kMarca).at(0);
        // The brand request carries the tablet token only.
        QCOMPARE(m.header("x-tablet-token"), QByteArray("tab-1"));
        QVERIFY(!m.hasHeader("authorization"));
    }

    void marcaFallidaDejaElKioscoUsable_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("500") << 500;
        QTest::newRow("sin respuesta") << 0;
        // Brand data arrives, but the logo bytes are not an image.
        QTest::newRow("logo roto") << 200;
    }
    void marcaFallidaDejaElKioscoUsable()
    {
        QFETCH(int, status);
        Kiosco k(status ? ScriptedReply::json(status, QJsonObject{}) : ScriptedReply::drop());
        if (status == 200) {
            k.f.server.always(
                "GET", kMarca,
                ScriptedReply::json(
                    200,
                    QJsonObject{{"nombre", "Atlas"}, {"logo_url", k.f.server.baseUrl().toString() + "/roto.png"}}));
            k.f.server.always("GET", "/roto.png", ScriptedReply::raw(200, "no es una imagen", "image/png"));
        }
        k.abrir();
        // A dropped request is sent once more by the network layer itself.
        QTRY_VERIFY(!k.f.server.requestsTo(kMarca).isEmpty());
        if (status == 200) QTRY_COMPARE(k.f.server.requestsTo("/roto.png").size(), qsizetype(1));
        auto* marca = k.pantalla->findChild<MarcaKiosco*>();
        // The label still shows a pixmap in every failure case.
        QVERIFY(!marca->findChild<QLabel*>("marcaLogo")->pixmap().isNull());  // the fitness icon
        k.f.server.enqueue("POST", kVerificar, ScriptedReply::json(200, aprobado()));
        k.tipear("1234567");
        k.enter();
        QTRY_VERIFY(k.pantalla->mostrandoResultado());
        // A failed brand neither leaves the mode nor blocks verification.
        QCOMPARE(k.nav.top(), k.pantalla.data());
        QVERIFY(!marca->tieneLogo());
    }

    void disposiciones_data()
    {
        QTest::addColumn<int>("ancho");
        QTest::addColumn<int>("alto");
        QTest::addColumn<bool>("ancha");
        QTest::newRow("apaisada") << 1000 << 700 << true;
        // Wider than tall but only 690 px wide, so it still gets the narrow layout; 1000 px counts
        // as wide.
        QTest::newRow("angosta aunque apaisada") << 690 << 500 << false;
        QTest::newRow("vertical") << 700 << 900 << false;
    }
    void disposiciones()
    {
        QFETCH(int, ancho);
        QFETCH(int, alto);
        QFETCH(bool, ancha);
        Kiosco k;
        k.abrir(ancho, alto);
        QCOMPARE(k.pantalla->disposicionAncha(), ancha);
        auto* marca = k.pantalla->findChild<MarcaKiosco*>();
        QCOMPARE(marca->grande(), ancha);
        // In the wide layout the logo is larger, more than 72 px.
        QCOMPARE(marca->findChild<QLabel*>("marcaLogo")->pixmap().deviceIndependentSize().width() > 72, ancha);
        auto* candado = k.pantalla->findChild<QToolButton*>("salirModoIngreso");
        QCOMPARE(candado->toolTip(), QStringLiteral("Salir del modo ingreso"));
        QCOMPARE(candado->accessibleName(), QStringLiteral("Salir del modo ingreso"));
        // The lock sits in the top-right corner, within 16 px of both edges.
        QVERIFY(candado->geometry().right() >= k.pantalla->width() - 16);
        QVERIFY(candado->geometry().top() <= 16);
    }

    void pantallaCompletaAlAbrirYAlCerrar()
    {
        Kiosco k;
        QVERIFY(!k.f.fake.screen.fullScreen);
        k.abrir();
        // Opening turns on full screen and keep-awake.
        QVERIFY(k.f.fake.screen.fullScreen);
        QVERIFY(k.f.fake.screen.keepAwake);
        // Esc, Alt+Left and the navigator's pop leave nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
        k.nav.pop();
        // None of the three ways out removed the kiosk.
        QCOMPARE(k.nav.top(), k.pantalla.data());
        QVERIFY(k.f.fake.screen.fullScreen);
        // Hidden under another page it stays a kiosk; removed, it is closed.
        k.nav.push(new QWidget);
        // Covered by another page, the kiosk keeps full screen.
        QVERIFY(k.f.fake.screen.fullScreen);
        k.nav.pop();
        k.pantalla->setDuracionResultado(60000);
        k.nav.pushReplacement(new QWidget);
        // Replacing the kiosk closes it and releases both screen controls.
        QVERIFY(!k.f.fake.screen.fullScreen);
        QVERIFY(!k.f.fake.screen.keepAwake);
    }

    void salidaProtegida_data()
    {
        QTest::addColumn<int>("status");  // 0: dropped connection
        QTest::addColumn<QString>("error");
        // A 422 and a 403 show the same message.
        QTest::newRow("no es administrador") << 422 << "Usuario o contraseña incorrectos, o no es administrador.";
        QTest::newRow("403") << 403 << "Usuario o contraseña incorrectos, o no es administrador.";
        QTest::newRow("429") << 429 << "Demasiados intentos. Esperá un minuto.";
        QTest::newRow("sin respuesta") << 0 << "No se pudo conectar.";
    }
    void salidaProtegida()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        Kiosco k;
        k.abrir();
        // Sticky: the network layer may resend a request dropped on a reused connection.
        k.f.server.always("POST", kSalir,
                          status ? ScriptedReply::json(status, QJsonObject{{"message", "x"}}) : ScriptedReply::drop());
        k.pantalla->findChild<QToolButton*>("salirModoIngreso")->click();
        SalirModoIngresoDialog* d = nullptr;
        QTRY_VERIFY((d = k.pantalla->findChild<SalirModoIngresoDialog*>()));
        QCOMPARE(d->windowTitle(), QStringLiteral("Salir del modo ingreso"));
        auto* email = d->findChild<QLineEdit*>("email");
        auto* password = d->findChild<QLineEdit*>("password");
        auto* salir = d->findChild<QPushButton*>("salir");
        QCOMPARE(email->accessibleName(), QStringLiteral("Email"));
        QCOMPARE(password->accessibleName(), QStringLiteral("Contraseña"));
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        // Surrounding spaces are trimmed before sending.
        email->setText(" duenio@korvale.demo ");
        password->setText("mala");
        salir->click();
        // The error shows on the form row that wraps the password field.
        auto* fila = qobject_cast<FilaFormulario*>(password->parentWidget());
        QTRY_COMPARE(fila->error(), error);
        // A failed exit keeps the dialog open.
        QVERIFY(d->isVisible());
        QCOMPARE(k.f.server.requestsTo(kSalir).at(0).json(),
                 QJsonValue(QJsonObject{{"email", "duenio@korvale.demo"}, {"password", "mala"}}));
        // The second try clears the error and holds "Salir" while it runs.
        ScriptedReply ok = ScriptedReply::json(200, QJsonObject{{"message", "Modo ingreso desactivado."}});
        // Held for 200 ms, so the busy state can be checked before the reply.
        ok.delayMs = 200;
        k.f.server.always("POST", kSalir, ok);
        password->setText("demo1234");
        salir->click();
        // Pressing "Salir" clears the old error at once and disables the button until the reply.
        QCOMPARE(fila->error(), QString());
        QVERIFY(!salir->isEnabled());
        k.verificarSalida();
    }

    void cancelarDevuelveElFoco()
    {
        Kiosco k;
        k.abrir();
        k.pantalla->findChild<QToolButton*>("salirModoIngreso")->click();
        SalirModoIngresoDialog* d = nullptr;
        QTRY_VERIFY((d = k.pantalla->findChild<SalirModoIngresoDialog*>()));
        d->findChild<QPushButton*>("cancelar")->click();
        QTRY_VERIFY(k.teclado()->hasFocus());
        QCOMPARE(k.nav.top(), k.pantalla.data());
        // Cancelling sends nothing and keeps the tablet token.
        QVERIFY(k.f.server.requestsTo(kSalir).isEmpty());
        QCOMPARE(k.f.fake.store.values.value(claves::kTabletToken), QStringLiteral("tab-1"));
    }

    // The owner's button on the check-in settings: asked, then the kiosk
    // replaces everything and the user is signed out; others never reach it.
    void activarDesdeIngresos()
    {
        ScopeFixture f;
        // A signed-in user whose token the exit must remove.
        f.fake.store.values.insert(claves::kAuthToken, QStringLiteral("tok-usuario"));
        f.scope.get<ApiClient>().setToken(QStringLiteral("tok-usuario"));
        f.server.always("GET", kMarca, ScriptedReply::json(200, QJsonObject{{"nombre", "Atlas"}}));
        // The first activation is refused with 403; the second returns tablet token tab-5.
        f.server.enqueue("POST", "/gimnasio/tablets",
                         ScriptedReply::json(403, QJsonObject{{"message", "Solo el dueño puede hacerlo."}}));
        f.server.enqueue("POST", "/gimnasio/tablets", ScriptedReply::json(201, QJsonObject{{"token", "tab-5"}}));
        f.server.always("POST", "/logout", ScriptedReply::json(200, QJsonObject{}));
        Navigator nav;
        nav.resize(1000, 700);
        nav.show();
        // An extra page under the settings, so the test can see the activation clear the whole
        // stack.
        nav.push(new QWidget);
        auto* ingresos = new ConfiguracionIngresoScreen(f.scope);
        nav.push(ingresos);
        auto* boton = ingresos->findChild<QPushButton*>("activarModoIngreso");
        QCOMPARE(boton->accessibleName(), QStringLiteral("Activar en este equipo"));

        // Clicks the activate button, waits for the confirmation dialog, checks its title, then
        // accepts or cancels and waits for it to close.
        const auto confirmar = [&](bool si) {
            boton->click();
            DialogoConfirmacion* d = nullptr;
            QTRY_VERIFY((d = ingresos->findChild<DialogoConfirmacion*>()));
            QCOMPARE(d->windowTitle(), QStringLiteral("¿Activar el modo ingreso en este equipo?"));
            d->findChild<QPushButton*>(si ? "confirmacionAceptar" : "confirmacionCancelar")->click();
            QTRY_VERIFY(!ingresos->findChild<DialogoConfirmacion*>());
        };
        confirmar(false);
        // Cancelling sends no request.
        QVERIFY(f.server.requestsTo("/gimnasio/tablets").isEmpty());
        confirmar(true);
        QTRY_VERIFY(snack_bar::actual(ingresos));
        QCOMPARE(snack_bar::actual(ingresos)->text(), QStringLiteral("Solo el dueño puede hacerlo."));
        QTRY_VERIFY(boton->isEnabled());
        // A refused activation stores no tablet token and re-enables the button.
        QVERIFY(!f.fake.store.values.contains(claves::kTabletToken));
        confirmar(true);
        QTRY_COMPARE(nav.top()->objectName(), QStringLiteral("modoIngresoScreen"));
        // The kiosk is the only page left.
        QCOMPARE(nav.depth(), 1);
        QCOMPARE(f.fake.store.values.value(claves::kTabletToken), QStringLiteral("tab-5"));
        // The user's token is removed and a logout is sent once.
        QTRY_VERIFY(!f.fake.store.values.contains(claves::kAuthToken));
        QTRY_COMPARE(f.server.requestsTo("/logout").size(), qsizetype(1));
        QVERIFY(!f.scope.get<AuthController>().usuario());
        // The kiosk started in full screen.
        QVERIFY(f.fake.screen.fullScreen);

        // A user with no permissions: the log screen offers neither the settings button nor the
        // activate button.
        ScopeFixture empleada(usuarioCon(false, {}));
        IngresosScreen otra(empleada.scope);
        QVERIFY(!otra.findChild<QToolButton*>("configurarIngresos"));
        QVERIFY(!otra.findChild<QPushButton*>("activarModoIngreso"));
    }
};

// Registers the class with the shared test runner.
static RegisterTest<TestModoIngresoScreen> registro;

#include "test_modo_ingreso_screen.moc"
