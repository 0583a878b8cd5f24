// The demo server's card terminals over HTTP: the account link, terminals and
// their integrated mode, payment intents by the amount's centavos, the
// charges list, and a sale paid with a charge (once only).
#include "devserver_client.h"

#include <algorithm>

using namespace devserver_test;

namespace {

constexpr int kStepMs = 500;  // --point-step-ms: an approved charge takes three steps

// Base path of the intent endpoints; reading and cancelling an intent append "/" and the id that
// start() returned.
const QString kIntents = QStringLiteral("/tenant/mercadopago/payment-intent");

// Marks the states where follow() stops polling; OPEN, ON_TERMINAL and PROCESSING keep it waiting.
bool isFinal(const QString& status)
{
    return status == QLatin1String("FINISHED") || status == QLatin1String("REJECTED")
        || status == QLatin1String("CANCELED");
}

}  // namespace

// Drives one demo server over HTTP through Client. QtTest runs the slots in declaration order on
// that single server, so whatever one slot leaves behind is what the next one sees: busy or freed
// terminals, charges in the list, the account link.
class TestDevServerPoint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void statusAndTerminalsOfEachGym();
    void activationTakesEffectAfterTheRestart();
    void intentsMoveByTheAmountsCentavos();
    void chargesListFiltersAndPages_data();
    void chargesListFiltersAndPages();
    void aSaleTakesAnApprovedChargeOnce();
    void intentsOfAnotherGymAreNeverVisible();
    void connectThroughTheBrowserAndDisconnect();

private:
    // Creates an intent for monto on a terminal and returns its id, or an empty string when the
    // reply is not 201, so callers test with isEmpty.
    QString start(const QString& token, const QString& terminal, qint64 monto);
    QString status(const QString& token, const QString& id);
    // Polls until the intent ends; returns the distinct states seen, in order.
    QStringList follow(const QString& token, const QString& id);
    // Posts a one-item card sale of atlasArticle_ that pays with the charge mpOrderId. A non-empty
    // id is sent as the sale's own id, so calling again with the same id replays that sale instead
    // of making a new one.
    Reply sell(const QString& token, const QString& mpOrderId, const QString& id = {});
    // Reads one counter under "hoy" of the sales statistics, always as the owner, so the figures
    // are Atlas's.
    qint64 today(const QString& key);

    std::unique_ptr<ServerProcess> server_;
    Client client_;
    // Bearer tokens: owner_ and employee_ belong to Atlas, and norte_ is the two-gym user logged
    // into Fuerza Norte.
    QString owner_, employee_, norte_;
    QStringList terminals_;  // Atlas's integrated terminals
    // Id of the first article Atlas lists; sell() uses it for every sale.
    QString atlasArticle_;
};

// Starts the server with a short terminal step and logs in the three users. It also records
// Atlas's integrated terminals and an article, because later slots index terminals_[0] and [1] and
// use atlasArticle_ without checking them again.
void TestDevServerPoint::initTestCase()
{
    server_ = std::make_unique<ServerProcess>(QStringList{QStringLiteral("--point-step-ms"), QString::number(kStepMs)});
    // On failure, the message shows the server's start line.
    QVERIFY2(server_->base().isValid(), qPrintable(server_->startLine()));
    client_.setBase(server_->base());
    owner_ = client_.tokenOf(kOwner);
    employee_ = client_.tokenOf(kEmployee);
    // The tenant id is looked up by name so that the token is bound to Fuerza Norte rather than to
    // the user's other gym.
    norte_ = client_.tokenOf(kTwoGyms, client_.tenantId(kTwoGyms, QStringLiteral("Fuerza Norte")));
    for (const QJsonValue& device :
         client_.get(QStringLiteral("/tenant/mercadopago/devices"), owner_).json()[QLatin1String("devices")].toArray())
        terminals_.append(device[QLatin1String("id")].toString());
    atlasArticle_ = client_.get(QStringLiteral("/articulos"), owner_)
                        .json()[QLatin1String("data")][0][QLatin1String("id")]
                        .toString();
    // Two terminals are needed because a terminal takes one intent at a time, and the intent tests
    // keep one intent waiting on each terminal while the other runs.
    QVERIFY(!norte_.isEmpty() && terminals_.size() == 2 && !atlasArticle_.isEmpty());
}

QString TestDevServerPoint::start(const QString& token, const QString& terminal, qint64 monto)
{
    const Reply created
        = client_.post(kIntents, {{QStringLiteral("device_id"), terminal}, {QStringLiteral("monto"), monto}}, token);
    // A refused create (409 busy, 422 invalid) comes back as an empty id instead of failing here,
    // so each test decides what that means.
    if (created.status != 201) return {};
    return created.json()[QLatin1String("payment_intent_id")].toString();
}

QString TestDevServerPoint::status(const QString& token, const QString& id)
{
    return client_.get(kIntents + QLatin1Char('/') + id, token).json()[QLatin1String("status")].toString();
}

QStringList TestDevServerPoint::follow(const QString& token, const QString& id)
{
    QStringList seen;
    // A state is appended only when it differs from the last one, so repeated polls collapse. For
    // example, OPEN, OPEN, ON_TERMINAL, FINISHED is stored as OPEN, ON_TERMINAL, FINISHED.
    const auto poll = [&] {
        const QString now = status(token, id);
        if (seen.isEmpty() || seen.last() != now) seen.append(now);
        return isFinal(now);
    };
    // With kStepMs = 500 the wait is 20 × 500 + 10000 = 20000 ms. On timeout the marker becomes
    // the last entry, so a QCOMPARE on last() fails and shows it.
    if (!QTest::qWaitFor(poll, 20 * kStepMs + 10000)) seen.append(QStringLiteral("(sin terminar)"));
    return seen;
}

Reply TestDevServerPoint::sell(const QString& token, const QString& mpOrderId, const QString& id)
{
    // device_id is the fixed label "point-1", which cannot match the terminal pattern checked
    // below; the sale names its charge only through mp_order_id.
    QJsonObject body{
        {QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
        {QStringLiteral("forma_pago"), QStringLiteral("tarjeta")},
        {QStringLiteral("device_id"), QStringLiteral("point-1")},
        {QStringLiteral("mp_order_id"), mpOrderId},
        {QStringLiteral("items"),
         QJsonArray{QJsonObject{{QStringLiteral("articulo_id"), atlasArticle_}, {QStringLiteral("cantidad"), 1}}}}};
    // Without an id, each call is a separate sale. aSaleTakesAnApprovedChargeOnce relies on this
    // to try a second sale on a charge that is already taken.
    if (!id.isEmpty()) body.insert(QStringLiteral("id"), id);
    return client_.post(QStringLiteral("/ventas"), body, token);
}

qint64 TestDevServerPoint::today(const QString& key)
{
    return client_.get(QStringLiteral("/ventas/estadisticas"), owner_).json()[QLatin1String("hoy")][key].toInteger();
}

// Atlas starts linked, with two integrated terminals in PDV mode and one other device. Fuerza
// Norte has no integrated terminal and one other device.
void TestDevServerPoint::statusAndTerminalsOfEachGym()
{
    QCOMPARE(client_.get(QStringLiteral("/tenant/mercadopago/status"), owner_).json()[QLatin1String("connected")],
             QJsonValue(true));
    const QJsonObject atlas = client_.get(QStringLiteral("/tenant/mercadopago/devices"), owner_).json();
    // Each id must be uppercase letters and digits in three groups, joined first by "_" and then
    // by "__"; for example "AB12_CD__34" matches.
    const QRegularExpression realistic(QStringLiteral("^[A-Z0-9]+_[A-Z0-9]+__[A-Z0-9]+$"));
    for (const QString& id : std::as_const(terminals_)) QVERIFY2(realistic.match(id).hasMatch(), qPrintable(id));
    QCOMPARE(atlas[QLatin1String("devices")][0][QLatin1String("operating_mode")].toString(), QStringLiteral("PDV"));
    QCOMPARE(atlas[QLatin1String("otros_dispositivos")].toArray().size(), 1);
    const QJsonObject norte = client_.get(QStringLiteral("/tenant/mercadopago/devices"), norte_).json();
    QVERIFY(norte[QLatin1String("devices")].toArray().isEmpty());
    QCOMPARE(norte[QLatin1String("otros_dispositivos")].toArray().size(), 1);
}

void TestDevServerPoint::activationTakesEffectAfterTheRestart()
{
    const QString devices = QStringLiteral("/tenant/mercadopago/devices");
    const QString terminal
        = client_.get(devices, norte_).json()[QLatin1String("otros_dispositivos")][0][QLatin1String("id")].toString();
    // The id comes back from the server as is, so it is percent-encoded before it goes into the
    // path.
    const QString path = devices + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(terminal))
        + QStringLiteral("/modo-integrado");
    // Only the owner activates; an unknown terminal is not found.
    const QString atlasOther
        = client_.get(devices, owner_).json()[QLatin1String("otros_dispositivos")][0][QLatin1String("id")].toString();
    // The employee is refused even on a device of its own gym, so the 403 comes from the role and
    // not from ownership.
    QCOMPARE(
        client_.post(devices + QLatin1Char('/') + atlasOther + QStringLiteral("/modo-integrado"), {}, employee_).status,
        403);
    QCOMPARE(client_.post(devices + QStringLiteral("/NO_EXISTE__1/modo-integrado"), {}, norte_).status, 404);
    // To Atlas's owner, Norte's terminal answers 404, the same as an id that does not exist.
    QCOMPARE(client_.post(path, {}, owner_).status, 404);  // another gym's terminal

    // After activation the terminal stays in otros_dispositivos with reinicio_pendiente set. Until
    // the restart ends it is not integrated, and intents on it are refused with 422.
    QCOMPARE(client_.post(path, {}, norte_).status, 200);
    // Right after, the terminal is restarting: not ready yet.
    const QJsonObject restarting = client_.get(devices, norte_).json();
    QVERIFY(restarting[QLatin1String("devices")].toArray().isEmpty());
    QCOMPARE(restarting[QLatin1String("otros_dispositivos")][0][QLatin1String("reinicio_pendiente")], QJsonValue(true));
    QCOMPARE(client_.post(kIntents, {{QStringLiteral("device_id"), terminal}, {QStringLiteral("monto"), 10000}}, norte_)
                 .status,
             422);
    // Waits up to 10 × 500 + 10000 = 15000 ms for the terminal to show up as Norte's first
    // integrated device.
    QTRY_COMPARE_WITH_TIMEOUT(
        client_.get(devices, norte_).json()[QLatin1String("devices")][0][QLatin1String("id")].toString(), terminal,
        10 * kStepMs + 10000);
    QVERIFY(client_.get(devices, norte_).json()[QLatin1String("otros_dispositivos")].toArray().isEmpty());
}

void TestDevServerPoint::intentsMoveByTheAmountsCentavos()
{
    const QString t1 = terminals_[0], t2 = terminals_[1];

    // ,99 never pays; meanwhile an ordinary amount goes all the way.
    const QString neverPays = start(owner_, t1, 250099);
    // 250000 ends in 00, an ordinary amount. It runs on t2 so that t1 stays held by the intent
    // that never pays.
    const QString approved = start(owner_, t2, 250000);
    QVERIFY(!neverPays.isEmpty() && !approved.isEmpty());
    const QStringList steps = follow(owner_, approved);
    QCOMPARE(steps.last(), QStringLiteral("FINISHED"));
    const QStringList order{QStringLiteral("OPEN"), QStringLiteral("ON_TERMINAL"), QStringLiteral("PROCESSING"),
                            QStringLiteral("FINISHED")};
    // Each pair of consecutive seen states must move forward in the order, so a state may be
    // skipped between polls (OPEN then PROCESSING passes) but never repeated out of order. A later
    // unknown state gives indexOf -1 and fails.
    for (int i = 1; i < steps.size(); ++i)
        QVERIFY2(order.indexOf(steps[i - 1]) < order.indexOf(steps[i]), qPrintable(steps.join(QLatin1Char(' '))));
    // The never-paying intent still holds t1 after the other one finished, which is why the next
    // create on t1 gets 409.
    QCOMPARE(status(owner_, neverPays), QStringLiteral("ON_TERMINAL"));
    // One intent at a time per terminal.
    QCOMPARE(
        client_.post(kIntents, {{QStringLiteral("device_id"), t1}, {QStringLiteral("monto"), 1000}}, owner_).status,
        409);
    // A cancel that names the other terminal is refused with 422 and leaves the intent waiting;
    // the cancel with t1 below succeeds.
    QCOMPARE(client_.del(kIntents + QLatin1Char('/') + neverPays, {{QStringLiteral("device_id"), t2}}, owner_).status,
             422);
    const Reply cancelled
        = client_.del(kIntents + QLatin1Char('/') + neverPays, {{QStringLiteral("device_id"), t1}}, owner_);
    QCOMPARE(cancelled.status, 200);
    QCOMPARE(cancelled.json()[QLatin1String("status")].toString(), QStringLiteral("CANCELED"));
    QCOMPARE(status(owner_, neverPays), QStringLiteral("CANCELED"));
    QCOMPARE(client_.del(kIntents + QLatin1Char('/') + approved, {{QStringLiteral("device_id"), t2}}, owner_).status,
             409);  // finished: nothing to cancel

    // ,77 pays just as the cancel arrives; ,13 is declined.
    const QString paysOnCancel = start(owner_, t1, 250077);
    const QString declined = start(owner_, t2, 250013);
    QCOMPARE(follow(owner_, declined).last(), QStringLiteral("REJECTED"));
    // The declined intent has ended on t2 while this one still waits on t1, so the cancel below
    // lands on ON_TERMINAL.
    QCOMPARE(status(owner_, paysOnCancel), QStringLiteral("ON_TERMINAL"));
    const Reply late
        = client_.del(kIntents + QLatin1Char('/') + paysOnCancel, {{QStringLiteral("device_id"), t1}}, owner_);
    // The cancel loses the race. It answers 409 and reports the final FINISHED, and the list below
    // shows the charge as aprobado.
    QCOMPARE(late.status, 409);
    QCOMPARE(late.json()[QLatin1String("status")].toString(), QStringLiteral("FINISHED"));
    QCOMPARE(status(owner_, paysOnCancel), QStringLiteral("FINISHED"));

    // Every intent is a charge in the list.
    QHash<QString, QString> estados;
    // Maps each listed charge id to its estado. A charge's id is the intent id that start()
    // returned, so the four intents of this slot are looked up directly.
    for (const QJsonValue& row : client_.get(QStringLiteral("/tenant/mercadopago/cobros?per_page=10"), owner_)
                                     .json()[QLatin1String("data")]
                                     .toArray())
        estados.insert(row[QLatin1String("id")].toString(), row[QLatin1String("estado")].toString());
    QCOMPARE(estados.value(approved), QStringLiteral("aprobado"));
    QCOMPARE(estados.value(neverPays), QStringLiteral("cancelado"));
    QCOMPARE(estados.value(paysOnCancel), QStringLiteral("aprobado"));
    QCOMPARE(estados.value(declined), QStringLiteral("rechazado"));

    // Amount and terminal are checked.
    QCOMPARE(client_.post(kIntents, {{QStringLiteral("device_id"), t1}, {QStringLiteral("monto"), 50}}, owner_).status,
             422);
    // Atlas's non-integrated device is refused, and the error names the device_id field.
    const QString notIntegrated = client_.get(QStringLiteral("/tenant/mercadopago/devices"), owner_)
                                      .json()[QLatin1String("otros_dispositivos")][0][QLatin1String("id")]
                                      .toString();
    const Reply refused = client_.post(
        kIntents, {{QStringLiteral("device_id"), notIntegrated}, {QStringLiteral("monto"), 1000}}, owner_);
    QCOMPARE(refused.status, 422);
    QVERIFY(refused.json()[QLatin1String("errors")].toObject().contains(QLatin1String("device_id")));
}

// One row per estado filter and one for sin_venta=1. The estado column is the value every returned
// row must carry, so every sin_venta row must also be aprobado.
void TestDevServerPoint::chargesListFiltersAndPages_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("estado");  // every row's, or "" for any
    // When true, every row's venta must be null.
    QTest::addColumn<bool>("sinVenta");
    for (const char* estado : {"aprobado", "rechazado", "cancelado", "devuelto"})
        QTest::newRow(estado) << QStringLiteral("estado=%1").arg(QLatin1String(estado)) << QString::fromLatin1(estado)
                              << false;
    QTest::newRow("sin venta") << QStringLiteral("sin_venta=1") << QStringLiteral("aprobado") << true;
}

void TestDevServerPoint::chargesListFiltersAndPages()
{
    QFETCH(QString, query);
    QFETCH(QString, estado);
    QFETCH(bool, sinVenta);

    // The seeded month has at least one charge of each kind.
    const Reply reply = client_.get(QStringLiteral("/tenant/mercadopago/cobros?per_page=200&") + query, owner_);
    QCOMPARE(reply.status, 200);
    const QJsonArray rows = reply.json()[QLatin1String("data")].toArray();
    QVERIFY(!rows.isEmpty());
    for (const QJsonValue& row : rows) {
        QCOMPARE(row[QLatin1String("estado")].toString(), estado);
        QVERIFY(row[QLatin1String("monto")].toInteger() > 0);
        QVERIFY(!row[QLatin1String("terminal_id")].toString().isEmpty());
        QVERIFY(!row[QLatin1String("created_at")].toString().isEmpty());
        if (sinVenta) QVERIFY(row[QLatin1String("venta")].isNull());
        // A refunded charge must point at an annulled sale.
        if (estado == QLatin1String("devuelto"))
            QCOMPARE(row[QLatin1String("venta")][QLatin1String("estado")].toString(), QStringLiteral("anulada"));
    }
    // Only the plain aprobado filter must include a charge already taken by a numbered sale; the
    // sin_venta row excludes those.
    if (estado == QLatin1String("aprobado") && !sinVenta) {
        const auto withSale = std::count_if(rows.begin(), rows.end(), [](const QJsonValue& row) {
            return row[QLatin1String("venta")][QLatin1String("numero")].toInteger() > 0;
        });
        QVERIFY(withSale > 0);
    }

    // Pages of the whole list.
    const QJsonObject all = client_.get(QStringLiteral("/tenant/mercadopago/cobros?per_page=200"), owner_).json();
    const QJsonObject second
        = client_.get(QStringLiteral("/tenant/mercadopago/cobros?per_page=5&page=2"), owner_).json();
    QCOMPARE(second[QLatin1String("current_page")].toInt(), 2);
    QCOMPARE(second[QLatin1String("total")], all[QLatin1String("total")]);
    QCOMPARE(second[QLatin1String("data")][0], all[QLatin1String("data")][5]);
    // An unknown estado value is refused with 422 instead of returning an empty list.
    QCOMPARE(client_.get(QStringLiteral("/tenant/mercadopago/cobros?estado=otro"), owner_).status, 422);
}

// Follows the day's counters. An approved charge without a sale adds to the sin_registrar total;
// once a sale takes the charge, the amount moves to the main total; annulling the sale takes it
// back out.
void TestDevServerPoint::aSaleTakesAnApprovedChargeOnce()
{
    const qint64 pointBefore = today(QStringLiteral("mercado_pago"));
    const qint64 unrecordedBefore = today(QStringLiteral("mercado_pago_sin_registrar"));
    // 39900 ends in 00, so this charge is approved.
    const QString charge = start(owner_, terminals_[0], 39900);
    QCOMPARE(follow(owner_, charge).last(), QStringLiteral("FINISHED"));
    QCOMPARE(today(QStringLiteral("mercado_pago_sin_registrar")), unrecordedBefore + 39900);
    // Only a count above zero is checked, because earlier slots already left approved charges
    // without a sale today.
    QCOMPARE(today(QStringLiteral("mercado_pago_sin_registrar_cantidad")) > 0, true);

    const QString ventaId = newId();
    const Reply sale = sell(owner_, charge, ventaId);
    QCOMPARE(sale.status, 201);
    QCOMPARE(sale.json()[QLatin1String("point_cobro")][QLatin1String("estado")].toString(), QStringLiteral("aprobado"));
    QCOMPARE(client_.get(QStringLiteral("/ventas/") + ventaId, owner_)
                 .json()[QLatin1String("point_cobro")][QLatin1String("id")]
                 .toString(),
             charge);
    QCOMPARE(today(QStringLiteral("mercado_pago")), pointBefore + 39900);
    QCOMPARE(today(QStringLiteral("mercado_pago_sin_registrar")), unrecordedBefore);

    // The replay of that sale is the same sale; any other sale is refused.
    QCOMPARE(sell(owner_, charge, ventaId).status, 200);
    const Reply second = sell(owner_, charge);
    QCOMPARE(second.status, 422);
    QVERIFY(second.json()[QLatin1String("errors")].toObject().contains(QLatin1String("mp_order_id")));
    // The refusal message carries the number of the sale that already holds the charge.
    QVERIFY(second.json()[QLatin1String("message")].toString().contains(
        QString::number(sale.json()[QLatin1String("numero")].toInteger())));
    // Not an approved charge of this gym: refused too.
    const QString declined = start(owner_, terminals_[1], 39913);
    QCOMPARE(follow(owner_, declined).last(), QStringLiteral("REJECTED"));
    QCOMPARE(sell(owner_, declined).status, 422);
    // A fresh id names no charge at all.
    QCOMPARE(sell(owner_, newId()).status, 422);

    // Annulling the sale refunds its charge.
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/%1/anular").arg(ventaId),
                       {{QStringLiteral("motivo"), QStringLiteral("Se cobró dos veces")}}, owner_)
                 .json()[QLatin1String("point_cobro")][QLatin1String("estado")]
                 .toString(),
             QStringLiteral("devuelto"));
    // Only the main counter is checked after the refund; it falls back to pointBefore.
    QCOMPARE(today(QStringLiteral("mercado_pago")), pointBefore);
}

void TestDevServerPoint::intentsOfAnotherGymAreNeverVisible()
{
    // 12000 ends in 00, so this charge is approved on Atlas's second terminal.
    const QString charge = start(owner_, terminals_[1], 12000);
    QCOMPARE(follow(owner_, charge).last(), QStringLiteral("FINISHED"));
    // For Norte, Atlas's intent looks like one that does not exist: 404 on read and on cancel, and
    // it is absent from Norte's list.
    QCOMPARE(client_.get(kIntents + QLatin1Char('/') + charge, norte_).status, 404);
    QCOMPARE(client_.del(kIntents + QLatin1Char('/') + charge, {{QStringLiteral("device_id"), terminals_[1]}}, norte_)
                 .status,
             404);
    QVERIFY(!idsOf(client_.get(QStringLiteral("/tenant/mercadopago/cobros?per_page=200"), norte_)
                       .json()[QLatin1String("data")]
                       .toArray())
                 .contains(charge));
    // Nor can another gym's sale take it.
    const QString norteArticle = client_.get(QStringLiteral("/articulos"), norte_)
                                     .json()[QLatin1String("data")][0][QLatin1String("id")]
                                     .toString();
    const Reply theirs = client_.post(
        QStringLiteral("/ventas"),
        {{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
         {QStringLiteral("forma_pago"), QStringLiteral("tarjeta")},
         {QStringLiteral("device_id"), QStringLiteral("norte-1")},
         {QStringLiteral("mp_order_id"), charge},
         {QStringLiteral("items"),
          QJsonArray{QJsonObject{{QStringLiteral("articulo_id"), norteArticle}, {QStringLiteral("cantidad"), 1}}}}},
        norte_);
    QCOMPARE(theirs.status, 422);
    // Atlas can still sell with the charge afterwards, so Norte's refused sale left the charge
    // untaken.
    QCOMPARE(sell(owner_, charge).status, 201);
}

// Runs the link flow the way a browser would. The connect reply gives a local authorisation URL;
// the test fetches its page, then posts back the URL's state with decision=autorizar.
void TestDevServerPoint::connectThroughTheBrowserAndDisconnect()
{
    const QString statusPath = QStringLiteral("/tenant/mercadopago/status");
    QCOMPARE(client_.post(QStringLiteral("/tenant/mercadopago/connect"), {}, employee_).status, 403);
    QCOMPARE(client_.post(QStringLiteral("/tenant/mercadopago/disconnect"), {}, employee_).status, 403);

    QCOMPARE(client_.post(QStringLiteral("/tenant/mercadopago/disconnect"), {}, owner_).status, 200);
    QCOMPARE(client_.get(statusPath, owner_).json()[QLatin1String("connected")], QJsonValue(false));
    // While unlinked, both the device list and intent creation answer 422.
    QCOMPARE(client_.get(QStringLiteral("/tenant/mercadopago/devices"), owner_).status, 422);
    QCOMPARE(
        client_.post(kIntents, {{QStringLiteral("device_id"), terminals_[0]}, {QStringLiteral("monto"), 1000}}, owner_)
            .status,
        422);

    const Reply connect = client_.post(QStringLiteral("/tenant/mercadopago/connect"), {}, owner_);
    QCOMPARE(connect.status, 200);
    const QUrl url(connect.json()[QLatin1String("authorization_url")].toString());
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    Client browser;
    browser.setBase(url);
    const Reply page = browser.get(QString());
    QCOMPARE(page.status, 200);
    QVERIFY(QString::fromUtf8(page.body).contains(QLatin1String("Gimnasio Atlas")));
    // The state is decoded from the URL and then re-encoded for the form body, so characters such
    // as "+" or "&" survive the trip.
    const QString state = QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    const QByteArray form = "state=" + QUrl::toPercentEncoding(state) + "&decision=autorizar";
    // The form goes to the same URL without its query; state travels only in the body.
    browser.setBase(QUrl(url.toString(QUrl::RemoveQuery)));
    QCOMPARE(browser.sendRaw("POST", QString(), form, "application/x-www-form-urlencoded").status, 200);
    QCOMPARE(client_.get(statusPath, owner_).json()[QLatin1String("connected")], QJsonValue(true));
    // Relinking brings back both integrated terminals.
    QCOMPARE(client_.get(QStringLiteral("/tenant/mercadopago/devices"), owner_)
                 .json()[QLatin1String("devices")]
                 .toArray()
                 .size(),
             2);
    // The authorisation link serves once.
    QCOMPARE(browser.sendRaw("POST", QString(), form, "application/x-www-form-urlencoded").status, 422);
}

// Builds a main with a QCoreApplication that runs this object's slots.
QTEST_GUILESS_MAIN(TestDevServerPoint)
#include "test_devserver_point.moc"
