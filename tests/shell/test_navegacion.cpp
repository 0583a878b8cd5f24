// The navigation shell: sections by permission, the width thresholds, the
// side bar and home tile rules, sign-out from a deep stack, the snack bar and
// the contract gate.

#include "core/navigation/acceso_seccion.h"
#include "core/navigation/app_scaffold.h"
#include "core/navigation/app_section.h"
#include "core/navigation/app_sidebar.h"
#include "core/navigation/home_top_bar.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/widgets/contrato_gate.h"
#include "core/widgets/snack_bar.h"
#include "screens/home/home_screen.h"
#include "screens/login/widgets/auth_layout.h"
#include "support/fake_platform.h"
#include "support/fake_shell.h"
#include "support/sync_de_prueba.h"

#include "support/test_registry.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Builds the signed-in user for these tests. Only an owner gets a role and a role display name, so
// a non-owner has no roles at all; the top bar test depends on that to hide the role line. The
// optional contract fills contratoPendiente, which turns the contract gate on.
UserModel hacerUsuario(bool owner, QStringList permisos, std::optional<QString> contrato = std::nullopt)
{
    UserModel u;
    u.id = "u";
    u.name = "Ana Gómez";
    u.email = "a@x.com";
    if (owner) {
        u.roles = {"admin_comercio"};
        u.roleNames = {"Dueño"};
    }
    u.permissions = std::move(permisos);
    u.nombreComercio = "Gimnasio Centro";
    u.contratoPendiente = contrato;
    return u;
}

// Gives each test its own scope with a fake platform, a test sync, a FakeShell registered as the
// SesionShell, and a shown Navigator. Members are built in declaration order and destroyed in
// reverse, so nav is destroyed before the scope that its pages were built with.
struct Shell {
    FakePlatform fake;
    AppScope scope{*fake.platform(), QUrl("http://127.0.0.1:1/gestion/api")};
    std::shared_ptr<SyncDePrueba> sync = instalarSyncDePrueba(scope);
    // Non-owning: the FakeShell itself is moved into the scope, so this pointer stays valid only
    // while scope lives.
    FakeShell* shell;
    Navigator nav;
    // The default width of 1200 is above the 900 limit in widthThresholds, so screens pushed here
    // get the side bar unless a narrower width is given.
    explicit Shell(std::optional<UserModel> user, int width = 1200)
    {
        auto s = std::make_unique<FakeShell>();
        s->user = std::move(user);
        // The raw pointer is taken before the unique_ptr is moved away, because after the move s
        // is empty.
        shell = s.get();
        scope.set<SesionShell>(std::move(s));
        nav.resize(width, 800);
        nav.show();
    }
};

// Returns the labels of the visible section entries in builder order; a null user becomes a null
// session pointer.
QStringList visibles(const UserModel* u)
{
    QStringList out;
    // The session is kept in a local optional so that the pointer handed to buildAppSections
    // points at an object that outlives the loop.
    const std::optional<UsuarioSesion> sesion = u ? std::optional<UsuarioSesion>(u->sesion()) : std::nullopt;
    for (const auto& e : buildAppSections(sesion ? &*sesion : nullptr))
        if (e.visible) out << e.label;
    return out;
}

// All 17 section labels in builder order, which is also the side bar order after "Inicio".
const QStringList kTodas{"Nueva Venta",  "Artículos",           "Socios",  "Servicios", "Ingresos",
                         "Vencimientos", "Registro de cambios", "Ventas",  "Caja",      "Perfil",
                         "Empleados",    "Proveedores",         "Compras", "Reportes",  "Presupuestos",
                         "Remitos",      "Notas de crédito"};
// The 11 sections visible with only consultar_ventas: the seven a null session sees, plus Ventas,
// Presupuestos, Remitos and Notas de crédito.
const QStringList kSoloConsultar{"Artículos", "Socios",      "Servicios",    "Ingresos", "Vencimientos",    "Ventas",
                                 "Caja",      "Proveedores", "Presupuestos", "Remitos",  "Notas de crédito"};

}  // namespace

class TestNavegacion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sectionsByPermission()
    {
        // buildAppSections with no session still returns all 17 entries in a fixed order, so
        // hiding works through each entry's visible flag and never by dropping entries.
        QList<AppSectionEntry> all = buildAppSections(nullptr);
        QCOMPARE(all.size(), 17);
        QStringList labels;
        for (const auto& e : all) labels << e.label;
        QCOMPARE(labels, kTodas);

        // An owner with an empty permission list sees every section, so the owner role alone
        // unlocks them all.
        const UserModel owner = hacerUsuario(true, {});
        QCOMPARE(visibles(&owner), kTodas);
        const UserModel consulta = hacerUsuario(false, {"consultar_ventas"});
        QCOMPARE(visibles(&consulta), kSoloConsultar);
        // Each of these three permissions unlocks its own section, but none of them unlocks
        // Ventas, which needs consultar_ventas.
        const UserModel vende = hacerUsuario(false, {"ingresar_ventas", "ingresar_compras", "ver_reportes"});
        QVERIFY(visibles(&vende).contains("Nueva Venta"));
        QVERIFY(visibles(&vende).contains("Compras"));
        QVERIFY(visibles(&vende).contains("Reportes"));
        QVERIFY(!visibles(&vende).contains("Ventas"));
        // With no session only the seven sections that need no permission remain visible.
        QCOMPARE(visibles(nullptr),
                 QStringList({"Artículos", "Socios", "Servicios", "Ingresos", "Vencimientos", "Caja", "Proveedores"}));
    }

    // The expected side bar is "Inicio" followed by the same labels that visibles returns for that
    // user.
    void sidebarShowsWhatTheUserMaySee_data()
    {
        QTest::addColumn<bool>("owner");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("owner, empty permission list") << true << QStringList{"Inicio"} + kTodas;
        QTest::newRow("only consultar_ventas") << false << QStringList{"Inicio"} + kSoloConsultar;
    }
    void sidebarShowsWhatTheUserMaySee()
    {
        QFETCH(bool, owner);
        QFETCH(QStringList, entries);
        // The owner row uses an empty permission list and the other row uses consultar_ventas
        // only.
        Shell s(hacerUsuario(owner, owner ? QStringList{} : QStringList{"consultar_ventas"}));
        auto* scaffold = new AppScaffold(s.scope, "Caja", new QWidget, AppSection::caja);
        s.nav.push(scaffold);
        QVERIFY(scaffold->sidebar());
        QCOMPARE(scaffold->sidebar()->etiquetas(), entries);
        // Every side bar entry must carry its visible text as its accessible name.
        for (auto* b : scaffold->sidebar()->findChildren<SidebarEntry*>()) QCOMPARE(b->accessibleName(), b->text());
    }

    // Calls setUser on the fake shell after the push, so the side bar must rebuild from the new
    // permissions without the screen being pushed again.
    void sidebarFollowsPermissionChanges()
    {
        Shell s(hacerUsuario(false, {}));
        auto* scaffold = new AppScaffold(s.scope, "Caja", new QWidget, AppSection::caja);
        s.nav.push(scaffold);
        QVERIFY(!scaffold->sidebar()->etiquetas().contains("Ventas"));
        s.shell->setUser(hacerUsuario(false, {"consultar_ventas"}));
        QCOMPARE(scaffold->sidebar()->etiquetas(), QStringList{"Inicio"} + kSoloConsultar);
    }

    // The auth layout switches to two panels at 900 and up, while sections and home turn wide only
    // above 900. The three rows pin both limits: at 900 the auth layout has two panels but
    // sections are still narrow.
    void widthThresholds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("authTwoPanels");
        QTest::addColumn<bool>("sectionWide");
        QTest::newRow("899") << 899 << false << false;
        QTest::newRow("900") << 900 << true << false;
        QTest::newRow("901") << 901 << true << true;
    }
    void widthThresholds()
    {
        QFETCH(int, width);
        QFETCH(bool, authTwoPanels);
        QFETCH(bool, sectionWide);
        AuthLayout auth(new QWidget, true, false);
        auth.resize(width, 700);
        auth.show();
        // QTRY is used because the layout may decide its panel count only after the resize and
        // show events are processed.
        QTRY_COMPARE(auth.dosPaneles(), authTwoPanels);

        Shell s(hacerUsuario(true, {}));
        auto* scaffold = new AppScaffold(s.scope, "Caja", new QWidget, AppSection::caja);
        s.nav.push(scaffold);
        // The resize comes after the push, and the checks wait until the scaffold has the new
        // width; before that the side bar check would still reflect the old width.
        s.nav.resize(width, 700);
        QTRY_COMPARE(scaffold->width(), width);
        QCOMPARE(scaffold->sidebar() != nullptr, sectionWide);
        QCOMPARE(scaffold->topBar()->ancho(), sectionWide);

        auto* home = new HomeScreen(s.scope);
        s.nav.push(home);
        QTRY_COMPARE(home->width(), width);
        QCOMPARE(home->sidebar() != nullptr, sectionWide);
        // Wide screens lay the home tiles out in 4 columns and narrow ones in 3; the 2-column case
        // at 500 is checked in the next test.
        QCOMPARE(home->columnas(), sectionWide ? 4 : 3);
    }

    void homeTilesPushAndSkipNewSale()
    {
        Shell s(hacerUsuario(true, {}));
        auto* home = new HomeScreen(s.scope);
        s.nav.push(home);
        QTRY_VERIFY(home->isVisible());
        // There are 16 tiles: the owner's 17 sections minus Nueva Venta, which home never shows as
        // a tile. Replaced tiles are deleted later, so the count is retried until the stale ones
        // are gone.
        QTRY_COMPARE(home->findChildren<AccesoSeccion*>().size(), 16);  // rebuilt tiles are deleted later
        QStringList labels;
        for (auto* t : home->findChildren<AccesoSeccion*>()) labels << t->accessibleName();
        QVERIFY(!labels.contains("Nueva Venta"));
        AccesoSeccion* caja = nullptr;
        // Tiles are matched by section rather than label; if several matched, the last one found
        // would be kept.
        for (auto* t : home->findChildren<AccesoSeccion*>())
            if (t->section() == AppSection::caja) caja = t;
        QTest::mouseClick(caja, Qt::LeftButton);
        // A tile pushes its section on top of home, so depth is 2; section pages are named
        // "seccion:" plus their label.
        QCOMPARE(s.nav.depth(), 2);
        QCOMPARE(s.nav.top()->objectName(), QStringLiteral("seccion:Caja"));
        // Shrinking from four columns to three: the three share the whole width.
        s.nav.pop();
        // At 899, below the wide limit, home drops from 4 columns to 3.
        s.nav.resize(899, 700);
        QTRY_COMPARE(home->columnas(), 3);
        // Finds the right edge of the rightmost visible tile; hidden tiles are skipped because
        // replaced tiles can still be children until they are deleted.
        const auto bordeDerecho = [home] {
            int borde = 0;
            for (auto* t : home->findChildren<AccesoSeccion*>())
                if (t->isVisible()) borde = std::max(borde, t->geometry().right());
            return borde;
        };
        // The rightmost visible tile must end no more than 18 pixels (16 + 2) short of its
        // parent's width, which shows that the three columns stretch across the width.
        QTRY_VERIFY(bordeDerecho() >= home->findChild<AccesoSeccion*>()->parentWidget()->width() - 16 - 2);
        // Narrow windows: 2 columns at most 520 of width.
        Shell narrow(hacerUsuario(true, {}), 500);
        auto* small = new HomeScreen(narrow.scope);
        narrow.nav.push(small);
        QTRY_COMPARE(small->width(), 500);
        // 500 is under the 520 named above, so home uses 2 columns.
        QCOMPARE(small->columnas(), 2);
    }

    // Without the side bar the home still opens the point of sale: its
    // "Nueva Venta" button, or Ctrl+N; users who do not sell see neither.
    void narrowHomeOpensTheSale()
    {
        // At 800 wide home has no side bar, and the user holds ingresar_ventas, so the Nueva Venta
        // button is shown.
        Shell s(hacerUsuario(false, {"ingresar_ventas"}), 800);
        auto* home = new HomeScreen(s.scope);
        s.nav.push(home);
        QTRY_COMPARE(home->width(), 800);
        QVERIFY(!home->sidebar());
        QPushButton* nueva = home->botonNuevaVenta();
        QVERIFY(nueva->isVisible());
        QCOMPARE(nueva->text(), QStringLiteral("Nueva Venta"));
        QCOMPARE(nueva->accessibleName(), nueva->text());
        QTest::mouseClick(nueva, Qt::LeftButton);
        QCOMPARE(s.nav.top()->objectName(), QStringLiteral("seccion:Nueva Venta"));
        s.nav.pop();
        QTRY_VERIFY(home->isVisible());
        // The window is made active before Ctrl+N, because the shortcut is sent to the home widget
        // inside that window.
        s.nav.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.nav));
        // After popping back to home, Ctrl+N pushes the sale screen just as the button did.
        QTest::keyClick(home, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(s.nav.depth(), 2);
        QCOMPARE(s.nav.top()->objectName(), QStringLiteral("seccion:Nueva Venta"));

        // A user with only consultar_ventas gets a hidden button, and Ctrl+N leaves the stack at
        // one page.
        Shell consulta(hacerUsuario(false, {"consultar_ventas"}), 800);
        auto* sinVenta = new HomeScreen(consulta.scope);
        consulta.nav.push(sinVenta);
        QTRY_VERIFY(sinVenta->isVisible());
        consulta.nav.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&consulta.nav));
        QVERIFY(!sinVenta->botonNuevaVenta()->isVisible());
        QTest::keyClick(sinVenta, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(consulta.nav.depth(), 1);
    }

    void sidebarReplacesAndTheCurrentEntryIsInert()
    {
        Shell s(hacerUsuario(true, {}));
        // Home is pushed first, so the section sits above it and replacing the section leaves the
        // depth at 2.
        s.nav.push(s.shell->pantallaInicio());
        auto* scaffold = new AppScaffold(s.scope, "Caja", new QWidget, AppSection::caja);
        s.nav.push(scaffold);
        auto entrada = [&](const QString& label) -> SidebarEntry* {
            for (auto* b : scaffold->findChildren<SidebarEntry*>())
                if (b->text() == label) return b;
            return nullptr;
        };
        // esActual marks the entry of the section now on screen; the lambda returns null when no
        // entry has the label.
        QVERIFY(entrada("Caja")->esActual());
        QVERIFY(!entrada("Inicio")->esActual());
        // Clicking the current entry does nothing: the same scaffold stays on top and nothing is
        // pushed.
        QTest::mouseClick(entrada("Caja"), Qt::LeftButton);
        QCOMPARE(s.nav.top(), scaffold);
        QCOMPARE(s.nav.depth(), 2);
        // Clicking another entry swaps the top page for that section instead of stacking it.
        QTest::mouseClick(entrada("Artículos"), Qt::LeftButton);
        QCOMPARE(s.nav.depth(), 2);  // replaced, not pushed
        QCOMPARE(s.nav.top()->objectName(), QStringLiteral("seccion:Artículos"));
    }

    void backButtonAndEscape()
    {
        Shell s(hacerUsuario(true, {}));
        s.nav.push(s.shell->pantallaInicio());
        auto* scaffold = new AppScaffold(s.scope, "Caja", new QWidget, AppSection::caja);
        s.nav.push(scaffold);
        // The back button is found by its object name "volver".
        auto* back = scaffold->findChild<QToolButton*>("volver");
        QCOMPARE(back->toolTip(), QStringLiteral("Volver"));
        QCOMPARE(back->accessibleName(), QStringLiteral("Volver"));
        // Back pops the scaffold, leaving home, whose object name is "inicio".
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(s.nav.depth(), 1);
        QCOMPARE(s.nav.top()->objectName(), QStringLiteral("inicio"));

        // The only screen (opened from the side bar): back leads home.
        auto* solo = new AppScaffold(s.scope, "Caja", new QWidget, AppSection::caja);
        // pushReplacement swaps home out, so solo is the only page and has nothing beneath it to
        // pop back to.
        s.nav.pushReplacement(solo);
        QTRY_VERIFY(solo->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&s.nav));
        back = solo->findChild<QToolButton*>("volver");
        // Focus goes to the back button only after the window is active, so the Escape key press
        // reaches the scaffold.
        back->setFocus();
        QTest::keyClick(back, Qt::Key_Escape);
        // With no page below, Escape leaves the stack at one page again, with home on top in place
        // of the section.
        QCOMPARE(s.nav.depth(), 1);
        QCOMPARE(s.nav.top()->objectName(), QStringLiteral("inicio"));
    }

    void signOutFromADeepStackLeavesOnlyTheLogin()
    {
        Shell s(hacerUsuario(true, {}));
        // This builds three pages: home, a Caja section and a second scaffold standing for a
        // detail screen.
        s.nav.push(new HomeScreen(s.scope));
        s.nav.push(new AppScaffold(s.scope, "Caja", new QWidget, AppSection::caja));
        s.nav.push(new AppScaffold(s.scope, "Detalle", new QWidget, AppSection::caja));
        auto* topBar = qobject_cast<AppScaffold*>(s.nav.top())->topBar();
        auto* logout = topBar->findChild<QToolButton*>("cerrarSesion");
        QCOMPARE(logout->toolTip(), QStringLiteral("Cerrar sesión"));
        // A single click with no dialog drops all three pages and leaves one page named "login".
        QTest::mouseClick(logout, Qt::LeftButton);  // no confirmation
        QCOMPARE(s.nav.depth(), 1);
        QCOMPARE(s.nav.top()->objectName(), QStringLiteral("login"));
    }

    void topBarShowsUserRoleAndBusiness()
    {
        Shell s(hacerUsuario(true, {}));
        // The bar is built from the fake shell directly, outside any navigator.
        HomeTopBar bar(*s.shell);
        bar.show();
        QCOMPARE(bar.findChild<QLabel*>("nombreUsuario")->text(), QStringLiteral("Ana Gómez"));
        QCOMPARE(bar.findChild<QLabel*>("rolUsuario")->text(), QStringLiteral("Dueño"));
        QCOMPARE(bar.findChild<QLabel*>("nombreComercio")->text(), QStringLiteral("Gimnasio Centro"));
        auto indicator = new QLabel("sync");
        // setSyncIndicator reparents the label into the child widget named "syncSlot".
        bar.setSyncIndicator(indicator);
        QCOMPARE(indicator->parentWidget()->objectName(), QStringLiteral("syncSlot"));
        // No role: the role line is hidden.
        s.shell->setUser(hacerUsuario(false, {}));
        // The new user is a non-owner with no roles, and the bar hides the role label once setUser
        // runs.
        QVERIFY(bar.findChild<QLabel*>("rolUsuario")->isHidden());
    }

    void snackBarShowsOneAtATimeAndOnlyForShownScreens()
    {
        // The snack bar is attached to the top-level window rather than to the screen, so actual
        // is looked up on the window.
        QWidget window;
        window.resize(800, 600);
        auto* screen = new QWidget(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The second call replaces the first, so actual returns the newest label.
        snack_bar::mostrar(screen, "uno");
        snack_bar::mostrar(screen, "dos");
        QCOMPARE(snack_bar::actual(&window)->text(), QStringLiteral("dos"));
        // The old label goes away only after events run, so the count is retried until a single
        // label is left.
        QTRY_COMPARE(window.findChildren<QLabel*>().size(), 1);
        QLabel* label = snack_bar::actual(&window);
        // The label lies inside the window and in its lower half.
        QVERIFY(label->geometry().bottom() < window.height());
        QVERIFY(label->y() > window.height() / 2);

        // Once the screen is hidden, showing a message on it does nothing and "dos" remains
        // current.
        screen->hide();
        snack_bar::mostrar(screen, "tres");
        QCOMPARE(snack_bar::actual(&window)->text(), QStringLiteral("dos"));
        // Only the call itself is run with a null screen; nothing is asserted about what it does.
        snack_bar::mostrar(nullptr, "cuatro");
        QCOMPARE(snack_bar::kDuracionMs, 4000);
    }

    void contractGateBlocksInputBeneath()
    {
        // An owner with a pending contract version "1.0" makes the gate block.
        Shell s(hacerUsuario(true, {}, QString("1.0")));
        auto* content = new QWidget;
        auto* button = new QPushButton("Tocar", content);
        ContratoGate gate(*s.shell, content);
        gate.resize(800, 600);
        gate.show();
        QVERIFY(gate.bloqueando());
        // The overlay's object name is "contrato:" followed by the pending version.
        QCOMPARE(gate.overlay()->objectName(), QStringLiteral("contrato:1.0"));
        QSignalSpy clicks(button, &QPushButton::clicked);
        // Neither a click nor the space key reaches the button beneath the overlay, and the button
        // cannot take focus.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicks.count(), 0);
        button->setFocus();
        QVERIFY(!button->hasFocus());

        // Once the contract is no longer pending the gate lifts, and the same click now reaches
        // the button.
        s.shell->setUser(hacerUsuario(true, {}));
        QVERIFY(!gate.bloqueando());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);

        // A non-owner with a pending contract is not blocked, so in these cases the gate only
        // blocks the owner.
        s.shell->setUser(hacerUsuario(false, {}, QString("1.0")));
        QVERIFY(!gate.bloqueando());
    }

    void navigatorStack()
    {
        Navigator nav;
        // QPointer turns null when its widget is deleted, which is how the deletions of pages are
        // checked below.
        QPointer<QWidget> a = new QWidget, b = new QWidget, c = new QWidget, d = new QWidget;
        nav.push(a);
        nav.push(b);
        nav.push(c);
        // Pages above a are removed until the predicate matches a, which stays; then d is pushed,
        // giving [a, d].
        nav.pushAndRemoveUntil(d, [&](QWidget* w) { return w == a; });
        QCOMPARE(nav.pages(), (QList<QWidget*>{a, d}));
        nav.pop();
        QCOMPARE(nav.top(), a.data());
        // Popping the only page left does nothing, so the depth stays 1.
        nav.pop();  // the last page stays
        QCOMPARE(nav.depth(), 1);
        // The removed pages b and c and the popped d are all deleted; their deletion is deferred,
        // hence QTRY.
        QTRY_VERIFY(b.isNull() && c.isNull() && d.isNull());
        // Navigator::of finds the navigator that holds a given page.
        QCOMPARE(Navigator::of(a), &nav);
    }
};

static RegisterTest<TestNavegacion> registerTestNavegacion;
#include "test_navegacion.moc"
