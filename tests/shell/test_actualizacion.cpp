// The published version: how a reply is read, what it means for this build,
// the call that asks for it, and the gate that shows the band or the page.

#include "core/actualizacion/actualizacion_service.h"
#include "core/actualizacion/info_version.h"
#include "core/estado_aplicacion.h"
#include "core/network/api_client.h"
#include "core/state/app_scope.h"
#include "core/widgets/actualizacion_gate.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/texto_recortado.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/scripted_server.h"
#include "support/test_registry.h"

#include <QDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

constexpr int kBuild = 3;

// Builds an /app-version reply body whose version text follows the build, so ultima 4 gives
// "0.1.4"; minima and notas default to JSON null, which InfoVersion reads as absent, as the
// "completa" row shows.
QJsonObject version(int ultima, QJsonValue minima = QJsonValue(QJsonValue::Null),
                    QJsonValue notas = QJsonValue(QJsonValue::Null))
{
    return QJsonObject{{"version", QStringLiteral("0.1.%1").arg(ultima)},
                       {"ultima_build", ultima},
                       {"minima_build", minima},
                       {"url_descarga", "https://korvale.com.ar/descargas/korvale-windows.exe"},
                       {"notas", notas}};
}

// A window with content that has a field, wrapped by the gate.
struct Puesto {
    // Declared before scope because members are built in declaration order and the scope's
    // constructor takes the fake platform and the server address.
    FakePlatform fake;
    ScriptedServer server;
    AppScope scope;
    // The clock the gate reads through setReloj; tests move it by hand to cross the six-hour
    // period or the one-hour foreground threshold without waiting.
    QDateTime ahora = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    // Read through a pointer by the gate's lambda, which returns its negation, so setting it true
    // before crear makes that lambda yield false and, in the kiosk test, keeps the band hidden.
    bool kiosco = false;
    // Declared after ahora and kiosco, so it and the gate it owns are destroyed first and the
    // pointers the gate's lambdas hold never outlive their targets.
    QWidget ventana;
    QLineEdit* campo = nullptr;
    ActualizacionGate* gate = nullptr;

    // The scope runs over the fake platform and the scripted server, so every request the gate
    // makes is recorded there.
    Puesto() : scope(*fake.platform(), server.baseUrl())
    {
        // Installs the application state that volverAlFrente toggles to simulate the window
        // leaving and returning to the foreground.
        scope.set(std::make_unique<EstadoAplicacion>());
        // Created without a parent; crear hands it to the gate through campo->parentWidget().
        auto* contenido = new QWidget;
        campo = new QLineEdit(contenido);
        campo->setObjectName("campo");
        (new QVBoxLayout(contenido))->addWidget(campo);
    }
    // Kept apart from the constructor so each test can script replies and set kiosco before the
    // gate starts the first check, which esperar then awaits.
    void crear()
    {
        auto* layout = new QVBoxLayout(&ventana);
        layout->setContentsMargins(0, 0, 0, 0);
        // Captured by address so a later change to kiosco is seen by every later call of the
        // lambda.
        bool* k = &kiosco;
        gate = new ActualizacionGate(
            scope, campo->parentWidget(), kBuild, [k]() -> QCoro::Task<bool> { co_return !*k; }, &ventana);
        QDateTime* reloj = &ahora;
        // The gate reads time only through this clock, so ultimaConsulta equals ahora at the
        // moment of each check.
        gate->setReloj([reloj] { return *reloj; });
        layout->addWidget(gate);
        // Shown so isVisible checks on the band, the page and the dialog reflect real visibility.
        ventana.resize(900, 600);
        ventana.show();
    }
    int consultas() const { return server.requestsTo("/app-version").size(); }
    // Waits for the check in flight to end.
    bool esperar()
    {
        // The spy only records emissions after it exists, so a check must still be in flight when
        // this is called; wait returns false after 5 s with no signal.
        QSignalSpy spy(gate, &ActualizacionGate::consultaTerminada);
        return spy.wait(5000);
    }
    void volverAlFrente()
    {
        auto& estado = scope.get<EstadoAplicacion>();
        // Inactive and then active, so the gate sees a return to the foreground.
        estado.cambiar(Qt::ApplicationInactive);
        estado.cambiar(Qt::ApplicationActive);
    }
};

}  // namespace

class TestActualizacion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows pin the parsing rules: the body must be an object, version text, ultima_build an
    // integer, minima_build optional but an integer, url_descarga an absolute https URL with a
    // host, and notas trimmed, with blank notes dropped.
    void infoVersion_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QVariant>("minima");
        QTest::addColumn<QString>("notas");
        const QJsonObject base = version(4);
        // con sets or replaces one key in a copy of the valid body, and sin removes one, so each
        // row differs from the valid case by a single field.
        auto con = [&](const char* k, QJsonValue v) {
            QJsonObject o = base;
            o.insert(QLatin1String(k), v);
            return QJsonValue(o);
        };
        auto sin = [&](const char* k) {
            QJsonObject o = base;
            o.remove(QLatin1String(k));
            return QJsonValue(o);
        };
        QTest::newRow("completa") << QJsonValue(base) << true << QVariant() << QString();
        // Even an array holding a valid body is rejected.
        QTest::newRow("no es un objeto") << QJsonValue(QJsonArray{base}) << false << QVariant() << QString();
        QTest::newRow("sin version") << sin("version") << false << QVariant() << QString();
        QTest::newRow("version no es texto") << con("version", 4) << false << QVariant() << QString();
        QTest::newRow("sin ultima_build") << sin("ultima_build") << false << QVariant() << QString();
        // A fractional or text build is rejected, not rounded or parsed.
        QTest::newRow("ultima_build 4.5") << con("ultima_build", 4.5) << false << QVariant() << QString();
        QTest::newRow("ultima_build texto") << con("ultima_build", "4") << false << QVariant() << QString();
        QTest::newRow("minima_build ausente") << sin("minima_build") << true << QVariant() << QString();
        QTest::newRow("minima_build 4") << con("minima_build", 4) << true << QVariant(4) << QString();
        QTest::newRow("minima_build 4.5") << con("minima_build", 4.5) << false << QVariant() << QString();
        QTest::newRow("minima_build texto") << con("minima_build", "4") << false << QVariant() << QString();
        QTest::newRow("sin url") << sin("url_descarga") << false << QVariant() << QString();
        QTest::newRow("url http") << con("url_descarga", "http://korvale.com.ar/k.exe") << false << QVariant()
                                  << QString();
        QTest::newRow("url sin host") << con("url_descarga", "https:///k.exe") << false << QVariant() << QString();
        QTest::newRow("url relativa") << con("url_descarga", "/descargas/k.exe") << false << QVariant() << QString();
        QTest::newRow("notas recortadas")
            << con("notas", "  Arreglos de caja.\n") << true << QVariant() << QStringLiteral("Arreglos de caja.");
        QTest::newRow("notas en blanco") << con("notas", "   ") << true << QVariant() << QString();
    }
    void infoVersion()
    {
        QFETCH(QJsonValue, json);
        QFETCH(bool, valida);
        QFETCH(QVariant, minima);
        QFETCH(QString, notas);
        const std::optional<InfoVersion> info = InfoVersion::fromJson(json);
        QCOMPARE(info.has_value(), valida);
        // Rejected rows end here; the rest must keep every field of the base body.
        if (!info) return;
        QCOMPARE(info->version, QStringLiteral("0.1.4"));
        QCOMPARE(info->ultimaBuild, 4);
        QCOMPARE(info->minimaBuild.has_value(), minima.isValid());
        if (minima.isValid()) QCOMPARE(*info->minimaBuild, minima.toInt());
        QCOMPARE(info->notas.has_value(), !notas.isEmpty());
        if (!notas.isEmpty()) QCOMPARE(*info->notas, notas);
        QCOMPARE(info->urlDescarga.toString(), QStringLiteral("https://korvale.com.ar/descargas/korvale-windows.exe"));
    }

    void estado_data()
    {
        QTest::addColumn<int>("ultima");
        // minima 0 stands for no minimum, so the test leaves minimaBuild empty.
        QTest::addColumn<int>("minima");  // 0: none
        QTest::addColumn<int>("esperado");
        // With build 3: alDia while ultima is at most 3, disponible when it is higher and the
        // minimum is at most 3, obligatoria when the minimum exceeds 3.
        QTest::newRow("misma build") << 3 << 0 << int(EstadoActualizacion::alDia);
        QTest::newRow("build anterior") << 2 << 0 << int(EstadoActualizacion::alDia);
        QTest::newRow("nueva") << 4 << 0 << int(EstadoActualizacion::disponible);
        QTest::newRow("nueva, minima cumplida") << 4 << 3 << int(EstadoActualizacion::disponible);
        QTest::newRow("minima mayor") << 4 << 4 << int(EstadoActualizacion::obligatoria);
        // A minimum above the build makes the update required even when ultima is not higher, e.g.
        // ultima 3 and minima 5.
        QTest::newRow("minima mayor que la ultima") << 3 << 5 << int(EstadoActualizacion::obligatoria);
    }
    void estado()
    {
        QFETCH(int, ultima);
        QFETCH(int, minima);
        QFETCH(int, esperado);
        InfoVersion info;
        info.ultimaBuild = ultima;
        if (minima) info.minimaBuild = minima;
        QCOMPARE(int(estadoActualizacion(info, kBuild)), esperado);
        // With no info at all, from a failed check, the result is alDia.
        QCOMPARE(estadoActualizacion(std::nullopt, kBuild), EstadoActualizacion::alDia);
    }

    void consultaSinCredenciales()
    {
        FakePlatform fake;
        ScriptedServer server;
        AppScope scope(*fake.platform(), server.baseUrl());
        // A token is set so the check proves it sends no Authorization header even with a user
        // signed in.
        scope.get<ApiClient>().setToken(QStringLiteral("token-del-usuario"));  // signed in
        server.enqueue("GET", "/app-version", ScriptedReply::json(200, version(4, 4, "Nueva caja.")));
        const std::optional<InfoVersion> info = runTask(scope.get<ActualizacionService>().consultar());
        QVERIFY(info.has_value());
        QCOMPARE(*info->minimaBuild, 4);
        QCOMPARE(server.requests().size(), 1);
        const RecordedRequest& r = server.requests().first();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.apiPath(), QStringLiteral("/app-version"));
        // The product and platform go in the query string; the GET has no body.
        QCOMPARE(r.query, QStringLiteral("producto=gimnasio&plataforma=windows"));
        QVERIFY(!r.hasHeader("authorization"));
        QCOMPARE(r.header("accept"), QByteArray("application/json"));
        QVERIFY(r.body.isEmpty());
    }

    // Three failures, an HTTP error, a dropped connection and a non-JSON body, must each yield no
    // info.
    void consultaFallidaNoDaNada_data()
    {
        QTest::addColumn<int>("caso");
        QTest::newRow("404") << 0;
        QTest::newRow("sin respuesta") << 1;
        QTest::newRow("respuesta ilegible") << 2;
    }
    void consultaFallidaNoDaNada()
    {
        QFETCH(int, caso);
        FakePlatform fake;
        ScriptedServer server;
        AppScope scope(*fake.platform(), server.baseUrl());
        if (caso == 0) server.enqueue("GET", "/app-version", ScriptedReply::json(404, QJsonObject()));
        if (caso == 1) server.enqueue("GET", "/app-version", ScriptedReply::drop());
        if (caso == 2) server.enqueue("GET", "/app-version", ScriptedReply::raw(200, "<html>", "text/html"));
        // The failure is logged at info level; ignoreMessage also makes the test fail if that
        // message never appears.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^No se pudo consultar la versión: "));
        QVERIFY(!runTask(scope.get<ActualizacionService>().consultar()).has_value());
    }

    void consultaAlCrearYCadaSeisHoras()
    {
        Puesto p;
        p.server.always("GET", "/app-version", ScriptedReply::json(200, version(3)));
        p.crear();
        QVERIFY(p.esperar());
        QCOMPARE(p.consultas(), 1);
        QCOMPARE(p.gate->estado(), EstadoActualizacion::alDia);
        QVERIFY(!p.gate->banda()->isVisible());
        QVERIFY(p.gate->temporizador()->isActive());
        // 21600 s is six hours, the period between checks.
        QCOMPARE(p.gate->temporizador()->interval(), 21600 * 1000);
        // The clock moves by the full period before the slot is called directly, so the recorded
        // time of the second check is the new one.
        p.ahora = p.ahora.addSecs(21600);
        p.gate->alCumplirsePeriodo();
        QVERIFY(p.esperar());
        QCOMPARE(p.consultas(), 2);
        QCOMPARE(*p.gate->ultimaConsulta(), p.ahora);
    }

    // Back in the foreground the gate checks again only once an hour has passed since the last
    // check, or at once when the update is required.
    void vueltaAlFrente_data()
    {
        QTest::addColumn<int>("minutos");
        QTest::addColumn<int>("minima");  // 0: none
        QTest::addColumn<bool>("consulta");
        QTest::newRow("30 min, al dia") << 30 << 0 << false;
        QTest::newRow("59 min, al dia") << 59 << 0 << false;
        // Exactly 60 minutes is enough; 59 is not.
        QTest::newRow("60 min, al dia") << 60 << 0 << true;
        // version(4, 4) sets a minimum above build 3, so even 30 minutes triggers a check.
        QTest::newRow("30 min, obligatoria") << 30 << 4 << true;
    }
    void vueltaAlFrente()
    {
        QFETCH(int, minutos);
        QFETCH(int, minima);
        QFETCH(bool, consulta);
        Puesto p;
        p.server.always("GET", "/app-version",
                        ScriptedReply::json(200, version(4, minima ? QJsonValue(minima) : QJsonValue())));
        p.crear();
        QVERIFY(p.esperar());
        p.ahora = p.ahora.addSecs(minutos * 60);
        p.volverAlFrente();
        // Waits only when a check is expected; processEvents then lets any check that should not
        // have started reach the server before counting.
        if (consulta) QVERIFY(p.esperar());
        QCoreApplication::processEvents();
        QCOMPARE(p.consultas(), consulta ? 2 : 1);
    }

    void consultaEnCursoIgnoraOtras()
    {
        Puesto p;
        // The 300 ms delay keeps the first check in flight while the period and a foreground
        // return, two hours later, arrive and are ignored.
        ScriptedReply lenta = ScriptedReply::json(200, version(4));
        lenta.delayMs = 300;
        p.server.always("GET", "/app-version", lenta);
        p.crear();
        // Polls until the first check is actually under way.
        QTRY_VERIFY(p.gate->ocupado());
        p.gate->alCumplirsePeriodo();
        p.ahora = p.ahora.addSecs(7200);
        p.volverAlFrente();
        QVERIFY(p.esperar());
        QVERIFY(!p.gate->ocupado());
        QCOMPARE(p.consultas(), 1);
    }

    void bandaMasTardeYBuildNueva()
    {
        Puesto p;
        // Replies are served in queue order: build 4 with notes, build 4 again without notes, then
        // build 5 without notes.
        p.server.enqueue("GET", "/app-version",
                         ScriptedReply::json(200, version(4, QJsonValue(), "Arreglos en la caja y en las ventas.")));
        p.server.enqueue("GET", "/app-version", ScriptedReply::json(200, version(4)));
        p.server.enqueue("GET", "/app-version", ScriptedReply::json(200, version(5)));
        p.crear();
        QVERIFY(p.esperar());
        QVERIFY(p.gate->banda()->isVisible());
        auto* titulo = p.gate->banda()->findChild<QLabel*>("tituloBandaActualizacion");
        QCOMPARE(titulo->text(), QStringLiteral("Hay una versión nueva: 0.1.4"));
        // Plain text, so a version string from the server is never rendered as markup.
        QCOMPARE(titulo->textFormat(), Qt::PlainText);
        auto* notas = p.gate->banda()->findChild<TextoRecortado*>("notasBandaActualizacion");
        QCOMPARE(notas->text(), QStringLiteral("Arreglos en la caja y en las ventas."));
        // The band leaves the content usable.
        QVERIFY(p.campo->isEnabled());

        // "Later" is remembered per build: the same build 4 stays hidden, and build 5 shows the
        // band again.
        p.gate->banda()->findChild<QPushButton*>("masTarde")->click();
        QVERIFY(!p.gate->banda()->isVisible());
        p.gate->alCumplirsePeriodo();  // the same build again: still hidden
        QVERIFY(p.esperar());
        QVERIFY(!p.gate->banda()->isVisible());
        p.gate->alCumplirsePeriodo();  // build 5
        QVERIFY(p.esperar());
        QVERIFY(p.gate->banda()->isVisible());
        QCOMPARE(titulo->text(), QStringLiteral("Hay una versión nueva: 0.1.5"));
        // The notes line hides when a reply carries no notes.
        QVERIFY(!notas->isVisible());
    }

    void notasEnDosLineasComoMucho()
    {
        // Limited to two lines; forty words in 200 px must wrap past that.
        TextoRecortado t(2);
        t.resize(200, 60);
        t.setText(QString("palabra ").repeated(40).trimmed());
        const QStringList lineas = t.lineas();
        QCOMPARE(lineas.size(), 2);
        // The cut second line ends with the horizontal ellipsis character.
        QVERIFY(lineas.last().endsWith(QChar(0x2026)));
        t.setText(QStringLiteral("corta"));
        // Text that fits comes back as one line, unchanged.
        QCOMPARE(t.lineas(), QStringList{QStringLiteral("corta")});
    }

    void actualizarAbreLaDescarga()
    {
        Puesto p;
        p.server.always("GET", "/app-version", ScriptedReply::json(200, version(4)));
        p.crear();
        QVERIFY(p.esperar());
        p.gate->banda()->findChild<QPushButton*>("actualizarVersion")->click();
        // Polled because the URL may be opened after the click returns.
        QTRY_COMPARE(p.fake.urls.opened.size(), 1);
        QCOMPARE(p.fake.urls.opened.first(), QUrl("https://korvale.com.ar/descargas/korvale-windows.exe"));
        // A successful open shows no snack bar.
        QVERIFY(!snack_bar::actual(&p.ventana));

        // The fake platform now reports that opening failed, which must show the snack bar
        // message.
        p.fake.urls.opens = false;
        p.gate->banda()->findChild<QPushButton*>("actualizarVersion")->click();
        QTRY_VERIFY(snack_bar::actual(&p.ventana));
        QCOMPARE(snack_bar::actual(&p.ventana)->text(), QStringLiteral("No se pudo abrir el enlace de descarga."));
    }

    void obligatoriaCubreTodoYSigueSinConexion()
    {
        Puesto p;
        // Replies in order: build 4 shows the band, build 5 with minimum 4 requires the update, an
        // HTML body fails, and build 5 with minimum 3 lowers the requirement.
        p.server.enqueue("GET", "/app-version", ScriptedReply::json(200, version(4)));
        p.server.enqueue("GET", "/app-version", ScriptedReply::json(200, version(5, 4, "<b>Importante</b>")));
        p.server.enqueue("GET", "/app-version", ScriptedReply::raw(200, "<html>", "text/html"));
        p.server.enqueue("GET", "/app-version", ScriptedReply::json(200, version(5, 3)));
        p.crear();
        QVERIFY(p.esperar());
        QVERIFY(p.gate->banda()->isVisible());
        // A dialog of the window open when the update becomes required.
        auto* dialogo = new QDialog(p.campo);
        // Window-modal, so the test can check that the page hides it and that it returns once the
        // page goes.
        dialogo->setWindowModality(Qt::WindowModal);
        dialogo->show();
        QVERIFY(dialogo->isVisible());

        p.gate->alCumplirsePeriodo();
        QVERIFY(p.esperar());
        QVERIFY(p.gate->bloqueando());
        QWidget* pagina = p.gate->pagina();
        QVERIFY(pagina->isVisible());
        // The page covers the whole gate, content included.
        QCOMPARE(pagina->geometry(), p.gate->rect());
        QVERIFY(!p.gate->banda()->isVisible());
        QVERIFY(!p.campo->isEnabled());
        QVERIFY(!dialogo->isVisible());
        QCOMPARE(pagina->findChild<QLabel*>("encabezado")->text(), QStringLiteral("Hay que actualizar la app"));
        QCOMPARE(pagina->findChild<QLabel*>("textoActualizacion")->text(),
                 QStringLiteral("Para seguir usándola instalá la versión 0.1.5. Tus datos siguen guardados."));
        auto* notas = pagina->findChild<QLabel*>("secundario");
        QCOMPARE(notas->text(), QStringLiteral("<b>Importante</b>"));
        // Notes containing HTML are shown as literal text.
        QCOMPARE(notas->textFormat(), Qt::PlainText);
        auto* descargar = pagina->findChild<QPushButton*>("descargarActualizacion");
        auto* verificar = pagina->findChild<QPushButton*>("botonContorno");
        QCOMPARE(descargar->text(), QStringLiteral("Descargar actualización"));
        QCOMPARE(verificar->text(), QStringLiteral("Volver a verificar"));
        // The accessible name matches the visible text.
        QCOMPARE(verificar->accessibleName(), verificar->text());
        // Focus stays inside: Tab goes between the two buttons.
        p.ventana.activateWindow();
        descargar->setFocus();
        QTRY_VERIFY(descargar->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(verificar->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(descargar->hasFocus());

        // A check that finds nothing (offline, a bad reply): the update stays required.
        verificar->click();
        QVERIFY(p.esperar());
        // Three checks so far: at creation, on the period and this one; the unreadable reply
        // leaves the update required.
        QCOMPARE(p.consultas(), 3);
        QVERIFY(p.gate->bloqueando());
        QVERIFY(!p.campo->isEnabled());

        // The server lowers the minimum: the page goes, the dialog comes back.
        verificar->click();
        QVERIFY(p.esperar());
        QVERIFY(!p.gate->bloqueando());
        QVERIFY(p.campo->isEnabled());
        QVERIFY(dialogo->isVisible());
        QVERIFY(p.gate->banda()->isVisible());
    }

    // On a kiosk an available update shows no band, but a required one still shows the blocking
    // page.
    void kiosco()
    {
        Puesto p;
        p.kiosco = true;
        p.server.enqueue("GET", "/app-version", ScriptedReply::json(200, version(4)));
        // The second reply sets minimum 4, above build 3.
        p.server.enqueue("GET", "/app-version", ScriptedReply::json(200, version(4, 4)));
        p.crear();
        QVERIFY(p.esperar());
        QCOMPARE(p.gate->estado(), EstadoActualizacion::disponible);
        QVERIFY(!p.gate->banda()->isVisible());  // no band on a kiosk
        p.gate->alCumplirsePeriodo();
        QVERIFY(p.esperar());
        QVERIFY(p.gate->bloqueando());  // but the page, yes
        QVERIFY(p.gate->pagina()->isVisible());
    }
};

// Static registration, so the test runner finds this class without a hand-written list.
static RegisterTest<TestActualizacion> registerTestActualizacion;
#include "test_actualizacion.moc"
