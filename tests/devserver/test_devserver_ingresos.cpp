// korvale-devserver, gym side: kiosk tablets and their calls, the check-in
// rules, the check-in log, letting members in by hand, the check-in settings
// and the WhatsApp connection.
#include "devserver_client.h"

#include <QUrlQuery>

using namespace devserver_test;

class TestDevServerIngresos : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void tabletsAreTheOwnersAndTheirTokenIsShownOnce();
    void kioskCallsNeedALiveTabletToken_data();
    void kioskCallsNeedALiveTabletToken();
    void brandNamesTheGymWithALogo();
    void verificationRules_data();
    void verificationRules();
    void limitsPerWeekAndInTotal();
    void leavingNeedsAnAdministratorOfThatGym();
    void aBurstOfVerificationsIs429();
    void logFiltersAndCounts();
    void memberCheckInsComeInPages();
    void configurationIsTheOwners();
    void whatsappConnectsThroughTheDemoPage();

private:
    QString nuevaTablet();
    Reply kiosco(const QByteArray& method, const QString& path, const QJsonObject& body, const QString& tablet);
    Reply verificar(const QString& tablet, const QString& dni);
    QString socioId(const QString& dni);

    std::unique_ptr<ServerProcess> server_;
    Client client_;
    QString owner_;
    QString employee_;
    QString norteOwner_;
    QString tablet_;
    QString tabletId_;
};

void TestDevServerIngresos::initTestCase()
{
    // Every later test talks to this one server process, and Qt Test runs the slots in their
    // declared order, so check-ins, tablets and settings made by one test are still there for the
    // tests after it.
    server_ = std::make_unique<ServerProcess>();
    // The message printed on failure is the server's start line, so a server that did not come up
    // shows why.
    QVERIFY2(server_->base().isValid(), qPrintable(server_->startLine()));
    client_.setBase(server_->base());
    owner_ = client_.tokenOf(kOwner);
    employee_ = client_.tokenOf(kEmployee);
    // The account with two gyms gets one entry per tenant at login, and only the tenant with that
    // trade name gets a token here, so norteOwner_ stays empty unless that tenant is in the list.
    for (const QJsonValue& t :
         client_.login(kTwoGyms, QString::fromLatin1(kPassword)).json()[QLatin1String("tenants")].toArray())
        if (t[QLatin1String("nombre_comercio")].toString() == QLatin1String("Fuerza Norte"))
            norteOwner_ = client_.tokenOf(kTwoGyms, t[QLatin1String("id")].toString());
    // Without all three tokens, every later permission check would fail for an unrelated reason,
    // so the run stops here.
    QVERIFY(!owner_.isEmpty() && !employee_.isEmpty() && !norteOwner_.isEmpty());
    // The main kiosk tablet is created once, and its token and id are reused by the brand, rule,
    // limit and configuration tests.
    const QJsonObject tablet = client_
                                   .post(QStringLiteral("/gimnasio/tablets"),
                                         {{QStringLiteral("nombre"), QStringLiteral("Entrada")}}, owner_)
                                   .json();
    tablet_ = tablet[QLatin1String("token")].toString();
    tabletId_ = tablet[QLatin1String("id")].toString();
    QVERIFY(!tablet_.isEmpty());
}

// Each call creates a separate tablet as the owner, so its per-tablet counters (burst limit,
// failed exits) start at zero, and its revocation does not touch tablet_. The id is dropped; only
// the token comes back.
QString TestDevServerIngresos::nuevaTablet()
{
    return client_
        .post(QStringLiteral("/gimnasio/tablets"), {{QStringLiteral("nombre"), QStringLiteral("Recepción")}}, owner_)
        .json()[QLatin1String("token")]
        .toString();
}

// Sends a kiosk call with no user token. A null tablet string sends no X-Tablet-Token header at
// all, which is the "none" case of the token test, while an empty but non-null string would still
// send the header.
Reply TestDevServerIngresos::kiosco(const QByteArray& method, const QString& path, const QJsonObject& body,
                                    const QString& tablet)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!tablet.isNull()) headers.append({QByteArrayLiteral("X-Tablet-Token"), tablet.toUtf8()});
    // GET calls carry an empty body, and the body argument is ignored for them.
    return client_.sendRaw(method, path, method == "GET" ? QByteArray() : QJsonDocument(body).toJson(),
                           QByteArrayLiteral("application/json"), QString(), headers);
}

Reply TestDevServerIngresos::verificar(const QString& tablet, const QString& dni)
{
    return kiosco("POST", QStringLiteral("/gimnasio/tablet/verificar"), {{QStringLiteral("dni"), dni}}, tablet);
}

// Finds a member through the owner's search and takes the first hit's id, so a search that matches
// several members depends on which one the server lists first.
QString TestDevServerIngresos::socioId(const QString& dni)
{
    return client_.get(QStringLiteral("/gimnasio/socios?search=") + dni, owner_)
        .json()[QLatin1String("data")][0][QLatin1String("id")]
        .toString();
}

// Checks that an employee cannot create or list tablets, and that a new token is returned only in
// the create reply and never in the listing.
void TestDevServerIngresos::tabletsAreTheOwnersAndTheirTokenIsShownOnce()
{
    QCOMPARE(
        client_.post(QStringLiteral("/gimnasio/tablets"), {{QStringLiteral("nombre"), QStringLiteral("X")}}, employee_)
            .status,
        403);
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/tablets"), employee_).status, 403);
    const Reply creada = client_.post(QStringLiteral("/gimnasio/tablets"),
                                      {{QStringLiteral("nombre"), QStringLiteral("Recepción")}}, owner_);
    QCOMPARE(creada.status, 201);
    const QString token = creada.json()[QLatin1String("token")].toString();
    // A token is expected to be at least 40 characters long and to differ from the one made in
    // initTestCase.
    QVERIFY(token.size() >= 40);
    QVERIFY(token != tablet_);
    const Reply lista = client_.get(QStringLiteral("/gimnasio/tablets"), owner_);
    QCOMPARE(lista.status, 200);
    // The raw listing bytes are searched, so the token must not appear in any field, not just in
    // one named "token".
    QVERIFY(!lista.body.contains(token.toUtf8()));
    QStringList nombres;
    for (const QJsonValue& t : lista.array()) nombres << t[QLatin1String("nombre")].toString();
    QVERIFY(nombres.contains(QStringLiteral("Recepción")));
    // A revoked tablet is left out of the listing entirely, not marked in it.
    QVERIFY(!nombres.contains(QStringLiteral("Tablet vieja")));  // revoked
    // One seeded kiosk was never used.
    for (const QJsonValue& t : lista.array())
        if (t[QLatin1String("nombre")].toString() == QLatin1String("Entrada lateral"))
            QVERIFY(t[QLatin1String("ultimo_uso_at")].isNull());
    // The loop above checks nothing if this tablet is missing, so its presence is asserted
    // separately.
    QVERIFY(nombres.contains(QStringLiteral("Entrada lateral")));
}

// Four ways of calling the kiosk without a live tablet. Each one must give 401 on all three kiosk
// endpoints.
void TestDevServerIngresos::kioskCallsNeedALiveTabletToken_data()
{
    QTest::addColumn<QString>("caso");
    QTest::newRow("no header") << QStringLiteral("none");
    QTest::newRow("unknown token") << QStringLiteral("unknown");
    QTest::newRow("a user's token") << QStringLiteral("user");
    QTest::newRow("revoked") << QStringLiteral("revoked");
}

void TestDevServerIngresos::kioskCallsNeedALiveTabletToken()
{
    QFETCH(QString, caso);
    QString token;
    // A token with the right shape that the server never issued.
    if (caso == QLatin1String("unknown")) token = QStringLiteral("AAAAbbbbCCCCddddEEEEffffGGGGhhhhIIIIjjjjKKK");
    // A user's login token is given in the tablet header and must not be taken as a tablet token.
    if (caso == QLatin1String("user")) token = owner_;
    if (caso == QLatin1String("revoked")) {
        token = nuevaTablet();
        // The fresh token is proven to work first, so the 401 that follows can only come from
        // revoking it.
        QCOMPARE(kiosco("GET", QStringLiteral("/gimnasio/tablet/marca"), {}, token).status, 200);
        QString id;
        // Keeps the id of the last listed tablet, which is taken to be the one just created.
        for (const QJsonValue& t : client_.get(QStringLiteral("/gimnasio/tablets"), owner_).array())
            id = t[QLatin1String("id")].toString();  // the newest is last
        // Only the owner may revoke, and the employee's attempt must leave the tablet alive.
        QCOMPARE(client_.del(QStringLiteral("/gimnasio/tablets/") + id, employee_).status, 403);
        QCOMPARE(client_.del(QStringLiteral("/gimnasio/tablets/") + id, owner_).status, 200);
    }
    QCOMPARE(kiosco("GET", QStringLiteral("/gimnasio/tablet/marca"), {}, token).status, 401);
    QCOMPARE(verificar(token, QStringLiteral("40123456")).status, 401);
    // Even valid owner credentials cannot end a kiosk session without a valid tablet token.
    QCOMPARE(kiosco("POST", QStringLiteral("/gimnasio/tablet/salir"),
                    {{QStringLiteral("email"), kOwner}, {QStringLiteral("password"), QString::fromLatin1(kPassword)}},
                    token)
                 .status,
             401);
}

// The brand call gives the gym name and a logo URL on the local server, and the logo is fetched
// with a fresh Client that carries no token at all.
void TestDevServerIngresos::brandNamesTheGymWithALogo()
{
    const Reply marca = kiosco("GET", QStringLiteral("/gimnasio/tablet/marca"), {}, tablet_);
    QCOMPARE(marca.status, 200);
    QCOMPARE(marca.json()[QLatin1String("nombre")].toString(), QStringLiteral("Gimnasio Atlas"));
    const QUrl logo(marca.json()[QLatin1String("logo_url")].toString());
    QCOMPARE(logo.host(), QStringLiteral("127.0.0.1"));
    Client plain;  // no token of any kind
    // The base is the logo URL with its path removed, and the path is then requested on its own.
    plain.setBase(QUrl(logo.toString(QUrl::RemovePath)));
    const Reply imagen = plain.get(logo.path());
    QCOMPARE(imagen.status, 200);
    // The body must begin with the PNG file signature, so the server serves the image bytes
    // directly.
    QVERIFY(imagen.body.startsWith("\x89PNG"));
    // The tablet's last use is now.
    for (const QJsonValue& t : client_.get(QStringLiteral("/gimnasio/tablets"), owner_).array())
        if (t[QLatin1String("id")].toString() == tabletId_)
            QVERIFY(!t[QLatin1String("ultimo_uso_at")].toString().isEmpty());
}

// Each row gives a seeded DNI and the expected verification: approved or not, the reason code
// (empty when approved), whether it passed only thanks to the grace days, and whether the member
// is sent to the front desk.
void TestDevServerIngresos::verificationRules_data()
{
    QTest::addColumn<QString>("dni");
    QTest::addColumn<bool>("aprobado");
    QTest::addColumn<QString>("motivo");
    QTest::addColumn<bool>("tolerancia");
    QTest::addColumn<bool>("recepcion");
    QTest::newRow("unknown DNI") << QStringLiteral("30111999") << false << QStringLiteral("no_encontrado") << false
                                 << false;
    QTest::newRow("inactive member") << QStringLiteral("34987612") << false << QStringLiteral("inactivo") << false
                                     << false;
    QTest::newRow("only a cancelled service")
        << QStringLiteral("40987123") << false << QStringLiteral("sin_servicio") << false << false;
    QTest::newRow("never bought one") << QStringLiteral("38123987") << false << QStringLiteral("sin_servicio") << false
                                      << false;
    QTest::newRow("expired beyond the grace days")
        << QStringLiteral("35321654") << false << QStringLiteral("vencida") << false << false;
    // Approved with en_tolerancia set and no reason; configurationIsTheOwners later sets the grace
    // days to 0 and expects this same DNI to be rejected as vencida.
    QTest::newRow("expired within the grace days") << QStringLiteral("37890123") << true << QString() << true << false;
    QTest::newRow("frozen") << QStringLiteral("37789012") << false << QStringLiteral("congelada") << false << false;
    QTest::newRow("every class used") << QStringLiteral("41234567") << false << QStringLiteral("sin_ingresos") << false
                                      << false;
    QTest::newRow("expires today") << QStringLiteral("38456789") << true << QString() << false << false;
    // Health alert and expired certificate still let the member in, but with pasar_por_recepcion
    // set; logFiltersAndCounts relies on these entries for its avisos filter.
    QTest::newRow("health alert") << QStringLiteral("40123456") << true << QString() << false << true;
    QTest::newRow("certificate expired") << QStringLiteral("33456123") << true << QString() << false << true;
}

void TestDevServerIngresos::verificationRules()
{
    QFETCH(QString, dni);
    QFETCH(bool, aprobado);
    QFETCH(QString, motivo);
    QFETCH(bool, tolerancia);
    QFETCH(bool, recepcion);

    // Rejections still answer 200; the verdict is in the body, not in the HTTP status.
    const Reply reply = verificar(tablet_, dni);
    QCOMPARE(reply.status, 200);
    const QJsonObject v = reply.json();
    QCOMPARE(v[QLatin1String("aprobado")].toBool(), aprobado);
    QCOMPARE(v[QLatin1String("motivo")].toString(), motivo);
    QCOMPARE(v[QLatin1String("en_tolerancia")].toBool(), tolerancia);
    QCOMPARE(v[QLatin1String("pasar_por_recepcion")].toBool(), recepcion);
    // The member's name is null only when the DNI is unknown; every known member gets a name back,
    // even when rejected.
    QCOMPARE(v[QLatin1String("nombre")].isNull(), motivo == QLatin1String("no_encontrado"));
    if (aprobado) QVERIFY(!v[QLatin1String("servicio")].toString().isEmpty());
    // For the member whose plan ends today: 0 days left, no count limit (null), and the
    // expiring-soon flag set.
    if (dni == QLatin1String("38456789")) {
        QCOMPARE(v[QLatin1String("dias_restantes")].toInt(), 0);
        QVERIFY(v[QLatin1String("ingresos_restantes")].isNull());
        QVERIFY(v[QLatin1String("por_vencer")].toBool());
    }

    // Every answer is in today's log, newest first.
    const QJsonObject ultimo
        = client_.get(QStringLiteral("/gimnasio/ingresos"), employee_).json()[QLatin1String("data")][0].toObject();
    QCOMPARE(ultimo[QLatin1String("aprobado")].toBool(), aprobado);
    QCOMPARE(ultimo[QLatin1String("motivo")].toString(), motivo);
    QCOMPARE(ultimo[QLatin1String("manual")].toBool(), false);
    if (motivo == QLatin1String("no_encontrado")) {
        QVERIFY(ultimo[QLatin1String("cliente_id")].isNull());
        // For an unknown DNI no member is linked; only a tail of the DNI is stored, and "30111999"
        // gives "999".
        QCOMPARE(ultimo[QLatin1String("dni_final")].toString(), QStringLiteral("999"));
    } else {
        QCOMPARE(ultimo[QLatin1String("cliente_id")].toString(), socioId(dni));
        // A known member is stored by cliente_id, and no DNI tail is kept.
        QVERIFY(ultimo[QLatin1String("dni_final")].isNull());
    }
}

// Creates a service with a check-in limit per week and another with a limit in total, sells one of
// each to a new member, and counts down the check-ins left through kiosk verifications.
void TestDevServerIngresos::limitsPerWeekAndInTotal()
{
    // Creates an active one-month service with the given limit and period and returns its id, or
    // an empty string if the reply has no id.
    const auto servicio = [&](const QString& nombre, int limite, const QString& periodo) {
        return client_
            .post(QStringLiteral("/gimnasio/servicios"),
                  {{QStringLiteral("nombre"), nombre},
                   {QStringLiteral("precio"), 1000000},
                   {QStringLiteral("duracion_cantidad"), 1},
                   {QStringLiteral("duracion_unidad"), QStringLiteral("meses")},
                   {QStringLiteral("limite_ingresos"), limite},
                   {QStringLiteral("limite_periodo"), periodo},
                   {QStringLiteral("activo"), true}},
                  owner_)
            .json()[QLatin1String("id")]
            .toString();
    };
    // A new member with a membership of that service; empty when the sale failed.
    const auto socioCon = [&](const QString& dni, const QString& servicioId) -> QString {
        const QString id
            = client_
                  .post(QStringLiteral("/gimnasio/socios"),
                        {{QStringLiteral("nombre"), QStringLiteral("Socio ") + dni}, {QStringLiteral("dni"), dni}},
                        owner_)
                  .json()[QLatin1String("id")]
                  .toString();
        // The sale sends a new client-side id and a device id; only a 201 counts as sold.
        const int venta = client_
                              .post(QStringLiteral("/gimnasio/socios/") + id + QStringLiteral("/membresias"),
                                    {{QStringLiteral("id"), newId()},
                                     {QStringLiteral("servicio_id"), servicioId},
                                     {QStringLiteral("forma_pago"), QStringLiteral("efectivo")},
                                     {QStringLiteral("device_id"), QStringLiteral("recepcion")}},
                                    owner_)
                              .status;
        return venta == 201 ? id : QString();
    };
    // Turns one verification into a number: the check-ins left when approved, -1 when rejected
    // with sin_ingresos, and -99 for any other rejection, so an unexpected reason cannot pass as a
    // limit.
    const auto restantes = [&](const QString& dni) {
        const QJsonObject v = verificar(tablet_, dni).json();
        return v[QLatin1String("aprobado")].toBool()
            ? v[QLatin1String("ingresos_restantes")].toInt()
            : (v[QLatin1String("motivo")].toString() == QLatin1String("sin_ingresos") ? -1 : -99);
    };

    // Twice a week: letting in by hand uses none of them.
    const QString semanal = socioCon(QStringLiteral("47100200"),
                                     servicio(QStringLiteral("Funcional 2 por semana"), 2, QStringLiteral("semana")));
    QVERIFY(!semanal.isEmpty());
    // With a limit of 2, this first verification is itself counted, leaving 1.
    QCOMPARE(restantes(QStringLiteral("47100200")), 1);
    // The employee lets the member in by hand; the reply is the log entry, marked manual, with the
    // staff user's name and the note.
    const Reply aMano = client_.post(QStringLiteral("/gimnasio/socios/") + semanal + QStringLiteral("/dejar-pasar"),
                                     {{QStringLiteral("nota"), QStringLiteral("Olvidó la llave")}}, employee_);
    QCOMPARE(aMano.status, 201);
    QVERIFY(aMano.json()[QLatin1String("manual")].toBool());
    QCOMPARE(aMano.json()[QLatin1String("usuario")][QLatin1String("name")].toString(),
             QStringLiteral("Lucía Fernández"));
    QCOMPARE(aMano.json()[QLatin1String("nota")].toString(), QStringLiteral("Olvidó la llave"));
    // The manual entry did not use up a check-in: the second kiosk visit still passes with 0 left,
    // and the third is rejected with sin_ingresos (-1).
    QCOMPARE(restantes(QStringLiteral("47100200")), 0);
    QCOMPARE(restantes(QStringLiteral("47100200")), -1);

    // Three in total.
    QVERIFY(!socioCon(QStringLiteral("47100300"), servicio(QStringLiteral("Bono 3 clases"), 3, QStringLiteral("total")))
                 .isEmpty());
    // A total of 3 gives 2, 1, 0 after each approved visit, then a rejection.
    QCOMPARE(restantes(QStringLiteral("47100300")), 2);
    QCOMPARE(restantes(QStringLiteral("47100300")), 1);
    QCOMPARE(restantes(QStringLiteral("47100300")), 0);
    QCOMPARE(restantes(QStringLiteral("47100300")), -1);

    // Letting in by hand is in the member's history, without a note when none.
    QCOMPARE(
        client_.post(QStringLiteral("/gimnasio/socios/") + semanal + QStringLiteral("/dejar-pasar"), {}, owner_).status,
        201);
    const QJsonArray historial
        = client_.get(QStringLiteral("/gimnasio/socios/") + semanal + QStringLiteral("/historial"), owner_)
              .json()[QLatin1String("data")]
              .toArray();
    // History is newest first: entry 0 is this note-less entry with an empty cambios object, and
    // entry 1 is the earlier one that kept its note.
    QCOMPARE(historial[0][QLatin1String("accion")].toString(), QStringLiteral("ingreso_manual"));
    QCOMPARE(historial[0][QLatin1String("cambios")].toObject(), QJsonObject());
    QCOMPARE(historial[1][QLatin1String("cambios")][QLatin1String("nota")].toString(),
             QStringLiteral("Olvidó la llave"));
}

// Only an administrator of the tablet's own gym can end a kiosk session, and repeated failures
// lock out exits on that tablet without stopping check-ins.
void TestDevServerIngresos::leavingNeedsAnAdministratorOfThatGym()
{
    // A fresh tablet keeps the failure count of this test apart from tablet_.
    const QString tablet = nuevaTablet();
    const auto salir = [&](const QString& email, const QString& password) {
        return kiosco("POST", QStringLiteral("/gimnasio/tablet/salir"),
                      {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}, tablet)
            .status;
    };
    const QString clave = QString::fromLatin1(kPassword);
    // Every kind of failure gives the same 422, whether the user is not an administrator, belongs
    // to another gym, gives a wrong password or does not exist.
    QCOMPARE(salir(kEmployee, clave), 422);  // not an administrator
    QCOMPARE(salir(kTwoGyms, clave), 422);  // administrator of another gym
    QCOMPARE(salir(kOwner, QStringLiteral("otra")), 422);
    QCOMPARE(salir(QStringLiteral("nadie@korvale.demo"), clave), 422);
    QCOMPARE(salir(kOwner, QStringLiteral("otra")), 422);
    // After five failures even the right credentials get 429.
    QCOMPARE(salir(kOwner, clave), 429);  // five failures: wait a minute
    // The lockout applies only to leaving; this tablet can still verify.
    QCOMPARE(verificar(tablet, QStringLiteral("40123456")).status, 200);  // the kiosk goes on

    // A second fresh tablet has no failures, so the owner can leave from it.
    const QString otra = nuevaTablet();
    // The email, with surrounding spaces and different capitals, must still match the owner's
    // account.
    QCOMPARE(kiosco("POST", QStringLiteral("/gimnasio/tablet/salir"),
                    {{QStringLiteral("email"), QStringLiteral(" DUENIO@korvale.demo ")},
                     {QStringLiteral("password"), clave}},
                    otra)
                 .status,
             200);
    // Its token is no longer valid.
    QCOMPARE(kiosco("GET", QStringLiteral("/gimnasio/tablet/marca"), {}, otra).status, 401);
}

// Counts how many verifications one tablet gets before the rate limit answers.
void TestDevServerIngresos::aBurstOfVerificationsIs429()
{
    const QString tablet = nuevaTablet();
    int aceptadas = 0;
    Reply ultima;
    // The assignment in the condition keeps the last reply; the loop stops at the first non-200 or
    // after 40 calls. If no limit ever hit, ultima would still be 200 and the check below would
    // fail.
    for (int i = 0; i < 40 && (ultima = verificar(tablet, QStringLiteral("30111999"))).status == 200; ++i) ++aceptadas;
    QCOMPARE(ultima.status, 429);
    // Exactly 30 calls pass and the 31st is refused.
    QCOMPARE(aceptadas, 30);
    // The limit is per tablet: tablet_ is still served right after.
    QCOMPARE(verificar(tablet_, QStringLiteral("30111999")).status, 200);  // another tablet is not held back
}

// Recounts today's log on the client and checks that the server's summary matches, then checks the
// other filters, another day's log and bad query values.
void TestDevServerIngresos::logFiltersAndCounts()
{
    const QJsonObject todos = client_.get(QStringLiteral("/gimnasio/ingresos?filtro=todos"), employee_).json();
    const QJsonArray data = todos[QLatin1String("data")].toArray();
    int aprobados = 0, rechazados = 0, manuales = 0;
    bool conNota = false, sinMiembro = false;
    for (const QJsonValue& i : data) {
        const bool manual = i[QLatin1String("manual")].toBool();
        // Manual entries are counted apart: a manual entry counts only as manual, never as
        // approved, while any entry that is not approved counts as rejected.
        manuales += manual;
        aprobados += i[QLatin1String("aprobado")].toBool() && !manual;
        rechazados += !i[QLatin1String("aprobado")].toBool();
        // At least one manual entry must carry both a note and the name of the user who made it,
        // like the one from limitsPerWeekAndInTotal.
        conNota = conNota
            || (manual && !i[QLatin1String("nota")].toString().isEmpty()
                && !i[QLatin1String("usuario")][QLatin1String("name")].toString().isEmpty());
        // The unknown-DNI check-ins give entries with a null cliente.
        sinMiembro = sinMiembro || i[QLatin1String("cliente")].isNull();
    }
    const QJsonObject resumen = todos[QLatin1String("resumen")].toObject();
    QCOMPARE(resumen[QLatin1String("aprobados")].toInt(), aprobados);
    QCOMPARE(resumen[QLatin1String("rechazados")].toInt(), rechazados);
    QCOMPARE(resumen[QLatin1String("manuales")].toInt(), manuales);
    // The counts are only worth checking if the log has approved and rejected entries, a noted
    // manual one and one with no member.
    QVERIFY(aprobados > 0 && rechazados > 0 && conNota && sinMiembro);

    for (const QJsonValue& i : client_.get(QStringLiteral("/gimnasio/ingresos?filtro=rechazados"), employee_)
                                   .json()[QLatin1String("data")]
                                   .toArray())
        QVERIFY(!i[QLatin1String("aprobado")].toBool());
    // The avisos filter keeps only approved entries with a health alert or an expired certificate,
    // and it must not be empty after verificationRules.
    const QJsonArray avisos = client_.get(QStringLiteral("/gimnasio/ingresos?filtro=avisos"), employee_)
                                  .json()[QLatin1String("data")]
                                  .toArray();
    QVERIFY(!avisos.isEmpty());
    for (const QJsonValue& i : avisos)
        QVERIFY(i[QLatin1String("aprobado")].toBool()
                && (i[QLatin1String("alerta_salud")].toBool() || i[QLatin1String("apto_vencido")].toBool()));

    // A past day: its own check-ins and counts.
    const QDate hoy = QDate::fromString(todos[QLatin1String("fecha")].toString(), Qt::ISODate);
    const QString ayer = hoy.addDays(-1).toString(Qt::ISODate);
    const QJsonObject pasado
        = client_.get(QStringLiteral("/gimnasio/ingresos?filtro=todos&fecha=") + ayer, employee_).json();
    QCOMPARE(pasado[QLatin1String("fecha")].toString(), ayer);
    QVERIFY(!pasado[QLatin1String("data")].toArray().isEmpty());
    bool rechazoPasado = false, manualPasado = false;
    for (const QJsonValue& i : pasado[QLatin1String("data")].toArray()) {
        // No entry from yesterday may appear in today's list, compared by id.
        QVERIFY(!idsOf(data).contains(i[QLatin1String("id")].toString()));
        rechazoPasado = rechazoPasado || !i[QLatin1String("aprobado")].toBool();
        manualPasado = manualPasado || i[QLatin1String("manual")].toBool();
    }
    // The day before must hold at least one rejection and one manual entry of its own.
    QVERIFY(rechazoPasado && manualPasado);
    // Only ISO dates are accepted; a day/month/year date is 422, and so is an unknown filter name.
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/ingresos?fecha=10/03/2025"), employee_).status, 422);
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/ingresos?filtro=otros"), employee_).status, 422);
}

// Walks the first three pages of one member's check-ins and checks that each page reports its own
// number, is not empty and repeats no id from an earlier page.
void TestDevServerIngresos::memberCheckInsComeInPages()
{
    const QString path
        = QStringLiteral("/gimnasio/socios/") + socioId(QStringLiteral("40123456")) + QStringLiteral("/ingresos");
    const QJsonObject primera = client_.get(path + QStringLiteral("?page=1"), employee_).json();
    // At least three pages are needed for the loop below to read existing pages.
    QVERIFY(primera[QLatin1String("last_page")].toInt() >= 3);
    QStringList vistos = idsOf(primera[QLatin1String("data")].toArray());
    for (int page = 2; page <= 3; ++page) {
        const QJsonObject pagina = client_.get(path + QStringLiteral("?page=%1").arg(page), employee_).json();
        QCOMPARE(pagina[QLatin1String("current_page")].toInt(), page);
        const QStringList ids = idsOf(pagina[QLatin1String("data")].toArray());
        QVERIFY(!ids.isEmpty());
        for (const QString& id : ids) QVERIFY(!vistos.contains(id));
        vistos += ids;
    }
}

// The employee can read the check-in settings but only the owner can change them, and a change
// takes effect at once for expirations and verification.
void TestDevServerIngresos::configurationIsTheOwners()
{
    const QJsonObject config = client_.get(QStringLiteral("/gimnasio/configuracion"), employee_).json();
    // The expected starting values, 3 grace days and 5 warning days, assume no earlier test
    // changed the settings.
    QCOMPARE(config[QLatin1String("tolerancia_dias")].toInt(), 3);
    QCOMPARE(config[QLatin1String("aviso_dias")].toInt(), 5);
    const QJsonObject cambio{{QStringLiteral("tolerancia_dias"), 0},
                             {QStringLiteral("aviso_dias"), 10},
                             {QStringLiteral("avisos_whatsapp"), true}};
    QCOMPARE(client_.put(QStringLiteral("/gimnasio/configuracion"), cambio, employee_).status, 403);
    QJsonObject invalida = cambio;
    invalida.insert(QStringLiteral("aviso_dias"), -1);
    // A negative warning-day count is refused, and the owner's valid change is then saved as sent.
    QCOMPARE(client_.put(QStringLiteral("/gimnasio/configuracion"), invalida, owner_).status, 422);
    QCOMPARE(client_.put(QStringLiteral("/gimnasio/configuracion"), cambio, owner_).status, 200);
    // The stored settings must equal the sent object exactly, with no other fields in it.
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/configuracion"), employee_).json(), cambio);
    // The expirations use it at once.
    QCOMPARE(client_.get(QStringLiteral("/gimnasio/vencimientos"), employee_)
                 .json()[QLatin1String("resumen")][QLatin1String("aviso_dias")]
                 .toInt(),
             10);
    // Sabrina expired two days ago: with no grace days she no longer enters.
    QCOMPARE(verificar(tablet_, QStringLiteral("37890123")).json()[QLatin1String("motivo")].toString(),
             QStringLiteral("vencida"));
    // The newest audit entry for the settings must show aviso_dias after the change as 10.
    const QJsonObject entrada = client_.get(QStringLiteral("/gimnasio/auditoria?entidad=configuracion"), owner_)
                                    .json()[QLatin1String("data")][0]
                                    .toObject();
    QCOMPARE(entrada[QLatin1String("cambios")][QLatin1String("aviso_dias")][QLatin1String("despues")].toInt(), 10);
}

// The second gym connects WhatsApp through a local signup page opened with no token, using a
// one-time ticket from the link's query.
void TestDevServerIngresos::whatsappConnectsThroughTheDemoPage()
{
    // The first gym already has WhatsApp on and the second does not, so the later change can be
    // seen.
    QVERIFY(client_.get(QStringLiteral("/tenant/whatsapp"), owner_).json()[QLatin1String("whatsapp_enabled")].toBool());
    QVERIFY(!client_.get(QStringLiteral("/tenant/whatsapp"), norteOwner_)
                 .json()[QLatin1String("whatsapp_enabled")]
                 .toBool());
    // An employee cannot ask for a signup link; the second gym's owner can, and it points at the
    // local server.
    QCOMPARE(client_.post(QStringLiteral("/tenant/whatsapp/embedded-signup-link"), {}, employee_).status, 403);
    const Reply enlace = client_.post(QStringLiteral("/tenant/whatsapp/embedded-signup-link"), {}, norteOwner_);
    QCOMPARE(enlace.status, 200);
    const QUrl url(enlace.json()[QLatin1String("url")].toString());
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));

    Client navegador;  // what the browser does: no token
    // The page is fetched with its path and its encoded query, as a browser opening the link
    // would.
    navegador.setBase(QUrl(url.toString(QUrl::RemovePath | QUrl::RemoveQuery)));
    const Reply pagina = navegador.get(url.path() + QLatin1Char('?') + url.query(QUrl::FullyEncoded));
    QCOMPARE(pagina.status, 200);
    QVERIFY(pagina.body.contains("Fuerza Norte"));
    // The ticket is read back from the link and sent again as a form field, percent-encoded.
    const QByteArray form
        = "ticket=" + QUrl::toPercentEncoding(QUrlQuery(url).queryItemValue(QStringLiteral("ticket")));
    const QByteArray formType = "application/x-www-form-urlencoded";
    QCOMPARE(navegador.sendRaw("POST", url.path(), form, formType).status, 200);
    QVERIFY(client_.get(QStringLiteral("/tenant/whatsapp"), norteOwner_)
                .json()[QLatin1String("whatsapp_enabled")]
                .toBool());
    // The ticket works only once: sending the same form again gives 422.
    QCOMPARE(navegador.sendRaw("POST", url.path(), form, formType).status, 422);  // a ticket serves once
}

QTEST_GUILESS_MAIN(TestDevServerIngresos)
#include "test_devserver_ingresos.moc"
