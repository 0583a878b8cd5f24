// Credit notes: part of a sale given back ("/ventas/{id}/notas-credito",
// "/notas-credito").
#include "articulos.h"
#include "common.h"
#include "context.h"
#include "db.h"
#include "http.h"
#include "server.h"
#include "ventas.h"

#include <algorithm>

namespace devserver {

namespace {

// Serves credit notes, which give back part of a sale: two listings (one sale's notes, and all of
// the business's notes by page) and the creation of a note. kNotaColumns and kNotaFrom form the
// shared SELECT, notaFrom turns one row of it plus the note's lines into JSON, and notaJson reads
// a single note. Creating a note checks the requested units against what each sale line still has
// left, records the note and its lines, passes the returned units to moverStock and hands the
// credited amount to devolverDineroDeVenta.
constexpr const char* kNotaColumns
    = "n.id, n.numero, n.total, n.subtotal, n.motivo, n.created_at, v.id, v.numero, c.nombre, u.name";
constexpr const char* kNotaFrom
    = " FROM notas_credito n JOIN ventas v ON v.id = n.venta_id LEFT JOIN clientes c ON c.id = v.cliente_id "
      "LEFT JOIN users u ON u.id = n.usuario_id ";

// Builds the JSON of the note on q's current row, whose columns must follow kNotaColumns' order (0
// to 5 the note, 6 and 7 the sale, 8 the client's name, 9 the user's name). Runs one extra query
// per note for its lines, in the order of the sale's lines.
QJsonObject notaFrom(Db& db, const Query& q)
{
    QJsonArray items;
    Query lineas(db.sql(),
                 "SELECT nci.id, nci.venta_item_id, vi.descripcion, nci.cantidad, nci.precio_unitario, nci.subtotal "
                 "FROM nota_credito_items nci JOIN venta_items vi ON vi.id = nci.venta_item_id "
                 "WHERE nci.nota_credito_id = ? ORDER BY vi.orden",
                 q.text(0));
    while (lineas.next())
        items.append(QJsonObject{
            {QStringLiteral("id"), lineas.text(0)},
            {QStringLiteral("venta_item_id"), lineas.text(1)},
            {QStringLiteral("articulo"), QJsonObject{{QStringLiteral("descripcion"), lineas.text(2)}}},
            {QStringLiteral("cantidad"), lineas.integer(3)},
            {QStringLiteral("precio_unitario"), lineas.integer(4)},
            {QStringLiteral("subtotal"), lineas.integer(5)},
        });
    // cliente and vendedor are null when their LEFT JOIN found no row, such as a sale with no
    // client.
    return QJsonObject{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("numero"), q.integer(1)},
        {QStringLiteral("total"), q.integer(2)},
        {QStringLiteral("subtotal"), q.integer(3)},
        {QStringLiteral("motivo"), q.text(4)},
        {QStringLiteral("created_at"), q.text(5)},
        {QStringLiteral("venta"),
         QJsonObject{{QStringLiteral("id"), q.text(6)}, {QStringLiteral("numero"), q.integer(7)}}},
        {QStringLiteral("cliente"),
         q.isNull(8) ? QJsonValue(QJsonValue::Null) : QJsonValue(QJsonObject{{QStringLiteral("nombre"), q.text(8)}})},
        {QStringLiteral("vendedor"),
         q.isNull(9) ? QJsonValue(QJsonValue::Null) : QJsonValue(QJsonObject{{QStringLiteral("name"), q.text(9)}})},
        {QStringLiteral("items"), items},
    };
}

QJsonObject notaJson(Db& db, const QString& tenantId, const QString& notaId)
{
    // Filtering on tenant_id as well as the id makes a note of another business answer 404 like a
    // missing one.
    const std::string sql = std::string("SELECT ") + kNotaColumns + kNotaFrom + "WHERE n.tenant_id = ? AND n.id = ?";
    Query q(db.sql(), sql.c_str(), tenantId, notaId);
    if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos la nota de crédito."));
    return notaFrom(db, q);
}

}  // namespace

void registerNotasCreditoRoutes(Router& router, Context& context)
{
    Db& db = context.db;

    router.get(QStringLiteral("/ventas/{}/notas-credito"), Access::Signed, [&db](Request& request) {
        // An unknown sale answers 404 instead of an empty list.
        if (!Query(db.sql(), "SELECT 1 FROM ventas WHERE tenant_id = ? AND id = ?", request.auth.tenantId,
                   request.param(0))
                 .next())
            throw HttpError::notFound(QStringLiteral("No encontramos la venta."));
        const std::string sql = std::string("SELECT ") + kNotaColumns + kNotaFrom
            + "WHERE n.tenant_id = ? AND n.venta_id = ? ORDER BY n.numero";
        Query q(db.sql(), sql.c_str(), request.auth.tenantId, request.param(0));
        QJsonArray list;
        while (q.next()) list.append(notaFrom(db, q));
        return Response::json(list);
    });

    router.get(QStringLiteral("/notas-credito"), Access::Signed, [&db](Request& request) {
        const Page page = pageOf(request, 30);
        // Counts every note of the business, the same set the page query walks, so paginated gets
        // the full total.
        Query count(db.sql(), "SELECT COUNT(*) FROM notas_credito WHERE tenant_id = ?", request.auth.tenantId);
        count.next();
        const std::string sql = std::string("SELECT ") + kNotaColumns + kNotaFrom
            + "WHERE n.tenant_id = ? ORDER BY n.numero DESC LIMIT ? OFFSET ?";
        Query q(db.sql(), sql.c_str(), request.auth.tenantId, page.perPage, page.offset());
        QJsonArray data;
        while (q.next()) data.append(notaFrom(db, q));
        return Response::json(paginated(data, page, count.integer(0)));
    });

    router.post(QStringLiteral("/ventas/{}/notas-credito"), Access::Signed, [&db](Request& request) {
        // The permission is checked before anything is read.
        requirePermission(request, QStringLiteral("ingresar_devoluciones"));
        const QString tenantId = request.auth.tenantId;
        const QString ventaId = request.param(0);
        Query venta(db.sql(), "SELECT estado, subtotal, total, numero FROM ventas WHERE tenant_id = ? AND id = ?",
                    tenantId, ventaId);
        if (!venta.next()) throw HttpError::notFound(QStringLiteral("No encontramos la venta."));
        // Only an annulled sale is refused; a sale that already has notes may take another.
        if (venta.text(0) == QLatin1String("anulada")) throw HttpError(422, QStringLiteral("La venta está anulada."));
        const qint64 ventaSubtotal = venta.integer(1);
        const qint64 ventaTotal = venta.integer(2);
        const qint64 ventaNumero = venta.integer(3);

        Validator v(request.body);
        const QString motivo = v.requiredString(QStringLiteral("motivo"), 500);
        const QJsonValue itemsValue = request.body.value(QStringLiteral("items"));
        if (!itemsValue.isArray() || itemsValue.toArray().isEmpty())
            v.add(QStringLiteral("items"), QStringLiteral("Indicá al menos una cantidad a devolver."));
        // Checked before the lines so that, when motivo or items is wrong, no line is looked up.
        v.check();

        // Units asked per sale line (a line may come more than once).
        struct Devolucion {
            QString ventaItemId;
            QString articuloId;
            QString descripcion;
            // Units asked for this line, summed over its repeats.
            qint64 cantidad = 0;
            qint64 precio = 0;
            // Units the sale line sold minus those every earlier note already returned.
            qint64 disponible = 0;
            // Index of the line's first appearance in items, the key under which an excess is
            // reported.
            int primerIndice = 0;
        };
        QList<Devolucion> devoluciones;
        const QJsonArray items = itemsValue.toArray();
        for (int i = 0; i < items.size(); ++i) {
            const QString prefix = QStringLiteral("items.%1.").arg(i);
            Validator line(items[i].toObject());
            const QString itemId = line.requiredString(QStringLiteral("venta_item_id"), 64);
            const qint64 cantidad = line.requiredInteger(QStringLiteral("cantidad"), 1, 100'000);
            // A problem with either field is reported on the line's cantidad, numbered from 1 for
            // the user.
            if (line.hasErrors()) {
                v.add(prefix + QStringLiteral("cantidad"), QStringLiteral("El ítem %1 no es válido.").arg(i + 1));
                continue;
            }
            auto it = std::find_if(devoluciones.begin(), devoluciones.end(),
                                   [&](const Devolucion& d) { return d.ventaItemId == itemId; });
            // A repeated line only adds its units; the limit is checked later on the sum. Example:
            // {a, 2} then {a, 3} give cantidad 5 for a, and with 4 left the error reads «hasta 4
            // (pediste 5)» under items.0.cantidad.
            if (it != devoluciones.end()) {
                it->cantidad += cantidad;
                continue;
            }
            // Matching on venta_id as well rejects a line of another sale; the last column
            // subtracts what earlier notes already took from this line.
            Query item(db.sql(),
                       "SELECT vi.articulo_id, vi.descripcion, vi.precio_unitario, vi.cantidad - "
                       "COALESCE((SELECT SUM(nci.cantidad) FROM nota_credito_items nci "
                       "WHERE nci.venta_item_id = vi.id), 0) FROM venta_items vi WHERE vi.id = ? AND vi.venta_id = ?",
                       itemId, ventaId);
            if (!item.next()) {
                v.add(prefix + QStringLiteral("venta_item_id"),
                      QStringLiteral("El ítem %1 no es de esta venta.").arg(i + 1));
                continue;
            }
            devoluciones.append({itemId, item.text(0), item.text(1), cantidad, item.integer(2), item.integer(3), i});
        }
        for (const Devolucion& d : devoluciones) {
            // Asking exactly what is left is allowed, so a line can be returned in full across
            // several notes.
            if (d.cantidad <= d.disponible) continue;
            v.add(QStringLiteral("items.%1.cantidad").arg(d.primerIndice),
                  d.disponible == 0 ? QStringLiteral("De «%1» ya no queda nada por devolver.").arg(d.descripcion)
                                    : QStringLiteral("De «%1» se pueden devolver hasta %2 (pediste %3).")
                                          .arg(d.descripcion)
                                          .arg(d.disponible)
                                          .arg(d.cantidad));
        }
        // Second check: no note is written while any line asks for more than remains.
        v.check();

        // Returned units at the sale's unit price less their share of the
        // sale's discount. The share is worked out on everything returned so
        // far, so the notes of a sale never add up to more than its total.
        qint64 subtotal = 0;
        // Gross value: units times the sale's unit price with no discount applied; this is what
        // the note stores as subtotal.
        for (const auto& devolucion : devoluciones) subtotal += devolucion.cantidad * devolucion.precio;
        Query anteriores(db.sql(),
                         "SELECT COALESCE(SUM(subtotal), 0), COALESCE(SUM(total), 0) FROM notas_credito "
                         "WHERE venta_id = ?",
                         ventaId);
        anteriores.next();
        const qint64 devueltoAntes = anteriores.integer(0);
        const qint64 acreditadoAntes = anteriores.integer(1);
        // The note's total is what acreditableDeVenta gives on all units returned so far, minus
        // what earlier notes already credited. Example: earlier notes credited 300 and the new
        // cumulative subtotal yields 750, so this note credits 450.
        const qint64 total = acreditableDeVenta(devueltoAntes + subtotal, ventaSubtotal, ventaTotal) - acreditadoAntes;
        const QString notaId = newId();
        // Note numbers come from a per-business counter kept apart from the sale numbers.
        const qint64 numero = db.nextNumber(tenantId, "notas_credito");
        Query(db.sql(),
              "INSERT INTO notas_credito (id, tenant_id, venta_id, numero, motivo, subtotal, total, usuario_id, "
              "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
              notaId, tenantId, ventaId, numero, motivo, subtotal, total, request.auth.userId, nowIso())
            .exec();
        // The same label goes on each stock movement and on the money given back, tying them to
        // this note.
        const QString nota = QStringLiteral("NC #%1 de la venta #%2").arg(numero).arg(ventaNumero);
        for (const auto& devolucion : devoluciones) {
            Query(db.sql(),
                  "INSERT INTO nota_credito_items (id, nota_credito_id, venta_item_id, cantidad, precio_unitario, "
                  "subtotal) VALUES (?, ?, ?, ?, ?, ?)",
                  newId(), notaId, devolucion.ventaItemId, devolucion.cantidad, devolucion.precio,
                  devolucion.cantidad * devolucion.precio)
                .exec();
            // Each returned line passes its units under the kind «devolucion», with the sale as
            // reference.
            moverStock(db, tenantId, devolucion.articuloId, devolucion.cantidad, QStringLiteral("devolucion"), ventaId,
                       request.auth.userId, nota);
        }
        // Only the net total, not the gross subtotal, is given back.
        devolverDineroDeVenta(db, request.auth, ventaId, total, false, nota);
        // Read back through notaJson so the created note has the same shape the listings return,
        // answered with 201.
        return Response::json(notaJson(db, tenantId, notaId), 201);
    });
}

}  // namespace devserver
