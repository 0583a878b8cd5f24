// The demo server's sales history and home over HTTP: the figures in
// Argentine time, the trend, the best sellers, annulment and credit notes
// with their stock and money, the seed every panel needs (today's sales also
// on a later day) and the published client version.
#include "devserver_client.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QTimeZone>

#include <algorithm>

using namespace devserver_test;

namespace {

// Every date the tests compare is taken in this zone, because the expected periods begin at
// Argentine midnight rather than UTC midnight.
QTimeZone argentina()
{
    return QTimeZone("America/Argentina/Buenos_Aires");
}

// Parses a server timestamp in ISO form with milliseconds and returns the calendar day it falls on
// in Argentina. For example, 02:30 UTC on the 2nd is 23:30 on the 1st there, which is UTC−3.
QDate argentineDate(const QString& iso)
{
    return QDateTime::fromString(iso, Qt::ISODateWithMs).toTimeZone(argentina()).date();
}

// Today is read from the UTC clock and then converted, so the test machine's own time zone never
// changes the result.
QDate todayInArgentina()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(argentina()).date();
}

// One entry of a sale's items array: the article id and the number of units.
QJsonObject line(const QString& articuloId, int cantidad)
{
    return QJsonObject{{QStringLiteral("articulo_id"), articuloId}, {QStringLiteral("cantidad"), cantidad}};
}

}  // namespace

// Qt runs these slots in declaration order against one shared server, so later tests see the
// sales, notes and annulments made by earlier ones. The statistics and monthly checks therefore
// rebuild their expected figures from the full sale list rather than from fixed counts.
class TestDevServerVentas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void seedFillsEveryPanel();
    void statisticsAddUpTheSalesInArgentineTime();
    void monthlyFiguresAreTheLastSixMonths();
    void bestSellersPerPeriodNetOfReturns_data();
    void bestSellersPerPeriodNetOfReturns();
    void annulmentGivesStockAndMoneyBack();
    void creditNoteQuantitiesAreChecked_data();
    void creditNoteQuantitiesAreChecked();
    void creditNotesPriceAtTheSalesDiscountAndReturnTheMoney();
    void todaysSalesAreToppedUpOnALaterDay();
    void appVersionPublishesTheOptions_data();
    void appVersionPublishesTheOptions();

private:
    QJsonArray all(const QString& path, const QString& token);
    QString article(const QString& descripcion, qint64 precio);
    qint64 stock(const QString& articuloId);
    QString openShift(const QString& device);
    QJsonObject summary(const QString& device);
    Reply sell(const QString& token, const QString& device, const QString& forma, const QJsonArray& items,
               const QString& clienteId = {});
    QString delSur();

    // Created in initTestCase rather than in the constructor, and held until the test object goes
    // away, so every slot talks to the same server.
    std::unique_ptr<ServerProcess> server_;
    Client client_;
    // Bearer tokens: owner_ and employee_ belong to one tenant, and norte_ to a second tenant that
    // has no open shift.
    QString owner_, employee_, norte_;
};

void TestDevServerVentas::initTestCase()
{
    server_ = std::make_unique<ServerProcess>();
    // The server's start line is the failure message, so a server that failed to start shows why.
    // A failure here in initTestCase stops the whole test case.
    QVERIFY2(server_->base().isValid(), qPrintable(server_->startLine()));
    client_.setBase(server_->base());
    owner_ = client_.tokenOf(kOwner);
    employee_ = client_.tokenOf(kEmployee);
    // kTwoGyms has two tenants, so the one wanted is chosen by name before asking for its token.
    norte_ = client_.tokenOf(kTwoGyms, client_.tenantId(kTwoGyms, QStringLiteral("Fuerza Norte")));
    QVERIFY(!owner_.isEmpty() && !employee_.isEmpty() && !norte_.isEmpty());
}

// Collects every row of a paginated list, asking for pages of 200 until the page number reaches
// last_page. A reply without last_page reads as 0, which ends the loop after the first page.
QJsonArray TestDevServerVentas::all(const QString& path, const QString& token)
{
    QJsonArray rows;
    for (int page = 1;; ++page) {
        // The paging parameters go after '&' when the path already carries a query, and after '?'
        // otherwise.
        const QJsonObject reply
            = client_
                  .get(path + (path.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?"))
                           + QStringLiteral("per_page=200&page=%1").arg(page),
                       token)
                  .json();
        for (const QJsonValue& row : reply[QLatin1String("data")].toArray()) rows.append(row);
        if (page >= reply[QLatin1String("last_page")].toInt()) break;
    }
    return rows;
}

// Creates an article that starts with 50 units in stock and returns its id. The cost is half the
// sale price, using integer division, so 999 gives 499.
QString TestDevServerVentas::article(const QString& descripcion, qint64 precio)
{
    return client_
        .post(QStringLiteral("/articulos"),
              {{QStringLiteral("descripcion"), descripcion},
               {QStringLiteral("precio_costo"), precio / 2},
               {QStringLiteral("precio_venta"), precio},
               {QStringLiteral("stock_inicial"), 50}},
              owner_)
        .json()[QLatin1String("id")]
        .toString();
}

// Reads the article's current stock back from the server, so tests can compare it before and after
// a return.
qint64 TestDevServerVentas::stock(const QString& articuloId)
{
    return client_.get(QStringLiteral("/articulos/") + articuloId, owner_)
        .json()[QLatin1String("stock_actual")]
        .toInteger();
}

// Opens a shift on the given device with an opening amount of 1000000. The closing check later in
// the file declares that amount plus the cash sold.
QString TestDevServerVentas::openShift(const QString& device)
{
    return client_
        .post(QStringLiteral("/caja/abrir"),
              {{QStringLiteral("monto_inicial"), 1000000}, {QStringLiteral("device_id"), device}}, owner_)
        .json()[QLatin1String("id")]
        .toString();
}

// The running summary of the device's open shift. The tests watch its ventas field to see cash
// sales enter and leave the drawer.
QJsonObject TestDevServerVentas::summary(const QString& device)
{
    return client_.get(QStringLiteral("/caja/actual?device_id=") + device, owner_)
        .json()[QLatin1String("resumen")]
        .toObject();
}

// Posts a receipt-type X sale and returns the raw reply, so callers can check the status or read
// the new sale's id, total and item ids.
Reply TestDevServerVentas::sell(const QString& token, const QString& device, const QString& forma,
                                const QJsonArray& items, const QString& clienteId)
{
    QJsonObject body{{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
                     {QStringLiteral("forma_pago"), forma},
                     {QStringLiteral("device_id"), device},
                     {QStringLiteral("items"), items}};
    // A client is sent only when one is given. The on-account and discounted sales need it, and
    // the other sales go without.
    if (!clienteId.isEmpty()) body.insert(QStringLiteral("cliente_id"), clienteId);
    return client_.post(QStringLiteral("/ventas"), body, token);
}

// Id of the first client matching the search. The discount and on-account tests depend on this
// seeded client.
QString TestDevServerVentas::delSur()
{
    return client_.get(QStringLiteral("/clientes?search=Del%20Sur"), owner_)
        .json()[QLatin1String("data")][0][QLatin1String("id")]
        .toString();
}

// Checks that the seed alone gives each panel something to show, whatever the other tests add
// later.
void TestDevServerVentas::seedFillsEveryPanel()
{
    // Today: sales in several payment methods.
    const QJsonObject hoy
        = client_.get(QStringLiteral("/ventas/estadisticas"), owner_).json()[QLatin1String("hoy")].toObject();
    for (const char* key :
         {"efectivo", "tarjeta", "transferencia", "mercado_pago_directo", "cuenta_corriente", "mercado_pago"})
        QVERIFY2(hoy[QLatin1String(key)].toInteger() > 0, key);
    // Six months with sales, annulled ones, a sale with two credit notes.
    for (const QJsonValue& mes :
         client_.get(QStringLiteral("/ventas/estadisticas-mensuales"), owner_).json()[QLatin1String("meses")].toArray())
        QVERIFY(mes[QLatin1String("total")].toInteger() > 0);
    QVERIFY(!client_.get(QStringLiteral("/ventas?estado=anulada"), owner_)
                 .json()[QLatin1String("data")]
                 .toArray()
                 .isEmpty());
    // Counts credit notes per sale, using each note's venta.id. The seed must include a sale that
    // has exactly two notes.
    QHash<QString, int> notesPerSale;
    for (const QJsonValue& nota : all(QStringLiteral("/notas-credito"), owner_))
        ++notesPerSale[nota[QLatin1String("venta")][QLatin1String("id")].toString()];
    QVERIFY(std::any_of(notesPerSale.cbegin(), notesPerSale.cend(), [](int count) { return count == 2; }));
    // Articles at or below their minimum.
    int shortOfStock = 0;
    // An article without a minimum stock (null) is skipped. Stock equal to the minimum counts as
    // short.
    for (const QJsonValue& articulo : all(QStringLiteral("/articulos"), owner_))
        if (!articulo[QLatin1String("stock_minimo")].isNull()
            && articulo[QLatin1String("stock_actual")].toInteger()
                <= articulo[QLatin1String("stock_minimo")].toInteger())
            ++shortOfStock;
    QVERIFY(shortOfStock >= 3);
}

void TestDevServerVentas::statisticsAddUpTheSalesInArgentineTime()
{
    const QDate today = todayInArgentina();
    // The start of each period in Argentine dates. The week starts on Monday, because dayOfWeek
    // gives Monday 1 through Sunday 7, so a Wednesday (3) goes back two days.
    const QList<std::pair<QString, QDate>> periods{
        {QStringLiteral("hoy"), today},
        {QStringLiteral("semana"), today.addDays(1 - today.dayOfWeek())},
        {QStringLiteral("mes"), QDate(today.year(), today.month(), 1)},
        {QStringLiteral("anio"), QDate(today.year(), 1, 1)},
    };
    // Replayed offline sales half an hour before each period starts here:
    // already inside the period in UTC, not in Argentina.
    const QString articulo = client_.get(QStringLiteral("/articulos"), owner_)
                                 .json()[QLatin1String("data")][0][QLatin1String("id")]
                                 .toString();
    // One replayed sale per period, dated 30 minutes before that period's Argentine midnight. For
    // a month starting the 1st, that is 23:30 on the 31st locally but 02:30 UTC on the 1st. A
    // server that counted in UTC would therefore include it in the month.
    for (const auto& period : periods) {
        const QDateTime before = QDateTime(period.second, QTime(0, 0), argentina()).addSecs(-30 * 60);
        // The ocurrida_en field carries the time the offline sale happened, sent in UTC ISO form.
        QCOMPARE(client_
                     .post(QStringLiteral("/ventas"),
                           {{QStringLiteral("tipo_comprobante"), QStringLiteral("X")},
                            {QStringLiteral("forma_pago"), QStringLiteral("transferencia")},
                            {QStringLiteral("device_id"), QStringLiteral("borde")},
                            {QStringLiteral("ocurrida_en"), before.toUTC().toString(Qt::ISODateWithMs)},
                            {QStringLiteral("items"), QJsonArray{line(articulo, 1)}}},
                           owner_)
                     .status,
                 201);
    }
    // Fetched after the replayed sales are posted, so the expected sums see them and must leave
    // them out by date.
    const QJsonArray sales = all(QStringLiteral("/ventas"), owner_);
    const QJsonArray charges = all(QStringLiteral("/tenant/mercadopago/cobros"), owner_);
    const QJsonObject figures = client_.get(QStringLiteral("/ventas/estadisticas"), owner_).json();
    // For each period, the expected figures are rebuilt from the raw sales and Mercado Pago
    // charges, then compared field by field.
    for (const auto& [key, from] : periods) {
        QHash<QString, qint64> expected;
        for (const QJsonValue& sale : sales) {
            // Only completed sales count, so annulled ones stay out of every figure.
            if (sale[QLatin1String("estado")].toString() != QLatin1String("completada")) continue;
            // Compared as Argentine days. Each replayed sale falls on the day before its period
            // starts, so it is skipped here and must be skipped by the server too.
            if (argentineDate(sale[QLatin1String("created_at")].toString()) < from) continue;
            const qint64 total = sale[QLatin1String("total")].toInteger();
            QString forma = sale[QLatin1String("forma_pago")].toString();
            // A sale paid by mercado_pago is reported under mercado_pago_directo. The mercado_pago
            // key is left for approved charges linked to a sale.
            if (forma == QLatin1String("mercado_pago")) forma = QStringLiteral("mercado_pago_directo");
            expected[forma] += total;
            expected[QStringLiteral("total")] += total;
            expected[QStringLiteral("cantidad")] += 1;
        }
        for (const QJsonValue& charge : charges) {
            if (charge[QLatin1String("estado")].toString() != QLatin1String("aprobado")) continue;
            if (argentineDate(charge[QLatin1String("created_at")].toString()) < from) continue;
            const qint64 monto = charge[QLatin1String("monto")].toInteger();
            // An approved charge with no sale adds to the unregistered amount and its count. A
            // charge linked to a sale adds to mercado_pago.
            if (charge[QLatin1String("venta")].isNull()) {
                expected[QStringLiteral("mercado_pago_sin_registrar")] += monto;
                expected[QStringLiteral("mercado_pago_sin_registrar_cantidad")] += 1;
            } else {
                expected[QStringLiteral("mercado_pago")] += monto;
            }
        }
        const QJsonObject period = figures[key].toObject();
        for (const char* field :
             {"total", "cantidad", "efectivo", "tarjeta", "cuenta_corriente", "transferencia", "mercado_pago_directo",
              "mercado_pago", "mercado_pago_sin_registrar", "mercado_pago_sin_registrar_cantidad"}) {
            const QString label = key + QLatin1Char('.') + QLatin1String(field);
            // expected.value gives 0 for a key never added to, so a payment method with nothing in
            // the period must be reported as 0.
            QVERIFY2(period[QLatin1String(field)].toInteger() == expected.value(QLatin1String(field)),
                     qPrintable(label));
        }
    }
    // The year must count more sales than today, which needs seeded sales on earlier days of the
    // year.
    QVERIFY(figures[QLatin1String("anio")][QLatin1String("cantidad")].toInteger()
            > figures[QLatin1String("hoy")][QLatin1String("cantidad")].toInteger());
}

// The six months run oldest first and end with the current Argentine month.
void TestDevServerVentas::monthlyFiguresAreTheLastSixMonths()
{
    const QJsonArray meses = client_.get(QStringLiteral("/ventas/estadisticas-mensuales"), owner_)
                                 .json()[QLatin1String("meses")]
                                 .toArray();
    // Exactly six entries are expected, each matching completed sales grouped by Argentine
    // calendar month.
    QCOMPARE(meses.size(), 6);
    const QDate today = todayInArgentina();
    const QJsonArray sales = all(QStringLiteral("/ventas?estado=completada"), owner_);
    for (int i = 0; i < 6; ++i) {
        // Entry i is 5 − i months back from the first of this month. In March, index 0 is October
        // of the year before and index 5 is March.
        const QDate month = QDate(today.year(), today.month(), 1).addMonths(i - 5);
        QCOMPARE(meses[i][QLatin1String("anio")].toInt(), month.year());
        QCOMPARE(meses[i][QLatin1String("mes")].toInt(), month.month());
        qint64 total = 0, cantidad = 0;
        for (const QJsonValue& sale : sales) {
            // A sale near midnight is placed in a month by its Argentine date, not its UTC date.
            const QDate date = argentineDate(sale[QLatin1String("created_at")].toString());
            if (date.year() == month.year() && date.month() == month.month()) {
                total += sale[QLatin1String("total")].toInteger();
                ++cantidad;
            }
        }
        QCOMPARE(meses[i][QLatin1String("total")].toInteger(), total);
        QCOMPARE(meses[i][QLatin1String("cantidad")].toInteger(), cantidad);
    }
}

void TestDevServerVentas::bestSellersPerPeriodNetOfReturns_data()
{
    QTest::addColumn<QString>("periodo");
    // The three periods the endpoint accepts. Each one runs the whole ranking check below once.
    for (const char* periodo : {"dia", "mes", "anio"}) QTest::newRow(periodo) << QString::fromLatin1(periodo);
}

void TestDevServerVentas::bestSellersPerPeriodNetOfReturns()
{
    QFETCH(QString, periodo);
    const QString path = QStringLiteral("/ventas/productos-mas-vendidos?periodo=") + periodo;
    // The ranking must be non-empty after the seed, hold at most 10 articles, and be sorted by
    // quantity sold, highest first.
    const QJsonArray before = client_.get(path, owner_).json()[QLatin1String("productos")].toArray();
    QVERIFY(!before.isEmpty());
    QVERIFY(before.size() <= 10);
    for (int i = 1; i < before.size(); ++i)
        QVERIFY(before[i - 1][QLatin1String("cantidad_vendida")].toInteger()
                >= before[i][QLatin1String("cantidad_vendida")].toInteger());

    // 200 sold and 80 given back today count as 120, in every period.
    const QString articulo = article(QStringLiteral("Bidón de agua 20 L (%1)").arg(periodo), 250000);
    const Reply sale
        = sell(owner_, QStringLiteral("ranking-") + periodo, QStringLiteral("transferencia"), {line(articulo, 200)});
    // A credit note names the sale line by its item id, not by article.
    const QString itemId = sale.json()[QLatin1String("items")][0][QLatin1String("id")].toString();
    // Returns 80 of the 200 units sold.
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/%1/notas-credito").arg(sale.json()[QLatin1String("id")].toString()),
                       {{QStringLiteral("motivo"), QStringLiteral("Sobraron")},
                        {QStringLiteral("items"),
                         QJsonArray{QJsonObject{{QStringLiteral("venta_item_id"), itemId},
                                                {QStringLiteral("cantidad"), 80}}}}},
                       owner_)
                 .status,
             201);
    const QJsonArray after = client_.get(path, owner_).json()[QLatin1String("productos")].toArray();
    const auto ours = std::find_if(after.begin(), after.end(), [&](const QJsonValue& p) {
        return p[QLatin1String("articulo_id")].toString() == articulo;
    });
    QVERIFY(ours != after.end());
    // 200 sold minus 80 returned leaves 120. The amount is those 120 times the 250000 unit price,
    // which is 30000000, since a sale without a client carries no discount.
    QCOMPARE((*ours)[QLatin1String("cantidad_vendida")].toInteger(), 120);
    QCOMPARE((*ours)[QLatin1String("total_vendido")].toInteger(), 120 * 250000);
    // The ranking rejects a weekly period with 422, even though the statistics have a week.
    QCOMPARE(client_.get(QStringLiteral("/ventas/productos-mas-vendidos?periodo=semana"), owner_).status, 422);
}

void TestDevServerVentas::annulmentGivesStockAndMoneyBack()
{
    const QString articulo = article(QStringLiteral("Toalla de mano"), 520000);
    // A fresh device name, the first 8 characters of a new id, so this shift holds only this
    // test's sales.
    const QString device = QStringLiteral("anular-") + newId().left(8);
    openShift(device);
    const Reply sale = sell(owner_, device, QStringLiteral("efectivo"), {line(articulo, 3)});
    const QString anular = QStringLiteral("/ventas/%1/anular").arg(sale.json()[QLatin1String("id")].toString());
    // Read after the sale, so the baseline already includes the 3 × 520000 that annulment must
    // take out.
    const qint64 ventasAntes = summary(device)[QLatin1String("ventas")].toInteger();
    const qint64 stockAntes = stock(articulo);

    // Annulment is refused to the employee, and a reason of only spaces counts as missing. Neither
    // refusal may annul the sale, because the real annulment below must still succeed.
    QCOMPARE(client_.post(anular, {{QStringLiteral("motivo"), QStringLiteral("Error")}}, employee_).status, 403);
    const Reply blank = client_.post(anular, {{QStringLiteral("motivo"), QStringLiteral("   ")}}, owner_);
    QCOMPARE(blank.status, 422);
    QVERIFY(blank.json()[QLatin1String("errors")].toObject().contains(QLatin1String("motivo")));

    const Reply annulled
        = client_.post(anular, {{QStringLiteral("motivo"), QStringLiteral("Cobro duplicado")}}, owner_);
    QCOMPARE(annulled.status, 200);
    QCOMPARE(annulled.json()[QLatin1String("estado")].toString(), QStringLiteral("anulada"));
    QCOMPARE(annulled.json()[QLatin1String("motivo_anulacion")].toString(), QStringLiteral("Cobro duplicado"));
    // All 3 units go back to stock, and the shift's sales drop by 3 × 520000 = 1560000.
    QCOMPARE(stock(articulo), stockAntes + 3);
    QCOMPARE(summary(device)[QLatin1String("ventas")].toInteger(), ventasAntes - 3 * 520000);
    // A sale already annulled cannot be annulled again.
    QCOMPARE(client_.post(anular, {{QStringLiteral("motivo"), QStringLiteral("Otra vez")}}, owner_).status, 422);

    // On account: the debt goes away.
    const QString cliente = delSur();
    const QString saldoPath = QStringLiteral("/clientes/%1/cuenta-corriente").arg(cliente);
    const qint64 saldoAntes = client_.get(saldoPath, owner_).json()[QLatin1String("saldo")].toInteger();
    const Reply onAccount = sell(owner_, device, QStringLiteral("cuenta_corriente"), {line(articulo, 1)}, cliente);
    QCOMPARE(client_.get(saldoPath, owner_).json()[QLatin1String("saldo")].toInteger(),
             saldoAntes + onAccount.json()[QLatin1String("total")].toInteger());
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/%1/anular").arg(onAccount.json()[QLatin1String("id")].toString()),
                       {{QStringLiteral("motivo"), QStringLiteral("No correspondía")}}, owner_)
                 .status,
             200);
    QCOMPARE(client_.get(saldoPath, owner_).json()[QLatin1String("saldo")].toInteger(), saldoAntes);

    // A closed shift never changes: the cash comes out of the one open now.
    const QString other = QStringLiteral("anular-") + newId().left(8);
    openShift(other);
    const Reply yesterday = sell(owner_, other, QStringLiteral("efectivo"), {line(articulo, 1)});
    const qint64 total = yesterday.json()[QLatin1String("total")].toInteger();
    const Reply closed = client_.post(
        QStringLiteral("/caja/cerrar"),
        {{QStringLiteral("monto_final_declarado"), 1000000 + total}, {QStringLiteral("device_id"), other}}, owner_);
    QCOMPARE(closed.json()[QLatin1String("diferencia")].toInteger(), 0);
    // Annulling the closed shift's sale takes the cash out of the first device's shift, which is
    // still open, by the sale's total.
    const qint64 ventasHoy = summary(device)[QLatin1String("ventas")].toInteger();
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/%1/anular").arg(yesterday.json()[QLatin1String("id")].toString()),
                       {{QStringLiteral("motivo"), QStringLiteral("Devolución tardía")}}, owner_)
                 .status,
             200);
    QCOMPARE(summary(device)[QLatin1String("ventas")].toInteger(), ventasHoy - total);
    const QString closedId = closed.json()[QLatin1String("id")].toString();
    // The closed shift in the history keeps its cash total of 1000000 plus the sale, unchanged by
    // the later annulment.
    for (const QJsonValue& caja :
         client_.get(QStringLiteral("/caja/historial"), owner_).json()[QLatin1String("data")].toArray())
        if (caja[QLatin1String("id")].toString() == closedId)
            QCOMPARE(caja[QLatin1String("resumen")][QLatin1String("total_efectivo")].toInteger(), 1000000 + total);

    // With no shift open anywhere, cash cannot be given back (Fuerza Norte has none).
    const QString norteArticulo = client_.get(QStringLiteral("/articulos"), norte_)
                                      .json()[QLatin1String("data")][0][QLatin1String("id")]
                                      .toString();
    const Reply norteCash
        = sell(norte_, QStringLiteral("norte-9"), QStringLiteral("efectivo"), {line(norteArticulo, 1)});
    const Reply refused
        = client_.post(QStringLiteral("/ventas/%1/anular").arg(norteCash.json()[QLatin1String("id")].toString()),
                       {{QStringLiteral("motivo"), QStringLiteral("Error")}}, norte_);
    QCOMPARE(refused.status, 422);
    QVERIFY(refused.json()[QLatin1String("message")].toString().contains(QLatin1String("caja abierta")));
    // Annulling a card sale returns no cash, so it succeeds without any shift.
    const Reply norteCard
        = sell(norte_, QStringLiteral("norte-9"), QStringLiteral("tarjeta"), {line(norteArticulo, 1)});
    QCOMPARE(client_
                 .post(QStringLiteral("/ventas/%1/anular").arg(norteCard.json()[QLatin1String("id")].toString()),
                       {{QStringLiteral("motivo"), QStringLiteral("Error")}}, norte_)
                 .status,
             200);
}

void TestDevServerVentas::creditNoteQuantitiesAreChecked_data()
{
    // Lines are read in pairs: index 0 is the "Guantes" line and index 1 the "Vendas" line, in the
    // order the sale was posted.
    QTest::addColumn<QList<int>>("lines");  // sale line index, units; pairs
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mentions");  // in the message, for 422

    // The sale: 3 of "Guantes" and 2 of "Vendas"; 1 "Guantes" already returned.
    QTest::newRow("what is left") << QList<int>{0, 2} << 201 << QString();
    // Only 2 "Guantes" are left, so 3 is too many, and the message must name the article.
    QTest::newRow("more than left") << QList<int>{0, 3} << 422 << QStringLiteral("Guantes de box 12 oz");
    // 1 + 2 on the same line adds up to 3. That is over the 2 left, so the total per line is
    // checked, not each entry alone.
    QTest::newRow("the same line twice") << QList<int>{0, 1, 0, 2} << 422 << QStringLiteral("hasta 2");
    // An empty mention puts no demand on the message. This row checks only the status and that
    // nothing moved.
    QTest::newRow("zero units") << QList<int>{1, 0} << 422 << QString();
    QTest::newRow("other line within") << QList<int>{1, 2} << 201 << QString();
}

// Each row builds its own articles and sale, so every row starts from 3 "Guantes" and 2 "Vendas".
void TestDevServerVentas::creditNoteQuantitiesAreChecked()
{
    QFETCH(QList<int>, lines);
    QFETCH(int, status);
    QFETCH(QString, mentions);

    const QString guantes = article(QStringLiteral("Guantes de box 12 oz"), 1500000);
    const QString vendas = article(QStringLiteral("Vendas elásticas"), 450000);
    const Reply sale = sell(owner_, QStringLiteral("nc-tabla"), QStringLiteral("transferencia"),
                            {line(guantes, 3), line(vendas, 2)});
    const QJsonArray saleItems = sale.json()[QLatin1String("items")].toArray();
    const QString notas = QStringLiteral("/ventas/%1/notas-credito").arg(sale.json()[QLatin1String("id")].toString());
    const auto item = [&](int index, int units) {
        return QJsonObject{{QStringLiteral("venta_item_id"), saleItems[index][QLatin1String("id")].toString()},
                           {QStringLiteral("cantidad"), units}};
    };
    // One "Guantes" is returned before each case, leaving 2 of 3, the state the row descriptions
    // assume.
    QCOMPARE(client_
                 .post(notas,
                       {{QStringLiteral("motivo"), QStringLiteral("Talle equivocado")},
                        {QStringLiteral("items"), QJsonArray{item(0, 1)}}},
                       owner_)
                 .status,
             201);

    QJsonArray items;
    // Turns the row's pairs into note items, two values at a time.
    for (int i = 0; i + 1 < lines.size(); i += 2) items.append(item(lines[i], lines[i + 1]));
    const qint64 stockGuantes = stock(guantes);
    const Reply reply = client_.post(
        notas, {{QStringLiteral("motivo"), QStringLiteral("Devolución")}, {QStringLiteral("items"), items}}, owner_);
    QCOMPARE(reply.status, status);
    // On a rejection the whole request fails: stock is unchanged and the sale still has only its
    // first note.
    if (status == 422) {
        QVERIFY2(reply.json()[QLatin1String("message")].toString().contains(mentions), reply.body.constData());
        QCOMPARE(stock(guantes), stockGuantes);  // nothing moved
        QCOMPARE(client_.get(notas, owner_).array().size(), 1);
    }
    // Only staff allowed to give refunds; a reason is required.
    QCOMPARE(
        client_
            .post(notas,
                  {{QStringLiteral("motivo"), QStringLiteral("x")}, {QStringLiteral("items"), QJsonArray{item(1, 1)}}},
                  employee_)
            .status,
        403);
    // A reason of a single space is rejected like a missing one.
    QCOMPARE(
        client_
            .post(notas,
                  {{QStringLiteral("motivo"), QStringLiteral(" ")}, {QStringLiteral("items"), QJsonArray{item(1, 1)}}},
                  owner_)
            .status,
        422);
}

// 3 × 999 + 2 × 1001 = 2997 + 2002 = 4999 cents. The client's 10 % off is 500, which leaves 4499.
void TestDevServerVentas::creditNotesPriceAtTheSalesDiscountAndReturnTheMoney()
{
    // Distribuidora Del Sur has 10 % off: 3 × 9.99 + 2 × 10.01 = 49.99, less 5.00, is 44.99.
    const QString a = article(QStringLiteral("Cinta métrica"), 999);
    const QString b = article(QStringLiteral("Silbato"), 1001);
    const QString cliente = delSur();
    const QString device = QStringLiteral("nc-") + newId().left(8);
    openShift(device);

    // The same sale and returns run once in cash and once on account, because the refunded money
    // goes to a different place in each.
    for (const QString& forma : {QStringLiteral("efectivo"), QStringLiteral("cuenta_corriente")}) {
        const Reply sale = sell(owner_, device, forma, {line(a, 3), line(b, 2)}, cliente);
        QCOMPARE(sale.json()[QLatin1String("total")].toInteger(), 4499);
        const QJsonArray saleItems = sale.json()[QLatin1String("items")].toArray();
        const QString notas
            = QStringLiteral("/ventas/%1/notas-credito").arg(sale.json()[QLatin1String("id")].toString());
        const auto item = [&](int index, int units) {
            return QJsonObject{{QStringLiteral("venta_item_id"), saleItems[index][QLatin1String("id")].toString()},
                               {QStringLiteral("cantidad"), units}};
        };
        const QString saldoPath = QStringLiteral("/clientes/%1/cuenta-corriente").arg(cliente);
        const qint64 saldo = client_.get(saldoPath, owner_).json()[QLatin1String("saldo")].toInteger();
        const qint64 ventas = summary(device)[QLatin1String("ventas")].toInteger();
        const qint64 stockA = stock(a);

        // 9.99 less its share of the discount; then the rest, so both add up to the sale.
        const Reply first = client_.post(
            notas,
            {{QStringLiteral("motivo"), QStringLiteral("Falla")}, {QStringLiteral("items"), QJsonArray{item(0, 1)}}},
            owner_);
        QCOMPARE(first.status, 201);
        // The note keeps the unit price of 999 as its subtotal. Its total is 999 less its 10 %
        // share of 99.9, which is 899.
        QCOMPARE(first.json()[QLatin1String("subtotal")].toInteger(), 999);
        QCOMPARE(first.json()[QLatin1String("total")].toInteger(), 899);
        QCOMPARE(first.json()[QLatin1String("items")][0][QLatin1String("precio_unitario")].toInteger(), 999);
        QCOMPARE(stock(a), stockA + 1);
        // Returns the remaining 2 + 2 units: 1998 + 2002 = 4000, less 10 % is 3600. Added to the
        // first note's 899, that makes the sale's 4499.
        const Reply rest = client_.post(notas,
                                        {{QStringLiteral("motivo"), QStringLiteral("Devuelve todo")},
                                         {QStringLiteral("items"), QJsonArray{item(0, 2), item(1, 2)}}},
                                        owner_);
        QCOMPARE(rest.status, 201);
        QCOMPARE(rest.json()[QLatin1String("total")].toInteger(), 4499 - 899);
        if (forma == QLatin1String("efectivo")) {
            // In cash, both notes together take the full 4499 out of the open shift's sales.
            QCOMPARE(summary(device)[QLatin1String("ventas")].toInteger(), ventas - 4499);
        } else {
            // On account, the refund lowers the client's balance by 4499 and leaves the shift
            // untouched.
            QCOMPARE(client_.get(saldoPath, owner_).json()[QLatin1String("saldo")].toInteger(), saldo - 4499);
            QCOMPARE(summary(device)[QLatin1String("ventas")].toInteger(), ventas);
        }
        const QJsonArray both = client_.get(notas, owner_).array();
        QCOMPARE(both.size(), 2);
        // The two notes are listed in creation order with consecutive numbers.
        QCOMPARE(both[1][QLatin1String("numero")].toInteger(), both[0][QLatin1String("numero")].toInteger() + 1);
        // Nothing is left to return.
        const Reply none = client_.post(
            notas,
            {{QStringLiteral("motivo"), QStringLiteral("Otra")}, {QStringLiteral("items"), QJsonArray{item(1, 1)}}},
            owner_);
        // With every unit returned, any further note is refused and the message names the article.
        QCOMPARE(none.status, 422);
        QVERIFY(none.json()[QLatin1String("message")].toString().contains(QLatin1String("Silbato")));
    }
}

void TestDevServerVentas::todaysSalesAreToppedUpOnALaterDay()
{
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("demo.sqlite"));
    {
        // The first server writes demo data to the temporary file. The inner block ends that
        // server object before the database is opened.
        ServerProcess seeded({}, data, true);
        QVERIFY(seeded.base().isValid());
    }
    {
        // As if it had been seeded yesterday: nothing sold today yet.
        SQLite::Database db(data.toStdString(), SQLite::OPEN_READWRITE);
        // Removes the sales at or after today's Argentine midnight, sent as UTC ISO text, so the
        // file looks as if it was seeded on an earlier day.
        SQLite::Statement remove(db, "DELETE FROM ventas WHERE created_at >= ?");
        const QDateTime midnight(todayInArgentina(), QTime(0, 0), argentina());
        remove.bind(1, midnight.toUTC().toString(Qt::ISODateWithMs).toStdString());
        // At least one row must be removed. Otherwise the check after the restart would pass
        // without anything being topped up.
        QVERIFY(remove.exec() > 0);
    }
    // Restarted on the same file with false instead of true. Today's sales must come back: at
    // least 5, with each listed payment method above 0.
    ServerProcess restarted({}, data, false);
    QVERIFY(restarted.base().isValid());
    Client client;
    client.setBase(restarted.base());
    const QJsonObject hoy = client.get(QStringLiteral("/ventas/estadisticas"), client.tokenOf(kOwner))
                                .json()[QLatin1String("hoy")]
                                .toObject();
    QVERIFY(hoy[QLatin1String("cantidad")].toInteger() >= 5);
    for (const char* key : {"efectivo", "tarjeta", "transferencia", "mercado_pago_directo", "cuenta_corriente"})
        QVERIFY2(hoy[QLatin1String(key)].toInteger() > 0, key);
}

void TestDevServerVentas::appVersionPublishesTheOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonObject>("expected");

    // The query for the client's own product and platform, used by both rows that expect 200.
    const QString ours = QStringLiteral("producto=gimnasio&plataforma=windows");
    // With no options, the shared server must publish these built-in values, with null minimum
    // build and notes.
    QTest::newRow("defaults: the client's own build")
        << QStringList() << ours << 200
        << QJsonObject{
               {QStringLiteral("version"), QStringLiteral("0.1.2")},
               {QStringLiteral("ultima_build"), 3},
               {QStringLiteral("minima_build"), QJsonValue::Null},
               {QStringLiteral("url_descarga"), QStringLiteral("https://korvale.com.ar/descargas/korvale-windows.exe")},
               {QStringLiteral("notas"), QJsonValue::Null}};
    // Each option fills one field of the reply. Such a row gets a server of its own, started with
    // these options.
    QTest::newRow("from the options")
        << QStringList{QStringLiteral("--app-version"),
                       QStringLiteral("0.2.0"),
                       QStringLiteral("--app-latest-build"),
                       QStringLiteral("5"),
                       QStringLiteral("--app-minimum-build"),
                       QStringLiteral("4"),
                       QStringLiteral("--app-download-url"),
                       QStringLiteral("https://descargas.korvale.com.ar/0.2.0.exe"),
                       QStringLiteral("--app-notes"),
                       QStringLiteral("Cobros con Point y factura electrónica.")}
        << ours << 200
        << QJsonObject{{QStringLiteral("version"), QStringLiteral("0.2.0")},
                       {QStringLiteral("ultima_build"), 5},
                       {QStringLiteral("minima_build"), 4},
                       {QStringLiteral("url_descarga"), QStringLiteral("https://descargas.korvale.com.ar/0.2.0.exe")},
                       {QStringLiteral("notas"), QStringLiteral("Cobros con Point y factura electrónica.")}};
    // An unknown product or platform gives 404, and a missing platform gives 422. None of these
    // rows compare fields.
    QTest::newRow("unknown product") << QStringList() << QStringLiteral("producto=kiosco&plataforma=windows") << 404
                                     << QJsonObject();
    QTest::newRow("unknown platform") << QStringList() << QStringLiteral("producto=gimnasio&plataforma=android") << 404
                                      << QJsonObject();
    QTest::newRow("no platform") << QStringList() << QStringLiteral("producto=gimnasio") << 422 << QJsonObject();
}

void TestDevServerVentas::appVersionPublishesTheOptions()
{
    QFETCH(QStringList, options);
    QFETCH(QString, query);
    QFETCH(int, status);
    QFETCH(QJsonObject, expected);

    // A row with options gets its own server. The unique_ptr keeps that server until the row ends,
    // and the other rows reuse the shared one.
    std::unique_ptr<ServerProcess> own;
    Client client;
    if (options.isEmpty()) {
        client.setBase(server_->base());
    } else {
        own = std::make_unique<ServerProcess>(options);
        QVERIFY(own->base().isValid());
        client.setBase(own->base());
    }
    // Asked without a token, so this endpoint must answer before sign-in.
    const Reply reply = client.get(QStringLiteral("/app-version?") + query);  // no sign-in
    QCOMPARE(reply.status, status);
    // The whole object is compared, so an extra or missing field fails the row. An error reply
    // only needs a non-empty message.
    if (status == 200) QCOMPARE(reply.json(), expected);
    else QVERIFY(!reply.json()[QLatin1String("message")].toString().isEmpty());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDevServerVentas)
#include "test_devserver_ventas.moc"
