// The article repository: server list, fallback to the local mirror only
// when there is no reply, the offline matching rules, promotion windows from
// local rows, and the barcode lookup.

#include "articulos_fixture.h"

#include "core/network/api_error.h"
#include "core/network/estado_servidor.h"
#include "services/articulos_api_service.h"
#include "services/articulos_repository.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace articulos_test;

namespace {

// Builds a mirror row with cost 500 and sale 1000, so promotion tests can tell the sale price from
// a promotional one; the barcode and internal code stay unset unless given.
LocalArticulo fila(const QString& id, const QString& descripcion, std::optional<QString> barras = {},
                   std::optional<QString> interno = {})
{
    LocalArticulo a;
    a.id = id;
    a.descripcion = descripcion;
    a.codigoBarras = std::move(barras);
    a.codigoInterno = std::move(interno);
    a.precioCosto = 500;
    a.precioVenta = 1000;
    return a;
}

// Sorted, so comparisons ignore the order the repository returns rows in; idsEnOrden is for checks
// where order matters.
QStringList ids(const ArticulosPage& page)
{
    QStringList out;
    for (const auto& a : page.data) out << a.id;
    out.sort();
    return out;
}

// Seeds four rows: a1 and a2 with barcode and internal code, a3 with neither, and a4 marked
// inactive, which local listings still return.
void sembrar(Entorno& e)
{
    LocalArticulo inactivo = fila("a4", "Toalla de microfibra");
    inactivo.activo = false;
    const std::vector<LocalArticulo> filas{
        fila("a1", "Agua mineral 500 ml", QStringLiteral("7790001"), QStringLiteral("AG-1")),
        fila("a2", "Proteína whey 1 kg", QStringLiteral("7790002"), QStringLiteral("PR-9")),
        fila("a3", "Barra 50% cacao"), inactivo};
    runTask(e.db->batch([&](DbTx& tx) {
        for (const auto& f : filas) tx.insertar(f);
    }));
}

// A generated mirror: accents and "ñ" in upper and lower case, digits-only
// barcodes, internal codes with "-", "%" and "_" in descriptions, missing codes.
std::vector<LocalArticulo> espejoGenerado(int n)
{
    const QStringList palabras{QStringLiteral("Proteína"),      QStringLiteral("PROTEÍNA"), QStringLiteral("Año"),
                               QStringLiteral("AÑO"),           QStringLiteral("café"),     QStringLiteral("Jamón"),
                               QStringLiteral("agua"),          QStringLiteral("AGUA"),     QStringLiteral("barra"),
                               QStringLiteral("50%"),           QStringLiteral("a_b"),      QStringLiteral("ab"),
                               QStringLiteral("cacao"),         QStringLiteral("\"x\""),    QStringLiteral("Ñandú"),
                               QStringLiteral("100 % natural"), QStringLiteral("x\\y")};
    std::vector<LocalArticulo> filas;
    // A fixed seed and recurrence produce the same rows on every run, so a failing search text
    // reproduces exactly.
    quint32 semilla = 7;
    auto siguiente = [&semilla] {
        semilla = semilla * 1103515245u + 12345u;
        // Takes the 16 bits just above the lowest 8 of the state, giving values from 0 to 65535.
        return (semilla >> 8) & 0xffff;
    };
    for (int i = 0; i < n; ++i) {
        QString descripcion;
        // Each description joins 1 to 3 words with single spaces.
        const int cuantas = 1 + int(siguiente() % 3);
        for (int k = 0; k < cuantas; ++k)
            descripcion += (k ? QStringLiteral(" ") : QString()) + palabras[int(siguiente() % palabras.size())];
        std::optional<QString> barras;
        // A row gets a barcode unless the draw is a multiple of 4; it is "779" plus five
        // zero-padded digits, e.g. 42 gives 77900042.
        if (siguiente() % 4) barras = QStringLiteral("779%1").arg(siguiente() % 100000, 5, 10, QLatin1Char('0'));
        std::optional<QString> interno;
        // An internal code "A-" plus 0 to 999 is added only when the draw is a multiple of 3, so
        // many rows have none.
        if (siguiente() % 3 == 0) interno = QStringLiteral("A-%1").arg(siguiente() % 1000);
        // Ids run g0, g1, … so the index test can name rows such as g1, g3, g5 and g7.
        filas.push_back(fila(QStringLiteral("g%1").arg(i), descripcion, barras, interno));
    }
    return filas;
}

// The rows the plain scan returns: the statement the listing had before
// it was indexed and limited, in the order SQLite gives.
QStringList recorridoSimple(AppDatabase& db, const QString& buscado)
{
    // Trimmed first, so "   " and "" both take the no-filter branch and select every row.
    const QString texto = buscado.trimmed();
    QString patron = texto;
    // The backslash is escaped first; doing it after % and _ would double the backslashes those
    // two steps add.
    patron.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    patron.replace(QLatin1Char('%'), QLatin1String("\\%"));
    patron.replace(QLatin1Char('_'), QLatin1String("\\_"));
    // Wrapped in % so the text matches anywhere, e.g. "50%" becomes %50\%%.
    patron = QLatin1Char('%') + patron + QLatin1Char('%');
    const auto filas = runTask(db.batch([&](DbTx& tx) {
        if (texto.isEmpty()) return tx.seleccionar<LocalArticulo>();
        return tx.seleccionar<LocalArticulo>(
            QStringLiteral("descripcion LIKE ?1 ESCAPE '\\' OR codigo_barras LIKE ?1 ESCAPE '\\' "
                           "OR codigo_interno LIKE ?1 ESCAPE '\\'"),
            {patron});
    }));
    QStringList out;
    for (const auto& f : filas) out << f.id;
    return out;
}

// Keeps the repository's order, for checks where order matters.
QStringList idsEnOrden(const ArticulosPage& page)
{
    QStringList out;
    for (const auto& a : page.data) out << a.id;
    return out;
}

// The whole listing fetched a stretch at a time, as a scrolling screen does.
QStringList porTramos(ArticulosRepository& repo, const QString& texto, int tramo)
{
    QStringList out;
    // Asks for stretches at offsets 0, tramo, 2·tramo and so on, as a screen scrolling to the end
    // would.
    for (int desde = 0;; desde += tramo) {
        const ArticulosPage page = runTask(repo.listarOffline(texto, desde, tramo));
        // A page longer than asked for returns a marker that equals no expected list, so the
        // comparison fails and shows why.
        if (page.data.size() > tramo) return {QStringLiteral("tramo demasiado largo")};
        out += idsEnOrden(page);
        // Ends on the page that reports itself as the last one.
        if (page.lastPage == page.currentPage) return out;
    }
}

// Texts for the comparison with the plain scan: empty and blank, single letters in both cases,
// accented letters and ñ, digit prefixes of the generated barcodes, internal-code fragments, the
// LIKE wildcards % and _, backslash and quotes, padded text, and the same words in either order.
const char* const kTextosDeBusqueda[] = {
    "",
    "   ",
    "a",
    "A",
    "ñ",
    "Ñ",
    "í",
    "ab",
    "AB",
    "7",
    "77",
    "779",
    "7790",
    "00",
    "A-1",
    "a-1",
    "prote",
    "PROTE",
    "proteína",
    "PROTEÍNA",
    "año",
    "AÑO",
    "jamón",
    "café",
    "agua",
    " agua ",
    "50%",
    "%",
    "% n",
    "_",
    "a_b",
    "a%b",
    "\\",
    "x\\y",
    "\"",
    "\"x\"",
    "zzz",
    "cacao barra",
    "barra cacao",
    "Ñandú",
    "100 % natural",
};

}  // namespace

class TestArticulosRepository : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // query is the expected URL query string. With no search text there is none; spaces and "+"
    // are percent-encoded, so "agua 1+1" gives search=agua%201%2B1.
    void listarPideAlServidor_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("query");
        QTest::newRow("sin texto") << QString() << QString();
        QTest::newRow("con texto") << QStringLiteral("agua 1+1") << QStringLiteral("search=agua%201%2B1");
    }
    void listarPideAlServidor()
    {
        QFETCH(QString, search);
        QFETCH(QString, query);
        Entorno e;
        e.server.enqueue("GET", "/articulos",
                         ScriptedReply::json(
                             200, pagina({articuloJson("s1", "Del servidor", 150000, {{"precio_vigente", 120000}})})));
        // A null QString means no filter and is passed as nullopt, not as an empty string.
        auto page = runTask(
            e.scope.get<ArticulosRepository>().listar(search.isNull() ? std::nullopt : std::optional<QString>(search)));
        QCOMPARE(e.server.requests().size(), 1);
        QCOMPARE(e.server.requests().first().query, query);
        QCOMPARE(page.data.size(), 1);
        // precio_vigente is read from the reply as given, since this article has no promotion
        // fields that could yield 120000.
        QCOMPARE(page.data.first().precioVigente, qint64(120000));
    }

    void sinRespuestaContestaElEspejoYUnErrorLlegaAlLlamador()
    {
        Entorno e;
        sembrar(e);
        // The client retries a dropped GET once; every attempt is dropped.
        e.server.always("GET", "/articulos", ScriptedReply::drop());
        auto page = runTask(e.scope.get<ArticulosRepository>().listar(QStringLiteral("agua")));
        // Only a1 matches "agua", so the answer came from the seeded mirror, and that answer is a
        // single page.
        QCOMPARE(ids(page), QStringList({"a1"}));
        QCOMPARE(page.currentPage, 1);
        QCOMPARE(page.lastPage, 1);

        // A reply with an error status is not "offline".
        Entorno e2;
        sembrar(e2);
        auto& repo = e2.scope.get<ArticulosRepository>();
        // A 500 with an HTML body is still a reply, so it surfaces as ApiError carrying the
        // status, with no mirror fallback.
        e2.server.enqueue("GET", "/articulos", ScriptedReply::raw(500, "<html>boom</html>", "text/html"));
        try {
            runTask(repo.listar(QStringLiteral("agua")));
            QFAIL("expected ApiError");
        } catch (const ApiError& err) {
            QCOMPARE(err.status(), 500);
        }
        // An unreadable 2xx reply reaches the caller too.
        e2.server.enqueue("GET", "/articulos", ScriptedReply::json(200, QJsonObject{{"data", 3}}));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(repo.listar()));
    }

    // A server that accepts and never answers: the first search waits for its
    // (short) receive time-out; later ones answer from the mirror without
    // asking it, until the background check finds it answering again.
    void servidorColgadoLasBusquedasSiguientesNoLoEsperan()
    {
        // The second time-out, 200 ms, bounds how long the first search waits on the hanging
        // server.
        Entorno e({"modificar_articulos"},
                  ApiTimeouts{std::chrono::milliseconds(3000), std::chrono::milliseconds(200)});
        sembrar(e);
        e.server.always("GET", "/articulos", ScriptedReply::hang());
        auto& repo = e.scope.get<ArticulosRepository>();
        EstadoServidor& estado = e.scope.get<ApiClient>().estadoServidor();

        QCOMPARE(ids(runTask(repo.listar(QStringLiteral("agua")))), QStringList({"a1"}));
        QVERIFY(!estado.responde());
        QCOMPARE(ids(runTask(repo.listar(QStringLiteral("whey")))), QStringList({"a2"}));
        QCOMPARE(ids(runTask(repo.listar(QStringLiteral("50%")))), QStringList({"a3"}));
        // Three searches made one request: after the first time-out marks the server as not
        // answering, "whey" and "50%" are answered from the mirror without contacting it.
        QCOMPARE(e.server.requestsTo("/articulos").size(), 1);

        // The check is one GET of the published version; any reply brings the server back.
        QSignalSpy volvio(&estado, &EstadoServidor::volvio);
        e.server.always("GET", "/app-version", ScriptedReply::json(200, QJsonObject{{"version", "0.1.2"}}));
        // Runs the check at once instead of waiting for it.
        estado.sondearAhora();
        QVERIFY(volvio.wait());
        QVERIFY(estado.responde());
        QCOMPARE(e.server.requestsTo("/app-version").size(), 1);
        // Once the server is back, listings go to it again; s1 exists only on the server.
        e.server.always("GET", "/articulos",
                        ScriptedReply::json(200, pagina(QJsonArray{articuloJson("s1", "Agua del servidor")})));
        QCOMPARE(ids(runTask(repo.listar(QStringLiteral("agua")))), QStringList({"s1"}));
        // The listing after the return doesn't signal volvio a second time.
        QCOMPARE(volvio.count(), 1);
    }

    // The indexed, limited listing returns exactly the rows of the plain scan,
    // in the same order, whole or fetched a stretch at a time.
    void listadoLocalIgualAlRecorridoSimple_data()
    {
        QTest::addColumn<QString>("texto");
        // One row per search text, named with the text in guillemets so a failing case shows which
        // text it was.
        for (const char* t : kTextosDeBusqueda)
            QTest::newRow(qPrintable(QStringLiteral("«%1»").arg(QString::fromUtf8(t)))) << QString::fromUtf8(t);
    }
    void listadoLocalIgualAlRecorridoSimple()
    {
        QFETCH(QString, texto);
        Entorno e;
        // 700 generated rows, enough that a stretch of 37 needs many pages.
        const auto filas = espejoGenerado(700);
        runTask(e.db->batch([&](DbTx& tx) {
            for (const auto& f : filas) tx.insertar(f);
        }));
        auto& repo = e.scope.get<ArticulosRepository>();
        // The plain scan's ids, in SQLite's order, are the expected answer for every way of
        // listing.
        const QStringList esperados = recorridoSimple(*e.db, texto);
        QCOMPARE(idsEnOrden(runTask(repo.listarOffline(texto))), esperados);
        // A stretch of 37 puts page boundaries in places the production stretch size does not.
        QCOMPARE(porTramos(repo, texto, 37), esperados);
        QCOMPARE(porTramos(repo, texto, ArticulosRepository::kTramoOffline), esperados);
    }

    // The search index follows inserts, replacements, updates and deletions in
    // the same transaction, and a database made without it (or changed while
    // its triggers were missing) is indexed when opened.
    void elIndiceSigueALasFilasYSeArmaAlAbrir_data()
    {
        QTest::addColumn<bool>("sinTabla");
        QTest::newRow("sin índice ni disparadores") << true;
        QTest::newRow("disparadores perdidos, índice atrasado") << false;
    }
    void elIndiceSigueALasFilasYSeArmaAlAbrir()
    {
        QFETCH(bool, sinTabla);
        // Its own directory and file, apart from an Entorno, so the database can be closed and
        // opened again.
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("otro.sqlite"));
        {
            // A database as another client leaves it.
            AppDatabase db(ruta);
            const auto filas = espejoGenerado(300);
            runTask(db.batch([&](DbTx& tx) {
                for (const auto& f : filas) tx.insertar(f);
                // With the three triggers dropped, later changes in this batch reach the rows but
                // not the index.
                for (const char* t : {"alta", "baja", "cambio"})
                    tx.ejecutar(QStringLiteral("DROP TRIGGER local_articulos_busqueda_%1").arg(QLatin1String(t)));
                // In the first case the index table is gone too, so opening must build it from
                // nothing.
                if (sinTabla) tx.ejecutar(QStringLiteral("DROP TABLE local_articulos_busqueda"));
                // This insert and the deletion of g1 happen without triggers, so an index that
                // isn't rebuilt on opening would miss the new row and still hold g1.
                tx.insertar(fila("sin-indice", "agua zzzq sin índice"));
                tx.borrar<LocalArticulo>(QStringLiteral("id = ?"), {QStringLiteral("g1")});
            }));
        }
        // Opening the same path again is where the index and triggers must be restored.
        AppDatabase db(ruta);
        ScriptedServer server;
        // Built by hand to use the reopened file; the repository is only asked for offline
        // listings here, so the server gets no requests.
        ApiClient cliente(server.baseUrl());
        ArticulosApiService api(cliente);
        ArticulosRepository repo(api, db);
        const QStringList textos{"proteína", "779", "50%", "agua", "a_b", "zzzq"};
        // The first text whose listing differs from the plain scan; none when all agree.
        auto distinto = [&]() -> QString {
            for (const QString& t : textos)
                if (porTramos(repo, t, 25) != recorridoSimple(db, t)) return t;
            return QStringLiteral("ninguno");
        };
        // The index's own answer: the rows it holds with the text.
        auto enElIndice = [&db](const QString& texto) {
            return runTask(db.batch([&texto](DbTx& tx) {
                // The text is wrapped in double quotes so MATCH reads it as one phrase, not as
                // query syntax.
                return tx.entero(QStringLiteral("SELECT COUNT(*) FROM local_articulos_busqueda "
                                                "WHERE local_articulos_busqueda MATCH ?"),
                                 {QLatin1Char('"') + texto + QLatin1Char('"')});
            }));
        };
        // Counts 1 only if opening indexed the row that was inserted while the triggers were
        // missing.
        QCOMPARE(enElIndice(QStringLiteral("zzzq")), qint64(1));
        QCOMPARE(distinto(), QStringLiteral("ninguno"));
        // One batch makes all four kinds of change, each of which must reach the index through the
        // restored triggers.
        runTask(db.batch([&](DbTx& tx) {
            tx.insertar(fila("n1", "Agua zzzq nueva", QStringLiteral("7790000001")));
            LocalArticulo reemplazo = fila("g3", "zzzq reemplazada");
            tx.insertarOReemplazar(reemplazo);
            tx.actualizar(LocalArticulosCompanion().set(&LocalArticulo::descripcion, QStringLiteral("proteína zzzq")),
                          QStringLiteral("id = ?"), {QStringLiteral("g5")});
            tx.borrar<LocalArticulo>(QStringLiteral("id = ?"), {QStringLiteral("g7")});
        }));
        QCOMPARE(distinto(), QStringLiteral("ninguno"));
        // The zzzq rows afterwards are sin-indice, n1, the replaced g3 and the updated g5: four in
        // all.
        QCOMPARE(idsEnOrden(runTask(repo.listarOffline(QStringLiteral("zzzq")))).size(), 4);
        QCOMPARE(enElIndice(QStringLiteral("zzzq")), qint64(4));
        // A batch that fails leaves rows and index as they were.
        auto repetida = [](DbTx& tx) {
            tx.insertar(fila("n2", "zzzq perdida"));
            tx.insertar(fila("n2", "zzzq repetida"));
        };
        QVERIFY_THROWS_EXCEPTION(DatabaseError, runTask(db.batch(repetida)));
        QCOMPARE(distinto(), QStringLiteral("ninguno"));
        QCOMPARE(enElIndice(QStringLiteral("zzzq")), qint64(4));
    }

    void busquedaLocal_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("mayúsculas encuentran minúsculas") << "AGUA" << QStringList{"a1"};
        // Blank text lists everything, including the inactive a4.
        QTest::newRow("solo espacios lista todo, inactivos incluidos") << "   " << QStringList{"a1", "a2", "a3", "a4"};
        QTest::newRow("sin texto lista todo") << "" << QStringList{"a1", "a2", "a3", "a4"};
        // "0002" matches inside a2's barcode 7790002.
        QTest::newRow("código de barras parcial") << "0002" << QStringList{"a2"};
        QTest::newRow("código interno sin distinguir mayúsculas") << "pr-9" << QStringList{"a2"};
        QTest::newRow("texto recortado") << "  whey  " << QStringList{"a2"};
        QTest::newRow("porcentaje literal") << "50%" << QStringList{"a3"};
        // "_" is taken literally, and no seeded description or code contains it, so nothing
        // matches.
        QTest::newRow("guion bajo literal") << "_" << QStringList{};
        QTest::newRow("sin coincidencias") << "zzz" << QStringList{};
    }
    void busquedaLocal()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, esperados);
        Entorno e;
        sembrar(e);
        // Passed as a present optional even when empty, so an empty text must itself mean no
        // filter.
        const std::optional<QString> texto = search;
        auto page = runTask(e.scope.get<ArticulosRepository>().listarOffline(texto));
        QCOMPARE(ids(page), esperados);
    }

    void promocionDesdeElEspejo_data()
    {
        QTest::addColumn<qint64>("desdeSegs");  // relative to now; 0 = none
        QTest::addColumn<qint64>("hastaSegs");
        QTest::addColumn<bool>("conPromo");
        QTest::addColumn<bool>("vigente");
        // Each row gives the window's start and end in seconds from now, with 0 leaving that bound
        // unset; the promotion applies when a promotional price exists and now lies within
        // whichever bounds are set.
        QTest::newRow("terminó hace un minuto") << qint64(-86400) << qint64(-60) << true << false;
        QTest::newRow("solo inicio pasado: indefinida") << qint64(-60) << qint64(0) << true << true;
        QTest::newRow("empieza mañana") << qint64(86400) << qint64(0) << true << false;
        QTest::newRow("solo fin futuro") << qint64(0) << qint64(3600) << true << true;
        QTest::newRow("sin fechas") << qint64(0) << qint64(0) << true << true;
        QTest::newRow("sin precio promocional") << qint64(-60) << qint64(3600) << false << false;
    }
    void promocionDesdeElEspejo()
    {
        QFETCH(qint64, desdeSegs);
        QFETCH(qint64, hastaSegs);
        QFETCH(bool, conPromo);
        QFETCH(bool, vigente);
        // Milliseconds are dropped so that windows built from ahora match what a whole-second
        // column keeps.
        const QDateTime ahora = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
        LocalArticulo f = fila("p1", "Promo");
        f.stockActual = 4;
        if (conPromo) f.precioPromocional = 800;
        if (desdeSegs) f.promocionDesde = ahora.addSecs(desdeSegs);
        if (hastaSegs) f.promocionHasta = ahora.addSecs(hastaSegs);
        // Building the model with an explicit now makes the window check independent of the clock.
        const ArticuloModel a = articuloModelFromLocal(f, ahora);
        QCOMPARE(a.promocionVigente, vigente);
        // The effective price is the promotional 800 when active, otherwise fila's sale price of
        // 1000.
        QCOMPARE(a.precioVigente, vigente ? qint64(800) : qint64(1000));
        // fila sets no tax rate, and the model comes out with 21.0.
        QCOMPARE(a.alicuotaIva, 21.0);
        QVERIFY(!a.stockMinimo);
        QCOMPARE(a.stockActual, std::optional<qint64>(4));

        // The same through the database (instants stored in whole seconds).
        Entorno e;
        runTask(e.db->batch([&](DbTx& tx) { tx.insertar(f); }));
        // listarOffline uses the real clock; the margins in the data, a minute or more, keep its
        // result the same as with ahora.
        auto page = runTask(e.scope.get<ArticulosRepository>().listarOffline());
        QCOMPARE(page.data.size(), 1);
        QCOMPARE(page.data.first().promocionVigente, vigente);
    }

    void bordesDeLaVentanaIncluidos()
    {
        // A fixed instant instead of the clock, so the boundary is checked to the second.
        const QDateTime ahora = QDateTime::fromSecsSinceEpoch(1'800'000'000);
        LocalArticulo f = fila("p1", "Promo");
        f.precioPromocional = 800;
        f.promocionDesde = ahora;
        f.promocionHasta = ahora;
        // Both bounds equal to now count as inside; one second later is outside.
        QVERIFY(articuloModelFromLocal(f, ahora).promocionVigente);
        QVERIFY(!articuloModelFromLocal(f, ahora.addSecs(1)).promocionVigente);
    }

    void buscarPorCodigo()
    {
        Entorno e;
        auto& repo = e.scope.get<ArticulosRepository>();
        e.server.enqueue("GET", "/articulos/buscar-codigo/404",
                         ScriptedReply::json(404, QJsonObject{{"message", "No"}}));
        // A 404 means not found: an empty result, not an exception.
        QVERIFY(!runTask(repo.buscarPorCodigo("404")));

        e.server.enqueue(
            "GET", "/articulos/buscar-codigo/779",
            ScriptedReply::json(200, QJsonObject{{"origen", "comercio"}, {"articulo", articuloJson("a9", "Agua")}}));
        auto propio = runTask(repo.buscarPorCodigo("779"));
        // origen "comercio" gives an own article carrying the full record.
        QVERIFY(propio && propio->esArticuloPropio());
        QCOMPARE(propio->articulo->id, QStringLiteral("a9"));

        // A code with a slash stays one path segment.
        e.server.enqueue(
            "GET", "/articulos/buscar-codigo/A%2FB",
            ScriptedReply::json(
                200,
                QJsonObject{{"origen", "catalogo"},
                            {"sugerencia", QJsonObject{{"descripcion", "Sugerido"}, {"marca", QJsonValue::Null}}}}));
        // The "/" is percent-encoded as %2F, so the request matches the scripted path A%2FB.
        auto sugerencia = runTask(repo.buscarPorCodigo("A/B"));
        QVERIFY(sugerencia && !sugerencia->esArticuloPropio());
        // The suggestion is accepted with a null marca; only its description is checked.
        QCOMPARE(sugerencia->descripcion, std::optional<QString>("Sugerido"));

        e.server.enqueue("GET", "/articulos/buscar-codigo/500",
                         ScriptedReply::json(500, QJsonObject{{"message", "x"}}));
        // Unlike 404, a 500 throws.
        QVERIFY_THROWS_EXCEPTION(ApiError, runTask(repo.buscarPorCodigo("500")));
    }

    void buscarPorCodigoSinConexionFallaAunqueElEspejoLoTenga()
    {
        Entorno e;
        sembrar(e);
        // The barcode lookup never reads the mirror: 7790001 is seeded as a1, yet the dropped
        // request still throws, and the error has no reply attached.
        e.server.always("GET", "/articulos/buscar-codigo/7790001", ScriptedReply::drop());
        try {
            runTask(e.scope.get<ArticulosRepository>().buscarPorCodigo("7790001"));
            QFAIL("expected ApiError");
        } catch (const ApiError& err) {
            QVERIFY(!err.hasReply());
        }
    }

    void verCrearActualizar()
    {
        Entorno e;
        auto& repo = e.scope.get<ArticulosRepository>();
        e.server.enqueue("POST", "/articulos", ScriptedReply::json(201, articuloJson("n1", "Nuevo")));
        ArticuloBorrador borrador;
        borrador.descripcion = "Nuevo";
        // The expected body comes from the same draft, so the check is that create and update both
        // send it unchanged.
        const QJsonObject body = ArticulosApiService::cuerpo(borrador);
        QCOMPARE(runTask(repo.crear(borrador)).id, QStringLiteral("n1"));
        QCOMPARE(e.server.requests().last().json().toObject(), body);
        e.server.enqueue("PUT", "/articulos/n1", ScriptedReply::json(200, articuloJson("n1", "Cambiado")));
        QCOMPARE(runTask(repo.actualizar("n1", borrador)).descripcion, QStringLiteral("Cambiado"));
        QCOMPARE(e.server.requests().last().json().toObject(), body);
        e.server.enqueue("GET", "/articulos/n1",
                         ScriptedReply::json(200, articuloJson("n1", "Uno", 100, {{"precio_costo", 1.5}})));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(repo.ver("n1")));
        // No offline path for writes.
        e.server.always("POST", "/articulos", ScriptedReply::drop());
        QVERIFY_THROWS_EXCEPTION(ApiError, runTask(repo.crear(borrador)));
    }
};

// A static instance whose construction registers the suite.
static RegisterTest<TestArticulosRepository> registerTestArticulosRepository;
#include "test_articulos_repository.moc"
