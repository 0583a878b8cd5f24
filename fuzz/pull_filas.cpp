// The rows of a pull: every element of every list, read as its local row,
// gives a row or a ParseError; nothing else (no other exception, no crash, no
// undefined behaviour). Ids, texts and amounts read must be those sent.

#include "fuzz_target.h"

#include "core/network/api_error.h"
#include "core/offline/pull_filas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// An amount read must be the integer sent, exactly (QJsonValue keeps a whole
// number that fits in 64 bits as an integer; toInteger answers its default
// for anything else, so two defaults tell).
void montoExacto(qint64 leido, const QJsonValue& enviado)
{
    fuzz::exigir(enviado.toInteger(0) == leido && enviado.toInteger(1) == leido, "the amount read is the integer sent");
}
void montosExactos(const LocalArticulo& a, const QJsonObject& o)
{
    montoExacto(a.precioCosto, o.value(QStringLiteral("precio_costo")));
    montoExacto(a.precioVenta, o.value(QStringLiteral("precio_venta")));
}
void montosExactos(const LocalVenta& v, const QJsonObject& o)
{
    montoExacto(v.subtotal, o.value(QStringLiteral("subtotal")));
    montoExacto(v.total, o.value(QStringLiteral("total")));
}
void montosExactos(const LocalCajaMovimiento& m, const QJsonObject& o)
{
    montoExacto(m.monto, o.value(QStringLiteral("monto")));
}
void montosExactos(const LocalVentaItem& i, const QJsonObject& o)
{
    montoExacto(i.precioUnitario, o.value(QStringLiteral("precio_unitario")));
}
template <class Row> void montosExactos(const Row&, const QJsonObject&) {}

template <class Row, class Leer> void leerLista(const QJsonValue& lista, Leer leer)
{
    for (const QJsonValue& v : lista.toArray()) {
        if (!v.isObject()) continue;
        const QJsonObject o = v.toObject();
        try {
            const Row fila = leer(o);
            const QJsonValue id = o.value(QStringLiteral("id"));
            fuzz::exigir(id.isString()
                             ? fila.id == id.toString()
                             : fila.id == QString::number(id.toInteger()) && id.toDouble() == double(id.toInteger()),
                         "the id read is the id sent");
            montosExactos(fila, o);
        } catch (const ParseError&) {
        }
    }
}

}  // namespace

KORVALE_FUZZ_TARGET(pull_filas)
{
    const QJsonDocument doc = QJsonDocument::fromJson(fuzz::bytes(data, size));
    if (!doc.isObject()) return 0;
    QJsonObject cambios = doc.object().value(QStringLiteral("changes")).toObject();
    if (cambios.isEmpty()) cambios = doc.object();
    leerLista<LocalArticulo>(cambios.value(QStringLiteral("articulos")), &pull_filas::articulo);
    leerLista<LocalCliente>(cambios.value(QStringLiteral("clientes")), &pull_filas::cliente);
    leerLista<LocalCaja>(cambios.value(QStringLiteral("cajas")), &pull_filas::caja);
    leerLista<LocalCajaMovimiento>(cambios.value(QStringLiteral("caja_movimientos")), &pull_filas::movimiento);
    leerLista<LocalVenta>(cambios.value(QStringLiteral("ventas")), &pull_filas::venta);
    leerLista<LocalVentaItem>(cambios.value(QStringLiteral("venta_items")), &pull_filas::item);
    return 0;
}
