// "Vencimientos" over the scripted server: the selector with the summary's
// counts (kept while the absentees show), the rows and their WhatsApp button
// or phone mark, every empty and failure text, late replies of a list no
// longer chosen, writing on WhatsApp (only web or WhatsApp addresses), and
// both lists reloaded when the member's page closes.

#include "vencimientos_fixture.h"

#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar.h"
#include "providers/vencimientos_providers.h"
#include "screens/socios/socio_detail_screen.h"
#include "screens/vencimientos/vencimientos_screen.h"
#include "screens/vencimientos/widgets/fila_vencimiento.h"
#include "screens/vencimientos/widgets/lista_ausentes.h"
#include "support/fake_shell.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// These are paths without a query: porEstado appends "?estado=…" to script a route, and pedidos
// filters the recorded requests by these paths alone.
const QString kVencimientos = QStringLiteral("/gimnasio/vencimientos");
const QString kAusentes = QStringLiteral("/gimnasio/ausentes");

// Each test builds one Pantalla. It is a Navigator sized, shown and activated on top of the
// ScopeFixture's scripted server and fake platform, so that key clicks reach focused widgets and
// snack bars have a page to appear on.
struct Pantalla : ScopeFixture {
    Navigator nav;
    VencimientosScreen* screen = nullptr;

    Pantalla()
    {
        nav.resize(1200, 900);
        nav.show();
        nav.activateWindow();
        (void)QTest::qWaitForWindowActive(&nav);
    }
    // Scripts the replies of both lists, then opens the screen.
    VencimientosScreen* abrir()
    {
        // The screen is built on the fixture's scope, so its providers talk to the scripted
        // server. Tests script their replies before calling this, because the "Por vencer" request
        // is already recorded once the first rows appear.
        screen = new VencimientosScreen(scope);
        nav.push(screen);
        return screen;
    }
    void porEstado(const QString& estado, ScriptedReply reply)
    {
        // The route key includes the query, so each state gets its own reply; "vencidos" scripts
        // "/gimnasio/vencimientos?estado=vencidos".
        server.always("GET", kVencimientos + "?estado=" + estado, std::move(reply));
    }
    QString snack() const
    {
        // Reads the snack bar shown over the navigator's top page; an empty string means none is
        // showing.
        QLabel* l = snack_bar::actual(nav.top());
        return l ? l->text() : QString();
    }
    QList<RecordedRequest> pedidos(const QString& ruta) const { return server.requestsTo(ruta); }
    // Returns the rows' "nombre" labels in the order ListaFilas returns them, which is how tests
    // tell which reply a list is showing.
    QStringList nombresVisibles(ListaFilas* lista) const
    {
        QStringList out;
        for (FilaVencimiento* f : lista->filas()) out << f->findChild<QLabel*>("nombre")->text();
        return out;
    }
};

// There are two rows. Valentina is due today (0 days) with a WhatsApp link and a sent-notice time;
// Florencia is due in 3 days with neither. The summary 2 and 7 differs from vencidos() so the
// tests can tell which summary the selector shows.
QJsonObject porVencer()
{
    return vencimientosJson(
        QJsonArray{vencimientoJson("s1", "Valentina López", 0, "https://wa.me/5491153456789?text=Hola%20Valentina",
                                   "2026-03-09T13:30:00Z"),
                   vencimientoJson("s2", "Florencia Ruiz", 3)},
        2, 7);
}

// One row that expired 29 days ago, with a summary of 2 and 1, so after switching the "Vencidos"
// label reads 1 instead of 7.
QJsonObject vencidos()
{
    return vencimientosJson(QJsonArray{vencimientoJson("s3", "Maximiliano Núñez", -29, "https://wa.me/549111")}, 2, 1);
}

}  // namespace

class TestVencimientosScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsAndCountsOfTheSummary()
    {
        Pantalla p;
        p.porEstado("por_vencer", ScriptedReply::json(200, porVencer()));
        VencimientosScreen* s = p.abrir();
        // Before any reply is read the selector shows no count.
        QCOMPARE(s->selector(VencimientosScreen::kPorVencer)->text(), QStringLiteral("Por vencer"));
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(2));
        // Both counts come from the por_vencer summary (2 and 7), not from the number of rows
        // received; the accessible name matches the visible text.
        QCOMPARE(s->selector(VencimientosScreen::kPorVencer)->text(), QStringLiteral("Por vencer (2)"));
        QCOMPARE(s->selector(VencimientosScreen::kVencidos)->text(), QStringLiteral("Vencidos (7)"));
        QCOMPARE(s->selector(VencimientosScreen::kVencidos)->accessibleName(), QStringLiteral("Vencidos (7)"));
        // At first only the chosen state is requested: one request, for por_vencer.
        QCOMPARE(p.pedidos(kVencimientos).size(), qsizetype(1));
        QCOMPARE(p.pedidos(kVencimientos)[0].query, QStringLiteral("estado=por_vencer"));

        FilaVencimiento* valentina = s->lista()->filas()[0];
        // The accessible name joins name, service and the due text with commas; dias_restantes 0
        // renders as "Vence hoy".
        QCOMPARE(valentina->accessibleName(), QStringLiteral("Valentina López, Pase libre mensual, Vence hoy"));
        // The detail adds the due date "2026-03-12" from the reply, shown as 12/03/2026.
        QCOMPARE(valentina->findChild<QLabel*>("detalle")->text(),
                 QStringLiteral("Pase libre mensual · Vence hoy (12/03/2026)"));
        QCOMPARE(valentina->findChild<QLabel*>("avisoEnviado")->text(), QStringLiteral("Aviso enviado por WhatsApp"));
        // Only a row with a whatsapp_url gets the button. Florencia, whose url is null, gets the
        // sinTelefono mark and no notice label instead.
        auto* boton = valentina->findChild<QToolButton*>("escribirWhatsapp");
        QVERIFY(boton);
        QCOMPARE(boton->accessibleName(), QStringLiteral("Escribirle por WhatsApp"));
        QCOMPARE(boton->toolTip(), QStringLiteral("Escribirle por WhatsApp"));
        QCOMPARE(valentina->findChild<QLabel*>("insignia")->property("insignia").toInt(),
                 int(DatosFila::Insignia::PorVencer));

        FilaVencimiento* florencia = s->lista()->filas()[1];
        QVERIFY(!florencia->findChild<QToolButton*>("escribirWhatsapp"));
        QVERIFY(!florencia->findChild<QLabel*>("avisoEnviado"));
        auto* sinTelefono = florencia->findChild<QLabel*>("sinTelefono");
        QCOMPARE(sinTelefono->accessibleName(), QStringLiteral("Sin teléfono cargado"));
        QCOMPARE(sinTelefono->toolTip(), QStringLiteral("Sin teléfono cargado"));

        // "Vencidos": its own summary; an expired row has the red badge.
        p.porEstado("vencidos", ScriptedReply::json(200, vencidos()));
        // The vencidos reply is scripted only now, so the request for it must come from this
        // click.
        s->selector(VencimientosScreen::kVencidos)->click();
        QTRY_COMPARE(p.nombresVisibles(s->lista()), QStringList{"Maximiliano Núñez"});
        // Once the vencidos list is in view, the selector shows that reply's summary (1), not the
        // first one (7).
        QCOMPARE(s->selector(VencimientosScreen::kVencidos)->text(), QStringLiteral("Vencidos (1)"));
        // A dias_restantes of -29 renders as "Venció hace 29 días" with the same due date.
        QCOMPARE(s->lista()->filas()[0]->findChild<QLabel*>("detalle")->text(),
                 QStringLiteral("Pase libre mensual · Venció hace 29 días (12/03/2026)"));
        QCOMPARE(s->lista()->filas()[0]->findChild<QLabel*>("insignia")->property("insignia").toInt(),
                 int(DatosFila::Insignia::Vencido));

        // "Ausentes": 14 days at first; the counts come from "Por vencer".
        p.server.always(
            "GET", kAusentes + "?dias=14",
            ScriptedReply::json(200,
                                ausentesJson(QJsonArray{ausenteJson("s4", "Lucas Fernández", 20, QJsonValue::Null),
                                                        ausenteJson("s5", "Franco Aguirre", 16)})));
        s->selector(VencimientosScreen::kAusentes)->click();
        QTRY_COMPARE(s->ausentes()->lista()->filas().size(), qsizetype(2));
        QCOMPARE(p.pedidos(kAusentes)[0].query, QStringLiteral("dias=14"));
        // With no choice made, the absentees list asks for 14 days and checks that option.
        QVERIFY(s->ausentes()->opcion(14)->isChecked());
        QCOMPARE(s->selector(VencimientosScreen::kPorVencer)->text(), QStringLiteral("Por vencer (2)"));
        // Vencidos reads 7 again, not the 1 from its own latest reply.
        QCOMPARE(s->selector(VencimientosScreen::kVencidos)->text(), QStringLiteral("Vencidos (7)"));
        FilaVencimiento* lucas = s->ausentes()->lista()->filas()[0];
        // Lucas's ultima_visita is null, so the detail reads "Todavía no vino", with dias_ausente
        // 20 in parentheses.
        QCOMPARE(lucas->findChild<QLabel*>("detalle")->text(),
                 QStringLiteral("3 veces por semana · Todavía no vino (20 días)"));
        QCOMPARE(lucas->accessibleName(),
                 QStringLiteral("Lucas Fernández, 3 veces por semana, Todavía no vino (20 días)"));
        QCOMPARE(lucas->findChild<QLabel*>("insignia")->property("insignia").toInt(),
                 int(DatosFila::Insignia::Ausente));
    }

    // Each row picks the view and whether its list fails. The empty texts carry the windows from
    // the reply (aviso_dias 6, dias_vencidos 30) and the 14-day default.
    void emptyAndFailureTexts_data()
    {
        QTest::addColumn<int>("vista");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("texto");
        QTest::newRow("nadie por vencer")
            << int(VencimientosScreen::kPorVencer) << 200 << "Nadie vence en los próximos 6 días.";
        QTest::newRow("sin vencidos") << int(VencimientosScreen::kVencidos) << 200
                                      << "No hay vencidos en los últimos 30 días.";
        QTest::newRow("todos vinieron") << int(VencimientosScreen::kAusentes) << 200
                                        << "Todos vinieron en los últimos 14 días.";
        QTest::newRow("falla por vencer")
            << int(VencimientosScreen::kPorVencer) << 500 << "No pudimos cargar los vencimientos.";
        QTest::newRow("falla vencidos") << int(VencimientosScreen::kVencidos) << 500
                                        << "No pudimos cargar los vencimientos.";
        QTest::newRow("falla ausentes") << int(VencimientosScreen::kAusentes) << 500
                                        << "No pudimos cargar los socios ausentes.";
    }
    void emptyAndFailureTexts()
    {
        QFETCH(int, vista);
        QFETCH(int, status);
        QFETCH(QString, texto);
        Pantalla p;
        const ScriptedReply fallo = ScriptedReply::json(500, QJsonObject{{"message", "Error interno"}});
        // The window values are passed explicitly, 6 and 30, so the empty texts must read them
        // from the reply.
        const QJsonObject vacio = vencimientosJson({}, 0, 0, 6, 30);
        const bool falla = status != 200;
        // por_vencer fails only in its own failure row; vencidos and the 14-day absentees fail in
        // every failure row, since only the chosen view's message is checked.
        p.porEstado("por_vencer",
                    falla && vista == VencimientosScreen::kPorVencer ? fallo : ScriptedReply::json(200, vacio));
        p.porEstado("vencidos", falla ? fallo : ScriptedReply::json(200, vacio));
        p.server.always("GET", kAusentes + "?dias=14", falla ? fallo : ScriptedReply::json(200, ausentesJson({})));
        VencimientosScreen* s = p.abrir();
        s->selector(vista)->click();
        ListaFilas* lista = vista == VencimientosScreen::kAusentes ? s->ausentes()->lista() : s->lista();
        // Waits until the reply is handled and the list shows its message label instead of rows.
        QTRY_VERIFY(lista->etiquetaMensaje()->isVisible());
        QCOMPARE(lista->etiquetaMensaje()->text(), texto);
        // The label's "rol" property marks a failure as "error" and an empty list as "secundario".
        QCOMPARE(lista->etiquetaMensaje()->property("rol").toString(), falla ? "error" : "secundario");
    }

    void aLateReplyForAnotherChoiceNeverReplacesTheList()
    {
        Pantalla p;
        p.porEstado("por_vencer", ScriptedReply::json(200, porVencer()));
        ScriptedReply lento = ScriptedReply::json(200, vencidos());
        // Vencidos answers after 300 ms, leaving time to choose Por vencer again before it
        // arrives.
        lento.delayMs = 300;
        p.porEstado("vencidos", lento);
        ScriptedReply ausentesLento
            = ScriptedReply::json(200, ausentesJson(QJsonArray{ausenteJson("s7", "Siete Días", 8)}));
        ausentesLento.delayMs = 300;
        p.server.always("GET", kAusentes + "?dias=7", ausentesLento);
        p.server.always("GET", kAusentes + "?dias=30",
                        ScriptedReply::json(200, ausentesJson(QJsonArray{ausenteJson("s9", "Treinta Días", 40)})));
        p.server.always("GET", kAusentes + "?dias=14", ScriptedReply::json(200, ausentesJson({})));
        VencimientosScreen* s = p.abrir();
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(2));

        // "Vencidos" is asked for, then "Por vencer" chosen again before it answers.
        s->selector(VencimientosScreen::kVencidos)->click();
        s->selector(VencimientosScreen::kPorVencer)->click();
        // The vencidos provider is found among the screen's children by its state. Waiting for its
        // value to hold data proves the late reply did arrive before the list is checked.
        VencimientosProvider* vencidosValor = nullptr;
        for (auto* v : s->findChildren<VencimientosProvider*>())
            if (v->estado() == VencimientosRepository::kVencidos) vencidosValor = v;
        QVERIFY(vencidosValor);
        QTRY_VERIFY(vencidosValor->value().hasData());
        // The list still shows por_vencer's two rows and the Vencidos count stays 7, so the late
        // summary was ignored as well.
        QCOMPARE(p.nombresVisibles(s->lista()), (QStringList{"Valentina López", "Florencia Ruiz"}));
        QCOMPARE(s->selector(VencimientosScreen::kVencidos)->text(), QStringLiteral("Vencidos (7)"));

        // 7 days asked for, then 30 chosen before it answers.
        s->selector(VencimientosScreen::kAusentes)->click();
        // 7 days answers slowly and 30 at once; the empty 14-day reply serves the default choice
        // made when Ausentes opens.
        s->ausentes()->opcion(7)->click();
        s->ausentes()->opcion(30)->click();
        QTRY_COMPARE(p.nombresVisibles(s->ausentes()->lista()), QStringList{"Treinta Días"});
        AusentesProvider* siete = nullptr;
        for (auto* a : s->ausentes()->findChildren<AusentesProvider*>())
            if (a->dias() == 7) siete = a;
        QVERIFY(siete);
        // After the slow 7-day reply is in, the list must still show the 30-day row, with 30
        // checked.
        QTRY_VERIFY(siete->value().hasData());
        QCOMPARE(p.nombresVisibles(s->ausentes()->lista()), QStringList{"Treinta Días"});
        QVERIFY(s->ausentes()->opcion(30)->isChecked());
    }

    void keyboardMovesTheSelectorAndTheDays()
    {
        Pantalla p;
        p.porEstado("por_vencer", ScriptedReply::json(200, porVencer()));
        p.porEstado("vencidos", ScriptedReply::json(200, vencidos()));
        p.server.always("GET", kAusentes, ScriptedReply::json(200, ausentesJson({})));
        // The fallback answers any absentee query not scripted, such as the 30-day one after the
        // key press, with an empty list.
        p.server.setFallback(ScriptedReply::json(200, ausentesJson({})));
        VencimientosScreen* s = p.abrir();
        QPushButton* porVencer = s->selector(VencimientosScreen::kPorVencer);
        porVencer->setFocus();
        // Right arrow on a focused selector button moves to the next view; a second press reaches
        // Ausentes.
        QTest::keyClick(porVencer, Qt::Key_Right);
        QCOMPARE(s->vista(), int(VencimientosScreen::kVencidos));
        QTest::keyClick(s->selector(VencimientosScreen::kVencidos), Qt::Key_Right);
        QCOMPARE(s->vista(), int(VencimientosScreen::kAusentes));
        s->ausentes()->opcion(14)->setFocus();
        // Right arrow on the 14-day option selects the next option, 30, which must lead to a
        // request with dias=30.
        QTest::keyClick(s->ausentes()->opcion(14), Qt::Key_Right);
        QCOMPARE(s->ausentes()->dias(), 30);
        QTRY_VERIFY(!p.pedidos(kAusentes).isEmpty() && p.pedidos(kAusentes).last().query == QStringLiteral("dias=30"));
    }

    void writingOnWhatsapp_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("abre");
        QTest::addColumn<bool>("abierto");
        QTest::newRow("wa.me") << "https://wa.me/549111?text=Hola" << true << true;
        QTest::newRow("whatsapp") << "whatsapp://send?phone=549111" << true << true;
        QTest::newRow("el sistema no lo abre") << "https://wa.me/549111" << false << true;
        QTest::newRow("file") << "file:///usr/bin/xterm" << true << false;
        QTest::newRow("otro esquema") << "ms-settings:privacy" << true << false;
        QTest::newRow("ilegible") << "https://" << true << false;
    }
    void writingOnWhatsapp()
    {
        QFETCH(QString, url);
        QFETCH(bool, abre);
        QFETCH(bool, abierto);
        Pantalla p;
        p.fake.urls.opens = abre;
        p.porEstado("por_vencer",
                    ScriptedReply::json(200, vencimientosJson(QJsonArray{vencimientoJson("s1", "Ana", 2, url)}, 1, 0)));
        VencimientosScreen* s = p.abrir();
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(1));
        s->lista()->filas()[0]->findChild<QToolButton*>("escribirWhatsapp")->click();
        // Success needs both conditions. When the platform refuses, the URL was still passed once
        // and the snack shows; refused URLs show the same snack with no open.
        if (abierto && abre) {
            QTRY_COMPARE(p.fake.urls.opened.size(), qsizetype(1));
            // The opened URL must equal the reply's url parsed in strict mode, so it is handed on
            // unchanged.
            QCOMPARE(p.fake.urls.opened[0], QUrl(url, QUrl::StrictMode));
            QCOMPARE(p.snack(), QString());
        } else {
            QTRY_COMPARE(p.snack(), QStringLiteral("No se pudo abrir WhatsApp."));
            QCOMPARE(p.fake.urls.opened.size(), qsizetype(abierto ? 1 : 0));
        }
        QVERIFY(p.nav.isTop(s));  // the button does not open the member
    }

    void returningFromTheMemberReloadsBothLists()
    {
        Pantalla p;
        p.porEstado("por_vencer", ScriptedReply::json(200, porVencer()));
        p.porEstado("vencidos", ScriptedReply::json(200, vencidos()));
        p.server.always("GET", kAusentes + "?dias=14",
                        ScriptedReply::json(200, ausentesJson(QJsonArray{ausenteJson("s5", "Franco Aguirre", 16)})));
        VencimientosScreen* s = p.abrir();
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(2));
        s->selector(VencimientosScreen::kVencidos)->click();
        QTRY_COMPARE(p.nombresVisibles(s->lista()), QStringList{"Maximiliano Núñez"});
        s->selector(VencimientosScreen::kAusentes)->click();
        QTRY_COMPARE(s->ausentes()->lista()->filas().size(), qsizetype(1));
        s->selector(VencimientosScreen::kPorVencer)->click();
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(2));
        // These counts are taken after all three views have loaded once, so the requests that
        // follow come from closing the member page.
        const qsizetype antes = p.pedidos(kVencimientos).size();
        const qsizetype ausentesAntes = p.pedidos(kAusentes).size();

        // Enter on a row opens the member's page.
        FilaVencimiento* fila = s->lista()->filas()[1];
        fila->setFocus();
        // Enter on a focused row opens that member's SocioDetailScreen on the navigator.
        QTest::keyClick(fila, Qt::Key_Return);
        QVERIFY(qobject_cast<SocioDetailScreen*>(p.nav.top()));
        p.nav.pop();
        QVERIFY(p.nav.isTop(s));
        // After pop, absentees are fetched once more and vencimientos twice, once per state, even
        // though only Por vencer is on screen.
        QTRY_COMPARE(p.pedidos(kAusentes).size(), ausentesAntes + 1);
        QTRY_COMPARE(p.pedidos(kVencimientos).size(), antes + 2);  // both "Por vencer" and "Vencidos"
        QTRY_COMPARE(s->lista()->filas().size(), qsizetype(2));
    }
};

static RegisterTest<TestVencimientosScreens> registerTestVencimientosScreens;
#include "test_vencimientos_screens.moc"
