// The sales screens over the scripted server: the dashboard's panels and
// arrangements, the latest choice winning, the sale detail with its gating,
// the annulment, the credit note form with what is left to return, the
// credit notes list, the links from the Point charges and the customer's
// history, and sign-out.

#include "core/navigation/navigator.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "providers/ventas_providers.h"
#include "screens/clientes/cliente_detail_screen.h"
#include "screens/notas_credito/nota_credito_form_screen.h"
#include "screens/notas_credito/notas_credito_list_screen.h"
#include "screens/ventas/point_cobros_screen.h"
#include "screens/ventas/venta_detail_screen.h"
#include "screens/ventas/ventas_list_screen.h"
#include "screens/ventas/widgets/anular_venta_dialog.h"
#include "screens/ventas/widgets/tendencia_ventas.h"
#include "screens/ventas/widgets/ventas_paneles.h"
#include "services/ventas_repository.h"
#include "support/coro_test.h"
#include "support/fake_shell.h"
#include "support/pantallas_fixture.h"
#include "support/sync_de_prueba.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// The permission that, in the data rows of accionesSegunPermisoYEstado, lets a non-owner see the
// credit note and annul buttons; an employee holding only other sales permissions does not see
// them.
const QString kPermiso = QStringLiteral("ingresar_devoluciones");

// Builds one sale line whose subtotal is always cantidad times precio. Amounts are in cents, as
// the screens show them: item("vi-1", …, 3, 1500) gives subtotal 4500, which the detail prints as
// "$45.00".
QJsonObject item(const QString& id, const QString& descripcion, qint64 cantidad, qint64 precio)
{
    return QJsonObject{{"id", id},
                       {"articulo", QJsonObject{{"descripcion", descripcion}}},
                       {"cantidad", cantidad},
                       {"precio_unitario", precio},
                       {"subtotal", cantidad * precio}};
}

// The sale every test reuses. It has two lines, 3 x 1500 and 1 x 1500, so the subtotal is 6000; a
// discount of 300 leaves a total of 5700, shown as "$57.00". The totals are fixed and do not
// follow the items, so a caller that changes items must also change these fields.
QJsonObject venta(const QString& id, qint64 numero, const QString& estado = QStringLiteral("completada"))
{
    QJsonObject v{{"id", id},
                  {"numero", numero},
                  {"total", 5700},
                  {"subtotal", 6000},
                  {"descuento", 300},
                  {"forma_pago", "efectivo"},
                  {"tipo_comprobante", "X"},
                  {"estado", estado},
                  {"created_at", "2026-03-02T14:05:00"},
                  {"vendedor", QJsonObject{{"name", "Lucía Fernández"}}},
                  {"cliente", QJsonObject{{"nombre", "Ana Gómez"}}},
                  {"items", QJsonArray{item("vi-1", "Agua mineral", 3, 1500), item("vi-2", "Barra", 1, 1500)}}};
    // Only an annulled sale carries a reason, which the detail shows after "Motivo de anulación:
    // "; any other state leaves the key out.
    if (estado == QLatin1String("anulada")) v.insert("motivo_anulacion", "Error de carga");
    return v;
}

// A credit note on sale v-1 (number 40) with a single returned line of `cantidad` units of
// `ventaItemId` at 1500 each. The total is passed in and not derived from the line, so a note can
// total 1425 while its line subtotal is 1500. The form reads the returned cantidad per
// venta_item_id to work out what is still available.
QJsonObject nota(const QString& id, qint64 numero, const QString& ventaItemId, qint64 cantidad, qint64 total)
{
    return QJsonObject{{"id", id},
                       {"numero", numero},
                       {"total", total},
                       {"motivo", "Vino abierta"},
                       {"created_at", "2026-03-02T15:00:00"},
                       {"venta", QJsonObject{{"id", "v-1"}, {"numero", 40}}},
                       {"items",
                        QJsonArray{QJsonObject{{"venta_item_id", ventaItemId},
                                               {"articulo", QJsonObject{{"descripcion", "Agua mineral"}}},
                                               {"cantidad", cantidad},
                                               {"precio_unitario", 1500},
                                               {"subtotal", cantidad * 1500}}}}};
}

// A period's figures where cash takes the whole total and card and current account are zero. The
// panel therefore shows just those three breakdown rows unless a test adds another method.
QJsonObject periodo(qint64 total, qint64 cantidad)
{
    return QJsonObject{
        {"total", total}, {"cantidad", cantidad}, {"efectivo", total}, {"tarjeta", 0}, {"cuenta_corriente", 0}};
}

// Takes the reply by value, sets a delay and returns the copy, so the scripted server answers
// late. Tests use this to hold a request in flight while they check busy or disabled states, or to
// make an earlier request answer after a later one.
ScriptedReply demorada(ScriptedReply r, int ms)
{
    r.delayMs = ms;
    return r;
}

// Wraps rows as a single-page paginated body whose "total" is the row count, so lists see one page
// and never ask for a second.
QJsonObject paginaDe(const QJsonArray& data)
{
    return QJsonObject{{"data", data}, {"current_page", 1}, {"last_page", 1}, {"total", data.size()}};
}

// Each test builds its own fixture, so servers, navigators and sessions are never shared between
// tests. By default the user is usuarioCon(true, {}); in accionesSegunPermisoYEstado the first
// argument is the owner flag, so the default user is an owner with no extra permissions.
struct Pantallas : PantallasFixture {
    // A default member initializer runs after the base fixture's constructor, so `scope` already
    // exists when SyncDePrueba is installed in it.
    std::shared_ptr<SyncDePrueba> sync = instalarSyncDePrueba(scope);

    explicit Pantallas(std::optional<UserModel> user = usuarioCon(true, {}))
        : PantallasFixture(std::move(user), ConBase::si)
    {
    }
    // The dashboard's four calls answered.
    void tablero(const QJsonArray& ventas = {})
    {
        // Each panel's route is answered with `always`, so every reload (F5, or a refresh after
        // annulling) gets the same body. The four periods start at zero so that a test can
        // override only the figures it checks.
        server.always("GET", "/ventas", ScriptedReply::json(200, paginaDe(ventas)));
        server.always("GET", "/ventas/estadisticas",
                      ScriptedReply::json(200,
                                          QJsonObject{{"hoy", periodo(0, 0)},
                                                      {"semana", periodo(0, 0)},
                                                      {"mes", periodo(0, 0)},
                                                      {"anio", periodo(0, 0)}}));
        server.always("GET", "/ventas/estadisticas-mensuales",
                      ScriptedReply::json(200, QJsonObject{{"meses", QJsonArray{}}}));
        server.always("GET", "/ventas/productos-mas-vendidos",
                      ScriptedReply::json(200, QJsonObject{{"productos", QJsonArray{}}}));
    }
    // Scripts both the sale and its notes under the sale's own id, then opens the screen. Because
    // both use `always`, a test that needs a changed sale later must script the route again before
    // the screen reads it.
    VentaDetailScreen* detalle(const QJsonObject& v, const QJsonArray& notas = {})
    {
        server.always("GET", "/ventas/" + v.value("id").toString(), ScriptedReply::json(200, v));
        server.always("GET", "/ventas/" + v.value("id").toString() + "/notas-credito", ScriptedReply::json(200, notas));
        auto* s = abrir(new VentaDetailScreen(scope, v.value("id").toString()));
        return s;
    }
};

// Looks up a widget by object name; an empty name matches the first child of that type, as in the
// ranking's QStackedWidget.
template <class W> W* hijo(QWidget* w, const QString& nombre)
{
    return w->findChild<W*>(nombre);
}

// Returns an empty string when no QLabel has that name. A comparison with QString() therefore also
// passes when the widget is missing or is not a label, as with "periodoAnio", which names a
// QFrame.
QString texto(QWidget* w, const QString& nombre)
{
    QLabel* l = w->findChild<QLabel*>(nombre);
    return l ? l->text() : QString();
}

// The credit note form takes an already parsed sale model and does not fetch the sale itself; it
// only requests the sale's notes.
VentaModel ventaModelo(const QJsonObject& json)
{
    return VentaModel::fromJson(json);
}

}  // namespace

// Each slot is a separate scenario driven through the scripted server. QTRY_* macros spin the
// event loop until the asynchronous replies have been applied.
class TestVentasScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- the dashboard ----------------------------------------------------

    void alturasDeLaTendencia()
    {
        // Heights are relative to the largest month: 50000/100000 = 0.5. Any bar below 0.02 is
        // raised to 0.02, so zero months and an all-zero series still show a sliver, and 1/100000
        // also becomes 0.02.
        QCOMPARE(TendenciaVentas::alturas({0, 50000, 100000}), (QList<double>{0.02, 0.5, 1.0}));
        QCOMPARE(TendenciaVentas::alturas({0, 0, 0}), (QList<double>{0.02, 0.02, 0.02}));
        QCOMPARE(TendenciaVentas::alturas({1, 100000}), (QList<double>{0.02, 1.0}));
        // Zero gets no label. Amounts in cents are rounded to whole units: 12345650 is 123456.50,
        // printed as "$123457".
        QCOMPARE(TendenciaVentas::etiquetaMonto(0), QString());
        QCOMPARE(TendenciaVentas::etiquetaMonto(12345650), QStringLiteral("$123457"));
        // Month numbers run from 1 to 12 and map to three-letter Spanish abbreviations.
        QCOMPARE(TendenciaVentas::nombreCorto(1), QStringLiteral("Ene"));
        QCOMPARE(TendenciaVentas::nombreCorto(12), QStringLiteral("Dic"));

        TendenciaVentas t;
        // Each entry is year, month, total and count. The reference date's month marks its bar as
        // current, here the middle one. Totals are cents, so 50000 reads "$500" in the accessible
        // name.
        t.setMeses({{2026, 2, 0, 0}, {2026, 3, 50000, 2}, {2026, 4, 100000, 4}}, QDate(2026, 3, 15));
        const QList<BarraMes*> barras = t.findChildren<BarraMes*>();
        QCOMPARE(barras.size(), 3);
        QCOMPARE(barras[0]->altura(), 0.02);
        QCOMPARE(barras[1]->altura(), 0.5);
        QVERIFY(barras[1]->actual());
        QVERIFY(!barras[0]->actual() && !barras[2]->actual());
        QCOMPARE(barras[1]->accessibleName(), QStringLiteral("Mar 2026: $500"));
        QCOMPARE(barras[0]->accessibleName(), QStringLiteral("Feb 2026: $0"));
    }

    void tarjetasDeEstadisticas()
    {
        // The breakdown always lists cash, card and current account, even at zero. Transfer and
        // the payment-service methods are appended after them once they carry amounts. The
        // unregistered Point line puts its count in the label: mercadoPagoSinRegistrarCantidad 7
        // gives "Point sin venta (7)".
        VentaResumenPeriodo p;
        p.efectivo = 100;
        using Fila = EstadisticasVentasPanel::Fila;
        QCOMPARE(EstadisticasVentasPanel::desglose(p),
                 (QList<Fila>{{"Efectivo", 100}, {"Tarjeta", 0}, {"Cta. cte.", 0}}));
        p.transferencia = 1;
        p.mercadoPagoDirecto = 2;
        p.mercadoPago = 3;
        p.mercadoPagoSinRegistrar = 4;
        p.mercadoPagoSinRegistrarCantidad = 7;
        // Field-to-label mapping: mercadoPagoDirecto is shown as "Mercado Pago" and mercadoPago as
        // "Cobrado con Point".
        QCOMPARE(EstadisticasVentasPanel::desglose(p),
                 (QList<Fila>{{"Efectivo", 100},
                              {"Tarjeta", 0},
                              {"Cta. cte.", 0},
                              {"Transferencia", 1},
                              {"Mercado Pago", 2},
                              {"Cobrado con Point", 3},
                              {"Point sin venta (7)", 4}}));

        Pantallas p2;
        p2.tablero();
        QJsonObject semana = periodo(250050, 2);
        semana.insert("transferencia", 50000);
        // Scripted after tablero() and expected to take its place, since the screen shows these
        // figures and not the zero ones.
        p2.server.always("GET", "/ventas/estadisticas",
                         ScriptedReply::json(200,
                                             QJsonObject{{"hoy", periodo(150000, 1)},
                                                         {"semana", semana},
                                                         {"mes", periodo(0, 0)},
                                                         {"anio", periodo(0, 0)}}));
        auto* s = p2.abrir(new VentasListScreen(p2.scope));
        // Waits for the statistics reply, because the period cards only exist once the first load
        // has arrived.
        QTRY_VERIFY(s->findChild<QFrame*>("periodoHoy"));
        QFrame* hoy = s->findChild<QFrame*>("periodoHoy");
        QFrame* sem = s->findChild<QFrame*>("periodoSemana");
        // The count label uses the singular for 1 and the plural otherwise. The total is in cents:
        // 150000 is "$1500.00".
        QCOMPARE(texto(hoy, "cantidadPeriodo"), QStringLiteral("1 venta"));
        QCOMPARE(texto(hoy, "totalPeriodo"), QStringLiteral("$1500.00"));
        QCOMPARE(texto(sem, "cantidadPeriodo"), QStringLiteral("2 ventas"));
        // "Today" has only cash set, so it gets exactly the three fixed rows. The week adds a
        // transfer, which becomes row index 3: 50000 cents, shown as "$500.00".
        QCOMPARE(hoy->findChildren<QLabel*>(QRegularExpression("^desgloseEtiqueta")).size(), 3);
        QCOMPARE(texto(sem, "desgloseEtiqueta3"), QStringLiteral("Transferencia"));
        QCOMPARE(texto(sem, "desgloseMonto3"), QStringLiteral("$500.00"));
        // This passes because texto finds no QLabel called "periodoAnio". The card's title is
        // checked next through its own label.
        QCOMPARE(texto(s, "periodoAnio"), QString());
        QCOMPARE(texto(s->findChild<QFrame*>("periodoAnio"), "tituloPeriodo"), QString::fromUtf8("Este año"));
    }

    // A slow answer of an earlier chip never replaces the answer of the chip chosen last.
    void rankingLentoNoPisaAlUltimo()
    {
        Pantallas p;
        p.tablero();
        // Each period gets a distinct description, so the row on screen tells which reply was
        // applied.
        const auto productos = [](const QString& d) {
            return QJsonObject{
                {"productos",
                 QJsonArray{QJsonObject{
                     {"articulo_id", "a"}, {"descripcion", d}, {"cantidad_vendida", 3}, {"total_vendido", 4500}}}}};
        };
        p.server.always("GET", "/ventas/productos-mas-vendidos?periodo=mes",
                        ScriptedReply::json(200, productos("Del mes")));
        // "Today" answers 400 ms late, so it arrives after the year reply that is requested right
        // after it.
        p.server.always("GET", "/ventas/productos-mas-vendidos?periodo=dia",
                        demorada(ScriptedReply::json(200, productos("De hoy")), 400));
        p.server.always("GET", "/ventas/productos-mas-vendidos?periodo=anio",
                        ScriptedReply::json(200, productos("Del año")));
        auto* s = p.abrir(new VentasListScreen(p.scope));
        QTRY_COMPARE(texto(s, "descripcionProducto"), QStringLiteral("Del mes"));
        // The ranking starts on the month period.
        QVERIFY(hijo<QPushButton>(s, "periodo_mes")->isChecked());
        hijo<QPushButton>(s, "periodo_dia")->click();
        // While the chosen period loads, the rows of another one are not shown.
        QCOMPARE(hijo<QStackedWidget>(s->findChild<QFrame*>("panelRanking"), QString())->currentIndex(), 0);
        hijo<QPushButton>(s, "periodo_anio")->click();
        QTRY_COMPARE(texto(s, "descripcionProducto"), QString::fromUtf8("Del año"));
        // A request answered after the slow one shows that it has arrived meanwhile.
        p.server.always("GET", "/ventas/estadisticas-mensuales",
                        demorada(ScriptedReply::json(200, QJsonObject{{"meses", QJsonArray{}}}), 700));
        runTask(ventasRepositoryProvider(p.scope).estadisticasMensuales());
        // There is one ranking request per period chosen. The count matches on path, whatever the
        // query.
        QCOMPARE(p.pedidos("/ventas/productos-mas-vendidos").size(), 3);
        QCOMPARE(texto(s, "descripcionProducto"), QString::fromUtf8("Del año"));
        QVERIFY(hijo<QPushButton>(s, "periodo_anio")->isChecked());
    }

    void operacionesFiltranYAbren()
    {
        Pantallas p;
        // One completed sale and one annulled one, so the annulled row's styling and state text
        // can be checked.
        p.tablero({venta("v-1", 40), venta("v-2", 41, "anulada")});
        auto* s = p.abrir(new VentasListScreen(p.scope));
        QTRY_VERIFY(s->findChild<QPushButton*>("venta_v-2"));
        auto* anulada = s->findChild<QPushButton*>("venta_v-2");
        // Row title and accessible name share the number and the total; the subtitle adds date,
        // payment method and, for annulled sales, the state.
        QCOMPARE(texto(anulada, "ventaTitulo"), QStringLiteral("Venta #41 · $57.00"));
        QCOMPARE(texto(anulada, "ventaDetalle"), QStringLiteral("02/03/2026 14:05 · Efectivo · Anulada"));
        QCOMPARE(anulada->accessibleName(), QStringLiteral("Venta #41 · $57.00"));
        // The icon exposes a dynamic "anulada" property, which the row's styling can select on.
        QCOMPARE(hijo<QLabel>(anulada, "iconoVenta")->property("anulada").toBool(), true);

        // Each filter chip refetches page 1. Chip 2 adds estado=anulada, and chip 0 drops the
        // filter, giving a plain "page=1" again.
        hijo<QPushButton>(s, "estado_2")->click();
        QTRY_COMPARE(p.pedidos("/ventas").size(), 2);
        QCOMPARE(p.pedidos("/ventas")[0].query, QStringLiteral("page=1"));
        QCOMPARE(p.pedidos("/ventas")[1].query, QStringLiteral("estado=anulada&page=1"));
        hijo<QPushButton>(s, "estado_0")->click();
        QTRY_COMPARE(p.pedidos("/ventas").size(), 3);
        QCOMPARE(p.pedidos("/ventas")[2].query, QStringLiteral("page=1"));

        // A row opens the sale, by keyboard too.
        p.server.always("GET", "/ventas/v-1", ScriptedReply::json(200, venta("v-1", 40)));
        // The list is rebuilt after the last reload, so the row is looked up again and not taken
        // from before the filter.
        QTRY_VERIFY(s->findChild<QPushButton*>("venta_v-1"));
        auto* fila = s->findChild<QPushButton*>("venta_v-1");
        fila->setFocus();
        // Return on a focused row opens the sale, which makes rows reachable without a mouse.
        QTest::keyClick(fila, Qt::Key_Return);
        auto* detalle = qobject_cast<VentaDetailScreen*>(p.nav.top());
        QVERIFY(detalle);
        QCOMPARE(detalle->ventaId(), QStringLiteral("v-1"));
        // Pops back to the list before its Point charges link is tried.
        p.nav.pop();

        hijo<QPushButton>(s, "cobrosConPoint")->click();
        QVERIFY(qobject_cast<PointCobrosScreen*>(p.nav.top()));
    }

    void vaciosYErrores()
    {
        Pantallas p;
        p.tablero();
        // The trend and the ranking fail while the list returns empty, so the empty message and
        // the error messages can each be told apart.
        p.server.always("GET", "/ventas/estadisticas-mensuales", ScriptedReply::json(500, QJsonObject{}));
        p.server.always("GET", "/ventas/productos-mas-vendidos", ScriptedReply::json(500, QJsonObject{}));
        auto* s = p.abrir(new VentasListScreen(p.scope));
        QTRY_COMPARE(texto(s, "mensajeVentas"), QString::fromUtf8(OperacionesPanel::kVacio));
        QTRY_COMPARE(texto(s, "mensajeRanking"), QString::fromUtf8(ProductosMasVendidosPanel::kError));
        QTRY_VERIFY(hijo<QLabel>(s, "errorTendencia")->isVisible());
        QCOMPARE(texto(s, "errorTendencia"), QStringLiteral("No pudimos cargar la tendencia."));

        // The replies are swapped, list failing and ranking empty, so that the F5 reload visibly
        // changes both panels.
        p.server.always("GET", "/ventas", ScriptedReply::json(500, QJsonObject{}));
        p.server.always("GET", "/ventas/productos-mas-vendidos",
                        ScriptedReply::json(200, QJsonObject{{"productos", QJsonArray{}}}));
        // F5 reloads the four panels.
        QTest::keyClick(s, Qt::Key_F5);
        QTRY_COMPARE(texto(s, "mensajeVentas"), QString::fromUtf8(OperacionesPanel::kError));
        QTRY_COMPARE(texto(s, "mensajeRanking"), QString::fromUtf8(ProductosMasVendidosPanel::kVacio));
        // Two statistics reads, the first load and the F5 reload, show that F5 reloads every panel
        // and not only the ones that failed.
        QCOMPARE(p.pedidos("/ventas/estadisticas").size(), 2);
        QCOMPARE(p.pedidos("/ventas/estadisticas-mensuales").size(), 2);
        QCOMPARE(hijo<QToolButton>(s, "actualizar")->accessibleName(), QStringLiteral("Actualizar"));
    }

    void anchoYAngosto()
    {
        Pantallas p;
        p.tablero();
        auto* s = p.abrir(new VentasListScreen(p.scope));
        // The fixture's default size gives the wide arrangement, with the ranking panel visible.
        QVERIFY(s->disposicionAncha());
        QWidget* ranking = s->findChild<QFrame*>("panelRanking");
        QVERIFY(ranking->isVisible());
        p.nav.resize(800, 1000);
        // At 800 wide the screen switches to the narrow arrangement. There the ranking and the
        // trend take fixed heights of 320 and 220, and the operations panel takes 60% of the
        // screen's height, truncated to int.
        QTRY_VERIFY(!s->disposicionAncha());
        QCOMPARE(ranking->height(), 320);
        QCOMPARE(s->findChild<QFrame*>("panelTendencia")->height(), 220);
        QCOMPARE(s->findChild<QFrame*>("panelOperaciones")->height(), int(s->height() * 0.6));
        p.nav.resize(1200, 900);
        QTRY_VERIFY(s->disposicionAncha());
        // Back to wide, the trend is no longer held at its narrow height.
        QTRY_VERIFY(s->findChild<QFrame*>("panelTendencia")->height() != 220);
    }

    // ---- the detail -------------------------------------------------------

    void detalleCompleto()
    {
        Pantallas p;
        QJsonObject v = venta("v-1", 40);
        // An approved Point charge on the sale adds the "Cobrada con Mercado Pago" line.
        v.insert("point_cobro", QJsonObject{{"estado", "aprobado"}});
        auto* s = p.detalle(v, QJsonArray{nota("nc-1", 5, "vi-1", 1, 1425)});
        QTRY_COMPARE(texto(s, "ventaNumero"), QStringLiteral("Venta #40"));
        QCOMPARE(texto(s, "tituloPantalla"), QStringLiteral("Detalle de venta"));
        QCOMPARE(texto(s, "ventaFecha"), QStringLiteral("02/03/2026 14:05"));
        QCOMPARE(texto(s, "ventaVendedor"), QStringLiteral("Vendedor: Lucía Fernández"));
        QCOMPARE(texto(s, "ventaCliente"), QStringLiteral("Cliente: Ana Gómez"));
        QCOMPARE(texto(s, "ventaFormaPago"), QStringLiteral("Forma de pago: Efectivo"));
        QCOMPARE(texto(s, "ventaCobradaPoint"), QStringLiteral("Cobrada con Mercado Pago"));
        QVERIFY(!s->findChild<QLabel*>("chipAnulada"));
        // Line amounts come from cents: 3 x 1500 is "3 x $15.00", and the subtotal 4500 is
        // "$45.00".
        QCOMPARE(texto(hijo<QWidget>(s, "item0"), "itemCantidad"), QStringLiteral("3 x $15.00"));
        QCOMPARE(texto(hijo<QWidget>(s, "item0"), "itemMonto"), QStringLiteral("$45.00"));
        QCOMPARE(hijo<QWidget>(s, "filaSubtotal")->accessibleName(), QStringLiteral("Subtotal $60.00"));
        // The discount is shown as a negative amount, $-3.00 from 300. Subtotal 6000 and total
        // 5700 read $60.00 and $57.00.
        QCOMPARE(hijo<QWidget>(s, "filaDescuento")->accessibleName(), QStringLiteral("Descuento $-3.00"));
        QCOMPARE(hijo<QWidget>(s, "filaTotal")->accessibleName(), QStringLiteral("Total $57.00"));
        QTRY_VERIFY(s->findChild<QWidget*>("nota_nc-1"));
        // A note's row carries its number, reason and total, negated: 1425 is "-$14.25".
        QCOMPARE(hijo<QWidget>(s, "nota_nc-1")->accessibleName(), QString::fromUtf8("NC #5 — Vino abierta -$14.25"));
        // The invoice section sits inside the sale block and not as a separate top-level section.
        QCOMPARE(hijo<QWidget>(s, "facturaSeccion")->parentWidget()->objectName(), QStringLiteral("ventaBloque"));

        // Annulled: the chip and the reason; no discount row at 0.
        Pantallas q;
        QJsonObject a = venta("v-2", 41, "anulada");
        // A discount of 0 removes the discount row. With no notes scripted, the notes title is
        // absent too.
        a.insert("descuento", 0);
        auto* t = q.detalle(a);
        QTRY_COMPARE(texto(t, "chipAnulada"), QStringLiteral("Anulada"));
        QCOMPARE(texto(t, "ventaMotivoAnulacion"), QString::fromUtf8("Motivo de anulación: Error de carga"));
        QVERIFY(!t->findChild<QWidget*>("filaDescuento"));
        QVERIFY(!t->findChild<QLabel*>("tituloNotas"));
    }

    void detalleConError()
    {
        Pantallas p;
        p.server.always("GET", "/ventas/v-9",
                        ScriptedReply::json(404, QJsonObject{{"message", "No encontramos la venta."}}));
        auto* s = p.abrir(new VentaDetailScreen(p.scope, "v-9"));
        // The server's message is shown after "Error: ". With no sale loaded, the annul action
        // stays hidden.
        QTRY_COMPARE(texto(s, "ventaError"), QStringLiteral("Error: No encontramos la venta."));
        QVERIFY(!hijo<QToolButton>(s, "anularVenta")->isVisible());
    }

    void accionesSegunPermisoYEstado_data()
    {
        QTest::addColumn<bool>("dueno");
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("visibles");
        // Rule the rows cover: the actions show for the owner or an employee with kPermiso, and
        // never on an annulled sale, even for the owner.
        QTest::newRow("owner") << true << QStringList{} << "completada" << true;
        QTest::newRow("employee with the permission") << false << QStringList{kPermiso} << "completada" << true;
        QTest::newRow("employee without it")
            << false << QStringList{"consultar_ventas", "ingresar_ventas"} << "completada" << false;
        QTest::newRow("annulled sale, owner") << true << QStringList{} << "anulada" << false;
    }
    void accionesSegunPermisoYEstado()
    {
        QFETCH(bool, dueno);
        QFETCH(QStringList, permisos);
        QFETCH(QString, estado);
        QFETCH(bool, visibles);
        Pantallas p(usuarioCon(dueno, permisos));
        auto* s = p.detalle(venta("v-1", 40, estado));
        QTRY_COMPARE(texto(s, "ventaNumero"), QStringLiteral("Venta #40"));
        // Both actions follow the same rule, and each one's accessible name equals its tooltip, so
        // screen readers announce the same text.
        for (const char* nombre : {"notaCredito", "anularVenta"}) {
            QToolButton* b = hijo<QToolButton>(s, nombre);
            QCOMPARE(b->isVisible(), visibles);
            QCOMPARE(b->accessibleName(), b->toolTip());
        }
        QCOMPARE(hijo<QToolButton>(s, "notaCredito")->toolTip(), QString::fromUtf8("Nota de crédito"));
        QCOMPARE(hijo<QToolButton>(s, "anularVenta")->toolTip(), QStringLiteral("Anular venta"));
    }

    void anular()
    {
        Pantallas p;
        // The dashboard below the detail: its figures follow the annulment.
        p.tablero();
        // The dashboard is opened under the detail and its first statistics load is awaited. That
        // makes the later count of 2 mean exactly one reload caused by the annulment.
        p.abrir(new VentasListScreen(p.scope));
        QTRY_COMPARE(p.pedidos("/ventas/estadisticas").size(), 1);
        auto* s = p.detalle(venta("v-1", 40));
        QTRY_COMPARE(texto(s, "ventaNumero"), QStringLiteral("Venta #40"));
        QToolButton* anular = hijo<QToolButton>(s, "anularVenta");

        // A reason made of blanks, and "Cancelar" by Esc: nothing is sent.
        anular->click();
        QTRY_VERIFY(s->findChild<AnularVentaDialog*>());
        auto* d = s->findChild<AnularVentaDialog*>();
        QLineEdit* motivo = hijo<QLineEdit>(d, "motivoAnulacion");
        // The dialog puts focus on the reason field when it opens, so typing goes straight in.
        QTRY_VERIFY(motivo->hasFocus());
        // A reason made only of spaces submitted with Return closes the dialog. The check at the
        // end of this block shows no request was sent.
        QTest::keyClicks(motivo, "   ");
        QTest::keyClick(motivo, Qt::Key_Return);
        QTRY_VERIFY(!d->isVisible());
        anular->click();
        QTRY_VERIFY(s->findChild<AnularVentaDialog*>() && s->findChild<AnularVentaDialog*>()->isVisible());
        d = s->findChild<AnularVentaDialog*>();
        QTest::keyClicks(hijo<QLineEdit>(d, "motivoAnulacion"), "Error");
        // Esc cancels even with text typed.
        QTest::keyClick(hijo<QLineEdit>(d, "motivoAnulacion"), Qt::Key_Escape);
        QTRY_VERIFY(!d->isVisible());
        QVERIFY(p.pedidos("/ventas/v-1/anular").isEmpty());

        // Refused: the server's reason, the screen as it was.
        p.server.enqueue("POST", "/ventas/v-1/anular",
                         ScriptedReply::json(422, QJsonObject{{"message", "La venta ya está anulada."}}));
        anular->click();
        QTRY_VERIFY(s->findChild<AnularVentaDialog*>() && s->findChild<AnularVentaDialog*>()->isVisible());
        d = s->findChild<AnularVentaDialog*>();
        // The reason is trimmed before sending: "  Error de carga " becomes {"motivo": "Error de
        // carga"}.
        QTest::keyClicks(hijo<QLineEdit>(d, "motivoAnulacion"), "  Error de carga ");
        QTest::keyClick(hijo<QLineEdit>(d, "motivoAnulacion"), Qt::Key_Return);
        // On refusal the snack puts "No se pudo anular: " before the server's message. The buttons
        // and the loaded sale stay as they were.
        QTRY_COMPARE(p.snack(), QString::fromUtf8("No se pudo anular: La venta ya está anulada."));
        QCOMPARE(p.pedidos("/ventas/v-1/anular")[0].json().toObject(), (QJsonObject{{"motivo", "Error de carga"}}));
        QVERIFY(anular->isVisible() && anular->isEnabled());
        QCOMPARE(texto(s, "ventaNumero"), QStringLiteral("Venta #40"));

        // Accepted: disabled while it runs, then the sale reloaded annulled.
        p.server.enqueue("POST", "/ventas/v-1/anular",
                         demorada(ScriptedReply::json(200, venta("v-1", 40, "anulada")), 200));
        // From now on reads return the annulled sale, so the reload after success shows the chip.
        p.server.always("GET", "/ventas/v-1", ScriptedReply::json(200, venta("v-1", 40, "anulada")));
        // Counting reads first lets the test prove the screen re-reads the sale exactly once.
        const int lecturas = p.pedidos("/ventas/v-1").size();
        anular->click();
        QTRY_VERIFY(s->findChild<AnularVentaDialog*>() && s->findChild<AnularVentaDialog*>()->isVisible());
        d = s->findChild<AnularVentaDialog*>();
        QTest::keyClicks(hijo<QLineEdit>(d, "motivoAnulacion"), "Error de carga");
        hijo<QPushButton>(d, "confirmarAnulacion")->click();
        QTRY_VERIFY(!anular->isEnabled());
        QVERIFY(!hijo<QToolButton>(s, "notaCredito")->isEnabled());
        QTRY_COMPARE(p.snack(), QStringLiteral("Venta anulada"));
        QTRY_COMPARE(texto(s, "chipAnulada"), QStringLiteral("Anulada"));
        QCOMPARE(p.pedidos("/ventas/v-1").size(), lecturas + 1);
        // Once the sale is annulled, both actions hide, following the state rule checked above.
        QVERIFY(!anular->isVisible());
        QVERIFY(!hijo<QToolButton>(s, "notaCredito")->isVisible());
        // Stock and cash moved: the list, the figures and the cash state reload.
        for (const char* ruta :
             {"/ventas", "/ventas/estadisticas", "/ventas/estadisticas-mensuales", "/ventas/productos-mas-vendidos"})
            QTRY_COMPARE(p.pedidos(QString::fromLatin1(ruta)).size(), 2);
        // The cash state is also requested after an annulment.
        QTRY_VERIFY(!p.pedidos("/caja/actual").isEmpty());
    }

    void alCerrarSesionNoQuedaNadaDeLaVenta()
    {
        Pantallas p;
        auto* s = p.detalle(venta("v-1", 40));
        QTRY_COMPARE(texto(s, "ventaNumero"), QStringLiteral("Venta #40"));
        // QPointer becomes null when the screen is destroyed, so the test can check destruction
        // without touching a dangling pointer.
        QPointer<VentaDetailScreen> guard(s);
        p.shell->cerrarSesion();
        QTRY_COMPARE(p.nav.top()->objectName(), QStringLiteral("login"));
        // Signing out leaves only the login screen on the stack.
        QCOMPARE(p.nav.depth(), 1);
        // QTRY allows the destruction to happen later in the event loop and not at once.
        QTRY_VERIFY(!guard);

        Pantallas q;
        q.server.always("GET", "/notas-credito", ScriptedReply::json(200, paginaDe({nota("nc-1", 5, "vi-1", 1, 100)})));
        QPointer<NotasCreditoListScreen> lista = q.abrir(new NotasCreditoListScreen(q.scope));
        QTRY_VERIFY(lista->findChild<QWidget*>("nota_nc-1"));
        q.shell->cerrarSesion();
        QTRY_COMPARE(q.nav.top()->objectName(), QStringLiteral("login"));
        QTRY_VERIFY(!lista);
    }

    // ---- the credit note form ---------------------------------------------

    void disponiblesYTopeDelMas()
    {
        Pantallas p;
        const QJsonObject v = venta("v-1", 40);
        // An earlier note already returned 1 unit of vi-1, so 2 of the 3 sold remain available.
        p.server.always("GET", "/ventas/v-1/notas-credito",
                        ScriptedReply::json(200, QJsonArray{nota("nc-1", 5, "vi-1", 1, 1425)}));
        auto* f = p.abrir(new NotaCreditoFormScreen(p.scope, ventaModelo(v)));
        QCOMPARE(texto(f, "tituloPantalla"), QString::fromUtf8("Nota de crédito — venta #40"));
        QFrame* agua = f->findChild<QFrame*>("linea0");
        QFrame* barra = f->findChild<QFrame*>("linea1");
        QTRY_COMPARE(texto(agua, "vendidos"), QStringLiteral("Vendidos: 3 · Disponibles: 2"));
        // A line with nothing returned shows only the sold count.
        QCOMPARE(texto(barra, "vendidos"), QStringLiteral("Vendidos: 1"));
        QPushButton* mas = hijo<QPushButton>(agua, "sumar");
        QPushButton* menos = hijo<QPushButton>(agua, "restar");
        QCOMPARE(mas->accessibleName(), QStringLiteral("Sumar Agua mineral"));
        QCOMPARE(menos->accessibleName(), QStringLiteral("Restar Agua mineral"));
        // Minus starts disabled because the quantity is 0 and cannot go below it.
        QVERIFY(!menos->isEnabled());
        // By keyboard: Space presses the focused button.
        mas->setFocus();
        QTest::keyClick(mas, Qt::Key_Space);
        QTest::keyClick(mas, Qt::Key_Space);
        QCOMPARE(texto(agua, "cantidad"), QStringLiteral("2"));
        // At the cap of 2, plus is disabled and focus ends on minus. A further click on the
        // disabled plus changes nothing.
        QVERIFY(!mas->isEnabled());
        QVERIFY(menos->isEnabled());
        QVERIFY(menos->hasFocus());
        mas->click();
        QCOMPARE(texto(agua, "cantidad"), QStringLiteral("2"));
        // Quantities come back for every line in order, including lines at 0.
        QCOMPARE(f->cantidades(), (QList<NotaCreditoItemDraft>{{"vi-1", 2}, {"vi-2", 0}}));
    }

    void lasElegidasAntesDeLasNotasSeBajan()
    {
        Pantallas p;
        p.server.always("GET", "/ventas/v-1/notas-credito",
                        demorada(ScriptedReply::json(200, QJsonArray{nota("nc-1", 5, "vi-1", 1, 1425)}), 300));
        auto* f = p.abrir(new NotaCreditoFormScreen(p.scope, ventaModelo(venta("v-1", 40))));
        QFrame* agua = f->findChild<QFrame*>("linea0");
        QPushButton* mas = hijo<QPushButton>(agua, "sumar");
        // Before the notes arrive the whole line is available.
        for (int i = 0; i < 3; ++i) mas->click();
        QCOMPARE(texto(agua, "cantidad"), QStringLiteral("3"));
        QCOMPARE(texto(agua, "vendidos"), QStringLiteral("Vendidos: 3"));
        QTRY_COMPARE(texto(agua, "vendidos"), QStringLiteral("Vendidos: 3 · Disponibles: 2"));
        // When the notes report 1 already returned, a chosen 3 is lowered to the new cap of 2 and
        // plus disables.
        QCOMPARE(texto(agua, "cantidad"), QStringLiteral("2"));
        QVERIFY(!mas->isEnabled());
        QCOMPARE(f->cantidades().value(0).cantidad, 2);
    }

    void chequeosAntesDeCualquierPedido()
    {
        Pantallas p;
        p.server.always("GET", "/ventas/v-1/notas-credito", ScriptedReply::json(200, QJsonArray{}));
        auto* f = p.abrir(new NotaCreditoFormScreen(p.scope, ventaModelo(venta("v-1", 40))));
        QLineEdit* motivo = hijo<QLineEdit>(f, "motivoDevolucion");
        QTest::keyClicks(motivo, "Rota");
        // With a reason but no quantity, the quantity message appears.
        hijo<QPushButton>(f, "generarNotaCredito")->click();
        QTRY_COMPARE(p.snack(), QString::fromUtf8("Indicá al menos una cantidad a devolver"));
        hijo<QPushButton>(f->findChild<QFrame*>("linea1"), "sumar")->click();
        motivo->setText("   ");
        // Return in the reason field submits. A quantity with a blank reason gives the reason
        // message. Neither attempt sends a POST, and the form stays on top.
        QTest::keyClick(motivo, Qt::Key_Return);
        QTRY_COMPARE(p.snack(), QString::fromUtf8("Contá el motivo de la devolución"));
        QVERIFY(p.pedidos("/ventas/v-1/notas-credito", "POST").isEmpty());
        QCOMPARE(p.nav.top(), f);
    }

    void generarFallaYLuegoSale()
    {
        Pantallas p;
        p.server.always("GET", "/ventas/v-1", ScriptedReply::json(200, venta("v-1", 40)));
        p.server.always("GET", "/ventas/v-1/notas-credito", ScriptedReply::json(200, QJsonArray{}));
        auto* s = p.abrir(new VentaDetailScreen(p.scope, "v-1"));
        QTRY_COMPARE(texto(s, "ventaNumero"), QStringLiteral("Venta #40"));
        // The detail's credit note action pushes the form for the loaded sale.
        hijo<QToolButton>(s, "notaCredito")->click();
        auto* f = qobject_cast<NotaCreditoFormScreen*>(p.nav.top());
        QVERIFY(f);
        QCOMPARE(f->findChild<QLabel*>("indicacion")->text(),
                 QString::fromUtf8("Elegí cuánto devolver de cada artículo:"));
        QFrame* agua = f->findChild<QFrame*>("linea0");
        // Waits until the first line accepts additions before choosing quantities.
        QTRY_VERIFY(hijo<QPushButton>(agua, "sumar")->isEnabled());
        hijo<QPushButton>(agua, "sumar")->click();
        hijo<QPushButton>(agua, "sumar")->click();
        QTest::keyClicks(hijo<QLineEdit>(f, "motivoDevolucion"), " Vino abierta ");

        p.server.enqueue(
            "POST", "/ventas/v-1/notas-credito",
            ScriptedReply::json(422,
                                QJsonObject{{"message", "De «Agua mineral» se pueden devolver hasta 1 (pediste 2)."}}));
        // The refusal shows "No se pudo generar: " before the server's message. The form keeps its
        // quantities and the untrimmed reason, and the button is enabled again for a retry.
        hijo<QPushButton>(f, "generarNotaCredito")->click();
        QTRY_COMPARE(
            p.snack(),
            QString::fromUtf8("No se pudo generar: De «Agua mineral» se pueden devolver hasta 1 (pediste 2)."));
        QCOMPARE(p.nav.top(), f);
        QCOMPARE(texto(agua, "cantidad"), QStringLiteral("2"));
        QCOMPARE(hijo<QLineEdit>(f, "motivoDevolucion")->text(), QStringLiteral(" Vino abierta "));
        QVERIFY(hijo<QPushButton>(f, "generarNotaCredito")->isEnabled());
        // The body carries the trimmed reason and only lines with a quantity; vi-2 at 0 is left
        // out.
        QCOMPARE(p.pedidos("/ventas/v-1/notas-credito", "POST")[0].json().toObject(),
                 (QJsonObject{{"motivo", "Vino abierta"},
                              {"items", QJsonArray{QJsonObject{{"venta_item_id", "vi-1"}, {"cantidad", 2}}}}}));

        // Saved: busy meanwhile, the sale and its notes reloaded, the form closed.
        p.server.enqueue("POST", "/ventas/v-1/notas-credito",
                         demorada(ScriptedReply::json(201, nota("nc-2", 6, "vi-1", 2, 2850)), 200));
        p.server.always("GET", "/ventas/v-1/notas-credito",
                        ScriptedReply::json(200, QJsonArray{nota("nc-2", 6, "vi-1", 2, 2850)}));
        const int lecturasVenta = p.pedidos("/ventas/v-1").size();
        const int lecturasNotas = p.pedidos("/ventas/v-1/notas-credito", "GET").size();
        hijo<QPushButton>(f, "generarNotaCredito")->click();
        // While saving, the form's button is busy and disabled, and the detail's two actions are
        // disabled too.
        QTRY_VERIFY(static_cast<PrimaryButton*>(hijo<QPushButton>(f, "generarNotaCredito"))->isBusy());
        QVERIFY(!hijo<QPushButton>(f, "generarNotaCredito")->isEnabled());
        QVERIFY(!hijo<QToolButton>(s, "notaCredito")->isEnabled());
        QVERIFY(!hijo<QToolButton>(s, "anularVenta")->isEnabled());
        // On success the form closes back to the detail. The detail re-reads the sale and its
        // notes exactly once each, shows the new note and enables its credit note action again.
        QTRY_COMPARE(p.nav.top(), s);
        QTRY_COMPARE(p.snack(), QString::fromUtf8("Nota de crédito generada"));
        QTRY_VERIFY(s->findChild<QWidget*>("nota_nc-2"));
        QCOMPARE(p.pedidos("/ventas/v-1").size(), lecturasVenta + 1);
        QCOMPARE(p.pedidos("/ventas/v-1/notas-credito", "GET").size(), lecturasNotas + 1);
        QVERIFY(hijo<QToolButton>(s, "notaCredito")->isEnabled());
    }

    // ---- the credit notes list and the links ------------------------------

    void listaDeNotas()
    {
        Pantallas p;
        // A note without sale or date, to check the placeholders the list shows for missing
        // fields.
        QJsonObject sinVenta = nota("nc-2", 6, "vi-1", 1, 100);
        sinVenta.remove("venta");
        sinVenta.remove("created_at");
        // The three enqueued replies are used in order: the first load, actualizar(), then F5.
        p.server.enqueue("GET", "/notas-credito",
                         ScriptedReply::json(200, paginaDe({nota("nc-1", 5, "vi-1", 2, 2850), sinVenta})));
        p.server.enqueue("GET", "/notas-credito", ScriptedReply::json(200, paginaDe({})));
        p.server.enqueue("GET", "/notas-credito", ScriptedReply::json(500, QJsonObject{{"message", "Falla"}}));
        auto* s = p.abrir(new NotasCreditoListScreen(p.scope));
        QTRY_VERIFY(s->findChild<QFrame*>("nota_nc-1"));
        QFrame* n1 = s->findChild<QFrame*>("nota_nc-1");
        QCOMPARE(texto(n1, "notaTitulo"), QString::fromUtf8("NC #5 — venta #40"));
        QCOMPARE(texto(n1, "notaSubtitulo"), QStringLiteral("02/03/2026 · Vino abierta"));
        // The note total is negated and in cents: 2850 is "-$28.50".
        QCOMPARE(texto(n1, "notaMonto"), QStringLiteral("-$28.50"));
        QFrame* n2 = s->findChild<QFrame*>("nota_nc-2");
        // A missing sale shows "venta #-" and a missing date shows "-".
        QCOMPARE(texto(n2, "notaTitulo"), QString::fromUtf8("NC #6 — venta #-"));
        QCOMPARE(texto(n2, "notaSubtitulo"), QStringLiteral("- · Vino abierta"));
        QCOMPARE(p.pedidos("/notas-credito")[0].query, QStringLiteral("page=1"));
        s->actualizar();
        // An empty page shows the empty-list message, and the 500 shows "Error: " followed by the
        // server's message.
        QTRY_COMPARE(texto(s, "sinNotas"), QStringLiteral("Todavía no hay notas de crédito"));
        QTest::keyClick(s, Qt::Key_F5);
        QTRY_COMPARE(texto(s, "errorNotas"), QStringLiteral("Error: Falla"));
    }

    void cobrosYHistorialDelClienteAbrenLaVenta()
    {
        Pantallas p;
        p.server.always("GET", "/ventas/v-1", ScriptedReply::json(200, venta("v-1", 40)));
        // Charge c1 is approved and linked to sale v-1; c2 is rejected and has no sale.
        p.server.always(
            "GET", "/tenant/mercadopago/cobros",
            ScriptedReply::json(
                200,
                paginaDe({QJsonObject{{"id", "c1"},
                                      {"monto", 5700},
                                      {"estado", "aprobado"},
                                      {"terminal_id", "T1"},
                                      {"venta", QJsonObject{{"id", "v-1"}, {"numero", 40}}}},
                          QJsonObject{{"id", "c2"}, {"monto", 100}, {"estado", "rechazado"}, {"terminal_id", "T1"}}})));
        auto* cobros = p.abrir(new PointCobrosScreen(p.scope));
        QTRY_VERIFY(cobros->findChild<QPushButton*>("cobro_c1"));
        // Only c1 gets a button; c2, rejected and with no sale, gets none.
        QVERIFY(!cobros->findChild<QPushButton*>("cobro_c2"));
        cobros->findChild<QPushButton*>("cobro_c1")->click();
        auto* detalle = qobject_cast<VentaDetailScreen*>(p.nav.top());
        QVERIFY(detalle);
        QCOMPARE(detalle->ventaId(), QStringLiteral("v-1"));
        // Pops the detail and the charges screen before the customer's history is tried.
        p.nav.pop();
        p.nav.pop();

        p.server.always("GET", "/clientes/c1", ScriptedReply::json(200, QJsonObject{{"id", "c1"}, {"nombre", "Ana"}}));
        p.server.always("GET", "/clientes/c1/ventas", ScriptedReply::json(200, paginaDe({venta("v-1", 40)})));
        auto* cliente = p.abrir(new ClienteDetailScreen(p.scope, "c1"));
        // A row in the customer's sales history opens that sale's detail with its id.
        QTRY_VERIFY(cliente->findChild<QPushButton*>("venta_v-1"));
        cliente->findChild<QPushButton*>("venta_v-1")->click();
        detalle = qobject_cast<VentaDetailScreen*>(p.nav.top());
        QVERIFY(detalle);
        QCOMPARE(detalle->ventaId(), QStringLiteral("v-1"));
    }
};

// Registers the class with the test runner. The .moc include is needed because Q_OBJECT is
// declared inside this .cpp file.
static RegisterTest<TestVentasScreens> registerTestVentasScreens;
#include "test_ventas_screens.moc"
