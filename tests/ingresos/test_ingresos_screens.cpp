// The check-in screens over the scripted server: the day's log (rows of every
// kind, counts, the 20-second refresh only for today, no second load while
// one runs, late replies of a day or filter no longer shown, the date chip,
// letting a member in by hand), a member's check-ins page by page with the
// sequence rule, and the settings (day fields, the WhatsApp switch and its
// saved value, connecting through the safe-link rule and reading the state
// again on the return to the foreground, the kiosks).

#include "ingresos_fixture.h"

#include "core/estado_aplicacion.h"
#include "core/navigation/navigator.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "providers/ingresos_providers.h"
#include "screens/ingresos/configuracion_ingreso_screen.h"
#include "screens/ingresos/ingresos_screen.h"
#include "screens/ingresos/socio_ingresos_screen.h"
#include "screens/ingresos/widgets/dejar_pasar_dialog.h"
#include "screens/ingresos/widgets/ingreso_item.h"
#include "services/ingresos_repository.h"
#include "support/fake_shell.h"
#include "support/test_registry.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Path of the day's log. Tests match replies on this path and then read each recorded request's
// query to see which filter and day were asked for.
const QString kLog = QStringLiteral("/gimnasio/ingresos");
// Fixed "today", handed to every log screen through setHoy. The "Hoy" chip, the calendar's upper
// bound and the rule that only today refreshes then follow this value rather than the machine
// clock.
const QDate kHoy(2026, 3, 10);

// Test window built on ScopeFixture (scope, scripted server and fakes). The default user comes
// from usuarioCon(true, {}); soloElDuenoConfigura relies on that user seeing the settings button,
// which usuarioCon(false, ...) does not.
struct Pantalla : ScopeFixture {
    Navigator nav;

    // The navigator is shown and activated because several tests send key clicks and check focus,
    // and those need an active window. The wait's result is ignored.
    explicit Pantalla(std::optional<UserModel> user = usuarioCon(true, {})) : ScopeFixture(std::move(user))
    {
        nav.resize(1100, 800);
        nav.show();
        nav.activateWindow();
        (void)QTest::qWaitForWindowActive(&nav);
    }
    // Builds a log screen on the fixture's scope and pushes it. Every test scripts its server
    // replies before calling this, so the screen's first load finds them.
    IngresosScreen* log()
    {
        auto* s = new IngresosScreen(scope);
        // The clock is replaced before the push, so the screen never sees the real date.
        s->setHoy([] { return kHoy; });
        nav.push(s);
        return s;
    }
    QString snack() const
    {
        // Text of the snack bar on the current top page, or an empty string when none is showing.
        // Callers wrap it in QTRY because the snack appears after a reply arrives.
        QLabel* l = snack_bar::actual(nav.top());
        return l ? l->text() : QString();
    }
};

// Four rows, newest first: a member refused for an expired service; a refusal with no member at
// all, only the last DNI digits; an entry let in by hand with a note; and an approved entry
// carrying both health flags. The trailing 1, 2, 1 are what the summary reads in
// logConCadaClaseDeFila.
QJsonObject logDeHoy()
{
    return delDiaJson(
        QJsonArray{
            ingresoJson("i4",
                        {{"aprobado", false},
                         {"motivo", "vencida"},
                         {"cliente_id", "s2"},
                         {"cliente", QJsonObject{{"id", "s2"}, {"nombre", "Joaquín Torres"}}}}),
            ingresoJson("i3",
                        {{"aprobado", false},
                         {"motivo", "no_encontrado"},
                         {"cliente_id", QJsonValue::Null},
                         {"cliente", QJsonValue::Null},
                         {"membresia", QJsonValue::Null},
                         {"dni_final", "123"}}),
            ingresoJson(
                "i2",
                {{"manual", true}, {"usuario", QJsonObject{{"id", "u1"}, {"name", "Lucía"}}}, {"nota", "Paga mañana"}}),
            ingresoJson("i1", {{"alerta_salud", true}, {"apto_vencido", true}}),
        },
        1, 2, 1);
}

// Text of the "titulo" label of each row, in list order.
QStringList titulos(ListaIngresos* lista)
{
    QStringList out;
    for (IngresoItem* f : lista->filas()) out << f->findChild<QLabel*>("titulo")->text();
    return out;
}

// Finds the screen's child provider for one day and filter, where nullopt means today. Returns the
// first match, or nullptr. Tests use it to watch loading state and late data per day and filter.
IngresosDelDiaProvider* providerDe(QObject* screen, std::optional<QDate> fecha, const QString& filtro)
{
    for (ProviderBase* p : screen->findChildren<ProviderBase*>()) {
        auto* d = dynamic_cast<IngresosDelDiaProvider*>(p);
        if (d && d->fecha() == fecha && d->filtro() == filtro) return d;
    }
    return nullptr;
}

}  // namespace

// Registered with the runner by the static RegisterTest at the end.
class TestIngresosScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void logConCadaClaseDeFila()
    {
        Pantalla p;
        p.server.always("GET", kLog, ScriptedReply::json(200, logDeHoy()));
        IngresosScreen* s = p.log();
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(4));
        QCOMPARE(p.server.requestsTo(kLog).constFirst().query, QStringLiteral("filtro=todos"));
        QCOMPARE(s->resumen()->text(), QStringLiteral("1 aprobados · 2 rechazados · 1 a mano"));
        // Rows with a member show the member's name. The row without one shows the last DNI digits
        // taken from dni_final. The last two rows fall back on the fixture's default member name.
        QCOMPARE(titulos(s->lista()), (QStringList{"Joaquín Torres", "DNI terminado en 123", "Ana Paz", "Ana Paz"}));
        const QList<IngresoItem*> filas = s->lista()->filas();
        // The fixture time of 12:05 UTC, converted to local time, so the expected subtitles hold
        // in any time zone.
        const QString hora = QDateTime(kHoy, QTime(12, 5), Qt::UTC).toLocalTime().toString("HH:mm");
        // Row 0: time, then the text mapped from motivo "vencida".
        QCOMPARE(filas[0]->findChild<QLabel*>("subtitulo")->text(), hora + " · Servicio vencido");
        // Manual row: the name of the user who let the member in, then the note after a colon.
        QCOMPARE(filas[2]->findChild<QLabel*>("subtitulo")->text(), hora + " · Lo dejó pasar Lucía: Paga mañana");
        // Each kind of row stores its icon as an int "icono" property on the label.
        QCOMPARE(filas[0]->findChild<QLabel*>("iconoIngreso")->property("icono").toInt(),
                 int(DatosIngreso::Icono::Rechazado));
        QCOMPARE(filas[2]->findChild<QLabel*>("iconoIngreso")->property("icono").toInt(),
                 int(DatosIngreso::Icono::Manual));
        QCOMPARE(filas[3]->findChild<QLabel*>("iconoIngreso")->property("icono").toInt(),
                 int(DatosIngreso::Icono::Aprobado));
        QCOMPARE(filas[3]->findChild<QLabel*>("alertaSalud")->text(), QStringLiteral("Alerta de salud"));
        QCOMPARE(filas[3]->findChild<QLabel*>("aptoVencido")->text(), QStringLiteral("Apto vencido"));
        // The accessible name joins the title and the subtitle, then each health flag, with
        // commas.
        QCOMPARE(filas[3]->accessibleName(), "Ana Paz, " + hora + " · Pase libre, Alerta de salud, Apto vencido");

        // "Dejar pasar" only on the refused member; named by its label.
        QPushButton* dejar = filas[0]->botonDejarPasar();
        QVERIFY(dejar);
        QCOMPARE(dejar->accessibleName(), QStringLiteral("Dejar pasar"));
        QCOMPARE(dejar->accessibleDescription(), QStringLiteral("Dejar pasar a Joaquín Torres"));
        // Row 1 is a refusal too, but it has no member, so there is no one to let in. Only row 0
        // gets the button.
        for (int i : {1, 2, 3}) QVERIFY(!filas[i]->botonDejarPasar());

        // Without a member: no focus, and a click opens nothing.
        QCOMPARE(filas[1]->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(filas[1], Qt::LeftButton);
        QCOMPARE(p.nav.top(), s);
        // With one: Enter opens the member's page.
        filas[3]->setFocus();
        QTest::keyClick(filas[3], Qt::Key_Return);
        // QTRY is used because the detail page may be pushed after the key event returns.
        QTRY_COMPARE(p.nav.top()->objectName(), QStringLiteral("socioDetailScreen"));
    }

    void vaciaYFalla()
    {
        Pantalla p;
        // Replies are consumed in order, one per request: an empty day first, then a 500 for the
        // reload.
        p.server.enqueue("GET", kLog, ScriptedReply::json(200, delDiaJson(QJsonArray{})));
        p.server.enqueue("GET", kLog, ScriptedReply::json(500, QJsonObject{{"message", "x"}}));
        IngresosScreen* s = p.log();
        QTRY_COMPARE(s->lista()->etiquetaMensaje()->text(), QStringLiteral("No hay ingresos para mostrar."));
        QVERIFY(s->lista()->etiquetaMensaje()->isVisible());
        // An empty day still shows the summary, with every count at zero.
        QCOMPARE(s->resumen()->text(), QStringLiteral("0 aprobados · 0 rechazados · 0 a mano"));
        s->recargar();
        QTRY_COMPARE(s->lista()->etiquetaMensaje()->text(), QStringLiteral("No pudimos cargar los ingresos."));
        // On this screen the load error shows without a retry button, unlike the member page in
        // entradasVaciasYFallidas.
        QVERIFY(!s->lista()->botonReintentar()->isVisible());
    }

    // The timer reloads only today, never twice at once; a past day neither
    // reloads nor offers "Dejar pasar"; back to today it resumes.
    void recargaSoloHoy()
    {
        Pantalla p;
        p.server.always("GET", kLog, ScriptedReply::json(200, logDeHoy()));
        IngresosScreen* s = p.log();
        // The timer runs every 20 000 ms as soon as today is shown.
        QCOMPARE(s->temporizador()->interval(), 20'000);
        QVERIFY(s->temporizador()->isActive());
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(4));
        // Shortened to 20 ms so ticks come quickly. Three or more requests means the first load
        // plus at least two timer reloads.
        s->setIntervaloRecarga(std::chrono::milliseconds(20));
        QTRY_VERIFY(p.server.requestsTo(kLog).size() >= 3);

        // A tick while a load runs starts none.
        s->temporizador()->stop();
        IngresosDelDiaProvider* hoy = providerDe(s, std::nullopt, IngresosRepository::kTodos);
        // Waits for the last timer load to finish, so the next tick really starts a new one.
        QTRY_VERIFY(!hoy->value().isLoading());
        // From now on replies hang, so the load started by the next tick stays in progress.
        p.server.always("GET", kLog, ScriptedReply::hang());
        s->alTic();
        QVERIFY(hoy->value().isLoading());
        QSignalSpy cambios(hoy, &ProviderBase::changed);
        s->alTic();
        s->alTic();
        // No changed signal from the two extra ticks shows that neither began a second load while
        // the first was running.
        QCOMPARE(cambios.count(), 0);
        // Later requests get answers again. The hung request stays pending.
        p.server.always("GET", kLog, ScriptedReply::json(200, logDeHoy()));

        // A past day.
        s->elegirFecha(QDate(2026, 3, 2));
        // A past day shows as dd/MM/yyyy, on the chip and in its accessible name.
        QCOMPARE(s->chipFecha()->text(), QStringLiteral("02/03/2026"));
        QCOMPARE(s->chipFecha()->accessibleName(), QStringLiteral("02/03/2026"));
        QVERIFY(!s->temporizador()->isActive());
        // A past day adds an ISO "fecha" parameter after the filter.
        QTRY_COMPARE(p.server.requests().constLast().query, QStringLiteral("filtro=todos&fecha=2026-03-02"));
        QTRY_VERIFY(providerDe(s, QDate(2026, 3, 2), IngresosRepository::kTodos)->value().hasData());
        QCOMPARE(s->lista()->filas().size(), qsizetype(4));
        // On a past day no row offers "Dejar pasar", not even the refused member.
        for (IngresoItem* f : s->lista()->filas()) QVERIFY(!f->botonDejarPasar());
        const qsizetype antes = p.server.requests().size();
        s->alTic();
        IngresosDelDiaProvider* pasado = providerDe(s, QDate(2026, 3, 2), IngresosRepository::kTodos);
        QVERIFY(!pasado->value().isLoading());
        // A tick on a past day starts no load and sends no request.
        QCOMPARE(p.server.requests().size(), antes);

        // Picking today's date goes back to "Hoy" and the refresh resumes.
        s->elegirFecha(kHoy);
        // Choosing today's date is turned back into nullopt, so the screen treats it as "Hoy" and
        // not as a past day.
        QCOMPARE(s->fecha(), std::nullopt);
        QCOMPARE(s->chipFecha()->text(), QStringLiteral("Hoy"));
        QVERIFY(s->temporizador()->isActive());
        // The button is back on row 0 once today's data is shown again.
        QTRY_VERIFY(s->lista()->filas().size() == 4 && s->lista()->filas()[0]->botonDejarPasar());
        QTRY_COMPARE(p.server.requests().constLast().query, QStringLiteral("filtro=todos"));
    }

    // A late reply of a filter no longer shown never replaces the list.
    void respuestaTardiaDeOtroFiltro()
    {
        Pantalla p;
        QJsonObject lento = logDeHoy();
        ScriptedReply tarde = ScriptedReply::json(200, lento);
        tarde.delayMs = 300;
        p.server.enqueue("GET", kLog + "?filtro=todos", tarde);
        p.server.always(
            "GET", kLog + "?filtro=rechazados",
            ScriptedReply::json(
                200,
                delDiaJson(QJsonArray{ingresoJson("r1", {{"aprobado", false}, {"motivo", "congelada"}})}, 1, 2, 1)));
        IngresosScreen* s = p.log();
        IngresosDelDiaProvider* todos = providerDe(s, std::nullopt, IngresosRepository::kTodos);
        QSignalSpy llegada(todos, &ProviderBase::changed);
        // Switching filters before the slow reply arrives.
        s->chipFiltro(IngresosRepository::kRechazados)->click();
        QCOMPARE(s->filtro(), IngresosRepository::kRechazados);
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(1));
        QTRY_VERIFY(todos->value().hasData());
        QCOMPARE(s->lista()->filas().size(), qsizetype(1));
        // section(" · ", 1) drops the time part and keeps only the reason text.
        QCOMPARE(s->lista()->filas()[0]->findChild<QLabel*>("subtitulo")->text().section(" · ", 1),
                 QStringLiteral("Servicio congelado"));
    }

    void elegirDiaEnElCalendario()
    {
        Pantalla p;
        p.server.always("GET", kLog, ScriptedReply::json(200, logDeHoy()));
        IngresosScreen* s = p.log();
        s->chipFecha()->setFocus();
        // Space on the focused chip opens the date picker.
        QTest::keyClick(s->chipFecha(), Qt::Key_Space);
        QDialog* d = nullptr;
        QTRY_VERIFY((d = s->findChild<QDialog*>("selectorFecha")));
        auto* cal = d->findChild<QCalendarWidget*>("calendario");
        QCOMPARE(cal->minimumDate(), QDate(2023, 1, 1));
        // The calendar can't go past the pinned today and opens on it.
        QCOMPARE(cal->maximumDate(), kHoy);
        QCOMPARE(cal->selectedDate(), kHoy);
        cal->setSelectedDate(QDate(2026, 2, 27));
        // Accepting the dialog applies the chosen day to the chip and to fecha().
        d->accept();
        QTRY_COMPARE(s->chipFecha()->text(), QStringLiteral("27/02/2026"));
        QCOMPARE(s->fecha(), std::optional<QDate>(QDate(2026, 2, 27)));
    }

    void dejarPasarYRecargarTodo()
    {
        Pantalla p;
        p.server.always("GET", kLog, ScriptedReply::json(200, logDeHoy()));
        // The first let-pass fails with 500 and the second succeeds with 201.
        p.server.enqueue("POST", "/gimnasio/socios/s2/dejar-pasar", ScriptedReply::json(500, QJsonObject{}));
        p.server.enqueue("POST", "/gimnasio/socios/s2/dejar-pasar", ScriptedReply::json(201, ingresoJson("i9")));
        IngresosScreen* s = p.log();
        // A past day was seen: it is loaded again when shown after the let-pass.
        s->elegirFecha(QDate(2026, 3, 2));
        QTRY_VERIFY(providerDe(s, QDate(2026, 3, 2), IngresosRepository::kTodos)->value().hasData());
        // Back to today by passing nullopt directly.
        s->elegirFecha(std::nullopt);
        QTRY_VERIFY(s->lista()->filas().size() == 4 && s->lista()->filas()[0]->botonDejarPasar());

        // Opens the dialog from row 0, checks its title and button name, types the note and
        // submits with Return inside the field.
        const auto dejar = [&](const QString& motivo) {
            s->lista()->filas()[0]->botonDejarPasar()->click();
            DejarPasarDialog* d = nullptr;
            QTRY_VERIFY((d = s->findChild<DejarPasarDialog*>()));
            QCOMPARE(d->windowTitle(), QStringLiteral("¿Dejar pasar a Joaquín Torres?"));
            QCOMPARE(d->botonDejarPasar()->accessibleName(), QStringLiteral("Dejar pasar"));
            d->campoMotivo()->setText(motivo);
            QTest::keyClick(d->campoMotivo(), Qt::Key_Return);
        };
        dejar(QStringLiteral("x"));
        // The failed attempt shows a snack.
        QTRY_COMPARE(p.snack(), QStringLiteral("No se pudo registrar."));
        // Load count after the failure; the check below expects exactly one more load after the
        // success.
        const qsizetype cargas = p.server.requestsTo(kLog).size();
        // The dialog is gone after the failure, so the next click opens a fresh one.
        QTRY_VERIFY(!s->findChild<DejarPasarDialog*>());
        dejar(QStringLiteral("  Paga mañana "));
        QTRY_COMPARE(p.server.requestsTo("/gimnasio/socios/s2/dejar-pasar").size(), qsizetype(2));
        // The note is sent trimmed of surrounding spaces.
        QCOMPARE(p.server.requestsTo("/gimnasio/socios/s2/dejar-pasar")[1].json(),
                 QJsonValue(QJsonObject{{"nota", "Paga mañana"}}));
        // A successful let-pass reloads today's log once, with the current filter.
        QTRY_COMPARE(p.server.requestsTo(kLog).size(), cargas + 1);
        QCOMPARE(p.server.requestsTo(kLog).constLast().query, QStringLiteral("filtro=todos"));
        // The past day's log loads afresh.
        s->elegirFecha(QDate(2026, 3, 2));
        // Going back to the past day requests it again instead of showing the data loaded before
        // the let-pass.
        QTRY_COMPARE(p.server.requestsTo(kLog).constLast().query, QStringLiteral("filtro=todos&fecha=2026-03-02"));
    }

    void soloElDuenoConfigura()
    {
        Pantalla duenio;
        duenio.server.always("GET", kLog, ScriptedReply::json(200, delDiaJson(QJsonArray{})));
        IngresosScreen* s = duenio.log();
        // The settings button exists only for the default fixture user; the user built by
        // usuarioCon(false, {"ver_ingresos"}) below does not get it.
        auto* configurar = s->findChild<QToolButton*>("configurarIngresos");
        QVERIFY(configurar);
        QCOMPARE(configurar->toolTip(), QStringLiteral("Configurar ingresos y tablets"));
        QCOMPARE(configurar->accessibleName(), QStringLiteral("Configurar ingresos y tablets"));
        configurar->click();
        // Clicking it pushes the settings screen.
        QTRY_COMPARE(duenio.nav.top()->objectName(), QStringLiteral("configuracionIngresoScreen"));

        // A second window with its own scope and server, used only to check the button is absent.
        Pantalla empleada(usuarioCon(false, {"ver_ingresos"}));
        empleada.server.always("GET", kLog, ScriptedReply::json(200, delDiaJson(QJsonArray{})));
        QVERIFY(!empleada.log()->findChild<QToolButton*>("configurarIngresos"));
    }

    // Pages appended; a failure while loading more becomes "Reintentar"; a
    // reload during "Cargar más" never mixes pages.
    void entradasDeUnSocio()
    {
        Pantalla p;
        const QString ruta = QStringLiteral("/gimnasio/socios/s1/ingresos");
        // Three entries per page, the first of each refused. "ultima" is the last page number,
        // used to decide whether more pages remain.
        const auto pagina = [](int n, int ultima) {
            QJsonArray data;
            for (int i = 0; i < 3; ++i)
                data.append(
                    ingresoJson(QStringLiteral("p%1-%2").arg(n).arg(i),
                                i == 0 ? QJsonObject{{"aprobado", false}, {"motivo", "vencida"}} : QJsonObject{}));
            return ScriptedReply::json(200, paginaJson(data, n, ultima));
        };
        p.server.enqueue("GET", ruta + "?page=1", pagina(1, 3));
        // Page 2 fails once, then succeeds on retry.
        p.server.enqueue("GET", ruta + "?page=2", ScriptedReply::json(500, QJsonObject{}));
        p.server.enqueue("GET", ruta + "?page=2", pagina(2, 3));
        auto* s = new SocioIngresosScreen(p.scope, "s1", "Ana Paz");
        p.nav.push(s);
        QCOMPARE(s->findChild<QLabel*>("tituloPantalla")->text(), QStringLiteral("Entradas de Ana Paz"));
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(3));
        // Member rows use date and time as their title, since the member is already named in the
        // page title.
        const QString fecha = QDateTime(kHoy, QTime(12, 5), Qt::UTC).toLocalTime().toString("dd/MM/yyyy · HH:mm");
        QCOMPARE(titulos(s->lista()).constFirst(), fecha);
        // Refusals are prefixed with "No entró:"; approved rows show only the service.
        QCOMPARE(s->lista()->filas()[0]->findChild<QLabel*>("subtitulo")->text(),
                 QStringLiteral("No entró: Servicio vencido"));
        QCOMPARE(s->lista()->filas()[1]->findChild<QLabel*>("subtitulo")->text(), QStringLiteral("Pase libre"));
        // Page 1 of 3, so more can be loaded.
        QVERIFY(s->botonCargarMas()->isVisible());
        QCOMPARE(s->botonCargarMas()->text(), QStringLiteral("Cargar más"));

        s->botonCargarMas()->click();
        // A failed "Cargar más" turns the same button into "Reintentar" and keeps the three rows
        // already shown.
        QTRY_COMPARE(s->botonCargarMas()->text(), QStringLiteral("Reintentar"));
        QCOMPARE(s->botonCargarMas()->accessibleName(), QStringLiteral("Reintentar"));
        QCOMPARE(s->lista()->filas().size(), qsizetype(3));
        s->botonCargarMas()->click();
        // The retry appends page 2: 3 + 3 = 6 rows.
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(6));
        QCOMPARE(s->botonCargarMas()->text(), QStringLiteral("Cargar más"));

        // Page 3 answers late; a reload from page 1 meanwhile owns the list.
        ScriptedReply tarde = pagina(3, 3);
        // Page 3 is held for 300 ms, so the reload of page 1 queued below answers first.
        tarde.delayMs = 300;
        p.server.enqueue("GET", ruta + "?page=3", tarde);
        p.server.enqueue("GET", ruta + "?page=1", pagina(1, 3));
        // paginaRecibida carries the page number as its first argument.
        QSignalSpy recibidas(s, &SocioIngresosScreen::paginaRecibida);
        s->cargarMas();
        // While more is loading, a spinner replaces the button.
        QVERIFY(s->cargandoMas()->isVisible());
        QVERIFY(!s->botonCargarMas()->isVisible());
        s->recargar();
        // Both replies arrive in order: page 1, then the late page 3.
        QTRY_COMPARE(recibidas.count(), 2);
        QCOMPARE(recibidas[0][0].toInt(), 1);
        QCOMPARE(recibidas[1][0].toInt(), 3);
        // The late page 3 is not appended. The list holds only the reloaded page 1, ending at its
        // last entry, and "Cargar más" returns because page 1 of 3 leaves more.
        QCOMPARE(s->lista()->filas().size(), qsizetype(3));
        QCOMPARE(s->ingresos().constLast().id, QStringLiteral("p1-2"));
        QVERIFY(s->botonCargarMas()->isVisible());
    }

    void entradasVaciasYFallidas()
    {
        Pantalla p;
        const QString ruta = QStringLiteral("/gimnasio/socios/s1/ingresos");
        p.server.enqueue("GET", ruta, ScriptedReply::json(500, QJsonObject{}));
        p.server.enqueue("GET", ruta, ScriptedReply::json(200, paginaJson(QJsonArray{}, 1, 1)));
        auto* s = new SocioIngresosScreen(p.scope, "s1", "Ana Paz");
        p.nav.push(s);
        QTRY_COMPARE(s->lista()->etiquetaMensaje()->text(), QStringLiteral("No pudimos cargar las entradas."));
        // Unlike the log, the member page offers a retry button on a failed first load.
        QVERIFY(s->lista()->botonReintentar()->isVisible());
        s->lista()->botonReintentar()->click();
        QTRY_COMPARE(s->lista()->etiquetaMensaje()->text(), QStringLiteral("Todavía no tiene entradas."));
        QVERIFY(!s->lista()->botonReintentar()->isVisible());
        // An empty page 1 of 1 shows the empty message with neither the retry nor the "Cargar más"
        // button.
        QVERIFY(!s->botonCargarMas()->isVisible());
    }

    // The switch follows the connection but "Guardar" sends the value loaded.
    void configuracionConWhatsappDesconectado()
    {
        Pantalla p;
        // The saved configuration has the alert switch on, but the status below reports no
        // connection.
        p.server.always("GET", "/gimnasio/configuracion",
                        ScriptedReply::json(200, QJsonObject{{"tolerancia_dias", 3}, {"avisos_whatsapp", true}}));
        p.server.always("GET", "/tenant/whatsapp", ScriptedReply::json(200, QJsonObject{{"whatsapp_enabled", false}}));
        p.server.always("GET", "/gimnasio/tablets", ScriptedReply::json(200, QJsonArray{}));
        p.server.always("PUT", "/gimnasio/configuracion", ScriptedReply::json(200, QJsonObject{}));
        auto* s = new ConfiguracionIngresoScreen(p.scope);
        p.nav.push(s);
        QCOMPARE(s->findChild<QLabel*>("tituloPantalla")->text(), QStringLiteral("Ingresos y tablets"));
        QTRY_COMPARE(s->campoTolerancia()->text(), QStringLiteral("3"));
        QCOMPARE(s->campoAviso()->text(), QStringLiteral("5"));  // absent: 5
        // Disconnected: the switch is disabled and unchecked even though the saved value is true.
        QTRY_VERIFY(!s->interruptorWhatsapp()->isEnabled());
        QVERIFY(!s->interruptorWhatsapp()->isChecked());
        QCOMPARE(s->findChild<QLabel*>("ayudaWhatsapp")->text(),
                 QStringLiteral("Primero conectá el WhatsApp del gimnasio."));
        QCOMPARE(s->botonConectar()->text(), QStringLiteral("Conectar WhatsApp"));
        // The tablets arrive in their own request, hence the wait.
        QTRY_VERIFY(s->findChild<QLabel*>("sinTablets"));
        QCOMPARE(s->findChild<QLabel*>("sinTablets")->text(), QStringLiteral("Ninguno."));

        // Day fields: -1 and 2.5 refused, nothing sent.
        for (const QString& malo : {QStringLiteral("-1"), QStringLiteral("2.5")}) {
            s->campoAviso()->setText(malo);
            s->botonGuardar()->click();
            QTRY_COMPARE(p.snack(), QStringLiteral("Escribí una cantidad de días válida."));
        }
        // Both bad values are rejected before sending. The one request so far is the initial GET.
        QVERIFY(p.server.requestsTo("/gimnasio/configuracion").size() == 1);
        s->campoAviso()->setText(QStringLiteral("7"));
        s->botonGuardar()->click();
        QTRY_COMPARE(p.snack(), QStringLiteral("Guardado."));
        const QList<RecordedRequest> puts = [&] {
            QList<RecordedRequest> out;
            for (const auto& r : p.server.requestsTo("/gimnasio/configuracion"))
                if (r.method == "PUT") out << r;
            return out;
        }();
        QCOMPARE(puts.size(), qsizetype(1));
        // The body keeps avisos_whatsapp true, the loaded value, not the unchecked state the
        // switch shows.
        QCOMPARE(puts[0].json(),
                 QJsonValue(QJsonObject{{"tolerancia_dias", 3}, {"aviso_dias", 7}, {"avisos_whatsapp", true}}));
        // The configuration is read again, the fields stay as typed.
        QTRY_COMPARE(p.server.requestsTo("/gimnasio/configuracion").size(), qsizetype(3));
        QCOMPARE(s->campoAviso()->text(), QStringLiteral("7"));
    }

    void conectarWhatsappYVolver()
    {
        Pantalla p;
        // An app-state object is put in the scope so the test can drive foreground and background
        // changes.
        p.scope.set(std::make_unique<EstadoAplicacion>());
        p.server.always("GET", "/gimnasio/configuracion", ScriptedReply::json(200, QJsonObject{}));
        // The first status read says disconnected; every later read says connected.
        p.server.enqueue("GET", "/tenant/whatsapp", ScriptedReply::json(200, QJsonObject{{"whatsapp_enabled", false}}));
        p.server.always("GET", "/tenant/whatsapp", ScriptedReply::json(200, QJsonObject{{"whatsapp_enabled", true}}));
        p.server.always(
            "GET", "/gimnasio/tablets",
            ScriptedReply::json(
                200,
                QJsonArray{QJsonObject{{"id", "t1"}, {"nombre", "Recepción"}, {"ultimo_uso_at", QJsonValue::Null}}}));
        // The three link requests get, in order: a file address, a 403 and an https address.
        p.server.enqueue("POST", "/tenant/whatsapp/embedded-signup-link",
                         ScriptedReply::json(200, QJsonObject{{"url", "file:///usr/bin/xterm"}}));
        p.server.enqueue("POST", "/tenant/whatsapp/embedded-signup-link",
                         ScriptedReply::json(403, QJsonObject{{"message", "Solo el dueño puede hacerlo."}}));
        p.server.enqueue("POST", "/tenant/whatsapp/embedded-signup-link",
                         ScriptedReply::json(200, QJsonObject{{"url", "https://wa.example/conectar?t=1"}}));
        // Removing tablet t1 fails with 500.
        p.server.enqueue("DELETE", "/gimnasio/tablets/t1", ScriptedReply::json(500, QJsonObject{}));
        auto* s = new ConfiguracionIngresoScreen(p.scope);
        p.nav.push(s);
        QTRY_VERIFY(s->findChild<QLabel*>("usoTablet"));
        // A null ultimo_uso_at shows as "Todavía sin usar".
        QCOMPARE(s->findChild<QLabel*>("usoTablet")->text(), QStringLiteral("Todavía sin usar"));
        // One status read on opening.
        QTRY_COMPARE(p.server.requestsTo("/tenant/whatsapp").size(), qsizetype(1));

        // An address that would start a program is never opened.
        s->botonConectar()->click();
        QTRY_COMPARE(p.snack(), QStringLiteral("No se pudo abrir la conexión con WhatsApp."));
        QVERIFY(p.fake.urls.opened.isEmpty());
        // The refused address leaves the screen not waiting for a return.
        QVERIFY(!s->esperandoRegreso());
        QTRY_VERIFY(s->botonConectar()->isEnabled());
        s->botonConectar()->click();
        // The server's message from the 403 reaches the snack.
        QTRY_COMPARE(p.snack(), QStringLiteral("Solo el dueño puede hacerlo."));
        QTRY_VERIFY(s->botonConectar()->isEnabled());
        s->botonConectar()->click();
        QTRY_COMPARE(p.fake.urls.opened.size(), qsizetype(1));
        // Only the https address reaches the fake opener.
        QCOMPARE(p.fake.urls.opened[0], QUrl("https://wa.example/conectar?t=1"));
        QTRY_VERIFY(s->esperandoRegreso());

        // Back from the browser: read once; later returns read nothing.
        EstadoAplicacion& estado = p.scope.get<EstadoAplicacion>();
        estado.cambiar(Qt::ApplicationInactive);
        estado.cambiar(Qt::ApplicationActive);
        QTRY_COMPARE(s->botonConectar()->text(), QStringLiteral("Reconectar WhatsApp"));
        // The return to the foreground caused exactly one more status read.
        QCOMPARE(p.server.requestsTo("/tenant/whatsapp").size(), qsizetype(2));
        QVERIFY(s->interruptorWhatsapp()->isEnabled());
        // Connected now, so the switch is enabled. It stays unchecked because the loaded
        // configuration is empty.
        QVERIFY(!s->interruptorWhatsapp()->isChecked());
        estado.cambiar(Qt::ApplicationInactive);
        estado.cambiar(Qt::ApplicationActive);
        // The wait was used up by the first return.
        QVERIFY(!s->esperandoRegreso());

        // Revoking: a failure says so.
        s->findChild<QPushButton*>("desactivar")->click();
        QTRY_COMPARE(p.snack(), QStringLiteral("No se pudo desactivar."));
        // Still two status reads, so the second return read nothing.
        QCOMPARE(p.server.requestsTo("/tenant/whatsapp").size(), qsizetype(2));
    }
};

// Registers the class with the shared test runner.
static RegisterTest<TestIngresosScreens> registro;

#include "test_ingresos_screens.moc"
