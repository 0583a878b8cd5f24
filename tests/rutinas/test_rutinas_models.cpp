// Routine records read from the server, their derived texts and days, the
// editor's draft turned into what is sent, and the picker's search and
// selection.

#include "rutinas_fixture.h"

#include "models/ejercicio_busqueda.h"
#include "models/rutina_borrador.h"
#include "models/rutina_model.h"
#include "support/test_registry.h"

#include <QtTest>

// Tests for the routine models that need no server: how items and routines are read from JSON with
// their defaults, the series-and-repetitions text, the catalogue picture path, grouping items by
// day, turning an editor draft into the body to send, renumbering days after one is removed, and
// the exercise picker's accent-free search, group filter and selection. Each slot builds its
// inputs inline or through the fixture's JSON helpers, so the slots share no state and can run in
// any order.
class TestRutinasModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The "1 serie" rows show that one set takes the singular word, and that repetitions made only
    // of spaces count as missing rather than being printed.
    void seriesYRepeticiones_data()
    {
        QTest::addColumn<QJsonValue>("series");
        QTest::addColumn<QJsonValue>("repeticiones");
        QTest::addColumn<QString>("texto");
        QTest::newRow("ambas") << QJsonValue(4) << QJsonValue("10-12") << QStringLiteral("4 × 10-12");
        QTest::newRow("solo repeticiones") << QJsonValue() << QJsonValue("15") << QStringLiteral("15");
        QTest::newRow("1 serie") << QJsonValue(1) << QJsonValue() << QStringLiteral("1 serie");
        QTest::newRow("1 serie, repeticiones en blanco")
            << QJsonValue(1) << QJsonValue("   ") << QStringLiteral("1 serie");
        QTest::newRow("3 series") << QJsonValue(3) << QJsonValue() << QStringLiteral("3 series");
        QTest::newRow("nada") << QJsonValue() << QJsonValue() << QString();
    }
    // Each row starts from the same base item and overwrites only the two fields. Inserting a
    // default QJsonValue, which is Undefined, into a QJsonObject removes the key, so the "missing"
    // rows test absent keys rather than JSON nulls.
    void seriesYRepeticiones()
    {
        QFETCH(QJsonValue, series);
        QFETCH(QJsonValue, repeticiones);
        QFETCH(QString, texto);
        QJsonObject json = itemJson(1, "Plancha");
        json.insert("series", series);
        json.insert("repeticiones", repeticiones);
        QCOMPARE(RutinaItemModel::fromJson(json).seriesYRepeticiones(), texto);
    }

    void leeConSusValoresPorDefecto()
    {
        // Each unusual field is read leniently: a numeric id becomes text, and a null objetivo, an
        // unparsable date and null items all come out as absent or empty instead of failing.
        const RutinaModel r = RutinaModel::fromJson(QJsonObject{{"id", 7},
                                                                {"nombre", "Fuerza"},
                                                                {"objetivo", QJsonValue::Null},
                                                                {"activa", true},
                                                                {"created_at", "no es una fecha"},
                                                                {"autor", QJsonObject{{"name", "Lucía"}}},
                                                                {"items", QJsonValue::Null}});
        QCOMPARE(r.id, QStringLiteral("7"));
        QVERIFY(!r.objetivo);
        QVERIFY(!r.createdAt);  // unreadable text counts as absent
        QCOMPARE(r.autorNombre, std::optional<QString>("Lucía"));
        QVERIFY(r.items.isEmpty());

        // An item needs only a name: dia falls back to 1 and every optional field stays unset.
        const RutinaItemModel i = RutinaItemModel::fromJson(QJsonObject{{"nombre", "Mi ejercicio"}});
        QCOMPARE(i.dia, 1);
        QVERIFY(!i.series && !i.ejercicioCodigo && !i.imagenAsset());
        // An item without "nombre" is rejected with ParseError rather than given an empty name.
        QVERIFY_THROWS_EXCEPTION(ParseError, RutinaItemModel::fromJson(QJsonObject{{"dia", 2}}));

        const EjercicioPropioModel p = EjercicioPropioModel::fromJson(QJsonObject{{"id", "e1"}, {"nombre", "Remo"}});
        QCOMPARE(p.tieneImagen, false);
        QVERIFY(!p.grupo);
    }

    void imagenSoloParaCodigosDelCatalogo()
    {
        // The picture path is built from the catalogue code as assets/ejercicios/<code>.jpg. An
        // unknown code gives no path at all, so a made-up code never points at a resource that
        // does not exist.
        QCOMPARE(RutinaItemModel::fromJson(itemJson(1, "Plancha", "plank")).imagenAsset(),
                 std::optional<QString>("assets/ejercicios/plank.jpg"));
        QVERIFY(!RutinaItemModel::fromJson(itemJson(1, "Otro", "no_existe")).imagenAsset());
    }

    void diasYDelDia()
    {
        // The items are given out of day order (3, 1, 3, 1) so the test can check both the sorting
        // of days and the order kept within each day.
        const RutinaModel r = RutinaModel::fromJson(
            rutinaJson("r1", "R", {itemJson(3, "A"), itemJson(1, "B"), itemJson(3, "C"), itemJson(1, "D")}));
        // dias() lists each day once, ascending, even though day 3 appears first in the input.
        QCOMPARE(r.dias(), (QList<int>{1, 3}));
        // delDia keeps the input order within a day: A comes before C because it appears earlier.
        const auto tres = r.delDia(3);
        QCOMPARE(tres.size(), qsizetype(2));
        QCOMPARE(tres[0].nombre, QStringLiteral("A"));
        QCOMPARE(tres[1].nombre, QStringLiteral("C"));
        QVERIFY(r.delDia(2).isEmpty());
    }

    void claveDelElegido()
    {
        // A catalogue exercise's key is its code, and an own exercise's key is its id prefixed
        // with "propio:". The selection and the picker's candidates match exercises by this key.
        QCOMPARE(EjercicioElegido::deCatalogo("plank", "Plancha", "Abdominales").clave(), QStringLiteral("plank"));
        EjercicioPropioModel p{"e1", "Remo", std::nullopt, true};
        QCOMPARE(EjercicioElegido::dePropio(p).clave(), QStringLiteral("propio:e1"));
    }

    void validarRutinaDetieneYArmaElCuerpo()
    {
        RutinaBorrador b;
        b.nombre = "   ";
        // The name is checked after trimming and before the items, so a blank name with no items
        // reports the name first.
        QCOMPARE(std::get<QString>(validarRutina(b)),
                 QStringLiteral("Poné un nombre a la rutina, por ejemplo \"Fuerza 3 días\"."));
        b.nombre = " Fuerza ";
        QCOMPARE(std::get<QString>(validarRutina(b)), QStringLiteral("Agregá al menos un ejercicio."));

        // dias is set to 3 while the items use only days 1 and 2, which shows that the body is
        // built from the items' own days.
        b.dias = 3;
        b.objetivo = "  ";
        b.notas = " Entrar en calor ";
        RutinaItemBorrador a
            = RutinaItemBorrador::deElegido(EjercicioElegido::deCatalogo("plank", "Plancha", "Abdominales"), 2);
        a.series = "";
        a.repeticiones = "   ";
        RutinaItemBorrador c = a;
        c.dia = 1;
        c.nombre = "Primero";
        // The leading zero shows that series is parsed as a number: "04" becomes 4.
        c.series = "04";
        c.peso = " 20 kg ";
        RutinaItemBorrador d = a;
        d.nombre = "Segundo del dos";
        b.items = {a, c, d};
        // The items come out sorted by day and keep their relative order within a day: c (day 1),
        // then a and d (day 2) in the order they were listed.
        const RutinaNueva r = std::get<RutinaNueva>(validarRutina(b));
        QCOMPARE(r.nombre, QStringLiteral("Fuerza"));
        QVERIFY(!r.objetivo);
        QCOMPARE(r.notas, std::optional<QString>("Entrar en calor"));
        QCOMPARE(r.items.size(), qsizetype(3));
        QCOMPARE(r.items[0].nombre, QStringLiteral("Primero"));  // day 1 first
        QCOMPARE(r.items[0].series, std::optional<qint64>(4));
        QCOMPARE(r.items[0].peso, std::optional<QString>("20 kg"));
        QCOMPARE(r.items[1].nombre, QStringLiteral("Plancha"));  // then day 2 in its order
        QCOMPARE(r.items[2].nombre, QStringLiteral("Segundo del dos"));
        QVERIFY(!r.items[1].series);  // empty sets: none
        QVERIFY(!r.items[1].repeticiones);  // spaces only: none
    }

    // Trace: the days {1,2,3,2,3} lose both 2s, which leaves {1,3,3}, and every later day moves
    // down by one, which gives {1,2,2}. The names "1","3","3" show which items survived.
    void quitarDiaCorreLosSiguientes()
    {
        QList<RutinaItemBorrador> items;
        for (int dia : {1, 2, 3, 2, 3}) {
            RutinaItemBorrador b;
            b.dia = dia;
            b.nombre = QString::number(dia);
            items.append(b);
        }
        quitarDia(items, 2);
        QCOMPARE(items.size(), qsizetype(3));
        QCOMPARE(items[0].dia, 1);
        QCOMPARE(items[1].dia, 2);
        QCOMPARE(items[1].nombre, QStringLiteral("3"));
        QCOMPARE(items[2].dia, 2);
    }

    void busquedaSinAcentos()
    {
        // Folding lowers case and drops marks, so Ó becomes o, Ñ becomes n and ü becomes u. A
        // query typed without accents therefore matches accented names.
        QCOMPARE(normalizarBusqueda(QStringLiteral("JALÓN Ñandú Pingüino")), QStringLiteral("jalon nandu pinguino"));
        QStringList nombres;
        // The query is trimmed and then matched as a fragment: "  jalon " finds both catalogue
        // names that start with "Jalón".
        for (const auto& e : candidatosDeEjercicios({}, QString(), QStringLiteral("  jalon "))) nombres << e.nombre;
        QCOMPARE(nombres, (QStringList{"Jalón al pecho", "Jalón al pecho agarre cerrado"}));
    }

    void propiosPrimeroYFiltroPorGrupo()
    {
        // e1 and e2 share a name on purpose. Own exercises are kept by id, so both appear. e3 is
        // in another group and is filtered out.
        const QList<EjercicioPropioModel> propios{{"e1", "Remo en anillas", QStringLiteral("Espalda"), false},
                                                  {"e2", "Remo en anillas", QStringLiteral("Espalda"), true},
                                                  {"e3", "Bici afuera", QStringLiteral("Cardio"), false}};
        const auto espalda = candidatosDeEjercicios(propios, QStringLiteral("Espalda"), QString());
        QCOMPARE(espalda.size(), qsizetype(2 + 12));  // two own, then the twelve of the catalogue
        QCOMPARE(espalda[0].clave(), QStringLiteral("propio:e1"));
        QCOMPARE(espalda[1].clave(), QStringLiteral("propio:e2"));
        // Own exercises come first in their given order, followed by the catalogue filtered to the
        // same group, and "pullups" is the first catalogue entry in it.
        QCOMPARE(espalda[2].clave(), QStringLiteral("pullups"));
        for (const auto& e : espalda) QCOMPARE(e.grupo, std::optional<QString>("Espalda"));
        // With no group and no query, nothing is filtered: the 3 own exercises plus the whole
        // catalogue of 86.
        QCOMPARE(candidatosDeEjercicios(propios, QString(), QString()).size(), qsizetype(3 + 86));
    }

    void seleccionPorClaveEnOrden()
    {
        // The selection matches entries by key (clave) and keeps the order in which they were
        // added.
        SeleccionEjercicios s;
        const auto plancha = EjercicioElegido::deCatalogo("plank", "Plancha", "Abdominales");
        const auto sentadilla = EjercicioElegido::deCatalogo("barbell_squat", "Sentadilla con barra", "Piernas");
        const auto remo1 = EjercicioElegido::dePropio({"e1", "Remo", std::nullopt, false});
        const auto remo2 = EjercicioElegido::dePropio({"e2", "Remo", std::nullopt, false});
        s.alternar(sentadilla);
        s.alternar(plancha);
        s.alternar(remo1);
        s.alternar(remo2);  // equal names, different ids: both stay
        QCOMPARE(s.cantidad(), qsizetype(4));
        // Removing plancha from the middle leaves the other entries in their original order, as
        // the three checks below show.
        s.alternar(plancha);  // the same exercise again unselects it
        QCOMPARE(s.cantidad(), qsizetype(3));
        QCOMPARE(s.elegidos()[0].clave(), QStringLiteral("barbell_squat"));
        QCOMPARE(s.elegidos()[1].clave(), QStringLiteral("propio:e1"));
        QCOMPARE(s.elegidos()[2].clave(), QStringLiteral("propio:e2"));
        s.agregar(remo1);  // already there: nothing changes
        QCOMPARE(s.cantidad(), qsizetype(3));
    }
};

// A file-scope static, constructed before main runs, so the class is handed to RegisterTest
// without any call from a test runner.
static RegisterTest<TestRutinasModels> registro;
#include "test_rutinas_models.moc"
