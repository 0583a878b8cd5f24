// The member screens over the scripted server: the list's search (one
// request once typing rests, newest answer wins), what each kind of user may
// do, the member's page with its notices and sections, the form's save with
// its failures, and the change history.

#include "socios_fixture.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/tareas/busqueda_remota.h"
#include "core/widgets/campo_fecha.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "providers/socios_providers.h"
#include "screens/socios/historial_screen.h"
#include "screens/socios/socio_detail_screen.h"
#include "screens/socios/socio_form_screen.h"
#include "screens/socios/socios_list_screen.h"
#include "screens/socios/widgets/fila_ficha.h"
#include "screens/socios/widgets/socio_list_item.h"
#include "support/pantallas_fixture.h"
#include "support/test_registry.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

namespace {

// This is the list's path. Creating a member POSTs to the same path, so pedidos(kLista) counts
// both the GETs and the POSTs.
const QString kLista = QStringLiteral("/gimnasio/socios");

struct Pantallas : PantallasFixture {
    // The default user is usuarioCon(true, {}), the same arguments as the permisos row named
    // dueño. Screens therefore show every action and the medical parts unless a test passes
    // another user.
    explicit Pantallas(std::optional<UserModel> user = usuarioCon(true, {})) : PantallasFixture(std::move(user)) {}
};

template <class T> T* hijo(QWidget* w, const QString& nombre)
{
    // findChild searches all descendants by object name and returns null when none matches. The
    // tests use that to prove a section was never built.
    return w->findChild<T*>(nombre);
}

QString texto(QWidget* w, const QString& nombre)
{
    auto* l = hijo<QLabel>(w, nombre);
    // A missing label gives a marker naming it instead of a null dereference, so the comparison
    // fails with a readable value.
    return l ? l->text() : QStringLiteral("<sin %1>").arg(nombre);
}

QJsonObject socioCompleto()
{
    // This member turns on every notice and section. It has a name with HTML tags to prove plain
    // text, a health alert and an expired apto, and saldo 1. A null email and an empty note should
    // be left out, the consent time is in UTC, and there are two medical entries, one with tags.
    QJsonObject s = socioJson("s1", "<b>Sofía</b> Romero", "38111222");
    s.insert("alerta_salud", true);
    s.insert("apto_vencido", true);
    s.insert("apto_medico_vence", "2026-01-31");
    s.insert("saldo_cuenta_corriente", 1);
    s.insert("fecha_nacimiento", "1990-04-09");
    s.insert("telefono", "11 4000-2000");
    s.insert("email", QJsonValue::Null);
    s.insert("observaciones", "");
    s.insert("consentimiento_salud_at", QDateTime(QDate(2026, 2, 1), QTime(15, 30), Qt::UTC).toString(Qt::ISODate));
    s.insert("medicos", QJsonObject{{"alergias", "Penicilina"}, {"lesiones", "<i>Hombro</i>"}});
    return s;
}

}  // namespace

class TestSociosScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void busquedaUnaPeticionCuandoElTextoDescansa()
    {
        Pantallas p;
        p.server.always("GET", kLista, ScriptedReply::json(200, paginaDe({socioJson("s1", "Ana")})));
        auto* lista = p.abrir(new SociosListScreen(p.scope));
        // Opening the list loads it once with only page=1 and puts focus in the search field.
        QTRY_COMPARE(p.pedidos(kLista).size(), qsizetype(1));
        QCOMPARE(p.pedidos(kLista)[0].query, QStringLiteral("page=1"));
        QCOMPARE(lista->focusWidget(), lista->buscador());

        QCOMPARE(lista->busqueda()->intervalo(), 300);
        lista->busqueda()->setIntervalo(5);  // the same timer, shorter, so the test does not sleep
        // Each keystroke only restarts the wait. The search stays pending and no request leaves
        // until the timer fires, then one request carries the whole "mar".
        QTest::keyClicks(lista->buscador(), QStringLiteral("mar"));
        QVERIFY(lista->busqueda()->pendiente());
        QCOMPARE(p.pedidos(kLista).size(), qsizetype(1));
        QTRY_COMPARE(p.pedidos(kLista).size(), qsizetype(2));
        QCOMPARE(p.pedidos(kLista)[1].query, QStringLiteral("page=1&search=mar"));
        QVERIFY(!lista->busqueda()->pendiente());

        // Blank text: back to everyone, without "search".
        lista->buscador()->setText(QStringLiteral("   "));
        QTRY_COMPARE(p.pedidos(kLista).size(), qsizetype(3));
        QCOMPARE(p.pedidos(kLista)[2].query, QStringLiteral("page=1"));
        // Blank text also leaves the shared search value as an empty string.
        QCOMPARE(socioBusquedaProvider(p.scope).value(), QString());
    }

    void unaRespuestaViejaYLentaNoReemplazaLaNueva()
    {
        Pantallas p;
        // Replies go out in queue order: the opening load (empty), then "a" slowed to 150 ms, then
        // "ab" at once, then the reload slowed to 400 ms.
        p.server.enqueue("GET", kLista, ScriptedReply::json(200, paginaDe({})));
        ScriptedReply lenta = ScriptedReply::json(200, paginaDe({socioJson("s1", "Ana")}));
        lenta.delayMs = 150;
        p.server.enqueue("GET", kLista, lenta);
        p.server.enqueue("GET", kLista, ScriptedReply::json(200, paginaDe({socioJson("s2", "Abel")})));
        ScriptedReply testigo = ScriptedReply::json(200, paginaDe({socioJson("s2", "Abel")}));
        testigo.delayMs = 400;
        p.server.enqueue("GET", kLista, testigo);
        auto* lista = p.abrir(new SociosListScreen(p.scope));
        // The empty first page shows sinSocios, which proves the opening load finished before
        // searching starts.
        QTRY_VERIFY(hijo<QLabel>(lista, "sinSocios")->isVisible());

        lista->buscador()->setText(QStringLiteral("a"));
        // ahora sends the pending search without waiting for the timer. "a" and "ab" leave back to
        // back, and the slow answer for "a" arrives after the one for "ab".
        lista->busqueda()->ahora();
        lista->buscador()->setText(QStringLiteral("ab"));
        lista->busqueda()->ahora();
        QTRY_COMPARE(lista->modelo()->rowCount(), 1);
        QCOMPARE(lista->modelo()->socios()[0].nombre, QStringLiteral("Abel"));
        // A later reload whose answer comes after the slow one: the list never showed "Ana".
        sociosListProvider(p.scope).invalidate();
        // The 400 ms reload keeps the test waiting well past the 150 ms answer for "a". If that
        // stale answer were applied late, "Ana" would be visible at the check below.
        QTRY_COMPARE(p.pedidos(kLista).size(), qsizetype(4));
        QTRY_VERIFY(!sociosListProvider(p.scope).value().isLoading());
        QCOMPARE(lista->modelo()->socios()[0].nombre, QStringLiteral("Abel"));
        // This confirms that the second request, the slow one, was the search for "a".
        QCOMPARE(p.pedidos(kLista)[1].query, QStringLiteral("page=1&search=a"));
    }

    void filasConMarcasYTeclado()
    {
        Pantallas p;
        // The first member is inactive, has both health marks and a lowercase name. The second has
        // an empty name and no marks.
        QJsonObject ana = socioJson("s1", "ana", "30111222");
        ana.insert("activo", false);
        ana.insert("alerta_salud", true);
        ana.insert("apto_vencido", true);
        p.server.always("GET", kLista, ScriptedReply::json(200, paginaDe({ana, socioJson("s2", "", "1")})));
        p.server.always("GET", "/gimnasio/socios/s1", ScriptedReply::json(200, ana));
        auto* lista = p.abrir(new SociosListScreen(p.scope));
        QTRY_COMPARE(lista->modelo()->rowCount(), 2);
        const QModelIndex primera = lista->modelo()->index(0);
        // The second line joins DNI and state with a middle dot. The initial is uppercased ("ana"
        // gives "A"), and an empty name gives "?".
        QCOMPARE(primera.data(SociosListModel::LineaRole).toString(), QStringLiteral("DNI 30111222 · Inactivo"));
        QCOMPARE(primera.data(SociosListModel::InicialRole).toString(), QStringLiteral("A"));
        QCOMPARE(lista->modelo()->index(1).data(SociosListModel::InicialRole).toString(), QStringLiteral("?"));
        // The accessible text says the same in words, one comma-separated phrase per fact, so a
        // screen reader gets the marks that are drawn as icons.
        QCOMPARE(primera.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("ana, DNI 30111222, Inactivo, Tiene una alerta de salud, Apto médico vencido"));
        // In a row 600 pixels wide and the item's own height, the alert and apto marks get a
        // rectangle only when the member has them. The second member gets a null rectangle.
        const QRect fila(0, 0, 600, SocioListItem::kAlto);
        QVERIFY(!SocioListItem::rectAlerta(fila, primera).isNull());
        QVERIFY(!SocioListItem::rectApto(fila, primera).isNull());
        QVERIFY(SocioListItem::rectApto(fila, lista->modelo()->index(1)).isNull());

        // Down from the search field, then Enter opens the member's page.
        QTest::keyClick(lista->buscador(), Qt::Key_Down);
        // The down arrow in the search field moves the current row to the first member.
        QCOMPARE(lista->lista()->currentIndex().row(), 0);
        QTest::keyClick(lista->lista(), Qt::Key_Return);
        // Return pushes the detail screen for that row's id, which the s1 route above serves.
        auto* ficha = qobject_cast<SocioDetailScreen*>(p.nav.top());
        QVERIFY(ficha);
        QCOMPARE(ficha->socioId(), QStringLiteral("s1"));
    }

    void listaVaciaYFallida()
    {
        Pantallas p;
        // Dropped with no reply (Qt resends a request once on a closed connection, so every try drops).
        p.server.setFallback(ScriptedReply::drop());
        auto* lista = p.abrir(new SociosListScreen(p.scope));
        // Nothing ever answers, so the list shows its own error text.
        QTRY_VERIFY(hijo<QLabel>(lista, "errorSocios")->isVisible());
        QCOMPARE(texto(lista, "errorSocios"), QStringLiteral("No pudimos cargar los socios."));
        p.server.always("GET", kLista, ScriptedReply::json(200, paginaDe({})));
        // F5 pressed in the search field reloads. The route added just before answers with an
        // empty page, and that replaces the error with sinSocios.
        QTest::keyClick(lista->buscador(), Qt::Key_F5);
        QTRY_VERIFY(hijo<QLabel>(lista, "sinSocios")->isVisible());
        QCOMPARE(texto(lista, "sinSocios"), QStringLiteral("No hay socios para mostrar."));
    }

    void permisos_data()
    {
        QTest::addColumn<bool>("duenio");
        QTest::addColumn<QStringList>("claves");
        QTest::addColumn<bool>("modifica");
        QTest::addColumn<bool>("fichaMedica");
        // In these rows, modifica and fichaMedica vary independently of each other, and the
        // change-history button follows duenio alone.
        QTest::newRow("dueño") << true << QStringList{} << true << true;
        QTest::newRow("solo modificar_socios") << false << QStringList{"modificar_socios"} << true << false;
        QTest::newRow("solo ver_ficha_medica") << false << QStringList{"ver_ficha_medica"} << false << true;
    }
    void permisos()
    {
        QFETCH(bool, duenio);
        QFETCH(QStringList, claves);
        QFETCH(bool, modifica);
        QFETCH(bool, fichaMedica);
        Pantallas p(usuarioCon(duenio, claves));
        p.server.always("GET", kLista, ScriptedReply::json(200, paginaDe({})));
        ScriptedReply lenta = ScriptedReply::json(200, socioJson("s1", "Ana"));
        // The 100 ms delay leaves time to see the edit button disabled before the member arrives.
        lenta.delayMs = 100;
        p.server.always("GET", "/gimnasio/socios/s1", lenta);

        auto* lista = p.abrir(new SociosListScreen(p.scope));
        // isVisibleTo checks the button's own visibility within the screen, whatever screen is on
        // top right now.
        QCOMPARE(hijo<QToolButton>(lista, "menuSocios")->isVisibleTo(lista), modifica);
        QCOMPARE(hijo<QToolButton>(lista, "nuevoSocio")->isVisibleTo(lista), modifica);

        auto* ficha = p.abrir(new SocioDetailScreen(p.scope, "s1"));
        auto* editar = hijo<QToolButton>(ficha, "editarSocio");
        QCOMPARE(editar->isVisibleTo(ficha), modifica);
        QVERIFY(!editar->isEnabled());  // not before the member is loaded
        QCOMPARE(hijo<QToolButton>(ficha, "registroDeCambios")->isVisibleTo(ficha), duenio);
        QTRY_VERIFY(editar->isEnabled());

        // This opens a form for a new member (nullopt). The medical section, the consent box, its
        // rows and the entry's medica part appear together or not at all.
        auto* form = p.abrir(new SocioFormScreen(p.scope, std::nullopt));
        QCOMPARE(form->conFichaMedica(), fichaMedica);
        QCOMPARE(hijo<QLabel>(form, "seccionFichaMedica") != nullptr, fichaMedica);
        QCOMPARE(hijo<QCheckBox>(form, "consentimiento_salud") != nullptr, fichaMedica);
        QCOMPARE(form->fila("alergias") != nullptr, fichaMedica);
        QCOMPARE(form->entrada().medica.has_value(), fichaMedica);
    }

    void fichaConAvisosSeccionesYTextoPlano()
    {
        Pantallas p;
        p.server.always("GET", "/gimnasio/socios/s1", ScriptedReply::json(200, socioCompleto()));
        auto* ficha = p.abrir(new SocioDetailScreen(p.scope, "s1"));
        // The tags in the name stay literal because the label is forced to plain text.
        QTRY_COMPARE(texto(ficha, "nombreSocio"), QStringLiteral("<b>Sofía</b> Romero"));
        QCOMPARE(hijo<QLabel>(ficha, "nombreSocio")->textFormat(), Qt::PlainText);
        QCOMPARE(texto(ficha, "dniSocio"), QStringLiteral("DNI 38111222"));
        QCOMPARE(texto(ficha, "avisoAlertaTexto"),
                 QStringLiteral("Este socio tiene una alerta de salud. Consultá antes de indicarle ejercicio."));
        // Dates show as dd/MM/yyyy, so 2026-01-31 reads 31/01/2026.
        QCOMPARE(texto(ficha, "avisoAptoTexto"), QStringLiteral("Apto médico vencido el 31/01/2026."));
        // saldo_cuenta_corriente 1 reads "Debe $0.01", so the balance is counted in cents.
        QCOMPARE(hijo<FilaFicha>(ficha, "filaCuenta")->subtitulo(), QStringLiteral("Debe $0.01"));
        QVERIFY(hijo<FilaFicha>(ficha, "filaIngresos")->isEnabled());
        // filaIngresos and filaRutinas are enabled, as the note on filaRutinas says.
        QVERIFY(hijo<FilaFicha>(ficha, "filaRutinas")->isEnabled());  // everyone who sees the member sees them

        // Collects a section's labels first, then its values, then its empty-data note, so two
        // rows read label, label, value, value. A missing section yields a marker string.
        const auto filas = [&](const char* seccion) {
            QStringList out;
            QWidget* s = hijo<QWidget>(ficha, QLatin1String(seccion));
            if (!s) return QStringList{QStringLiteral("<sin sección>")};
            for (QLabel* l : s->findChildren<QLabel*>("etiquetaFila")) out << l->text();
            for (QLabel* l : s->findChildren<QLabel*>("valorFila")) out << l->text();
            if (auto* vacio = s->findChild<QLabel*>("sinDatos")) out << vacio->text();
            return out;
        };
        // The rows left out here are email (null) and observaciones (empty text).
        QCOMPARE(filas("seccionPersonales"),
                 (QStringList{"Nacimiento", "Teléfono", "09/04/1990", "11 4000-2000"}));  // empty rows left out
        // socioCompleto has no emergency contact, so the section shows its empty note instead of
        // rows.
        QCOMPARE(filas("seccionEmergencia"), QStringList{"Sin datos cargados."});
        QCOMPARE(filas("seccionApto"), (QStringList{"Vence", "31/01/2026"}));
        // The consent time is converted from UTC to local time the same way the page does, so the
        // check holds in any time zone.
        const QString autorizo = QStringLiteral("Autorizó el ")
            + fechaHoraCorta(QDateTime(QDate(2026, 2, 1), QTime(15, 30), Qt::UTC).toLocalTime());
        QCOMPARE(filas("seccionAutorizacion"), (QStringList{"Estado", autorizo}));
        QCOMPARE(filas("seccionFichaMedica"), (QStringList{"Alergias", "Lesiones", "Penicilina", "<i>Hombro</i>"}));

        // The current account is the customer page with the member's id.
        hijo<FilaFicha>(ficha, "filaCuenta")->click();
        QCOMPARE(p.nav.top()->objectName(), QStringLiteral("clienteDetailScreen"));
    }

    void fichaSinMedicosNoMuestraSeccionesMedicas()
    {
        Pantallas p;
        QJsonObject s = socioJson("s1", "Ana");
        s.insert("saldo_cuenta_corriente", 0);
        p.server.always("GET", "/gimnasio/socios/s1", ScriptedReply::json(200, s));
        auto* ficha = p.abrir(new SocioDetailScreen(p.scope, "s1"));
        QTRY_COMPARE(texto(ficha, "nombreSocio"), QStringLiteral("Ana"));
        // Without consent time, medical entries, alert or expired apto, those sections and notices
        // are not built at all, rather than built and hidden.
        QVERIFY(!hijo<QWidget>(ficha, "seccionAutorizacion"));
        QVERIFY(!hijo<QWidget>(ficha, "seccionFichaMedica"));
        QVERIFY(!hijo<QWidget>(ficha, "avisoAlerta"));
        QVERIFY(!hijo<QWidget>(ficha, "avisoApto"));
        // A saldo of 0 reads "Sin deuda" instead of an amount.
        QCOMPARE(hijo<FilaFicha>(ficha, "filaCuenta")->subtitulo(), QStringLiteral("Sin deuda"));
    }

    void fichaQueNoCargaYCierreConPedidoEnCurso()
    {
        Pantallas p;
        p.server.enqueue("GET", "/gimnasio/socios/s1", ScriptedReply::json(404, QJsonObject{{"message", "No"}}));
        auto* ficha = p.abrir(new SocioDetailScreen(p.scope, "s1"));
        // The loading placeholder exists right after opening, before the 404 arrives.
        QVERIFY(hijo<QWidget>(ficha, "cargandoFicha"));
        // The 404 shows the page's own text, not the server's message "No".
        QTRY_COMPARE(texto(ficha, "errorFicha"), QStringLiteral("No pudimos cargar la ficha."));

        ScriptedReply lenta = ScriptedReply::json(200, socioJson("s1", "Ana"));
        lenta.delayMs = 50;
        p.server.enqueue("GET", "/gimnasio/socios/s1", lenta);
        p.abrir(new SocioDetailScreen(p.scope, "s1"));
        // Waiting for the second GET ensures the request is in flight before the screen is popped.
        QTRY_COMPARE(p.pedidos("/gimnasio/socios/s1").size(), qsizetype(2));
        p.nav.pop();  // closed while the member is on its way
        // The provider still finishes the load after its screen is gone, and the first detail
        // screen is back on top.
        QTRY_VERIFY(!socioDetailProvider(p.scope, "s1").value().isLoading());
        QCOMPARE(p.nav.top(), static_cast<QWidget*>(ficha));
    }

    void guardarUnaSolaVezMientrasGuarda()
    {
        Pantallas p;
        ScriptedReply lenta = ScriptedReply::json(201, socioJson("s9", "Ana"));
        lenta.delayMs = 100;
        // The POST is delayed 100 ms so the save is still running when the second attempt below is
        // made.
        p.server.enqueue("POST", kLista, lenta);
        p.server.always("GET", kLista, ScriptedReply::json(200, paginaDe({})));
        auto* lista = p.abrir(new SociosListScreen(p.scope));
        auto* form = p.abrir(new SocioFormScreen(p.scope, std::nullopt));
        // The form focuses the name field when it opens.
        QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(hijo<QLineEdit>(form, "nombre")));
        QTest::keyClicks(hijo<QLineEdit>(form, "nombre"), QStringLiteral("Ana"));
        QTest::keyClicks(hijo<QLineEdit>(form, "dni"), QStringLiteral("30111222"));
        auto* guardar = hijo<PrimaryButton>(form, "guardarSocio");
        guardar->click();
        QVERIFY(form->guardando());
        QCOMPARE(guardar->text(), QStringLiteral("Guardando..."));
        QVERIFY(!guardar->isEnabled());
        // Return in a field is a second attempt to save while the first is running.
        QTest::keyClick(hijo<QLineEdit>(form, "dni"), Qt::Key_Return);
        QTRY_COMPARE(p.nav.top(), static_cast<QWidget*>(lista));
        const auto pedidos = p.pedidos(kLista);
        // Counts only the POSTs among the requests on the list's path.
        const auto posts = std::count_if(pedidos.cbegin(), pedidos.cend(),
                                         [](const RecordedRequest& r) { return r.method == "POST"; });
        QCOMPARE(qsizetype(posts), qsizetype(1));
        // The three requests on that path are the opening GET, the single POST and the reload GET
        // after the save.
        QTRY_COMPARE(p.pedidos(kLista).size(), qsizetype(3));  // the list reloaded after the save
    }

    void guardarRechazadoMuestraLosErroresEnCadaCampo()
    {
        Pantallas p;
        p.server.enqueue(
            "POST", kLista,
            ScriptedReply::json(422,
                                QJsonObject{{"message", "Revisá los datos del socio."},
                                            {"errors",
                                             QJsonObject{{"dni", QJsonArray{"Ya hay un socio con ese DNI: Ana."}},
                                                         {"nombre", QJsonArray{"<b>Escribí</b> el nombre."}},
                                                         {"consentimiento_salud",
                                                          QJsonArray{"Para guardar datos de salud, el socio tiene "
                                                                     "que autorizarlo."}}}}}));
        // The default user is the owner, so the form has the alergias field and the consent box.
        auto* form = p.abrir(new SocioFormScreen(p.scope, std::nullopt));
        QTest::keyClicks(hijo<QLineEdit>(form, "dni"), QStringLiteral("30111222"));
        QTest::keyClicks(hijo<QPlainTextEdit>(form, "alergias"), QStringLiteral("Polen"));
        // runTask waits for the save itself, so the checks below see its outcome.
        runTask(form->guardar());
        QCOMPARE(form->fila("dni")->error(), QStringLiteral("Ya hay un socio con ese DNI: Ana."));
        QCOMPARE(form->fila("nombre")->error(), QStringLiteral("<b>Escribí</b> el nombre."));
        // The error label is plain text, so the tags in the server's text show as typed.
        QCOMPARE(form->fila("nombre")->findChild<QLabel*>("error")->textFormat(), Qt::PlainText);
        QVERIFY(form->fila("email")->error().isEmpty());
        QCOMPARE(texto(form, "notaConsentimiento"),
                 QStringLiteral("Para guardar datos de salud, el socio tiene que autorizarlo."));
        // The consent error goes to the note under the box, marked with tono "error", not to a
        // row.
        QCOMPARE(hijo<QLabel>(form, "notaConsentimiento")->property("tono").toString(), QStringLiteral("error"));
        QCOMPARE(p.snack(), QStringLiteral("Revisá los datos del socio."));
        QVERIFY(!form->guardando());
        QCOMPARE(p.nav.top(), static_cast<QWidget*>(form));
        // A rejected save keeps everything that was typed, including the medical field.
        QCOMPARE(hijo<QPlainTextEdit>(form, "alergias")->toPlainText(), QStringLiteral("Polen"));

        // No reply: the connection message, and the previous errors cleared. Qt resends a request once
        // on a closed connection, so every try drops.
        p.server.setFallback(ScriptedReply::drop());
        // A second save with the connection dropped clears the field errors and puts the consent
        // note back to its usual text.
        runTask(form->guardar());
        QVERIFY(form->fila("dni")->error().isEmpty());
        QCOMPARE(texto(form, "notaConsentimiento"), QStringLiteral("Hace falta para cargar datos médicos."));
        QCOMPARE(p.snack(), QStringLiteral("No se pudo conectar. Revisá tu conexión."));
        QVERIFY(!form->guardando());
    }

    void unFalloQueNoEsDelPedidoNoEscapaDelGuardado()
    {
        Pantallas p;
        // A 2xx reply that is not a member: an ordinary error, not a request failure.
        p.server.enqueue("PUT", "/gimnasio/socios/s1", ScriptedReply::json(200, QJsonArray{}));
        SocioModel socio = SocioModel::fromJson(socioJson("s1", "Ana"));
        auto* form = p.abrir(new SocioFormScreen(p.scope, socio));
        // The edit form PUTs to the member's own id. The array reply cannot be read as a member,
        // so the save ends with the parse error's text as a notice.
        hijo<QLineEdit>(form, "telefono")->setText(QStringLiteral("11 5555-0000"));
        hijo<PrimaryButton>(form, "guardarSocio")->click();
        QTRY_VERIFY(!form->guardando());
        QCOMPARE(p.snack(), QStringLiteral("Respuesta inválida del servidor."));
        QCOMPARE(p.nav.top(), static_cast<QWidget*>(form));
        // The form stays open with the edited phone, and the save button is usable again.
        QCOMPARE(hijo<QLineEdit>(form, "telefono")->text(), QStringLiteral("11 5555-0000"));
        QVERIFY(hijo<PrimaryButton>(form, "guardarSocio")->isEnabled());
    }

    void formularioDeEdicionConLosDatosDelSocio()
    {
        // A non-owner with both keys, so the form includes the medical part.
        Pantallas p(usuarioCon(false, {"modificar_socios", "ver_ficha_medica"}));
        SocioModel socio = SocioModel::fromJson(socioCompleto());
        socio.porcentajeDescuento = 0;
        auto* form = p.abrir(new SocioFormScreen(p.scope, socio));
        QCOMPARE(hijo<QLineEdit>(form, "porcentaje_descuento")->text(), QString());  // 0 shows empty
        // The form loaded from socioCompleto shows the consent box checked and the allergy text
        // filled in.
        QCOMPARE(hijo<QCheckBox>(form, "consentimiento_salud")->isChecked(), true);
        QCOMPARE(hijo<QPlainTextEdit>(form, "alergias")->toPlainText(), QStringLiteral("Penicilina"));
        auto* nacimiento = hijo<CampoFecha>(form, "fecha_nacimiento");
        QCOMPARE(nacimiento->fecha(), QDate(1990, 4, 9));
        QCOMPARE(nacimiento->minima(), QDate(1920, 1, 1));
        // The birth-date range runs from 1920-01-01 up to today.
        QCOMPARE(nacimiento->maxima(), QDate::currentDate());
        auto* apto = hijo<CampoFecha>(form, "apto_medico_vence");
        const int anio = QDate::currentDate().year();
        // The apto range runs from January 1st five years back to January 1st five years ahead: in
        // 2026, that is 2021-01-01 to 2031-01-01.
        QCOMPARE(apto->minima(), QDate(anio - 5, 1, 1));
        QCOMPARE(apto->maxima(), QDate(anio + 5, 1, 1));
        // The discount field takes digits only.
        QTest::keyClicks(hijo<QLineEdit>(form, "porcentaje_descuento"), QStringLiteral("1a5"));
        // The letter in "1a5" is refused, leaving "15".
        QCOMPARE(hijo<QLineEdit>(form, "porcentaje_descuento")->text(), QStringLiteral("15"));
    }

    void campoFechaPorTeclado()
    {
        QWidget ventana;
        auto* campo = new CampoFecha(QStringLiteral("Fecha de nacimiento"), &ventana);
        campo->setRango(QDate(1920, 1, 1), QDate(2026, 3, 5));
        // Today is fixed at 2026-03-10, after the range's end, so the starting day clamps to
        // 2026-03-05.
        campo->setHoy([] { return QDate(2026, 3, 10); });
        ventana.show();
        auto* boton = hijo<QPushButton>(campo, "campoFechaBoton");
        auto* quitar = hijo<QToolButton>(campo, "quitarFecha");
        QCOMPARE(boton->text(), QStringLiteral("Sin fecha"));
        // With no date set, the clear button is hidden.
        QVERIFY(quitar->isHidden());
        QCOMPARE(campo->diaInicial(), QDate(2026, 3, 5));  // today is after the range: its last day

        // Return on the button opens the picker dialog, starting on the clamped day.
        QTest::keyClick(boton, Qt::Key_Return);
        QDialog* dialogo = nullptr;
        QTRY_VERIFY((dialogo = campo->findChild<QDialog*>("selectorFecha")) && dialogo->isVisible());
        auto* calendario = dialogo->findChild<QCalendarWidget*>("calendario");
        QCOMPARE(calendario->selectedDate(), QDate(2026, 3, 5));
        auto* dias = calendario->findChild<QAbstractItemView*>();
        // Up in the calendar's day grid moves one week back: 2026-03-05 becomes 2026-02-26.
        QTest::keyClick(dias, Qt::Key_Up);
        QCOMPARE(calendario->selectedDate(), QDate(2026, 2, 26));
        QTest::keyClick(dias, Qt::Key_Return);
        QTRY_COMPARE(campo->fecha(), QDate(2026, 2, 26));
        QCOMPARE(boton->text(), QStringLiteral("26/02/2026"));
        QVERIFY(!quitar->isHidden());
        // Once a date is chosen, the picker starts from it next time instead of the clamped day.
        QCOMPARE(campo->diaInicial(), QDate(2026, 2, 26));

        quitar->click();
        QVERIFY(!campo->fecha());
        QCOMPARE(boton->text(), QStringLiteral("Sin fecha"));
        campo->setFecha(QDate(2000, 1, 1));
        // Delete on the button clears the date, just as the clear button did above.
        QTest::keyClick(boton, Qt::Key_Delete);
        QVERIFY(!campo->fecha());
    }

    void historialEnElOrdenDelServidor()
    {
        Pantallas p;
        // Raw bytes keep telefono before nombre in cambios, as in the repository test. The second
        // entry has no user and no changes.
        const QByteArray respuesta = R"({"data":[
            {"accion":"actualizado","entidad":"socio","user_nombre":"Martín Gómez","sujeto_nombre":"Ana",
             "created_at":"2026-03-05T13:00:00Z",
             "cambios":{"telefono":{"antes":"1","despues":"2"},"nombre":{"antes":"<b>A</b>","despues":"B"}}},
            {"accion":"creado","entidad":"socio","user_nombre":null,"created_at":"2026-03-01T13:00:00Z","cambios":{}}
            ],"current_page":1,"last_page":1,"total":2})";
        // Three replies serve, in order, the opening load and two F5 reloads: the two changes, an
        // empty page, and a 403.
        p.server.enqueue("GET", "/gimnasio/socios/s1/historial",
                         ScriptedReply::raw(200, respuesta, "application/json"));
        p.server.enqueue("GET", "/gimnasio/socios/s1/historial", ScriptedReply::json(200, paginaDe({})));
        p.server.enqueue("GET", "/gimnasio/socios/s1/historial",
                         ScriptedReply::json(403, QJsonObject{{"message", "Solo el dueño."}}));
        auto* h = p.abrir(new HistorialScreen(p.scope, "s1"));
        QTRY_COMPARE(h->findChildren<QLabel*>("detalleCambio").size(), qsizetype(2));
        const auto cabeceras = h->findChildren<QLabel*>("cabeceraCambio");
        const auto detalles = h->findChildren<QLabel*>("detalleCambio");
        // The expected times use the same local conversion as the screen, so the checks hold in
        // any time zone.
        const auto local = [](int dia) {
            return fechaHoraCorta(QDateTime(QDate(2026, 3, dia), QTime(13, 0), Qt::UTC).toLocalTime());
        };
        QCOMPARE(cabeceras[0]->text(), QStringLiteral("Martín Gómez · ") + local(5));
        // Each change is one line, "Field: before → after", with the field's shown name, in the
        // server's order. Plain text keeps <b>A</b> literal.
        QCOMPARE(detalles[0]->text(), QStringLiteral("Teléfono: 1 → 2\nNombre: <b>A</b> → B"));
        QCOMPARE(detalles[0]->textFormat(), Qt::PlainText);
        // A null user shows as "Sistema". A creation with no changes reads "Creó el socio".
        QCOMPARE(cabeceras[1]->text(), QStringLiteral("Sistema · ") + local(1));
        QCOMPARE(detalles[1]->text(), QStringLiteral("Creó el socio"));

        QTest::keyClick(h, Qt::Key_F5);
        // The empty page gives the no-changes note.
        QTRY_COMPARE(texto(h, "sinCambios"), QStringLiteral("Todavía no hay cambios."));
        QTest::keyClick(h, Qt::Key_F5);
        // The 403 shows the screen's own error text, not the server's message.
        QTRY_COMPARE(texto(h, "errorHistorial"), QStringLiteral("No pudimos cargar el registro."));
    }
};

static RegisterTest<TestSociosScreens> registerTestSociosScreens;
#include "test_socios_screens.moc"
