// The screens of services and memberships over the scripted server: the
// services list and form for the owner and for staff, the member's services
// block with every state and its actions, and the sale of a membership with
// its payment steps, its four failure messages and its retries under the
// same operation id.

#include "servicios_fixture.h"

#include "controllers/asignar_servicio_controller.h"
#include "controllers/terminal_de_cobro.h"
#include "core/navigation/navigator.h"
#include "core/widgets/dialogo_confirmacion.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "models/forma_pago.h"
#include "providers/servicios_providers.h"
#include "screens/compartido/efectivo_pago_dialog.h"
#include "screens/compartido/forma_pago_selector.h"
#include "screens/servicios/asignar_servicio_screen.h"
#include "screens/servicios/servicio_form_screen.h"
#include "screens/servicios/servicios_del_socio.h"
#include "screens/servicios/servicios_list_screen.h"
#include "screens/servicios/widgets/servicio_list_item.h"
#include "screens/socios/socio_detail_screen.h"
#include "support/fake_shell.h"
#include "support/pantallas_fixture.h"
#include "support/test_registry.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>
#include <QtTest>

namespace {

// Paths shared by the tests. The membership path is fixed to member s1, the only member the sale
// and block tests use.
const QString kServicios = QStringLiteral("/gimnasio/servicios");
const QString kMembresias = QStringLiteral("/gimnasio/socios/s1/membresias");

// Defaults to an owner with no permission keys. ConBase::si opens the fixture with a base screen,
// so tests can compare nav.top() with p.base to see that a pushed screen has closed.
struct Pantallas : PantallasFixture {
    explicit Pantallas(std::optional<UserModel> user = usuarioCon(true, {}))
        : PantallasFixture(std::move(user), ConBase::si)
    {
    }
};

// The 10 percent discount is what turns the 1005-cent service into a total of 904 cents in the
// sale tests.
SocioModel ana()
{
    SocioModel s;
    s.id = QStringLiteral("s1");
    s.nombre = QStringLiteral("Ana Paz");
    s.dni = QStringLiteral("30111222");
    s.porcentajeDescuento = 10;
    return s;
}

QJsonObject anaJson()
{
    return QJsonObject{{"id", "s1"}, {"nombre", "Ana Paz"}, {"dni", "30111222"}, {"porcentaje_descuento", 10}};
}

// The first service costs 1005 cents and has no entry limit. The second costs 1600000 cents and is
// limited to 8 entries in total. abrirVenta's default index 0 picks the first one.
QJsonArray catalogo()
{
    return {servicioJson("sv1", "Pase libre mensual", 1005),
            servicioJson("sv2", "Musculación 8 clases", 1600000, 8, "total")};
}

// A terminal that answers as told and counts its charges.
struct TerminalFalsa final : TerminalDeCobro {
    // conectado is the answer to estaConectado. respuesta is what each charge returns;
    // std::nullopt is what the abandoned-card case returns.
    bool conectado = true;
    std::optional<QString> respuesta = QStringLiteral("ord-9");
    // cobros counts every call to cobrar, so a retried sale can be shown not to charge twice.
    // ultimoTotal keeps the amount of the last charge and stays -1 until a charge happens.
    int cobros = 0;
    qint64 ultimoTotal = -1;
    QCoro::Task<bool> estaConectado() override { co_return conectado; }
    QCoro::Task<std::optional<QString>> cobrar(QWidget*, qint64 total) override
    {
        ++cobros;
        ultimoTotal = total;
        co_return respuesta;
    }
};

// The sale screen for Ana with the catalogue loaded and a service chosen.
AsignarServicioScreen* abrirVenta(Pantallas& p, int servicio = 0)
{
    // Scripted with always, so reloads and any second sale screen keep receiving the catalogue.
    p.server.always("GET", kServicios, ScriptedReply::json(200, catalogo()));
    auto* s = p.abrir(new AsignarServicioScreen(p.scope, ana()));
    // On failure QTRY_COMPARE returns from the enclosing function, which only compiles in a void
    // function, so here it runs inside a void lambda.
    [&] { QTRY_COMPARE(s->selectorServicio()->count(), 2); }();
    // activated is emitted by hand because it is the signal for a user's choice. Passing -1 skips
    // the choice, so a test can inspect the screen before any service is picked.
    if (servicio >= 0) Q_EMIT s->selectorServicio()->activated(servicio);
    return s;
}

void elegirForma(AsignarServicioScreen* s, const QString& key)
{
    // Clicks the payment selector's button for the key, the same path a user takes, so the
    // controller sees the change through the screen.
    s->selectorFormaPago()->boton(key)->click();
}

QToolButton* botonDe(QWidget* bloque, const QString& membresia, const QString& accion)
{
    QWidget* fila = bloque->findChild<QWidget*>(QStringLiteral("membresia_") + membresia);
    // Returns null when the row or the button is missing. Tests read null as the button not being
    // shown for that state or user.
    return fila ? fila->findChild<QToolButton*>(accion) : nullptr;
}

DialogoConfirmacion* dialogoAbierto(QWidget* w)
{
    // Searches the whole window because the dialog need not be a child of the widget. Only a
    // visible dialog counts, so a hidden one left from earlier is not returned.
    for (DialogoConfirmacion* d : w->window()->findChildren<DialogoConfirmacion*>())
        if (d->isVisible()) return d;
    return nullptr;
}

}  // namespace

class TestServiciosScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The employee row has ingresar_ventas, so the difference checked is ownership, not the
    // ability to sell.
    void listaDeServiciosSegunQuienMira_data()
    {
        QTest::addColumn<bool>("duenio");
        QTest::newRow("dueño") << true;
        QTest::newRow("empleado") << false;
    }
    void listaDeServiciosSegunQuienMira()
    {
        QFETCH(bool, duenio);
        Pantallas p(usuarioCon(duenio, {"ingresar_ventas"}));
        QJsonArray lista = catalogo();
        // A third, inactive service with no limit checks the "(inactivo)" suffix and that this
        // screen also asks for inactive services.
        lista.append(servicioJson("sv3", "Pase anual", 27000000, QJsonValue::Null, QJsonValue::Null, false));
        p.server.always("GET", kServicios, ScriptedReply::json(200, lista));
        auto* s = p.abrir(new ServiciosListScreen(p.scope));
        QTRY_COMPARE(s->modelo()->rowCount(), 3);
        QCOMPARE(p.pedidos(kServicios)[0].query, QStringLiteral("todos=1"));
        const QModelIndex segunda = s->modelo()->index(1);
        QCOMPARE(segunda.data(Qt::DisplayRole).toString(), QStringLiteral("Musculación 8 clases"));
        // Duration 1 month with 8 entries in total gives this detail line. The price of 1600000
        // cents is shown as "$16000.00".
        QCOMPARE(segunda.data(ServiciosListModel::DetalleRole).toString(),
                 QStringLiteral("1 mes · 8 ingresos en total"));
        QCOMPARE(segunda.data(ServiciosListModel::PrecioRole).toString(), QStringLiteral("$16000.00"));
        QCOMPARE(s->modelo()->index(2).data(Qt::DisplayRole).toString(), QStringLiteral("Pase anual (inactivo)"));

        auto* nuevo = s->findChild<QToolButton*>("nuevoServicio");
        // Only the owner sees the button for a new service.
        QCOMPARE(nuevo->isVisibleTo(s), duenio);
        QCOMPARE(nuevo->toolTip(), QStringLiteral("Nuevo servicio"));
        // Opening a row pushes the form only for the owner; for an employee nothing is pushed. The
        // form shows the price without the currency sign.
        s->abrir(segunda);
        auto* form = qobject_cast<ServicioFormScreen*>(p.nav.top());
        QCOMPARE(form != nullptr, duenio);
        if (form) QCOMPARE(form->findChild<QLineEdit*>("precio")->text(), QStringLiteral("16000.00"));
    }

    void listaVaciaYFallida()
    {
        Pantallas p;
        // With a drop fallback, every request fails without a reply.
        p.server.setFallback(ScriptedReply::drop());
        auto* s = p.abrir(new ServiciosListScreen(p.scope));
        QTRY_VERIFY(s->findChild<QLabel*>("errorServicios")->isVisible());
        QCOMPARE(s->findChild<QLabel*>("errorServicios")->text(), QStringLiteral("No pudimos cargar los servicios."));
        p.server.always("GET", kServicios, ScriptedReply::json(200, QJsonArray{}));
        // invalidate makes the provider load again, so the open screen picks up the empty list
        // without being reopened.
        serviciosTodosProvider(p.scope).invalidate();
        QTRY_VERIFY(s->findChild<QLabel*>("sinServicios")->isVisible());
        QCOMPARE(s->findChild<QLabel*>("sinServicios")->text(),
                 QStringLiteral("Todavía no cargaste servicios. Por ejemplo: Pilates, Musculación."));
    }

    void formularioRechazaElPrecioYGuardaConLasDosListas()
    {
        Pantallas p;
        ServicioModel s = ServicioModel::fromJson(servicioJson("sv1", "Pase libre mensual", 150000));
        auto* form = p.abrir(new ServicioFormScreen(p.scope, s));
        QCOMPARE(form->findChild<QLineEdit*>("precio")->text(), QStringLiteral("1500.00"));
        // The limit row stays hidden while the service has no limit.
        QVERIFY(!form->findChild<QWidget*>("filaLimite")->isVisibleTo(form));
        // A dot used as a thousands separator is rejected. Return in the name field submits the
        // form, which shows the error on the price row and sends nothing.
        form->findChild<QLineEdit*>("precio")->setText(QStringLiteral("1.500,50"));
        QTest::keyClick(form->findChild<QLineEdit*>("nombre"), Qt::Key_Return);
        QCOMPARE(form->fila("precio")->error(), QStringLiteral("Escribí un precio válido."));
        QVERIFY(p.server.requests().isEmpty());

        p.server.enqueue("PUT", "/gimnasio/servicios/sv1", ScriptedReply::json(200, servicioJson("sv1", "Pase")));
        p.server.always("GET", kServicios, ScriptedReply::json(200, catalogo()));
        // Reading both providers loads each one once (two GETs). After saving, the test can then
        // check that both lists were reloaded.
        serviciosTodosProvider(p.scope).value();
        serviciosActivosProvider(p.scope).value();
        QTRY_COMPARE(p.pedidos(kServicios).size(), qsizetype(2));
        // A comma decimal with no thousands separator is accepted and sent as 150050 cents.
        form->findChild<QLineEdit*>("precio")->setText(QStringLiteral("1500,50"));
        form->findChild<QCheckBox*>("limitar")->setChecked(true);
        QVERIFY(form->findChild<QWidget*>("filaLimite")->isVisibleTo(form));
        form->findChild<QLineEdit*>("limite_ingresos")->setText(QStringLiteral("2"));
        form->findChild<QPushButton*>("periodo_semana")->click();
        form->findChild<QPushButton*>("guardarServicio")->click();
        // A successful save pops the form back to the base screen.
        QTRY_COMPARE(p.nav.top(), p.base);
        const QJsonObject body = p.pedidos("/gimnasio/servicios/sv1")[0].json().toObject();
        QCOMPARE(body.value("precio").toInteger(), qint64(150050));
        QCOMPARE(body.value("limite_ingresos").toInteger(), qint64(2));
        QCOMPARE(body.value("limite_periodo").toString(), QStringLiteral("semana"));
        QTRY_COMPARE(p.pedidos(kServicios).size(), qsizetype(4));
        QStringList queries;
        for (const RecordedRequest& r : p.pedidos(kServicios).mid(2)) queries << r.query;
        queries.sort();
        QCOMPARE(queries, (QStringList{"", "todos=1"}));
    }

    void formularioNuevoConErroresDelServidor()
    {
        Pantallas p;
        auto* form = p.abrir(new ServicioFormScreen(p.scope, std::nullopt));
        // A new form starts with duration 1 in months and the service marked active.
        QCOMPARE(form->findChild<QLineEdit*>("duracion_cantidad")->text(), QStringLiteral("1"));
        QVERIFY(form->findChild<QPushButton*>("unidad_meses")->isChecked());
        QVERIFY(form->findChild<QCheckBox*>("activo")->isChecked());
        // A 422 with field errors: the message under "nombre" must land on the name row, not in a
        // snack.
        p.server.enqueue(
            "POST", kServicios,
            ScriptedReply::json(
                422,
                QJsonObject{{"message", "Revisá los datos."},
                            {"errors", QJsonObject{{"nombre", QJsonArray{"Ya hay un servicio con ese nombre."}}}}}));
        form->findChild<QLineEdit*>("nombre")->setText(QStringLiteral("Pase"));
        form->findChild<QLineEdit*>("precio")->setText(QStringLiteral("10"));
        form->findChild<QPushButton*>("guardarServicio")->click();
        QTRY_COMPARE(form->fila("nombre")->error(), QStringLiteral("Ya hay un servicio con ese nombre."));
        // After the failure the form is no longer saving and stays on top.
        QVERIFY(!form->guardando());
        QCOMPARE(p.nav.top(), static_cast<QWidget*>(form));
        // A price of "10" is sent as 1000 cents.
        QCOMPARE(p.pedidos(kServicios, "POST")[0].json().toObject().value("precio").toInteger(), qint64(1000));
    }

    void bloqueConCadaEstadoYSusBotones_data()
    {
        QTest::addColumn<bool>("duenio");
        QTest::addColumn<QStringList>("claves");
        QTest::newRow("dueño") << true << QStringList{};
        // The employee who sells sees the assign button but, like the one without sales, none of
        // the membership actions.
        QTest::newRow("empleado que vende") << false << QStringList{"ingresar_ventas"};
        QTest::newRow("empleado sin ventas") << false << QStringList{"modificar_socios"};
    }
    void bloqueConCadaEstadoYSusBotones()
    {
        QFETCH(bool, duenio);
        QFETCH(QStringList, claves);
        Pantallas p(usuarioCon(duenio, claves));
        p.server.always("GET", "/gimnasio/socios/s1", ScriptedReply::json(200, anaJson()));
        p.server.always(
            "GET", kMembresias,
            ScriptedReply::json(200,
                                QJsonArray{membresiaJson("vig", "Pase", true, 9), membresiaJson("hoy", "Pase", true, 0),
                                           membresiaJson("pend", "Pase", false, 30),
                                           membresiaJson("venc", "Pase", false, -3),
                                           membresiaJson("cong", "Pase", false, 9, "activa", "2026-03-05"),
                                           membresiaJson("canc", "Pase", false, 9, "cancelada")}));
        auto* ficha = p.abrir(new SocioDetailScreen(p.scope, QStringLiteral("s1")));
        ServiciosDelSocio* bloque = nullptr;
        // Waits until the block exists and its last row (canc) is built, so every row is present
        // before checking.
        QTRY_VERIFY((bloque = ficha->findChild<ServiciosDelSocio*>()) && bloque->findChild<QWidget*>("membresia_canc"));
        // The assign button is shown to the owner or to anyone with ingresar_ventas.
        QCOMPARE(bloque->botonAsignar()->isVisibleTo(bloque), duenio || claves.contains("ingresar_ventas"));
        QCOMPARE(bloque->botonAsignar()->text(), QStringLiteral("Asignar y cobrar"));

        // Each case names a membership row, its expected status line, and which of the three
        // action buttons the owner sees in that state.
        struct Caso {
            const char* id;
            const char* linea;
            bool congelar, descongelar, cancelar;
        };
        const Caso casos[] = {
            {"vig", "Vence el 31/03/2026 (9 días)", true, false, true},
            {"hoy", "Vence hoy", true, false, true},
            {"pend", "Empieza el 01/03/2026", false, false, true},
            {"venc", "Venció el 31/03/2026", false, false, true},
            {"cong", "Congelado desde el 05/03/2026", false, true, true},
            {"canc", "Cancelado", false, false, false},
        };
        for (const Caso& c : casos) {
            QWidget* fila = bloque->findChild<QWidget*>(QStringLiteral("membresia_") + c.id);
            QCOMPARE(fila->findChild<QLabel*>("estadoServicio")->text(), QString::fromUtf8(c.linea));
            // Buttons exist only for the owner, and then by state: freeze for the current ones
            // (vig, hoy), unfreeze only for the frozen one, cancel for every row except the
            // cancelled one.
            QCOMPARE(botonDe(bloque, c.id, "congelar") != nullptr, duenio && c.congelar);
            QCOMPARE(botonDe(bloque, c.id, "descongelar") != nullptr, duenio && c.descongelar);
            QCOMPARE(botonDe(bloque, c.id, "cancelarServicio") != nullptr, duenio && c.cancelar);
        }
        if (duenio) {
            QCOMPARE(botonDe(bloque, "vig", "congelar")->accessibleName(), QStringLiteral("Congelar"));
            QCOMPARE(botonDe(bloque, "cong", "descongelar")->accessibleName(), QStringLiteral("Descongelar"));
            QCOMPARE(botonDe(bloque, "vig", "cancelarServicio")->accessibleName(), QStringLiteral("Cancelar servicio"));
        }
        // The status icon is read from a property: "copo" for the frozen row and "tilde" for the
        // one that ends today.
        QCOMPARE(bloque->findChild<QWidget*>("membresia_cong")->findChild<QLabel*>("iconoEstado")->property("icono"),
                 QVariant(QStringLiteral("copo")));
        QCOMPARE(bloque->findChild<QWidget*>("membresia_hoy")->findChild<QLabel*>("iconoEstado")->property("icono"),
                 QVariant(QStringLiteral("tilde")));
    }

    void bloqueVacioYFallido()
    {
        Pantallas p;
        p.server.always("GET", "/gimnasio/socios/s1", ScriptedReply::json(200, anaJson()));
        // The 500 is queued once. The later always reply answers the reload after invalidate.
        p.server.enqueue("GET", kMembresias, ScriptedReply::json(500, QJsonObject{}));
        auto* ficha = p.abrir(new SocioDetailScreen(p.scope, QStringLiteral("s1")));
        QLabel* l = nullptr;
        QTRY_VERIFY((l = ficha->findChild<QLabel*>("errorServicios")));
        QCOMPARE(l->text(), QStringLiteral("No pudimos cargar los servicios."));
        p.server.always("GET", kMembresias, ScriptedReply::json(200, QJsonArray{}));
        membresiasDeSocioProvider(p.scope, QStringLiteral("s1")).invalidate();
        QTRY_VERIFY((l = ficha->findChild<QLabel*>("sinServicios")));
        QCOMPARE(l->text(), QStringLiteral("Todavía no tiene servicios."));
    }

    void congelarPreguntaYVolverNoMandaNada()
    {
        Pantallas p;
        p.server.always("GET", "/gimnasio/socios/s1", ScriptedReply::json(200, anaJson()));
        p.server.always("GET", kMembresias,
                        ScriptedReply::json(200, QJsonArray{membresiaJson("m1", "Pase libre mensual", true, 9)}));
        auto* ficha = p.abrir(new SocioDetailScreen(p.scope, QStringLiteral("s1")));
        ServiciosDelSocio* bloque = nullptr;
        QTRY_VERIFY((bloque = ficha->findChild<ServiciosDelSocio*>()) && botonDe(bloque, "m1", "congelar"));

        // Esc is "Volver": nothing is sent and the buttons come back.
        botonDe(bloque, "m1", "congelar")->click();
        DialogoConfirmacion* d = nullptr;
        QTRY_VERIFY((d = dialogoAbierto(ficha)));
        // The title names the service being frozen.
        QCOMPARE(d->windowTitle(), QStringLiteral("¿Congelar Pase libre mensual?"));
        QCOMPARE(d->findChild<QLabel*>("confirmacionTexto")->text(),
                 QStringLiteral("No va a poder entrar hasta que lo descongeles. Los días que pase congelado se le "
                                "devuelven al vencimiento."));
        QCOMPARE(d->botonCancelar()->text(), QStringLiteral("Volver"));
        QCOMPARE(d->botonConfirmar()->text(), QStringLiteral("Congelar"));
        QVERIFY(d->botonConfirmar()->isDefault());  // Enter confirms; Esc is the dialog's own "Volver"
        // While the dialog is open the block is busy and the row's other actions are disabled.
        QVERIFY(!botonDe(bloque, "m1", "cancelarServicio")->isEnabled());
        d->botonCancelar()->click();
        // After Volver the block is no longer busy, the freeze button is enabled again, and no
        // POST went out.
        QTRY_VERIFY(!bloque->ocupado());
        QVERIFY(botonDe(bloque, "m1", "congelar")->isEnabled());
        QVERIFY(p.pedidos("/gimnasio/membresias/m1/congelar").isEmpty());
    }

    void congelarCorreUnaVezYEsperaLaRecarga()
    {
        Pantallas p;
        p.server.always("GET", "/gimnasio/socios/s1", ScriptedReply::json(200, anaJson()));
        p.server.always("GET", kMembresias,
                        ScriptedReply::json(200, QJsonArray{membresiaJson("m1", "Pase libre mensual", true, 9)}));
        auto* ficha = p.abrir(new SocioDetailScreen(p.scope, QStringLiteral("s1")));
        ServiciosDelSocio* bloque = nullptr;
        QTRY_VERIFY((bloque = ficha->findChild<ServiciosDelSocio*>()) && botonDe(bloque, "m1", "congelar"));
        DialogoConfirmacion* d = nullptr;

        // Enter confirms; the row waits for the reload, then shows the frozen membership.
        const qsizetype cargas = p.pedidos(kMembresias).size();
        // The memberships reply is replaced before confirming, so the reload after freezing
        // returns the frozen state. Its unfreeze button is the sign that the reload arrived.
        p.server.always(
            "GET", kMembresias,
            ScriptedReply::json(
                200, QJsonArray{membresiaJson("m1", "Pase libre mensual", false, 9, "activa", "2026-03-05")}));
        ScriptedReply lenta = ScriptedReply::json(200, membresiaJson("m1", "Pase libre mensual", false, 9));
        // A 100 ms delay keeps the POST in flight long enough to see the block busy.
        lenta.delayMs = 100;
        p.server.enqueue("POST", "/gimnasio/membresias/m1/congelar", lenta);
        botonDe(bloque, "m1", "congelar")->click();
        QTRY_VERIFY((d = dialogoAbierto(ficha)));
        d->botonConfirmar()->click();
        QTRY_VERIFY(p.pedidos("/gimnasio/membresias/m1/congelar").size() == 1);
        QVERIFY(bloque->ocupado());
        // The unfreeze button only appears after the reload. By then the block is free, the
        // memberships were fetched again, and exactly one POST was sent.
        QTRY_VERIFY(botonDe(bloque, "m1", "descongelar"));
        QVERIFY(!bloque->ocupado());
        QVERIFY(p.pedidos(kMembresias).size() > cargas);
        QCOMPARE(p.pedidos("/gimnasio/membresias/m1/congelar").size(), qsizetype(1));
    }

    // Each action has its own fixed failure text. The server's 422 message is never the one shown.
    void accionesFallidasAvisanYDejanLaLista_data()
    {
        QTest::addColumn<QString>("boton");
        QTest::addColumn<QString>("ruta");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("congelar") << "congelar"
                                  << "/gimnasio/membresias/m1/congelar"
                                  << "¿Congelar Pase?"
                                  << "No se pudo actualizar el servicio.";
        QTest::newRow("cancelar") << "cancelarServicio"
                                  << "/gimnasio/membresias/m1/cancelar"
                                  << "¿Cancelar Pase?"
                                  << "No se pudo cancelar.";
    }
    void accionesFallidasAvisanYDejanLaLista()
    {
        QFETCH(QString, boton);
        QFETCH(QString, ruta);
        QFETCH(QString, titulo);
        QFETCH(QString, mensaje);
        Pantallas p;
        p.server.always("GET", "/gimnasio/socios/s1", ScriptedReply::json(200, anaJson()));
        p.server.always("GET", kMembresias, ScriptedReply::json(200, QJsonArray{membresiaJson("m1", "Pase", true, 9)}));
        p.server.always("POST", ruta,
                        ScriptedReply::json(422, QJsonObject{{"message", "Ese servicio ya está cancelado."}}));
        auto* ficha = p.abrir(new SocioDetailScreen(p.scope, QStringLiteral("s1")));
        ServiciosDelSocio* bloque = nullptr;
        QTRY_VERIFY((bloque = ficha->findChild<ServiciosDelSocio*>()) && botonDe(bloque, "m1", boton));
        botonDe(bloque, "m1", boton)->click();
        DialogoConfirmacion* d = nullptr;
        QTRY_VERIFY((d = dialogoAbierto(ficha)));
        QCOMPARE(d->windowTitle(), titulo);
        d->botonConfirmar()->click();
        // The snack shows the action's fixed message, not "Ese servicio ya está cancelado." from
        // the reply.
        QTRY_COMPARE(p.snack(), mensaje);
        QVERIFY(!bloque->ocupado());
        QVERIFY(botonDe(bloque, "m1", boton)->isEnabled());
    }

    void ventaMuestraElTotalDelSocioYLosDetalles()
    {
        Pantallas p;
        // Index -1 leaves no service chosen.
        auto* s = abrirVenta(p, -1);
        QCOMPARE(s->findChild<QLabel*>("tituloPantalla")->text(), QStringLiteral("Asignar servicio a Ana Paz"));
        QCOMPARE(s->selectorServicio()->itemText(0), QStringLiteral("Pase libre mensual · $10.05"));
        // Cobrar stays disabled until a service is chosen. The payment method starts as efectivo.
        QVERIFY(!s->botonCobrar()->isEnabled());
        QCOMPARE(s->controller()->formaPago(), QStringLiteral("efectivo"));
        Q_EMIT s->selectorServicio()->activated(0);
        // 1005 less 10 percent is 904.5 cents, and the half cent is dropped. The combo item still
        // shows the full price of $10.05.
        QCOMPARE(s->findChild<QLabel*>("total")->text(), QStringLiteral("$9.04"));  // 1005 less 10 %
        QCOMPARE(s->findChild<QLabel*>("detalleServicio")->text(), QStringLiteral("1 mes · Ingresos ilimitados"));
        QVERIFY(s->botonCobrar()->isEnabled());
        QCOMPARE(s->botonCobrar()->text(), QStringLiteral("Cobrar y asignar"));
    }

    void ventaSinServiciosOFallida()
    {
        Pantallas p;
        // Queued once. The sale screen asks for active services only, so no query is sent.
        p.server.enqueue("GET", kServicios, ScriptedReply::json(200, QJsonArray{}));
        auto* s = p.abrir(new AsignarServicioScreen(p.scope, ana()));
        QTRY_VERIFY(s->findChild<QLabel*>("sinServicios")->isVisible());
        QCOMPARE(s->findChild<QLabel*>("sinServicios")->text(),
                 QStringLiteral("Todavía no hay servicios. El administrador los carga en la sección Servicios."));
        QCOMPARE(p.pedidos(kServicios)[0].query, QString());
        p.server.always("GET", kServicios, ScriptedReply::json(500, QJsonObject{}));
        // This screen reads serviciosActivosProvider, so invalidating that provider is what
        // reloads it.
        serviciosActivosProvider(p.scope).invalidate();
        QTRY_VERIFY(s->findChild<QLabel*>("errorServicios")->isVisible());
    }

    void efectivoRechazadoNoMandaNada()
    {
        Pantallas p;
        auto* s = abrirVenta(p);
        // A POST reply is scripted even though the test expects it never to be used.
        p.server.always("POST", kMembresias,
                        ScriptedReply::json(201, membresiaJson("m9", "Pase libre mensual", true, 30)));
        s->botonCobrar()->click();
        EfectivoPagoDialog* d = nullptr;
        QTRY_VERIFY((d = s->findChild<EfectivoPagoDialog*>()) && d->isVisible());
        // Cancelling the cash dialog sends nothing and enables Cobrar again.
        d->findChild<QPushButton*>("cancelar")->click();
        QTRY_VERIFY(!s->findChild<EfectivoPagoDialog*>() || !s->findChild<EfectivoPagoDialog*>()->isVisible());
        QTRY_VERIFY(s->botonCobrar()->isEnabled());
        QVERIFY(p.pedidos(kMembresias, "POST").isEmpty());
    }

    void efectivoAceptadoAsignaYRecarga()
    {
        Pantallas p;
        auto* s = abrirVenta(p);
        p.server.always("POST", kMembresias,
                        ScriptedReply::json(201, membresiaJson("m9", "Pase libre mensual", true, 30)));
        EfectivoPagoDialog* d = nullptr;
        s->botonCobrar()->click();
        QTRY_VERIFY((d = s->findChild<EfectivoPagoDialog*>()) && d->isVisible());
        // 20 covers the total of $9.04, so the dialog accepts it.
        d->campo()->setText(QStringLiteral("20"));
        d->botonConfirmar()->click();
        QTRY_COMPARE(p.nav.top(), p.base);
        QCOMPARE(p.snack(), QStringLiteral("Pase libre mensual asignado a Ana Paz."));
        const QJsonObject body = p.pedidos(kMembresias, "POST")[0].json().toObject();
        QCOMPARE(body.value("forma_pago").toString(), QStringLiteral("efectivo"));
        QCOMPARE(body.value("device_id").toString(), QStringLiteral("dev-1"));
        QVERIFY(!body.contains("mp_order_id"));
        // The sale id is generated on the client as a random (version 4) UUID.
        QVERIFY(QUuid(body.value("id").toString()).version() == QUuid::Random);
        // The member's memberships, the sales list and figures and the cash register reload.
        QTRY_VERIFY(!p.pedidos(kMembresias, "GET").isEmpty());
        QTRY_VERIFY(!p.server.requestsTo("/ventas").isEmpty());
        QTRY_VERIFY(!p.server.requestsTo("/ventas/estadisticas").isEmpty());
        QTRY_VERIFY(!p.server.requestsTo("/caja/actual").isEmpty());
    }

    void sinRespuestaReintentaConElMismoIdYCongelaLaEleccion()
    {
        Pantallas p;
        auto* s = abrirVenta(p);
        elegirForma(s, forma_pago::transferencia);
        // The POST is dropped without a reply, so the app cannot know whether the sale was saved.
        p.server.always("POST", kMembresias, ScriptedReply::drop());
        s->botonCobrar()->click();
        QTRY_COMPARE(p.snack(),
                     QStringLiteral("Asignar un servicio necesita conexión. Revisá tu internet y probá de nuevo."));
        QTRY_VERIFY(s->botonCobrar()->isEnabled());
        // The outcome is unknown: the service and the method no longer change.
        QVERIFY(!s->selectorServicio()->isEnabled());
        QVERIFY(!s->selectorFormaPago()->isEnabled());
        // While the choice is frozen the controller's setters are ignored: sv2 and efectivo do not
        // replace sv1 and transferencia.
        s->controller()->setServicio(ServicioModel::fromJson(catalogo()[1].toObject()));
        s->controller()->setFormaPago(forma_pago::efectivo);
        QCOMPARE(s->controller()->servicio()->id, QStringLiteral("sv1"));
        QCOMPARE(s->controller()->formaPago(), QStringLiteral("transferencia"));

        p.server.always("POST", kMembresias,
                        ScriptedReply::json(200, membresiaJson("m9", "Pase libre mensual", true, 30)));
        s->botonCobrar()->click();
        QTRY_COMPARE(p.nav.top(), p.base);
        const auto ventas = p.pedidos(kMembresias, "POST");
        // At least two POSTs. Each one repeats the first attempt's id, service and method, so the
        // retry describes the same sale.
        QVERIFY(ventas.size() >= 2);
        for (const RecordedRequest& r : ventas) {
            QCOMPARE(r.json().toObject().value("id"), ventas[0].json().toObject().value("id"));
            QCOMPARE(r.json().toObject().value("servicio_id").toString(), QStringLiteral("sv1"));
            QCOMPARE(r.json().toObject().value("forma_pago").toString(), QStringLiteral("transferencia"));
        }
        // A new screen is a new sale.
        auto* otra = abrirVenta(p);
        // A fresh screen has no operation id and its selectors are enabled.
        QVERIFY(otra->selectorServicio()->isEnabled());
        QVERIFY(!otra->controller()->operacionId());
    }

    void cuatroMensajesDeFallo_data()
    {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("mensaje");
        // Three cases use the controller's own constants. The server's 422 message is expected
        // verbatim.
        QTest::newRow("sin respuesta") << 0 << QString::fromUtf8(AsignarServicioController::kSinConexion);
        QTest::newRow("sin respuesta con la tarjeta cobrada")
            << 1 << QString::fromUtf8(AsignarServicioController::kCobradoSinGuardar);
        QTest::newRow("mensaje del servidor") << 2 << "El servicio Pase está desactivado y no se puede asignar.";
        QTest::newRow("cualquier otra cosa") << 3 << QString::fromUtf8(AsignarServicioController::kErrorAsignar);
    }
    void cuatroMensajesDeFallo()
    {
        QFETCH(int, caso);
        QFETCH(QString, mensaje);
        Pantallas p;
        // The fake terminal goes into the scope before the screen opens, so the controller uses
        // it. The test waits until the controller reports it as connected.
        auto terminal = std::make_unique<TerminalFalsa>();
        p.scope.set<TerminalDeCobro>(std::move(terminal));
        auto* s = abrirVenta(p);
        QTRY_VERIFY(s->controller()->mercadoPagoConectado());
        // Case 1 uses tarjeta, so the terminal charges before the POST is dropped. The other cases
        // use the mercadoPago method.
        elegirForma(s, caso == 1 ? forma_pago::tarjeta : forma_pago::mercadoPago);
        // Indexed by caso: two drops, a 422 with a message, and a 500 with an HTML body.
        const ScriptedReply respuestas[]
            = {ScriptedReply::drop(), ScriptedReply::drop(),
               ScriptedReply::json(422, QJsonObject{{"message", mensaje}, {"errors", QJsonObject{}}}),
               ScriptedReply::raw(500, "<html>error</html>", "text/html")};
        p.server.always("POST", kMembresias, respuestas[caso]);
        s->botonCobrar()->click();
        QTRY_COMPARE(p.snack(), mensaje);
        QTRY_VERIFY(!s->controller()->guardando());
        QCOMPARE(p.nav.top(), static_cast<QWidget*>(s));
        // The choice is frozen only when no reply came (cases 0 and 1), because then the sale may
        // have been saved. A 422 or 500 answer leaves it free.
        QCOMPARE(s->controller()->eleccionCongelada(), caso <= 1);
    }

    void cobroRetenidoNoSeCobraDosVeces()
    {
        Pantallas p;
        auto terminal = std::make_unique<TerminalFalsa>();
        TerminalFalsa* t = terminal.get();
        p.scope.set<TerminalDeCobro>(std::move(terminal));
        auto* s = abrirVenta(p);
        QTRY_VERIFY(s->controller()->mercadoPagoConectado());
        elegirForma(s, forma_pago::tarjeta);
        // The server answers 503 after the terminal has charged.
        p.server.always("POST", kMembresias, ScriptedReply::json(503, QJsonObject{}));
        s->botonCobrar()->click();
        QTRY_COMPARE(p.snack(), QStringLiteral("No pudimos asignar el servicio. Probá de nuevo."));
        // One charge for 904 cents, the discounted total of 1005.
        QCOMPARE(t->cobros, 1);
        QCOMPARE(t->ultimoTotal, qint64(904));
        // The order from the charge is held as cargoRetenido, and the choice is frozen.
        QCOMPARE(s->controller()->cargoRetenido().value_or(QString()), QStringLiteral("ord-9"));
        QVERIFY(!s->selectorServicio()->isEnabled());
        QVERIFY(!s->selectorFormaPago()->isEnabled());

        p.server.always("POST", kMembresias, ScriptedReply::json(201, membresiaJson("m9", "Pase", true, 30)));
        // The retry reuses the held order instead of charging again. Both POSTs carry the same id
        // and mp_order_id ord-9.
        s->botonCobrar()->click();
        QTRY_COMPARE(p.nav.top(), p.base);
        QCOMPARE(t->cobros, 1);
        const auto ventas = p.pedidos(kMembresias, "POST");
        QCOMPARE(ventas.size(), qsizetype(2));
        for (const RecordedRequest& r : ventas) {
            QCOMPARE(r.json().toObject().value("id"), ventas[0].json().toObject().value("id"));
            QCOMPARE(r.json().toObject().value("mp_order_id").toString(), QStringLiteral("ord-9"));
            QCOMPARE(r.json().toObject().value("forma_pago").toString(), QStringLiteral("tarjeta"));
        }
    }

    void tarjetaManualAbandonadaOSinMercadoPago_data()
    {
        QTest::addColumn<bool>("conectado");
        QTest::addColumn<QString>("respuesta");  // "-": abandoned
        QTest::addColumn<int>("cobros");
        QTest::addColumn<bool>("envia");
        QTest::newRow("manual") << true << "manual" << 1 << true;
        QTest::newRow("abandonada") << true << "-" << 1 << false;
        QTest::newRow("sin Mercado Pago") << false << "ord-1" << 0 << true;
    }
    void tarjetaManualAbandonadaOSinMercadoPago()
    {
        QFETCH(bool, conectado);
        QFETCH(QString, respuesta);
        QFETCH(int, cobros);
        QFETCH(bool, envia);
        Pantallas p;
        auto terminal = std::make_unique<TerminalFalsa>();
        TerminalFalsa* t = terminal.get();
        t->conectado = conectado;
        // "-" becomes std::nullopt, the abandoned charge.
        t->respuesta = respuesta == QLatin1String("-") ? std::nullopt : std::optional<QString>(respuesta);
        p.scope.set<TerminalDeCobro>(std::move(terminal));
        auto* s = abrirVenta(p);
        // The test waits for the controller to learn the connection state before choosing card,
        // since the card path depends on it.
        QTRY_COMPARE(s->controller()->mercadoPagoConectado(), conectado);
        elegirForma(s, forma_pago::tarjeta);
        p.server.always("POST", kMembresias, ScriptedReply::json(201, membresiaJson("m9", "Pase", true, 30)));
        s->botonCobrar()->click();
        // With a "manual" answer or a disconnected terminal, the sale is sent as tarjeta without
        // mp_order_id. An abandoned charge sends nothing and leaves the choice unfrozen.
        if (envia) {
            QTRY_COMPARE(p.nav.top(), p.base);
            const QJsonObject body = p.pedidos(kMembresias, "POST")[0].json().toObject();
            QVERIFY(!body.contains("mp_order_id"));
            QCOMPARE(body.value("forma_pago").toString(), QStringLiteral("tarjeta"));
        } else {
            QTRY_VERIFY(s->botonCobrar()->isEnabled());
            QVERIFY(p.pedidos(kMembresias, "POST").isEmpty());
            QVERIFY(s->selectorServicio()->isEnabled());
        }
        // The terminal is never asked to charge when it is not connected.
        QCOMPARE(t->cobros, cobros);
    }

    void unSegundoToqueMientrasGuardaNoHaceNada()
    {
        Pantallas p;
        auto* s = abrirVenta(p);
        elegirForma(s, forma_pago::cuentaCorriente);
        ScriptedReply lenta = ScriptedReply::json(201, membresiaJson("m9", "Pase", true, 30));
        // A 200 ms delay keeps the save in flight while the second press happens.
        lenta.delayMs = 200;
        p.server.always("POST", kMembresias, lenta);
        s->botonCobrar()->click();
        QTRY_VERIFY(s->controller()->guardando());
        QVERIFY(!s->botonCobrar()->isEnabled());
        QCOMPARE(s->botonCobrar()->text(), QStringLiteral("Guardando..."));
        // Return while saving is ignored, so only one POST is sent.
        QTest::keyClick(s, Qt::Key_Return);
        QTRY_COMPARE(p.nav.top(), p.base);
        QCOMPARE(p.pedidos(kMembresias, "POST").size(), qsizetype(1));
    }
};

// A static registration object so this class runs with the other test classes.
static RegisterTest<TestServiciosScreens> registro;
#include "test_servicios_screens.moc"
