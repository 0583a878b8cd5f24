// The invoicing models: defaults and rules of the voucher, the issuer state,
// dates as printed, the integer net-of-VAT rule and the file name.

#include "core/network/api_error.h"
#include "core/nombre_archivo.h"
#include "models/arca_model.h"
#include "models/model_test_util.h"
#include "support/test_registry.h"

#include <QtTest>

using model_test::objeto;
using model_test::parchado;

namespace {

// Only the required keys; every data row patches this object, so each row exercises one field
// against otherwise fixed input.
const QJsonObject kBase = objeto(R"({"id": "c1", "letra": "B", "tipo": 6, "punto_venta": 2,
                                     "importe_total": 12100, "importe_neto": 10000})");

}  // namespace

class TestArcaModels : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a JSON patch, the name of the field to read and the text comprobante() must
    // produce from it.
    void comprobante_data()
    {
        QTest::addColumn<QByteArray>("parche");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("esperado");
        // Defaults of a voucher with only the required keys.
        QTest::newRow("estado por defecto") << QByteArray("{}") << "estado"
                                            << "pendiente";
        QTest::newRow("nombre por defecto") << QByteArray("{}") << "nombreTipo"
                                            << "Factura B";
        QTest::newRow("iva por defecto") << QByteArray("{}") << "importeIva"
                                         << "0";
        QTest::newRow("doc_tipo por defecto") << QByteArray("{}") << "docTipo"
                                              << "99";
        QTest::newRow("doc_nro por defecto") << QByteArray("{}") << "docNro"
                                             << "0";
        QTest::newRow("ambiente por defecto") << QByteArray("{}") << "ambiente"
                                              << "homologacion";
        QTest::newRow("condicion por defecto") << QByteArray("{}") << "condicionIvaReceptor"
                                               << "5";
        QTest::newRow("es prueba por defecto") << QByteArray("{}") << "esPrueba"
                                               << "true";
        QTest::newRow("produccion no es prueba") << QByteArray(R"({"ambiente": "produccion"})") << "esPrueba"
                                                 << "false";
        QTest::newRow("doc_nro numero") << QByteArray(R"({"doc_nro": 20287654325})") << "docNro"
                                        << "20287654325";
        // Dates print as day/month/year and any time part is dropped: "2025-07-15T00:00:00"
        // becomes "15/07/2025".
        QTest::newRow("cae_vence con hora") << QByteArray(R"({"cae_vence": "2025-07-15T00:00:00"})") << "caeVence"
                                            << "15/07/2025";
        // A date that is too short to read prints as an empty string, not as a partial date.
        QTest::newRow("cae_vence de 9") << QByteArray(R"({"cae_vence": "2025-07-1"})") << "caeVence"
                                        << "";
        // Month 13 and day 45 cannot form a date, so the printed value is empty.
        QTest::newRow("fecha ilegible") << QByteArray(R"({"fecha": "2025-13-45"})") << "fecha"
                                        << "";
        QTest::newRow("fecha") << QByteArray(R"({"fecha": "2025-03-07"})") << "fecha"
                               << "07/03/2025";
        // Flags autorizado, rechazado and pendiente are joined as 0/1 digits in that order, so
        // each state row expects exactly one 1.
        QTest::newRow("autorizado") << QByteArray(R"({"estado": "autorizado"})") << "estados"
                                    << "100";
        QTest::newRow("rechazado") << QByteArray(R"({"estado": "rechazado"})") << "estados"
                                   << "010";
        QTest::newRow("pendiente") << QByteArray(R"({"estado": "pendiente"})") << "estados"
                                   << "001";
        // The rate prints with a decimal comma, while base and amount print as plain integers.
        QTest::newRow("iva_detalle") << QByteArray(
            R"({"iva_detalle": [{"alicuota": 10.5, "base": 1000, "importe": 105}]})")
                                     << "iva"
                                     << "10,5:1000:105";
        // The file name: type, blank, full number, ".pdf"; hostile text cannot name a folder.
        QTest::newRow("archivo") << QByteArray(R"({"numero_completo": "00002-00000123"})") << "archivo"
                                 << "Factura B 00002-00000123.pdf";
        // Without numero_completo the blank between type and number is kept, giving "Factura B
        // .pdf".
        QTest::newRow("archivo sin numero") << QByteArray("{}") << "archivo"
                                            << "Factura B .pdf";
        // The expected name drops slash, backslash, colon, *, ?, <, >, |, quote and the control
        // character but keeps dots, so "../../etc/Fac\tura…" becomes "....etcFactura" and "1/2"
        // becomes "12".
        QTest::newRow("archivo hostil") << QByteArray("{\"nombre_tipo\": \"../../etc/Fac\\\\tura:*?<>|\\\"\\u0007\", "
                                                      "\"numero_completo\": \"1/2\"}")
                                        << "archivo"
                                        << "....etcFactura 12.pdf";
    }

    void comprobante()
    {
        QFETCH(QByteArray, parche);
        QFETCH(QString, campo);
        QFETCH(QString, esperado);
        // The field name picks which member is rendered below; a name matching no branch leaves
        // valor empty.
        const ComprobanteArcaModel c = ComprobanteArcaModel::fromJson(parchado(kBase, parche));
        QString valor;
        if (campo == "estado") valor = c.estado;
        else if (campo == "nombreTipo") valor = c.nombreTipo;
        else if (campo == "importeIva") valor = QString::number(c.importeIva);
        else if (campo == "docTipo") valor = QString::number(c.docTipo);
        else if (campo == "docNro") valor = c.docNro;
        else if (campo == "ambiente") valor = c.ambiente;
        else if (campo == "condicionIvaReceptor") valor = QString::number(c.condicionIvaReceptor);
        else if (campo == "esPrueba") valor = c.esPrueba() ? "true" : "false";
        else if (campo == "caeVence") valor = arca::fechaImpresa(c.caeVence);
        else if (campo == "fecha") valor = arca::fechaImpresa(c.fecha);
        else if (campo == "estados")
            valor = QString::number(c.autorizado()) + QString::number(c.rechazado()) + QString::number(c.pendiente());
        else if (campo == "iva")
            valor = arca::alicuotaImpresa(c.ivaDetalle.value(0).alicuota) + ":"
                + QString::number(c.ivaDetalle.value(0).base) + ":" + QString::number(c.ivaDetalle.value(0).importe);
        else if (campo == "archivo") valor = c._archivo();
        QCOMPARE(valor, esperado);
    }

    void comprobanteSinRequeridos_data()
    {
        QTest::addColumn<QByteArray>("parche");
        // One row per required key, named after that key, each patching it with the value
        // "<borrar>".
        for (const char* k : {"id", "letra", "tipo", "punto_venta", "importe_total", "importe_neto"})
            QTest::newRow(k) << QByteArray("{\"") + k + "\": \"<borrar>\"}";
        // Text where a number belongs must also throw, so numeric fields are not converted from
        // strings.
        QTest::newRow("tipo texto") << QByteArray(R"({"tipo": "seis"})");
        QTest::newRow("numero texto") << QByteArray(R"({"numero": "x"})");
    }
    void comprobanteSinRequeridos()
    {
        QFETCH(QByteArray, parche);
        QVERIFY_THROWS_EXCEPTION(ParseError, ComprobanteArcaModel::fromJson(parchado(kBase, parche)));
    }

    void estado()
    {
        // An empty object parses without throwing; activo is false and, with no ambiente, the
        // state counts as a test environment.
        const ArcaEstado vacio = ArcaEstado::fromJson({});
        QCOMPARE(vacio.activo, false);
        QVERIFY(vacio.esPrueba());
        const ArcaEstado prod = ArcaEstado::fromJson(objeto(R"({"activo": true, "ambiente": "produccion",
            "condicion_iva": "monotributista", "razon_social": "Fuerza Norte", "cuit": "27312345671"})"));
        QVERIFY(prod.activo);
        QVERIFY(!prod.esPrueba());
        // The issuer label comes from condicion_iva, here "monotributista" giving "Responsable
        // Monotributo".
        QCOMPARE(arca::condicionEmisor(prod.condicionIva), QStringLiteral("Responsable Monotributo"));
        QVERIFY(ArcaEstado::fromJson(objeto(R"({"ambiente": "homologacion"})")).esPrueba());
    }

    void etiquetas()
    {
        QCOMPARE(arca::condicionReceptor(1), QStringLiteral("IVA Responsable Inscripto"));
        QCOMPARE(arca::condicionReceptor(4), QStringLiteral("IVA Sujeto Exento"));
        QCOMPARE(arca::condicionReceptor(5), QStringLiteral("Consumidor Final"));
        QCOMPARE(arca::condicionReceptor(6), QStringLiteral("Responsable Monotributo"));
        // Code 13 shares the "Consumidor Final" label with code 5.
        QCOMPARE(arca::condicionReceptor(13), QStringLiteral("Consumidor Final"));
        QCOMPARE(arca::condicionEmisor(QStringLiteral("responsable_inscripto")),
                 QStringLiteral("IVA Responsable Inscripto"));
        QCOMPARE(arca::condicionEmisor(QStringLiteral("exento")), QStringLiteral("IVA Sujeto Exento"));
        // An unknown condition, or none, yields an empty string rather than echoing the raw value.
        QCOMPARE(arca::condicionEmisor(QStringLiteral("otro")), QString());
        QCOMPARE(arca::condicionEmisor(std::nullopt), QString());
        QCOMPARE(arca::alicuotaImpresa(21), QStringLiteral("21"));
        // Fractional rates use a decimal comma; whole rates print with no decimals.
        QCOMPARE(arca::alicuotaImpresa(10.5), QStringLiteral("10,5"));
        QCOMPARE(arca::alicuotaImpresa(27), QStringLiteral("27"));
    }

    void netoSinIva_data()
    {
        QTest::addColumn<qint64>("importe");
        QTest::addColumn<double>("alicuota");
        QTest::addColumn<qint64>("neto");
        QTest::newRow("21 exacto") << qint64(12100) << 21.0 << qint64(10000);
        QTest::newRow("10,5 exacto") << qint64(11050) << 10.5 << qint64(10000);
        QTest::newRow("chico") << qint64(121) << 21.0 << qint64(100);
        // 1816 / 1.21 = 1500.83 → 1501.
        QTest::newRow("redondeo") << qint64(1816) << 21.0 << qint64(1501);
        QTest::newRow("10 exacto") << qint64(1331) << 10.0 << qint64(1210);
        // Rounding goes away from zero for negatives too: -1816 / 1.21 = -1500.83 gives -1501, not
        // -1500.
        QTest::newRow("negativo lejos del cero") << qint64(-1816) << 21.0 << qint64(-1501);
        // At 0 % the amount is already net and comes back unchanged.
        QTest::newRow("cero por ciento") << qint64(999) << 0.0 << qint64(999);
        // 121000000000000 / 1.21 must come out exactly 100000000000000, checking that large
        // amounts still round to the right integer.
        QTest::newRow("grande") << qint64(121000000000000) << 21.0 << qint64(100000000000000);
    }
    void netoSinIva()
    {
        QFETCH(qint64, importe);
        QFETCH(double, alicuota);
        QFETCH(qint64, neto);
        QCOMPARE(arca::netoSinIva(importe, alicuota), neto);
    }

    void halfAwayEnElLimite()
    {
        // Exactly half a centavo: 5 at 100 % is 2.5 → 3, and -5 → -3.
        QCOMPARE(arca::netoSinIva(5, 100.0), qint64(3));
        QCOMPARE(arca::netoSinIva(-5, 100.0), qint64(-3));
    }

    // Ordinary names, spaces, hyphens, dots and accented letters included, pass through unchanged.
    void nombreArchivoSeguroDejaLosNombresComunes()
    {
        QCOMPARE(nombreArchivoSeguro(QStringLiteral("Factura A 00002-00000123.pdf")),
                 QStringLiteral("Factura A 00002-00000123.pdf"));
        QCOMPARE(nombreArchivoSeguro(QStringLiteral("Nota de Crédito B 1.pdf")),
                 QStringLiteral("Nota de Crédito B 1.pdf"));
        // Each of the nine reserved characters plus newline and tab is removed, leaving only the
        // letters "abcdefghijkl".
        QCOMPARE(nombreArchivoSeguro(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j\nk\tl")), QStringLiteral("abcdefghijkl"));
    }
};

// The static object registers this test class with the registry when the program starts.
static RegisterTest<TestArcaModels> registro;

#include "test_arca_models.moc"
