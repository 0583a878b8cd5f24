// The order-preserving JSON reader: members come back in the order of the
// text at every level, values read as Qt reads them, and a text that is not
// JSON fails with ParseError.

#include "core/network/api_error.h"
#include "core/network/json_ordenado.h"
#include "support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {
QStringList claves(const json::ValorOrdenado& v)
{
    QStringList out;
    for (const auto& [clave, valor] : v.miembros()) out << clave;
    return out;
}
}  // namespace

class TestJsonOrdenado : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void guardaElOrdenDelTextoEnCadaNivel()
    {
        const auto raiz = json::leerOrdenado(
            // A plain literal: the meta-object compiler of Qt 6.4 misreads this one as a raw string.
            " {\"z\":1,\"a\":{\"y\":true,\"b\":null},\"m\":[{\"k2\":\"x\",\"k1\":\"\\u00e1\\\"\\n\"}],\"n\":-2.5e1} ");
        QCOMPARE(claves(raiz), (QStringList{"z", "a", "m", "n"}));
        QCOMPARE(claves(raiz.miembro(u"a")), (QStringList{"y", "b"}));
        QCOMPARE(claves(raiz.miembro(u"m").elementos().at(0)), (QStringList{"k2", "k1"}));
        QCOMPARE(raiz.miembro(u"m").elementos().at(0).miembro(u"k1").aJson(), QJsonValue(QStringLiteral("á\"\n")));
        QCOMPARE(raiz.miembro(u"n").aJson(), QJsonValue(-25.0));
        QVERIFY(raiz.miembro(u"a").miembro(u"b").esNulo());
        QVERIFY(raiz.miembro(u"falta").esIndefinido());
        const auto enOrden = raiz.miembrosEnOrden();
        QCOMPARE(enOrden.at(1).first, QStringLiteral("a"));
        QCOMPARE(enOrden.at(1).second, QJsonValue(QJsonObject{{"y", true}, {"b", QJsonValue::Null}}));
        // The same value as Qt decodes it.
        const QByteArray texto = R"({"b":[1,2,{"c":"d"}],"a":9007199254740993,"e":false})";
        QCOMPARE(json::leerOrdenado(texto).aJson(), QJsonDocument::fromJson(texto).object());
    }

    void textoInvalidoFalla_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::newRow("vacio") << QByteArray("");
        QTest::newRow("sin cerrar") << QByteArray(R"({"a":1)");
        QTest::newRow("coma final") << QByteArray(R"({"a":1,})");
        QTest::newRow("sobra texto") << QByteArray(R"({"a":1} x)");
        QTest::newRow("clave sin comillas") << QByteArray(R"({a:1})");
        QTest::newRow("demasiado profundo") << QByteArray(600, '[') + QByteArray(600, ']');
    }
    void textoInvalidoFalla()
    {
        QFETCH(QByteArray, texto);
        QVERIFY_THROWS_EXCEPTION(ParseError, json::leerOrdenado(texto));
    }
};

static RegisterTest<TestJsonOrdenado> registerTestJsonOrdenado;
#include "test_json_ordenado.moc"
