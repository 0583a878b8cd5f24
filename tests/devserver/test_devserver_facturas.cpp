// The demo server's tax authority over HTTP: the invoicing state, the voucher
// a sale gets by issuer and customer, numbering, amounts, the QR text,
// rejection and retry, the unreachable authority, the public link.
#include "devserver_client.h"

#include <QTimeZone>

using namespace devserver_test;

namespace {

// Issuer CUIT that the server must report for Gimnasio Atlas, both in /arca/estado and inside each
// decoded QR payload.
const QString kAtlasCuit = QStringLiteral("20287654325");
// Issuer CUIT expected for Fuerza Norte; the QR check compares it as a number through toLongLong,
// so it must stay all digits.
const QString kNorteCuit = QStringLiteral("27312345671");

// Builds one sale item as the /ventas body expects it: an article id and a whole quantity.
QJsonObject line(const QString& articuloId, int cantidad)
{
    return QJsonObject{{QStringLiteral("articulo_id"), articuloId}, {QStringLiteral("cantidad"), cantidad}};
}

// Voucher dates are compared against the calendar day in Buenos Aires, not the machine's local
// day. For example, 01:30 UTC is still the previous day there, so using the UTC date would fail
// near midnight.
QDate todayInArgentina()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("America/Argentina/Buenos_Aires")).date();
}

// Turns a QR address back into the voucher data it carries: the text after the fixed prefix is
// base64 for a JSON object. A wrong prefix gives an empty object, and so does a payload that is
// not valid JSON, so the field comparisons that follow fail instead of crashing.
QJsonObject decodedQr(const QString& qrUrl)
{
    const QString prefix = QStringLiteral("https://www.afip.gob.ar/fe/qr/?p=");
    if (!qrUrl.startsWith(prefix)) return {};
    return QJsonDocument::fromJson(QByteArray::fromBase64(qrUrl.mid(prefix.size()).toLatin1())).object();
}

}  // namespace

// Qt runs these private slots in the order they are declared, and every slot except the last talks
// to the single server started in initTestCase, so vouchers and numbers build up from one slot to
// the next.
class TestDevServerFacturas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void seedHasVouchersInEveryState();
    void estadoDescribesTheIssuer();
    void letterFollowsIssuerAndCustomer_data();
    void letterFollowsIssuerAndCustomer();
    void numbersRunPerTypeAndAnAuthorisedVoucherNeverChanges();
    void amountsSplitVatPerRateAfterTheDiscount_data();
    void amountsSplitVatPerRateAfterTheDiscount();
    void rejectedCuitIsAuthorisedOnceTheCustomerIsFixed();
    void invoiceOnDemandAndItsRefusals();
    void offlineSaleReplayedWithFGetsItsVoucher();
    void shareLinkOpensAnEscapedPublicPage();
    void unreachableAuthorityLeavesVouchersPendingUntilItAnswers();

private:
    // Creates a customer through the API and returns its id, or an empty string if the reply has
    // no id.
    QString customer(const QString& token, const QString& nombre, const QString& dniCuit, const QString& condicion,
                     const QJsonObject& extra = {});
    // Creates an article with the given sale price in cents and VAT rate, and returns its id.
    QString article(const QString& token, const QString& descripcion, qint64 precio, double alicuota);
    // Posts a sale and returns the raw reply; callers check the status themselves.
    Reply sell(const QString& token, const QJsonArray& items, const QString& clienteId = {},
               const QString& tipo = QStringLiteral("F"), const QJsonObject& extra = {});
    // Returns the id of the first article on the tenant's first /articulos page, whichever one the
    // server lists first.
    QString firstArticle(const QString& token);

    // Started once in initTestCase and kept for the whole run, so the seeded data and the state
    // each slot leaves behind stay visible to later slots.
    std::unique_ptr<ServerProcess> server_;
    // Points at server_; each call takes a token, so the same client serves both tenants.
    Client client_;
    QString owner_;  // Gimnasio Atlas: registered issuer, test mode
    QString norte_;  // Fuerza Norte: simplified regime, production
};

// Any failed check here aborts the whole run, which is wanted because no other slot can work
// without the server or the two tokens.
void TestDevServerFacturas::initTestCase()
{
    server_ = std::make_unique<ServerProcess>();
    // An invalid base means the process did not come up; its start line is printed to show why.
    QVERIFY2(server_->base().isValid(), qPrintable(server_->startLine()));
    client_.setBase(server_->base());
    owner_ = client_.tokenOf(kOwner);
    // The kTwoGyms account belongs to more than one tenant, so the token is requested for the
    // Fuerza Norte tenant by looking up its id by name.
    norte_ = client_.tokenOf(kTwoGyms, client_.tenantId(kTwoGyms, QStringLiteral("Fuerza Norte")));
    QVERIFY(!owner_.isEmpty() && !norte_.isEmpty());
}

// The body always carries nombre and condicion_iva; dni_cuit is left out when empty, which is how
// a customer without a document is made.
QString TestDevServerFacturas::customer(const QString& token, const QString& nombre, const QString& dniCuit,
                                        const QString& condicion, const QJsonObject& extra)
{
    QJsonObject body{{QStringLiteral("nombre"), nombre}, {QStringLiteral("condicion_iva"), condicion}};
    if (!dniCuit.isEmpty()) body.insert(QStringLiteral("dni_cuit"), dniCuit);
    // Extra keys are inserted last, so they can add fields such as telefono or email and can
    // overwrite the defaults above.
    for (auto it = extra.begin(); it != extra.end(); ++it) body.insert(it.key(), it.value());
    return client_.post(QStringLiteral("/clientes"), body, token).json()[QLatin1String("id")].toString();
}

// The cost is half the sale price using integer division, and the starting stock of 100 covers the
// few sales made against each created article.
QString TestDevServerFacturas::article(const QString& token, const QString& descripcion, qint64 precio, double alicuota)
{
    return client_
        .post(QStringLiteral("/articulos"),
              {{QStringLiteral("descripcion"), descripcion},
               {QStringLiteral("precio_costo"), precio / 2},
               {QStringLiteral("precio_venta"), precio},
               {QStringLiteral("alicuota_iva"), alicuota},
               {QStringLiteral("stock_inicial"), 100}},
              token)
        .json()[QLatin1String("id")]
        .toString();
}

QString TestDevServerFacturas::firstArticle(const QString& token)
{
    // Indexes data[0] without checking, so a tenant with no articles yields an empty id and the
    // sale that follows fails its own checks.
    return client_.get(QStringLiteral("/articulos"), token)
        .json()[QLatin1String("data")][0][QLatin1String("id")]
        .toString();
}

// Defaults to a type F sale (the one that asks the authority for a voucher) paid by transfer from
// a fixed device id. The cliente_id key is omitted when empty, so the sale has no customer.
Reply TestDevServerFacturas::sell(const QString& token, const QJsonArray& items, const QString& clienteId,
                                  const QString& tipo, const QJsonObject& extra)
{
    QJsonObject body{{QStringLiteral("tipo_comprobante"), tipo},
                     {QStringLiteral("forma_pago"), QStringLiteral("transferencia")},
                     {QStringLiteral("device_id"), QStringLiteral("facturas-1")},
                     {QStringLiteral("items"), items}};
    if (!clienteId.isEmpty()) body.insert(QStringLiteral("cliente_id"), clienteId);
    // Extra keys are inserted after the defaults, so a caller can supply a client-side id for
    // idempotent replay or an ocurrida_en timestamp for an offline sale.
    for (auto it = extra.begin(); it != extra.end(); ++it) body.insert(it.key(), it.value());
    return client_.post(QStringLiteral("/ventas"), body, token);
}

void TestDevServerFacturas::seedHasVouchersInEveryState()
{
    // Runs first: the seeded pending voucher is asked for again a minute after start.
    QSet<QString> seen;
    // Walks the first five pages of 100 sales and keeps "estado letra" pairs such as "autorizado
    // A", so one voucher of each expected kind is enough wherever it sits in the list.
    for (int page = 1; page <= 5; ++page) {
        const Reply list = client_.get(QStringLiteral("/ventas?per_page=100&page=%1").arg(page), owner_);
        QCOMPARE(list.status, 200);
        for (const QJsonValue& venta : list.json()[QLatin1String("data")].toArray()) {
            const QJsonObject c = venta[QLatin1String("comprobante_arca")].toObject();
            // Sales without a voucher have an empty comprobante_arca object and are skipped.
            if (!c.isEmpty())
                seen.insert(c[QLatin1String("estado")].toString() + QLatin1Char(' ')
                            + c[QLatin1String("letra")].toString());
        }
    }
    for (const char* expected : {"autorizado A", "autorizado B", "rechazado A", "pendiente B"})
        QVERIFY2(seen.contains(QLatin1String(expected)), expected);
    // Fuerza Norte's first listed sale must carry a letter C voucher issued in production, which
    // matches that tenant's issuer setup.
    const QJsonArray norte = client_.get(QStringLiteral("/ventas"), norte_).json()[QLatin1String("data")].toArray();
    QVERIFY(!norte.isEmpty());
    const QJsonObject c = norte[0][QLatin1String("comprobante_arca")].toObject();
    QCOMPARE(c[QLatin1String("letra")].toString(), QStringLiteral("C"));
    QCOMPARE(c[QLatin1String("ambiente")].toString(), QStringLiteral("produccion"));
}

void TestDevServerFacturas::estadoDescribesTheIssuer()
{
    // The state endpoint describes the issuer behind the token: whether invoicing is active, the
    // environment, the VAT condition, CUIT, company name and start of activities.
    const QJsonObject atlas = client_.get(QStringLiteral("/arca/estado"), owner_).json();
    QCOMPARE(atlas[QLatin1String("activo")].toBool(), true);
    QCOMPARE(atlas[QLatin1String("ambiente")].toString(), QStringLiteral("homologacion"));
    QCOMPARE(atlas[QLatin1String("condicion_iva")].toString(), QStringLiteral("responsable_inscripto"));
    QCOMPARE(atlas[QLatin1String("cuit")].toString(), kAtlasCuit);
    QVERIFY(!atlas[QLatin1String("razon_social")].toString().isEmpty());
    // Ten characters is the length of an ISO date such as 2020-01-31.
    QCOMPARE(atlas[QLatin1String("inicio_actividades")].toString().size(), 10);
    const QJsonObject norte = client_.get(QStringLiteral("/arca/estado"), norte_).json();
    QCOMPARE(norte[QLatin1String("ambiente")].toString(), QStringLiteral("produccion"));
    QCOMPARE(norte[QLatin1String("condicion_iva")].toString(), QStringLiteral("monotributista"));
    // Without a token the endpoint must refuse with 401 instead of describing any issuer.
    QCOMPARE(client_.get(QStringLiteral("/arca/estado")).status, 401);
}

void TestDevServerFacturas::letterFollowsIssuerAndCustomer_data()
{
    // Each row gives the issuer (false means Atlas), the customer's document and VAT condition,
    // and the expected letter, voucher type code, document type code and receiver condition code.
    QTest::addColumn<bool>("norte");
    QTest::addColumn<QString>("dniCuit");  // empty: no customer
    QTest::addColumn<QString>("condicion");
    QTest::addColumn<QString>("letra");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("docTipo");
    QTest::addColumn<int>("condicionReceptor");

    // Across the rows, docTipo is 80 for an eleven-digit CUIT, 96 for a DNI (with or without dots)
    // and 99 when there is no customer. Only a registered customer with a CUIT gets letter A from
    // Atlas.
    QTest::newRow("final consumer, no customer") << false << QString() << QString() << "B" << 6 << 99 << 5;
    QTest::newRow("registered with CUIT") << false << "30-71234567-1"
                                          << "responsable_inscripto"
                                          << "A" << 1 << 80 << 1;
    QTest::newRow("registered with DNI only") << false << "30123456"
                                              << "responsable_inscripto"
                                              << "B" << 6 << 96 << 1;
    QTest::newRow("simplified regime with CUIT") << false << "27334445556"
                                                 << "monotributista"
                                                 << "B" << 6 << 80 << 6;
    QTest::newRow("exempt with CUIT") << false << "30698765433"
                                      << "exento"
                                      << "B" << 6 << 80 << 4;
    QTest::newRow("final consumer with DNI") << false << "28.444.555"
                                             << "consumidor_final"
                                             << "B" << 6 << 96 << 5;
    // Fuerza Norte issues letter C whatever the customer is, including a registered one with a
    // CUIT.
    QTest::newRow("simplified issuer, registered customer") << true << "30712345671"
                                                            << "responsable_inscripto"
                                                            << "C" << 11 << 80 << 1;
    QTest::newRow("simplified issuer, final consumer") << true << QString() << QString() << "C" << 11 << 99 << 5;
}

void TestDevServerFacturas::letterFollowsIssuerAndCustomer()
{
    QFETCH(bool, norte);
    QFETCH(QString, dniCuit);
    QFETCH(QString, condicion);
    QFETCH(QString, letra);
    QFETCH(int, tipo);
    QFETCH(int, docTipo);
    QFETCH(int, condicionReceptor);

    const QString token = norte ? norte_ : owner_;
    // An empty condition means the sale gets no customer at all. Otherwise the data tag goes into
    // the name, so each row creates its own customer.
    const QString clienteId = condicion.isEmpty()
        ? QString()
        : customer(token, QStringLiteral("Cliente %1").arg(QString::fromLatin1(QTest::currentDataTag())), dniCuit,
                   condicion);
    const Reply sale = sell(token, {line(firstArticle(token), 1)}, clienteId);
    QCOMPARE(sale.status, 201);
    const QJsonObject c = sale.json()[QLatin1String("comprobante_arca")].toObject();
    QCOMPARE(c[QLatin1String("estado")].toString(), QStringLiteral("autorizado"));
    QCOMPARE(c[QLatin1String("letra")].toString(), letra);
    QCOMPARE(c[QLatin1String("tipo")].toInt(), tipo);
    QCOMPARE(c[QLatin1String("nombre_tipo")].toString(), QStringLiteral("Factura ") + letra);
    QCOMPARE(c[QLatin1String("doc_tipo")].toInt(), docTipo);
    QCOMPARE(c[QLatin1String("condicion_iva_receptor")].toInt(), condicionReceptor);
    QCOMPARE(c[QLatin1String("ambiente")].toString(),
             norte ? QStringLiteral("produccion") : QStringLiteral("homologacion"));
    // The voucher total must equal the sale total, both in integer cents.
    QCOMPARE(c[QLatin1String("importe_total")].toInteger(), sale.json()[QLatin1String("total")].toInteger());

    // The full number pads the point of sale to 5 digits and the number to 8. For example, point 2
    // and number 17 give "00002-00000017".
    const int puntoVenta = c[QLatin1String("punto_venta")].toInt();
    const qint64 numero = c[QLatin1String("numero")].toInteger();
    QCOMPARE(c[QLatin1String("numero_completo")].toString(),
             QStringLiteral("%1-%2").arg(puntoVenta, 5, 10, QLatin1Char('0')).arg(numero, 8, 10, QLatin1Char('0')));
    const QString cae = c[QLatin1String("cae")].toString();
    // The authorisation code must be exactly 14 digits; it is printed if it does not match.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{14}$")).match(cae).hasMatch(), qPrintable(cae));
    const QDate fecha = QDate::fromString(c[QLatin1String("fecha")].toString(), Qt::ISODate);
    QCOMPARE(fecha, todayInArgentina());
    // The authorisation code expires ten days after the voucher date.
    QCOMPARE(QDate::fromString(c[QLatin1String("cae_vence")].toString(), Qt::ISODate), fecha.addDays(10));

    // The QR text: the authority's address and the voucher as base64 JSON.
    const QJsonObject qr = decodedQr(c[QLatin1String("qr_url")].toString());
    // Every QR field must agree with the voucher it came from: version 1, the same date, the
    // issuer CUIT, point of sale, type and number, the PES currency, the receiver document, code
    // type E and the CAE as a number.
    QCOMPARE(qr[QLatin1String("ver")].toInt(), 1);
    QCOMPARE(qr[QLatin1String("fecha")].toString(), c[QLatin1String("fecha")].toString());
    QCOMPARE(qr[QLatin1String("cuit")].toInteger(), (norte ? kNorteCuit : kAtlasCuit).toLongLong());
    QCOMPARE(qr[QLatin1String("ptoVta")].toInt(), puntoVenta);
    QCOMPARE(qr[QLatin1String("tipoCmp")].toInt(), tipo);
    QCOMPARE(qr[QLatin1String("nroCmp")].toInteger(), numero);
    // The QR amount is a decimal in pesos while the voucher keeps cents. For example, 231.5 times
    // 100 rounds to 23150, and qRound64 absorbs binary fraction error.
    QCOMPARE(qRound64(qr[QLatin1String("importe")].toDouble() * 100), c[QLatin1String("importe_total")].toInteger());
    QCOMPARE(qr[QLatin1String("moneda")].toString(), QStringLiteral("PES"));
    QCOMPARE(qr[QLatin1String("tipoDocRec")].toInt(), docTipo);
    // doc_nro is a string in the voucher but a number in the QR, so it is converted before
    // comparing.
    QCOMPARE(qr[QLatin1String("nroDocRec")].toInteger(), c[QLatin1String("doc_nro")].toString().toLongLong());
    QCOMPARE(qr[QLatin1String("tipoCodAut")].toString(), QStringLiteral("E"));
    QCOMPARE(qr[QLatin1String("codAut")].toInteger(), cae.toLongLong());
}

void TestDevServerFacturas::numbersRunPerTypeAndAnAuthorisedVoucherNeverChanges()
{
    const QString articulo = firstArticle(owner_);
    // A registered customer with a CUIT makes the A sales; sales with no customer get letter B.
    const QString registrado = customer(owner_, QStringLiteral("Gimnasios Unidos S.A."), QStringLiteral("30712345671"),
                                        QStringLiteral("responsable_inscripto"));
    const auto voucherOf
        = [](const Reply& reply) { return reply.json()[QLatin1String("comprobante_arca")].toObject(); };
    // A and B sales are interleaved so that b2 being b1 + 1 shows each letter keeps its own
    // sequence, unaffected by the A voucher issued in between.
    const QJsonObject b1 = voucherOf(sell(owner_, {line(articulo, 1)}));
    const QJsonObject a1 = voucherOf(sell(owner_, {line(articulo, 1)}, registrado));
    const QJsonObject b2 = voucherOf(sell(owner_, {line(articulo, 1)}));
    const QJsonObject a2 = voucherOf(sell(owner_, {line(articulo, 1)}, registrado));
    QCOMPARE(b2[QLatin1String("numero")].toInteger(), b1[QLatin1String("numero")].toInteger() + 1);
    QCOMPARE(a2[QLatin1String("numero")].toInteger(), a1[QLatin1String("numero")].toInteger() + 1);

    // Asking again, or replaying the sale, answers the same voucher.
    const QString ventaId = b2[QLatin1String("venta_id")].toString();
    // Asking to invoice an already authorised sale answers 200 with the same voucher, unchanged.
    const Reply again = client_.post(QStringLiteral("/ventas/%1/facturar").arg(ventaId), {}, owner_);
    QCOMPARE(again.status, 200);
    QCOMPARE(again.json(), b2);
    const QString id = newId();
    // Two sales with the same client-generated id: the second is a replay, answered with 200
    // instead of 201 and with the first one's voucher.
    const Reply first = sell(owner_, {line(articulo, 1)}, {}, QStringLiteral("F"), {{QStringLiteral("id"), id}});
    const Reply replay = sell(owner_, {line(articulo, 1)}, {}, QStringLiteral("F"), {{QStringLiteral("id"), id}});
    QCOMPARE(replay.status, 200);
    QCOMPARE(voucherOf(replay), voucherOf(first));
    // The next fresh B sale takes first + 1, so the replay used up no number.
    QCOMPARE(voucherOf(sell(owner_, {line(articulo, 1)}))[QLatin1String("numero")].toInteger(),
             voucherOf(first)[QLatin1String("numero")].toInteger() + 1);
}

void TestDevServerFacturas::amountsSplitVatPerRateAfterTheDiscount_data()
{
    // The customer column is a search term for a seeded customer, not an id; an empty value means
    // no customer.
    QTest::addColumn<QString>("cliente");  // "": none; else the seeded customer to search
    QTest::addColumn<QString>("letra");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QJsonArray>("detalle");

    // Each VAT detail entry holds the rate, the taxable base in cents and the tax in cents.
    const auto iva = [](double alicuota, qint64 base, qint64 importe) {
        return QJsonObject{{QStringLiteral("alicuota"), alicuota},
                           {QStringLiteral("base"), base},
                           {QStringLiteral("importe"), importe}};
    };
    // One line of 121.00 at 21 % and one of 110.50 at 10.5 %.
    QTest::newRow("B, no discount") << QString() << "B" << qint64(23150)
                                    << QJsonArray{iva(21, 10000, 2100), iva(10.5, 10000, 1050)};
    // Distribuidora Del Sur (registered, 10 % off): 20835 shared out as 10890 and 9945.
    QTest::newRow("A, 10 % discount") << QStringLiteral("Del Sur") << "A" << qint64(20835)
                                      << QJsonArray{iva(21, 9000, 1890), iva(10.5, 9000, 945)};
}

void TestDevServerFacturas::amountsSplitVatPerRateAfterTheDiscount()
{
    QFETCH(QString, cliente);
    QFETCH(QString, letra);
    QFETCH(qint64, total);
    QFETCH(QJsonArray, detalle);

    // Fresh articles with known prices and rates are created for each data row, so the amounts do
    // not depend on the seeded catalogue.
    const QString a21 = article(owner_, QStringLiteral("Mancuerna 1 kg"), 12100, 21);
    const QString a105 = article(owner_, QStringLiteral("Avena 500 g"), 11050, 10.5);
    // The first search match is taken as the seeded discounted customer, and its discount then
    // applies to the whole sale.
    const QString clienteId = cliente.isEmpty() ? QString()
                                                : client_.get(QStringLiteral("/clientes?search=") + cliente, owner_)
                                                      .json()[QLatin1String("data")][0][QLatin1String("id")]
                                                      .toString();
    const Reply sale = sell(owner_, {line(a21, 1), line(a105, 1)}, clienteId);
    QCOMPARE(sale.status, 201);
    const QJsonObject c = sale.json()[QLatin1String("comprobante_arca")].toObject();
    QCOMPARE(c[QLatin1String("letra")].toString(), letra);
    QCOMPARE(c[QLatin1String("importe_total")].toInteger(), total);
    // The per-rate breakdown must match exactly, in order and field by field.
    QCOMPARE(c[QLatin1String("iva_detalle")].toArray(), detalle);
    // Net and VAT are summed from the expected detail, and the total must equal their sum, so no
    // cents are lost in rounding.
    qint64 neto = 0, iva = 0;
    for (const QJsonValue& entry : detalle) {
        neto += entry[QLatin1String("base")].toInteger();
        iva += entry[QLatin1String("importe")].toInteger();
    }
    QCOMPARE(c[QLatin1String("importe_neto")].toInteger(), neto);
    QCOMPARE(c[QLatin1String("importe_iva")].toInteger(), iva);
    QCOMPARE(neto + iva, total);

    // Letter C itemises no VAT.
    const QJsonObject norte
        = sell(norte_, {line(firstArticle(norte_), 2)}).json()[QLatin1String("comprobante_arca")].toObject();
    // A letter C voucher keeps its whole total as net with zero VAT and an empty breakdown, shown
    // here on a two-unit sale.
    QCOMPARE(norte[QLatin1String("importe_neto")].toInteger(), norte[QLatin1String("importe_total")].toInteger());
    QCOMPARE(norte[QLatin1String("importe_iva")].toInteger(), 0);
    QVERIFY(norte[QLatin1String("iva_detalle")].toArray().isEmpty());
}

void TestDevServerFacturas::rejectedCuitIsAuthorisedOnceTheCustomerIsFixed()
{
    // This CUIT gets the voucher rejected, while the customer is still saved.
    const QString clienteId = customer(owner_, QStringLiteral("Herrajes del Oeste S.R.L."),
                                       QStringLiteral("30711111112"), QStringLiteral("responsable_inscripto"));
    const Reply sale = sell(owner_, {line(firstArticle(owner_), 1)}, clienteId);
    QCOMPARE(sale.status, 201);  // the sale stands
    const QString ventaId = sale.json()[QLatin1String("id")].toString();
    const QJsonObject rejected = sale.json()[QLatin1String("comprobante_arca")].toObject();
    QCOMPARE(rejected[QLatin1String("estado")].toString(), QStringLiteral("rechazado"));
    const QString error = rejected[QLatin1String("error")].toString();
    // The rejection text must carry the error code 10015 and the offending CUIT, and a rejected
    // voucher has no number or CAE.
    QVERIFY2(error.contains(QLatin1String("10015")) && error.contains(QLatin1String("30711111112")), qPrintable(error));
    QVERIFY(!rejected.contains(QLatin1String("numero")) && !rejected.contains(QLatin1String("cae")));

    const QString facturar = QStringLiteral("/ventas/%1/facturar").arg(ventaId);
    // Retrying before the customer changes is rejected again.
    QCOMPARE(client_.post(facturar, {}, owner_).json()[QLatin1String("estado")].toString(),
             QStringLiteral("rechazado"));
    // Changing only the customer's CUIT is enough; the retry reads the customer's current data.
    QCOMPARE(client_
                 .put(QStringLiteral("/clientes/") + clienteId,
                      {{QStringLiteral("dni_cuit"), QStringLiteral("30711111111")}}, owner_)
                 .status,
             200);
    const Reply retried = client_.post(facturar, {}, owner_);
    QCOMPARE(retried.status, 200);
    QCOMPARE(retried.json()[QLatin1String("estado")].toString(), QStringLiteral("autorizado"));
    QCOMPARE(retried.json()[QLatin1String("letra")].toString(), QStringLiteral("A"));
    QCOMPARE(retried.json()[QLatin1String("doc_nro")].toString(), QStringLiteral("30711111111"));
    QVERIFY(!retried.json().contains(QLatin1String("error")));
    // The voucher stored on the sale must equal the one the retry returned, so the authorised
    // result is saved and the error is gone.
    QCOMPARE(client_.get(QStringLiteral("/ventas/") + ventaId, owner_).json()[QLatin1String("comprobante_arca")],
             QJsonValue(retried.json()));
}

void TestDevServerFacturas::invoiceOnDemandAndItsRefusals()
{
    const QString articulo = firstArticle(owner_);
    // Type X sales ask for no voucher, so comprobante_arca is null until invoicing is requested on
    // demand.
    const Reply plain = sell(owner_, {line(articulo, 1)}, {}, QStringLiteral("X"));
    QCOMPARE(plain.status, 201);
    QVERIFY(plain.json()[QLatin1String("comprobante_arca")].isNull());
    const QString ventaId = plain.json()[QLatin1String("id")].toString();
    const Reply later = client_.post(QStringLiteral("/ventas/%1/facturar").arg(ventaId), {}, owner_);
    QCOMPARE(later.status, 200);
    QCOMPARE(later.json()[QLatin1String("estado")].toString(), QStringLiteral("autorizado"));

    // An annulled sale is not invoiced; another gym's sale is not found.
    const QString otra
        = sell(owner_, {line(articulo, 1)}, {}, QStringLiteral("X")).json()[QLatin1String("id")].toString();
    // The sale is annulled first, so the invoicing request below meets an annulled sale and must
    // answer 422 with a message.
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/%1/anular").arg(otra),
                       {{QStringLiteral("motivo"), QStringLiteral("Error")}}, owner_)
                 .status,
             200);
    const Reply annulled = client_.post(QStringLiteral("/ventas/%1/facturar").arg(otra), {}, owner_);
    QCOMPARE(annulled.status, 422);
    QVERIFY(!annulled.json()[QLatin1String("message")].toString().isEmpty());
    // An Atlas sale asked for with Fuerza Norte's token is 404, so one tenant cannot tell whether
    // another tenant's sale exists.
    QCOMPARE(client_.post(QStringLiteral("/ventas/%1/facturar").arg(ventaId), {}, norte_).status, 404);

    // A business without invoicing: "F" sales get no voucher, asking is refused.
    const QString email = QStringLiteral("sinfactura-%1@correo.com.ar").arg(newId().left(8));
    const Reply registered = client_.post(QStringLiteral("/register"),
                                          {{QStringLiteral("nombre_comercio"), QStringLiteral("Box del Sur")},
                                           {QStringLiteral("titular"), QStringLiteral("Iván Ledesma")},
                                           {QStringLiteral("direccion"), QStringLiteral("Av. Mitre 800, Avellaneda")},
                                           {QStringLiteral("cuit"), QStringLiteral("20-30111222-3")},
                                           {QStringLiteral("condicion_iva"), QStringLiteral("monotributista")},
                                           {QStringLiteral("telefono_contacto"), QStringLiteral("11 4201-0000")},
                                           {QStringLiteral("producto"), QStringLiteral("gimnasio")},
                                           {QStringLiteral("contrato_version"), QStringLiteral("1.0")},
                                           {QStringLiteral("name"), QStringLiteral("Iván Ledesma")},
                                           {QStringLiteral("email"), email},
                                           {QStringLiteral("password"), QStringLiteral("boxdelsur1")},
                                           {QStringLiteral("password_confirmation"), QStringLiteral("boxdelsur1")},
                                           {QStringLiteral("device_name"), QStringLiteral("korvale")}});
    QCOMPARE(registered.status, 201);
    const QString nuevo = registered.json()[QLatin1String("token")].toString();
    // A business registered this way has invoicing off, and its state reports only activo false.
    QCOMPARE(client_.get(QStringLiteral("/arca/estado"), nuevo).json(),
             (QJsonObject{{QStringLiteral("activo"), false}}));
    const QString suyo = article(nuevo, QStringLiteral("Agua 500 ml"), 90000, 21);
    // For that business even a type F sale is stored without a voucher, and asking for one is
    // refused with 422.
    const Reply sinFactura = sell(nuevo, {line(suyo, 1)});
    QCOMPARE(sinFactura.status, 201);
    QVERIFY(sinFactura.json()[QLatin1String("comprobante_arca")].isNull());
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/%1/facturar").arg(sinFactura.json()[QLatin1String("id")].toString()), {},
                       nuevo)
                 .status,
             422);
}

void TestDevServerFacturas::offlineSaleReplayedWithFGetsItsVoucher()
{
    const QString id = newId();
    // A sale that happened two days ago, sent now with its client id the way an offline device
    // would replay it.
    const QString ocurrida = QDateTime::currentDateTimeUtc().addDays(-2).toString(Qt::ISODateWithMs);
    const QJsonObject extra{{QStringLiteral("id"), id}, {QStringLiteral("ocurrida_en"), ocurrida}};
    const Reply replayed = sell(owner_, {line(firstArticle(owner_), 1)}, {}, QStringLiteral("F"), extra);
    QCOMPARE(replayed.status, 201);
    const QJsonObject c = replayed.json()[QLatin1String("comprobante_arca")].toObject();
    QCOMPARE(c[QLatin1String("estado")].toString(), QStringLiteral("autorizado"));
    // The sale keeps its moment; the voucher is dated when it was authorised.
    QCOMPARE(replayed.json()[QLatin1String("created_at")].toString().left(10), ocurrida.left(10));
    QCOMPARE(c[QLatin1String("fecha")].toString(), todayInArgentina().toString(Qt::ISODate));
    // Replaying the same id again answers 200 with the voucher already issued.
    const Reply again = sell(owner_, {line(firstArticle(owner_), 1)}, {}, QStringLiteral("F"), extra);
    QCOMPARE(again.status, 200);
    QCOMPARE(again.json()[QLatin1String("comprobante_arca")].toObject(), c);
}

void TestDevServerFacturas::shareLinkOpensAnEscapedPublicPage()
{
    // The name carries markup, and the phone and email must never reach the public page.
    const QString clienteId = customer(owner_, QStringLiteral("<script>alert(1)</script> Pérez"),
                                       QStringLiteral("30123456"), QStringLiteral("consumidor_final"),
                                       {{QStringLiteral("telefono"), QStringLiteral("11 4321-0987")},
                                        {QStringLiteral("email"), QStringLiteral("privado@correo.com.ar")}});
    const Reply sale = sell(owner_, {line(firstArticle(owner_), 1)}, clienteId);
    const QString ventaId = sale.json()[QLatin1String("id")].toString();
    const QJsonObject c = sale.json()[QLatin1String("comprobante_arca")].toObject();

    const Reply link = client_.post(QStringLiteral("/ventas/%1/factura/enlace").arg(ventaId), {}, owner_);
    QCOMPARE(link.status, 200);
    const QString enlace = link.json()[QLatin1String("enlace")].toString();
    const QString whatsapp = link.json()[QLatin1String("whatsapp")].toString();
    QVERIFY2(enlace.startsWith(server_->base().toString() + QStringLiteral("/publico/facturas/")), qPrintable(enlace));
    // The WhatsApp link dials the customer's phone in international form, with 549 in front of 11
    // 4321-0987 and the spaces and dash removed.
    QVERIFY2(whatsapp.startsWith(QLatin1String("https://wa.me/5491143210987?text=")), qPrintable(whatsapp));
    // The message is read back fully decoded from the text parameter and must contain both the
    // link and the full voucher number.
    const QString mensaje = QUrlQuery(QUrl(whatsapp)).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    QVERIFY2(mensaje.contains(enlace) && mensaje.contains(c[QLatin1String("numero_completo")].toString()),
             qPrintable(mensaje));

    // The page needs no sign-in, shows the invoice and nothing else of the customer.
    Client browser;
    browser.setBase(QUrl(enlace));
    const Reply page = browser.get(QString());
    QCOMPARE(page.status, 200);
    const QString html = QString::fromUtf8(page.body);
    QVERIFY(html.contains(c[QLatin1String("numero_completo")].toString()));
    QVERIFY(html.contains(c[QLatin1String("cae")].toString()));
    // The name must appear HTML-escaped, and no raw script tag may appear anywhere on the page.
    QVERIFY(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; Pérez")));
    QVERIFY(!html.contains(QLatin1String("<script>")));
    QVERIFY(!html.contains(QLatin1String("privado@correo.com.ar")) && !html.contains(QLatin1String("4321-0987")));
    // The page must carry the "SIN VALIDEZ FISCAL" marker.
    QVERIFY(html.contains(QLatin1String("SIN VALIDEZ FISCAL")));

    // Each request makes a new link; the old one keeps working; a made-up one does not.
    const QString otro = client_.post(QStringLiteral("/ventas/%1/factura/enlace").arg(ventaId), {}, owner_)
                             .json()[QLatin1String("enlace")]
                             .toString();
    // Each request for a link gives a new address.
    QVERIFY(otro != enlace);
    // Replacing the last four characters of a real link with AAAA must lead to no page.
    browser.setBase(QUrl(enlace.left(enlace.size() - 4) + QStringLiteral("AAAA")));
    QCOMPARE(browser.get(QString()).status, 404);
    // Without an authorised voucher there is nothing to share.
    const QString sinFactura
        = sell(owner_, {line(firstArticle(owner_), 1)}, {}, QStringLiteral("X")).json()[QLatin1String("id")].toString();
    // A type X sale without an authorised voucher cannot be shared, and the request is refused
    // with 422.
    QCOMPARE(client_.post(QStringLiteral("/ventas/%1/factura/enlace").arg(sinFactura), {}, owner_).status, 422);
}

void TestDevServerFacturas::unreachableAuthorityLeavesVouchersPendingUntilItAnswers()
{
    // A second, separate server whose authority stays unreachable for 8000 ms and which retries
    // every 100 ms. It has its own client and token, so the shared server's numbering is left
    // alone, and it stops when this slot returns.
    ServerProcess down({QStringLiteral("--arca-down-ms"), QStringLiteral("8000"), QStringLiteral("--arca-retry-ms"),
                        QStringLiteral("100")});
    QVERIFY2(down.base().isValid(), qPrintable(down.startLine()));
    Client client;
    client.setBase(down.base());
    const QString token = client.tokenOf(kOwner);
    const QString articulo = client.get(QStringLiteral("/articulos"), token)
                                 .json()[QLatin1String("data")][0][QLatin1String("id")]
                                 .toString();
    const Reply sale = client.post(QStringLiteral("/ventas"),
                                   {{QStringLiteral("tipo_comprobante"), QStringLiteral("F")},
                                    {QStringLiteral("forma_pago"), QStringLiteral("efectivo")},
                                    {QStringLiteral("device_id"), QStringLiteral("facturas-2")},
                                    {QStringLiteral("items"), QJsonArray{line(articulo, 1)}}},
                                   token);
    // The sale itself is stored with 201 even though the authority is down; the voucher waits as
    // pending with an error and no number.
    QCOMPARE(sale.status, 201);
    const QJsonObject pending = sale.json()[QLatin1String("comprobante_arca")].toObject();
    QCOMPARE(pending[QLatin1String("estado")].toString(), QStringLiteral("pendiente"));
    QVERIFY(!pending[QLatin1String("error")].toString().isEmpty());
    QVERIFY(!pending.contains(QLatin1String("numero")));

    // Once the authority answers, the server asks by itself.
    const QString path = QStringLiteral("/ventas/") + sale.json()[QLatin1String("id")].toString();
    // Polls the sale for up to 30000 ms. Nothing is sent again, so the change to authorised can
    // only come from the server's own retries once the outage ends.
    QTRY_COMPARE_WITH_TIMEOUT(
        client.get(path, token).json()[QLatin1String("comprobante_arca")][QLatin1String("estado")].toString(),
        QStringLiteral("autorizado"), 30000);
}

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDevServerFacturas)
#include "test_devserver_facturas.moc"
