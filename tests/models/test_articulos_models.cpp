// Reading articles and barcode lookups from server JSON.

#include "core/network/api_error.h"
#include "models/articulo_filters.h"
#include "models/articulo_model.h"
#include "models/producto_lookup_result.h"
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QtTest>

#include <limits>

using model_test::objeto;
using model_test::parchado;

namespace {
const QByteArray kBase = R"({"id": "a1", "descripcion": "Proteína 1 kg", "precio_costo": 500000,
    "precio_venta": 899900, "codigo_barras": "7790001", "codigo_interno": "P-1", "activo": true})";
constexpr qint64 kNada = -999999;  // "absent" in the optional columns
}  // namespace

class TestArticulosModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lecturaDeArticulo_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<qint64>("precioVigente");
        QTest::addColumn<double>("alicuotaIva");
        QTest::addColumn<qint64>("precioPromocional");
        QTest::addColumn<qint64>("stockActual");
        QTest::addColumn<qint64>("stockMinimo");

        QTest::newRow("vigente ausente usa precio de venta")
            << QByteArray("{}") << true << qint64(899900) << 21.0 << kNada << kNada << kNada;
        QTest::newRow("vigente del servidor")
            << QByteArray(R"({"precio_vigente": 700000})") << true << qint64(700000) << 21.0 << kNada << kNada << kNada;
        QTest::newRow("vigente fraccionario truncado")
            << QByteArray(R"({"precio_vigente": 699.99})") << true << qint64(699) << 21.0 << kNada << kNada << kNada;
        QTest::newRow("vigente null usa precio de venta")
            << QByteArray(R"({"precio_vigente": null})") << true << qint64(899900) << 21.0 << kNada << kNada << kNada;
        QTest::newRow("alicuota texto 10.5")
            << QByteArray(R"({"alicuota_iva": "10.5"})") << true << qint64(899900) << 10.5 << kNada << kNada << kNada;
        QTest::newRow("alicuota numero 27")
            << QByteArray(R"({"alicuota_iva": 27})") << true << qint64(899900) << 27.0 << kNada << kNada << kNada;
        QTest::newRow("alicuota texto no numerico")
            << QByteArray(R"({"alicuota_iva": "exento"})") << true << qint64(899900) << 21.0 << kNada << kNada << kNada;
        QTest::newRow("alicuota null") << QByteArray(R"({"alicuota_iva": null})") << true << qint64(899900) << 21.0
                                       << kNada << kNada << kNada;
        QTest::newRow("alicuota booleana")
            << QByteArray(R"({"alicuota_iva": true})") << true << qint64(899900) << 21.0 << kNada << kNada << kNada;
        QTest::newRow("alicuota nan") << QByteArray(R"({"alicuota_iva": "nan"})") << true << qint64(899900) << 21.0
                                      << kNada << kNada << kNada;
        QTest::newRow("promocional truncado") << QByteArray(R"({"precio_promocional": 799.9})") << true
                                              << qint64(899900) << 21.0 << qint64(799) << kNada << kNada;
        QTest::newRow("promocional negativo hacia cero") << QByteArray(R"({"precio_promocional": -12.7})") << true
                                                         << qint64(899900) << 21.0 << qint64(-12) << kNada << kNada;
        QTest::newRow("stocks truncados") << QByteArray(R"({"stock_actual": 3.9, "stock_minimo": -2.5})") << true
                                          << qint64(899900) << 21.0 << kNada << qint64(3) << qint64(-2);
        QTest::newRow("precio entero escrito con .0")
            << QByteArray(R"({"precio_venta": 1000.0})") << true << qint64(1000) << 21.0 << kNada << kNada << kNada;
        QTest::newRow("precio enorme exacto") << QByteArray(R"({"precio_venta": 123456789012345678})") << true
                                              << qint64(123456789012345678) << 21.0 << kNada << kNada << kNada;
        QTest::newRow("precio maximo de 64 bits")
            << QByteArray(R"({"precio_venta": 9223372036854775807})") << true << std::numeric_limits<qint64>::max()
            << 21.0 << kNada << kNada << kNada;
        QTest::newRow("id numerico") << QByteArray(R"({"id": 42})") << true << qint64(899900) << 21.0 << kNada << kNada
                                     << kNada;

        QTest::newRow("precio de costo fraccionario")
            << QByteArray(R"({"precio_costo": 10.5})") << false << qint64(0) << 0.0 << kNada << kNada << kNada;
        QTest::newRow("precio de venta fraccionario")
            << QByteArray(R"({"precio_venta": 899.99})") << false << qint64(0) << 0.0 << kNada << kNada << kNada;
        QTest::newRow("precio de venta como texto")
            << QByteArray(R"({"precio_venta": "899900"})") << false << qint64(0) << 0.0 << kNada << kNada << kNada;
        QTest::newRow("sin precio de costo")
            << QByteArray(R"({"precio_costo": "<borrar>"})") << false << qint64(0) << 0.0 << kNada << kNada << kNada;
        QTest::newRow("sin id") << QByteArray(R"({"id": "<borrar>"})") << false << qint64(0) << 0.0 << kNada << kNada
                                << kNada;
        QTest::newRow("sin descripcion") << QByteArray(R"({"descripcion": "<borrar>"})") << false << qint64(0) << 0.0
                                         << kNada << kNada << kNada;
        QTest::newRow("promocional como texto")
            << QByteArray(R"({"precio_promocional": "100"})") << false << qint64(0) << 0.0 << kNada << kNada << kNada;
        QTest::newRow("codigo interno numerico")
            << QByteArray(R"({"codigo_interno": 12})") << false << qint64(0) << 0.0 << kNada << kNada << kNada;
        QTest::newRow("activo como texto")
            << QByteArray(R"({"activo": "si"})") << false << qint64(0) << 0.0 << kNada << kNada << kNada;
        QTest::newRow("fecha de promocion ilegible")
            << QByteArray(R"({"promocion_desde": "ayer"})") << false << qint64(0) << 0.0 << kNada << kNada << kNada;
        QTest::newRow("marca numerica") << QByteArray(R"({"marca": 3})") << false << qint64(0) << 0.0 << kNada << kNada
                                        << kNada;
        // Whole numbers that do not fit in 64 bits are not amounts or ids (they
        // were read as -2^63, or as id "0").
        QTest::newRow("precio 2^63") << QByteArray(R"({"precio_venta": 9223372036854775808})") << false << qint64(0)
                                     << 0.0 << kNada << kNada << kNada;
        QTest::newRow("precio 1e300") << QByteArray(R"({"precio_venta": 1e300})") << false << qint64(0) << 0.0 << kNada
                                      << kNada << kNada;
        QTest::newRow("id 1e300") << QByteArray(R"({"id": 1e300})") << false << qint64(0) << 0.0 << kNada << kNada
                                  << kNada;
        QTest::newRow("promocional truncado fuera de rango")
            << QByteArray(R"({"precio_promocional": -1e30})") << false << qint64(0) << 0.0 << kNada << kNada << kNada;
    }

    void lecturaDeArticulo()
    {
        QFETCH(QByteArray, patch);
        QFETCH(bool, valido);
        const QJsonObject json = parchado(objeto(kBase), patch);
        if (!valido) {
            QVERIFY_THROWS_EXCEPTION(ParseError, ArticuloModel::fromJson(json));
            return;
        }
        QFETCH(qint64, precioVigente);
        QFETCH(double, alicuotaIva);
        QFETCH(qint64, precioPromocional);
        QFETCH(qint64, stockActual);
        QFETCH(qint64, stockMinimo);
        const ArticuloModel a = ArticuloModel::fromJson(json);
        QCOMPARE(a.precioVigente, precioVigente);
        QCOMPARE(a.alicuotaIva, alicuotaIva);
        QCOMPARE(a.precioPromocional.value_or(kNada), precioPromocional);
        QCOMPARE(a.stockActual.value_or(kNada), stockActual);
        QCOMPARE(a.stockMinimo.value_or(kNada), stockMinimo);
    }

    void articuloCompleto()
    {
        const ArticuloModel a = ArticuloModel::fromJson(parchado(objeto(kBase), R"({
            "marca": "Ena", "rubro": "Suplementos", "imagen_url": null,
            "precio_promocional": 799900, "promocion_desde": "2024-05-01T10:00:00Z",
            "promocion_hasta": "2024-05-31T23:59:59.000000Z", "promocion_vigente": true})"));
        QCOMPARE(a.id, QStringLiteral("a1"));
        QCOMPARE(a.descripcion, QStringLiteral("Proteína 1 kg"));
        QCOMPARE(a.codigoBarras, std::optional<QString>(QStringLiteral("7790001")));
        QCOMPARE(a.marca, std::optional<QString>(QStringLiteral("Ena")));
        QCOMPARE(a.rubro, std::optional<QString>(QStringLiteral("Suplementos")));
        QVERIFY(!a.imagenUrl);
        QCOMPARE(a.precioCosto, 500000);
        QCOMPARE(a.precioVenta, 899900);
        QVERIFY(a.promocionVigente);
        QCOMPARE(a.promocionDesde->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(a.promocionHasta->toUTC(), QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59), Qt::UTC));
        QCOMPARE(a.promocionDesde->timeSpec(), Qt::LocalTime);
        QVERIFY(!ArticuloModel::fromJson(objeto(kBase)).promocionVigente);
    }

    void lecturaDeBusquedaPorCodigo_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valido");
        QTest::addColumn<bool>("propio");
        QTest::addColumn<QString>("descripcion");  // the article's or the suggestion's

        QTest::newRow("articulo propio") << QByteArray(R"({"origen": "comercio", "articulo": )" + kBase + "}") << true
                                         << true << QStringLiteral("Proteína 1 kg");
        QTest::newRow("comercio sin articulo")
            << QByteArray(R"({"origen": "comercio", "articulo": null})") << true << false << QString();
        QTest::newRow("sugerencia") << QByteArray(
            R"({"origen": "catalogo", "sugerencia": {"descripcion": "Barra", "marca": null, "imagen_url": "img/y.png"}})")
                                    << true << false << QStringLiteral("Barra");
        QTest::newRow("sugerencia ignora articulo")
            << QByteArray(R"({"origen": "catalogo", "articulo": {"id": 1}, "sugerencia": null})") << true << false
            << QString();
        QTest::newRow("sin origen") << QByteArray(R"({"articulo": )" + kBase + "}") << false << false << QString();
        QTest::newRow("articulo propio invalido") << QByteArray(
            R"({"origen": "comercio", "articulo": {"id": "x", "descripcion": "y", "precio_costo": 1, "precio_venta": 1.5}})")
                                                  << false << false << QString();
        QTest::newRow("sugerencia no es objeto")
            << QByteArray(R"({"origen": "catalogo", "sugerencia": "Barra"})") << false << false << QString();
    }

    void lecturaDeBusquedaPorCodigo()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valido);
        if (!valido) {
            QVERIFY_THROWS_EXCEPTION(ParseError, ProductoLookupResult::fromJson(objeto(json)));
            return;
        }
        QFETCH(bool, propio);
        QFETCH(QString, descripcion);
        const ProductoLookupResult r = ProductoLookupResult::fromJson(objeto(json));
        QCOMPARE(r.esArticuloPropio(), propio);
        if (propio) {
            QCOMPARE(r.articulo->descripcion, descripcion);
            QVERIFY(!r.descripcion);
        } else {
            QVERIFY(!r.articulo);
            QCOMPARE(r.descripcion.value_or(QString()), descripcion);
        }
        if (QTest::currentDataTag() == QLatin1String("sugerencia")) {
            QVERIFY(!r.marca);
            QCOMPARE(r.imagenUrl, std::optional<QString>(QStringLiteral("img/y.png")));
        }
    }

    void promocionEnVigencia_data()
    {
        QTest::addColumn<bool>("conPrecio");
        QTest::addColumn<int>("desdeSeg");  // seconds from now; 0 = none
        QTest::addColumn<int>("hastaSeg");
        QTest::addColumn<bool>("vigente");
        QTest::newRow("sin precio promocional") << false << 0 << 0 << false;
        QTest::newRow("sin fechas") << true << 0 << 0 << true;
        QTest::newRow("solo inicio pasado: indefinida") << true << -86400 << 0 << true;
        QTest::newRow("inicio futuro") << true << 60 << 0 << false;
        QTest::newRow("fin ya pasado") << true << -86400 << -1 << false;
        QTest::newRow("dentro de la ventana") << true << -60 << 60 << true;
        QTest::newRow("solo fin futuro") << true << 0 << 3600 << true;
    }

    void promocionEnVigencia()
    {
        QFETCH(bool, conPrecio);
        QFETCH(int, desdeSeg);
        QFETCH(int, hastaSeg);
        QFETCH(bool, vigente);
        const QDateTime ahora(QDate(2024, 6, 1), QTime(12, 0));
        const auto instante = [&](int s) { return s == 0 ? std::nullopt : std::optional<QDateTime>(ahora.addSecs(s)); };
        QCOMPARE(::promocionEnVigencia(conPrecio ? std::optional<qint64>(500) : std::nullopt, instante(desdeSeg),
                                       instante(hastaSeg), ahora),
                 vigente);
        // The bounds themselves are inside the window.
        QVERIFY(::promocionEnVigencia(500, ahora, ahora, ahora));
    }

    void filtrosCopyWith()
    {
        const ArticuloFilters vacio;
        QVERIFY(!vacio.search);
        const ArticuloFilters conTexto = vacio.copyWith(QStringLiteral("prote"));
        QCOMPARE(conTexto.search, std::optional<QString>(QStringLiteral("prote")));
        QVERIFY(!conTexto.copyWith(std::nullopt).search);
    }
};

static RegisterTest<TestArticulosModels> registerTestArticulosModels;
#include "test_articulos_models.moc"
