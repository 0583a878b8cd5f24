// korvale-devserver's routines over HTTP: member routines, own exercises with
// their photos, the permission for writes, and the public share page.
#include "support/demo_server_process.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("demo1234");

// Result of one request as the tests see it. When no HTTP status arrives, for example after a
// timeout, the status attribute is invalid and status reads as 0.
struct Reply {
    int status = 0;
    QByteArray body;
    QByteArray contentType;

    // json() and list() parse the body again on each call. A body that is not a JSON object (or
    // array) gives an empty one, so chained lookups in the tests yield null values instead of
    // failing here.
    const QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
    const QJsonArray list() const { return QJsonDocument::fromJson(body).array(); }
};

// One file part of a form.
struct Parte {
    // Becomes the name parameter of the part's Content-Disposition.
    QByteArray nombre;
    QByteArray datos;
    QByteArray archivo;  // empty: a text field
    // Sent only for file parts. The data rows fill the fields in declaration order (nombre, datos,
    // archivo, tipo), e.g. {"imagen", jpeg, "foto.jpg", "image/jpeg"}.
    QByteArray tipo = "application/octet-stream";
};

// Blocking HTTP client over one QNetworkAccessManager. Every helper goes through enviar, which
// waits for the reply before returning.
class Cliente {
public:
    explicit Cliente(QUrl base) : base_(std::move(base)) {}

    Reply enviar(const QByteArray& metodo, const QString& ruta, const QByteArray& cuerpo, const QByteArray& tipo,
                 const QString& token)
    {
        // Absolute URLs, such as the public share link, are used as given. Any other ruta is
        // appended to the base as plain text, so it carries its own leading slash and query
        // string.
        const QUrl url = ruta.startsWith(QLatin1String("http")) ? QUrl(ruta) : QUrl(base_.toString() + ruta);
        QNetworkRequest pedido(url);
        if (!tipo.isEmpty()) pedido.setHeader(QNetworkRequest::ContentTypeHeader, tipo);
        // Sent on every request, including the share page, which the test still expects back as
        // HTML.
        pedido.setRawHeader("Accept", "application/json");
        // An empty token sends no Authorization header, which is how login and the public page are
        // reached.
        if (!token.isEmpty()) pedido.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        // deleteLater runs when r leaves scope, after status, body and Content-Type have been read
        // into the returned Reply.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> r(nam_.sendCustomRequest(pedido, metodo, cuerpo),
                                                                   [](QNetworkReply* x) { x->deleteLater(); });
        // The spy is connected before isFinished is checked, so a reply that finishes in between
        // is still caught. A reply already finished skips the wait. After 30000 ms the reply is
        // read as it stands.
        QSignalSpy fin(r.get(), &QNetworkReply::finished);
        if (!r->isFinished()) fin.wait(30000);
        return {r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), r->readAll(),
                r->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    }

    // No body and no Content-Type.
    Reply get(const QString& ruta, const QString& token = {}) { return enviar("GET", ruta, {}, {}, token); }
    Reply json(const QByteArray& metodo, const QString& ruta, const QJsonObject& cuerpo, const QString& token)
    {
        // Compact JSON with an application/json Content-Type.
        return enviar(metodo, ruta, QJsonDocument(cuerpo).toJson(QJsonDocument::Compact), "application/json", token);
    }
    // A multipart/form-data body written by hand, so file names go out exactly as given.
    Reply formulario(const QString& ruta, const QList<Parte>& partes, const QString& token)
    {
        // Fixed boundary, written before each part and, with a trailing "--", once after the last.
        const QByteArray limite = "limite-de-prueba-7f3a";
        QByteArray cuerpo;
        for (const Parte& p : partes) {
            cuerpo += "--" + limite + "\r\nContent-Disposition: form-data; name=\"" + p.nombre + "\"";
            // Only file parts get a filename parameter and their own Content-Type. The file name
            // is neither quoted nor escaped, so a quote or "../" in it reaches the server raw.
            if (!p.archivo.isEmpty()) cuerpo += "; filename=\"" + p.archivo + "\"\r\nContent-Type: " + p.tipo;
            // A blank line ends the part's headers, and the data follows byte for byte, so binary
            // image data is unchanged.
            cuerpo += "\r\n\r\n" + p.datos + "\r\n";
        }
        // Closing delimiter. An empty parts list gives a body of just this line.
        cuerpo += "--" + limite + "--\r\n";
        return enviar("POST", ruta, cuerpo, "multipart/form-data; boundary=" + limite, token);
    }

    // Logs in with the shared password. It returns the token, or an empty string when the reply
    // has none (a failed login); initTestCase checks for that.
    QString ingresar(const QString& email)
    {
        const Reply r = json("POST", QStringLiteral("/login"),
                             {{QStringLiteral("email"), email},
                              {QStringLiteral("password"), kPassword},
                              {QStringLiteral("device_name"), QStringLiteral("pruebas")}},
                             {});
        return r.json()[QLatin1String("token")].toString();
    }

private:
    QUrl base_;
    QNetworkAccessManager nam_;
};

// Encodes a solid-colour image (default 40x30) in the named Qt image format, e.g. "JPEG" or "PNG",
// and returns the encoded bytes. It returns an empty array if saving fails.
QByteArray imagen(const char* formato, QSize tamano = {40, 30})
{
    QImage img(tamano, QImage::Format_RGB32);
    img.fill(QColor(0x3D, 0x4F, 0xA8));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, formato);
    return bytes;
}

// One routine item with every key the server returns, so items sent and read back can be compared
// as whole arrays. Only dia, nombre and ejercicio_codigo vary; invalidRoutines_data patches other
// fields afterwards.
QJsonObject item(int dia, const QString& nombre, const QJsonValue& codigo = QJsonValue::Null)
{
    return {{QStringLiteral("dia"), dia},
            {QStringLiteral("nombre"), nombre},
            {QStringLiteral("ejercicio_codigo"), codigo},
            {QStringLiteral("ejercicio_id"), QJsonValue::Null},
            {QStringLiteral("grupo"), QJsonValue::Null},
            {QStringLiteral("series"), 3},
            {QStringLiteral("repeticiones"), QStringLiteral("10-12")},
            {QStringLiteral("peso"), QJsonValue::Null},
            {QStringLiteral("descanso"), QStringLiteral("60 s")},
            {QStringLiteral("notas"), QJsonValue::Null}};
}

// Distinct day numbers of a routine's items, ascending. For example, items on days 3, 1, 3 give
// {1, 3}. An item with no dia counts as day 0.
QList<int> diasDe(const QJsonObject& rutina)
{
    QList<int> dias;
    for (const QJsonValue& i : rutina[QLatin1String("items")].toArray()) {
        const int d = i[QLatin1String("dia")].toInt();
        if (!dias.contains(d)) dias.append(d);
    }
    std::sort(dias.begin(), dias.end());
    return dias;
}

}  // namespace

// Lets QTest data columns hold QList<Parte>, as ownExerciseUpload_data needs.
Q_DECLARE_METATYPE(QList<Parte>)

class TestDevServerRutinas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void seededRoutinesAndOwnExercises();
    void createReadUpdateDelete();
    void writesNeedThePermission();
    void invalidRoutines_data();
    void invalidRoutines();
    void anotherGymSeesNothing();
    void ownExerciseUpload_data();
    void ownExerciseUpload();
    void photoIsStoredUnderAServerName();
    void shareLinkOpensAPublicPageWithTheRoutineOnly();

private:
    // Searches the owner's customer list by name and returns the first hit's id. With no hit it
    // returns an empty string.
    QString socioId(const QString& nombre);
    QString crearRutina(const QJsonObject& cuerpo);

    // Holds the SQLite file and the uploaded-files folder that photoIsStoredUnderAServerName
    // scans. It is removed when the test object is destroyed.
    QTemporaryDir dir_;
    std::unique_ptr<DemoServerProcess> server_;
    std::unique_ptr<Cliente> cliente_;
    QString duenio_;  // owner of Gimnasio Atlas
    QString empleada_;  // Atlas employee without "armar_rutinas"
    QString norte_;  // owner of Fuerza Norte
};

// Starts one server and logs in three users. Every test function shares that database and those
// tokens, so tests see each other's writes; counts are therefore taken before and after a change
// rather than fixed.
void TestDevServerRutinas::initTestCase()
{
    // The database file is created inside dir_.
    server_ = std::make_unique<DemoServerProcess>(dir_.filePath(QStringLiteral("demo.sqlite")), 0, true);
    // An invalid base URL means the server did not come up, and every later test would fail.
    QVERIFY(server_->base().isValid());
    cliente_ = std::make_unique<Cliente>(server_->base());
    duenio_ = cliente_->ingresar(QStringLiteral("duenio@korvale.demo"));
    empleada_ = cliente_->ingresar(QStringLiteral("empleada@korvale.demo"));
    QVERIFY(!duenio_.isEmpty() && !empleada_.isEmpty());
    // This account belongs to two gyms. The first login, without tenant_id, returns the tenants
    // list. The loop then logs in again with the matching gym's id to get a token scoped to that
    // gym.
    const Reply dos = cliente_->json("POST", QStringLiteral("/login"),
                                     {{QStringLiteral("email"), QStringLiteral("dosgimnasios@korvale.demo")},
                                      {QStringLiteral("password"), kPassword}},
                                     {});
    for (const QJsonValue& t : dos.json()[QLatin1String("tenants")].toArray()) {
        if (t[QLatin1String("nombre_comercio")].toString() != QLatin1String("Fuerza Norte")) continue;
        norte_ = cliente_
                     ->json("POST", QStringLiteral("/login"),
                            {{QStringLiteral("email"), QStringLiteral("dosgimnasios@korvale.demo")},
                             {QStringLiteral("password"), kPassword},
                             {QStringLiteral("tenant_id"), t[QLatin1String("id")]}},
                            {})
                     .json()[QLatin1String("token")]
                     .toString();
    }
    // If no tenant name matches, norte_ stays empty and the whole test case stops here.
    QVERIFY(!norte_.isEmpty());
}

// A member is also a customer with the same id.
QString TestDevServerRutinas::socioId(const QString& nombre)
{
    // The query is percent-encoded, which accented names need.
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("search"), nombre);
    const Reply r = cliente_->get(QStringLiteral("/clientes?") + q.toString(QUrl::FullyEncoded), duenio_);
    // Takes the first search hit. With none, the empty id builds paths that the server will not
    // match.
    return r.json()[QLatin1String("data")][0][QLatin1String("id")].toString();
}

// Creates a routine for one fixed member as the owner and returns its id, or an empty string on
// failure. The server's body is logged for any status but 201 to show why.
QString TestDevServerRutinas::crearRutina(const QJsonObject& cuerpo)
{
    const Reply r = cliente_->json(
        "POST", QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socioId(QStringLiteral("Camila Rodríguez"))), cuerpo,
        duenio_);
    if (r.status != 201) qWarning() << r.body;
    return r.json()[QLatin1String("id")].toString();
}

void TestDevServerRutinas::seededRoutinesAndOwnExercises()
{
    // The seed gives this member exactly one routine, with items on days 1 and 3. Other tests
    // create routines for a different member, so the count of 1 holds in any order.
    const Reply sofia = cliente_->get(
        QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socioId(QStringLiteral("Sofía Romero"))), duenio_);
    QCOMPARE(sofia.status, 200);
    QCOMPARE(sofia.list().size(), 1);
    const QJsonObject fuerza = sofia.list()[0].toObject();
    QCOMPARE(fuerza[QLatin1String("nombre")].toString(), QStringLiteral("Fuerza 3 días"));
    QCOMPARE(diasDe(fuerza), (QList<int>{1, 3}));
    // The author comes back as a nested user object with a name.
    QCOMPARE(fuerza[QLatin1String("autor")][QLatin1String("name")].toString(), QStringLiteral("Martín Gómez"));
    QVERIFY(!fuerza[QLatin1String("created_at")].toString().isEmpty());

    const Reply mateo = cliente_->get(
        QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socioId(QStringLiteral("Mateo González"))), duenio_);
    // This seeded routine uses all seven days.
    QCOMPARE(diasDe(mateo.list()[0].toObject()), (QList<int>{1, 2, 3, 4, 5, 6, 7}));

    // Own exercises, with photos served as what they are.
    const QJsonArray propios = cliente_->get(QStringLiteral("/gimnasio/ejercicios"), duenio_).list();
    // Four own exercises exist only because this function runs before ownExerciseUpload and
    // photoIsStoredUnderAServerName, which add more. QTest runs slots in declaration order.
    QCOMPARE(propios.size(), 4);
    QSet<QByteArray> tipos;
    for (const QJsonValue& e : propios) {
        const Reply foto = cliente_->get(
            QStringLiteral("/gimnasio/ejercicios/%1/imagen").arg(e[QLatin1String("id")].toString()), duenio_);
        // An exercise without a photo must answer 404 on its image route.
        if (!e[QLatin1String("tiene_imagen")].toBool()) {
            QCOMPARE(foto.status, 404);
            continue;
        }
        QCOMPARE(foto.status, 200);
        // The body must decode as an image, not merely be non-empty.
        QVERIFY(!QImage::fromData(foto.body).isNull());
        tipos.insert(foto.contentType);
    }
    // The seeded photos include both formats, and each is served with its own Content-Type.
    QCOMPARE(tipos, (QSet<QByteArray>{"image/jpeg", "image/png"}));
}

void TestDevServerRutinas::createReadUpdateDelete()
{
    const QString socio = socioId(QStringLiteral("Camila Rodríguez"));
    QJsonObject cuerpo{{QStringLiteral("nombre"), QStringLiteral("Piernas y core")},
                       {QStringLiteral("objetivo"), QJsonValue::Null},
                       {QStringLiteral("notas"), QStringLiteral("Entrar en calor")},
                       {QStringLiteral("items"),
                        QJsonArray{item(1, QStringLiteral("Sentadilla con barra"), QStringLiteral("barbell_squat")),
                                   item(1, QStringLiteral("Plancha"), QStringLiteral("plank")),
                                   item(2, QStringLiteral("Prensa de piernas"), QStringLiteral("leg_press"))}}};
    // The POST answers 201 with the stored routine, including its new id and the member it belongs
    // to.
    const Reply creada
        = cliente_->json("POST", QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), cuerpo, duenio_);
    QCOMPARE(creada.status, 201);
    const QString id = creada.json()[QLatin1String("id")].toString();
    QCOMPARE(creada.json()[QLatin1String("socio_id")].toString(), socio);

    const QJsonObject leida = cliente_->get(QStringLiteral("/gimnasio/rutinas/") + id, duenio_).json();
    // Items come back exactly as sent, in order. Null fields stay null, since item() sends every
    // key.
    QCOMPARE(leida[QLatin1String("items")].toArray(), cuerpo[QLatin1String("items")].toArray());
    // A null objetivo is stored as null, not turned into an empty string.
    QVERIFY(leida[QLatin1String("objetivo")].isNull());

    // Update replaces the items, in the order sent.
    cuerpo[QLatin1String("nombre")] = QStringLiteral("Piernas");
    // Two items replace the three stored ones instead of merging with them. The second has no
    // exercise code.
    cuerpo[QLatin1String("items")]
        = QJsonArray{item(1, QStringLiteral("Prensa de piernas"), QStringLiteral("leg_press")),
                     item(1, QStringLiteral("Propio sin código"))};
    const Reply actualizada = cliente_->json("PUT", QStringLiteral("/gimnasio/rutinas/") + id, cuerpo, duenio_);
    QCOMPARE(actualizada.status, 200);
    QCOMPARE(actualizada.json()[QLatin1String("nombre")].toString(), QStringLiteral("Piernas"));
    QCOMPARE(actualizada.json()[QLatin1String("items")].toArray(), cuerpo[QLatin1String("items")].toArray());
    // Updating keeps the original created_at.
    QCOMPARE(actualizada.json()[QLatin1String("created_at")], creada.json()[QLatin1String("created_at")]);

    // A DELETE answers 204. Afterwards neither the direct read nor the member's list may show the
    // routine.
    QCOMPARE(cliente_->enviar("DELETE", QStringLiteral("/gimnasio/rutinas/") + id, {}, {}, duenio_).status, 204);
    QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/rutinas/") + id, duenio_).status, 404);
    for (const QJsonValue& r : cliente_->get(QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), duenio_).list())
        QVERIFY(r[QLatin1String("id")].toString() != id);
}

void TestDevServerRutinas::writesNeedThePermission()
{
    const QString socio = socioId(QStringLiteral("Sofía Romero"));
    // The seeded routine of this member, the only one it has.
    const QString rutina = cliente_->get(QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), duenio_)
                               .list()[0][QLatin1String("id")]
                               .toString();
    // The body passes validation (a name and one item), so any refusal below comes from the
    // permission.
    const QJsonObject cuerpo{{QStringLiteral("nombre"), QStringLiteral("X")},
                             {QStringLiteral("items"), QJsonArray{item(1, QStringLiteral("Plancha"))}}};

    // Reading and sharing are open to every signed-in user of the gym.
    QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), empleada_).status, 200);
    QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/ejercicios"), empleada_).status, 200);
    QCOMPARE(cliente_->json("POST", QStringLiteral("/gimnasio/rutinas/%1/enlace").arg(rutina), {}, empleada_).status,
             200);

    // Each write route answers 403 to the employee: create, update, delete and own-exercise
    // upload.
    QCOMPARE(cliente_->json("POST", QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), cuerpo, empleada_).status,
             403);
    QCOMPARE(cliente_->json("PUT", QStringLiteral("/gimnasio/rutinas/") + rutina, cuerpo, empleada_).status, 403);
    QCOMPARE(cliente_->enviar("DELETE", QStringLiteral("/gimnasio/rutinas/") + rutina, {}, {}, empleada_).status, 403);
    // A name alone is enough for the owner (see the "name only" row), so this 403 comes from the
    // permission.
    QCOMPARE(cliente_->formulario(QStringLiteral("/gimnasio/ejercicios"), {{"nombre", "Remo"}}, empleada_).status, 403);
    // Nothing changed.
    QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/rutinas/") + rutina, duenio_)
                 .json()[QLatin1String("nombre")]
                 .toString(),
             QStringLiteral("Fuerza 3 días"));
}

// Each row is a body that breaks one rule, plus the error key the 422 must name. Keys are dotted
// paths with the item index, e.g. the second item's sets is "items.1.series".
void TestDevServerRutinas::invalidRoutines_data()
{
    QTest::addColumn<QJsonObject>("cuerpo");
    QTest::addColumn<QString>("campo");

    // One valid item, for rows that test only the routine's own fields.
    const QJsonArray uno{item(1, QStringLiteral("Plancha"))};
    QJsonObject dia8 = item(8, QStringLiteral("Plancha"));
    QJsonObject seriesTexto = item(1, QStringLiteral("Plancha"));
    // Sets sent as the string "4" must be rejected, not converted to a number.
    seriesTexto[QLatin1String("series")] = QStringLiteral("4");
    QJsonObject propioAjeno = item(1, QStringLiteral("Remo"));
    // An ejercicio_id that matches no own exercise of this gym.
    propioAjeno[QLatin1String("ejercicio_id")] = QStringLiteral("no-existe");
    // A name of one space counts as missing, like the routine name of two spaces below.
    QJsonObject sinNombre = item(1, QStringLiteral(" "));

    QTest::newRow("no name") << QJsonObject{{QStringLiteral("nombre"), QStringLiteral("  ")},
                                            {QStringLiteral("items"), uno}}
                             << "nombre";
    QTest::newRow("no items") << QJsonObject{{QStringLiteral("nombre"), QStringLiteral("A")},
                                             {QStringLiteral("items"), QJsonArray{}}}
                              << "items";
    // Day 8 is rejected; the seeded routine above uses days 1 to 7.
    QTest::newRow("day 8") << QJsonObject{{QStringLiteral("nombre"), QStringLiteral("A")},
                                          {QStringLiteral("items"), QJsonArray{dia8}}}
                           << "items.0.dia";
    // The bad item comes second, after a valid one, so the key must carry index 1.
    QTest::newRow("sets as text") << QJsonObject{{QStringLiteral("nombre"), QStringLiteral("A")},
                                                 {QStringLiteral("items"),
                                                  QJsonArray{item(1, QStringLiteral("B")), seriesTexto}}}
                                  << "items.1.series";
    QTest::newRow("unknown own exercise") << QJsonObject{{QStringLiteral("nombre"), QStringLiteral("A")},
                                                         {QStringLiteral("items"), QJsonArray{propioAjeno}}}
                                          << "items.0.ejercicio_id";
    QTest::newRow("item without name") << QJsonObject{{QStringLiteral("nombre"), QStringLiteral("A")},
                                                      {QStringLiteral("items"), QJsonArray{sinNombre}}}
                                       << "items.0.nombre";
}

// The count is taken before the POST, so a rejected body must store nothing, whatever other tests
// have added to this member.
void TestDevServerRutinas::invalidRoutines()
{
    QFETCH(QJsonObject, cuerpo);
    QFETCH(QString, campo);
    const QString socio = socioId(QStringLiteral("Camila Rodríguez"));
    const int antes
        = int(cliente_->get(QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), duenio_).list().size());
    const Reply r = cliente_->json("POST", QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), cuerpo, duenio_);
    QCOMPARE(r.status, 422);
    // The body is printed on failure to show which error keys came back.
    QVERIFY2(r.json()[QLatin1String("errors")].toObject().contains(campo), r.body.constData());
    QVERIFY(!r.json()[QLatin1String("message")].toString().isEmpty());
    QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), duenio_).list().size(), antes);
}

// A token scoped to another gym gets 404, not 403, for this gym's member, routine, delete, share
// link and photo. Its own exercise list comes back empty.
void TestDevServerRutinas::anotherGymSeesNothing()
{
    const QString socio = socioId(QStringLiteral("Sofía Romero"));
    const QString rutina = cliente_->get(QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), duenio_)
                               .list()[0][QLatin1String("id")]
                               .toString();
    // The first own exercise of the owner's gym, used to probe its photo route with the other
    // gym's token.
    const QString propio
        = cliente_->get(QStringLiteral("/gimnasio/ejercicios"), duenio_).list()[0][QLatin1String("id")].toString();
    QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/socios/%1/rutinas").arg(socio), norte_).status, 404);
    QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/rutinas/") + rutina, norte_).status, 404);
    QCOMPARE(cliente_->enviar("DELETE", QStringLiteral("/gimnasio/rutinas/") + rutina, {}, {}, norte_).status, 404);
    QCOMPARE(cliente_->json("POST", QStringLiteral("/gimnasio/rutinas/%1/enlace").arg(rutina), {}, norte_).status, 404);
    QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/ejercicios/%1/imagen").arg(propio), norte_).status, 404);
    // Besides hiding this gym's exercises, a size of 0 needs the other gym to have none of its
    // own.
    QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/ejercicios"), norte_).list().size(), 0);
}

// campo is empty for rows that succeed. An empty tipo means no photo is expected to be stored.
void TestDevServerRutinas::ownExerciseUpload_data()
{
    QTest::addColumn<QList<Parte>>("partes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("campo");  // the 422's field
    QTest::addColumn<QByteArray>("tipo");  // the photo's Content-Type when stored

    // Real encoded images, so the server can decode them.
    const QByteArray jpeg = imagen("JPEG");
    const QByteArray png = imagen("PNG");
    // Only name and data are set, so archivo stays empty and this is a text field.
    const Parte nombre{"nombre", "Remo con banda"};
    QTest::newRow("name only") << QList<Parte>{nombre} << 201 << QString() << QByteArray();
    QTest::newRow("name, group, jpeg") << QList<Parte>{nombre,
                                                       {"grupo", "Espalda"},
                                                       {"imagen", jpeg, "foto.jpg", "image/jpeg"}}
                                       << 201 << QString() << QByteArray("image/jpeg");
    // The stored type follows the content: PNG data sent as foto.jpg with image/jpeg is served
    // back as image/png.
    QTest::newRow("png named .jpg") << QList<Parte>{nombre, {"imagen", png, "foto.jpg", "image/jpeg"}} << 201
                                    << QString() << QByteArray("image/png");
    QTest::newRow("no name") << QList<Parte>{{"grupo", "Espalda"}} << 422 << "nombre" << QByteArray();
    // grupo must be a group the server knows: "Espalda" is accepted above, "Cuello" is not.
    QTest::newRow("unknown group") << QList<Parte>{nombre, {"grupo", "Cuello"}} << 422 << "grupo" << QByteArray();
    QTest::newRow("text as a photo") << QList<Parte>{nombre, {"imagen", "no soy una foto", "foto.jpg", "image/jpeg"}}
                                     << 422 << "imagen" << QByteArray();
    // The first third of a valid JPEG starts correctly but does not decode, so the check must go
    // past the start of the file.
    QTest::newRow("truncated jpeg") << QList<Parte>{nombre,
                                                    {"imagen", jpeg.left(jpeg.size() / 3), "foto.jpg", "image/jpeg"}}
                                    << 422 << "imagen" << QByteArray();
    // A format the server does not accept is refused even with a matching file name and type.
    QTest::newRow("gif") << QList<Parte>{nombre,
                                         {"imagen", QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13), "foto.gif",
                                          "image/gif"}}
                         << 422 << "imagen" << QByteArray();
    // A valid JPEG followed by 6 MiB of zero bytes must be refused for its size.
    QTest::newRow("too big") << QList<Parte>{nombre,
                                             {"imagen", jpeg + QByteArray(6 * 1024 * 1024, '\0'), "foto.jpg",
                                              "image/jpeg"}}
                             << 422 << "imagen" << QByteArray();
    // A file part with a name but no data.
    QTest::newRow("empty file") << QList<Parte>{nombre, {"imagen", {}, "foto.jpg", "image/jpeg"}} << 422 << "imagen"
                                << QByteArray();
}

void TestDevServerRutinas::ownExerciseUpload()
{
    QFETCH(QList<Parte>, partes);
    QFETCH(int, status);
    QFETCH(QString, campo);
    QFETCH(QByteArray, tipo);

    // Counted first so the failure branch can confirm nothing was stored.
    const qsizetype antes = cliente_->get(QStringLiteral("/gimnasio/ejercicios"), duenio_).list().size();
    const Reply r = cliente_->formulario(QStringLiteral("/gimnasio/ejercicios"), partes, duenio_);
    QCOMPARE(r.status, status);
    if (status == 422) {
        QVERIFY2(r.json()[QLatin1String("errors")].toObject().contains(campo), r.body.constData());
        QCOMPARE(cliente_->get(QStringLiteral("/gimnasio/ejercicios"), duenio_).list().size(), antes);
        return;
    }
    const QJsonObject creado = r.json();
    QCOMPARE(creado[QLatin1String("nombre")].toString(), QStringLiteral("Remo con banda"));
    // tiene_imagen is true exactly when the row expects a stored photo.
    QCOMPARE(creado[QLatin1String("tiene_imagen")].toBool(), !tipo.isEmpty());
    const Reply foto = cliente_->get(
        QStringLiteral("/gimnasio/ejercicios/%1/imagen").arg(creado[QLatin1String("id")].toString()), duenio_);
    if (tipo.isEmpty()) {
        QCOMPARE(foto.status, 404);
        return;
    }
    QCOMPARE(foto.status, 200);
    QCOMPARE(foto.contentType, tipo);
    // The served bytes must equal the uploaded part's data, unchanged.
    for (const Parte& p : partes)
        if (p.nombre == "imagen") QCOMPARE(foto.body, p.datos);
}

// The client's file name has parent-directory steps and a quote. Afterwards no file anywhere under
// dir_ may carry its stem. Every file in the photo folder, including earlier uploads and seeded
// ones, must have a 36-character name of hex digits and hyphens plus .jpg or .png, generated by
// the server.
void TestDevServerRutinas::photoIsStoredUnderAServerName()
{
    const Reply r = cliente_->formulario(
        QStringLiteral("/gimnasio/ejercicios"),
        {{"nombre", "Escalera de agilidad"}, {"imagen", imagen("PNG"), "../../../escapada\".png", "image/png"}},
        duenio_);
    QCOMPARE(r.status, 201);
    QStringList nombres;
    // Walks every file under dir_, in every subfolder, so a write outside the photo folder is also
    // caught.
    for (QDirIterator it(dir_.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        nombres.append(QFileInfo(it.next()).fileName());
    for (const QString& n : nombres) QVERIFY2(!n.contains(QLatin1String("escapada")), qPrintable(n));
    const QDir carpeta(dir_.filePath(QStringLiteral("demo-archivos/ejercicios")));
    const QStringList fotos = carpeta.entryList(QDir::Files);
    QVERIFY(!fotos.isEmpty());
    // Static, so the pattern is compiled once.
    static const QRegularExpression generado(QStringLiteral(R"(^[0-9a-f-]{36}\.(jpg|png)$)"));
    for (const QString& f : fotos) QVERIFY2(generado.match(f).hasMatch(), qPrintable(f));
}

void TestDevServerRutinas::shareLinkOpensAPublicPageWithTheRoutineOnly()
{
    // Item name and notes carry markup, quotes and an ampersand, which the public page has to
    // escape.
    QJsonObject conTrampas = item(1, QStringLiteral("<img src=x onerror=alert(1)>"));
    conTrampas[QLatin1String("notas")] = QStringLiteral("Bajar \"lento\" & <b>firme</b>");
    // The routine name holds a script tag. objetivo is member data that must not reach the page.
    const QString id
        = crearRutina({{QStringLiteral("nombre"), QStringLiteral("<script>alert('x')</script>")},
                       {QStringLiteral("objetivo"), QStringLiteral("Rehabilitación de rodilla")},
                       {QStringLiteral("items"),
                        QJsonArray{conTrampas, item(2, QStringLiteral("Plancha"), QStringLiteral("plank"))}}});
    QVERIFY(!id.isEmpty());

    // Two calls for the same routine must return different links, so a link is not fixed per
    // routine.
    const Reply a = cliente_->json("POST", QStringLiteral("/gimnasio/rutinas/%1/enlace").arg(id), {}, duenio_);
    const Reply b = cliente_->json("POST", QStringLiteral("/gimnasio/rutinas/%1/enlace").arg(id), {}, duenio_);
    QCOMPARE(a.status, 200);
    const QString enlace = a.json()[QLatin1String("enlace")].toString();
    const QString prefijo = QStringLiteral("http://127.0.0.1:%1/rutina/").arg(server_->puerto());
    QVERIFY2(enlace.startsWith(prefijo), qPrintable(enlace));
    // The rest must be URL-safe base64. With AbortOnBase64DecodingErrors, a bad character gives an
    // empty array, which fails the size check below.
    const QByteArray token = QByteArray::fromBase64(
        enlace.mid(prefijo.size()).toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(token.size() >= 16);  // at least 128 random bits
    QVERIFY(b.json()[QLatin1String("enlace")].toString() != enlace);
    // The whatsapp field is a share URL whose decoded text parameter contains the link.
    const QString whatsapp = a.json()[QLatin1String("whatsapp")].toString();
    QVERIFY(whatsapp.startsWith(QLatin1String("https://wa.me/?text=")));
    QVERIFY(QUrlQuery(QUrl(whatsapp)).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded).contains(enlace));

    // The page needs no sign-in and shows the days and exercises, escaped.
    const Reply pagina = cliente_->get(enlace);
    // Fetched with no token.
    QCOMPARE(pagina.status, 200);
    QVERIFY(pagina.contentType.startsWith("text/html"));
    const QString html = QString::fromUtf8(pagina.body);
    QVERIFY(html.contains(QStringLiteral("Día 1")) && html.contains(QStringLiteral("Día 2")));
    QVERIFY(html.contains(QLatin1String("Plancha")));
    // Routine markup appears only as entities. The checks below also forbid raw <script, <img and
    // <b> anywhere, so the page template uses none of those tags either.
    QVERIFY(html.contains(QLatin1String("&lt;img src=x onerror=alert(1)&gt;")));
    QVERIFY(html.contains(QLatin1String("&lt;script&gt;")));
    QVERIFY(html.contains(QLatin1String("Bajar &quot;lento&quot; &amp; &lt;b&gt;firme&lt;/b&gt;")));
    QVERIFY(!html.contains(QLatin1String("<script")) && !html.contains(QLatin1String("<img"))
            && !html.contains(QLatin1String("<b>")));
    // Nothing of the member: name, DNI, phone, health notes or the goal.
    for (const char* privado : {"Camila", "41234567", "5567-8901", "Rehabilitación"})
        QVERIFY2(!html.contains(QString::fromUtf8(privado)), privado);

    // An unknown token answers 404.
    QCOMPARE(cliente_->get(prefijo + QStringLiteral("no-existe")).status, 404);
    // Deleting the routine makes its issued link answer 404.
    QCOMPARE(cliente_->enviar("DELETE", QStringLiteral("/gimnasio/rutinas/") + id, {}, {}, duenio_).status, 204);
    QCOMPARE(cliente_->get(enlace).status, 404);
}

QTEST_GUILESS_MAIN(TestDevServerRutinas)
#include "test_devserver_rutinas.moc"
