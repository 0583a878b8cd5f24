// korvale-devserver over HTTP: a real server process on a free port with a
// temporary data file, spoken to with QNetworkAccessManager.
#include "devserver_client.h"

#include <QTcpSocket>

using namespace devserver_test;

// Qt Test fixture: initTestCase starts one server process and gathers the gym ids and tokens the
// other slots share. The private slots then run one after another against that same process, so
// data written by one test (sales, stock changes, new customers, cash shifts) stays visible to the
// tests after it. faultOptions and randomDropsCutBeforeOrAfterServing each start a separate
// process with fault flags and never touch server_.
class TestDevServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void startLineNamesUrlAndAccounts();
    void login_data();
    void login();
    void repeatedFailuresThrottleThatEmailOnly();
    void browserSignInTicketChoosesGymOnce();
    void unauthorized_data();
    void unauthorized();
    void tokenOfOneGymNeverReachesAnother();
    void invalidInputAnswers422_data();
    void invalidInputAnswers422();
    void createWithSameIdTwiceKeepsOne_data();
    void createWithSameIdTwiceKeepsOne();
    void cashFiguresFollowSalesAndMovements();
    void pullReturnsWritesSinceTheLastPullOnly();
    void faultOptions();
    void randomDropsCutBeforeOrAfterServing();

private:
    // Looks up an article by barcode with the given token and returns the reply's "articulo"
    // object. The status is not checked, so a miss or an error reply gives an empty object, which
    // callers test with isEmpty.
    QJsonObject articleByCode(const QString& code, const QString& token);

    // Shared server process, created in initTestCase and kept for the whole run; its base URL is
    // the one client_ points at.
    std::unique_ptr<ServerProcess> server_;
    // One client used by every test against server_. The fault tests build their own Client for
    // their own process.
    Client client_;
    // Ids of the two gyms the kTwoGyms account belongs to, read from its tenant-choice reply in
    // initTestCase. norteId_ is also used by login_data, which Qt Test calls only after
    // initTestCase has run.
    QString atlasId_;
    QString norteId_;
    QString ownerToken_;  // owner of Gimnasio Atlas
    QString norteToken_;  // owner of Fuerza Norte
    // Id of the first article the search in initTestCase returns for the owner's gym. Several
    // tests sell it, so its stock_actual falls during the run, and tests compare before and after
    // values rather than fixed numbers.
    QString atlasArticleId_;
};

// Runs once before any test or _data function. A failed check here ends the run, because every
// later test depends on these ids and tokens.
void TestDevServer::initTestCase()
{
    server_ = std::make_unique<ServerProcess>();
    // An invalid base URL means the process never came up; the start line is printed to show why.
    QVERIFY2(server_->base().isValid(), qPrintable(server_->startLine()));
    client_.setBase(server_->base());

    // Signing in the two-gym account without a tenant returns the tenant list instead of a token.
    // This is the only step that learns the gym ids.
    const Reply choice = client_.login(kTwoGyms, QString::fromLatin1(kPassword));
    QCOMPARE(choice.status, 200);
    // Any tenant whose nombre_comercio is not the second gym's name goes to atlasId_. With two
    // tenants, each member gets one id. If both land in the same member, the other stays empty and
    // the check below fails.
    for (const QJsonValue& tenant : choice.json()[QLatin1String("tenants")].toArray()) {
        const QString name = tenant[QLatin1String("nombre_comercio")].toString();
        (name == QLatin1String("Fuerza Norte") ? norteId_ : atlasId_) = tenant[QLatin1String("id")].toString();
    }
    QVERIFY(!atlasId_.isEmpty() && !norteId_.isEmpty());

    // The owner belongs to one gym, so no tenant is passed and the reply carries a token directly.
    const Reply owner = client_.login(kOwner, QString::fromLatin1(kPassword));
    QCOMPARE(owner.status, 200);
    ownerToken_ = owner.json()[QLatin1String("token")].toString();
    // Choosing norteId_ at sign-in gives kTwoGyms a token scoped to the second gym. Tests use it
    // to create and read that gym's own records.
    const Reply norte = client_.login(kTwoGyms, QString::fromLatin1(kPassword), norteId_);
    QCOMPARE(norte.status, 200);
    norteToken_ = norte.json()[QLatin1String("token")].toString();
    QVERIFY(!ownerToken_.isEmpty() && !norteToken_.isEmpty());

    const Reply articles = client_.get(QStringLiteral("/articulos?search=whey"), ownerToken_);
    QCOMPARE(articles.status, 200);
    // Taking index 0 of an empty result gives an undefined value and so an empty string, which the
    // QVERIFY below catches.
    atlasArticleId_ = articles.json()[QLatin1String("data")][0][QLatin1String("id")].toString();
    QVERIFY(!atlasArticleId_.isEmpty());
}

QJsonObject TestDevServer::articleByCode(const QString& code, const QString& token)
{
    return client_.get(QStringLiteral("/articulos/buscar-codigo/") + code, token)
        .json()[QLatin1String("articulo")]
        .toObject();
}

// Checks the start line of the running server_: it must show the base URL, every demo account's
// e-mail and the shared password.
void TestDevServer::startLineNamesUrlAndAccounts()
{
    const QString line = server_->startLine();
    QVERIFY(line.contains(server_->base().toString()));
    for (const QString& email : {kOwner, kEmployee, kTwoGyms}) QVERIFY2(line.contains(email), qPrintable(line));
    QVERIFY(line.contains(QLatin1String(kPassword)));
}

// Each row holds credentials, an optional tenant, the expected status and one of three outcome
// kinds in "expect". login() strips the prefix with mid(): mid(4) removes "gym:" and mid(6)
// removes "field:".
void TestDevServer::login_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("tenant");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expect");  // "gym:<name>", "choice" or "field:<name>"

    const QString good = QString::fromLatin1(kPassword);
    QTest::newRow("owner, one gym") << kOwner << good << QString() << 200 << QStringLiteral("gym:Gimnasio Atlas");
    QTest::newRow("employee, one gym") << kEmployee << good << QString() << 200 << QStringLiteral("gym:Gimnasio Atlas");
    QTest::newRow("two gyms, none chosen") << kTwoGyms << good << QString() << 200 << QStringLiteral("choice");
    // norteId_ is already filled here, because initTestCase runs before data functions.
    QTest::newRow("two gyms, second chosen")
        << kTwoGyms << good << norteId_ << 200 << QStringLiteral("gym:Fuerza Norte");
    // Together with login() comparing /me against email.toLower(), this row passes only if the
    // server matches e-mails without regard to case and reports them lower-cased.
    QTest::newRow("e-mail in capitals") << kOwner.toUpper() << good << QString() << 200
                                        << QStringLiteral("gym:Gimnasio Atlas");
    // A wrong password reports its error under email, the same key as an unknown e-mail, so the
    // reply does not reveal which of the two failed.
    QTest::newRow("wrong password") << kEmployee << QStringLiteral("demo12345") << QString() << 422
                                    << QStringLiteral("field:email");
    QTest::newRow("unknown e-mail") << QStringLiteral("nadie@korvale.demo") << good << QString() << 422
                                    << QStringLiteral("field:email");
    QTest::newRow("no password") << kEmployee << QString() << QString() << 422 << QStringLiteral("field:password");
    // A tenant the account does not belong to is refused with 422 on tenant_id, rather than the
    // server falling back to the owner's own gym.
    QTest::newRow("gym not his") << kOwner << good << norteId_ << 422 << QStringLiteral("field:tenant_id");
}

// Dispatches on the expect prefix. For a gym outcome, the issued token must work on /me and name
// the same gym. For a choice outcome, there must be no token and a list of two tenants. For a
// field outcome, errors must carry a message under that field.
void TestDevServer::login()
{
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, tenant);
    QFETCH(int, status);
    QFETCH(QString, expect);

    const Reply reply = client_.login(email, password, tenant);
    QCOMPARE(reply.status, status);
    const QJsonObject body = reply.json();
    if (expect.startsWith(QLatin1String("gym:"))) {
        const QString token = body[QLatin1String("token")].toString();
        // Only the token's length is checked (at least 40 characters); its contents are treated as
        // opaque.
        QVERIFY(token.size() >= 40);
        QCOMPARE(body[QLatin1String("user")][QLatin1String("tenant")][QLatin1String("nombre_comercio")].toString(),
                 expect.mid(4));
        const Reply me = client_.get(QStringLiteral("/me"), token);
        QCOMPARE(me.status, 200);
        QCOMPARE(me.json()[QLatin1String("email")].toString(), email.toLower());
        QCOMPARE(me.json()[QLatin1String("tenant")][QLatin1String("nombre_comercio")].toString(), expect.mid(4));
    } else if (expect == QLatin1String("choice")) {
        QCOMPARE(body[QLatin1String("requires_tenant_selection")].toBool(), true);
        QVERIFY(!body.contains(QLatin1String("token")));
        QCOMPARE(body[QLatin1String("tenants")].toArray().size(), 2);
    } else {
        const QString field = expect.mid(6);
        QVERIFY(!body[QLatin1String("message")].toString().isEmpty());
        // errors[field][0] on a missing key yields an undefined value and an empty string, so this
        // fails when the error is filed under another key. The raw body is printed to show where
        // it went.
        QVERIFY2(!body[QLatin1String("errors")][field][0].toString().isEmpty(), reply.body.constData());
        QVERIFY(!body.contains(QLatin1String("token")));
    }
}

// Registers a new business, makes five failed logins for its e-mail, then expects the right
// password to be refused with 429. Another account must still sign in normally.
void TestDevServer::repeatedFailuresThrottleThatEmailOnly()
{
    // A business of its own, so no other test's account gets throttled.
    const QString email
        = QStringLiteral("throttle-%1@correo.com.ar").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    const QJsonObject registration{
        {QStringLiteral("nombre_comercio"), QStringLiteral("Gimnasio del Parque")},
        {QStringLiteral("titular"), QStringLiteral("Raúl Medina")},
        {QStringLiteral("rubro"), QStringLiteral("Gimnasio")},
        {QStringLiteral("producto"), QStringLiteral("gimnasio")},
        {QStringLiteral("contrato_version"), QStringLiteral("1.0")},
        {QStringLiteral("direccion"), QStringLiteral("Av. Rivadavia 5000, CABA")},
        {QStringLiteral("cuit"), QStringLiteral("20-30111222-3")},
        {QStringLiteral("condicion_iva"), QStringLiteral("monotributista")},
        {QStringLiteral("telefono_contacto"), QStringLiteral("11 5555-0000")},
        {QStringLiteral("name"), QStringLiteral("Raúl Medina")},
        {QStringLiteral("email"), email},
        {QStringLiteral("password"), QStringLiteral("parque2024")},
        {QStringLiteral("password_confirmation"), QStringLiteral("parque2024")},
        {QStringLiteral("device_name"), QStringLiteral("korvale")},
    };
    const Reply registered = client_.post(QStringLiteral("/register"), registration);
    // 201 and a first role slug of admin_comercio show that registering creates the user as the
    // business's admin.
    QCOMPARE(registered.status, 201);
    QCOMPARE(registered.json()[QLatin1String("user")][QLatin1String("roles")][0][QLatin1String("slug")].toString(),
             QStringLiteral("admin_comercio"));

    // Each of the five wrong passwords still gets the ordinary 422 validation reply; the throttle
    // shows only on the next attempt.
    for (int attempt = 0; attempt < 5; ++attempt)
        QCOMPARE(client_.login(email, QStringLiteral("incorrecta")).status, 422);
    const Reply blocked = client_.login(email, QStringLiteral("parque2024"));
    // The sixth attempt uses the correct password and is still refused with 429 and no token, so
    // the block applies before the password is checked.
    QCOMPARE(blocked.status, 429);
    QVERIFY(!blocked.json()[QLatin1String("message")].toString().isEmpty());
    QVERIFY(!blocked.json().contains(QLatin1String("token")));
    // Another e-mail still signs in.
    QCOMPARE(client_.login(kEmployee, QString::fromLatin1(kPassword)).status, 200);
}

// Posts a browser-style form. A wrong password must give 422. The right one must give a 302
// redirect whose query carries the selection flag, a ticket and the tenant list. The ticket is
// then exchanged for a token at select-tenant, and a second exchange must fail.
void TestDevServer::browserSignInTicketChoosesGymOnce()
{
    // The e-mail is percent-encoded for the form body. The same form is reused below for the
    // successful post.
    const QByteArray form = "email=" + QUrl::toPercentEncoding(kTwoGyms) + "&password=" + kPassword;
    const QByteArray formType = "application/x-www-form-urlencoded";
    QCOMPARE(client_
                 .sendRaw("POST", QStringLiteral("/auth/google/redirect"),
                          "email=" + QUrl::toPercentEncoding(kTwoGyms) + "&password=otra", formType)
                 .status,
             422);
    const Reply page = client_.sendRaw("POST", QStringLiteral("/auth/google/redirect"), form, formType);
    QCOMPARE(page.status, 302);
    // The redirect target is a fixed host and port rather than the server's own base URL.
    QCOMPARE(page.location.authority(), QStringLiteral("127.0.0.1:8888"));
    const QUrlQuery result(page.location);
    QCOMPARE(result.queryItemValue(QStringLiteral("requires_tenant_selection")), QStringLiteral("1"));
    // FullyDecoded returns the ticket with query encoding undone, so it is sent back exactly as
    // issued.
    const QString ticket = result.queryItemValue(QStringLiteral("ticket"), QUrl::FullyDecoded);
    // The tenants parameter is base64 text of a JSON array. Decoding the base64 and then parsing
    // the JSON gives the list that must contain norteId_.
    const QJsonArray tenants
        = QJsonDocument::fromJson(
              QByteArray::fromBase64(result.queryItemValue(QStringLiteral("tenants"), QUrl::FullyDecoded).toLatin1()))
              .array();
    QCOMPARE(tenants.size(), 2);
    QVERIFY(idsOf(tenants).contains(norteId_));

    const QJsonObject choice{{QStringLiteral("ticket"), ticket},
                             {QStringLiteral("tenant_id"), norteId_},
                             {QStringLiteral("device_name"), QStringLiteral("korvale")}};
    const Reply chosen = client_.post(QStringLiteral("/auth/google/select-tenant"), choice);
    QCOMPARE(chosen.status, 200);
    const QString token = chosen.json()[QLatin1String("token")].toString();
    QCOMPARE(client_.get(QStringLiteral("/me"), token)
                 .json()[QLatin1String("tenant")][QLatin1String("nombre_comercio")]
                 .toString(),
             QStringLiteral("Fuerza Norte"));
    // A ticket serves once.
    const Reply again = client_.post(QStringLiteral("/auth/google/select-tenant"), choice);
    // Reusing the same ticket gives 422 with the error under ticket; the first exchange used it
    // up.
    QCOMPARE(again.status, 422);
    QVERIFY(again.json()[QLatin1String("errors")].toObject().contains(QLatin1String("ticket")));
}

// Three ways to lack a valid token. In the revoked row the token starts empty; unauthorized()
// replaces it with a real one and then logs that session out.
void TestDevServer::unauthorized_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("revokeFirst");
    QTest::newRow("no token") << QString() << false;
    // A token string the server never issued.
    QTest::newRow("unknown token") << QStringLiteral("AAAAbbbbCCCCddddEEEEffffGGGGhhhhIIIIjjjjKKK") << false;
    QTest::newRow("revoked by logout") << QString() << true;
}

// Every listed GET and one POST must answer 401 with a non-empty message. The check at the end
// shows that one session's logout leaves the owner's session working.
void TestDevServer::unauthorized()
{
    QFETCH(QString, token);
    QFETCH(bool, revokeFirst);
    if (revokeFirst) {
        // Logs the employee in, confirms the token works on /me, then logs out. The 401s that
        // follow are therefore caused by the revocation, not by a malformed token.
        token = client_.login(kEmployee, QString::fromLatin1(kPassword)).json()[QLatin1String("token")].toString();
        QCOMPARE(client_.get(QStringLiteral("/me"), token).status, 200);
        QCOMPARE(client_.post(QStringLiteral("/logout"), {}, token).status, 200);
    }
    // Covers a profile read, a list and the sync feed.
    for (const QString& path : {QStringLiteral("/me"), QStringLiteral("/articulos"), QStringLiteral("/sync/pull")}) {
        const Reply reply = client_.get(path, token);
        QCOMPARE(reply.status, 401);
        QVERIFY(!reply.json()[QLatin1String("message")].toString().isEmpty());
    }
    // A write is refused too, so this body creates no customer.
    QCOMPARE(
        client_.post(QStringLiteral("/clientes"), {{QStringLiteral("nombre"), QStringLiteral("Nadie")}}, token).status,
        401);
    // Other sessions are untouched.
    QCOMPARE(client_.get(QStringLiteral("/me"), ownerToken_).status, 200);
}

// Creates a sale in the second gym, then checks that the owner's token cannot read, edit, annul or
// reuse ids of that gym's records. Lists and pulls must leave them out, and the records must be
// unchanged afterwards.
void TestDevServer::tokenOfOneGymNeverReachesAnother()
{
    // Records of Fuerza Norte.
    const Reply norteClientes = client_.get(QStringLiteral("/clientes"), norteToken_);
    QCOMPARE(norteClientes.status, 200);
    // The second gym's first customer and first article; the sale below uses that article.
    const QString norteCliente = norteClientes.json()[QLatin1String("data")][0][QLatin1String("id")].toString();
    const Reply norteArticulos = client_.get(QStringLiteral("/articulos"), norteToken_);
    const QJsonObject norteArticulo = norteArticulos.json()[QLatin1String("data")][0].toObject();
    const QString norteArticuloId = norteArticulo[QLatin1String("id")].toString();
    QVERIFY(!norteCliente.isEmpty() && !norteArticuloId.isEmpty());
    const Reply norteVenta = client_.post(
        QStringLiteral("/ventas"),
        {{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
         {QStringLiteral("forma_pago"), QStringLiteral("efectivo")},
         {QStringLiteral("device_id"), QStringLiteral("norte-1")},
         {QStringLiteral("items"),
          QJsonArray{QJsonObject{{QStringLiteral("articulo_id"), norteArticuloId}, {QStringLiteral("cantidad"), 1}}}}},
        norteToken_);
    QCOMPARE(norteVenta.status, 201);
    const QString norteVentaId = norteVenta.json()[QLatin1String("id")].toString();

    // The Atlas token neither reads nor changes them.
    const QString a = ownerToken_;
    // 404 rather than 403: to the owner's gym, the other gym's records look as if they do not
    // exist.
    QCOMPARE(client_.get(QStringLiteral("/clientes/") + norteCliente, a).status, 404);
    QCOMPARE(
        client_.put(QStringLiteral("/clientes/") + norteCliente, {{QStringLiteral("nombre"), QStringLiteral("X")}}, a)
            .status,
        404);
    QCOMPARE(client_.get(QStringLiteral("/clientes/") + norteCliente + QStringLiteral("/cuenta-corriente"), a).status,
             404);
    QCOMPARE(client_.get(QStringLiteral("/articulos/") + norteArticuloId, a).status, 404);
    QCOMPARE(
        client_.put(QStringLiteral("/articulos/") + norteArticuloId, {{QStringLiteral("precio_venta"), 1}}, a).status,
        404);
    QCOMPARE(client_.get(QStringLiteral("/ventas/") + norteVentaId, a).status, 404);
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/") + norteVentaId + QStringLiteral("/anular"),
                       {{QStringLiteral("motivo"), QStringLiteral("x")}}, a)
                 .status,
             404);
    // Creating with the other gym's ids neither returns nor touches its records.
    const Reply reuseId = client_.post(
        QStringLiteral("/clientes"),
        {{QStringLiteral("id"), norteCliente}, {QStringLiteral("nombre"), QStringLiteral("Intruso")}}, a);
    // Reusing the other gym's customer id gets 422 on id. Compare the 200 replay that
    // createWithSameIdTwiceKeepsOne gets for its own ids; here the existing record is neither
    // returned nor changed.
    QCOMPARE(reuseId.status, 422);
    QVERIFY(reuseId.json()[QLatin1String("errors")].toObject().contains(QLatin1String("id")));
    const Reply sellTheirs = client_.post(
        QStringLiteral("/ventas"),
        {{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
         {QStringLiteral("forma_pago"), QStringLiteral("efectivo")},
         {QStringLiteral("device_id"), QStringLiteral("atlas-1")},
         {QStringLiteral("items"),
          QJsonArray{QJsonObject{{QStringLiteral("articulo_id"), norteArticuloId}, {QStringLiteral("cantidad"), 1}}}}},
        a);
    QCOMPARE(sellTheirs.status, 422);
    // Selling the other gym's article fails on items.0.articulo_id, the same key used for an
    // article that does not exist at all.
    QVERIFY(sellTheirs.json()[QLatin1String("errors")].toObject().contains(QLatin1String("items.0.articulo_id")));
    // The same barcode in both gyms finds each gym's own article.
    const QString sharedCode = norteArticulo[QLatin1String("codigo_barras")].toString();
    const QJsonObject atlasOwn = articleByCode(sharedCode, a);
    QVERIFY(!atlasOwn.isEmpty());
    QVERIFY(atlasOwn[QLatin1String("id")].toString() != norteArticuloId);
    QCOMPARE(articleByCode(sharedCode, norteToken_)[QLatin1String("id")].toString(), norteArticuloId);
    // Lists and pulls carry nothing of the other gym.
    const Reply pull = client_.get(QStringLiteral("/sync/pull"), a);
    QCOMPARE(pull.status, 200);
    for (const QString& list : {QStringLiteral("articulos"), QStringLiteral("clientes"), QStringLiteral("ventas")}) {
        const QStringList ids = idsOf(pull.json()[QLatin1String("changes")][list].toArray());
        // Each list must be non-empty, so the absence check below is not passed merely because a
        // list is empty.
        QVERIFY(!ids.isEmpty());
        QVERIFY(!ids.contains(norteCliente) && !ids.contains(norteArticuloId) && !ids.contains(norteVentaId));
    }
    // Asks for 200 per page so that the customer list check covers more than a short first page.
    QVERIFY(!idsOf(client_.get(QStringLiteral("/clientes?per_page=200"), a).json()[QLatin1String("data")].toArray())
                 .contains(norteCliente));
    // Norte's records are as they were.
    QCOMPARE(client_.get(QStringLiteral("/clientes/") + norteCliente, norteToken_)
                 .json()[QLatin1String("nombre")]
                 .toString(),
             norteClientes.json()[QLatin1String("data")][0][QLatin1String("nombre")].toString());
    // The second gym's article keeps its original precio_venta, so the owner's PUT with
    // precio_venta 1 did not reach it.
    QCOMPARE(
        client_.get(QStringLiteral("/articulos/") + norteArticuloId, norteToken_).json()[QLatin1String("precio_venta")],
        norteArticulo[QLatin1String("precio_venta")]);
    // The sale is still completada, so the owner's annul attempt did not reach it.
    QCOMPARE(
        client_.get(QStringLiteral("/ventas/") + norteVentaId, norteToken_).json()[QLatin1String("estado")].toString(),
        QStringLiteral("completada"));
}

// Each row names a path, a body posted with ownerToken_ and the key under which errors must
// appear. Other keys may also appear; only the named one is checked.
void TestDevServer::invalidInputAnswers422_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("field");

    // An item pointing at an article id that does not exist. The unknown-payment row pairs it with
    // a bad forma_pago, and only forma_pago is checked there.
    const QJsonArray oneItem{
        QJsonObject{{QStringLiteral("articulo_id"), QStringLiteral("no-existe")}, {QStringLiteral("cantidad"), 1}}};
    QTest::newRow("customer without name")
        << QStringLiteral("/clientes") << QJsonObject{{QStringLiteral("telefono"), QStringLiteral("11 1234-5678")}}
        << QStringLiteral("nombre");
    QTest::newRow("customer discount above 100")
        << QStringLiteral("/clientes")
        << QJsonObject{{QStringLiteral("nombre"), QStringLiteral("Ana")}, {QStringLiteral("porcentaje_descuento"), 150}}
        << QStringLiteral("porcentaje_descuento");
    QTest::newRow("sale without items") << QStringLiteral("/ventas")
                                        << QJsonObject{{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
                                                       {QStringLiteral("forma_pago"), QStringLiteral("efectivo")},
                                                       {QStringLiteral("device_id"), QStringLiteral("d1")},
                                                       {QStringLiteral("items"), QJsonArray{}}}
                                        << QStringLiteral("items");
    QTest::newRow("sale with unknown payment") << QStringLiteral("/ventas")
                                               << QJsonObject{{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
                                                              {QStringLiteral("forma_pago"), QStringLiteral("cheque")},
                                                              {QStringLiteral("device_id"), QStringLiteral("d1")},
                                                              {QStringLiteral("items"), oneItem}}
                                               << QStringLiteral("forma_pago");
    QTest::newRow("sale of unknown article") << QStringLiteral("/ventas")
                                             << QJsonObject{{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
                                                            {QStringLiteral("forma_pago"), QStringLiteral("efectivo")},
                                                            {QStringLiteral("device_id"), QStringLiteral("d1")},
                                                            {QStringLiteral("items"), oneItem}}
                                             << QStringLiteral("items.0.articulo_id");
    // 100.5 is refused for precio_costo; every other amount in these tests is sent and read as a
    // whole number.
    QTest::newRow("article with fractional price")
        << QStringLiteral("/articulos")
        << QJsonObject{{QStringLiteral("descripcion"), QStringLiteral("Toalla")},
                       {QStringLiteral("precio_costo"), 100.5},
                       {QStringLiteral("precio_venta"), 20000}}
        << QStringLiteral("precio_costo");
    // A precio_promocional equal to precio_venta is refused, so a promotion must be strictly below
    // the price.
    QTest::newRow("article promotion not below price")
        << QStringLiteral("/articulos")
        << QJsonObject{{QStringLiteral("descripcion"), QStringLiteral("Toalla")},
                       {QStringLiteral("precio_costo"), 10000},
                       {QStringLiteral("precio_venta"), 20000},
                       {QStringLiteral("precio_promocional"), 20000}}
        << QStringLiteral("precio_promocional");
    QTest::newRow("negative opening amount")
        << QStringLiteral("/caja/abrir")
        << QJsonObject{{QStringLiteral("monto_inicial"), -1}, {QStringLiteral("device_id"), QStringLiteral("d1")}}
        << QStringLiteral("monto_inicial");
    QTest::newRow("unknown movement kind") << QStringLiteral("/caja/movimiento")
                                           << QJsonObject{{QStringLiteral("tipo"), QStringLiteral("prestamo")},
                                                          {QStringLiteral("monto"), 100},
                                                          {QStringLiteral("device_id"), QStringLiteral("d1")}}
                                           << QStringLiteral("tipo");
    // Device "sin-caja" has no open shift, so closing it is refused with the error filed under
    // device_id.
    QTest::newRow("closing with no open shift")
        << QStringLiteral("/caja/cerrar")
        << QJsonObject{{QStringLiteral("monto_final_declarado"), 100},
                       {QStringLiteral("device_id"), QStringLiteral("sin-caja")}}
        << QStringLiteral("device_id");
}

// Besides the status, requires a non-empty message and at least one message under the row's key.
// Every entry there must be a non-empty string.
void TestDevServer::invalidInputAnswers422()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, body);
    QFETCH(QString, field);

    const Reply reply = client_.post(path, body, ownerToken_);
    QCOMPARE(reply.status, 422);
    const QJsonObject json = reply.json();
    QVERIFY2(!json[QLatin1String("message")].toString().isEmpty(), reply.body.constData());
    const QJsonArray messages = json[QLatin1String("errors")][field].toArray();
    QVERIFY2(!messages.isEmpty(), reply.body.constData());
    for (const QJsonValue& message : messages) QVERIFY(message.isString() && !message.toString().isEmpty());
}

// Rows pair a create path with the list path used to count results. The sale row's item has an
// empty articulo_id, which createWithSameIdTwiceKeepsOne replaces with atlasArticleId_.
void TestDevServer::createWithSameIdTwiceKeepsOne_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("listPath");
    QTest::addColumn<QJsonObject>("body");

    QTest::newRow("sale") << QStringLiteral("/ventas") << QStringLiteral("/ventas?per_page=200")
                          << QJsonObject{{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
                                         {QStringLiteral("forma_pago"), QStringLiteral("tarjeta")},
                                         {QStringLiteral("device_id"), QStringLiteral("idem-1")},
                                         {QStringLiteral("ocurrida_en"), QStringLiteral("2024-05-02T13:20:00.000Z")},
                                         {QStringLiteral("items"),
                                          QJsonArray{QJsonObject{{QStringLiteral("articulo_id"), QString()},
                                                                 {QStringLiteral("cantidad"), 2}}}}};
    QTest::newRow("customer") << QStringLiteral("/clientes") << QStringLiteral("/clientes?per_page=200")
                              << QJsonObject{{QStringLiteral("nombre"), QStringLiteral("Rocío Aguirre")},
                                             {QStringLiteral("condicion_iva"), QStringLiteral("consumidor_final")},
                                             {QStringLiteral("telefono"), QStringLiteral("11 6789-0123")}};
}

// Posts the same body, with the same client-chosen id, twice. The first post creates (201); the
// second must answer 200 with exactly the same JSON. The list must contain the id once, and for a
// sale the stock must drop only once.
void TestDevServer::createWithSameIdTwiceKeepsOne()
{
    QFETCH(QString, path);
    QFETCH(QString, listPath);
    QFETCH(QJsonObject, body);

    // The id is chosen on the client side with newId, so the replay can send the same one.
    const QString id = newId();
    body.insert(QStringLiteral("id"), id);
    if (body.contains(QLatin1String("items")))
        body.insert(
            QStringLiteral("items"),
            QJsonArray{QJsonObject{{QStringLiteral("articulo_id"), atlasArticleId_}, {QStringLiteral("cantidad"), 2}}});
    // Stock is read before the first post. For example, a stock of 40 must become 38 afterwards; a
    // sale applied twice would leave 36.
    const qint64 stockBefore = client_.get(QStringLiteral("/articulos/") + atlasArticleId_, ownerToken_)
                                   .json()[QLatin1String("stock_actual")]
                                   .toInteger();

    const Reply first = client_.post(path, body, ownerToken_);
    QCOMPARE(first.status, 201);
    const Reply second = client_.post(path, body, ownerToken_);
    QCOMPARE(second.status, 200);
    QCOMPARE(first.json()[QLatin1String("id")].toString(), id);
    // The whole JSON is compared, so the replay must return the stored record rather than a new
    // one.
    QCOMPARE(second.json(), first.json());

    const QStringList ids = idsOf(client_.get(listPath, ownerToken_).json()[QLatin1String("data")].toArray());
    QCOMPARE(ids.count(id), 1);
    if (path == QLatin1String("/ventas")) {
        // created_at equals the ocurrida_en value sent in the row, so the sale keeps the time
        // given by the client rather than the time it was received.
        QCOMPARE(first.json()[QLatin1String("created_at")].toString(), QStringLiteral("2024-05-02T13:20:00.000Z"));
        const qint64 stockAfter = client_.get(QStringLiteral("/articulos/") + atlasArticleId_, ownerToken_)
                                      .json()[QLatin1String("stock_actual")]
                                      .toInteger();
        QCOMPARE(stockAfter, stockBefore - 2);
    }
}

// Runs a full cash shift on a new device. It opens the shift and has a second open refused, makes
// a cash sale and a card sale, records a withdrawal and an income, and annuls the card sale. It
// then checks the summary figures, closes with a declared shortfall and finds the shift in the
// history.
void TestDevServer::cashFiguresFollowSalesAndMovements()
{
    const QString t = ownerToken_;
    // A fresh device id means no shift from an earlier run or test is open; the 404 confirms it.
    const QString device = QStringLiteral("caja-") + newId();
    QCOMPARE(client_.get(QStringLiteral("/caja/actual?device_id=") + device, t).status, 404);

    const Reply opened = client_.post(QStringLiteral("/caja/abrir"),
                                      {{QStringLiteral("monto_inicial"), 1000000},
                                       {QStringLiteral("device_id"), device},
                                       {QStringLiteral("nombre_dispositivo"), QStringLiteral("Mostrador 2")}},
                                      t);
    QCOMPARE(opened.status, 201);
    QCOMPARE(opened.json()[QLatin1String("estado")].toString(), QStringLiteral("abierta"));
    // A second open on a device that already has an open shift is refused with 422.
    QCOMPARE(client_
                 .post(QStringLiteral("/caja/abrir"),
                       {{QStringLiteral("monto_inicial"), 0}, {QStringLiteral("device_id"), device}}, t)
                 .status,
             422);

    // A cash sale to the customer with a discount, of an article on promotion.
    const QJsonObject cliente
        = client_.get(QStringLiteral("/clientes?search=Del%20Sur"), t).json()[QLatin1String("data")][0].toObject();
    const qint64 porcentaje = cliente[QLatin1String("porcentaje_descuento")].toInteger();
    // The first customer found by the search must have a discount, and the article must be on
    // promotion with precio_vigente below precio_venta. Both facts come from the seed data.
    QVERIFY(porcentaje > 0);
    const QJsonObject promo = client_.get(QStringLiteral("/articulos/") + atlasArticleId_, t).json();
    QVERIFY(promo[QLatin1String("promocion_vigente")].toBool());
    const qint64 precio = promo[QLatin1String("precio_vigente")].toInteger();
    QVERIFY(precio < promo[QLatin1String("precio_venta")].toInteger());
    const qint64 subtotal = 3 * precio;
    // Rounds the discount half up to whole units. Example: precio 1015 at 10% gives subtotal 3045
    // and (30450 + 50) / 100 = 305, where plain integer division would give 304.
    const qint64 descuento = (subtotal * porcentaje + 50) / 100;
    // Today's sales total before this test, so the later comparison measures only this test's
    // sales.
    const qint64 hoyAntes = client_.get(QStringLiteral("/ventas/estadisticas"), t)
                                .json()[QLatin1String("hoy")][QLatin1String("total")]
                                .toInteger();

    // Sells 3 units of atlasArticleId_ on this device. Keys in extra are added to the body, and
    // insert overwrites any default with the same key.
    const auto sell = [&](const QString& formaPago, const QJsonObject& extra) {
        QJsonObject body{{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
                         {QStringLiteral("forma_pago"), formaPago},
                         {QStringLiteral("device_id"), device},
                         {QStringLiteral("items"),
                          QJsonArray{QJsonObject{{QStringLiteral("articulo_id"), atlasArticleId_},
                                                 {QStringLiteral("cantidad"), 3}}}}};
        for (auto it = extra.begin(); it != extra.end(); ++it) body.insert(it.key(), it.value());
        return client_.post(QStringLiteral("/ventas"), body, t);
    };
    const Reply cashSale
        = sell(QStringLiteral("efectivo"), {{QStringLiteral("cliente_id"), cliente[QLatin1String("id")]}});
    QCOMPARE(cashSale.status, 201);
    const QJsonObject venta = cashSale.json();
    QCOMPARE(venta[QLatin1String("subtotal")].toInteger(), subtotal);
    QCOMPARE(venta[QLatin1String("descuento")].toInteger(), descuento);
    QCOMPARE(venta[QLatin1String("total")].toInteger(), subtotal - descuento);
    QCOMPARE(venta[QLatin1String("items")][0][QLatin1String("precio_unitario")].toInteger(), precio);
    QCOMPARE(venta[QLatin1String("cliente")][QLatin1String("nombre")].toString(),
             cliente[QLatin1String("nombre")].toString());
    QVERIFY(venta[QLatin1String("numero")].toInteger() > 0);
    // A card sale with no customer. It is annulled below, so its amount must not appear in any
    // figure.
    const Reply cardSale = sell(QStringLiteral("tarjeta"), {});
    QCOMPARE(cardSale.status, 201);

    const Reply withdrawal = client_.post(QStringLiteral("/caja/movimiento"),
                                          {{QStringLiteral("tipo"), QStringLiteral("retiro")},
                                           {QStringLiteral("monto"), 300000},
                                           {QStringLiteral("nota"), QStringLiteral("Pago al proveedor de agua")},
                                           {QStringLiteral("device_id"), device}},
                                          t);
    QCOMPARE(withdrawal.status, 201);
    // The withdrawal is sent as a positive 300000 but stored with monto -300000. The summary's
    // retiros field reports it positive again.
    QCOMPARE(withdrawal.json()[QLatin1String("monto")].toInteger(), -300000);
    QCOMPARE(client_
                 .post(QStringLiteral("/caja/movimiento"),
                       {{QStringLiteral("tipo"), QStringLiteral("ingreso")},
                        {QStringLiteral("monto"), 50000},
                        {QStringLiteral("nota"), QStringLiteral("Cambio")},
                        {QStringLiteral("device_id"), device}},
                       t)
                 .status,
             201);

    // Annulling the card sale takes it out of the figures.
    const QString cardId = cardSale.json()[QLatin1String("id")].toString();
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/") + cardId + QStringLiteral("/anular"),
                       {{QStringLiteral("motivo"), QStringLiteral("Cobro duplicado")}}, t)
                 .json()[QLatin1String("estado")]
                 .toString(),
             QStringLiteral("anulada"));
    // Annulling an already annulled sale is refused with 422.
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/") + cardId + QStringLiteral("/anular"),
                       {{QStringLiteral("motivo"), QStringLiteral("Otra vez")}}, t)
                 .status,
             422);

    // Expected cash: opening amount, plus the net cash sale, plus the income, minus the
    // withdrawal. For example, a net sale of 2700 gives 1000000 + 2700 + 50000 - 300000 = 752700.
    // The annulled card sale adds nothing.
    const qint64 efectivoEsperado = 1000000 + (subtotal - descuento) + 50000 - 300000;
    const Reply actual = client_.get(QStringLiteral("/caja/actual?device_id=") + device, t);
    QCOMPARE(actual.status, 200);
    const QJsonObject resumen = actual.json()[QLatin1String("resumen")].toObject();
    QCOMPARE(resumen[QLatin1String("monto_inicial")].toInteger(), 1000000);
    QCOMPARE(resumen[QLatin1String("ventas")].toInteger(), subtotal - descuento);
    QCOMPARE(resumen[QLatin1String("ingresos")].toInteger(), 50000);
    QCOMPARE(resumen[QLatin1String("retiros")].toInteger(), 300000);
    QCOMPARE(resumen[QLatin1String("total_efectivo")].toInteger(), efectivoEsperado);
    // 0 because the only card sale was annulled.
    QCOMPARE(resumen[QLatin1String("total_tarjeta")].toInteger(), 0);
    // Today's total grew by the net cash sale only; the annulled card sale is excluded.
    QCOMPARE(client_.get(QStringLiteral("/ventas/estadisticas"), t)
                 .json()[QLatin1String("hoy")][QLatin1String("total")]
                 .toInteger(),
             hoyAntes + subtotal - descuento);

    // Declares 12000 less than expected. The close must report diferencia as declared minus
    // calculated, that is -12000.
    const Reply closed = client_.post(
        QStringLiteral("/caja/cerrar"),
        {{QStringLiteral("monto_final_declarado"), efectivoEsperado - 12000}, {QStringLiteral("device_id"), device}},
        t);
    QCOMPARE(closed.status, 200);
    QCOMPARE(closed.json()[QLatin1String("estado")].toString(), QStringLiteral("cerrada"));
    QCOMPARE(closed.json()[QLatin1String("monto_final_calculado")].toInteger(), efectivoEsperado);
    QCOMPARE(closed.json()[QLatin1String("diferencia")].toInteger(), -12000);
    QVERIFY(!closed.json()[QLatin1String("cerrada_at")].toString().isEmpty());
    // After closing, the device has no current shift (404), and the history lists the closed one
    // by its id.
    QCOMPARE(client_.get(QStringLiteral("/caja/actual?device_id=") + device, t).status, 404);
    const QJsonArray historial
        = client_.get(QStringLiteral("/caja/historial"), t).json()[QLatin1String("data")].toArray();
    QVERIFY(idsOf(historial).contains(opened.json()[QLatin1String("id")].toString()));
}

// Uses server_time as a cursor. A pull since s1 with no writes in between is empty. The customer
// and sale written after s2 come back exactly once. A pull since s3 is empty again, and a since
// value that is not a time gets 422.
void TestDevServer::pullReturnsWritesSinceTheLastPullOnly()
{
    const QString t = ownerToken_;
    const Reply first = client_.get(QStringLiteral("/sync/pull"), t);
    QCOMPARE(first.status, 200);
    const QString s1 = first.json()[QLatin1String("server_time")].toString();
    QVERIFY(!s1.isEmpty());
    // The first pull has no since value and returns existing data, so articulos is non-empty.
    QVERIFY(!first.json()[QLatin1String("changes")][QLatin1String("articulos")].toArray().isEmpty());

    // Nothing written: nothing new.
    const Reply idle = client_.get(sinceQuery(s1), t);
    QCOMPARE(idle.status, 200);
    const QString s2 = idle.json()[QLatin1String("server_time")].toString();
    // This check relies on no write reaching server_ between the two pulls. That holds because
    // tests run one at a time and nothing else uses this process.
    for (const QString& list :
         {QStringLiteral("articulos"), QStringLiteral("clientes"), QStringLiteral("cajas"),
          QStringLiteral("caja_movimientos"), QStringLiteral("ventas"), QStringLiteral("venta_items")})
        QVERIFY2(idle.json()[QLatin1String("changes")][list].toArray().isEmpty(), qPrintable(list));

    // A customer and a sale written after s2 come back once.
    const QString clienteId = newId();
    // limite_cuenta_corriente is sent as JSON null. condicion_iva is omitted and comes back below
    // as consumidor_final.
    QCOMPARE(client_
                 .post(QStringLiteral("/clientes"),
                       {{QStringLiteral("id"), clienteId},
                        {QStringLiteral("nombre"), QStringLiteral("Julieta Ferreyra")},
                        {QStringLiteral("porcentaje_descuento"), 5},
                        {QStringLiteral("limite_cuenta_corriente"), QJsonValue::Null}},
                       t)
                 .status,
             201);
    const Reply sale = client_.post(
        QStringLiteral("/ventas"),
        {{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
         {QStringLiteral("forma_pago"), QStringLiteral("transferencia")},
         {QStringLiteral("device_id"), QStringLiteral("pull-1")},
         {QStringLiteral("cliente_id"), clienteId},
         {QStringLiteral("items"),
          QJsonArray{QJsonObject{{QStringLiteral("articulo_id"), atlasArticleId_}, {QStringLiteral("cantidad"), 1}}}}},
        t);
    QCOMPARE(sale.status, 201);
    const QString ventaId = sale.json()[QLatin1String("id")].toString();

    const Reply changed = client_.get(sinceQuery(s2), t);
    QCOMPARE(changed.status, 200);
    const QJsonObject changes = changed.json()[QLatin1String("changes")].toObject();
    QCOMPARE(idsOf(changes[QLatin1String("clientes")].toArray()), QStringList{clienteId});
    QCOMPARE(idsOf(changes[QLatin1String("ventas")].toArray()), QStringList{ventaId});
    // The article appears because the sale changed its stock, not because the article was edited.
    QCOMPARE(idsOf(changes[QLatin1String("articulos")].toArray()), QStringList{atlasArticleId_});  // its stock moved
    const QJsonObject cliente = changes[QLatin1String("clientes")][0].toObject();
    QCOMPARE(cliente[QLatin1String("porcentaje_descuento")].toInteger(), 5);
    QCOMPARE(cliente[QLatin1String("condicion_iva")].toString(), QStringLiteral("consumidor_final"));
    const QJsonObject venta = changes[QLatin1String("ventas")][0].toObject();
    QCOMPARE(venta[QLatin1String("cliente_id")].toString(), clienteId);
    QCOMPARE(venta[QLatin1String("device_id")].toString(), QStringLiteral("pull-1"));
    const QJsonArray items = changes[QLatin1String("venta_items")].toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0][QLatin1String("venta_id")].toString(), ventaId);
    // With a single item, the item's subtotal equals the sale's subtotal.
    QCOMPARE(items[0][QLatin1String("subtotal")].toInteger(), venta[QLatin1String("subtotal")].toInteger());

    // The next pull from the new server time: nothing new.
    const QString s3 = changed.json()[QLatin1String("server_time")].toString();
    const Reply after = client_.get(sinceQuery(s3), t);
    for (const QString& list : {QStringLiteral("clientes"), QStringLiteral("ventas"), QStringLiteral("venta_items"),
                                QStringLiteral("articulos")})
        QVERIFY2(after.json()[QLatin1String("changes")][list].toArray().isEmpty(), qPrintable(list));

    // A since value that cannot be parsed as a time is refused with 422.
    QCOMPARE(client_.get(QStringLiteral("/sync/pull?since=ayer"), t).status, 422);
}

void TestDevServer::faultOptions()
{
    ServerProcess faulty({QStringLiteral("--fail"), QStringLiteral("GET:/articulos=503"), QStringLiteral("--fail"),
                          QStringLiteral("POST:/gestion/api/clientes*=500"), QStringLiteral("--drop"),
                          QStringLiteral("POST:/ventas"), QStringLiteral("--hang"), QStringLiteral("GET:/caja/*")});
    QVERIFY2(faulty.base().isValid(), qPrintable(faulty.startLine()));
    Client client;
    client.setBase(faulty.base());
    const QString token
        = client.login(kOwner, QString::fromLatin1(kPassword)).json()[QLatin1String("token")].toString();
    QVERIFY(!token.isEmpty());

    QCOMPARE(client.get(QStringLiteral("/articulos"), token).status, 503);
    // 503 even without a token, so the fault fires before authentication.
    QCOMPARE(client.get(QStringLiteral("/articulos"), QString()).status, 503);  // before any check
    // 404 rather than 503 shows that the rule matched only the exact path. The id comes from
    // server_'s data, and this process does not find it.
    QCOMPARE(client.get(QStringLiteral("/articulos/") + atlasArticleId_, token).status, 404);  // other paths unaffected
    QCOMPARE(
        client.post(QStringLiteral("/clientes"), {{QStringLiteral("nombre"), QStringLiteral("Ana")}}, token).status,
        500);
    // GET on /clientes is served normally; only the POST rule matched.
    QCOMPARE(client.get(QStringLiteral("/clientes"), token).status, 200);

    const QString ventaId = newId();
    const Reply dropped = client.post(QStringLiteral("/ventas"),
                                      {{QStringLiteral("id"), ventaId},
                                       {QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
                                       {QStringLiteral("forma_pago"), QStringLiteral("efectivo")},
                                       {QStringLiteral("device_id"), QStringLiteral("d")},
                                       {QStringLiteral("items"), QJsonArray{}}},
                                      token);
    // Status 0, a network error and an empty body: the connection closed without any response.
    QCOMPARE(dropped.status, 0);
    QVERIFY(dropped.error != QNetworkReply::NoError);
    QVERIFY(dropped.body.isEmpty());
    // Dropped before being served: the sale does not exist, the server goes on.
    QCOMPARE(client.get(QStringLiteral("/ventas/") + ventaId, token).status, 404);

    // A hung route reads the request and never answers; the connection stays
    // open and other requests are served meanwhile.
    QTcpSocket colgada;
    // A raw socket lets the test send the request and then inspect the connection state and unread
    // bytes, without waiting on a reply.
    colgada.connectToHost(faulty.base().host(), quint16(faulty.base().port()));
    QVERIFY(colgada.waitForConnected(5000));
    // A hand-written HTTP/1.1 GET with the full /gestion/api path and the bearer token, so it
    // matches the hang rule.
    colgada.write("GET /gestion/api/caja/actual?device_id=d HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer "
                  + token.toUtf8() + "\r\n\r\n");
    QVERIFY(colgada.waitForBytesWritten(5000));
    // Another request is served while the hung one stays pending. Afterwards the socket must still
    // be connected, with nothing received.
    QCOMPARE(client.get(QStringLiteral("/clientes"), token).status, 200);
    QCOMPARE(colgada.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(colgada.bytesAvailable(), 0);
}

// --drop-random: a share of the requests gets no reply; of those, some were
// served (the customer exists) and some were not. Replies that came are real.
void TestDevServer::randomDropsCutBeforeOrAfterServing()
{
    // Asks the server to drop a share of 0.6 of the requests, using the given seed.
    ServerProcess faulty(
        {QStringLiteral("--drop-random"), QStringLiteral("0.6"), QStringLiteral("--seed"), QStringLiteral("3")});
    QVERIFY2(faulty.base().isValid(), qPrintable(faulty.startLine()));
    Client client;
    client.setBase(faulty.base());
    QString token;
    // Retries login up to 50 times, because a dropped reply carries no token.
    for (int i = 0; i < 50 && token.isEmpty(); ++i)
        token = client.login(kOwner, QString::fromLatin1(kPassword)).json()[QLatin1String("token")].toString();
    QVERIFY(!token.isEmpty());

    QStringList conRespuesta, sinRespuesta;
    // Thirty creates, each with its own client-chosen id, sorted by whether any reply arrived
    // (status 0 means none).
    for (int i = 0; i < 30; ++i) {
        const QString id = newId();
        const Reply r
            = client.post(QStringLiteral("/clientes"),
                          {{QStringLiteral("id"), id}, {QStringLiteral("nombre"), QStringLiteral("Ana")}}, token);
        (r.status == 0 ? sinRespuesta : conRespuesta) << id;
    }
    // Repeats the GET up to 100 times while it is dropped (status 0). The customer counts as
    // existing only on a 200.
    const auto existe = [&](const QString& id) {
        int status = 0;
        for (int intento = 0; intento < 100 && status == 0; ++intento)
            status = client.get(QStringLiteral("/clientes/") + id, token).status;
        return status == 200;
    };
    int servidas = 0;
    // Counts the cut requests whose customer was nevertheless created.
    for (const QString& id : std::as_const(sinRespuesta)) servidas += existe(id) ? 1 : 0;
    // Every create that got a reply must have really created its customer.
    for (const QString& id : std::as_const(conRespuesta)) QVERIFY(existe(id));
    QVERIFY2(!conRespuesta.isEmpty(), "some requests got their reply");
    QVERIFY2(servidas > 0, "some cut requests had been served");
    // Together with the check above, this requires 0 < servidas < sinRespuesta.size(): some cut
    // requests were served and some were not.
    QVERIFY2(servidas < sinRespuesta.size(), "some cut requests had not been served");
}

// Generates main() without a GUI application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDevServer)
#include "test_devserver.moc"
