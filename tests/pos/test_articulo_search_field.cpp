// The article search field: debounce, Enter from a barcode scanner, the
// stale-answer rule, failures keeping the list, and the result lines.

#include "core/network/api_error.h"
#include "core/tareas/busqueda_remota.h"
#include "screens/compartido/articulo_search_field.h"
#include "support/fake_platform.h"

#include "support/test_registry.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPromise>
#include <QScrollBar>
#include <QSignalSpy>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <QCoroFuture>

#include <memory>

namespace {

// Sale and current price are equal and there is no promotion or stock, which is all most tests
// need.
ArticuloModel art(const QString& id, const QString& desc, qint64 precio)
{
    ArticuloModel a;
    a.id = id;
    a.descripcion = desc;
    a.precioVenta = precio;
    a.precioVigente = precio;
    return a;
}

// A search backend whose answers the test releases one by one, in any order.
struct BuscadorControlado {
    // One search request: its text and offset, the promise the search coroutine waits on, and what
    // the test decides it returns. It is held by shared_ptr so the test and the suspended
    // coroutine both keep it alive.
    struct Llamada {
        QString texto;
        int desde = 0;
        QPromise<void> promesa;
        QList<ArticuloModel> respuesta;
        bool falla = false;
        bool delEspejo = false;
        bool siguenMas = false;
        // A stretch of the mirror's listing, with more rows after it or not.
        void responderTramo(QList<ArticuloModel> r, bool mas)
        {
            // The mirror flags are set before responder finishes the promise, because finishing
            // lets the waiting coroutine resume and read them.
            delEspejo = true;
            siguenMas = mas;
            responder(std::move(r));
        }
        void responder(QList<ArticuloModel> r)
        {
            // The response must be stored before finish(), which releases the coroutine to copy
            // it.
            respuesta = std::move(r);
            promesa.finish();
        }
        void fallar()
        {
            // A failure is delivered by finishing too; the resumed coroutine then throws a
            // no-reply ApiError.
            falla = true;
            promesa.finish();
        }
    };
    // Calls are kept in arrival order, so tests count searches and answer any of them by index, in
    // any order.
    QList<std::shared_ptr<Llamada>> llamadas;

    ArticuloSearchField::Buscador buscador()
    {
        // The lambda captures this, so the BuscadorControlado must outlive any field that uses it.
        return [this](QString texto, int desde) -> QCoro::Task<ArticulosPage> {
            auto l = std::make_shared<Llamada>();
            l->texto = texto;
            l->desde = desde;
            // The promise is started before the call is recorded, so a test can answer it as soon
            // as it appears in llamadas.
            l->promesa.start();
            llamadas.push_back(l);
            co_await qCoro(l->promesa.future()).waitForFinished();
            if (l->falla) throw ApiError::noReply("sin conexión");
            ArticulosPage page;
            page.data = l->respuesta;
            // sinConexion marks a page from the mirror; the scrolling test shows only such pages
            // lead to a request for more rows.
            page.sinConexion = l->delEspejo;
            // Page numbers come from the offset at two rows per page, so an offset of 12 gives
            // page 7. lastPage exceeds currentPage only when siguenMas is set.
            page.currentPage = desde / 2 + 1;
            page.lastPage = l->siguenMas ? page.currentPage + 1 : page.currentPage;
            co_return page;
        };
    }
};

QStringList descripciones(const ArticuloSearchField& f)
{
    QStringList out;
    for (const ArticuloModel& a : f.resultados()) out << a.descripcion;
    return out;
}

}  // namespace

class TestArticuloSearchField : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two bursts of typing cause no search until the debounce timer fires, then exactly one search
    // with the whole text. Results show the list, and erasing the text empties and hides it at
    // once.
    void buscaAlDejarDeTeclear()
    {
        BuscadorControlado b;
        ArticuloSearchField f(b.buscador());
        f.show();
        QCOMPARE(f.campo()->placeholderText(), QString("Buscar artículo por descripción o código..."));
        QTest::keyClicks(f.campo(), "agu");
        QTest::keyClicks(f.campo(), "a ");
        QCOMPARE(b.llamadas.size(), 0);  // not on every key
        QTRY_COMPARE(b.llamadas.size(), 1);
        QCOMPARE(b.llamadas[0]->texto, QString("agua "));  // as typed, untrimmed
        QVERIFY(f.buscando());
        b.llamadas[0]->responder({art("1", "Agua 500", 10000), art("2", "Agua 1500", 20000)});
        QTRY_VERIFY(!f.buscando());
        QCOMPARE(descripciones(f), QStringList({"Agua 500", "Agua 1500"}));
        QVERIFY(f.lista()->isVisible());

        // Clearing the text clears the list at once.
        f.campo()->selectAll();
        QTest::keyClick(f.campo(), Qt::Key_Backspace);
        QVERIFY(f.resultados().isEmpty());
        QVERIFY(!f.lista()->isVisible());
    }

    // Enter bypasses the debounce and searches immediately. When results come back, the first one
    // is emitted through seleccionado, the text and results are cleared, and focus stays in the
    // field.
    void enterDelLectorAgregaElPrimero()
    {
        BuscadorControlado b;
        ArticuloSearchField f(b.buscador());
        f.show();
        f.activateWindow();
        // The window must be active, or the focus checks below would fail.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.campo()->setFocus();
        QSignalSpy elegido(&f, &ArticuloSearchField::seleccionado);
        QTest::keyClicks(f.campo(), "7790001");
        QTest::keyClick(f.campo(), Qt::Key_Return);
        // Searched at once, without waiting for the timer.
        QCOMPARE(b.llamadas.size(), 1);
        QCOMPARE(b.llamadas[0]->texto, QString("7790001"));
        b.llamadas[0]->responder({art("9", "Barra proteica", 150000), art("8", "Otra", 1)});
        QTRY_COMPARE(elegido.count(), 1);
        QCOMPARE(elegido.at(0).at(0).value<ArticuloModel>().id, QString("9"));
        QCOMPARE(f.campo()->text(), QString());
        QVERIFY(f.resultados().isEmpty());
        QVERIFY(f.campo()->hasFocus());  // wide: ready for the next code
        // The typed code's debounce timer does not search again afterwards.
        QVERIFY(!f.busqueda().pendiente());
    }

    // Enter on blank text (a lone space) starts no search. Enter on "zz" with no results selects
    // nothing and keeps the text, including that earlier space.
    void enterSinResultadosNoElige()
    {
        BuscadorControlado b;
        ArticuloSearchField f(b.buscador());
        f.show();
        QSignalSpy elegido(&f, &ArticuloSearchField::seleccionado);
        QTest::keyClick(f.campo(), Qt::Key_Space);
        QTest::keyClick(f.campo(), Qt::Key_Return);  // blank: nothing
        QCOMPARE(b.llamadas.size(), 0);
        QTest::keyClicks(f.campo(), "zz");
        QTest::keyClick(f.campo(), Qt::Key_Return);
        QCOMPARE(b.llamadas.size(), 1);
        b.llamadas[0]->responder({});
        QTRY_VERIFY(!f.buscando());
        QCOMPARE(elegido.count(), 0);
        QCOMPARE(f.campo()->text(), QString(" zz"));
    }

    // A scan or Enter that adds nothing sounds our error sound and names the
    // code (or why the search failed); the code stays selected so the next
    // scan replaces it. A search while typing stays silent.
    void enterQueNoAgregaSuenaYLoDice_data()
    {
        QTest::addColumn<bool>("falla");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("no encontrado") << false << "No se encontró «7791234000000».";
        QTest::newRow("búsqueda fallida")
            << true << "No se pudo buscar «7791234000000»: Ocurrió un error. Intentá de nuevo.";
    }
    // For both rows, an Enter that adds nothing plays the error sound once. The message goes to
    // the label and its accessible name, focus stays in the field, and the code is selected so the
    // next key replaces it.
    void enterQueNoAgregaSuenaYLoDice()
    {
        QFETCH(bool, falla);
        QFETCH(QString, aviso);
        BuscadorControlado b;
        FakeSoundPlayer sonido;
        ArticuloSearchField f(b.buscador());
        // FakeSoundPlayer records the played paths instead of playing them.
        f.setSonido(&sonido);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.campo()->setFocus();
        QSignalSpy elegido(&f, &ArticuloSearchField::seleccionado);
        QTest::keyClicks(f.campo(), "7791234000000");
        QTest::keyClick(f.campo(), Qt::Key_Return);
        QCOMPARE(b.llamadas.size(), 1);
        if (falla) b.llamadas[0]->fallar();
        else b.llamadas[0]->responder({});
        QTRY_VERIFY(f.aviso()->isVisible());
        QCOMPARE(f.aviso()->text(), aviso);
        QCOMPARE(f.aviso()->accessibleName(), aviso);
        QCOMPARE(sonido.played, QStringList{":/audio/error.wav"});
        // The resource must exist, so the path played is a real compiled-in file.
        QVERIFY(QFile::exists(QStringLiteral(":/audio/error.wav")));
        QCOMPARE(elegido.count(), 0);
        QVERIFY(f.campo()->hasFocus());
        QCOMPARE(f.campo()->selectedText(), QStringLiteral("7791234000000"));

        // The next scan replaces the code, and the message goes.
        QTest::keyClicks(f.campo(), "7");
        // The typed "7" replaced the selected code and hid the message. Its debounced search also
        // finds nothing, but it came from typing, so no second sound plays.
        QCOMPARE(f.campo()->text(), QStringLiteral("7"));
        QVERIFY(!f.aviso()->isVisible());
        QTRY_COMPARE(b.llamadas.size(), 2);
        b.llamadas[1]->responder({});
        QTRY_VERIFY(!f.buscando());
        QCOMPARE(sonido.played.size(), 1);
        QVERIFY(!f.aviso()->isVisible());
    }

    void unaRespuestaViejaNoPisaUnaNueva_data()
    {
        QTest::addColumn<bool>("nuevaPrimero");
        QTest::addRow("la vieja llega después") << true;
        QTest::addRow("la vieja llega antes") << false;
    }
    // Two searches are in flight, "co" and then "coca". Whichever answers first, only the newest's
    // results show, the field stays busy until the newest answers, and nothing is chosen.
    void unaRespuestaViejaNoPisaUnaNueva()
    {
        QFETCH(bool, nuevaPrimero);
        BuscadorControlado b;
        ArticuloSearchField f(b.buscador());
        f.show();
        QSignalSpy elegido(&f, &ArticuloSearchField::seleccionado);
        QTest::keyClicks(f.campo(), "co");
        QTRY_COMPARE(b.llamadas.size(), 1);
        QTest::keyClicks(f.campo(), "ca");
        QTRY_COMPARE(b.llamadas.size(), 2);
        auto vieja = b.llamadas[0];
        auto nueva = b.llamadas[1];
        if (nuevaPrimero) {
            nueva->responder({art("2", "Coca", 1)});
            QTRY_VERIFY(!f.buscando());
            vieja->responder({art("1", "Coco", 1)});
        } else {
            vieja->responder({art("1", "Coco", 1)});
            // The old promise must finish and events must run so the coroutine has handled the
            // stale reply before checking that nothing changed.
            QTRY_VERIFY(vieja->promesa.future().isFinished());
            QCoreApplication::processEvents();
            QVERIFY(f.buscando());  // still waiting for the newest
            QVERIFY(f.resultados().isEmpty());
            nueva->responder({art("2", "Coca", 1)});
        }
        QTRY_COMPARE(descripciones(f), QStringList({"Coca"}));
        // One more event pass gives a late stale reply time to land, proving it does not overwrite
        // "Coca".
        QCoreApplication::processEvents();
        QCOMPARE(descripciones(f), QStringList({"Coca"}));
        QVERIFY(!f.buscando());
        QCOMPARE(elegido.count(), 0);
    }

    // A listing of the mirror brings its next rows when the list scrolls to
    // the end, for the text listed; a server page never asks for more, and
    // the next rows of an older listing are dropped.
    void elEspejoTraeMasAlDesplazar()
    {
        BuscadorControlado b;
        ArticuloSearchField f(b.buscador());
        f.resize(400, 400);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // Each article's text carries its index, so the offset of every stretch is visible in the
        // descriptions.
        auto filas = [](const QString& prefijo, int desde, int n) {
            QList<ArticuloModel> out;
            for (int i = desde; i < desde + n; ++i) out << art(QString::number(i), prefijo + QString::number(i), 1);
            return out;
        };
        // Waits until the list is tall enough to scroll, scrolls to the bottom, and lets the field
        // react to reaching the end.
        auto alFinal = [&] {
            QTRY_VERIFY(f.lista()->verticalScrollBar()->maximum() > 0);
            f.lista()->scrollToBottom();
            QCoreApplication::processEvents();
        };
        // A server page: nothing more is asked.
        QTest::keyClicks(f.campo(), "agu");
        QTRY_COMPARE(b.llamadas.size(), 1);
        // Twelve rows overflow the 400-pixel list so it can scroll. Being a server page, reaching
        // its end asks for nothing.
        b.llamadas[0]->responder(filas("Agua ", 0, 12));
        QTRY_COMPARE(f.resultados().size(), 12);
        alFinal();
        QCOMPARE(b.llamadas.size(), 1);

        // The mirror's first stretch, then the next one for the same text.
        QTest::keyClicks(f.campo(), "a");
        QTRY_COMPARE(b.llamadas.size(), 2);
        // A mirror stretch with more rows behind it. Scrolling to the end asks for the same text
        // starting at 12, the number of rows already shown.
        b.llamadas[1]->responderTramo(filas("Agua ", 0, 12), true);
        QTRY_COMPARE(f.resultados().size(), 12);
        alFinal();
        QTRY_COMPARE(b.llamadas.size(), 3);
        QCOMPARE(b.llamadas[2]->texto, QStringLiteral("agua"));
        QCOMPARE(b.llamadas[2]->desde, 12);
        alFinal();
        // While that request is pending, reaching the end again does not repeat it.
        QCOMPARE(b.llamadas.size(), 3);  // asked once until it comes
        b.llamadas[2]->responderTramo(filas("Agua ", 12, 5), false);
        // The next stretch is appended: 12 + 5 = 17 rows, the last being "Agua 16". Since nothing
        // more follows, a further scroll asks nothing.
        QTRY_COMPARE(f.resultados().size(), 17);
        QCOMPARE(f.resultados().last().descripcion, QStringLiteral("Agua 16"));
        alFinal();
        QCOMPARE(b.llamadas.size(), 3);  // the last stretch

        // A new search while the next rows of the old one are on their way.
        QTest::keyClicks(f.campo(), "s");
        QTRY_COMPARE(b.llamadas.size(), 4);
        // The new text "aguas" restarts at offset 0, and scrolling asks for its next stretch (call
        // 5), which is left waiting.
        b.llamadas[3]->responderTramo(filas("Aguas ", 0, 12), true);
        QTRY_COMPARE(f.resultados().first().descripcion, QStringLiteral("Aguas 0"));
        alFinal();
        QTRY_COMPARE(b.llamadas.size(), 5);
        // "aguasx" sends call 6, and its two rows show. Call 5's late stretch then arrives and is
        // dropped, because it belongs to the older listing.
        QTest::keyClicks(f.campo(), "x");
        QTRY_COMPARE(b.llamadas.size(), 6);
        b.llamadas[5]->responderTramo(filas("Otra ", 0, 2), false);
        QTRY_COMPARE(f.resultados().size(), 2);
        b.llamadas[4]->responderTramo(filas("Aguas ", 12, 3), false);
        QTRY_VERIFY(b.llamadas[4]->promesa.future().isFinished());
        QCoreApplication::processEvents();
        QCOMPARE(descripciones(f), QStringList({"Otra 0", "Otra 1"}));
    }

    // A failed search clears the busy state but keeps the previous results and the visible list.
    void unaBusquedaFallidaDejaLaListaAnterior()
    {
        BuscadorControlado b;
        ArticuloSearchField f(b.buscador());
        f.show();
        QTest::keyClicks(f.campo(), "yer");
        QTRY_COMPARE(b.llamadas.size(), 1);
        b.llamadas[0]->responder({art("1", "Yerba", 1)});
        QTRY_COMPARE(descripciones(f), QStringList({"Yerba"}));
        QTest::keyClicks(f.campo(), "ba");
        QTRY_COMPARE(b.llamadas.size(), 2);
        QVERIFY(f.buscando());
        b.llamadas[1]->fallar();
        QTRY_VERIFY(!f.buscando());
        QCOMPARE(descripciones(f), QStringList({"Yerba"}));
        QVERIFY(f.lista()->isVisible());
    }

    // Clicking the second row emits it through seleccionado and clears the results; focus then
    // leaves the field.
    void clicEnUnResultadoLoElige()
    {
        BuscadorControlado b;
        ArticuloSearchField f(b.buscador(), true);
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QSignalSpy elegido(&f, &ArticuloSearchField::seleccionado);
        QTest::keyClicks(f.campo(), "a");
        QTRY_COMPARE(b.llamadas.size(), 1);
        b.llamadas[0]->responder({art("1", "Uno", 1), art("2", "Dos", 1)});
        QTRY_VERIFY(f.lista()->isVisible());
        // The click lands at the centre of row 1's visual rect on the viewport, where item views
        // take mouse input.
        const QRect r = f.lista()->visualRect(f.lista()->model()->index(1, 0));
        QTest::mouseClick(f.lista()->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(elegido.count(), 1);
        QCOMPARE(elegido.at(0).at(0).value<ArticuloModel>().id, QString("2"));
        QVERIFY(!f.campo()->hasFocus());  // compact: the focus goes away
        QVERIFY(f.resultados().isEmpty());
    }

    // Esc with text clears the text and is consumed before the screen's shortcut. A second Esc on
    // the empty field reaches the shortcut. Clearing also cancels the debounced search, so no call
    // is ever made.
    void escBorraLaBusquedaAntesDeCerrar()
    {
        BuscadorControlado b;
        QWidget pantalla;
        int cierres = 0;
        // A screen-wide Esc shortcut stands in for closing the screen; cierres counts how often it
        // fires.
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), &pantalla);
        connect(esc, &QShortcut::activated, &pantalla, [&] { ++cierres; });
        auto* f = new ArticuloSearchField(b.buscador(), false, &pantalla);
        new QVBoxLayout(&pantalla);
        pantalla.layout()->addWidget(f);
        pantalla.show();
        QVERIFY(QTest::qWaitForWindowActive(&pantalla));
        f->campo()->setFocus();
        QTest::keyClicks(f->campo(), "agua");
        QTest::keyClick(f->campo(), Qt::Key_Escape);
        QCOMPARE(f->campo()->text(), QString());
        QCOMPARE(cierres, 0);
        QTest::keyClick(f->campo(), Qt::Key_Escape);  // empty: the screen's Esc applies
        QCOMPARE(cierres, 1);
        QCOMPARE(b.llamadas.size(), 0);  // the pending search was cancelled
    }

    // Cents are shown with two decimals. A promotion shows sale → current price. Stock is appended
    // whenever it is set, zero included; -1 in the table means it stays unset.
    void lineaDePrecio_data()
    {
        QTest::addColumn<qint64>("venta");
        QTest::addColumn<qint64>("vigente");
        QTest::addColumn<bool>("promo");
        QTest::addColumn<qint64>("stock");  // -1: none
        QTest::addColumn<QString>("texto");
        QTest::addRow("simple") << qint64(150000) << qint64(150000) << false << qint64(-1) << "$1500.00";
        QTest::addRow("con stock") << qint64(999) << qint64(999) << false << qint64(0) << "$9.99 · stock: 0";
        QTest::addRow("promo y stock") << qint64(20000) << qint64(15050) << true << qint64(12)
                                       << "$200.00 → $150.50 · stock: 12";
    }
    void lineaDePrecio()
    {
        QFETCH(qint64, venta);
        QFETCH(qint64, vigente);
        QFETCH(bool, promo);
        QFETCH(qint64, stock);
        QFETCH(QString, texto);
        ArticuloModel a = art("1", "X", venta);
        a.precioVigente = vigente;
        a.promocionVigente = promo;
        // Only a non-negative stock is assigned, so the "simple" row leaves stockActual unset and
        // has no stock part.
        if (stock >= 0) a.stockActual = stock;
        QCOMPARE(ArticuloSearchField::textoPrecio(a), texto);
    }
};

static RegisterTest<TestArticuloSearchField> registerTestArticuloSearchField;
#include "test_articulo_search_field.moc"
