// The member's routines and the routine page over the scripted server: the
// card line, what the permission shows, the page's days and exercises, the
// share link (WhatsApp, clipboard, failure), printing and saving the document
// through the platform's fakes, and deleting (success closes and reloads the
// list; failure keeps the page).

#include "rutinas_fixture.h"

#include "core/widgets/dialogo_confirmacion.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "screens/rutinas/rutina_form_screen.h"
#include "screens/rutinas/rutina_pdf.h"
#include "screens/rutinas/rutina_screen.h"
#include "screens/rutinas/rutinas_socio_screen.h"
#include "screens/rutinas/widgets/rutina_list_item.h"
#include "screens/socios/socio_detail_screen.h"
#include "screens/socios/widgets/fila_ficha.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// The routine and list paths scripted and counted across the tests; the id r1 and member s1 match
// the screens opened below.
const QString kRutina = QStringLiteral("/gimnasio/rutinas/r1");
const QString kLista = QStringLiteral("/gimnasio/socios/s1/rutinas");
// The one message every link failure shows, whichever button failed and however.
const QString kSinEnlace = QStringLiteral("No pudimos crear el enlace. Revisá la conexión.");

QJsonObject rutinaCompleta(QJsonArray items)
{
    // Adds objective, notes and a creation time to the basic routine, so the page has every
    // section to show.
    QJsonObject r = rutinaJson("r1", "Fuerza 3 días", items);
    r.insert("objetivo", "Ganar fuerza");
    r.insert("notas", "Entrar en calor");
    r.insert("created_at", "2026-03-05T13:00:00Z");
    return r;
}

// peso, descanso and notas are QJsonValue so a test can pass text, an empty string or null; series
// 4 and repeticiones "10-12" give the "4 × 10-12" start of the dose line.
QJsonObject conDosis(QJsonObject item, QJsonValue peso, QJsonValue descanso, QJsonValue notas)
{
    item.insert("series", 4);
    item.insert("repeticiones", "10-12");
    item.insert("peso", peso);
    item.insert("descanso", descanso);
    item.insert("notas", notas);
    return item;
}

QStringList textos(QWidget* w, const QString& nombre)
{
    QStringList out;
    // Texts of every label with that object name, in findChildren order; the tests compare them
    // with the order they are shown on screen.
    for (QLabel* l : w->findChildren<QLabel*>(nombre)) out << l->text();
    return out;
}

QString snack(QWidget* w)
{
    QLabel* l = snack_bar::actual(w);
    // Empty when no snack bar is showing, so "nothing said" checks compare with an empty string.
    return l ? l->text() : QString();
}

// Opens the routine page on a scripted one-item routine, with a member name holding a slash that
// imprimirYGuardarPdf expects dropped from the file name.
struct Pagina : Pantallas {
    RutinaScreen* rutina = nullptr;

    explicit Pagina(std::optional<UserModel> user = usuarioCon(true, {})) : Pantallas(std::move(user))
    {
        server.always("GET", kRutina,
                      ScriptedReply::json(200, rutinaCompleta({itemJson(1, "Sentadilla con barra", "barbell_squat")})));
        rutina = abrir(new RutinaScreen(scope, "r1", "s1", "Ana/Pérez"));
        // Waits until the print button exists, so each test starts on a page already built.
        QTRY_VERIFY(boton("imprimirRutina"));
    }
    // Returns nullptr while no child has that name, which lets QTRY_VERIFY poll it.
    QPushButton* boton(const char* nombre) { return hijo<QPushButton>(rutina, QLatin1String(nombre)); }
    DialogoConfirmacion* pedirBorrar()
    {
        hijo<QToolButton>(rutina, "borrarRutina")->click();
        DialogoConfirmacion* d = nullptr;
        // QTRY_VERIFY returns from the enclosing function on failure, which a function returning a
        // pointer cannot do; the void lambda gives it one.
        [&] { QTRY_VERIFY((d = rutina->findChild<DialogoConfirmacion*>())); }();
        return d;
    }
};

}  // namespace

class TestRutinaVista : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lineaDeLaTarjeta_data()
    {
        QTest::addColumn<QJsonObject>("rutina");
        QTest::addColumn<QString>("linea");
        QJsonObject todo = rutinaJson("r1", "A", {itemJson(1, "a"), itemJson(3, "b"), itemJson(3, "c")});
        todo.insert("created_at", "2026-03-05T13:00:00Z");
        todo.insert("autor", QJsonObject{{"name", "Lucía"}});
        // Three items over days 1, 3 and 3 give three exercises and two days; author and date each
        // add their part.
        QTest::newRow("todo") << todo << "3 ejercicios · 2 días · del 5/3/2026 · por Lucía";
        QTest::newRow("un día, sin fecha ni autor")
            << rutinaJson("r2", "B", {itemJson(2, "a"), itemJson(2, "b")}) << "2 ejercicios";
        QJsonObject sinNombre = rutinaJson("r3", "C", {itemJson(1, "a")});
        sinNombre.insert("created_at", "2026-11-25T13:00:00Z");
        sinNombre.insert("autor", QJsonObject{{"name", QJsonValue::Null}});
        // An author whose name is null adds no "por" part, while the date still shows.
        QTest::newRow("autor sin nombre") << sinNombre << "1 ejercicios · del 25/11/2026";
    }
    void lineaDeLaTarjeta()
    {
        QFETCH(QJsonObject, rutina);
        QFETCH(QString, linea);
        QCOMPARE(RutinasListModel::detalle(RutinaModel::fromJson(rutina)), linea);
    }

    void permisoDecideNuevaEditarYBorrar()
    {
        // The same checks run once with the armar_rutinas permission and once without.
        for (const bool permiso : {true, false}) {
            Pagina p(usuarioCon(false, permiso ? QStringList{"armar_rutinas"} : QStringList{}));
            // isVisibleTo judges each button against its own screen, so the result does not depend
            // on which screen is on top.
            QCOMPARE(hijo<QToolButton>(p.rutina, "editarRutina")->isVisibleTo(p.rutina), permiso);
            QCOMPARE(hijo<QToolButton>(p.rutina, "borrarRutina")->isVisibleTo(p.rutina), permiso);
            QCOMPARE(hijo<QToolButton>(p.rutina, "editarRutina")->accessibleName(), QStringLiteral("Editar"));

            // An empty list makes the empty-state label appear; its text also changes with the
            // permission.
            p.server.always("GET", kLista, ScriptedReply::json(200, QJsonArray{}));
            auto* lista = p.abrir(new RutinasSocioScreen(p.scope, "s1", "Ana"));
            QCOMPARE(hijo<QLabel>(lista, "tituloPantalla")->text(), QStringLiteral("Rutinas de Ana"));
            QTRY_VERIFY(hijo<QLabel>(lista, "sinRutinas")->isVisible());
            QCOMPARE(hijo<QLabel>(lista, "sinRutinas")->text(),
                     permiso ? QStringLiteral("Todavía no tiene rutina. Armale una con \"Nueva rutina\".")
                             : QStringLiteral("Todavía no tiene rutina."));
            QCOMPARE(hijo<PrimaryButton>(lista, "nuevaRutina")->isVisibleTo(lista), permiso);
        }
    }

    void listaAbreLaRutinaYFallaConSuTexto()
    {
        Pantallas p;
        // The failing reply is queued; the route set below answers the reload that F5 starts.
        p.server.enqueue("GET", kLista, ScriptedReply::json(500, QJsonObject{}));
        auto* lista = p.abrir(new RutinasSocioScreen(p.scope, "s1", "Ana"));
        QTRY_VERIFY(hijo<QLabel>(lista, "errorRutinas")->isVisible());
        QCOMPARE(hijo<QLabel>(lista, "errorRutinas")->text(), QStringLiteral("No pudimos cargar las rutinas."));

        p.server.always("GET", kLista, ScriptedReply::json(200, QJsonArray{rutinaCompleta({itemJson(1, "a")})}));
        p.server.always("GET", kRutina, ScriptedReply::json(200, rutinaCompleta({itemJson(1, "a")})));
        QTest::keyClick(lista, Qt::Key_F5);
        QTRY_VERIFY(lista->lista()->isVisible());
        QCOMPARE(lista->modelo()->rowCount(), 1);
        // The list needs focus and a current row, or Return would open nothing.
        lista->lista()->setFocus();
        lista->lista()->setCurrentIndex(lista->modelo()->index(0));
        QTest::keyClick(lista->lista(), Qt::Key_Return);
        // The page is on top straight after Return, while its contents arrive later, hence the
        // QTRY below.
        auto* pagina = qobject_cast<RutinaScreen*>(p.nav.top());
        QVERIFY(pagina);
        // The member name shown on the page is the one the list was opened with.
        QTRY_COMPARE(textos(pagina, "socioRutina"), QStringList{"Ana"});
        QTest::keyClick(pagina, Qt::Key_Escape);  // Esc closes the page
        QTRY_COMPARE(p.nav.top(), lista);
    }

    void nuevaRutinaGuardadaAbreSuPagina()
    {
        Pantallas p(usuarioCon(false, {"armar_rutinas"}));
        p.server.always("GET", kLista, ScriptedReply::json(200, QJsonArray{}));
        p.server.always("GET", kRutina, ScriptedReply::json(200, rutinaCompleta({itemJson(1, "Plancha", "plank")})));
        // The created routine has id r1, so the page opened after saving loads it from the kRutina
        // route.
        p.server.enqueue("POST", kLista, ScriptedReply::json(201, rutinaCompleta({itemJson(1, "Plancha", "plank")})));
        auto* lista = p.abrir(new RutinasSocioScreen(p.scope, "s1", "Ana"));
        hijo<PrimaryButton>(lista, "nuevaRutina")->click();
        auto* editor = qobject_cast<RutinaFormScreen*>(p.nav.top());
        QVERIFY(editor);
        hijo<QLineEdit>(editor, "nombreRutina")->setText("Fuerza 3 días");
        // Adds a catalogue exercise to day 1 directly, without going through the exercise picker.
        editor->agregarAlDia(1, {EjercicioElegido::deCatalogo("plank", "Plancha", "Abdominales")});
        hijo<PrimaryButton>(editor, "guardarRutina")->click();
        QTRY_VERIFY(qobject_cast<RutinaScreen*>(p.nav.top()));
        // The editor is gone: back from the routine is the list.
        QTest::keyClick(p.nav.top(), Qt::Key_Escape);
        QTRY_COMPARE(p.nav.top(), lista);
    }

    void paginaMuestraDiasYEjercicios()
    {
        Pantallas p;
        // Empty weight and null rest are left out of the dose line, giving just "4 × 10-12"; only
        // this item has notes, so one notes label is expected.
        QJsonObject propio = conDosis(itemJson(3, "Sentadilla búlgara"), "", QJsonValue::Null, "Espalda recta");
        propio.insert("ejercicio_id", "e1");
        // The own exercise's picture answers 404, and the page must still list the exercise.
        p.server.always("GET", "/gimnasio/ejercicios/e1/imagen", ScriptedReply::raw(404, {}, {}));
        p.server.always(
            "GET", kRutina,
            ScriptedReply::json(
                200, rutinaCompleta({conDosis(itemJson(1, "Plancha", "plank"), "5 kg", "60 s", ""), propio})));
        auto* r = p.abrir(new RutinaScreen(p.scope, "r1", "s1", "Ana"));
        QTRY_COMPARE(textos(r, "nombreRutina"), QStringList{"Fuerza 3 días"});
        QCOMPARE(textos(r, "objetivoRutina"), QStringList{"Objetivo: Ganar fuerza"});
        QCOMPARE(textos(r, "notasRutina"), QStringList{"Entrar en calor"});
        // Items on days 1 and 3 give two titles; no title for day 2.
        QCOMPARE(textos(r, "tituloDia"), (QStringList{"Día 1", "Día 3"}));
        QCOMPARE(textos(r, "nombreEjercicio"), (QStringList{"Plancha", "Sentadilla búlgara"}));
        QCOMPARE(textos(r, "dosisEjercicio"), (QStringList{"4 × 10-12 · 5 kg · Descanso 60 s", "4 × 10-12"}));
        QCOMPARE(textos(r, "notasEjercicio"), QStringList{"Espalda recta"});
        for (const char* b : {"imprimirRutina", "enviarWhatsApp", "copiarEnlace", "pdfRutina"})
            QCOMPARE(hijo<QPushButton>(r, b)->accessibleName(), hijo<QPushButton>(r, b)->text());

        // One day: no day heading.
        p.server.always("GET", kRutina, ScriptedReply::json(200, rutinaCompleta({itemJson(2, "Plancha", "plank")})));
        QTest::keyClick(r, Qt::Key_F5);
        QTRY_COMPARE(textos(r, "nombreEjercicio"), QStringList{"Plancha"});
        QVERIFY(textos(r, "tituloDia").isEmpty());
    }

    void enlacePorWhatsAppCopiadoYFallo()
    {
        Pagina p;
        // One reply holds both addresses: the message button opens "whatsapp", the copy button
        // puts "enlace" on the clipboard.
        const QJsonObject enlace{{"enlace", "https://x.test/rutina/abc"}, {"whatsapp", "https://wa.me/?text=abc"}};
        p.server.enqueue("POST", kRutina + "/enlace", ScriptedReply::json(200, enlace));
        p.boton("enviarWhatsApp")->click();
        // The fake records opened addresses instead of handing them to the system.
        QTRY_COMPARE(p.fake.urls.opened, QList<QUrl>{QUrl("https://wa.me/?text=abc")});

        p.server.enqueue("POST", kRutina + "/enlace", ScriptedReply::json(200, enlace));
        p.boton("copiarEnlace")->click();
        QTRY_COMPARE(p.fake.urls.clipboard, QStringLiteral("https://x.test/rutina/abc"));
        QTRY_COMPARE(snack(p.rutina), QStringLiteral("Enlace copiado"));

        // Any failure, of either button: one message, nothing opened or copied.
        p.fake.urls.clipboard.clear();
        p.server.enqueue("POST", kRutina + "/enlace", ScriptedReply::json(500, QJsonObject{}));
        p.boton("copiarEnlace")->click();
        QTRY_COMPARE(snack(p.rutina), kSinEnlace);
        QVERIFY(p.fake.urls.clipboard.isEmpty());
        // The text is cleared between failures because each one shows the same message; a leftover
        // text would satisfy the next wait at once.
        snack_bar::actual(p.rutina)->setText(QString());
        // The connection is dropped with no reply at all, another way of failing.
        p.server.enqueue("POST", kRutina + "/enlace", ScriptedReply::drop());
        p.boton("enviarWhatsApp")->click();
        QTRY_COMPARE(snack(p.rutina), kSinEnlace);
        // An address the system must not open counts as a failure too.
        snack_bar::actual(p.rutina)->setText(QString());
        p.server.enqueue("POST", kRutina + "/enlace",
                         ScriptedReply::json(200, QJsonObject{{"enlace", "x"}, {"whatsapp", "file:///bin/sh"}}));
        p.boton("enviarWhatsApp")->click();
        QTRY_COMPARE(snack(p.rutina), kSinEnlace);
        // Still only the address from the first click: the rejected one was never opened.
        QCOMPARE(p.fake.urls.opened.size(), qsizetype(1));
    }

    void cadaBotonIgnoraPulsacionesMientrasTrabaja()
    {
        Pagina p;
        ScriptedReply lenta = ScriptedReply::json(
            200, QJsonObject{{"enlace", "https://x.test/r"}, {"whatsapp", "https://wa.me/?text=r"}});
        // The delay keeps the first request in flight while the other clicks arrive.
        lenta.delayMs = 100;
        p.server.enqueue("POST", kRutina + "/enlace", lenta);
        p.server.enqueue("POST", kRutina + "/enlace", lenta);
        p.boton("copiarEnlace")->click();
        // Sends no request; the two queued replies go to the first copy and to the message button,
        // so exactly two requests reach the server.
        p.boton("copiarEnlace")->click();  // ignored: its own work runs
        p.boton("enviarWhatsApp")->click();  // another button works meanwhile
        QTRY_COMPARE(p.fake.urls.opened.size(), qsizetype(1));
        QTRY_COMPARE(p.fake.urls.clipboard, QStringLiteral("https://x.test/r"));
        QCOMPARE(p.server.requestsTo(kRutina + "/enlace").size(), qsizetype(2));
    }

    void imprimirYGuardarPdf()
    {
        Pagina p;
        // The slash in the member name is dropped, as rutina_pdf::archivo does.
        const QString archivo = QStringLiteral("Rutina AnaPérez - Fuerza 3 días.pdf");
        p.boton("imprimirRutina")->click();
        // The fake printer records each job's name, and in printed the path of the file it
        // produced.
        QTRY_COMPARE(p.fake.printer.jobs, QStringList{archivo});
        QCOMPARE(QFileInfo(p.fake.printer.printed.at(0)).fileName(), archivo);
        QFile impreso(p.fake.printer.printed.at(0));
        QVERIFY(impreso.open(QIODevice::ReadOnly));
        QVERIFY(impreso.readAll().startsWith("%PDF"));

        // Cancelled: nothing said, nothing written.
        p.boton("pdfRutina")->click();
        QTRY_COMPARE(p.fake.files.dialogs.size(), qsizetype(1));
        QCOMPARE(p.fake.files.dialogs.at(0).suggestedName, archivo);
        QVERIFY(snack(p.rutina).isEmpty());

        // A path inside the fake documents folder, queued as the dialog's next answer.
        const QString destino = QDir(p.fake.files.documents).filePath("rutina.pdf");
        p.fake.files.nextFiles = {destino};
        p.boton("pdfRutina")->click();
        QTRY_COMPARE(snack(p.rutina), QStringLiteral("Guardado en ") + destino);
        QFile guardado(destino);
        QVERIFY(guardado.open(QIODevice::ReadOnly));
        QVERIFY(guardado.readAll().startsWith("%PDF"));
    }

    void borrarConExitoCierraYRecargaLaLista()
    {
        Pagina p;
        p.server.always("GET", kLista, ScriptedReply::json(200, QJsonArray{}));
        // The list goes under the new routine page, so a successful delete has a list to return to
        // and reload.
        auto* lista = p.abrir(new RutinasSocioScreen(p.scope, "s1", "Ana"));
        QTRY_VERIFY(hijo<QLabel>(lista, "sinRutinas")->isVisible());
        auto* r = p.abrir(new RutinaScreen(p.scope, "r1", "s1", "Ana"));
        // The fixture's own page stays below the list; p.rutina now points at the top one so boton
        // and pedirBorrar act on it.
        p.rutina = r;
        QTRY_VERIFY(p.boton("imprimirRutina"));

        // "Volver" sends nothing.
        DialogoConfirmacion* d = p.pedirBorrar();
        QCOMPARE(d->windowTitle(), QStringLiteral("¿Borrar esta rutina?"));
        QCOMPARE(d->findChild<QLabel*>("confirmacionTexto")->text(),
                 QStringLiteral("El socio deja de tenerla. No se puede deshacer."));
        QCOMPARE(d->botonCancelar()->text(), QStringLiteral("Volver"));
        QVERIFY(QTest::qWaitForWindowActive(d));
        // QPointer turns null when its object is deleted, which tells a closed dialog apart from a
        // closed page.
        QPointer<QDialog> guarda(d);
        QPointer<RutinaScreen> pagina(r);
        QTest::keyClick(d, Qt::Key_Escape);
        QTRY_VERIFY(!guarda);
        QVERIFY(pagina);  // Esc closes the dialog only
        QCOMPARE(p.nav.top(), r);
        QVERIFY(p.server.requestsTo(kRutina).size() >= 1);
        // Only loads reached the routine: going back sent no DELETE.
        for (const auto& q : p.server.requestsTo(kRutina)) QCOMPARE(q.method, QByteArray("GET"));

        // List loads so far; a reload after the delete shows as one more.
        const qsizetype cargas = p.server.requestsTo(kLista).size();
        // The delete succeeds with 204 and no body.
        p.server.enqueue("DELETE", kRutina, ScriptedReply::raw(204, {}, {}));
        p.pedirBorrar()->botonConfirmar()->click();
        QTRY_COMPARE(p.nav.top(), lista);
        QTRY_VERIFY(p.server.requestsTo(kLista).size() > cargas);
    }

    void borrarQueFallaDejaLaPagina()
    {
        Pagina p;
        // The server's own message is not shown; the page uses its own text for the failure.
        p.server.enqueue("DELETE", kRutina, ScriptedReply::json(403, QJsonObject{{"message", "Sin permiso"}}));
        p.pedirBorrar()->botonConfirmar()->click();
        QTRY_COMPARE(snack(p.rutina), QStringLiteral("No pudimos borrar la rutina."));
        QCOMPARE(p.nav.top(), p.rutina);
        // The delete button is enabled again after the failure, so the delete can be tried again.
        QVERIFY(hijo<QToolButton>(p.rutina, "borrarRutina")->isEnabled());
    }

    void filaRutinasDeLaFichaAbreLaLista()
    {
        // With or without the permission, the row must be enabled and open the list.
        for (const bool conPermiso : {true, false}) {
            Pantallas p(usuarioCon(false, conPermiso ? QStringList{"armar_rutinas"} : QStringList{}));
            p.server.always("GET", "/gimnasio/socios/s1",
                            ScriptedReply::json(200, QJsonObject{{"id", "s1"}, {"nombre", "Ana"}, {"dni", "1"}}));
            p.server.always("GET", kLista, ScriptedReply::json(200, QJsonArray{}));
            auto* ficha = p.abrir(new SocioDetailScreen(p.scope, "s1"));
            QTRY_VERIFY(hijo<FilaFicha>(ficha, "filaRutinas"));
            QVERIFY(hijo<FilaFicha>(ficha, "filaRutinas")->isEnabled());
            hijo<FilaFicha>(ficha, "filaRutinas")->click();
            auto* lista = qobject_cast<RutinasSocioScreen*>(p.nav.top());
            QVERIFY(lista);
            QCOMPARE(hijo<QLabel>(lista, "tituloPantalla")->text(), QStringLiteral("Rutinas de Ana"));
        }
    }
};

static RegisterTest<TestRutinaVista> registro;
#include "test_rutina_vista.moc"
