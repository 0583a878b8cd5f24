// The customer field and its dialogs, the payment dialog's rule and the
// display rules of current accounts and the edit form.

#include "clientes_fixture.h"

#include "core/offline/app_database.h"
#include "core/tareas/busqueda_remota.h"
#include "core/theme/app_theme.h"
#include "core/widgets/primary_button.h"
#include "providers/clientes_providers.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/clientes_formato.h"
#include "screens/compartido/cliente_buscador_dialog.h"
#include "screens/compartido/cliente_selector_field.h"
#include "screens/clientes/widgets/movimiento_cta_cte_item.h"
#include "screens/compartido/nuevo_cliente_dialog.h"
#include "screens/clientes/widgets/pago_cta_cte_dialog.h"
#include "services/clientes_api_service.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace clientes_ui;
using Resultado = PagoCtaCteDialog::Resultado;

namespace {

struct Selector {
    ScopeFixture f;
    QWidget ventana;
    // The field is owned by ventana through its parent pointer; ventana is declared after f, so
    // the window and the field are destroyed before the fixture scope they were built from.
    ClienteSelectorField* campo;
    QList<std::optional<ClienteModel>> cambios;

    // Builds the field inside a shown top-level window. The window must be shown because the tests
    // check isVisible on the remove button, which stays false while any ancestor is hidden. Every
    // clienteCambiado emission is appended to cambios, so its size counts the callbacks and an
    // empty optional marks a cleared customer.
    Selector()
    {
        campo = new ClienteSelectorField(f.scope, &ventana);
        QObject::connect(campo, &ClienteSelectorField::clienteCambiado,
                         [this](const std::optional<ClienteModel>& c) { cambios.append(c); });
        ventana.resize(500, 200);
        ventana.show();
    }
    QString valor() const { return campo->findChild<QLabel*>("clienteSelectorValor")->text(); }
    QToolButton* quitar() const { return campo->findChild<QToolButton*>("quitarCliente"); }
    // Opening the dialog is a left click on the field itself. buscadorAbierto is then read for the
    // dialog; it is falsy once that dialog has closed, which later checks rely on.
    ClienteBuscadorDialog* abrir()
    {
        QTest::mouseClick(campo, Qt::LeftButton);
        return campo->buscadorAbierto();
    }
};

// Looks a child up by object name and logs the name before returning null when it is missing. A
// test that then dereferences the null pointer leaves the absent widget's name in the output.
template <class T> T* en(QWidget* w, const char* name)
{
    T* x = w->findChild<T*>(QString::fromLatin1(name));
    if (!x) qWarning("falta %s", name);
    return x;
}

}  // namespace

namespace {
// The form's validation and the body the API service builds from it.
std::variant<QJsonObject, QString> cuerpoDeEntrada(const ClienteFormEntrada& c)
{
    // Returns either the validation message as is, or the body built from the draft that
    // validation produced. Callers read one alternative with std::get, which throws
    // std::bad_variant_access when the other one is held.
    auto r = validarCliente(c);
    if (auto* error = std::get_if<QString>(&r)) return *error;
    return ClientesApiService::cuerpo(std::get<ClienteBorrador>(r));
}
}  // namespace

class TestClientesWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void campoMuestraConsumidorFinalOElClienteYQuitarLoBorra()
    {
        Selector s;
        QCOMPARE(s.valor(), QStringLiteral("Consumidor final"));
        QVERIFY(!s.quitar()->isVisible());
        QCOMPARE(s.campo->accessibleName(), QStringLiteral("Cliente"));

        s.campo->setCliente(ClienteModel::fromJson(clienteJson("c1", "Ana Gómez")));
        QCOMPARE(s.valor(), QStringLiteral("Ana Gómez"));
        QVERIFY(s.quitar()->isVisible());
        QCOMPARE(s.quitar()->toolTip(), QStringLiteral("Quitar cliente"));
        QCOMPARE(s.quitar()->accessibleName(), QStringLiteral("Quitar cliente"));
        QVERIFY(s.cambios.isEmpty());  // setting it from code does not call back

        // Only the user's click reports a change. It gives one callback with no customer, puts the
        // label back to the default and opens no search dialog.
        QTest::mouseClick(s.quitar(), Qt::LeftButton);
        QCOMPARE(s.cambios.size(), 1);
        QVERIFY(!s.cambios[0].has_value());
        QCOMPARE(s.valor(), QStringLiteral("Consumidor final"));
        QVERIFY(!s.campo->buscadorAbierto());
    }

    void buscarYElegirUnClienteLoDevuelveConSuDescuento()
    {
        Selector s;
        QJsonObject ana = clienteJson("c1", "Ana Gómez", "27334445551");
        ana.insert("porcentaje_descuento", 10);
        // always answers every GET of /clientes with the same two-customer page, whatever the
        // query. Only the first customer carries a CUIT and a 10 percent discount.
        s.f.server.always("GET", "/clientes", ScriptedReply::json(200, pagina({ana, clienteJson("c2", "Ana Paz")})));
        ClienteBuscadorDialog* d = s.abrir();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Elegir cliente"));
        QLineEdit* search = en<QLineEdit>(d, "clienteBuscadorSearch");
        // Focus reaches the search box only after the dialog is shown, so QTRY polls until the
        // event loop has delivered it.
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QVERIFY(en<QLabel>(d, "clienteBuscadorVacio")->isVisible());
        QTest::keyClicks(search, "Ana");
        QTRY_COMPARE(d->resultados().size(), 2);
        // One request for the three keystrokes, with the text as typed.
        QCOMPARE(s.f.server.requestsTo("/clientes").size(), 1);
        QCOMPARE(s.f.server.requestsTo("/clientes")[0].query, QStringLiteral("search=Ana"));
        QListView* lista = en<QListView>(d, "clienteBuscadorLista");
        // A row shows the name, then a newline and the CUIT when there is one. The second customer
        // has no CUIT, so its row is the name alone.
        QCOMPARE(lista->model()->index(0, 0).data().toString(), QStringLiteral("Ana Gómez\n27334445551"));
        QCOMPARE(lista->model()->index(1, 0).data().toString(), QStringLiteral("Ana Paz"));

        // The QPointer turns null once the dialog is deleted, so the deletion can be checked
        // without touching a dangling d.
        QPointer<ClienteBuscadorDialog> guard(d);
        // Clicking the centre of the first row's rectangle picks that row. The callback carries
        // the whole model, discount included.
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualRect(lista->model()->index(0, 0)).center());
        QCOMPARE(s.cambios.size(), 1);
        QCOMPARE(s.cambios[0]->id, QStringLiteral("c1"));
        QCOMPARE(s.cambios[0]->porcentajeDescuento, qint64(10));
        QCOMPARE(s.valor(), QStringLiteral("Ana Gómez"));
        QTRY_VERIFY(!guard);  // closed and deleted
    }

    void soloEspaciosNoBuscaYUnaRespuestaViejaNoPisaLaNueva()
    {
        Selector s;
        ClienteBuscadorDialog* d = s.abrir();
        QLineEdit* search = en<QLineEdit>(d, "clienteBuscadorSearch");
        search->setText("   ");
        // Every QTimer child of the dialog is idle, so whitespace-only text schedules no delayed
        // search.
        for (QTimer* t : d->findChildren<QTimer*>()) QVERIFY(!t->isActive());  // no search pending
        QVERIFY(s.f.server.requests().isEmpty());
        QVERIFY(en<QLabel>(d, "clienteBuscadorVacio")->isVisible());

        ScriptedReply lenta = ScriptedReply::json(200, pagina({clienteJson("viejo", "Ana Vieja")}));
        lenta.delayMs = 400;
        // Queued replies are handed out in enqueue order: the first request gets the slow page
        // (400 ms delay), the second gets the fast one.
        s.f.server.enqueue("GET", "/clientes", lenta);
        s.f.server.enqueue("GET", "/clientes", ScriptedReply::json(200, pagina({clienteJson("nuevo", "Ana Nueva")})));
        search->setText("An");
        QTest::keyClick(search, Qt::Key_Return);  // searches at once
        // Waiting until the first request has arrived before typing again keeps the two searches
        // in order on the server. The slow reply therefore belongs to the older text.
        QTRY_COMPARE(s.f.server.requests().size(), 1);
        search->setText("Ana");
        QTest::keyClick(search, Qt::Key_Return);
        // The newer search was sent second but answers first, so the dialog shows its single
        // result.
        QTRY_COMPARE(d->resultados().size(), 1);
        QCOMPARE(d->resultados()[0].id, QStringLiteral("nuevo"));
        // A later answer, sent after the slow one, has arrived: so has the slow one.
        ScriptedReply marca = ScriptedReply::json(200, pagina({}));
        marca.delayMs = 600;
        s.f.server.enqueue("GET", "/clientes", marca);
        // runTask blocks until this repository call, which takes the third queued reply (600 ms),
        // has finished. The unchanged results after it show that the older reply was discarded
        // rather than applied.
        runTask(clientesRepositoryProvider(s.f.scope).listar("marca"));
        QCOMPARE(d->resultados().size(), 1);
        QCOMPARE(d->resultados()[0].id, QStringLiteral("nuevo"));

        // Clearing the text clears the results at once.
        search->clear();
        QVERIFY(d->resultados().isEmpty());
    }

    // Each row names a dialog button by object name and says how many clienteCambiado callbacks it
    // must cause.
    void consumidorFinalLlamaConNadaYCancelarNoLlama_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<int>("llamadas");
        QTest::newRow("consumidor final") << "clienteBuscadorConsumidorFinal" << 1;
        QTest::newRow("cancelar") << "clienteBuscadorCancelar" << 0;
    }
    void consumidorFinalLlamaConNadaYCancelarNoLlama()
    {
        QFETCH(QString, boton);
        QFETCH(int, llamadas);
        Selector s;
        // Starting with a customer set makes the two buttons distinguishable: one resets the label
        // to the default, the other keeps the previous name.
        s.campo->setCliente(ClienteModel::fromJson(clienteJson("c1", "Ana")));
        ClienteBuscadorDialog* d = s.abrir();
        QPushButton* b = d->findChild<QPushButton*>(boton);
        // The button's accessible name must equal its visible text.
        QCOMPARE(b->accessibleName(), b->text());
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(s.cambios.size(), llamadas);
        if (llamadas) {
            QVERIFY(!s.cambios[0].has_value());
            QCOMPARE(s.valor(), QStringLiteral("Consumidor final"));
        } else {
            QCOMPARE(s.valor(), QStringLiteral("Ana"));
        }
        // Both buttons close the dialog; QTRY allows for the close arriving after the click
        // returns.
        QTRY_VERIFY(!s.campo->buscadorAbierto());
    }

    // Offline the dialog finds the customers saved here, says so, and the
    // chosen one keeps its discount.
    void sinConexionBuscaEnLosGuardadosYLoDice()
    {
        Selector s;
        // Every request without a scripted reply has its connection dropped. Each search therefore
        // fails with no reply, and the dialog falls back to the customers in the local database.
        s.f.server.setFallback(ScriptedReply::drop());
        LocalCliente c;
        c.id = QStringLiteral("c1");
        c.nombre = QStringLiteral("Distribuidora Del Sur S.R.L.");
        c.dniCuit = QStringLiteral("30-71234567-8");
        c.porcentajeDescuento = 10;
        // The local customer is written in one database batch and awaited before the dialog opens,
        // so the first search can find it.
        runTask(s.f.scope.get<AppDatabase>().batch([&](DbTx& tx) { tx.insertar(c); }));
        ClienteBuscadorDialog* d = s.abrir();
        // A one-unit interval keeps the wait between typing and searching short.
        d->busqueda().setIntervalo(1);
        // The lower-case text matches part of a saved name written in mixed case, so the local
        // search ignores case and matches substrings.
        QTest::keyClicks(en<QLineEdit>(d, "clienteBuscadorSearch"), "del sur");
        QTRY_COMPARE(d->resultados().size(), 1);
        QVERIFY(d->nota()->isVisible());
        QCOMPARE(d->nota()->text(),
                 QStringLiteral("Sin conexión: se muestran los clientes guardados en esta computadora."));
        QCOMPARE(d->nota()->accessibleName(), d->nota()->text());
        QListView* lista = en<QListView>(d, "clienteBuscadorLista");
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualRect(lista->model()->index(0, 0)).center());
        QCOMPARE(s.cambios.size(), 1);
        // The discount comes from the saved row, so a customer chosen offline keeps it just as an
        // online one does.
        QCOMPARE(s.cambios[0]->porcentajeDescuento, qint64(10));
    }

    void unaBusquedaFallidaDiceElMotivoYConservaLosResultados()
    {
        Selector s;
        // Two replies are queued in order. The first search succeeds with one customer; the next
        // one fails with status 500 and a message.
        s.f.server.enqueue("GET", "/clientes", ScriptedReply::json(200, pagina({clienteJson("c1", "Ana Gómez")})));
        s.f.server.enqueue("GET", "/clientes", ScriptedReply::json(500, QJsonObject{{"message", "Error interno"}}));
        ClienteBuscadorDialog* d = s.abrir();
        d->busqueda().setIntervalo(1);
        QLineEdit* search = en<QLineEdit>(d, "clienteBuscadorSearch");
        QTest::keyClicks(search, "Ana");
        QTRY_COMPARE(d->resultados().size(), 1);
        QVERIFY(!d->nota()->isVisible());
        // Typing more text triggers the failing search. The note shows a fixed prefix plus the
        // server's message, and the earlier single result stays listed.
        QTest::keyClicks(search, " G");
        QTRY_VERIFY(d->nota()->isVisible());
        QCOMPARE(d->nota()->text(), QStringLiteral("No pudimos buscar clientes: Error interno"));
        QCOMPARE(d->resultados().size(), 1);
    }

    void nuevoClienteSinConexionSeEligeComoConsumidorFinal()
    {
        Selector s;
        // Creating the customer gets a dropped connection. This flow treats that as saved offline:
        // the customer is still reported, with an id made locally.
        s.f.server.always("POST", "/clientes", ScriptedReply::drop());
        ClienteBuscadorDialog* d = s.abrir();
        QTest::mouseClick(en<QPushButton>(d, "clienteBuscadorNuevo"), Qt::LeftButton);
        NuevoClienteDialog* n = d->nuevoAbierto();
        QVERIFY(n);
        QCOMPARE(n->windowTitle(), QStringLiteral("Nuevo cliente"));
        QTRY_COMPARE(QApplication::focusWidget(), en<QLineEdit>(n, "nuevoClienteNombre"));
        // The spaces are typed on purpose; the reported name and the sent phone come back trimmed.
        QTest::keyClicks(en<QLineEdit>(n, "nuevoClienteNombre"), "  Carla Ruiz ");
        QTest::keyClicks(en<QLineEdit>(n, "nuevoClienteTelefono"), " 1155 ");
        QTest::keyClick(en<QLineEdit>(n, "nuevoClienteTelefono"), Qt::Key_Return);  // Enter saves

        QTRY_COMPARE(s.cambios.size(), 1);
        const ClienteModel& c = *s.cambios[0];
        QCOMPARE(c.nombre, QStringLiteral("Carla Ruiz"));
        QCOMPARE(c.condicionIva, QStringLiteral("consumidor_final"));
        // A customer created here starts as consumidor final, with no discount, and active.
        QCOMPARE(c.porcentajeDescuento, qint64(0));
        QVERIFY(c.activo);
        QVERIFY(!c.id.isEmpty());
        // The form's fields, plus the id the offline customer keeps.
        QJsonObject enviado = s.f.server.requests()[0].json().toObject();
        QCOMPARE(enviado.take("id").toString(), c.id);
        // Only filled fields are sent. With no CUIT, address, email or zone typed, those keys are
        // absent from the body.
        QCOMPARE(enviado,
                 (QJsonObject{{"nombre", "Carla Ruiz"}, {"condicion_iva", "consumidor_final"}, {"telefono", "1155"}}));
        QCOMPARE(s.valor(), QStringLiteral("Carla Ruiz"));
        QTRY_VERIFY(!s.campo->buscadorAbierto());
    }

    void nuevoClienteSinNombreNoHaceNadaYUnRechazoSeMuestra()
    {
        ScopeFixture f;
        // Every POST of /clientes is rejected with 422, a top-level message and a field error for
        // the phone.
        f.server.always("POST", "/clientes",
                        ScriptedReply::json(422,
                                            QJsonObject{{"message", "El teléfono no es válido."},
                                                        {"errors", QJsonObject{{"telefono", QJsonArray{"x"}}}}}));
        NuevoClienteDialog n(f.scope);
        n.show();
        QPushButton* guardar = en<QPushButton>(&n, "nuevoClienteGuardar");
        // A name of only spaces counts as empty: the click starts no save and sends nothing.
        en<QLineEdit>(&n, "nuevoClienteNombre")->setText("   ");
        QTest::mouseClick(guardar, Qt::LeftButton);
        QVERIFY(!n.guardando());
        QVERIFY(f.server.requests().isEmpty());

        en<QLineEdit>(&n, "nuevoClienteNombre")->setText("Carla");
        en<QLineEdit>(&n, "nuevoClienteTelefono")->setText("abc");
        QTest::mouseClick(guardar, Qt::LeftButton);
        // Right after the click the save is in progress and Cancelar is disabled, so the dialog
        // cannot be dismissed mid-request.
        QVERIFY(n.guardando());
        QVERIFY(!en<QPushButton>(&n, "nuevoClienteCancelar")->isEnabled());
        QTRY_VERIFY(!n.guardando());
        QLabel* error = en<QLabel>(&n, "nuevoClienteError");
        // The error label joins a fixed prefix with the server's message. The dialog stays open
        // and reports no created customer.
        QCOMPARE(error->text(), QStringLiteral("No pudimos crear el cliente: El teléfono no es válido."));
        QVERIFY(n.isVisible());
        QVERIFY(!n.creado());
    }

    void pagoValidar_data()
    {
        // Each row gives the typed amount, the debt in cents, the typed note, the expected error
        // (empty when valid), the accepted amount in cents and the note expected after trimming.
        QTest::addColumn<QString>("monto");
        QTest::addColumn<qint64>("saldo");
        QTest::addColumn<QString>("nota");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("centavos");
        QTest::addColumn<QString>("notaEnviada");
        const QString invalido = "Ingresá un monto válido.";
        const QString supera = "El monto no puede superar el saldo adeudado.";
        // The comma is read as the decimal separator: '10,5' is 10.50, which is 1050 cents, below
        // the 5000-cent debt. An amount equal to the whole debt is still accepted.
        QTest::newRow("coma") << "10,5" << qint64(5000) << ""
                              << "" << qint64(1050) << "";
        QTest::newRow("igual al saldo") << "50" << qint64(5000) << "  seña  "
                                        << "" << qint64(5000) << "seña";
        // 0.005 is half a cent and rounds up to 1 cent, so it is accepted.
        QTest::newRow("medio centavo redondea hacia arriba") << "0.005" << qint64(5000) << ""
                                                             << "" << qint64(1) << "";
        // With a zero debt any positive amount exceeds it, so this gives the over-debt error, not
        // the invalid-amount one.
        QTest::newRow("saldo cero") << "1" << qint64(0) << "" << supera << qint64(0) << "";
        QTest::newRow("supera") << "50,01" << qint64(5000) << "" << supera << qint64(0) << "";
        // Zero, negative, non-numeric and empty amounts all give the invalid-amount message.
        QTest::newRow("cero") << "0" << qint64(5000) << "" << invalido << qint64(0) << "";
        QTest::newRow("negativo") << "-3" << qint64(5000) << "" << invalido << qint64(0) << "";
        QTest::newRow("texto") << "diez" << qint64(5000) << "" << invalido << qint64(0) << "";
        QTest::newRow("vacio") << "" << qint64(5000) << "" << invalido << qint64(0) << "";
    }
    void pagoValidar()
    {
        QFETCH(QString, monto);
        QFETCH(qint64, saldo);
        QFETCH(QString, nota);
        QFETCH(QString, error);
        QFETCH(qint64, centavos);
        QFETCH(QString, notaEnviada);
        // validar is static, so the rule is checked without building a dialog. The payment method
        // is passed through unchanged.
        const auto r = PagoCtaCteDialog::validar(monto, saldo, "efectivo", nota);
        if (!error.isEmpty()) {
            QCOMPARE(std::get<QString>(r), error);
            return;
        }
        const Resultado& ok = std::get<Resultado>(r);
        QCOMPARE(ok.monto, centavos);
        QCOMPARE(ok.formaPago, QStringLiteral("efectivo"));
        // A note that is empty after trimming becomes nullopt, not an empty string.
        QCOMPARE(ok.nota, notaEnviada.isEmpty() ? std::nullopt : std::optional<QString>(notaEnviada));
    }

    void pagoDialogoMuestraElErrorYNoCierra()
    {
        // The dialog is built with a debt of 0, so the 100 typed below always exceeds it.
        PagoCtaCteDialog d(0);
        d.show();
        QCOMPARE(d.windowTitle(), QStringLiteral("Registrar pago"));
        QLineEdit* monto = en<QLineEdit>(&d, "pagoMonto");
        QTRY_COMPARE(QApplication::focusWidget(), monto);
        monto->setText("100");
        // Enter submits the form. A rejected amount keeps the dialog open, shows the error and
        // leaves resultado empty.
        QTest::keyClick(monto, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QCOMPARE(en<QLabel>(&d, "pagoError")->text(), QStringLiteral("El monto no puede superar el saldo adeudado."));
        QVERIFY(!d.resultado());
    }

    void colorDelSaldo_data()
    {
        // The rows pin down the colour rule. A debt of zero or less is green. A positive debt is
        // amber when there is no limit or when it is at most the limit. Above the limit it is red,
        // so a 0 limit makes 1 cent red.
        QTest::addColumn<qint64>("saldo");
        // An empty optional in this column stands for a customer with no limit.
        QTest::addColumn<std::optional<qint64>>("limite");
        QTest::addColumn<int>("nivel");
        QTest::newRow("cero") << qint64(0) << std::optional<qint64>() << int(NivelSaldo::Verde);
        QTest::newRow("a favor") << qint64(-500) << std::optional<qint64>(100) << int(NivelSaldo::Verde);
        QTest::newRow("un centavo sin limite") << qint64(1) << std::optional<qint64>() << int(NivelSaldo::Ambar);
        QTest::newRow("igual al limite") << qint64(1000) << std::optional<qint64>(1000) << int(NivelSaldo::Ambar);
        QTest::newRow("sobre el limite") << qint64(1001) << std::optional<qint64>(1000) << int(NivelSaldo::Rojo);
        QTest::newRow("limite cero") << qint64(1) << std::optional<qint64>(0) << int(NivelSaldo::Rojo);
    }
    void colorDelSaldo()
    {
        QFETCH(qint64, saldo);
        QFETCH(std::optional<qint64>, limite);
        QFETCH(int, nivel);
        QCOMPARE(int(nivelSaldo(saldo, limite)), nivel);
    }

    void movimiento_data()
    {
        // Amounts are in cents. -500 prints as '$-5.00' and 123456 as '+$1234.56': positive
        // amounts get a plus, negative ones keep their minus after the dollar sign.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<qint64>("monto");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("importe");
        QTest::newRow("ajuste negativo") << "ajuste" << qint64(-500) << "Ajuste"
                                         << "$-5.00";
        QTest::newRow("venta") << "venta" << qint64(123456) << "Venta a cuenta corriente"
                               << "+$1234.56";
        QTest::newRow("pago") << "pago" << qint64(-1050) << "Pago"
                              << "$-10.50";
        // A type outside the known ones, such as nota_credito, falls back to the 'Ajuste' title.
        QTest::newRow("otro tipo") << "nota_credito" << qint64(7) << "Ajuste"
                                   << "+$0.07";
    }
    void movimiento()
    {
        QFETCH(QString, tipo);
        QFETCH(qint64, monto);
        QFETCH(QString, titulo);
        QFETCH(QString, importe);
        CuentaCorrienteMovimientoModel m;
        m.id = "m";
        m.tipo = tipo;
        m.monto = monto;
        // The subtitle joins the date as dd/MM/yyyy, the user and the note with a middle dot; the
        // time of day is not shown.
        m.createdAt = QDateTime(QDate(2026, 3, 7), QTime(18, 5));
        m.usuario = "Lucía";
        m.nota = "seña";
        MovimientoCtaCteItem item(m);
        QCOMPARE(item.findChild<QLabel*>("movimientoTitulo")->text(), titulo);
        QCOMPARE(item.findChild<QLabel*>("movimientoMonto")->text(), importe);
        QCOMPARE(item.findChild<QLabel*>("movimientoSubtitulo")->text(), QStringLiteral("07/03/2026 · Lucía · seña"));
        // The amount label's tono property maps to red for amounts above zero and to green for
        // zero or negative ones.
        QCOMPARE(colores::deTono(item.findChild<QLabel*>("movimientoMonto")->property("tono").toString()),
                 monto > 0 ? kRojo : kVerde);
    }

    void cuerpoDelFormulario_data()
    {
        using C = ClienteFormEntrada;
        // The rows carry only a case number; the test body builds each input in its switch.
        QTest::addColumn<int>("caso");
        QTest::newRow("nombre vacio") << 0;
        QTest::newRow("limite invalido") << 1;
        QTest::newRow("limite vacio y opcionales vacios") << 2;
        QTest::newRow("completo") << 3;
        Q_UNUSED(sizeof(C));
    }
    void cuerpoDelFormulario()
    {
        QFETCH(int, caso);
        // Every case starts from this base: a padded name, monotributista and inactive. Cases 2
        // and 3 show the name sent trimmed.
        ClienteFormEntrada c;
        c.nombre = "  Ana  ";
        c.condicionIva = "monotributista";
        c.activo = false;
        switch (caso) {
        case 0:
            c.nombre = "   ";
            QCOMPARE(std::get<QString>(cuerpoDeEntrada(c)), QStringLiteral("El nombre es obligatorio"));
            break;
        case 1:
            c.limite = "mil";
            QCOMPARE(std::get<QString>(cuerpoDeEntrada(c)),
                     QStringLiteral("El límite de cuenta corriente no es un monto válido."));
            break;
        case 2:
            c.dniCuit = "  ";
            // A blank CUIT is left out of the body, and an unparsable discount becomes 0 instead
            // of an error. An empty limit is sent as JSON null, while the unparsable limit of case
            // 1 is an error.
            c.descuento = "x";
            QCOMPARE(std::get<QJsonObject>(cuerpoDeEntrada(c)),
                     (QJsonObject{{"nombre", "Ana"},
                                  {"condicion_iva", "monotributista"},
                                  {"porcentaje_descuento", 0},
                                  {"limite_cuenta_corriente", QJsonValue::Null},
                                  {"activo", false}}));
            break;
        case 3:
            c.dniCuit = " 20-1 ";
            c.direccion = "Av. 1";
            c.telefono = "11";
            c.email = "a@b.c";
            c.zona = "Norte";
            c.descuento = " 15 ";
            // '1500,5' uses a comma, so it is 1500.50 and is sent as 150050 cents. ' 15 ' is
            // trimmed and sent as the integer 15.
            c.limite = "1500,5";
            c.activo = true;
            QCOMPARE(std::get<QJsonObject>(cuerpoDeEntrada(c)),
                     (QJsonObject{{"nombre", "Ana"},
                                  {"dni_cuit", "20-1"},
                                  {"direccion", "Av. 1"},
                                  {"telefono", "11"},
                                  {"email", "a@b.c"},
                                  {"zona", "Norte"},
                                  {"condicion_iva", "monotributista"},
                                  {"porcentaje_descuento", 15},
                                  {"limite_cuenta_corriente", 150050},
                                  {"activo", true}}));
            break;
        }
    }
};

static RegisterTest<TestClientesWidgets> registerTestClientesWidgets;
#include "test_clientes_widgets.moc"
