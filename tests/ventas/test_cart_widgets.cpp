// The cart rows and the quantity dialog: what they show, what their buttons
// ask for, and the quantities the dialog refuses.

#include "controllers/datos_del_negocio.h"
#include "core/formato.h"
#include "core/state/app_scope.h"
#include "providers/cart_provider.h"
#include "screens/ventas/widgets/cart_list.h"
#include "screens/ventas/widgets/item_cantidad_dialog.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"
#include "support/test_registry.h"
#include "ventas_test_util.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {

// Collects frames named cartFila that are visible within the list, ordered top to bottom by y;
// hidden cartFila frames are left out.
QList<QFrame*> filasDe(CartList& lista)
{
    QList<QFrame*> filas;
    for (QFrame* f : lista.findChildren<QFrame*>(QStringLiteral("cartFila")))
        if (f->isVisibleTo(&lista)) filas << f;
    std::sort(filas.begin(), filas.end(), [](QFrame* a, QFrame* b) { return a->y() < b->y(); });
    return filas;
}

QString textoEn(QWidget* fila, const char* nombre)
{
    auto* l = fila->findChild<QLabel*>(QLatin1String(nombre));
    // A missing label yields "<sin name>" instead of a null dereference, so a failing QCOMPARE
    // names the label that is missing.
    return l ? l->text() : QStringLiteral("<sin %1>").arg(QLatin1String(nombre));
}

QToolButton* botonEn(QWidget* fila, const char* nombre)
{
    // Returns null when the row has no such button; callers check it before clicking.
    return fila->findChild<QToolButton*>(QLatin1String(nombre));
}

}  // namespace

class TestCartWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void montoPlano_data()
    {
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("texto");
        // Cents become pesos with two decimals and no thousands grouping, so 123456789 gives
        // $1234567.89.
        QTest::newRow("cero") << qint64(0) << "$0.00";
        QTest::newRow("centavos") << qint64(5) << "$0.05";
        QTest::newRow("sin agrupar miles") << qint64(123456789) << "$1234567.89";
        // One sign rule for the plain style: the sign after the "$", as the cash screens show it.
        QTest::newRow("negativo") << qint64(-300) << "$-3.00";
    }
    void montoPlano()
    {
        QFETCH(qint64, centavos);
        QFETCH(QString, texto);
        QCOMPARE(pesosPlano(centavos), texto);
    }

    void vacioMuestraLaPista()
    {
        CartList lista;
        lista.resize(500, 300);
        lista.show();
        auto* pista = lista.findChild<QLabel*>(QStringLiteral("cartVacio"));
        QVERIFY(pista);
        QVERIFY(pista->isVisible());
        // The hint shows only while the list has no items; it hides once one item is set and
        // returns when the list is emptied.
        QCOMPARE(pista->text(), QStringLiteral("Buscá un artículo para empezar la venta."));
        lista.setItems({CartItem{articuloDePrueba("a", 100), 1}});
        QVERIFY(!pista->isVisible());
        lista.setItems({});
        QVERIFY(pista->isVisible());
    }

    // Both layouts show the same texts and buttons; promotional prices are used.
    void filasMuestranPreciosYBotones_data()
    {
        QTest::addColumn<bool>("compacto");
        QTest::newRow("ancho") << false;
        QTest::newRow("compacto") << true;
    }
    void filasMuestranPreciosYBotones()
    {
        QFETCH(bool, compacto);
        CartList lista;
        lista.setCompact(compacto);
        lista.resize(500, 400);
        lista.show();
        // The subtotal is the unit price charged times the quantity: 12.50 × 2 = 25.00 and 8.00 ×
        // 3 = 24.00.
        lista.setItems({CartItem{articuloDePrueba("agua", 1250, -1, "Agua mineral 500 ml"), 2},
                        CartItem{articuloDePrueba("barra", 800, 1000, "Barra proteica"), 3}});
        const auto filas = filasDe(lista);
        QCOMPARE(filas.size(), 2);
        QCOMPARE(textoEn(filas[0], "descripcion"), QStringLiteral("Agua mineral 500 ml"));
        QCOMPARE(textoEn(filas[0], "precioUnitario"), QStringLiteral("$12.50 c/u"));
        QCOMPARE(textoEn(filas[0], "cantidad"), QStringLiteral("2"));
        QCOMPARE(textoEn(filas[0], "subtotal"), QStringLiteral("$25.00"));
        // In promotion: 8,00 instead of 10,00.
        QCOMPARE(textoEn(filas[1], "precioUnitario"), QStringLiteral("$8.00 c/u"));
        QCOMPARE(textoEn(filas[1], "subtotal"), QStringLiteral("$24.00"));
        // Each button's tooltip and accessible name are the same word.
        for (const auto& [nombre, texto] : {std::pair{"restar", "Restar"}, {"sumar", "Sumar"}, {"quitar", "Quitar"}}) {
            QToolButton* b = botonEn(filas[1], nombre);
            QVERIFY2(b, nombre);
            QCOMPARE(b->toolTip(), QString::fromUtf8(texto));
            QCOMPARE(b->accessibleName(), QString::fromUtf8(texto));
        }
        if (compacto) {
            // Two lines: the description above the buttons.
            QVERIFY(filas[0]->findChild<QLabel*>("descripcion")->geometry().bottom()
                    <= botonEn(filas[0], "restar")->geometry().top());
        } else {
            // One line: minus at the left, delete at the right.
            QVERIFY(botonEn(filas[0], "restar")->geometry().left()
                    < filas[0]->findChild<QLabel*>("descripcion")->geometry().left());
        }
    }

    // The list only emits requests and its quantities stay as set, so both clicks on b are
    // computed from 4: plus asks for 5 and minus asks for 3. Minus on a at 1 asks for 0, while
    // Quitar emits quitarPedido alone.
    void botonesPidenCambios()
    {
        CartList lista;
        lista.show();
        lista.setItems({CartItem{articuloDePrueba("a", 100), 1}, CartItem{articuloDePrueba("b", 200), 4}});
        QSignalSpy cambios(&lista, &CartList::cantidadCambiada);
        QSignalSpy quitados(&lista, &CartList::quitarPedido);
        const auto filas = filasDe(lista);
        botonEn(filas[0], "restar")->click();
        botonEn(filas[1], "sumar")->click();
        botonEn(filas[1], "restar")->click();
        botonEn(filas[1], "quitar")->click();
        QCOMPARE(cambios.size(), 3);
        QCOMPARE(cambios[0], (QVariantList{QStringLiteral("a"), qint64(0)}));
        QCOMPARE(cambios[1], (QVariantList{QStringLiteral("b"), qint64(5)}));
        QCOMPARE(cambios[2], (QVariantList{QStringLiteral("b"), qint64(3)}));
        QCOMPARE(quitados.size(), 1);
        QCOMPARE(quitados[0].at(0).toString(), QStringLiteral("b"));
    }

    // Connected to the cart: minus on 1 removes the line, plus adds, delete removes.
    void conectadaAlCarrito()
    {
        FakeSoundPlayer sonido;
        // The notifier gets a fake sound player, and the sounds it plays are counted at the end.
        CartNotifier cart(&sonido);
        cart.agregar(articuloDePrueba("a", 100));
        cart.agregar(articuloDePrueba("b", 250));
        CartList lista;
        lista.conectar(cart);
        lista.show();
        QCOMPARE(filasDe(lista).size(), 2);

        // Plus on b (250) makes its quantity 2 and the row's subtotal $5.00, so the list redraws
        // from the cart.
        botonEn(filasDe(lista)[1], "sumar")->click();
        QCOMPARE(cart.value().at(1).cantidad, 2);
        QCOMPARE(textoEn(filasDe(lista)[1], "subtotal"), QStringLiteral("$5.00"));

        // Minus on a at quantity 1 removes the line from the cart rather than keeping it at 0.
        botonEn(filasDe(lista)[0], "restar")->click();
        QCOMPARE(cart.value().size(), 1);
        QCOMPARE(cart.value().at(0).articulo.id, QStringLiteral("b"));
        QCOMPARE(filasDe(lista).size(), 1);

        cart.agregar(articuloDePrueba("c", 50));
        QCOMPARE(filasDe(lista).size(), 2);
        // The first row is now b, so Quitar leaves only c.
        botonEn(filasDe(lista)[0], "quitar")->click();
        QCOMPARE(cart.value().size(), 1);
        QCOMPARE(textoEn(filasDe(lista)[0], "descripcion"), QStringLiteral("Artículo c"));
        // Three agregar calls (a, b, c) give three sounds; the plus click played none.
        QCOMPARE(sonido.played.size(), 3);  // additions only
    }

    // "0", "-2", "1.5" and empty keep the dialog open; whole numbers above 0 close it.
    // Another business signing in on this till: the cart held its articles.
    void otroNegocioVaciaElCarrito()
    {
        FakePlatform fake;
        AppScope scope(*fake.platform(), QUrl("http://127.0.0.1:9"));
        cartProvider(scope).agregar(articuloDePrueba("a", 100));
        // Forgetting the previous business's data must empty the cart held by the scope's
        // provider.
        olvidarDatosDelNegocioAnterior(scope);
        QVERIFY(cartProvider(scope).value().isEmpty());
    }

    // Only a whole number above zero is accepted, and surrounding spaces are trimmed, so " 12 "
    // gives 12. A decimal with a point or a comma, a word, and blank text are refused.
    void dialogoCantidad_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<std::optional<qint64>>("cantidad");
        QTest::newRow("cero") << "0" << std::optional<qint64>();
        QTest::newRow("negativo") << "-2" << std::optional<qint64>();
        QTest::newRow("decimal") << "1.5" << std::optional<qint64>();
        QTest::newRow("decimal con coma") << "1,5" << std::optional<qint64>();
        QTest::newRow("vacío") << "" << std::optional<qint64>();
        QTest::newRow("espacios") << "   " << std::optional<qint64>();
        QTest::newRow("letras") << "tres" << std::optional<qint64>();
        QTest::newRow("tres") << "3" << std::optional<qint64>(3);
        QTest::newRow("con espacios") << " 12 " << std::optional<qint64>(12);
    }
    void dialogoCantidad()
    {
        QFETCH(QString, texto);
        QFETCH(std::optional<qint64>, cantidad);
        const ArticuloModel art = articuloDePrueba("a", 1999, -1, "Guantes de entrenamiento");
        // With no draft passed, the field starts at 1 and takes focus.
        ItemCantidadDialog dialogo(art, std::nullopt);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        auto* campo = dialogo.findChild<QLineEdit*>(QStringLiteral("cantidad"));
        QCOMPARE(campo->text(), QStringLiteral("1"));
        QTRY_VERIFY(campo->hasFocus());
        campo->setText(texto);
        QTest::keyClick(campo, Qt::Key_Return);  // Enter is "Agregar"
        if (!cantidad) {
            QVERIFY(dialogo.isVisible());
            // On refusal resultado() stays empty, so nothing is returned to the caller.
            QVERIFY(!dialogo.resultado());
            // The button refuses the same way.
            dialogo.findChild<QPushButton*>(QStringLiteral("agregar"))->click();
            QVERIFY(dialogo.isVisible());
            QVERIFY(!dialogo.resultado());
        } else {
            QVERIFY(!dialogo.isVisible());
            // It closes as Accepted, with a draft holding the same article and the parsed
            // quantity.
            QCOMPARE(dialogo.result(), int(QDialog::Accepted));
            QCOMPARE(dialogo.resultado(), (std::optional<ItemCantidadDraft>(ItemCantidadDraft{art, *cantidad})));
        }
    }

    void dialogoMuestraArticuloYBorrador()
    {
        const ArticuloModel art = articuloDePrueba("a", 800, 1000, "Barra proteica");
        // The draft's quantity, 7, prefills the field. The title is the description, and the price
        // shown is the promotional 8.00.
        ItemCantidadDialog dialogo(art, ItemCantidadDraft{art, 7});
        QCOMPARE(dialogo.windowTitle(), QStringLiteral("Barra proteica"));
        QCOMPARE(dialogo.findChild<QLabel*>(QStringLiteral("precio"))->text(), QStringLiteral("Precio: $8.00"));
        QCOMPARE(dialogo.findChild<QLineEdit*>(QStringLiteral("cantidad"))->text(), QStringLiteral("7"));
        QCOMPARE(dialogo.findChild<QPushButton*>(QStringLiteral("cancelar"))->text(), QStringLiteral("Cancelar"));
        QCOMPARE(dialogo.findChild<QPushButton*>(QStringLiteral("agregar"))->text(), QStringLiteral("Agregar"));
    }

    // pedir() opens the dialog without blocking and returns what it closed with.
    void pedirDevuelveElResultado_data()
    {
        QTest::addColumn<bool>("acepta");
        QTest::newRow("Agregar") << true;
        QTest::newRow("Esc") << false;
    }
    void pedirDevuelveElResultado()
    {
        QFETCH(bool, acepta);
        QWidget ventana;
        ventana.resize(600, 400);
        ventana.show();
        const ArticuloModel art = articuloDePrueba("a", 500);
        // This runs once the event loop turns, after pedir has shown the dialog; it finds the
        // dialog among the window's children and types into it.
        QTimer::singleShot(0, &ventana, [&] {
            auto* d = ventana.findChild<ItemCantidadDialog*>();
            QVERIFY(d && d->isVisible());
            auto* campo = d->findChild<QLineEdit*>(QStringLiteral("cantidad"));
            if (acepta) {
                campo->setText(QStringLiteral("4"));
                // Keypad Enter accepts just as Return does.
                QTest::keyClick(campo, Qt::Key_Enter);
            } else {
                QTest::keyClick(campo, Qt::Key_Escape);
            }
        });
        // runTask runs the event loop until pedir's task finishes with the dialog's outcome.
        const auto r = runTask(ItemCantidadDialog::pedir(&ventana, art));
        if (acepta) QCOMPARE(r, (std::optional<ItemCantidadDraft>(ItemCantidadDraft{art, 4})));
        else QVERIFY(!r);
        // Waits until no dialog remains under the window after it closes.
        QTRY_VERIFY(!ventana.findChild<ItemCantidadDialog*>());
    }

    // Closing the window behind an open dialog ends the wait with no result.
    void pedirTerminaSiSeCierraLaVentana()
    {
        auto* ventana = new QWidget;
        ventana->show();
        // The window is deleted while pedir waits, and Qt deletes the dialog with its parent; the
        // task must still finish with no result.
        QTimer::singleShot(0, [ventana] { delete ventana; });
        const auto r = runTask(ItemCantidadDialog::pedir(ventana, articuloDePrueba("a", 500)));
        QVERIFY(!r);
    }
};

static RegisterTest<TestCartWidgets> registerTestCartWidgets;
#include "test_cart_widgets.moc"
