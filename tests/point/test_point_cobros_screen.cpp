// "Cobros con Point" over the scripted server: the query of each chip ("Sin
// venta" without "estado"), the newest load winning over a slow reply of an
// earlier chip, "Cargar más" appending the next page, a failed load retried
// as the same load, and the empty and failed lists.

#include "point_fixture.h"

#include "screens/ventas/point_cobros_screen.h"
#include "support/fake_shell.h"
#include "support/sync_de_prueba.h"
#include "support/test_registry.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

using namespace point_test;

namespace {

QJsonObject cobro(const QString& id, const QString& estado = QStringLiteral("aprobado"))
{
    // The amount is fixed at 150050 and the terminal at T1. pagina never passes estado, so every
    // row is "aprobado".
    return QJsonObject{{"id", id}, {"monto", 150050}, {"estado", estado}, {"terminal_id", "T1"}};
}

// The total is fixed at 99 whatever ids are given. demora becomes delayMs, so one reply can arrive
// after the reply to a newer request.
ScriptedReply pagina(const QStringList& ids, int actual, int ultima, int demora = 0)
{
    QJsonArray data;
    for (const QString& id : ids) data.append(cobro(id));
    ScriptedReply r = ScriptedReply::json(
        200, QJsonObject{{"data", data}, {"current_page", actual}, {"last_page", ultima}, {"total", 99}});
    r.delayMs = demora;
    return r;
}

// Keeps the screen's order, so appended pages show up as a longer list with the old ids first.
QStringList ids(const PointCobrosScreen& s)
{
    QStringList out;
    for (const PointCobroModel& c : s.cobros()) out << c.id;
    return out;
}

// The screen exists only after abrir(), so tests script the server first. The test sync is
// installed in scope when the fixture is built, before any screen.
struct Pantalla : ScopeFixture {
    PointCobrosScreen* screen = nullptr;
    std::shared_ptr<SyncDePrueba> sync = instalarSyncDePrueba(scope);
    void abrir()
    {
        screen = new PointCobrosScreen(scope);
        screen->resize(1000, 700);
        screen->show();
    }
    // Deleting a null screen does nothing, so a test that never opens is fine.
    ~Pantalla() { delete screen; }
    QPushButton* boton(const QString& nombre) const { return screen->findChild<QPushButton*>(nombre); }
    // Only requests to the cobros path, in the order they arrived.
    QList<RecordedRequest> pedidos() const { return server.requestsTo(kCobros); }
};

}  // namespace

class TestPointCobrosScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cadaChipPideSuFiltro()
    {
        Pantalla p;
        p.server.always("GET", kCobros, pagina({"c1"}, 1, 1));
        p.abrir();
        // Opening alone loads the first chip, so the loop below starts at chip 1.
        QTRY_COMPARE(p.pedidos().size(), 1);
        const QStringList esperadas{"page=1",
                                    "page=1&estado=aprobado",
                                    "page=1&estado=rechazado",
                                    "page=1&estado=cancelado",
                                    "page=1&estado=esperando",
                                    "page=1&estado=devuelto",
                                    "page=1&sin_venta=1"};
        QCOMPARE(p.pedidos()[0].query, esperadas[0]);
        const QList<PointCobrosScreen::Filtro> filtros = PointCobrosScreen::filtros();
        QCOMPARE(filtros.size(), esperadas.size());
        // Chip i is the button named "filtro<i>". Its text and accessible name both come from
        // filtros()[i], and clicking it makes request i+1 with query esperadas[i].
        for (int i = 1; i < filtros.size(); ++i) {
            QPushButton* chip = p.boton(QStringLiteral("filtro%1").arg(i));
            QCOMPARE(chip->text(), filtros[i].etiqueta);
            QCOMPARE(chip->accessibleName(), filtros[i].etiqueta);
            chip->click();
            QTRY_COMPARE(p.pedidos().size(), i + 1);
            QCOMPARE(p.pedidos()[i].query, esperadas[i]);
        }
        // The arrow keys move between the chips and choose; Space chooses the focused one.
        QPushButton* sinVenta = p.boton("filtro6");
        sinVenta->setFocus();
        QTest::keyClick(sinVenta, Qt::Key_Left);
        // One opening load plus six chip clicks is seven requests. Left from "filtro6" makes the
        // eighth, with the query of index 5.
        QTRY_COMPARE(p.pedidos().size(), 8);
        QCOMPARE(p.pedidos().last().query, esperadas[5]);
        QVERIFY(p.boton("filtro5")->isChecked());
    }

    void unaRespuestaViejaSeDescarta()
    {
        Pantalla p;
        // The enqueued reply is used once, by the opening load, and is delayed 300 ms. The filtro1
        // click gets the always reply straight away.
        p.server.enqueue("GET", kCobros, pagina({"viejo"}, 1, 1, 300));
        p.server.always("GET", kCobros, pagina({"nuevo1", "nuevo2"}, 1, 1));
        p.abrir();
        QTRY_COMPARE(p.pedidos().size(), 1);
        p.boton("filtro1")->click();
        QTRY_COMPARE(ids(*p.screen), QStringList({"nuevo1", "nuevo2"}));
        // The slow reply of "Todos" arrives before a slower request made later, and changes nothing.
        ScriptedReply despues = ScriptedReply::json(200, QJsonObject{{"connected", true}});
        // At 600 ms this request outlasts the 300 ms one, so waiting on it lets the stale page
        // arrive before the checks below.
        despues.delayMs = 600;
        p.server.always("GET", "/tenant/mercadopago/status", despues);
        QVERIFY(runTask(mercadoPagoRepositoryProvider(p.scope).estaConectado()));
        QCOMPARE(ids(*p.screen), QStringList({"nuevo1", "nuevo2"}));
        // Exactly two rows named "cobro_..." confirm that the stale page added no row either.
        QCOMPARE(p.screen->findChildren<QFrame*>(QRegularExpression("^cobro_")).size(), 2);
    }

    void cargarMasAgregaYUnaFallaSeReintenta()
    {
        Pantalla p;
        // The queue runs in order: page 1 of 3, a failure for the page-2 load, then page 2.
        p.server.enqueue("GET", kCobros, pagina({"a", "b"}, 1, 3));
        p.server.enqueue("GET", kCobros, falla());
        p.server.enqueue("GET", kCobros, pagina({"c"}, 2, 3));
        p.abrir();
        QTRY_COMPARE(ids(*p.screen), QStringList({"a", "b"}));
        QPushButton* mas = p.boton("cargarMasCobros");
        QTRY_VERIFY(mas->isVisible());
        mas->click();
        QPushButton* reintentar = p.boton("reintentarMasCobros");
        QTRY_VERIFY(reintentar->isVisible());
        // The retry button takes the place of "Cargar más" while the failure shows.
        QVERIFY(!mas->isVisible());
        QCOMPARE(ids(*p.screen), QStringList({"a", "b"}));  // what was there stays
        reintentar->click();
        QTRY_COMPARE(ids(*p.screen), QStringList({"a", "b", "c"}));
        QCOMPARE(p.pedidos().size(), 3);
        QCOMPARE(p.pedidos()[1].query, QStringLiteral("page=2"));
        QCOMPARE(p.pedidos()[2].query, QStringLiteral("page=2"));  // the same load again
        QVERIFY(mas->isVisible());  // page 2 of 3

        // Tab reaches "Cargar más".
        p.boton("filtro0")->setFocus();
        // The 20-press bound makes a missing tab stop fail the compare below instead of looping.
        for (int i = 0; i < 20 && QApplication::focusWidget() != mas; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), mas);
    }

    void listaVaciaOFallida()
    {
        Pantalla p;
        // Only the first load fails; every load after it gets an empty page 1 of 1.
        p.server.enqueue("GET", kCobros, falla());
        p.server.always("GET", kCobros, pagina({}, 1, 1));
        p.abrir();
        auto* vistas = p.screen->findChild<QStackedWidget*>();
        QPushButton* reintentar = p.boton("reintentarCobros");
        QTRY_VERIFY(reintentar->isVisible());
        QCOMPARE(p.screen->findChild<QLabel*>("errorCobros")->text(),
                 QString::fromUtf8(PointCobrosScreen::kErrorCarga));
        reintentar->click();
        QTRY_VERIFY(p.screen->findChild<QLabel*>("sinCobros")->isVisible());
        QCOMPARE(p.screen->findChild<QLabel*>("sinCobros")->text(), QString::fromUtf8(PointCobrosScreen::kVacio));
        QCOMPARE(p.pedidos().size(), 2);
        // The retry repeats the first load with the same unfiltered query.
        QCOMPARE(p.pedidos()[1].query, QStringLiteral("page=1"));
        QVERIFY(vistas);
    }
};

static RegisterTest<TestPointCobrosScreen> registerTestPointCobrosScreen;
#include "test_point_cobros_screen.moc"
