// The routine document built as a real PDF and read back with poppler: the
// file name, the day titles and the footer, pages that repeat the table's
// heading row, the header's date, "-" against an empty text, the pictures
// (gathered once, a failing photo left out) and the same text printed on a
// real QPrinter.

#include "rutinas_fixture.h"

#include "core/catalogo/ejercicios.h"
#include "core/documento/bloques.h"
#include "core/network/api_error.h"
#include "screens/rutinas/rutina_pdf.h"
#include "support/pdf_leido.h"
#include "support/coro_test.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QImage>
#include <QPrinter>
#include <QtTest>

namespace {

// Every dose field gets a fixed value, so the tests can look for "20 kg" and "60 s" in the text;
// with codigo left empty the row has no catalogue code.
RutinaItemModel item(int dia, const QString& nombre, std::optional<QString> codigo = std::nullopt)
{
    RutinaItemModel i;
    i.dia = dia;
    i.nombre = nombre;
    i.ejercicioCodigo = std::move(codigo);
    i.grupo = QStringLiteral("Piernas");
    i.series = 4;
    i.repeticiones = QStringLiteral("10");
    i.peso = QStringLiteral("20 kg");
    i.descanso = QStringLiteral("60 s");
    return i;
}

RutinaModel rutina(QList<RutinaItemModel> items)
{
    RutinaModel r;
    r.id = QStringLiteral("r1");
    r.nombre = QStringLiteral("Fuerza");
    r.objetivo = QStringLiteral("Ganar fuerza");
    r.notas = QStringLiteral("Entrar en calor");
    // A fixed creation date lets the header date be checked; sinFechaDeCreacionEsHoy clears it to
    // test the fallback.
    r.createdAt = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    r.items = std::move(items);
    return r;
}

QByteArray png()
{
    // A 300x200 picture, larger than the printed size, so
    // imagenesUnaVezPorClaveYLaQueFallaQuedaVacia can check that it is scaled down.
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// A loader that counts its calls and fails for the ids given.
struct Cargador {
    // Ids in the order they were asked for; a repeated id here would mean a picture was loaded
    // twice.
    QStringList pedidos;
    QStringList fallan;
    CargadorImagenEjercicio funcion()
    {
        // The lambda captures this, so the Cargador must outlive the task; pdfDe runs the task to
        // completion before returning, which makes a stack Cargador enough.
        return [this](QString id) -> QCoro::Task<QByteArray> {
            pedidos << id;
            // Throwing AppError stands for a photo that cannot be fetched; the document must still
            // be built without it.
            if (fallan.contains(id)) throw AppError(QStringLiteral("sin foto"));
            co_return png();
        };
    }
};

QByteArray pdfDe(const RutinaModel& r, Cargador* cargador = nullptr)
{
    // With no loader only catalogue pictures can be drawn: tresPaginasRepitenLaCabecera gets its
    // 24 images from catalogue codes alone.
    return runTask(rutinaPdf(QStringLiteral("Gimnasio Atlas"), cargador ? cargador->funcion() : nullptr, r,
                             QStringLiteral("Ana Pérez")));
}

}  // namespace

class TestRutinaPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void archivo_data()
    {
        QTest::addColumn<QString>("socio");
        QTest::addColumn<QString>("rutina");
        QTest::addColumn<QString>("esperado");
        // The expected names show the rules: surrounding spaces trimmed, the characters in the set
        // and tabs or line breaks dropped without leaving a space, inner spaces kept.
        QTest::newRow("barra") << "Ana/Pérez"
                               << "Fuerza"
                               << "Rutina AnaPérez - Fuerza.pdf";
        QTest::newRow("espacios") << "  Ana  "
                                  << " Fuerza 3 días "
                                  << "Rutina Ana - Fuerza 3 días.pdf";
        // One row for each character in the set, named after it; "A", char, "na" must come out as
        // "Ana" and "F" plus char as "F".
        for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
            QTest::newRow(qPrintable(QStringLiteral("caracter %1").arg(c)))
                << QStringLiteral("A%1na").arg(c) << QStringLiteral("F%1").arg(c) << "Rutina Ana - F.pdf";
        QTest::newRow("tabulador y salto de línea") << "Ana\tPérez"
                                                    << "Fuerza\nBase"
                                                    << "Rutina AnaPérez - FuerzaBase.pdf";
    }
    void archivo()
    {
        QFETCH(QString, socio);
        QFETCH(QString, rutina);
        QFETCH(QString, esperado);
        QCOMPARE(rutina_pdf::archivo(socio, rutina), esperado);
    }

    void init()
    {
        // init runs before every test function, so without poppler-utils the file-name rows are
        // skipped too.
        if (!hayHerramientasPdf()) QSKIP("poppler-utils is needed to read the PDFs back");
    }

    void unDiaSinTituloNiPie()
    {
        // Both items are on day 1 and fit on one page, which is why neither a day title nor a page
        // footer may appear.
        const PdfLeido pdf(pdfDe(rutina({item(1, "Sentadilla con barra", "barbell_squat"), item(1, "Plancha")})));
        QCOMPARE(pdf.paginas(), 1);
        QCOMPARE(pdf.tamano().toSize(), QSize(595, 842));
        const QString t = plano(pdf.texto());
        for (const char* esta : {"Gimnasio Atlas", "05/03/2026", "Ana Pérez", "Fuerza", "Objetivo: Ganar fuerza",
                                 "Entrar en calor", "EJERCICIO", "SERIES", "REPETICIONES", "PESO", "DESCANSO",
                                 "Sentadilla con barra", "Plancha", "20 kg", "60 s"})
            QVERIFY2(t.contains(QString::fromUtf8(esta)), esta);
        QVERIFY(!t.contains("Día"));
        QVERIFY(!t.contains("Página"));
        // Both faces of PT Sans are embedded.
        const QStringList fuentes = pdf.fuentes().split('\n').filter("PTSans");
        QVERIFY(fuentes.size() >= 2);
        for (const QString& f : fuentes) QVERIFY2(f.contains(" yes "), qPrintable(f));
    }

    void variosDiasConTitulos()
    {
        // Day 3 comes first in the list, yet the titles are ordered by day, and day 2, with no
        // items, gets no title.
        const PdfLeido pdf(pdfDe(rutina({item(3, "Plancha"), item(1, "Sentadilla con barra")})));
        const QString t = plano(pdf.texto());
        QVERIFY(t.indexOf("Día 1") >= 0);
        QVERIFY(t.indexOf("Día 1") < t.indexOf("Sentadilla con barra"));
        QVERIFY(t.indexOf("Sentadilla con barra") < t.indexOf("Día 3"));
        QVERIFY(t.indexOf("Día 3") < t.indexOf("Plancha"));
        QVERIFY(!t.contains("Día 2"));
    }

    void tresPaginasRepitenLaCabecera()
    {
        QList<RutinaItemModel> items;
        const auto& catalogo = ejercicios();
        // 24 rows, each with one of the first 24 catalogue codes: enough to fill three pages, and
        // each row has a picture; the catalogue must hold at least 24 entries.
        for (int k = 0; k < 24; ++k) items << item(1, QStringLiteral("Ejercicio %1").arg(k + 1), catalogo[k].codigo);
        const PdfLeido pdf(pdfDe(rutina(items)));
        QCOMPARE(pdf.paginas(), 3);
        QString todo;
        for (int p = 1; p <= 3; ++p) {
            const QString t = plano(pdf.texto(p));
            QVERIFY2(t.contains(QStringLiteral("Página %1 de 3").arg(p)), qPrintable(t));
            QVERIFY(t.contains("Gimnasio Atlas") && t.contains("05/03/2026"));  // the header on every page
            // Exactly one heading row per page: repeated on each page, never twice.
            QCOMPARE(t.count("EJERCICIO"), 1);  // the heading row on every page
            todo += t + ' ';
        }
        // Every row once, in order: none is lost or split between pages.
        qsizetype desde = 0;
        for (int k = 1; k <= 24; ++k) {
            // The trailing space stops "Ejercicio 1 " from matching inside "Ejercicio 10"; the
            // space appended after each page keeps it true for the last row of a page.
            const QString nombre = QStringLiteral("Ejercicio %1 ").arg(k);
            QCOMPARE(todo.count(nombre), 1);
            const qsizetype en = todo.indexOf(nombre);
            // Positions must rise strictly, so the first name must also come after text at
            // position zero, and any row out of order fails.
            QVERIFY(en > desde);
            desde = en;
        }
        QCOMPARE(pdf.imagenes().size(), qsizetype(24));
    }

    void sinFechaDeCreacionEsHoy()
    {
        RutinaModel r = rutina({item(1, "Plancha")});
        // Clearing createdAt makes the header fall back to the current date, formatted as
        // day/month/year with two-digit day and month.
        r.createdAt.reset();
        const PdfLeido pdf(pdfDe(r));
        QVERIFY(pdf.texto().contains(QDate::currentDate().toString("dd/MM/yyyy")));
    }

    void valorNuloEsGuionYVacioQuedaVacio_data()
    {
        QTest::addColumn<std::optional<QString>>("peso");
        QTest::addColumn<bool>("guion");
        // A null weight prints "-", an empty one prints nothing, and a value prints itself, so
        // only the first row expects a lone dash.
        QTest::newRow("nulo") << std::optional<QString>() << true;
        QTest::newRow("vacío") << std::optional<QString>(QString()) << false;
        QTest::newRow("con valor") << std::optional<QString>(QStringLiteral("8 kg")) << false;
    }
    void valorNuloEsGuionYVacioQuedaVacio()
    {
        QFETCH(std::optional<QString>, peso);
        QFETCH(bool, guion);
        RutinaItemModel i = item(1, "Plancha");
        i.peso = peso;
        const PdfLeido pdf(pdfDe(rutina({i})));
        const QString t = plano(pdf.texto());
        QVERIFY(t.contains("Plancha"));
        // The dash must stand alone between spaces or line ends, so hyphens inside words do not
        // count.
        QCOMPARE(t.contains(QRegularExpression("(^| )-( |$)")), guion);
    }

    void imagenesUnaVezPorClaveYLaQueFallaQuedaVacia()
    {
        RutinaItemModel conFoto = item(1, "Remo con banda");
        // conFoto and otraVez share ejercicioId "e2", so the loader must be asked once for it
        // although the row appears twice.
        conFoto.ejercicioId = QStringLiteral("e2");
        RutinaItemModel sinFoto = item(1, "Empuje de trineo");
        sinFoto.ejercicioId = QStringLiteral("e1");
        RutinaItemModel otraVez = conFoto;
        otraVez.dia = 2;
        Cargador cargador;
        cargador.fallan = {QStringLiteral("e1")};
        // The plank row has a catalogue code, so it never reaches the loader.
        const PdfLeido pdf(pdfDe(rutina({conFoto, sinFoto, item(1, "Plancha", "plank"), otraVez}), &cargador));
        // Each id once, in the order of first appearance; "e1" is asked for and fails.
        QCOMPARE(cargador.pedidos, (QStringList{"e2", "e1"}));
        QVERIFY(plano(pdf.texto()).contains("Empuje de trineo"));
        // The photo twice and the catalogue picture: the failed one draws nothing.
        const QStringList imagenes = pdf.imagenes();
        QCOMPARE(imagenes.size(), qsizetype(3));
        // Kept at about twice their printed size: 300x200 becomes at most 160x88.
        for (const QString& l : imagenes) {
            // Each listed image line is split on spaces; fields 3 and 4 are held to the 160 by 88
            // bound.
            const QStringList c = l.simplified().split(' ');
            QVERIFY2(c.at(3).toInt() <= 160 && c.at(4).toInt() <= 88, qPrintable(l));
        }
    }

    void impresoraRealDaElMismoTexto()
    {
        rutina_pdf::Documento d;
        d.negocio = QStringLiteral("Gimnasio Atlas");
        d.socio = QStringLiteral("Ana Pérez");
        d.rutina = rutina({item(1, "Sentadilla con barra", "barbell_squat"), item(2, "Plancha", "plank")});
        d.fecha = QDate(2026, 3, 5);
        // Without a loader only the two catalogue codes give pictures, which is the count checked
        // on the printed file.
        d.imagenes = runTask(rutina_pdf::reunirImagenes(d.rutina, nullptr));
        // Documento is assembled here by hand and drawn by calling pdf and pintar directly, so the
        // fonts are made ready first.
        documento::asegurarFuentes();
        const PdfLeido guardado(rutina_pdf::pdf(d));

        QTemporaryDir dir;
        const QString ruta = dir.filePath("impreso.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(ruta);
        // Full-page mode on the high-resolution printer; the output must still match the saved PDF
        // page for page and text for text.
        printer.setFullPage(true);
        rutina_pdf::pintar(printer, d);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const PdfLeido impreso(f.readAll());
        QCOMPARE(impreso.paginas(), guardado.paginas());
        // The whole extracted text is compared, so any difference in layout that moves or splits
        // text shows up.
        QCOMPARE(impreso.texto(), guardado.texto());
        QCOMPARE(impreso.imagenes().size(), qsizetype(2));
    }
};

static RegisterTest<TestRutinaPdf> registro;
#include "test_rutina_pdf.moc"
