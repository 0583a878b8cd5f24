// Credit notes: the readers (required keys, optional figures of the period
// summary, the monthly and best-seller rows), the form's check and what is
// left to return, and the calls of the repository exactly as sent.

#include "core/network/api_error.h"
#include "models/nota_credito_borrador.h"
#include "models/nota_credito_model.h"
#include "models/ventas_estadisticas_model.h"
#include "services/notas_credito_api_service.h"
#include "services/notas_credito_repository.h"
#include "support/coro_test.h"
#include "support/repo_fixture.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// Text that is not valid JSON gives an empty object here, not an exception, so a broken literal
// shows up as failing comparisons.
QJsonObject objeto(const QByteArray& texto)
{
    return QJsonDocument::fromJson(texto).object();
}

// Total (2850) differs from subtotal (3000), so the check on total shows the reader takes the
// "total" key and does not add up the items.
const QByteArray kNota = R"({"id": "nc-1", "numero": 12, "total": 2850, "subtotal": 3000, "motivo": "Vino abierta",
    "created_at": "2026-03-02T14:30:00Z", "cliente": {"nombre": "Ana"}, "vendedor": {"name": "Lucía"},
    "venta": {"id": "v-1", "numero": 40},
    "items": [{"id": "nci-1", "venta_item_id": "vi-1", "articulo": {"descripcion": "Agua"}, "cantidad": 2,
               "precio_unitario": 1500, "subtotal": 3000}]})";

// kNota with key (a path "a.b" for a nested member, "items.k" for the first
// item's) removed or, with a value, replaced.
QJsonObject notaCon(const QString& clave, const QJsonValue& valor = QJsonValue::Undefined)
{
    // Each call parses kNota afresh, so the rows of the data table never share edits.
    QJsonObject nota = objeto(kNota);
    const QStringList partes = clave.split('.');
    if (partes[0] == QLatin1String("items") && partes.size() > 1) {
        QJsonArray items = nota.value("items").toArray();
        QJsonObject item = items[0].toObject();
        // A three-part path edits a member of an object inside the first item:
        // "items.articulo.descripcion" removes "descripcion" from that item's "articulo".
        if (partes.size() == 3) {
            QJsonObject dentro = item.value(partes[1]).toObject();
            if (valor.isUndefined()) dentro.remove(partes[2]);
            else dentro.insert(partes[2], valor);
            // QJsonObject and QJsonArray hand back copies, so each edited level has to be written
            // back to its parent, from the inside out.
            item.insert(partes[1], dentro);
        } else if (valor.isUndefined()) item.remove(partes[1]);
        else item.insert(partes[1], valor);
        items[0] = item;
        nota.insert("items", items);
    } else if (partes.size() == 2) {
        QJsonObject dentro = nota.value(partes[0]).toObject();
        dentro.insert(partes[1], valor);
        nota.insert(partes[0], dentro);
    } else if (valor.isUndefined()) nota.remove(clave);
    else nota.insert(clave, valor);
    return nota;
}

// RepoBase supplies api and server. notasApi is declared first so that it is built before repo,
// which is built on it.
struct NotasFixture : RepoBase {
    NotasCreditoApiService notasApi{api};
    NotasCreditoRepository repo{notasApi};
};

}  // namespace

class TestNotasCredito : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lecturaCompleta()
    {
        const NotaCreditoModel n = NotaCreditoModel::fromJson(objeto(kNota));
        QCOMPARE(n.id, QStringLiteral("nc-1"));
        QCOMPARE(n.numero, 12);
        QCOMPARE(n.total, 2850);
        QCOMPARE(n.motivo, QStringLiteral("Vino abierta"));
        // The instant is read as UTC, but the stored value is in local time; only the UTC
        // comparison is independent of the machine's time zone.
        QCOMPARE(n.createdAt->toUTC(), QDateTime(QDate(2026, 3, 2), QTime(14, 30), Qt::UTC));
        QCOMPARE(n.createdAt->timeSpec(), Qt::LocalTime);
        QCOMPARE(n.ventaNumero, 40);
        // An item is identified by its "venta_item_id" ("vi-1"), not by its own "id" ("nci-1"),
        // and takes its description from "articulo"."descripcion".
        QCOMPARE(n.items, (QList<NotaCreditoItemModel>{{"vi-1", "Agua", 2, 1500}}));

        // Only the four required keys.
        const NotaCreditoModel minima
            = NotaCreditoModel::fromJson(objeto(R"({"id": "n", "numero": 1, "total": 0, "motivo": "x"})"));
        // Missing optional keys give nullopt and an empty item list, not an exception.
        QCOMPARE(minima.createdAt, std::nullopt);
        QCOMPARE(minima.ventaNumero, std::nullopt);
        QVERIFY(minima.items.isEmpty());
    }

    void lecturaInvalida_data()
    {
        QTest::addColumn<QJsonObject>("json");
        // Each row removes one key; "items." paths remove it from the first item only, which is
        // enough for the whole note to be refused.
        for (const char* clave :
             {"id", "numero", "total", "motivo", "items.venta_item_id", "items.articulo", "items.articulo.descripcion",
              "items.cantidad", "items.precio_unitario", "items.subtotal"})
            QTest::newRow(clave) << notaCon(QString::fromLatin1(clave));
        // A number with a fractional part is refused where an integer is read, not rounded.
        QTest::newRow("fractional total") << notaCon("total", 10.5);
        // Numbers given as text are refused even though the text holds a valid number.
        QTest::newRow("subtotal as text") << notaCon("subtotal", "3000");
        QTest::newRow("venta.numero as text") << notaCon("venta.numero", "40");
        QTest::newRow("cliente not an object") << notaCon("cliente", "Ana");
        QTest::newRow("malformed created_at") << notaCon("created_at", "ayer");
        // "items" must be a list; an object in its place is refused, not read as empty.
        QTest::newRow("items not a list") << notaCon("items", QJsonObject());
    }
    void lecturaInvalida()
    {
        QFETCH(QJsonObject, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, NotaCreditoModel::fromJson(json));
    }

    // The period summary: five figures required, the rest 0 when absent.
    void resumenSinOpcionales()
    {
        // Only these five keys are given; the expected value leaves every other figure at its
        // default.
        const QJsonObject minimo{
            {"total", 1000}, {"cantidad", 2}, {"efectivo", 600}, {"tarjeta", 300}, {"cuenta_corriente", 100}};
        VentaResumenPeriodo esperado;
        esperado.total = 1000;
        esperado.cantidad = 2;
        esperado.efectivo = 600;
        esperado.tarjeta = 300;
        esperado.cuentaCorriente = 100;
        QCOMPARE(VentaResumenPeriodo::fromJson(minimo), esperado);
        QJsonObject completo = minimo;
        completo.insert("transferencia", 1);
        completo.insert("mercado_pago_directo", 2);
        completo.insert("mercado_pago", 3);
        completo.insert("mercado_pago_sin_registrar", 4);
        completo.insert("mercado_pago_sin_registrar_cantidad", 5);
        const VentaResumenPeriodo r = VentaResumenPeriodo::fromJson(completo);
        // Each optional key gets its own value from 1 to 5, so two fields read from the same key,
        // or from swapped keys, would show in the comparison.
        QCOMPARE((QList<qint64>{r.transferencia, r.mercadoPagoDirecto, r.mercadoPago, r.mercadoPagoSinRegistrar,
                                r.mercadoPagoSinRegistrarCantidad}),
                 (QList<qint64>{1, 2, 3, 4, 5}));
        // Removing any one of the five required keys must throw.
        for (const char* clave : {"total", "cantidad", "efectivo", "tarjeta", "cuenta_corriente"}) {
            QJsonObject falta = minimo;
            falta.remove(clave);
            QVERIFY_THROWS_EXCEPTION(ParseError, VentaResumenPeriodo::fromJson(falta));
        }
    }

    void filasDeTendenciaYRanking()
    {
        const QJsonObject mes{{"anio", 2026}, {"mes", 3}, {"total", 90000}, {"cantidad", 4}};
        QCOMPARE(EstadisticaMensualModel::fromJson(mes), (EstadisticaMensualModel{2026, 3, 90000, 4}));
        // Every key of a month row is required: the loop removes each in turn.
        for (const QString& clave : mes.keys()) {
            QJsonObject falta = mes;
            falta.remove(clave);
            QVERIFY_THROWS_EXCEPTION(ParseError, EstadisticaMensualModel::fromJson(falta));
        }
        const QJsonObject producto{
            {"articulo_id", "a1"}, {"descripcion", "Agua"}, {"cantidad_vendida", 12}, {"total_vendido", 15000}};
        QCOMPARE(ProductoMasVendidoModel::fromJson(producto), (ProductoMasVendidoModel{"a1", "Agua", 12, 15000}));
        // The best-seller row is held to the same rule: every one of its four keys is required.
        for (const QString& clave : producto.keys()) {
            QJsonObject falta = producto;
            falta.remove(clave);
            QVERIFY_THROWS_EXCEPTION(ParseError, ProductoMasVendidoModel::fromJson(falta));
        }
    }

    void chequeoDelFormulario_data()
    {
        QTest::addColumn<QList<qint64>>("cantidades");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("motivoEnviado");
        // In the second row both checks fail, and the error about quantities is the one expected,
        // so quantities are checked before the reason.
        QTest::newRow("all zero") << QList<qint64>{0, 0} << "Rota" << QString::fromUtf8(nota_credito::kSinCantidades)
                                  << QString();
        QTest::newRow("all zero, no reason")
            << QList<qint64>{0, 0} << "" << QString::fromUtf8(nota_credito::kSinCantidades) << QString();
        // A reason made only of spaces counts as missing.
        QTest::newRow("blank reason") << QList<qint64>{1, 0} << "   " << QString::fromUtf8(nota_credito::kSinMotivo)
                                      << QString();
        // The reason is trimmed before it is sent, and lines with 0 are left out of the draft.
        QTest::newRow("trimmed") << QList<qint64>{0, 2} << "  Rota  " << QString() << "Rota";
    }
    void chequeoDelFormulario()
    {
        QFETCH(QList<qint64>, cantidades);
        QFETCH(QString, motivo);
        QFETCH(QString, error);
        QFETCH(QString, motivoEnviado);
        QList<NotaCreditoItemDraft> lineas;
        // Lines are named "vi-0", "vi-1" and so on, so in the trimmed row {0, 2} only "vi-1" with
        // 2 is left, which is the draft line expected below.
        for (int i = 0; i < cantidades.size(); ++i) lineas.append({QStringLiteral("vi-%1").arg(i), cantidades[i]});
        const auto r = validarNotaCredito(lineas, motivo);
        if (!error.isEmpty()) {
            QCOMPARE(std::get<QString>(r), error);
            return;
        }
        const NotaCreditoBorrador b = std::get<NotaCreditoBorrador>(r);
        QCOMPARE(b.motivo, motivoEnviado);
        QCOMPARE(b.items, (QList<NotaCreditoItemDraft>{{"vi-1", 2}}));  // only the lines above 0
    }

    // What is left of a line: sold less what every earlier note returned of it.
    void disponiblePorLinea()
    {
        NotaCreditoModel n1;
        n1.items = {{"vi-1", "Agua", 1, 100}, {"vi-2", "Barra", 2, 50}};
        NotaCreditoModel n2;
        n2.items = {{"vi-1", "Agua", 1, 100}};
        // Adds up what each note returned, by sale line: "vi-1" 1+1 = 2 and "vi-2" 2.
        const QHash<QString, qint64> devuelto = nota_credito::devueltoPorLinea({n1, n2});
        VentaItemModel agua;
        agua.id = "vi-1";
        agua.cantidad = 3;
        VentaItemModel barra;
        barra.id = "vi-2";
        barra.cantidad = 2;
        VentaItemModel shaker;
        shaker.id = "vi-3";
        shaker.cantidad = 1;
        // Water sold 3 with 2 returned leaves 1; the bar sold 2 with 2 returned leaves 0; the
        // shaker, absent from the map or with an empty map, keeps all its 1.
        QCOMPARE(nota_credito::disponible(agua, devuelto), 1);
        QCOMPARE(nota_credito::disponible(barra, devuelto), 0);
        QCOMPARE(nota_credito::disponible(shaker, devuelto), 1);
        QCOMPARE(nota_credito::disponible(shaker, {}), 1);
    }

    void llamadasExactas()
    {
        NotasFixture f;
        // The sale id "v/1" must reach the server encoded as "v%2F1", or the slash would make an
        // extra path segment; the replies are queued by method and path.
        f.server.enqueue("POST", "/ventas/v%2F1/notas-credito", ScriptedReply::json(201, objeto(kNota)));
        f.server.enqueue("GET", "/ventas/v%2F1/notas-credito", ScriptedReply::json(200, QJsonArray{objeto(kNota)}));
        f.server.enqueue("GET", "/notas-credito",
                         ScriptedReply::json(200,
                                             QJsonObject{{"data", QJsonArray{objeto(kNota)}},
                                                         {"current_page", 1},
                                                         {"last_page", 2},
                                                         {"total", 31}}));

        const NotaCreditoModel creada
            = runTask(f.repo.crear("v/1", {{"vi-1", 2}, {"vi-3", 1}}, QString::fromUtf8("Vino abierta")));
        QCOMPARE(creada.numero, 12);
        const RecordedRequest post = f.server.requestsTo("/ventas/v%2F1/notas-credito").value(0);
        QCOMPARE(post.method, QByteArray("POST"));
        QCOMPARE(post.query, QString());
        // The body carries "motivo" and one {venta_item_id, cantidad} per line, in the order
        // given, with no query string.
        QCOMPARE(post.json().toObject(),
                 objeto(R"({"motivo": "Vino abierta", "items": [{"venta_item_id": "vi-1", "cantidad": 2},
                            {"venta_item_id": "vi-3", "cantidad": 1}]})"));
        QVERIFY(post.header("content-type").startsWith("application/json"));

        const QList<NotaCreditoModel> deLaVenta = runTask(f.repo.porVenta("v/1"));
        QCOMPARE(deLaVenta.size(), 1);
        // The second request to the same path is the GET that porVenta sends.
        const RecordedRequest get = f.server.requestsTo("/ventas/v%2F1/notas-credito").value(1);
        QCOMPARE(get.method, QByteArray("GET"));
        QCOMPARE(get.query, QString());

        const PaginatedResponse<NotaCreditoModel> pagina = runTask(f.repo.listar());
        QCOMPARE(pagina.data.size(), 1);
        QCOMPARE(pagina.lastPage, 2);
        // listar with no argument asks for page 1; last_page in the reply comes through as
        // lastPage.
        QCOMPARE(f.server.requestsTo("/notas-credito").value(0).query, QStringLiteral("page=1"));
    }

    void fallasYRespuestasIlegibles()
    {
        NotasFixture f;
        f.server.enqueue(
            "POST", "/ventas/v-1/notas-credito",
            ScriptedReply::json(422, QJsonObject{{"message", "De «Agua» ya no queda nada por devolver."}}));
        // porVenta expects a bare list; an object with "data" gives a ParseError.
        f.server.enqueue("GET", "/ventas/v-1/notas-credito", ScriptedReply::json(200, QJsonObject{{"data", 1}}));
        // listar expects the paginated object; a bare list gives a ParseError.
        f.server.enqueue("GET", "/notas-credito", ScriptedReply::json(200, QJsonArray{}));
        try {
            runTask(f.repo.crear("v-1", {{"vi-1", 1}}, "x"));
            QFAIL("the refusal did not reach the caller");
        } catch (const ApiError& e) {
            QCOMPARE(e.status(), 422);
        }
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.porVenta("v-1")));
        QVERIFY_THROWS_EXCEPTION(ParseError, runTask(f.repo.listar()));
    }
};

// Registers the class with the test runner at static initialisation.
static RegisterTest<TestNotasCredito> registerTestNotasCredito;
#include "test_notas_credito.moc"
