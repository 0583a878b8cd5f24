// korvale-devserver, gym side: expirations and absentees on a pinned day,
// the members' export and import (CSV and XLSX fixtures made here).
#include "devserver_client.h"

#include <QBuffer>
#include <QUrlQuery>

#include <quazip.h>
#include <quazipfile.h>

using namespace devserver_test;

namespace {

// A Monday; the seed follows the pinned day.
const QDate kHoy(2025, 3, 10);

// Builds a two-part form body with a random boundary: the preview flag as a text field and the
// file as an octet-stream field; the matching content type is written through the out parameter.
QByteArray multipart(const QByteArray& archivo, const QString& fileName, const QString& simular, QByteArray* type)
{
    // A random boundary keeps it from appearing inside the file bytes; Id128 gives hex digits with
    // no braces or hyphens.
    const QByteArray boundary = "----korvale" + QUuid::createUuid().toByteArray(QUuid::Id128);
    *type = "multipart/form-data; boundary=" + boundary;
    QByteArray body;
    body
        += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"simular\"\r\n\r\n" + simular.toUtf8() + "\r\n";
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"archivo\"; filename=\"" + fileName.toUtf8()
        + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + archivo + "\r\n";
    // The closing delimiter ends the form; without it the body is incomplete.
    body += "--" + boundary + "--\r\n";
    return body;
}

// A ZIP file with the given entries (stored as the names say).
QByteArray zip(const QList<QPair<QString, QByteArray>>& entries)
{
    // The archive is built in memory, so nothing touches the disk.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, data] : entries) {
        QuaZipFile file(&zip);
        // Each entry name is stored as given, so the caller chooses the folder layout inside the
        // archive.
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(data);
        // Each entry is closed before the next one is opened.
        file.close();
    }
    // The archive must be closed before reading the buffer, since closing writes the zip's central
    // directory.
    zip.close();
    return buffer.data();
}

// The import fixture as rows of cells (the 8th row is left empty).
QList<QStringList> filasDePrueba()
{
    // The expiry is written day-first, 20 days after the pinned day; the import test expects it
    // back in ISO form.
    const QString vence = kHoy.addDays(20).toString(QStringLiteral("dd/MM/yyyy"));
    // Rows are numbered as in a spreadsheet, header first: the nameless row is 4, the row reusing
    // an earlier DNI is 6 and the row with a letter DNI is 9, matching the errors the import test
    // expects.
    return {
        {QStringLiteral("nombre"), QStringLiteral("dni"), QStringLiteral("telefono"), QStringLiteral("email"),
         QStringLiteral("direccion"), QStringLiteral("fecha_nacimiento"), QStringLiteral("servicio"),
         QStringLiteral("vence"), QStringLiteral("observaciones")},
        {QStringLiteral("Lorena Castillo"), QStringLiteral("30.555.444"), QStringLiteral("11 5555-1234"),
         QStringLiteral("lorena@correo.com"), QStringLiteral("Moldes 1550"), QStringLiteral("05/06/1990"),
         QStringLiteral("pase libre MENSUAL"), vence, QString()},
        {QStringLiteral("Pablo Ríos"), QStringLiteral("31222333"), QString(), QStringLiteral("pablo@"), QString(),
         QString(), QString(), QString(), QStringLiteral("Viene; a veces \"tarde\"")},
        {QString(), QStringLiteral("32111222"), QString(), QString(), QString(), QString(), QString(), QString(),
         QString()},
        {QStringLiteral("Sofía Romero"), QStringLiteral("40123456"), QString(), QString(), QString(), QString(),
         QString(), QString(), QString()},
        {QStringLiteral("Marta Suárez"), QStringLiteral("31222333"), QString(), QString(), QString(), QString(),
         QString(), QString(), QString()},
        {QStringLiteral("Héctor Paz"), QStringLiteral("33444555"), QString(), QString(), QString(), QString(),
         QStringLiteral("Yoga"), QStringLiteral("15/05/2030"), QString()},
        {},
        {QStringLiteral("Nora Díaz"), QStringLiteral("abc"), QString(), QString(), QString(), QString(), QString(),
         QString(), QString()},
    };
}

QByteArray csvDePrueba()
{
    // The export begins with the same three-byte prefix, so the import gets a file shaped like one
    // the server produces.
    QByteArray csv = "\xEF\xBB\xBF";
    for (const QStringList& fila : filasDePrueba()) {
        QStringList celdas;
        for (QString celda : fila) {
            // A cell holding a semicolon or a quote is quoted with inner quotes doubled, so Viene;
            // a veces "tarde" becomes "Viene; a veces ""tarde""".
            if (celda.contains(QLatin1Char(';')) || celda.contains(QLatin1Char('"')))
                celda = QLatin1Char('"') + celda.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
            celdas << celda;
        }
        // An empty row joins to an empty string, leaving a bare line break as the eighth row.
        csv += celdas.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return csv;
}

// The same rows as a workbook: texts in shared strings, Lorena's DNI and birth
// date as numbers (a date is a day count), one cell as an inline string.
QByteArray xlsxDePrueba()
{
    QStringList compartidos;
    QByteArray hoja = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QList<QStringList> filas = filasDePrueba();
    for (int r = 0; r < filas.size(); ++r) {
        // The empty row is skipped, but numbering uses r + 1, so the following row keeps the
        // number 9.
        if (filas[r].isEmpty()) continue;
        hoja += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < filas[r].size(); ++c) {
            const QString valor = filas[r][c];
            // Empty cells are left out, as spreadsheet files omit them.
            if (valor.isEmpty()) continue;
            // One letter per column works for these nine columns, A to I.
            const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(r + 1);
            if (r == 1 && c == 1) {
                // The DNI as a plain number, with no dots, must import like the dotted text in the
                // CSV.
                hoja += "<c r=\"" + ref + "\"><v>30555444</v></c>";
            } else if (r == 1 && c == 5) {
                // The birth date as a day count from the spreadsheet's base day, with a style so
                // the reader treats it as a date.
                hoja += "<c r=\"" + ref + "\" s=\"1\"><v>"
                    + QByteArray::number(QDate(1899, 12, 30).daysTo(QDate(1990, 6, 5))) + "</v></c>";
            } else if (r == 2 && c == 0) {
                // One name as an inline string, so the reader must handle that cell type as well
                // as shared strings.
                hoja += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + valor.toUtf8() + "</t></is></c>";
            } else {
                // The index is taken before appending, so each cell points at its own text in the
                // shared-string list.
                hoja += "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(compartidos.size()) + "</v></c>";
                compartidos << valor;
            }
        }
        hoja += "</row>";
    }
    hoja += "</sheetData></worksheet>";
    QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    // Shared texts are escaped for XML.
    for (const QString& texto : compartidos) sst += "<si><t>" + texto.toHtmlEscaped().toUtf8() + "</t></si>";
    sst += "</sst>";
    // The workbook's relationship points to a sheet under a non-default name, so a reader must
    // follow the relationships file rather than assume a fixed sheet path.
    return zip({
        {QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types/>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Socios\" sheetId=\"1\" r:id=\"rId3\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId3\" Type=\"worksheet\" Target=\"worksheets/hoja_socios.xml\"/></Relationships>"},
        {QStringLiteral("xl/sharedStrings.xml"), sst},
        {QStringLiteral("xl/worksheets/hoja_socios.xml"), hoja},
    });
}

QStringList nombresDe(const QJsonArray& rows)
{
    QStringList list;
    for (const QJsonValue& row : rows) list << row[QLatin1String("nombre")].toString();
    return list;
}

}  // namespace

// The server is started with its day pinned, so every relative date in the seed and every day
// count below is fixed.
class TestDevServerVencimientos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void expiringSoonOnThePinnedDay();
    void expiredWithinThirtyDays();
    void absentees_data();
    void absentees();
    void exportEscapesCellsForSpreadsheets();
    void csvAndXlsxImportTheSameMembersAfterAPreview();
    void unreadableFilesAnswer422OnArchivo_data();
    void unreadableFilesAnswer422OnArchivo();

private:
    // Posts a file to the member import as a multipart form; a preview flag of 1 writes nothing
    // and 0 imports.
    Reply importar(const QByteArray& archivo, const QString& fileName, const QString& simular);
    // The total from the member list, used to prove what an import did or did not write.
    int totalDeSocios();

    std::unique_ptr<ServerProcess> server_;
    Client client_;
    QString owner_;
};

void TestDevServerVencimientos::initTestCase()
{
    // The pinned day is passed as the server's today in ISO form.
    server_ = std::make_unique<ServerProcess>(QStringList{QStringLiteral("--hoy"), kHoy.toString(Qt::ISODate)});
    QVERIFY2(server_->base().isValid(), qPrintable(server_->startLine()));
    client_.setBase(server_->base());
    owner_ = client_.tokenOf(kOwner);
    QVERIFY(!owner_.isEmpty());
}

Reply TestDevServerVencimientos::importar(const QByteArray& archivo, const QString& fileName, const QString& simular)
{
    QByteArray type;
    const QByteArray body = multipart(archivo, fileName, simular, &type);
    // Sent raw because the body carries its own multipart content type.
    return client_.sendRaw("POST", QStringLiteral("/gimnasio/socios/importar"), body, type, owner_);
}

int TestDevServerVencimientos::totalDeSocios()
{
    return client_.get(QStringLiteral("/gimnasio/socios"), owner_).json()[QLatin1String("total")].toInt();
}

void TestDevServerVencimientos::expiringSoonOnThePinnedDay()
{
    const Reply reply = client_.get(QStringLiteral("/gimnasio/vencimientos?estado=por_vencer"), owner_);
    QCOMPARE(reply.status, 200);
    const QJsonObject body = reply.json();
    const QJsonObject resumen = body[QLatin1String("resumen")].toObject();
    // Memberships count as expiring within 5 days and as expired for up to 30 days back.
    QCOMPARE(resumen[QLatin1String("aviso_dias")].toInt(), 5);
    QCOMPARE(resumen[QLatin1String("dias_vencidos")].toInt(), 30);
    const QJsonArray data = body[QLatin1String("data")].toArray();
    // The summary count must equal the rows returned.
    QCOMPARE(resumen[QLatin1String("por_vencer")].toInt(), data.size());

    // Starting at -1 lets the first row have 0 days; rows must be ascending and at most 5.
    int anterior = -1;
    for (const QJsonValue& row : data) {
        const int dias = row[QLatin1String("dias_restantes")].toInt();
        QVERIFY(dias >= anterior && dias <= 5);
        anterior = dias;
        // Days left are counted from the pinned day, so the expiry equals the pinned day plus that
        // count.
        QCOMPARE(QDate::fromString(row[QLatin1String("vence")].toString(), Qt::ISODate), kHoy.addDays(dias));
    }
    const QStringList nombres = nombresDe(data);
    QVERIFY(nombres.contains(QStringLiteral("Florencia Ruiz")));
    QVERIFY(!nombres.contains(QStringLiteral("Facundo Giménez")));  // already renewed
    QVERIFY(!nombres.contains(QStringLiteral("Joaquín Torres")));  // frozen

    // Valentina's pass expires on the pinned day.
    QJsonObject valentina;
    for (const QJsonValue& row : data)
        if (row[QLatin1String("nombre")].toString() == QStringLiteral("Valentina López")) valentina = row.toObject();
    QCOMPARE(valentina[QLatin1String("dias_restantes")].toInt(), 0);
    QCOMPARE(valentina[QLatin1String("vence")].toString(), QStringLiteral("2025-03-10"));
    const QUrl url(valentina[QLatin1String("whatsapp_url")].toString());
    QCOMPARE(url.scheme(), QStringLiteral("https"));
    QCOMPARE(url.host(), QStringLiteral("wa.me"));
    QCOMPARE(url.path(), QStringLiteral("/5491153456789"));
    // The message text is decoded from the link's query; it must name the member and give the
    // expiry day-first.
    const QString texto = QUrlQuery(url).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    QVERIFY2(texto.contains(QLatin1String("Valentina")) && texto.contains(QLatin1String("10/03/2025")),
             qPrintable(texto));
    for (const QJsonValue& row : data)
        if (row[QLatin1String("nombre")].toString() == QLatin1String("Florencia Ruiz"))
            QVERIFY(row[QLatin1String("whatsapp_url")].isNull());  // no phone
    int avisados = 0;
    // At least one row records that a notice was already sent.
    for (const QJsonValue& row : data) avisados += !row[QLatin1String("aviso_whatsapp_at")].isNull();
    QVERIFY(avisados >= 1);
}

void TestDevServerVencimientos::expiredWithinThirtyDays()
{
    const QJsonObject body = client_.get(QStringLiteral("/gimnasio/vencimientos?estado=vencidos"), owner_).json();
    const QJsonArray data = body[QLatin1String("data")].toArray();
    QCOMPARE(body[QLatin1String("resumen")][QLatin1String("vencidos")].toInt(), data.size());
    QVERIFY(data.size() >= 4);
    int anterior = -1;  // the most recent first
    for (const QJsonValue& row : data) {
        const int dias = row[QLatin1String("dias_restantes")].toInt();
        // Rows are in descending order of days left and none expired more than 30 days before the
        // pinned day.
        QVERIFY(dias <= anterior && dias >= -30);
        anterior = dias;
    }
    const QStringList nombres = nombresDe(data);
    QVERIFY(nombres.contains(QStringLiteral("Maximiliano Núñez")));  // 29 days ago
    QVERIFY(!nombres.contains(QStringLiteral("Diego Ferreyra")));  // 40 days ago
    QVERIFY(!nombres.contains(QStringLiteral("Hernán Silva")));  // inactive
    // An unknown state filter is refused.
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/vencimientos?estado=todos"), owner_).status, 422);
}

void TestDevServerVencimientos::absentees_data()
{
    QTest::addColumn<int>("dias");
    QTest::addColumn<QStringList>("incluidos");
    QTest::addColumn<QStringList>("excluidos");
    const QString julieta = QStringLiteral("Julieta Morales");  // last came 8 days ago
    const QString franco = QStringLiteral("Franco Aguirre");  // 16
    const QString ezequiel = QStringLiteral("Ezequiel Rojas");  // 35
    const QString lucas = QStringLiteral("Lucas Fernández");  // never came
    const QString sofia = QStringLiteral("Sofía Romero");  // came today
    // The threshold is inclusive: at 7 days a member absent 8 days is listed, at 14 days it is
    // not; a member who never came is listed in every window.
    QTest::newRow("7 days") << 7 << QStringList{julieta, franco, ezequiel, lucas} << QStringList{sofia};
    QTest::newRow("14 days") << 14 << QStringList{franco, ezequiel, lucas} << QStringList{julieta, sofia};
    QTest::newRow("30 days") << 30 << QStringList{ezequiel, lucas} << QStringList{julieta, franco, sofia};
}

void TestDevServerVencimientos::absentees()
{
    QFETCH(int, dias);
    QFETCH(QStringList, incluidos);
    QFETCH(QStringList, excluidos);
    const Reply reply = client_.get(QStringLiteral("/gimnasio/ausentes?dias=%1").arg(dias), owner_);
    QCOMPARE(reply.status, 200);
    const QJsonArray data = reply.json()[QLatin1String("data")].toArray();
    QCOMPARE(reply.json()[QLatin1String("total")].toInt(), data.size());
    const QStringList nombres = nombresDe(data);
    for (const QString& nombre : incluidos) QVERIFY2(nombres.contains(nombre), qPrintable(nombre));
    for (const QString& nombre : excluidos) QVERIFY2(!nombres.contains(nombre), qPrintable(nombre));
    // Starting at INT_MAX lets the first row be anything; rows must then go from longest absent to
    // shortest.
    int anterior = INT_MAX;
    for (const QJsonValue& row : data) {
        const int ausente = row[QLatin1String("dias_ausente")].toInt();
        // Every row is absent at least as long as the asked threshold.
        QVERIFY(ausente >= dias && ausente <= anterior);
        anterior = ausente;
        if (row[QLatin1String("nombre")].toString() == QStringLiteral("Lucas Fernández"))
            QVERIFY(row[QLatin1String("ultima_visita")].isNull());
        if (row[QLatin1String("nombre")].toString() == QLatin1String("Franco Aguirre"))
            QCOMPARE(row[QLatin1String("ultima_visita")].toString(), kHoy.addDays(-16).toString(Qt::ISODate));
    }
    // A zero-day threshold is refused.
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/ausentes?dias=0"), owner_).status, 422);
}

void TestDevServerVencimientos::exportEscapesCellsForSpreadsheets()
{
    // A name starting with = and notes with a semicolon and quotes exercise both escaping rules of
    // the export.
    QCOMPARE(client_
                 .post(QStringLiteral("/gimnasio/socios"),
                       {{QStringLiteral("nombre"), QStringLiteral("=HIPERVINCULO(\"x\")")},
                        {QStringLiteral("dni"), QStringLiteral("29888777")},
                        {QStringLiteral("observaciones"), QStringLiteral("Turno mañana; trae \"toalla\"")}},
                       owner_)
                 .status,
             201);
    const Reply reply = client_.get(QStringLiteral("/gimnasio/socios/exportar"), owner_);
    QCOMPARE(reply.status, 200);
    const QByteArray csv = reply.body;
    // The exact header fixes column order and adds an activo column the import fixture lacks.
    QVERIFY(csv.startsWith("\xEF\xBB\xBFnombre;dni;telefono;email;direccion;fecha_nacimiento;servicio;vence;"
                           "observaciones;activo\r\n"));
    QVERIFY(csv.endsWith("\r\n"));
    // Every line feed belongs to a CRLF, so no bare line break appears.
    QCOMPARE(csv.count("\r\n"), csv.count('\n'));
    // The formula-like name gets a leading apostrophe so spreadsheets read it as text, then is
    // quoted because it contains quotes; the last cell is the activo value.
    QVERIFY(
        csv.contains("\r\n\"'=HIPERVINCULO(\"\"x\"\")\";29888777;;;;;;;\"Turno mañana; trae \"\"toalla\"\"\";sí\r\n"));
    // A cell with no special characters is written unquoted.
    QVERIFY(csv.contains(QStringLiteral("Valentina López;38456789;11 5345-6789;").toUtf8()));

    QString atlas;
    // A user with two gyms logs in and the gym's id is found by its name, to get a token scoped to
    // that gym.
    for (const QJsonValue& t :
         client_.login(kTwoGyms, QString::fromLatin1(kPassword)).json()[QLatin1String("tenants")].toArray())
        if (t[QLatin1String("nombre_comercio")].toString() == QLatin1String("Gimnasio Atlas"))
            atlas = t[QLatin1String("id")].toString();
    const QString sinPermiso = client_.tokenOf(kTwoGyms, atlas);  // an employee without "modificar_socios"
    QVERIFY(!sinPermiso.isEmpty());
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/socios/exportar"), sinPermiso).status, 403);
}

void TestDevServerVencimientos::csvAndXlsxImportTheSameMembersAfterAPreview()
{
    const int antes = totalDeSocios();
    // The uploaded name is only a name.
    const Reply previaCsv = importar(csvDePrueba(), QStringLiteral("../../socios.csv"), QStringLiteral("1"));
    QCOMPARE(previaCsv.status, 200);
    const QJsonObject reporte = previaCsv.json();
    // Three new members, one with a service, one already existing and three rejected rows.
    QCOMPARE(reporte[QLatin1String("nuevos")].toInt(), 3);
    QCOMPARE(reporte[QLatin1String("con_servicio")].toInt(), 1);
    QCOMPARE(reporte[QLatin1String("ya_existian")].toInt(), 1);
    QCOMPARE(reporte[QLatin1String("cantidad_errores")].toInt(), 3);
    QList<int> filas;
    for (const QJsonValue& e : reporte[QLatin1String("errores")].toArray()) filas << e[QLatin1String("fila")].toInt();
    // Rejected rows are reported with spreadsheet numbering, header as row 1 and the empty row
    // counted.
    QCOMPARE(filas, (QList<int>{4, 6, 9}));
    QCOMPARE(reporte[QLatin1String("cantidad_avisos")].toInt(), 2);
    QCOMPARE(totalDeSocios(), antes);  // a preview writes nothing

    const Reply previaXlsx = importar(xlsxDePrueba(), QStringLiteral("socios.xlsx"), QStringLiteral("1"));
    QCOMPARE(previaXlsx.status, 200);
    // The workbook gives the identical report, so both readers produce the same cells, numeric DNI
    // and day-count date included.
    QCOMPARE(previaXlsx.json(), reporte);

    // A flag of 0 imports for real.
    const Reply hecha = importar(csvDePrueba(), QStringLiteral("socios.csv"), QStringLiteral("0"));
    QCOMPARE(hecha.status, 200);
    QCOMPARE(hecha.json()[QLatin1String("nuevos")].toInt(), 3);
    QCOMPARE(totalDeSocios(), antes + 3);
    // Found by the DNI digits, though the file had it dotted.
    const QJsonObject lorena = client_.get(QStringLiteral("/gimnasio/socios?search=30555444"), owner_)
                                   .json()[QLatin1String("data")][0]
                                   .toObject();
    QCOMPARE(lorena[QLatin1String("nombre")].toString(), QStringLiteral("Lorena Castillo"));
    // The day-first birth date is stored in ISO form.
    QCOMPARE(lorena[QLatin1String("fecha_nacimiento")].toString(), QStringLiteral("1990-06-05"));
    const QJsonArray membresias = client_
                                      .get(QStringLiteral("/gimnasio/socios/") + lorena[QLatin1String("id")].toString()
                                               + QStringLiteral("/membresias"),
                                           owner_)
                                      .array();
    QCOMPARE(membresias.size(), 1);
    QVERIFY(membresias[0][QLatin1String("vigente")].toBool());
    // The expiry from the file became a valid membership ending 20 days after the pinned day.
    QCOMPARE(membresias[0][QLatin1String("vence")].toString(), kHoy.addDays(20).toString(Qt::ISODate));
    // The service name in the file differs in case from the stored one and still matches it.
    QCOMPARE(membresias[0][QLatin1String("servicio_nombre")].toString(), QStringLiteral("Pase libre mensual"));

    // The workbook now finds them all loaded.
    const QJsonObject despues = importar(xlsxDePrueba(), QStringLiteral("socios.xlsx"), QStringLiteral("0")).json();
    QCOMPARE(despues[QLatin1String("nuevos")].toInt(), 0);
    // The three imported members plus the row that already existed.
    QCOMPARE(despues[QLatin1String("ya_existian")].toInt(), 4);
    QCOMPARE(totalDeSocios(), antes + 3);
}

void TestDevServerVencimientos::unreadableFilesAnswer422OnArchivo_data()
{
    QTest::addColumn<QByteArray>("archivo");
    QTest::addColumn<QString>("fileName");
    QByteArray grande = "nombre;dni\r\n";
    while (grande.size() <= 6 * 1024 * 1024) grande += "Socio de relleno;12345678\r\n";
    QTest::newRow("over 5 MB") << grande << QStringLiteral("grande.csv");
    // Begins like a zip but is not a readable archive.
    QTest::newRow("a broken zip") << QByteArray("PK\x03\x04 esto no es un zip") << QStringLiteral("roto.xlsx");
    QTest::newRow("old binary Excel") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)
                                      << QStringLiteral("viejo.xls");
    // 41 MiB of spaces compresses into a small upload but would expand past the limit if read.
    QTest::newRow("inflates beyond the limit")
        << zip({{QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray(41 * 1024 * 1024, ' ')}})
        << QStringLiteral("bomba.xlsx");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("vacia.csv");
    // A file whose header lacks the name and DNI columns cannot be mapped.
    QTest::newRow("no name and DNI columns")
        << QByteArray("apellido;documento_x\r\nPérez;1\r\n") << QStringLiteral("otra.csv");
}

void TestDevServerVencimientos::unreadableFilesAnswer422OnArchivo()
{
    QFETCH(QByteArray, archivo);
    QFETCH(QString, fileName);
    const int antes = totalDeSocios();
    // A real import, so a file wrongly accepted would change the member total checked below.
    const Reply reply = importar(archivo, fileName, QStringLiteral("0"));
    QCOMPARE(reply.status, 422);
    // Only the start of the reply is printed, to keep the failure message short.
    QVERIFY2(!reply.json()[QLatin1String("errors")][QLatin1String("archivo")][0].toString().isEmpty(),
             reply.body.left(300).constData());
    QCOMPARE(totalDeSocios(), antes);
}

QTEST_GUILESS_MAIN(TestDevServerVencimientos)
#include "test_devserver_vencimientos.moc"
