// The article screens: row texts and badge colours, permission gating, the
// live search keeping the newest answer, the form's body and validation, the
// barcode lookup outcomes and the date pickers.

#include "articulos_fixture.h"

#include "core/widgets/app_text_field.h"
#include "core/widgets/snack_bar.h"
#include "providers/articulos_providers.h"
#include "screens/articulos/articulo_detail_screen.h"
#include "screens/articulos/articulo_form_screen.h"
#include "screens/articulos/articulos_list_screen.h"
#include "screens/articulos/widgets/articulo_list_item.h"
#include "services/articulos_api_service.h"
#include "support/test_registry.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace articulos_test;

namespace {

// Negative values mean absent, so data rows can write "no minimum" or "no stock" as -1.
std::optional<qint64> opt(qint64 v)
{
    return v < 0 ? std::nullopt : std::optional<qint64>(v);
}

// Text of the snack bar currently shown on the widget, or empty when there is none.
QString snack(QWidget* w)
{
    QLabel* l = snack_bar::actual(w);
    return l ? l->text() : QString();
}

// Sets the text directly on the line edit. If the field is missing, QVERIFY2 names it and returns
// only from this helper, not from the calling test.
void escribir(QWidget* screen, const QString& campo, const QString& texto)
{
    auto* f = screen->findChild<AppTextField*>(campo);
    QVERIFY2(f, qPrintable(campo));
    f->lineEdit()->setText(texto);
}

// An Entorno plus a shown Navigator. e is declared first so the scope exists before screens on nav
// use it, and nav is destroyed before it.
struct Pantallas {
    Entorno e;
    Navigator nav;
    explicit Pantallas(QStringList permisos = {"modificar_articulos"}) : e(std::move(permisos))
    {
        // Shown at a fixed size so visibility checks and scrolling behave as they do on screen.
        nav.resize(1200, 800);
        nav.show();
    }
};

// Prices are in hundredths, so 150000 shows as 1500.00. The 10.5 tax rate differs from the default
// 21, so edits can show that the article's own rate is kept.
ArticuloModel articulo(const QString& id)
{
    ArticuloModel a;
    a.id = id;
    a.descripcion = "Proteína";
    a.marca = "Star";
    a.precioCosto = 100000;
    a.precioVenta = 150000;
    a.precioVigente = 150000;
    a.alicuotaIva = 10.5;
    return a;
}

}  // namespace

class TestArticulosScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // minimo -1 means no minimum. From the rows: 0 is red; without a minimum 3 is amber and 5
    // green; with a minimum, stock equal to it is amber and stock above it green; no stock at all
    // is grey.
    void badgeDeStock_data()
    {
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<qint64>("minimo");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QColor>("color");
        QTest::newRow("3 sin mínimo: ámbar") << qint64(3) << qint64(-1) << "Stock: 3" << articulo_colores::kAmbar;
        QTest::newRow("3 con mínimo 2: verde")
            << qint64(3) << qint64(2) << "Stock: 3 / mín. 2" << articulo_colores::kVerde;
        QTest::newRow("2 con mínimo 2: ámbar")
            << qint64(2) << qint64(2) << "Stock: 2 / mín. 2" << articulo_colores::kAmbar;
        QTest::newRow("0: rojo") << qint64(0) << qint64(-1) << "Stock: 0" << articulo_colores::kRojo;
        QTest::newRow("0 con mínimo: rojo") << qint64(0) << qint64(0) << "Stock: 0 / mín. 0" << articulo_colores::kRojo;
        QTest::newRow("5 sin mínimo: verde") << qint64(5) << qint64(-1) << "Stock: 5" << articulo_colores::kVerde;
        QTest::newRow("sin stock: gris") << qint64(-1) << qint64(4) << "Stock: - / mín. 4" << articulo_colores::kGris;
    }
    void badgeDeStock()
    {
        QFETCH(qint64, stock);
        QFETCH(qint64, minimo);
        QFETCH(QString, texto);
        QFETCH(QColor, color);
        ArticuloModel a = articulo("a");
        // stock -1 leaves stockActual unset.
        a.stockActual = stock == -1 ? std::nullopt : opt(stock);
        a.stockMinimo = opt(minimo);
        QCOMPARE(textoBadgeStock(a), texto);
        QCOMPARE(colorStock(a), color);
    }

    void subtitulo()
    {
        ArticuloModel a = articulo("a");
        a.precioVenta = 123450;
        // 123450 hundredths formats as $1234.50, after the brand and a middle dot.
        QCOMPARE(subtituloArticulo(a), QStringLiteral("Star · $1234.50"));
        a.marca.reset();
        a.promocionVigente = true;
        a.precioVigente = 99905;
        // With an active promotion and no brand, the subtitle shows the sale price, an arrow, then
        // the effective price.
        QCOMPARE(subtituloArticulo(a), QStringLiteral("$1234.50 → $999.05"));
        ArticulosListModel m;
        m.setArticulos({a});
        // The promotion flag is also exposed through the list model's PromocionRole.
        QCOMPARE(m.index(0).data(ArticulosListModel::PromocionRole).toBool(), true);
    }

    void permisos_data()
    {
        QTest::addColumn<QStringList>("permisos");
        QTest::addColumn<bool>("puede");
        QTest::newRow("con modificar_articulos") << QStringList{"modificar_articulos"} << true;
        QTest::newRow("sin permiso") << QStringList{"consultar_ventas"} << false;
    }
    void permisos()
    {
        QFETCH(QStringList, permisos);
        QFETCH(bool, puede);
        Pantallas p(permisos);
        // always rather than enqueue, because the list may ask more than once and the detail
        // screen also fetches a1.
        p.e.server.always("GET", "/articulos", ScriptedReply::json(200, pagina({articuloJson("a1", "Agua")})));
        p.e.server.always("GET", "/articulos/a1", ScriptedReply::json(200, articuloJson("a1", "Agua")));
        auto* lista = new ArticulosListScreen(p.e.scope);
        p.nav.push(lista);
        // The menu and add buttons are visible only with modificar_articulos.
        QCOMPARE(lista->findChild<QToolButton*>("menuArticulos")->isVisible(), puede);
        QCOMPARE(lista->findChild<QToolButton*>("agregarArticulo")->isVisible(), puede);
        QTRY_COMPARE(lista->modelo()->rowCount(), 1);
        // Emitting activated on the view opens that row's detail screen on top.
        lista->lista()->activated(lista->modelo()->index(0));
        auto* detalle = qobject_cast<ArticuloDetailScreen*>(p.nav.top());
        QVERIFY(detalle);
        QCOMPARE(detalle->articuloId(), QStringLiteral("a1"));
        auto* editar = detalle->findChild<QToolButton*>("editarArticulo");
        QCOMPARE(editar->isVisible(), puede);
        QCOMPARE(detalle->findChild<QPushButton*>("ajustarStock")->isVisible(), puede);
        // Polled with QTRY, since the button may become enabled after the detail loads.
        if (puede) QTRY_VERIFY(editar->isEnabled());
        // Signing out elsewhere returns to the login screen.
        p.e.shell->cerrarSesion();
        QTRY_COMPARE(p.nav.top()->objectName(), QStringLiteral("login"));
        // The stack is cleared down to the login screen alone.
        QCOMPARE(p.nav.depth(), 1);
    }

    void listaEstados()
    {
        Pantallas p;
        // The first answer is empty, which shows the sinArticulos label.
        p.e.server.enqueue("GET", "/articulos", ScriptedReply::json(200, pagina({})));
        auto* lista = new ArticulosListScreen(p.e.scope);
        p.nav.push(lista);
        QTRY_VERIFY(lista->findChild<QLabel*>("sinArticulos")->isVisible());
        p.e.server.enqueue("GET", "/articulos",
                           ScriptedReply::json(422, QJsonObject{{"message", "Búsqueda inválida"}}));
        // Changing the search text sends a new request, and this one gets a 422.
        lista->buscador()->setText("x");
        QTRY_VERIFY(lista->findChild<QLabel*>("errorArticulos")->isVisible());
        // The server's message is shown after "Error: ".
        QCOMPARE(lista->findChild<QLabel*>("errorArticulos")->text(), QStringLiteral("Error: Búsqueda inválida"));
    }

    // Back from a screen pushed over it, the list asks again (it keeps no
    // stale answer), keeping its rows while the answer comes; "Actualizar" too.
    void laListaSeRecargaAlVolver()
    {
        Pantallas p;
        p.e.server.always("GET", "/articulos", ScriptedReply::json(200, pagina({articuloJson("a1", "Agua")})));
        auto* lista = new ArticulosListScreen(p.e.scope);
        p.nav.push(lista);
        QTRY_COMPARE(lista->modelo()->rowCount(), 1);
        QCOMPARE(p.e.server.requestsTo("/articulos").size(), 1);
        // Pushing and popping any widget over the list is enough to make it ask again when it
        // returns to the top.
        p.nav.push(new QWidget);
        p.nav.pop();
        QTRY_COMPARE(p.e.server.requestsTo("/articulos").size(), 2);
        // The row stays while the new answer is pending or after it arrives.
        QCOMPARE(lista->modelo()->rowCount(), 1);
        auto* actualizar = lista->findChild<QToolButton*>("actualizar");
        QVERIFY(actualizar && actualizar->isVisible());
        QCOMPARE(actualizar->accessibleName(), QStringLiteral("Actualizar"));
        // Waits for the provider to settle before clicking, so the click's request is a separate
        // third one.
        QTRY_VERIFY(!articulosListProvider(p.e.scope).value().isLoading());
        actualizar->click();
        QTRY_COMPARE(p.e.server.requestsTo("/articulos").size(), 3);
    }

    void laRespuestaViejaNoPisaLaNueva()
    {
        Pantallas p;
        // "p" answers slowly, "pr" at once, "pro" slower than "p": the answer
        // for "p" arrives after the one for "pr" and before the one for "pro".
        ScriptedReply lenta = ScriptedReply::json(200, pagina({articuloJson("viejo", "Respuesta vieja")}));
        lenta.delayMs = 300;
        ScriptedReply masLenta = ScriptedReply::json(200, pagina({articuloJson("ultimo", "Respuesta última")}));
        masLenta.delayMs = 900;
        // The first reply answers the empty search made on opening, so sinArticulos appears.
        p.e.server.enqueue("GET", "/articulos", ScriptedReply::json(200, pagina({})));
        p.e.server.enqueue("GET", "/articulos", lenta);
        p.e.server.enqueue("GET", "/articulos",
                           ScriptedReply::json(200, pagina({articuloJson("nuevo", "Respuesta nueva")})));
        p.e.server.enqueue("GET", "/articulos", masLenta);
        auto* lista = new ArticulosListScreen(p.e.scope);
        p.nav.push(lista);
        QTRY_COMPARE(p.e.server.requests().size(), 1);
        QTRY_VERIFY(lista->findChild<QLabel*>("sinArticulos")->isVisible());
        QStringList mostrados;
        // Records the ids after every model reset, so any answer that reached the screen, however
        // briefly, shows up here.
        connect(lista->modelo(), &QAbstractItemModel::modelReset, this, [&] {
            for (const auto& a : lista->modelo()->articulos()) mostrados << a.id;
        });
        QTest::keyClick(lista->buscador(), Qt::Key_P);
        // Waits until the "p" request is sent before typing R, so replies are taken in order: "p"
        // gets lenta and "pr" gets the quick one.
        QTRY_COMPARE(p.e.server.requests().size(), 2);
        QTest::keyClick(lista->buscador(), Qt::Key_R);
        // The quick "pr" answer is shown first.
        QTRY_COMPARE(mostrados, QStringList({"nuevo"}));
        QCOMPARE(p.e.server.requests().at(2).query, QStringLiteral("search=pr"));
        QTest::keyClick(lista->buscador(), Qt::Key_O);
        // "pro" takes 900 ms, so the wait is raised to 5 s; meanwhile the 300 ms reply for "p"
        // arrives and must be ignored.
        QTRY_COMPARE_WITH_TIMEOUT(mostrados.last(), QStringLiteral("ultimo"), 5000);
        // "viejo" must never have been shown, not even between the other answers.
        QVERIFY2(!mostrados.contains("viejo"), qPrintable(mostrados.join(',')));
        // The filter keeps the newest text.
        QCOMPARE(articuloFiltersProvider(p.e.scope).value().search, std::optional<QString>("pro"));
    }

    // Offline, the list shows a stretch of the mirror's matching rows and
    // brings the next ones as it scrolls to the end, until every row is
    // shown; a new search starts again from its first stretch.
    void sinConexionTraeMasAlDesplazar()
    {
        Pantallas p;
        // Every GET is dropped, so the list falls back to the mirror.
        p.e.server.always("GET", "/articulos", ScriptedReply::drop());
        runTask(p.e.db->batch([](DbTx& tx) {
            for (int i = 0; i < 250; ++i) {
                LocalArticulo a;
                // Zero-padded to three digits, m000 to m249, so the ids sort in the same order as
                // i.
                a.id = QStringLiteral("m%1").arg(i, 3, 10, QLatin1Char('0'));
                // Odd i get "Agua" and even i "Barra": 125 of each.
                a.descripcion = (i % 2 ? QStringLiteral("Agua ") : QStringLiteral("Barra ")) + QString::number(i);
                a.precioCosto = 1;
                a.precioVenta = 2;
                tx.insertar(a);
            }
        }));
        auto* lista = new ArticulosListScreen(p.e.scope);
        p.nav.push(lista);
        const int tramo = ArticulosRepository::kTramoOffline;
        // The first stretch fills exactly kTramoOffline rows, ending at the row with index tramo −
        // 1.
        QTRY_COMPARE(lista->modelo()->rowCount(), tramo);
        QCOMPARE(lista->modelo()->articulos().last().id, QStringLiteral("m%1").arg(tramo - 1, 3, 10, QLatin1Char('0')));
        // The view must overflow before scrolling is possible; scrolling to the bottom makes the
        // model fetch the next stretch.
        auto alFinal = [&] {
            QTRY_VERIFY(lista->lista()->verticalScrollBar()->maximum() > 0);
            lista->lista()->scrollToBottom();
        };
        alFinal();
        QTRY_COMPARE(lista->modelo()->rowCount(), 2 * tramo);
        alFinal();
        // The second scroll brings the rest. The count stops at 250, and repeated rows would show
        // in the check below.
        QTRY_COMPARE(lista->modelo()->rowCount(), 250);
        QStringList ids;
        for (const auto& a : lista->modelo()->articulos()) ids << a.id;
        ids.removeDuplicates();
        QCOMPARE(ids.size(), 250);
        QCOMPARE(ids.last(), QStringLiteral("m249"));
        // Nothing is left to fetch once every mirror row is shown.
        QVERIFY(!lista->modelo()->canFetchMore({}));

        lista->buscador()->setText(QStringLiteral("agua"));
        // The new search starts again from its first stretch; m001 is the first odd id.
        QTRY_COMPARE(lista->modelo()->articulos().first().id, QStringLiteral("m001"));
        // Scrolls only if the first stretch holds fewer than the 125 matches.
        if (lista->modelo()->rowCount() < 125) alFinal();
        QTRY_COMPARE(lista->modelo()->rowCount(), 125);
        ids.clear();
        for (const auto& a : lista->modelo()->articulos()) ids << a.id;
        QCOMPARE(ids.first(), QStringLiteral("m001"));
        QCOMPARE(ids.last(), QStringLiteral("m249"));
        ids.removeDuplicates();
        QCOMPARE(ids.size(), 125);
    }

    void cuerpo_data()
    {
        QTest::addColumn<bool>("edicion");
        QTest::addColumn<QStringList>("campos");  // descripcion, marca, costo, venta, promo, stockInicial, stockMinimo
        QTest::addColumn<QString>("esperado");  // JSON body, or the refusal message
        QTest::addColumn<QString>("campoMarcado");
        // Prices in the body are in hundredths and accept a decimal comma or point, so "1234,5"
        // and "1234.5" both give 123450. The description is trimmed and an empty brand is left
        // out.
        QTest::newRow("coma decimal")
            << false << QStringList{" Agua ", "", "1234,5", "1234.5", "", "", ""}
            << R"({"descripcion":"Agua","precio_costo":123450,"precio_venta":123450,"precio_promocional":null,"promocion_desde":null,"promocion_hasta":null,"stock_minimo":null,"alicuota_iva":21})"
            << "";
        // A thousands point together with a decimal comma can't be read, and the refusal names the
        // field.
        QTest::newRow("miles y coma se rechaza nombrando el precio")
            << false << QStringList{"Agua", "", "10", "1.234,5", "", "", ""}
            << "No se pudo leer el precio de venta. Escribilo sin puntos de miles, por ejemplo 1234,50."
            << "precioVenta";
        QTest::newRow("costo ilegible")
            << false << QStringList{"Agua", "", "abc", "10", "", "", ""}
            << "No se pudo leer el precio de costo. Escribilo sin puntos de miles, por ejemplo 1234,50."
            << "precioCosto";
        QTest::newRow("sin descripción") << false << QStringList{"   ", "", "1", "2", "", "", ""}
                                         << "La descripción es obligatoria"
                                         << "descripcion";
        // The promotional price must be strictly lower than the sale price, so an equal price is
        // refused.
        QTest::newRow("promocional igual al de venta")
            << false << QStringList{"Agua", "", "1", "1500", "1500,00", "", ""}
            << "El precio promocional debe ser menor al precio de venta"
            << "precioPromocional";
        // When creating, " 12 " is trimmed to stock_inicial 12, while the unreadable minimum "x"
        // becomes null; a cost of "1" gives 100.
        QTest::newRow("promocional y stocks al crear")
            << false << QStringList{"Agua", "Villa", "1", "1500", "1200,5", " 12 ", "x"}
            << R"({"descripcion":"Agua","marca":"Villa","precio_costo":100,"precio_venta":150000,"precio_promocional":120050,"promocion_desde":null,"promocion_hasta":null,"stock_inicial":12,"stock_minimo":null,"alicuota_iva":21})"
            << "";
        // An unreadable initial stock is sent as 0, unlike the minimum, which becomes null.
        QTest::newRow("stock inicial ilegible es 0")
            << false << QStringList{"Agua", "", "1", "2", "", "abc", "3"}
            << R"({"descripcion":"Agua","precio_costo":100,"precio_venta":200,"precio_promocional":null,"promocion_desde":null,"promocion_hasta":null,"stock_inicial":0,"stock_minimo":3,"alicuota_iva":21})"
            << "";
        // Editing leaves out stock_inicial even when typed and keeps the article's 10.5 tax rate,
        // where new articles get 21.
        QTest::newRow("edición: marca vacía se omite, sin stock inicial, IVA del artículo")
            << true << QStringList{"Agua", "  ", "1", "2", "", "9", "2"}
            << R"({"descripcion":"Agua","precio_costo":100,"precio_venta":200,"precio_promocional":null,"promocion_desde":null,"promocion_hasta":null,"stock_minimo":2,"alicuota_iva":10.5})"
            << "";
    }
    void cuerpo()
    {
        QFETCH(bool, edicion);
        QFETCH(QStringList, campos);
        QFETCH(QString, esperado);
        QFETCH(QString, campoMarcado);
        ArticuloFormEntrada in;
        in.descripcion = campos[0];
        in.marca = campos[1];
        in.precioCosto = campos[2];
        in.precioVenta = campos[3];
        in.precioPromocional = campos[4];
        in.stockInicial = campos[5];
        in.stockMinimo = campos[6];
        // Passing an article means editing; it supplies values the form has no field for, such as
        // the tax rate.
        const auto r = validarArticulo(in, edicion ? std::optional<ArticuloModel>(articulo("a1")) : std::nullopt);
        // Expected values starting with "{" are JSON bodies; anything else is the refusal message.
        if (esperado.startsWith('{')) {
            QVERIFY(std::holds_alternative<ArticuloBorrador>(r));
            QCOMPARE(ArticulosApiService::cuerpo(std::get<ArticuloBorrador>(r)),
                     QJsonDocument::fromJson(esperado.toUtf8()).object());
        } else {
            QVERIFY(std::holds_alternative<ArticuloFormRechazo>(r));
            QCOMPARE(std::get<ArticuloFormRechazo>(r).mensaje, esperado);
            QCOMPARE(std::get<ArticuloFormRechazo>(r).campo, campoMarcado);
        }
    }

    void guardarEdicionEnviaElCuerpoYCierra()
    {
        Pantallas p;
        ArticuloModel a = articulo("a1");
        a.precioPromocional = 120000;
        a.promocionDesde = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
        a.stockMinimo = 2;
        // A widget under the form, so closing the form after a save leaves something on the stack.
        p.nav.push(new QWidget);
        auto* form = new ArticuloFormScreen(p.e.scope, a);
        p.nav.push(form);
        // 150000 hundredths shows as 1500.00, with a point.
        QCOMPARE(form->findChild<AppTextField*>("precioVenta")->text(), QStringLiteral("1500.00"));
        QCOMPARE(form->findChild<QPushButton*>("vigenciaDesde")->text(), QStringLiteral("Desde: 05/03/2026"));
        QVERIFY(form->findChild<QPushButton*>("quitarFechas")->isVisible());
        // There is no initial stock field when editing.
        QVERIFY(!form->findChild<AppTextField*>("stockInicial"));
        escribir(form, "marca", "");
        escribir(form, "precioVenta", "1600,5");

        // A failure keeps the form open with what was typed.
        p.e.server.enqueue("PUT", "/articulos/a1",
                           ScriptedReply::json(422, QJsonObject{{"message", "El código ya existe."}}));
        form->findChild<QPushButton*>("guardar")->click();
        // The failure text is "Error al guardar: " followed by the server's message.
        QTRY_COMPARE(snack(form), QStringLiteral("Error al guardar: El código ya existe."));
        QVERIFY(!form->guardando());
        QVERIFY(p.nav.isTop(form));

        p.e.server.enqueue("PUT", "/articulos/a1", ScriptedReply::json(200, articuloJson("a1", "Proteína")));
        // Return in a field saves, just as the button does.
        QTest::keyClick(form->findChild<AppTextField*>("descripcion")->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(!p.nav.contains(form));
        const QJsonObject body = p.e.server.requestsTo("/articulos/a1").last().json().toObject();
        QVERIFY(!body.contains("marca"));
        // "1600,5" becomes 160050 hundredths. The untouched promotional price, start date and
        // minimum are sent from the article, with the date as yyyy-MM-dd.
        QCOMPARE(body.value("precio_venta").toInteger(), qint64(160050));
        QCOMPARE(body.value("precio_promocional").toInteger(), qint64(120000));
        QCOMPARE(body.value("promocion_desde").toString(), QStringLiteral("2026-03-05"));
        QVERIFY(body.value("promocion_hasta").isNull());
        QCOMPARE(body.value("stock_minimo").toInteger(), qint64(2));
    }

    void precioIlegibleMarcaElCampoYNoEnvia()
    {
        Pantallas p;
        auto* form = new ArticuloFormScreen(p.e.scope);
        p.nav.push(form);
        escribir(form, "descripcion", "Agua");
        // "1.234,5" mixes a thousands point with a decimal comma, so it is refused before any
        // request is made.
        escribir(form, "precioVenta", "1.234,5");
        form->findChild<QPushButton*>("guardar")->click();
        QTRY_VERIFY(snack(form).contains("precio de venta"));
        QVERIFY(!form->findChild<AppTextField*>("precioVenta")->errorText().isEmpty());
        // Only the offending field is marked.
        QVERIFY(form->findChild<AppTextField*>("precioCosto")->errorText().isEmpty());
        QVERIFY(!form->guardando());
        QVERIFY(p.e.server.requests().isEmpty());
    }

    void busquedaDeCodigo()
    {
        Pantallas p;
        auto* form = new ArticuloFormScreen(p.e.scope);
        p.nav.push(form);
        auto* codigo = form->findChild<AppTextField*>("codigoBarras");

        p.e.server.enqueue("GET", "/articulos/buscar-codigo/111", ScriptedReply::json(404, QJsonObject{}));
        // Surrounding spaces are trimmed before the lookup, so the path ends in /111.
        codigo->lineEdit()->setText(" 111 ");
        QTest::keyClick(codigo->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(snack(form), QStringLiteral("No se encontró información para este código."));

        p.e.server.enqueue("GET", "/articulos/buscar-codigo/222",
                           ScriptedReply::json(500, QJsonObject{{"message", "Falla"}}));
        codigo->lineEdit()->setText("222");
        form->findChild<QPushButton*>("buscarCodigo")->click();
        // While the lookup runs the button is disabled; it is enabled again after the error.
        QVERIFY(form->buscando());
        QVERIFY(!form->findChild<QPushButton*>("buscarCodigo")->isEnabled());
        QTRY_COMPARE(snack(form), QStringLiteral("Error al buscar el código: Falla"));
        QVERIFY(form->findChild<QPushButton*>("buscarCodigo")->isEnabled());

        // A description typed by hand is kept when a suggestion arrives, while the empty brand
        // field is filled.
        escribir(form, "descripcion", "Mía");
        p.e.server.enqueue("GET", "/articulos/buscar-codigo/333",
                           ScriptedReply::json(200,
                                               QJsonObject{{"origen", "catalogo"},
                                                           {"sugerencia",
                                                            QJsonObject{{"descripcion", "Sugerida"},
                                                                        {"marca", "Marca S"},
                                                                        {"imagen_url", QJsonValue::Null}}}}));
        codigo->lineEdit()->setText("333");
        form->findChild<QPushButton*>("buscarCodigo")->click();
        QTRY_COMPARE(snack(form), QStringLiteral("Datos completados automáticamente."));
        QCOMPARE(form->findChild<AppTextField*>("descripcion")->text(), QStringLiteral("Mía"));
        QCOMPARE(form->findChild<AppTextField*>("marca")->text(), QStringLiteral("Marca S"));
        QCOMPARE(form->findChild<AppTextField*>("imagenUrl")->text(), QString());

        // A code already used by one of the shop's articles opens that article's edit form in
        // place of the new one.
        p.e.server.enqueue(
            "GET", "/articulos/buscar-codigo/444",
            ScriptedReply::json(
                200,
                QJsonObject{{"origen", "comercio"},
                            {"articulo", articuloJson("a7", "Ya existe", 150000, {{"codigo_barras", "444"}})}}));
        codigo->lineEdit()->setText("444");
        form->findChild<QPushButton*>("buscarCodigo")->click();
        QTRY_VERIFY(p.nav.top() != form);
        auto* edicion = qobject_cast<ArticuloFormScreen*>(p.nav.top());
        QVERIFY(edicion && edicion->esEdicion());
        QCOMPARE(edicion->articulo()->id, QStringLiteral("a7"));
        QCOMPARE(edicion->findChild<AppTextField*>("descripcion")->text(), QStringLiteral("Ya existe"));
        // The new form is replaced, not stacked under it, so the depth stays 1.
        QCOMPARE(p.nav.depth(), 1);
    }

    void selectorDeFechas()
    {
        Pantallas p;
        auto* form = new ArticuloFormScreen(p.e.scope);
        p.nav.push(form);
        auto* quitar = form->findChild<QPushButton*>("quitarFechas");
        // The clear button shows only while a date is set.
        QVERIFY(!quitar->isVisible());
        form->findChild<QPushButton*>("vigenciaHasta")->click();
        QDialog* dialog = nullptr;
        // The dialog is created on click, so the test polls for it.
        QTRY_VERIFY((dialog = form->findChild<QDialog*>("selectorFecha")) && dialog->isVisible());
        auto* cal = dialog->findChild<QCalendarWidget*>("calendario");
        const QDate hoy = QDate::currentDate();
        QCOMPARE(cal->selectedDate(), hoy);
        // The calendar allows 365 days back and 730 days ahead of today.
        QCOMPARE(cal->minimumDate(), hoy.addDays(-365));
        QCOMPARE(cal->maximumDate(), hoy.addDays(730));
        cal->setSelectedDate(hoy.addDays(10));
        dialog->accept();
        // Accepting stores the picked date and labels the button with it in dd/MM/yyyy.
        QTRY_COMPARE(form->hasta(), std::optional<QDate>(hoy.addDays(10)));
        QCOMPARE(form->findChild<QPushButton*>("vigenciaHasta")->text(),
                 QStringLiteral("Hasta: ") + hoy.addDays(10).toString("dd/MM/yyyy"));
        QVERIFY(quitar->isVisible());
        // Cancelling keeps the date.
        form->findChild<QPushButton*>("vigenciaHasta")->click();
        QTRY_VERIFY((dialog = form->findChild<QDialog*>("selectorFecha")) && dialog->isVisible());
        // Reopening the picker starts from the stored date.
        QCOMPARE(dialog->findChild<QCalendarWidget*>("calendario")->selectedDate(), hoy.addDays(10));
        dialog->reject();
        // The rejected dialog is gone afterwards, not just hidden.
        QTRY_VERIFY(!form->findChild<QDialog*>("selectorFecha"));
        QCOMPARE(form->hasta(), std::optional<QDate>(hoy.addDays(10)));
        // Clearing removes both dates, hides itself and restores the button's unset label.
        quitar->click();
        QVERIFY(!form->desde() && !form->hasta());
        QVERIFY(!quitar->isVisible());
        QCOMPARE(form->findChild<QPushButton*>("vigenciaHasta")->text(), QStringLiteral("Vigencia hasta"));
    }

    void cerrarMientrasGuardaNoRompe_data()
    {
        QTest::addColumn<bool>("edicion");
        QTest::newRow("nuevo") << false;
        // The edited article's id was read from the closed form after the request.
        QTest::newRow("edicion") << true;
    }
    void cerrarMientrasGuardaNoRompe()
    {
        QFETCH(bool, edicion);
        Pantallas p;
        // 201 for a new article and 200 for an edit, delayed 200 ms so the form can be closed
        // while the save is still pending.
        ScriptedReply lenta = ScriptedReply::json(edicion ? 200 : 201, articuloJson("n1", "Agua"));
        lenta.delayMs = 200;
        p.e.server.enqueue(edicion ? "PUT" : "POST", edicion ? "/articulos/n1" : "/articulos", lenta);
        p.nav.push(new QWidget);
        auto* form = edicion ? new ArticuloFormScreen(p.e.scope, articulo("n1")) : new ArticuloFormScreen(p.e.scope);
        p.nav.push(form);
        escribir(form, "descripcion", "Agua");
        form->findChild<QPushButton*>("guardar")->click();
        QVERIFY(form->guardando());
        p.nav.pop();  // closes and deletes the form
        // The save still completes and reloads the list.
        p.e.server.always("GET", "/articulos", ScriptedReply::json(200, pagina({})));
        // For an edit, /articulos sees only the list reload and the PUT goes to /articulos/n1; for
        // a new article, the POST and the reload both go to /articulos, giving 2.
        QTRY_COMPARE(p.e.server.requestsTo("/articulos").size(), edicion ? 1 : 2);
        QTRY_COMPARE(p.e.server.requestsTo("/articulos/n1").size(), edicion ? 1 : 0);
        // The last request is the list reload, so it came after the save finished.
        QCOMPARE(p.e.server.requests().last().method, QByteArray("GET"));
        // Only the widget under the form remains.
        QCOMPARE(p.nav.depth(), 1);
    }
};

// A static instance whose construction registers the suite.
static RegisterTest<TestArticulosScreens> registerTestArticulosScreens;
#include "test_articulos_screens.moc"
