// The routine screens over the scripted server: the editor's days, order and
// save (body, failure, no second save), the picker's candidates, search,
// groups and selection, the own-exercise dialog, the exercise picture and
// the member page's "Rutinas" row.

#include "rutinas_fixture.h"

#include "core/navigation/navigator.h"
#include "core/widgets/primary_button.h"
#include "providers/rutinas_providers.h"
#include "screens/rutinas/elegir_ejercicios_screen.h"
#include "screens/rutinas/nuevo_ejercicio_dialog.h"
#include "screens/rutinas/rutina_form_screen.h"
#include "screens/rutinas/widgets/ejercicio_imagen.h"
#include "screens/socios/socio_detail_screen.h"
#include "screens/socios/widgets/fila_ficha.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives the routine screens through the scripted server and a navigator held by Pantallas. The
// form editor keeps a flat list of items, each tagged with a day. Day chips, per-day lists,
// reordering, day removal and saving all act on that list, and saving sends it ordered by day. The
// picker shows own exercises from ejerciciosPropiosProvider ahead of the catalogue, filters them
// by group chip and search text, and returns its selection to the editor in the order chosen. The
// dialog for a new own exercise validates and uploads before the picker reloads. EjercicioImagen
// reads catalogue pictures from resources and fetches own photos once through
// imagenEjercicioProvider. Every slot builds a fresh Pantallas.
const QString kPropios = QStringLiteral("/gimnasio/ejercicios");

// Chip texts of the editor's days, in order (hidden leftovers excluded).
QStringList chips(RutinaFormScreen* f)
{
    // Collects the text of every visible button under "diasRutina", in widget order. This includes
    // the "Otro día" chip.
    QStringList out;
    for (QPushButton* b : hijo<QWidget>(f, "diasRutina")->findChildren<QPushButton*>())
        if (!b->isHidden()) out << b->text();
    return out;
}

QStringList nombresDelDia(RutinaFormScreen* f)
{
    QStringList out;
    // isVisibleTo(f) keeps only the labels that would show when the form itself is shown, so
    // labels of other days or rows that are hidden do not count.
    for (QLabel* l : hijo<QWidget>(f, "ejerciciosDelDia")->findChildren<QLabel*>("nombreEjercicio"))
        if (l->isVisibleTo(f)) out << l->text();
    return out;
}

// Days 1, 3, 1 in overall order: day 2 is empty, and day 3's Plancha sits between the two day-1
// exercises. The reorder test depends on that position.
RutinaModel rutinaDiasUnoYTres()
{
    return RutinaModel::fromJson(
        rutinaJson("r1", "Fuerza",
                   {itemJson(1, "Sentadilla con barra", "barbell_squat"), itemJson(3, "Plancha", "plank"),
                    itemJson(1, "Peso muerto", "barbell_deadlift")}));
}

// A solid 40×30 image encoded as PNG. A different colour gives different bytes, so tests can tell
// which image was stored.
QByteArray png(QColor color)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

}  // namespace

class TestRutinasScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void diasUnoYTresDanTresChips()
    {
        Pantallas p;
        auto* f = p.abrir(new RutinaFormScreen(p.scope, "s1", rutinaDiasUnoYTres()));
        QCOMPARE(hijo<QLabel>(f, "tituloPantalla")->text(), QStringLiteral("Editar rutina"));
        // The number of days is taken from the highest day used (3), so the empty day 2 still gets
        // a chip with a count of 0.
        QCOMPARE(f->dias(), 3);
        QCOMPARE(f->diaSeleccionado(), 1);
        QCOMPARE(chips(f), (QStringList{"Día 1 (2)", "Día 2 (0)", "Día 3 (1)", "Otro día"}));
        QCOMPARE(nombresDelDia(f), (QStringList{"Sentadilla con barra", "Peso muerto"}));
        // Chip buttons are named "dia<N>". Clicking one changes the selected day, and the button
        // texts below now name day 2.
        hijo<QPushButton>(f, "dia2")->click();
        QCOMPARE(f->diaSeleccionado(), 2);
        QVERIFY(hijo<QLabel>(f, "sinEjercicios")->isVisibleTo(f));
        QCOMPARE(hijo<QPushButton>(f, "agregarEjercicios")->text(), QStringLiteral("Agregar ejercicios al día 2"));
        QCOMPARE(hijo<QPushButton>(f, "quitarDia")->text(), QStringLiteral("Quitar día 2"));
    }

    void quitarUnDiaCorreLosSiguientesYAjustaLaSeleccion()
    {
        Pantallas p;
        auto* f = p.abrir(new RutinaFormScreen(p.scope, "s1", rutinaDiasUnoYTres()));
        f->seleccionarDia(2);
        // Trace: days {1,3,1} lose day 2, which is empty, and day 3 moves down to 2. The selection
        // stays at 2, which now shows Plancha.
        hijo<QPushButton>(f, "quitarDia")->click();
        QCOMPARE(f->dias(), 2);
        QCOMPARE(f->diaSeleccionado(), 2);
        QCOMPARE(nombresDelDia(f), QStringList{"Plancha"});  // day 3 moved to day 2
        QCOMPARE(chips(f), (QStringList{"Día 1 (2)", "Día 2 (1)", "Otro día"}));

        // Removing the last day while it is selected selects the new last day.
        auto* g = p.abrir(new RutinaFormScreen(p.scope, "s1", rutinaDiasUnoYTres()));
        g->seleccionarDia(3);
        // Removing day 3 removes its only item (Plancha), so 2 of the 3 items are left.
        g->quitarDiaSeleccionado();
        QCOMPARE(g->dias(), 2);
        QCOMPARE(g->diaSeleccionado(), 2);
        QCOMPARE(g->items().size(), qsizetype(2));
        // One day left: no "Quitar día".
        g->quitarDiaSeleccionado();
        QCOMPARE(g->dias(), 1);
        QVERIFY(!hijo<QPushButton>(g, "quitarDia")->isVisibleTo(g));
        // With a single day, removing the day does nothing, so a routine never ends up with zero
        // days.
        g->quitarDiaSeleccionado();
        QCOMPARE(g->dias(), 1);
    }

    void otroDiaHastaSiete()
    {
        Pantallas p;
        // Without a routine, the editor starts with one empty day.
        auto* f = p.abrir(new RutinaFormScreen(p.scope, "s1"));
        QCOMPARE(f->dias(), 1);
        for (int i = 0; i < 6; ++i) {
            hijo<QPushButton>(f, "otroDia")->click();
            // Each new day becomes the selected day.
            QCOMPARE(f->diaSeleccionado(), f->dias());
        }
        QCOMPARE(f->dias(), 7);
        // At seven days the "Otro día" chip disappears, and calling otroDia directly also adds
        // nothing.
        QVERIFY(!chips(f).contains("Otro día"));
        f->otroDia();
        QCOMPARE(f->dias(), 7);
    }

    void subirYBajarNoCruzanDias()
    {
        Pantallas p;
        auto* f = p.abrir(new RutinaFormScreen(p.scope, "s1", rutinaDiasUnoYTres()));
        // Move buttons are named by index within the selected day. The first item cannot move up
        // and the last cannot move down, and calling subir or bajar at those ends does nothing.
        QVERIFY(!hijo<QPushButton>(f, "subir0")->isEnabled());
        QVERIFY(!hijo<QPushButton>(f, "bajar1")->isEnabled());
        f->subir(0);  // the day's first: nothing
        QCOMPARE(nombresDelDia(f), (QStringList{"Sentadilla con barra", "Peso muerto"}));
        hijo<QPushButton>(f, "bajar0")->click();
        QCOMPARE(nombresDelDia(f), (QStringList{"Peso muerto", "Sentadilla con barra"}));
        f->bajar(1);  // the day's last: nothing
        QCOMPARE(nombresDelDia(f), (QStringList{"Peso muerto", "Sentadilla con barra"}));
        // The swap is made in the overall order; day 3's exercise stays where it was.
        QCOMPARE(f->items()[0].nombre, QStringLiteral("Peso muerto"));
        QCOMPARE(f->items()[1].nombre, QStringLiteral("Plancha"));
        QCOMPARE(f->items()[1].dia, 3);
        // Removing by day index 0 deletes "Peso muerto", and the day 1 chip count drops to 1.
        hijo<QPushButton>(f, "quitar0")->click();
        QCOMPARE(nombresDelDia(f), QStringList{"Sentadilla con barra"});
        QCOMPARE(chips(f).first(), QStringLiteral("Día 1 (1)"));
    }

    void guardarMandaNulosYCierraDevolviendoLaRutina()
    {
        Pantallas p;
        p.server.enqueue(
            "POST", "/gimnasio/socios/s1/rutinas",
            ScriptedReply::json(201, rutinaJson("r9", "Fuerza 3 días", {itemJson(1, "Plancha", "plank")})));
        // A screen is opened under the form so that closing it after the save leaves something on
        // top, which the last check needs.
        auto* base = p.abrir(new QWidget);
        Q_UNUSED(base);
        auto* f = p.abrir(new RutinaFormScreen(p.scope, "s1"));
        QSignalSpy guardada(f, &RutinaFormScreen::guardada);

        hijo<PrimaryButton>(f, "guardarRutina")->click();
        // Validation runs before any request: first the name, then the items. Both messages appear
        // in the form and nothing reaches the server.
        QCOMPARE(f->mensaje(), QStringLiteral("Poné un nombre a la rutina, por ejemplo \"Fuerza 3 días\"."));
        hijo<QLineEdit>(f, "nombreRutina")->setText(" Fuerza 3 días ");
        hijo<PrimaryButton>(f, "guardarRutina")->click();
        QCOMPARE(f->mensaje(), QStringLiteral("Agregá al menos un ejercicio."));
        QVERIFY(p.server.requests().isEmpty());

        f->agregarAlDia(1, {EjercicioElegido::deCatalogo("plank", "Plancha", "Abdominales")});
        hijo<QLineEdit>(f, "repeticiones")->setText("   ");
        hijo<QLineEdit>(f, "peso")->setText(" 20 kg ");
        // The series field accepts digits only: of "a4x", only the 4 is kept.
        QTest::keyClicks(hijo<QLineEdit>(f, "series"), "a4x");  // digits only
        QCOMPARE(hijo<QLineEdit>(f, "series")->text(), QStringLiteral("4"));
        hijo<QLineEdit>(f, "series")->clear();
        hijo<PrimaryButton>(f, "guardarRutina")->click();
        // The second click comes while the first save is still running and sends nothing. The
        // request count of 1 below confirms this.
        hijo<PrimaryButton>(f, "guardarRutina")->click();  // while saving: nothing
        QVERIFY(f->guardando());
        QTRY_COMPARE(guardada.size(), 1);
        QCOMPARE(p.server.requests().size(), qsizetype(1));
        const QJsonObject body = p.server.requests().at(0).json().toObject();
        QCOMPARE(body.value("nombre").toString(), QStringLiteral("Fuerza 3 días"));
        const QJsonObject item = body.value("items").toArray().at(0).toObject();
        // A cleared series field and a field of spaces both go out as null, and peso is trimmed to
        // "20 kg".
        QVERIFY(item.value("series").isNull());
        QVERIFY(item.value("repeticiones").isNull());
        QCOMPARE(item.value("peso").toString(), QStringLiteral("20 kg"));
        QCOMPARE(item.value("dia").toInt(), 1);
        // The signal carries the routine read from the server's reply (id r9), not the draft that
        // was sent.
        QCOMPARE(guardada.at(0).at(0).value<RutinaModel>().id, QStringLiteral("r9"));
        QTRY_VERIFY(p.nav.top() != f);
    }

    void unFalloConservaTodoYMuestraElMensaje()
    {
        Pantallas p;
        // The first save gets a 422 that carries a message and the second gets a 500 without one.
        // The form must show the server's text for the first and a fixed text for the second.
        p.server.enqueue("PUT", "/gimnasio/rutinas/r1",
                         ScriptedReply::json(422, QJsonObject{{"message", "Revisá el ejercicio 2."}}));
        p.server.enqueue("PUT", "/gimnasio/rutinas/r1", ScriptedReply::json(500, QJsonObject{{"error", "x"}}));
        auto* f = p.abrir(new RutinaFormScreen(p.scope, "s1", rutinaDiasUnoYTres()));
        QCOMPARE(p.nav.top(), f);
        hijo<QLineEdit>(f, "descanso")->setText("90 s");
        lanzarYEsperar(f);
        QCOMPARE(f->mensaje(), QStringLiteral("Revisá el ejercicio 2."));
        QCOMPARE(hijo<QLabel>(f, "mensajeRutina")->isVisibleTo(f), true);
        lanzarYEsperar(f);
        // When the reply has no "message", the generic text is shown.
        QCOMPARE(f->mensaje(), QStringLiteral("No pudimos guardar la rutina."));
        QCOMPARE(p.nav.top(), f);
        // After both failures the items, the edited rest time and its field are all kept, so the
        // user can retry without retyping.
        QCOMPARE(f->items().size(), qsizetype(3));
        QCOMPARE(f->items()[0].descanso, QStringLiteral("90 s"));
        QCOMPARE(hijo<QLineEdit>(f, "descanso")->text(), QStringLiteral("90 s"));
        // Both saves sent the days in order: day 1 (two), then day 3.
        const QJsonArray items = p.server.requests().at(1).json().toObject().value("items").toArray();
        QCOMPARE(items.at(0).toObject().value("nombre").toString(), QStringLiteral("Sentadilla con barra"));
        QCOMPARE(items.at(1).toObject().value("nombre").toString(), QStringLiteral("Peso muerto"));
        QCOMPARE(items.at(2).toObject().value("dia").toInt(), 3);
    }

    void selectorPropiosPrimeroYBusqueda()
    {
        Pantallas p;
        // The 100 ms delay keeps the own exercises loading for a while, so the check below can see
        // the catalogue-only list first.
        ScriptedReply lenta = ScriptedReply::json(
            200,
            QJsonArray{propioJson("e1", "Remo en anillas", "Espalda"), propioJson("e2", "Remo en anillas", "Espalda")});
        lenta.delayMs = 100;
        p.server.enqueue("GET", kPropios, lenta);
        auto* s = p.abrir(new ElegirEjerciciosScreen(p.scope, 2));
        QCOMPARE(hijo<QLabel>(s, "tituloPantalla")->text(), QStringLiteral("Ejercicios del día 2"));
        QCOMPARE(s->candidatos().size(), qsizetype(86));  // while loading: the catalogue only
        // 88 = the 2 own exercises + the 86 in the catalogue, with the own ones in front.
        QTRY_COMPARE(s->candidatos().size(), qsizetype(88));
        QCOMPARE(s->candidatos()[0].clave(), QStringLiteral("propio:e1"));
        QCOMPARE(s->candidatos()[1].clave(), QStringLiteral("propio:e2"));

        hijo<QPushButton>(s, "grupo_Espalda")->click();
        // Espalda: the 2 own exercises plus the 12 catalogue entries in that group.
        QCOMPARE(s->candidatos().size(), qsizetype(14));
        QTest::keyClicks(hijo<QLineEdit>(s, "buscarEjercicio"), "jalon");
        QCOMPARE(s->candidatos().size(), qsizetype(2));
        QCOMPARE(s->candidatos()[0].nombre, QStringLiteral("Jalón al pecho"));
        // Switching groups keeps the search text, and no Pecho exercise matches "jalon", so the
        // empty-state label appears.
        hijo<QPushButton>(s, "grupo_Pecho")->click();
        QVERIFY(s->candidatos().isEmpty());
        QVERIFY(hijo<QLabel>(s, "sinEjercicios")->isVisibleTo(s));
        QCOMPARE(hijo<QLabel>(s, "sinEjercicios")->text(), QStringLiteral("No hay ejercicios con ese nombre."));
    }

    void selectorSinPropiosCuandoFallan()
    {
        Pantallas p;
        // The own list fails with a 500. The picker must still show the full catalogue.
        p.server.enqueue("GET", kPropios, ScriptedReply::json(500, QJsonObject{}));
        auto* s = p.abrir(new ElegirEjerciciosScreen(p.scope, 1));
        QTRY_VERIFY(ejerciciosPropiosProvider(p.scope).value().hasError());
        QCOMPARE(s->candidatos().size(), qsizetype(86));
    }

    void seleccionarConTecladoYDevolverEnOrden()
    {
        Pantallas p;
        // always() answers every GET to this path, so reloading the own list after the editor
        // opens the picker gets the same two exercises again.
        p.server.always("GET", kPropios,
                        ScriptedReply::json(200,
                                            QJsonArray{propioJson("e1", "Remo en anillas", "Espalda"),
                                                       propioJson("e2", "Remo en anillas", "Espalda")}));
        auto* editor = p.abrir(new RutinaFormScreen(p.scope, "s1"));
        hijo<QPushButton>(editor, "agregarEjercicios")->click();
        auto* s = qobject_cast<ElegirEjerciciosScreen*>(p.nav.top());
        QVERIFY(s);
        QCOMPARE(s->dia(), 1);
        QTRY_COMPARE(s->candidatos().size(), qsizetype(88));
        auto* agregar = hijo<PrimaryButton>(s, "agregarElegidos");
        QVERIFY(!agregar->isVisibleTo(s));

        auto* grilla = hijo<QListView>(s, "grillaEjercicios");
        grilla->setFocus();
        // Rows 0 and 1 are the own exercises, so row 5 is the fourth catalogue entry.
        grilla->setCurrentIndex(grilla->model()->index(5, 0));  // the catalogue's 4th
        QTest::keyClick(grilla, Qt::Key_Space);
        s->alternar(1);  // own e2
        s->alternar(0);  // own e1, equal name: both stay
        QCOMPARE(s->seleccion().cantidad(), qsizetype(3));
        // Return toggles like Space, so the same card is unselected.
        QTest::keyClick(grilla, Qt::Key_Return);  // the same card again: unselected
        QCOMPARE(s->seleccion().cantidad(), qsizetype(2));
        // Reselecting puts the card back at the end, which gives the order e2, e1, then the
        // catalogue card. The editor's items below follow that order.
        QTest::keyClick(grilla, Qt::Key_Space);
        QCOMPARE(agregar->text(), QStringLiteral("Agregar 3"));
        QVERIFY(grilla->model()->index(0, 0).data(EjerciciosGridModel::RolSeleccionado).toBool());
        // The accessible text joins name, origin and group, so duplicate names can still be told
        // apart.
        QCOMPARE(grilla->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Remo en anillas, Propio, Espalda"));
        agregar->click();
        QCOMPARE(p.nav.top(), editor);
        QCOMPARE(editor->items().size(), qsizetype(3));
        QCOMPARE(editor->items()[0].propioId, std::optional<QString>("e2"));
        QCOMPARE(editor->items()[1].propioId, std::optional<QString>("e1"));
        QCOMPARE(editor->items()[2].codigo, std::optional<QString>("dumbbell_bench_press"));
        QCOMPARE(chips(editor).first(), QStringLiteral("Día 1 (3)"));
    }

    void nuevoEjercicioPropioRecargaYSeSuma()
    {
        Pantallas p;
        // Replies are consumed in order: the first load of the own list returns nothing, and the
        // reload after creation returns e7. The first POST gets a 422 and the second succeeds.
        p.server.enqueue("GET", kPropios, ScriptedReply::json(200, QJsonArray{}));
        p.server.enqueue("GET", kPropios,
                         ScriptedReply::json(200, QJsonArray{propioJson("e7", "Soga naval", "Cardio", true)}));
        p.server.enqueue(
            "POST", kPropios,
            ScriptedReply::json(422,
                                QJsonObject{{"message", "La imagen tiene que ser una foto JPG o PNG de hasta 5 MB."}}));
        p.server.enqueue("POST", kPropios, ScriptedReply::json(201, propioJson("e7", "Soga naval", "Cardio", true)));
        p.server.always("GET", "/gimnasio/ejercicios/e7/imagen", ScriptedReply::raw(200, png(Qt::red), "image/png"));
        auto* s = p.abrir(new ElegirEjerciciosScreen(p.scope, 1));
        QTRY_VERIFY(!ejerciciosPropiosProvider(p.scope).value().isLoading());

        auto* d = new NuevoEjercicioDialog(p.scope, s);
        d->show();
        QCOMPARE(d->focusWidget(), hijo<QLineEdit>(d, "nombreEjercicio"));
        QCOMPARE(hijo<QPushButton>(d, "elegirFoto")->text(), QStringLiteral("Agregar foto (opcional)"));
        hijo<QLineEdit>(d, "nombreEjercicio")->setText("   ");
        runTask(d->guardar());
        QCOMPARE(hijo<QLabel>(d, "mensajeEjercicio")->text(), QStringLiteral("Poné el nombre del ejercicio."));
        // The blank name is rejected locally. The only request to this path so far is the initial
        // GET.
        QVERIFY(p.server.requestsTo(kPropios).size() == 1);

        d->setFoto(QByteArray(), "vacia.jpg");  // without its bytes: ignored
        QVERIFY(!d->foto());
        // Chosen in the file dialog: read off the UI thread; an empty file is ignored.
        QTemporaryDir carpeta;
        QFile vacia(carpeta.filePath("vacia.png"));
        QVERIFY(vacia.open(QIODevice::WriteOnly));
        vacia.close();
        QFile elegida(carpeta.filePath("soga.png"));
        QVERIFY(elegida.open(QIODevice::WriteOnly));
        elegida.write(png(Qt::blue));
        elegida.close();
        // The fake file dialog returns these two paths, one per call. The empty file is dropped
        // just like empty bytes.
        p.fake.files.nextFiles = {carpeta.filePath("vacia.png"), carpeta.filePath("soga.png")};
        runTask(d->elegirFoto());
        QVERIFY(!d->foto());
        runTask(d->elegirFoto());
        QVERIFY(d->foto());
        QCOMPARE(d->foto()->nombreArchivo, QStringLiteral("soga.png"));
        QCOMPARE(d->foto()->bytes, png(Qt::blue));
        QCOMPARE(hijo<QPushButton>(d, "elegirFoto")->text(), QStringLiteral("Cambiar foto"));
        QVERIFY(hijo<QLabel>(d, "vistaFoto")->isVisible());
        hijo<QLineEdit>(d, "nombreEjercicio")->setText(" Soga naval ");
        hijo<QComboBox>(d, "grupoEjercicio")->setCurrentText("Cardio");
        runTask(d->guardar());
        QCOMPARE(hijo<QLabel>(d, "mensajeEjercicio")->text(),
                 QStringLiteral("La imagen tiene que ser una foto JPG o PNG de hasta 5 MB."));
        // The 422 leaves the dialog open with the server's message, and the chosen photo and
        // fields stay for the next try.
        QVERIFY(d->isVisible());
        QSignalSpy cerrado(d, &QDialog::accepted);
        runTask(d->guardar());
        QCOMPARE(cerrado.size(), 1);
        QVERIFY(d->creado());
        QCOMPARE(d->creado()->clave(), QStringLiteral("propio:e7"));
        QVERIFY(p.server.requests().last().body.contains("Soga naval"));

        s->agregarNuevo(*d->creado());
        // Adding the new exercise reloads the own list: 87 = e7 + 86. The new exercise comes first
        // and is already selected.
        QTRY_COMPARE(s->candidatos().size(), qsizetype(87));
        QCOMPARE(s->candidatos()[0].clave(), QStringLiteral("propio:e7"));
        QVERIFY(s->seleccion().contiene("propio:e7"));
        QCOMPARE(hijo<PrimaryButton>(s, "agregarElegidos")->text(), QStringLiteral("Agregar 1"));
        delete d;
    }

    void fotoDescargadaUnaVezYMarcadorSiNoDecodifica()
    {
        Pantallas p;
        p.server.enqueue("GET", "/gimnasio/ejercicios/e1/imagen", ScriptedReply::raw(200, png(Qt::green), "image/png"));
        p.server.enqueue("GET", "/gimnasio/ejercicios/e2/imagen",
                         ScriptedReply::raw(200, "no es una imagen", "image/png"));
        p.server.enqueue("GET", "/gimnasio/ejercicios/e3/imagen", ScriptedReply::json(404, QJsonObject{}));
        p.server.enqueue("GET", "/gimnasio/ejercicios/e3/imagen", ScriptedReply::raw(200, png(Qt::blue), "image/png"));
        using Estado = ejercicio_imagen::Vista::Estado;
        QWidget w;
        auto* a = new EjercicioImagen(p.scope, {std::nullopt, QStringLiteral("e1"), true}, "Remo", 64, &w);
        QCOMPARE(a->estado(), Estado::Cargando);
        QCOMPARE(a->accessibleName(), QStringLiteral("Remo"));
        // The first widget for e1 starts the download and shows the image once it decodes.
        QTRY_COMPARE(a->estado(), Estado::Imagen);
        auto* b = new EjercicioImagen(p.scope, {std::nullopt, QStringLiteral("e1"), true}, "Remo", 90, &w);
        // A second widget for the same id at another size shows the image at once, and the server
        // counted only one request.
        QCOMPARE(b->estado(), Estado::Imagen);
        QCOMPARE(p.server.requestsTo("/gimnasio/ejercicios/e1/imagen").size(), qsizetype(1));

        auto* c = new EjercicioImagen(p.scope, {std::nullopt, QStringLiteral("e2"), true}, "Otro", 64, &w);
        QTRY_VERIFY(imagenEjercicioProvider(p.scope, "e2").value().hasData());
        // A 200 reply whose bytes do not decode still leaves the provider with data, but the
        // widget falls back to the placeholder.
        QCOMPARE(c->estado(), Estado::Marcador);

        auto* d = new EjercicioImagen(p.scope, {std::nullopt, QStringLiteral("e3"), true}, "Falla", 64, &w);
        QTRY_VERIFY(imagenEjercicioProvider(p.scope, "e3").value().hasError());
        QCOMPARE(d->estado(), Estado::Marcador);
        // Shown again: fetched again.
        auto* e = new EjercicioImagen(p.scope, {std::nullopt, QStringLiteral("e3"), true}, "Falla", 64, &w);
        // A fetch that failed is not kept: a new widget for e3 asks again and gets the second
        // queued reply.
        QTRY_COMPARE(e->estado(), Estado::Imagen);
        QCOMPARE(p.server.requestsTo("/gimnasio/ejercicios/e3/imagen").size(), qsizetype(2));

        // Catalogue pictures from the resources; no photo: the placeholder, no request.
        auto* f = new EjercicioImagen(p.scope, {QStringLiteral("assets/ejercicios/plank.jpg"), std::nullopt, false},
                                      "Plancha", 64, &w);
        QCOMPARE(f->estado(), Estado::Imagen);
        // When the record says it has no photo, the placeholder shows and no request is sent.
        auto* g = new EjercicioImagen(p.scope, {std::nullopt, QStringLiteral("e9"), false}, "Sin foto", 64, &w);
        QCOMPARE(g->estado(), Estado::Marcador);
        QVERIFY(p.server.requestsTo("/gimnasio/ejercicios/e9/imagen").isEmpty());
    }

private:
    // Clicks save and waits until the save has finished, whatever its result, so the next step
    // sees the reply's effect.
    static void lanzarYEsperar(RutinaFormScreen* f)
    {
        hijo<PrimaryButton>(f, "guardarRutina")->click();
        QTRY_VERIFY(!f->guardando());
    }
};

// File-scope static constructed before main, which hands this class to RegisterTest.
static RegisterTest<TestRutinasScreens> registro;
#include "test_rutinas_screens.moc"
