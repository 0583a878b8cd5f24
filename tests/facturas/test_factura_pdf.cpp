// The invoice document built as a real PDF and read back with poppler and
// zbar: what each letter prints, the receiver line, the test banner, pages of
// a long A4, the embedded font and the QR code byte for byte.

#include "screens/facturas/factura_pdf.h"
#include "support/test_registry.h"
#include "facturas/factura_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace factura_test;

namespace {

// The invoice's PDF read back, and its QR read with zbar.
struct Pdf : PdfLeido {
    using PdfLeido::PdfLeido;
    // The QR read back from the first page rendered at dpi.
    QString qr(int dpi) const
    {
        // Renders only the first page at the given resolution into one PNG; -singlefile drops the
        // page-number suffix, so the file is always pagina.png in the temporary directory.
        herramienta(
            "pdftoppm",
            {"-r", QString::number(dpi), "-f", "1", "-l", "1", "-png", "-singlefile", path, dir.filePath("pagina")});
        // --raw prints only the decoded payload and -Sbinary keeps its bytes without charset
        // conversion, so the result can be compared byte for byte.
        return herramienta("zbarimg", {"--raw", "-q", "-Sbinary", dir.filePath("pagina.png")});
    }
};

}  // namespace

class TestFacturaPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Skipping here skips every test in the class, since all of them read the PDF back with
        // these tools.
        if (!hayHerramientas()) QSKIP("poppler-utils and zbar-tools are needed to read the PDFs back");
    }

    void contenido_data()
    {
        QTest::addColumn<QString>("letra");
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<bool>("produccion");
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("ausentes");
        // Per the rows below, the banner must appear only when production is false and the
        // transparency line only on letter B.
        const QString banda = "COMPROBANTE DE PRUEBA (homologación) - SIN VALIDEZ FISCAL";
        const QString transparencia
            = "Régimen de Transparencia Fiscal al Consumidor (Ley 27.743) - IVA contenido: $ 21";
        // Each letter runs once as an A4 page and once as a ticket.
        for (bool ticket : {false, true}) {
            const char* f = ticket ? " ticket" : " A4";
            // Letter A in the test environment prints the banner, the full emitter block and the
            // CAE; with one item whose net equals the voucher's net it prints neither a bonus nor
            // a discount.
            QTest::newRow(qPrintable(QString("A prueba") + f))
                << "A" << ticket << false
                << QStringList{banda,
                               "FACTURA A",
                               "COD. 001",
                               "N° 00002-00000123",
                               "Fecha: 05/07/2025",
                               "CUIT: 20287654325",
                               "Ingresos Brutos: 901-123456-7",
                               "Inicio de actividades: 01/03/2019",
                               "IVA Responsable Inscripto",
                               "Importe neto gravado",
                               "IVA 21%",
                               "TOTAL",
                               "$ 121",
                               "Comprobante autorizado por ARCA",
                               "CAE: 75123456789012",
                               "Vencimiento del CAE: 15/07/2025"}
                << QStringList{transparencia, "Bonificación", "Descuento"};
            // Letter B in production prints the consumer transparency line with its contained VAT,
            // and neither the banner nor a net-taxed line.
            QTest::newRow(qPrintable(QString("B produccion") + f))
                << "B" << ticket << true << QStringList{"FACTURA B", "COD. 006", transparencia}
                << QStringList{banda, "Importe neto gravado", "S/IVA"};
            // Letter C shows no VAT breakdown of any kind.
            QTest::newRow(qPrintable(QString("C") + f))
                << "C" << ticket << true << QStringList{"FACTURA C", "COD. 011", "TOTAL"}
                << QStringList{transparencia, "Importe neto gravado", "S/IVA", banda};
        }
        // Letter A lists prices without VAT: a 12100 item at 21 % prints a unit price of $ 100,
        // while letter B prints the $ 121 that includes VAT.
        QTest::newRow("A4 letra A encabezados")
            << "A" << false << false << QStringList{"P. UNIT. S/IVA", "SUBTOTAL S/IVA", "CANT.", "DESCRIPCIÓN", "$ 100"}
            << QStringList{};
        QTest::newRow("A4 letra B encabezados")
            << "B" << false << false << QStringList{"P. UNIT.", "SUBTOTAL", "$ 121"} << QStringList{"S/IVA"};
    }

    void contenido()
    {
        QFETCH(QString, letra);
        QFETCH(bool, ticket);
        QFETCH(bool, produccion);
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, ausentes);
        // One 21 % VAT row of 2100 on a base of 10000, matching the voucher's amounts.
        const QJsonObject extra{
            {"ambiente", produccion ? "produccion" : "homologacion"},
            {"iva_detalle", QJsonArray{QJsonObject{{"alicuota", 21}, {"base", 10000}, {"importe", 2100}}}}};
        const ComprobanteArcaModel c = comprobante(letra, 12100, 10000, 2100, extra);
        // The single item's 12100 is the same gross amount as the voucher's total.
        const Pdf pdf(facturaPdf(c, emisor(produccion), venta({item("Proteína 1 kg", 1, 12100)}), ticket));
        const QString t = plano(pdf.texto());
        // On failure the whole extracted text is printed, to show what was there instead.
        for (const QString& p : presentes) QVERIFY2(t.contains(p), qPrintable(p + " missing in:\n" + t));
        for (const QString& a : ausentes) QVERIFY2(!t.contains(a), qPrintable(a + " present in:\n" + t));
    }

    // Letter A: the items' net sum above the voucher's net amount prints the difference as a discount.
    void bonificacionYAlicuotaConDecimales()
    {
        const QJsonObject extra{{"iva_detalle",
                                 QJsonArray{QJsonObject{{"alicuota", 21}, {"base", 9950}, {"importe", 2090}},
                                            QJsonObject{{"alicuota", 10.5}, {"base", 1000}, {"importe", 105}}}}};
        // The voucher's totals are consistent: bases 9950 + 1000 = 10950 and VAT 2090 + 105 =
        // 2195, together 14145.
        const ComprobanteArcaModel c = comprobante("A", 14145, 10950, 2195, extra);
        // Nets: 12100 at 21 % → 10000, 1105 at 10.5 % → 1000; sum 11000 = importe_neto + 50.
        const VentaModel v = venta({item("Proteína", 1, 12100), item("Barra", 1, 1105, 10.5)});
        const Pdf pdf(facturaPdf(c, emisor(), v, false));
        const QString t = plano(pdf.texto());
        QVERIFY2(t.contains("Bonificación"), qPrintable(t));
        // The 50 cents left over print as -$ 0,50.
        QVERIFY2(t.contains("-$ 0,50"), qPrintable(t));
        // A decimal rate prints with a comma, and the 10.5 % item's net of 1000 prints as $ 10.
        QVERIFY2(t.contains("IVA 10,5%"), qPrintable(t));
        QVERIFY2(t.contains("$ 10"), qPrintable(t));
    }

    void descuentoEnOtrasLetras()
    {
        VentaModel v = venta({item("Proteína", 1, 12100)});
        // A discount of 1210 prints as -$ 12,10 on letter B; the voucher's 10890 is 12100 less
        // that discount.
        v.descuento = 1210;
        const Pdf pdf(facturaPdf(comprobante("B", 10890, 9000, 1890), emisor(), v, true));
        const QString t = plano(pdf.texto());
        QVERIFY2(t.contains("Descuento") && t.contains("-$ 12,10"), qPrintable(t));
    }

    void receptor_data()
    {
        QTest::addColumn<int>("docTipo");
        QTest::addColumn<int>("condicion");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("nombre");
        // Per these rows, a CUIT or DNI prints with its number and the receiver's condition,
        // another document type falls back to "Consumidor final" with the condition, and no
        // document prints only the condition.
        QTest::newRow("CUIT") << 80 << 1 << "CUIT 30712345674 · IVA Responsable Inscripto"
                              << "Norte SA";
        QTest::newRow("DNI") << 96 << 5 << "DNI 30111222 · Consumidor Final"
                             << "Ana Gómez";
        QTest::newRow("otro documento") << 87 << 6 << "Consumidor final · Responsable Monotributo"
                                        << "Ana Gómez";
        QTest::newRow("sin documento") << 99 << 5 << "Consumidor Final"
                                       << "Consumidor final";
    }
    void receptor()
    {
        QFETCH(int, docTipo);
        QFETCH(int, condicion);
        QFETCH(QString, linea);
        QFETCH(QString, nombre);
        const QString nro = docTipo == 80 ? "30712345674" : "30111222";
        const ComprobanteArcaModel c = comprobante(
            "B", 12100, 10000, 2100, {{"doc_tipo", docTipo}, {"doc_nro", nro}, {"condicion_iva_receptor", condicion}});
        // The "Consumidor final" row stands for a sale with no client, where that default name is
        // expected on the document.
        const std::optional<QString> cliente = nombre == "Consumidor final" ? std::nullopt : std::optional(nombre);
        const Pdf pdf(facturaPdf(c, emisor(), venta({item("Agua", 1, 12100)}, cliente), false));
        // Compared as whole lines, so the receiver line must be exactly this text and not merely
        // contain it.
        const QStringList lineas = pdf.texto().split('\n');
        QVERIFY2(lineas.contains(linea), qPrintable(pdf.texto()));
        QVERIFY2(lineas.contains(nombre), qPrintable(pdf.texto()));
    }

    void a4LargoRepiteCabeceraYPie()
    {
        QList<VentaItemModel> items;
        // 120 rows are enough to spread the A4 document over at least three pages.
        for (int i = 1; i <= 120; ++i) items << item(QString("Artículo %1").arg(i), 1, 1000);
        // 120 items of 1000 give the 120000 total; letter B, so each page is checked for "FACTURA
        // B".
        const Pdf pdf(facturaPdf(comprobante("B", 120000, 99174, 20826), emisor(), venta(items), false));
        const int paginas = pdf.paginas();
        QVERIFY2(paginas >= 3, qPrintable(QString::number(paginas)));
        QStringList vistos;
        for (int p = 1; p <= paginas; ++p) {
            const QString t = plano(pdf.texto(p));
            // Every page must repeat the banner, the heading with letter and number, the CAE
            // footer and the table header.
            QVERIFY2(t.contains("COMPROBANTE DE PRUEBA"), qPrintable(QString::number(p)));
            QVERIFY2(t.contains("FACTURA B") && t.contains("N° 00002-00000123"), qPrintable(QString::number(p)));
            QVERIFY2(t.contains("Comprobante autorizado por ARCA"), qPrintable(QString::number(p)));
            QVERIFY2(t.contains("CAE: 75123456789012"), qPrintable(QString::number(p)));
            QVERIFY2(t.contains("DESCRIPCIÓN"), qPrintable(QString::number(p)));
            // Collects the item names in page order, so the checks below catch rows lost, repeated
            // or reordered across page breaks.
            auto it = QRegularExpression("Artículo (\\d+)").globalMatch(t);
            while (it.hasNext()) vistos << it.next().captured(0);
        }
        // Every row once, in order, none split across pages.
        QCOMPARE(vistos.size(), 120);
        for (int i = 0; i < 120; ++i) QCOMPARE(vistos.at(i), QString("Artículo %1").arg(i + 1));
        // The totals only have to appear on the last page.
        QVERIFY(plano(pdf.texto(paginas)).contains("TOTAL"));
    }

    void ticketTanAltoComoSuContenido()
    {
        const ComprobanteArcaModel c = comprobante("B", 12100, 10000, 2100);
        const Pdf corto(facturaPdf(c, emisor(), venta({item("Agua", 1, 12100)}), true));
        QList<VentaItemModel> items;
        // Ten rows against one, to show that the ticket grows in height instead of breaking into
        // pages.
        for (int i = 0; i < 10; ++i) items << item(QString("Item %1").arg(i), 1, 1210);
        const Pdf largo(facturaPdf(c, emisor(), venta(items), true));
        // Both tickets stay on a single page, whatever their length.
        QCOMPARE(corto.paginas(), 1);
        QCOMPARE(largo.paginas(), 1);
        // 80 mm (226.77 pt); PDF page boxes are whole points.
        QVERIFY2(qAbs(corto.tamano().width() - 226.77) < 0.5, qPrintable(QString::number(corto.tamano().width())));
        QVERIFY(largo.tamano().height() > corto.tamano().height() + 100);
        // 842 pt is the height of an A4 page, so a short ticket must not be padded to a full
        // sheet.
        QVERIFY(corto.tamano().height() < 842);
    }

    void fuenteIncrustada()
    {
        const Pdf pdf(
            facturaPdf(comprobante("A", 12100, 10000, 2100), emisor(), venta({item("Agua", 1, 12100)}), false));
        // Keeps the pdffonts lines for the PT Sans faces, of which at least two must appear.
        const QStringList lineas = herramienta("pdffonts", {pdf.path}).split('\n').filter("PTSans");
        QVERIFY2(lineas.size() >= 2, qPrintable(lineas.join('\n')));
        for (const QString& l : lineas) {
            // Columns are counted from the end because a type such as CID TrueType contains a
            // space, which would shift columns counted from the start.
            const QStringList col = l.simplified().split(' ');
            // name type encoding emb sub uni object ID: "emb" is the fourth column from the end of flags.
            QVERIFY2(col.size() >= 7 && col.at(col.size() - 5) == "yes", qPrintable(l));
        }
    }

    void qrIgualAlTextoRecibido_data()
    {
        QTest::addColumn<bool>("ticket");
        QTest::addColumn<int>("dpi");
        // The QR must decode on both layouts, each rendered at its own resolution.
        QTest::newRow("A4 a 150 dpi") << false << 150;
        QTest::newRow("ticket a 203 dpi") << true << 203;
    }
    void qrIgualAlTextoRecibido()
    {
        QFETCH(bool, ticket);
        QFETCH(int, dpi);
        const ComprobanteArcaModel c = comprobante("A", 12100, 10000, 2100);
        const Pdf pdf(facturaPdf(c, emisor(), venta({item("Agua", 1, 12100)}), ticket));
        QString leido = pdf.qr(dpi);
        // zbarimg ends its output with a newline that is not part of the payload.
        if (leido.endsWith('\n')) leido.chop(1);
        // The decoded text must equal the voucher's QR URL exactly.
        QCOMPARE(leido, *c.qrUrl);
    }
};

// A static instance adds the class to the test registry when the program starts.
static RegisterTest<TestFacturaPdf> registro;

#include "test_factura_pdf.moc"
