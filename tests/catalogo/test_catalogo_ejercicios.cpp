// The built-in exercise catalogue: its 86 entries as the product lists them,
// the nine groups, lookup by code, and a picture in the resources for each.

#include "core/catalogo/ejercicios.h"
#include "support/test_registry.h"

#include <QDir>
#include <QImageReader>
#include <QSet>
#include <QtTest>

class TestCatalogoEjercicios : public QObject {
    Q_OBJECT

private slots:
    void ochentaYSeisEntradasConCodigosUnicosYGruposConocidos()
    {
        QCOMPARE(ejercicios().size(), 86);
        QSet<QString> codigos;
        for (const EjercicioBase& e : ejercicios()) {
            QVERIFY2(!codigos.contains(e.codigo), qPrintable(e.codigo));
            codigos.insert(e.codigo);
            QVERIFY2(!e.nombre.isEmpty(), qPrintable(e.codigo));
            QVERIFY2(gruposMusculares().contains(e.grupo), qPrintable(e.codigo + QStringLiteral(": ") + e.grupo));
        }
    }

    void nueveGruposEnSuOrden()
    {
        const QStringList esperados{"Pecho",  "Espalda", "Piernas",     "Glúteos", "Hombros",
                                    "Bíceps", "Tríceps", "Abdominales", "Cardio"};
        QCOMPARE(gruposMusculares(), esperados);
    }

    void filasDeMuestra_data()
    {
        QTest::addColumn<int>("fila");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("grupo");
        QTest::newRow("1") << 1 << "barbell_bench_press_medium_grip"
                           << "Press de banca plano con barra"
                           << "Pecho";
        QTest::newRow("14") << 14 << "wide_grip_lat_pulldown"
                            << "Jalón al pecho"
                            << "Espalda";
        QTest::newRow("43") << 43 << "butt_lift_bridge"
                            << "Puente de glúteos"
                            << "Glúteos";
        QTest::newRow("86") << 86 << "one_arm_kettlebell_swings"
                            << "Swing con pesa rusa"
                            << "Cardio";
    }

    void filasDeMuestra()
    {
        QFETCH(int, fila);
        QFETCH(QString, codigo);
        QFETCH(QString, nombre);
        QFETCH(QString, grupo);
        const EjercicioBase& e = ejercicios().at(fila - 1);
        QCOMPARE(e.codigo, codigo);
        QCOMPARE(e.nombre, nombre);
        QCOMPARE(e.grupo, grupo);
        QCOMPARE(e.imagenAsset(), QStringLiteral("assets/ejercicios/") + codigo + QStringLiteral(".jpg"));
    }

    void buscaPorCodigo()
    {
        const EjercicioBase* plancha = ejercicioBase(QStringLiteral("plank"));
        QVERIFY(plancha);
        QCOMPARE(plancha, &ejercicios().at(70));
        QCOMPARE(plancha->nombre, QStringLiteral("Plancha"));
        QCOMPARE(ejercicioBase(QStringLiteral("Plank")), nullptr);
        QCOMPARE(ejercicioBase(QStringLiteral("propio:plank")), nullptr);
        QCOMPARE(ejercicioBase(QString()), nullptr);
    }

    // Every code has its picture in the resources and it decodes; no picture is left over.
    void cadaCodigoTieneSuImagen()
    {
        QSet<QString> esperadas;
        for (const EjercicioBase& e : ejercicios()) {
            QImageReader lector(e.recursoImagen());
            QCOMPARE(lector.format(), QByteArray("jpeg"));
            const QImage imagen = lector.read();
            QVERIFY2(!imagen.isNull(), qPrintable(e.recursoImagen() + QStringLiteral(": ") + lector.errorString()));
            QVERIFY(imagen.width() >= 128 && imagen.height() >= 128);
            esperadas.insert(e.codigo + QStringLiteral(".jpg"));
        }
        const QStringList presentes = QDir(QStringLiteral(":/assets/ejercicios")).entryList(QDir::Files);
        QCOMPARE(QSet<QString>(presentes.begin(), presentes.end()), esperadas);
    }
};

static RegisterTest<TestCatalogoEjercicios> registerTestCatalogoEjercicios;
#include "test_catalogo_ejercicios.moc"
