// The card terminal's records: the status text read as a payment state (in
// its order of rules), a charge read from JSON, and what a charges-list row
// says for each state and sale.

#include "core/formato.h"
#include "core/network/api_error.h"
#include "models/point_cobro_model.h"
#include "models/point_device_model.h"
#include "models/point_payment_estado.h"
#include "screens/ventas/point_cobros_screen.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QtTest>

namespace {

// Builds the smallest valid charge: id, monto, estado and terminal_id are the keys whose absence
// makes fromJson throw, plus a creation time and an order id. The amount is in cents, so 150050
// shows as "$1500.50" in the rows below.
QJsonObject cobro(const QString& estado)
{
    return QJsonObject{{"id", "c-1"},
                       {"monto", 150050},
                       {"estado", estado},
                       {"terminal_id", "T1"},
                       {"created_at", "2026-03-07T21:05:00Z"},
                       {"mp_order_id", "pi-1"}};
}

// Expected time text for the same UTC instant, converted to local time and formatted with the
// app's short formatter, so the row expectations hold in whatever time zone the tests run.
QString cuando()
{
    return fechaHoraCorta(QDateTime::fromString(QStringLiteral("2026-03-07T21:05:00Z"), Qt::ISODate).toLocalTime());
}

}  // namespace

class TestPointModels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a raw status value with the PointPaymentEstado it must map to, stored as an
    // int column. The rows fix the rule order: case is ignored, a status carrying both FINISH and
    // CANCEL counts as approved, and anything unknown, empty, missing or not a string stays
    // esperando.
    void estadoDelStatus_data()
    {
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<int>("esperado");
        const int aprobado = int(PointPaymentEstado::aprobado);
        const int fallido = int(PointPaymentEstado::fallido);
        const int esperando = int(PointPaymentEstado::esperando);
        QTest::newRow("FINISHED") << QJsonValue("FINISHED") << aprobado;
        QTest::newRow("finished, any case") << QJsonValue("finished") << aprobado;
        QTest::newRow("approved") << QJsonValue("approved") << aprobado;
        QTest::newRow("FINISH before CANCEL") << QJsonValue("CANCELED_THEN_FINISHED") << aprobado;
        QTest::newRow("CANCELED") << QJsonValue("CANCELED") << fallido;
        QTest::newRow("rejected") << QJsonValue("rejected") << fallido;
        QTest::newRow("ERROR") << QJsonValue("ERROR") << fallido;
        QTest::newRow("OPEN") << QJsonValue("OPEN") << esperando;
        QTest::newRow("ON_TERMINAL") << QJsonValue("ON_TERMINAL") << esperando;
        QTest::newRow("ABANDONED") << QJsonValue("ABANDONED") << esperando;
        QTest::newRow("empty") << QJsonValue("") << esperando;
        QTest::newRow("none") << QJsonValue(QJsonValue::Undefined) << esperando;
        QTest::newRow("not text") << QJsonValue(3) << esperando;
    }
    void estadoDelStatus()
    {
        QFETCH(QJsonValue, status);
        QFETCH(int, esperado);
        QJsonObject respuesta{{"id", "pi-1"}};
        // Only a defined value is inserted, so the "none" row sends a reply holding just an id and
        // no status key at all.
        if (!status.isUndefined()) respuesta.insert("status", status);
        QCOMPARE(int(pointPaymentEstadoDeRespuesta(respuesta)), esperado);
    }

    // The nested venta object supplies ventaId and ventaNumero. Its "anulada" estado makes
    // ventaAnulada true, and having any sale makes cobradoSinVenta false. usuario comes from the
    // nested name.
    void cobroDesdeJson()
    {
        QJsonObject json = cobro("aprobado");
        json.insert("venta", QJsonObject{{"id", "v-9"}, {"numero", 12}, {"estado", "anulada"}});
        json.insert("usuario", QJsonObject{{"name", "Laura Gómez"}});
        json.insert("mp_payment_id", "84720019311");
        const PointCobroModel c = PointCobroModel::fromJson(json);
        QCOMPARE(c.id, QStringLiteral("c-1"));
        QCOMPARE(c.monto, 150050);
        QCOMPARE(c.ventaId, std::optional<QString>("v-9"));
        QCOMPARE(c.ventaNumero, std::optional<qint64>(12));
        QVERIFY(c.ventaAnulada() && !c.cobradoSinVenta());
        QCOMPARE(c.usuario, std::optional<QString>("Laura Gómez"));
        // created_at arrives as UTC ISO text but must come back in local time, which the list rows
        // format directly.
        QCOMPARE(c.createdAt->timeSpec(), Qt::LocalTime);

        // Each required key is removed in turn from an otherwise valid charge. Any single one
        // missing must raise ParseError instead of falling back to a default.
        for (const char* falta : {"id", "monto", "estado", "terminal_id"}) {
            QJsonObject sin = cobro("aprobado");
            sin.remove(QLatin1String(falta));
            QVERIFY_THROWS_EXCEPTION(ParseError, PointCobroModel::fromJson(sin));
        }
        // A fractional monto is rejected, so amounts must be whole cents. A device whose id is
        // empty also fails to parse.
        QJsonObject fraccion = cobro("aprobado");
        fraccion.insert("monto", 15.5);
        QVERIFY_THROWS_EXCEPTION(ParseError, PointCobroModel::fromJson(fraccion));
        QVERIFY_THROWS_EXCEPTION(ParseError, PointDeviceModel::fromJson(QJsonObject{{"id", ""}}));
    }

    // Each row gives a charge and the list row the screen must build. The title is amount and
    // state label. The lines are time and user, then the sale or "Sin venta", then the payment id
    // when there is one. estado is the style key. sinVentaRegistrada is set only for an approved
    // charge with no sale.
    void filaDeCadaCobro_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QString>("estado");
        QTest::addColumn<bool>("sinVentaRegistrada");
        const QJsonObject venta{{"id", "v-1"}, {"numero", 41}, {"estado", "completada"}};
        const QJsonObject anulada{{"id", "v-2"}, {"numero", 12}, {"estado", "anulada"}};

        QJsonObject j = cobro("aprobado");
        j.insert("venta", venta);
        j.insert("usuario", QJsonObject{{"name", "Laura"}});
        j.insert("mp_payment_id", "847");
        // With a sale, "Venta #41" replaces "Sin venta", and the user name joins the time on the
        // first line after " · ".
        QTest::newRow("aprobado con venta")
            << j << "$1500.50 · Aprobado"
            << QStringList{cuando() + " · Laura", "Venta #41", "Pago en Mercado Pago: 847"} << "aprobado" << false;
        j = cobro("aprobado");
        // An approved charge without a sale gets the kCobradoSinVenta line instead of "Sin venta",
        // and it is the only row flagged true.
        QTest::newRow("aprobado sin venta")
            << j << "$1500.50 · Aprobado"
            << QStringList{cuando(), QString::fromUtf8(PointCobrosScreen::kCobradoSinVenta)} << "aprobado" << true;
        j = cobro("rechazado");
        j.insert("mp_payment_id", "848");
        // A refused charge also lacks a sale, yet shows plain "Sin venta" and is not flagged,
        // because no money was taken.
        QTest::newRow("rechazado") << j << "$1500.50 · Rechazado"
                                   << QStringList{cuando(), "Sin venta", "Pago en Mercado Pago: 848"} << "rechazado"
                                   << false;
        j = cobro("cancelado");
        // Without created_at, the first line is just the user name rather than an empty time.
        j.remove("created_at");
        j.insert("usuario", QJsonObject{{"name", "Laura"}});
        QTest::newRow("cancelado sin fecha")
            << j << "$1500.50 · Cancelado" << QStringList{"Laura", "Sin venta"} << "cancelado" << false;
        // A refunded charge whose sale was voided adds "(anulada)" after the sale number.
        j = cobro("devuelto");
        j.insert("venta", anulada);
        QTest::newRow("devuelto") << j << "$1500.50 · Devuelto" << QStringList{cuando(), "Venta #12 (anulada)"}
                                  << "devuelto" << false;
        j = cobro("esperando");
        QTest::newRow("esperando") << j << "$1500.50 · Pendiente" << QStringList{cuando(), "Sin venta"} << "pendiente"
                                   << false;
        // An unknown estado such as "en_proceso" falls back to Pendiente, like esperando. Five
        // cents checks zero padding: "$0.05".
        j = cobro("en_proceso");
        j.insert("monto", 5);
        QTest::newRow("otro estado") << j << "$0.05 · Pendiente" << QStringList{cuando(), "Sin venta"} << "pendiente"
                                     << false;
    }
    // The row is built through the real parser and the screen's static fila, so a change in either
    // one shows up here.
    void filaDeCadaCobro()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, titulo);
        QFETCH(QStringList, lineas);
        QFETCH(QString, estado);
        QFETCH(bool, sinVentaRegistrada);
        const PointCobrosScreen::Fila f = PointCobrosScreen::fila(PointCobroModel::fromJson(json));
        QCOMPARE(f.titulo, titulo);
        QCOMPARE(f.lineas, lineas);
        QCOMPARE(f.estado, estado);
        QCOMPARE(f.sinVentaRegistrada, sinVentaRegistrada);
    }
};

static RegisterTest<TestPointModels> registerTestPointModels;
#include "test_point_models.moc"
