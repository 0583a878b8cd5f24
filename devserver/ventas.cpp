// "/ventas": create (priced here), list, one, annul and the figures.
#include "ventas.h"

#include "arca.h"
#include "articulos.h"
#include "caja.h"
#include "clientes.h"
#include "common.h"
#include "context.h"
#include "db.h"
#include "http.h"
#include "mercadopago.h"
#include "server.h"

#include <QDate>

namespace devserver {

namespace {

// The column order here fixes the indexes that ventaFrom reads (0 is v.id through 17 is
// v.anulada_at), so adding or moving a column means shifting every index after it there;
// ventaJson, listaDeVentas and ventasCambiadas all share this list.
constexpr const char* kVentaColumns
    = "v.id, v.numero, v.total, v.subtotal, v.descuento, v.forma_pago, v.tipo_comprobante, v.estado, v.created_at, "
      "v.cliente_id, c.nombre, v.usuario_id, u.name, v.device_id, v.caja_id, v.mp_order_id, v.motivo_anulacion, "
      "v.anulada_at";
// LEFT JOINs keep a sale in the result even when it has no client or its user row is missing, in
// which case columns 10 and 12 come back NULL.
constexpr const char* kVentaFrom
    = " FROM ventas v LEFT JOIN clientes c ON c.id = v.cliente_id LEFT JOIN users u ON u.id = v.usuario_id ";

// Turns one row selected with kVentaColumns and kVentaFrom into the sale's JSON, reading every
// field by its position in that column list; the client and the seller each become a nested
// reference built from an id column and its name column.
QJsonObject ventaFrom(const Query& q)
{
    QJsonObject venta{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("numero"), q.integer(1)},
        {QStringLiteral("total"), q.integer(2)},
        {QStringLiteral("subtotal"), q.integer(3)},
        {QStringLiteral("descuento"), q.integer(4)},
        {QStringLiteral("forma_pago"), q.text(5)},
        {QStringLiteral("tipo_comprobante"), q.text(6)},
        {QStringLiteral("estado"), q.text(7)},
        {QStringLiteral("created_at"), q.text(8)},
        {QStringLiteral("cliente_id"), q.jsonText(9)},
        {QStringLiteral("cliente"), q.jsonRef(9, 10, QStringLiteral("nombre"))},
        {QStringLiteral("vendedor"), q.jsonRef(11, 12, QStringLiteral("name"))},
        {QStringLiteral("device_id"), q.jsonText(13)},
        {QStringLiteral("caja_id"), q.jsonText(14)},
        {QStringLiteral("mp_order_id"), q.jsonText(15)},
    };
    // Present only on annulled sales.
    if (!q.isNull(16)) venta.insert(QStringLiteral("motivo_anulacion"), q.text(16));
    // Both annulment fields are set together by the annul route, so a completed sale carries
    // neither key in its JSON.
    if (!q.isNull(17)) venta.insert(QStringLiteral("anulada_at"), q.text(17));
    return venta;
}

// Callers pass an id already found under the caller's tenant, which is why this query filters only
// by venta_id; rows come back in the order they were inserted by crearVenta.
QJsonArray itemsDe(Db& db, const QString& ventaId)
{
    Query q(db.sql(),
            "SELECT id, venta_id, articulo_id, descripcion, alicuota_iva, cantidad, precio_unitario, subtotal "
            "FROM venta_items WHERE venta_id = ? ORDER BY orden",
            ventaId);
    // The nested "articulo" is built from the description and VAT rate copied onto the item when
    // the sale was made, so later edits to the article do not change past sales.
    QJsonArray items;
    while (q.next())
        items.append(QJsonObject{
            {QStringLiteral("id"), q.text(0)},
            {QStringLiteral("venta_id"), q.text(1)},
            {QStringLiteral("articulo_id"), q.text(2)},
            {QStringLiteral("articulo"),
             QJsonObject{{QStringLiteral("id"), q.text(2)},
                         {QStringLiteral("descripcion"), q.text(3)},
                         {QStringLiteral("alicuota_iva"), q.real(4)}}},
            {QStringLiteral("cantidad"), q.integer(5)},
            {QStringLiteral("precio_unitario"), q.integer(6)},
            {QStringLiteral("subtotal"), q.integer(7)},
        });
    return items;
}

// One validated line of a sale being built: the loaded article, the requested quantity (1 to
// 100000) and the unit price in force at the sale's moment.
struct Linea {
    ArticuloRow articulo;
    qint64 cantidad = 0;
    qint64 precio = 0;
};

// Completed sales from a moment on: the total and count, and the total of
// each payment method ("mercado_pago_directo" is the "mercado_pago" method;
// card sales charged on a Point terminal count under "tarjeta"). From the
// Point charges: "mercado_pago", approved charges that paid a completed sale,
// and "mercado_pago_sin_registrar" with its count, approved charges no sale
// took.
QJsonObject resumenPeriodo(Db& db, const QString& tenantId, const QString& desde)
{
    // Forms of payment other than the five read below still add to total and cantidad but get no
    // key of their own.
    qint64 total = 0, cantidad = 0;
    QHash<QString, qint64> porForma;
    Query q(db.sql(),
            "SELECT forma_pago, SUM(total), COUNT(*) FROM ventas "
            "WHERE tenant_id = ? AND estado = 'completada' AND created_at >= ? GROUP BY 1",
            tenantId, desde);
    while (q.next()) {
        // GROUP BY 1 gives one row per forma_pago, so each key is written once; a form with no
        // sales reads as 0 through QHash::value.
        porForma[q.text(0)] += q.integer(1);
        total += q.integer(1);
        cantidad += q.integer(2);
    }
    // Point charges are summed from the same moment, so the card and Point figures cover the same
    // period as the sales figures.
    const ResumenPoint point = resumenPoint(db, tenantId, desde);
    return QJsonObject{
        {QStringLiteral("total"), total},
        {QStringLiteral("cantidad"), cantidad},
        {QStringLiteral("efectivo"), porForma.value(QStringLiteral("efectivo"))},
        {QStringLiteral("tarjeta"), porForma.value(QStringLiteral("tarjeta"))},
        {QStringLiteral("cuenta_corriente"), porForma.value(QStringLiteral("cuenta_corriente"))},
        {QStringLiteral("transferencia"), porForma.value(QStringLiteral("transferencia"))},
        {QStringLiteral("mercado_pago_directo"), porForma.value(QStringLiteral("mercado_pago"))},
        {QStringLiteral("mercado_pago"), point.conVenta},
        {QStringLiteral("mercado_pago_sin_registrar"), point.sinVenta},
        {QStringLiteral("mercado_pago_sin_registrar_cantidad"), point.sinVentaCantidad},
    };
}

// The voucher and the Point charge of a sale, as its reply carries them.
QJsonObject conComprobanteYCobro(Db& db, QJsonObject venta)
{
    // Both lookups key on the sale id already in the object, so the object must come from
    // ventaFrom or carry "id".
    const QString id = venta.value(QStringLiteral("id")).toString();
    venta.insert(QStringLiteral("comprobante_arca"), comprobanteDeVenta(db, id));
    venta.insert(QStringLiteral("point_cobro"), cobroPointDeVenta(db, id));
    return venta;
}

// Fallback shift for cash refunds: the newest open shift of the tenant on any device, or nullopt
// when none is open.
std::optional<QString> ultimaCajaAbierta(Db& db, const QString& tenantId)
{
    Query q(db.sql(),
            "SELECT id FROM cajas WHERE tenant_id = ? AND estado = 'abierta' ORDER BY created_at DESC LIMIT 1",
            tenantId);
    if (!q.next()) return std::nullopt;
    return q.text(0);
}

}  // namespace

// Each period start is midnight of an Argentine calendar day, turned into the timestamp format
// that created_at is compared against.
QString inicioDeHoy()
{
    return inicioDelDiaArgentino(hoyEnArgentina());
}

QString inicioDeSemana()
{
    const QDate today = hoyEnArgentina();
    // Qt numbers Monday as 1 and Sunday as 7, so this steps back to Monday: on a Thursday (4) it
    // adds 1 - 4 = -3 days; on a Monday it stays on the same day.
    return inicioDelDiaArgentino(today.addDays(1 - today.dayOfWeek()));
}

QString inicioDeMes()
{
    const QDate today = hoyEnArgentina();
    return inicioDelDiaArgentino(QDate(today.year(), today.month(), 1));
}

QString inicioDeAnio()
{
    return inicioDelDiaArgentino(QDate(hoyEnArgentina().year(), 1, 1));
}

// Scales an amount given back at list prices to what the customer actually paid, devuelto * total
// / subtotal, rounded to nearest with halves up; for example devuelto 1001, subtotal 3000, total
// 2700 gives (5405400 + 3000) / 6000 = 901.
qint64 acreditableDeVenta(qint64 devuelto, qint64 ventaSubtotal, qint64 ventaTotal)
{
    // A sale with a zero subtotal has nothing to credit, and this return also keeps the division
    // below from dividing by zero.
    if (ventaSubtotal <= 0) return 0;
    // The 128-bit intermediate keeps devuelto * total * 2 from overflowing 64 bits on large
    // amounts; adding the subtotal before dividing by twice the subtotal is the half-up rounding.
    return qint64((__int128(devuelto) * ventaTotal * 2 + ventaSubtotal) / (__int128(ventaSubtotal) * 2));
}

// Records money going back for a sale as negative movements: in a cash shift when one applies, and
// on the client's current account for cuenta_corriente sales; anulacion picks the movement type.
void devolverDineroDeVenta(Db& db, const Auth& auth, const QString& ventaId, qint64 monto, bool anulacion,
                           const QString& nota)
{
    // Zero or negative amounts write nothing, which is what lets the annul route pass total minus
    // credited amounts without checking it first.
    if (monto <= 0) return;
    const QString tenantId = auth.tenantId;
    // The join condition puts c.id only when the sale's own shift is still open, so column 3 is
    // NULL both for sales with no shift and for closed shifts.
    Query venta(db.sql(),
                "SELECT v.forma_pago, v.cliente_id, v.device_id, c.id FROM ventas v "
                "LEFT JOIN cajas c ON c.id = v.caja_id AND c.estado = 'abierta' WHERE v.tenant_id = ? AND v.id = ?",
                tenantId, ventaId);
    if (!venta.next()) throw HttpError::notFound(QStringLiteral("No encontramos la venta."));
    const QString formaPago = venta.text(0);
    std::optional<QString> cajaId = venta.optText(3);  // the sale's own shift, while still open
    // Only cash has to land in a shift. A non-cash sale whose shift has closed gets no shift
    // movement at all, while cash falls back first to the open shift of the device that made the
    // sale and then to any open shift.
    if (!cajaId && formaPago == QLatin1String("efectivo")) {
        if (!venta.isNull(2)) cajaId = cajaAbierta(db, tenantId, venta.text(2));
        if (!cajaId) cajaId = ultimaCajaAbierta(db, tenantId);
        // With no open shift, cash cannot be given back, so the call fails with 422 before any
        // movement is written.
        if (!cajaId)
            throw HttpError(422, QStringLiteral("Para devolver el efectivo tiene que haber una caja abierta."));
    }
    if (cajaId) {
        MovimientoCaja movimiento;
        movimiento.cajaId = *cajaId;
        movimiento.tipo = anulacion ? QStringLiteral("anulacion") : QStringLiteral("devolucion");
        // The amount is stored negative so shift totals subtract the refund from the sale's
        // positive movement.
        movimiento.monto = -monto;
        movimiento.formaPago = formaPago;
        movimiento.nota = nota;
        movimiento.ventaId = ventaId;
        movimiento.usuarioId = auth.userId;
        agregarMovimientoCaja(db, tenantId, movimiento);
    }
    // A cuenta_corriente sale without a client gets no account movement here, and a
    // cuenta_corriente sale still in an open shift gets both a shift movement and an account
    // movement.
    if (formaPago == QLatin1String("cuenta_corriente") && !venta.isNull(1)) {
        MovimientoCuentaCorriente movimiento;
        movimiento.clienteId = venta.text(1);
        movimiento.tipo = anulacion ? QStringLiteral("anulacion") : QStringLiteral("nota_credito");
        movimiento.monto = -monto;
        movimiento.nota = nota;
        movimiento.ventaId = ventaId;
        movimiento.usuarioId = auth.userId;
        agregarMovimientoCuentaCorriente(db, tenantId, movimiento);
    }
}

// Loads one sale of the tenant with its voucher and Point charge, and its items when conItems is
// set; an id from another tenant gives the same 404 as an unknown one.
QJsonObject ventaJson(Db& db, const QString& tenantId, const QString& ventaId, bool conItems)
{
    const std::string sql = std::string("SELECT ") + kVentaColumns + kVentaFrom + "WHERE v.tenant_id = ? AND v.id = ?";
    Query q(db.sql(), sql.c_str(), tenantId, ventaId);
    if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos la venta."));
    QJsonObject venta = conComprobanteYCobro(db, ventaFrom(q));
    if (conItems) venta.insert(QStringLiteral("items"), itemsDe(db, ventaId));
    return venta;
}

QJsonObject listaDeVentas(Db& db, const QString& tenantId, const std::optional<QString>& estado,
                          const std::optional<QString>& clienteId, const Page& page)
{
    // Numbered parameters let ?2 and ?3 appear twice; a null estado or clienteId turns its
    // condition into true, so that filter is off.
    const char* filter
        = "WHERE v.tenant_id = ?1 AND (?2 IS NULL OR v.estado = ?2) AND (?3 IS NULL OR v.cliente_id = ?3) ";
    // The count uses the same filter without the joins or paging, giving the total that paginated
    // reports across all pages.
    Query count(db.sql(), (std::string("SELECT COUNT(*) FROM ventas v ") + filter).c_str(), tenantId, estado,
                clienteId);
    // COUNT(*) always yields one row, so this step only positions the query on it before
    // integer(0) is read.
    count.next();
    const std::string sql = std::string("SELECT ") + kVentaColumns + kVentaFrom + filter
        + "ORDER BY v.created_at DESC, v.numero DESC LIMIT ?4 OFFSET ?5";
    Query q(db.sql(), sql.c_str(), tenantId, estado, clienteId, page.perPage, page.offset());
    QJsonArray data;
    while (q.next()) data.append(conComprobanteYCobro(db, ventaFrom(q)));
    return paginated(data, page, count.integer(0));
}

// Validates the body, prices each line from the stored articles, applies the client's discount,
// then writes the sale, its items, stock, shift and account movements and the invoice request;
// *existing is set when the given id was already used by this tenant.
QString crearVenta(Db& db, const Auth& auth, const QJsonObject& body, bool* existing)
{
    *existing = false;
    const QString tenantId = auth.tenantId;
    Validator v(body);
    const auto id = v.optionalId();
    const QString tipoComprobante
        = v.requiredChoice(QStringLiteral("tipo_comprobante"), {QStringLiteral("F"), QStringLiteral("X")});
    const QString formaPago = v.requiredChoice(QStringLiteral("forma_pago"), formasDePago());
    const QString deviceId = v.requiredString(QStringLiteral("device_id"), 128);
    const auto clienteId = v.optionalString(QStringLiteral("cliente_id"), 64);
    const auto mpOrderId = v.optionalString(QStringLiteral("mp_order_id"), 100);
    const auto ocurrida = v.optionalDate(QStringLiteral("ocurrida_en"));
    const QJsonValue itemsValue = body.value(QStringLiteral("items"));
    // A missing or empty items array is recorded as an error and reported together with the other
    // field errors by the check below.
    if (!itemsValue.isArray() || itemsValue.toArray().isEmpty())
        v.add(QStringLiteral("items"), QStringLiteral("La venta tiene que tener al menos un artículo."));
    v.check();

    // Replaying a sale with a known id returns it unchanged with *existing set, so a retried
    // request neither duplicates stock and cash movements nor reprices it; the same id under
    // another tenant is refused.
    if (id) {
        Query found(db.sql(), "SELECT tenant_id FROM ventas WHERE id = ?", *id);
        if (found.next()) {
            if (found.text(0) != tenantId)
                throw HttpError::invalid(QStringLiteral("id"), QStringLiteral("Ese identificador ya está en uso."));
            *existing = true;
            return *id;
        }
    }

    // The sale's moment is the reported ocurrida_en when given, or now; it fixes both the prices
    // used and the created_at that period figures filter on.
    const QString momento = ocurrida ? isoUtc(*parseDateTime(*ocurrida)) : nowIso();

    std::optional<ClienteRow> cliente;
    if (clienteId) {
        cliente = loadCliente(db, tenantId, *clienteId);
        // The error is only recorded here; it surfaces at the check after the items, together with
        // any item errors.
        if (!cliente) v.add(QStringLiteral("cliente_id"), QStringLiteral("El cliente elegido no existe."));
    }

    QList<Linea> lineas;
    const QJsonArray items = itemsValue.toArray();
    // Every item is checked and its errors collected under "items.N." field keys before failing,
    // so one reply lists all bad lines; the messages number items from 1.
    for (int i = 0; i < items.size(); ++i) {
        const QString prefix = QStringLiteral("items.%1.").arg(i);
        const QJsonObject item = items[i].toObject();
        Validator line(item);
        const QString articuloId = line.requiredString(QStringLiteral("articulo_id"), 64);
        const qint64 cantidad = line.requiredInteger(QStringLiteral("cantidad"), 1, 100'000);
        // An empty articulo_id is taken to mean the article was missing; otherwise the error is
        // reported against the quantity.
        if (line.hasErrors()) {
            if (articuloId.isEmpty())
                v.add(prefix + QStringLiteral("articulo_id"),
                      QStringLiteral("Falta el artículo del ítem %1.").arg(i + 1));
            else
                v.add(prefix + QStringLiteral("cantidad"),
                      QStringLiteral("La cantidad del ítem %1 no es válida.").arg(i + 1));
            continue;
        }
        auto articulo = loadArticulo(db, tenantId, articuloId);
        if (!articulo) {
            v.add(prefix + QStringLiteral("articulo_id"),
                  QStringLiteral("El artículo del ítem %1 no existe.").arg(i + 1));
            continue;
        }
        if (!articulo->activo) {
            v.add(prefix + QStringLiteral("articulo_id"),
                  QStringLiteral("El artículo %1 no está activo.").arg(articulo->descripcion));
            continue;
        }
        Linea linea;
        // The price comes from the article as of the sale's moment, never from the request body,
        // so clients cannot set their own prices.
        linea.precio = articulo->precioVigente(momento);
        linea.cantidad = cantidad;
        linea.articulo = std::move(*articulo);
        lineas.append(std::move(linea));
    }
    v.check();

    qint64 subtotal = 0;
    // Line totals and the subtotal are integer amounts, quantity times unit price; for example 3
    // units at 1500 and 1 unit at 2000 give 6500.
    for (const Linea& linea : lineas) subtotal += linea.cantidad * linea.precio;
    const qint64 porcentaje = cliente ? cliente->porcentajeDescuento : 0;
    // The discount is kept between 0 and the subtotal, so the total can never go below zero; with
    // a 10 percent client on 6500, percentOf yields the discount and the total is 6500 minus it.
    const qint64 descuento = std::clamp<qint64>(percentOf(subtotal, porcentaje), 0, subtotal);
    const qint64 total = subtotal - descuento;

    if (formaPago == QLatin1String("cuenta_corriente")) {
        if (!cliente) {
            v.add(QStringLiteral("cliente_id"), QStringLiteral("Para vender a cuenta corriente elegí un cliente."));
        } else if (cliente->limiteCuentaCorriente
                   && saldoCliente(db, tenantId, cliente->id) + total > *cliente->limiteCuentaCorriente) {
            v.add(QStringLiteral("forma_pago"),
                  QStringLiteral("La venta supera el límite de cuenta corriente del cliente."));
        }
        v.check();
    }

    // A client-chosen id is kept so offline sales can be replayed idempotently; otherwise a fresh
    // id is made.
    const QString ventaId = id.value_or(newId());
    // One card payment pays one sale only.
    if (mpOrderId) vincularCobroPoint(db, tenantId, *mpOrderId, ventaId);
    const qint64 numero = db.nextNumber(tenantId, "ventas");
    // The shift is the open one of the device making the sale; without one, the sale is stored
    // with no caja_id and no shift movement.
    const auto cajaId = cajaAbierta(db, tenantId, deviceId);
    // One stamp is shared by the sale and all of its items, so a sync window over cambio returns
    // them together.
    const qint64 stamp = db.stamp();
    Query(db.sql(),
          "INSERT INTO ventas (id, tenant_id, numero, cliente_id, usuario_id, forma_pago, tipo_comprobante, subtotal, "
          "descuento, total, estado, device_id, caja_id, mp_order_id, created_at, cambio) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'completada', ?, ?, ?, ?, ?)",
          ventaId, tenantId, numero, clienteId, auth.userId, formaPago, tipoComprobante, subtotal, descuento, total,
          deviceId, cajaId, mpOrderId, momento, stamp)
        .exec();
    // orden numbers items from 0 in request order, which itemsDe and the sync query sort by.
    int orden = 0;
    for (const Linea& linea : lineas) {
        Query(db.sql(),
              "INSERT INTO venta_items (id, tenant_id, venta_id, articulo_id, descripcion, alicuota_iva, cantidad, "
              "precio_unitario, subtotal, orden, cambio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              newId(), tenantId, ventaId, linea.articulo.id, linea.articulo.descripcion, linea.articulo.alicuotaIva,
              linea.cantidad, linea.precio, linea.cantidad * linea.precio, orden++, stamp)
            .exec();
        // Each line takes its quantity out of stock, recorded against the sale and labeled with
        // its number.
        moverStock(db, tenantId, linea.articulo.id, -linea.cantidad, QStringLiteral("venta"), ventaId, auth.userId,
                   QStringLiteral("Venta #%1").arg(numero));
    }
    if (cajaId) {
        MovimientoCaja movimiento;
        movimiento.cajaId = *cajaId;
        movimiento.tipo = QStringLiteral("venta");
        movimiento.monto = total;
        movimiento.formaPago = formaPago;
        movimiento.nota = QStringLiteral("Venta #%1").arg(numero);
        movimiento.ventaId = ventaId;
        movimiento.usuarioId = auth.userId;
        movimiento.createdAt = momento;
        agregarMovimientoCaja(db, tenantId, movimiento);
    }
    if (formaPago == QLatin1String("cuenta_corriente")) {
        MovimientoCuentaCorriente movimiento;
        // cliente is always set here, because a cuenta_corriente sale without a client already
        // failed the check above.
        movimiento.clienteId = cliente->id;
        movimiento.tipo = QStringLiteral("venta");
        movimiento.monto = total;
        movimiento.nota = QStringLiteral("Venta #%1").arg(numero);
        movimiento.ventaId = ventaId;
        movimiento.usuarioId = auth.userId;
        movimiento.createdAt = momento;
        agregarMovimientoCuentaCorriente(db, tenantId, movimiento);
    }
    // "F": the invoice is asked for now (an offline sale replayed too).
    if (tipoComprobante == QLatin1String("F") && facturacionActiva(db, tenantId))
        pedirComprobante(db, tenantId, ventaId, QDateTime::currentDateTimeUtc(), arcaResponde());
    return ventaId;
}

// Sales whose cambio lies in (since, until] in ascending order; unlike ventaJson these carry no
// voucher, Point charge or items.
QJsonArray ventasCambiadas(Db& db, const QString& tenantId, qint64 since, qint64 until)
{
    const std::string sql = std::string("SELECT ") + kVentaColumns + kVentaFrom
        + "WHERE v.tenant_id = ? AND v.cambio > ? AND v.cambio <= ? ORDER BY v.cambio";
    Query q(db.sql(), sql.c_str(), tenantId, since, until);
    QJsonArray list;
    while (q.next()) list.append(ventaFrom(q));
    return list;
}

// Items changed in the same (since, until] window, in stamp then line order, with fewer fields
// than itemsDe and no nested article.
QJsonArray ventaItemsCambiados(Db& db, const QString& tenantId, qint64 since, qint64 until)
{
    Query q(db.sql(),
            "SELECT id, venta_id, articulo_id, cantidad, precio_unitario, subtotal FROM venta_items "
            "WHERE tenant_id = ? AND cambio > ? AND cambio <= ? ORDER BY cambio, orden",
            tenantId, since, until);
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{
            {QStringLiteral("id"), q.text(0)},
            {QStringLiteral("venta_id"), q.text(1)},
            {QStringLiteral("articulo_id"), q.text(2)},
            {QStringLiteral("cantidad"), q.integer(3)},
            {QStringLiteral("precio_unitario"), q.integer(4)},
            {QStringLiteral("subtotal"), q.integer(5)},
        });
    return list;
}

void registerVentasRoutes(Router& router, Context& context)
{
    Db& db = context.db;

    // Answers 201 for a new sale and 200 when the id was already recorded, both with the full sale
    // and its items.
    router.post(QStringLiteral("/ventas"), Access::Signed, [&db](Request& request) {
        requirePermission(request, QStringLiteral("ingresar_ventas"));
        bool existing = false;
        const QString id = crearVenta(db, request.auth, request.body, &existing);
        return Response::json(ventaJson(db, request.auth.tenantId, id, true), existing ? 200 : 201);
    });

    router.get(QStringLiteral("/ventas"), Access::Signed, [&db](Request& request) {
        const QString estado = request.queryValue(QStringLiteral("estado"));
        // Only the two states a sale can hold are accepted; an empty value lists every sale.
        if (!estado.isEmpty() && estado != QLatin1String("completada") && estado != QLatin1String("anulada"))
            throw HttpError::invalid(QStringLiteral("estado"),
                                     QStringLiteral("El valor elegido para estado no es válido."));
        // The client filter is never set from this route; pageOf gets 30 as its argument.
        return Response::json(listaDeVentas(db, request.auth.tenantId,
                                            estado.isEmpty() ? std::nullopt : std::optional<QString>(estado),
                                            std::nullopt, pageOf(request, 30)));
    });

    router.get(QStringLiteral("/ventas/estadisticas"), Access::Signed, [&db](Request& request) {
        const QString tenantId = request.auth.tenantId;
        // The four periods are computed separately, each from its own start to now, so a sale from
        // today counts in all four.
        return Response::json(QJsonObject{
            {QStringLiteral("hoy"), resumenPeriodo(db, tenantId, inicioDeHoy())},
            {QStringLiteral("semana"), resumenPeriodo(db, tenantId, inicioDeSemana())},
            {QStringLiteral("mes"), resumenPeriodo(db, tenantId, inicioDeMes())},
            {QStringLiteral("anio"), resumenPeriodo(db, tenantId, inicioDeAnio())},
        });
    });

    router.get(QStringLiteral("/ventas/estadisticas-mensuales"), Access::Signed, [&db](Request& request) {
        const QDate today = hoyEnArgentina();
        const QDate thisMonth(today.year(), today.month(), 1);
        QJsonArray meses;
        // Six months oldest first, ending with the current one; in March this yields October
        // through March.
        for (int back = 5; back >= 0; --back) {
            const QDate start = thisMonth.addMonths(-back);
            // Each month is the half-open range from its first Argentine midnight to the next
            // month's, and COALESCE turns a month with no sales into 0 instead of NULL.
            Query q(db.sql(),
                    "SELECT COALESCE(SUM(total), 0), COUNT(*) FROM ventas WHERE tenant_id = ? "
                    "AND estado = 'completada' AND created_at >= ? AND created_at < ?",
                    request.auth.tenantId, inicioDelDiaArgentino(start), inicioDelDiaArgentino(start.addMonths(1)));
            q.next();
            meses.append(QJsonObject{{QStringLiteral("anio"), start.year()},
                                     {QStringLiteral("mes"), start.month()},
                                     {QStringLiteral("total"), q.integer(0)},
                                     {QStringLiteral("cantidad"), q.integer(1)}});
        }
        return Response::json(QJsonObject{{QStringLiteral("meses"), meses}});
    });

    router.get(QStringLiteral("/ventas/productos-mas-vendidos"), Access::Signed, [&db](Request& request) {
        QString periodo = request.queryValue(QStringLiteral("periodo"));
        if (periodo.isEmpty()) periodo = QStringLiteral("mes");
        QString desde;
        if (periodo == QLatin1String("dia")) desde = inicioDeHoy();
        else if (periodo == QLatin1String("mes")) desde = inicioDeMes();
        else if (periodo == QLatin1String("anio")) desde = inicioDeAnio();
        else
            throw HttpError::invalid(QStringLiteral("periodo"),
                                     QStringLiteral("El valor elegido para periodo no es válido."));
        // Units given back with credit notes are not sold.
        Query q(db.sql(),
                "SELECT vi.articulo_id, MAX(vi.descripcion), SUM(vi.cantidad - COALESCE(d.cantidad, 0)), "
                "SUM(vi.subtotal - COALESCE(d.subtotal, 0)) FROM venta_items vi JOIN ventas v ON v.id = vi.venta_id "
                "LEFT JOIN (SELECT venta_item_id, SUM(cantidad) AS cantidad, SUM(subtotal) AS subtotal "
                "FROM nota_credito_items GROUP BY venta_item_id) d ON d.venta_item_id = vi.id "
                "WHERE v.tenant_id = ? AND v.estado = 'completada' AND v.created_at >= ? GROUP BY vi.articulo_id "
                "HAVING SUM(vi.cantidad - COALESCE(d.cantidad, 0)) > 0 ORDER BY 3 DESC, 4 DESC LIMIT 10",
                request.auth.tenantId, desde);
        QJsonArray productos;
        while (q.next())
            productos.append(QJsonObject{{QStringLiteral("articulo_id"), q.text(0)},
                                         {QStringLiteral("descripcion"), q.text(1)},
                                         {QStringLiteral("cantidad_vendida"), q.integer(2)},
                                         {QStringLiteral("total_vendido"), q.integer(3)}});
        return Response::json(QJsonObject{{QStringLiteral("productos"), productos}});
    });

    // The same sale reply as creation, with items, voucher and Point charge, for any sale of the
    // caller's tenant.
    router.get(QStringLiteral("/ventas/{}"), Access::Signed, [&db](Request& request) {
        return Response::json(ventaJson(db, request.auth.tenantId, request.param(0), true));
    });

    router.post(QStringLiteral("/ventas/{}/anular"), Access::Signed, [&db](Request& request) {
        requirePermission(request, QStringLiteral("ingresar_devoluciones"));
        const QString tenantId = request.auth.tenantId;
        const QString ventaId = request.param(0);
        // The sale is looked up before the body is validated, so an unknown sale answers 404 even
        // with a missing motivo.
        Query q(db.sql(), "SELECT estado, total, numero FROM ventas WHERE tenant_id = ? AND id = ?", tenantId, ventaId);
        if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos la venta."));
        Validator v(request.body);
        const QString motivo = v.requiredString(QStringLiteral("motivo"), 500);
        v.check();
        // An already annulled sale is refused before any stock or money moves, so annulling twice
        // does not restore stock twice.
        if (q.text(0) == QLatin1String("anulada")) throw HttpError(422, QStringLiteral("La venta ya está anulada."));
        const qint64 numero = q.integer(2);

        // Give back what was not already returned with credit notes.
        Query lineas(
            db.sql(),
            "SELECT vi.articulo_id, vi.cantidad - COALESCE((SELECT SUM(nci.cantidad) FROM nota_credito_items nci "
            "WHERE nci.venta_item_id = vi.id), 0) FROM venta_items vi WHERE vi.venta_id = ?",
            ventaId);
        // Only units still out are put back: a line of 5 with 2 already returned by credit notes
        // restores 3, and a fully returned line restores nothing.
        while (lineas.next()) {
            if (lineas.integer(1) > 0)
                moverStock(db, tenantId, lineas.text(0), lineas.integer(1), QStringLiteral("anulacion"), ventaId,
                           request.auth.userId, QStringLiteral("Anulación de la venta #%1").arg(numero));
        }
        // The money not already given back with credit notes.
        Query acreditado(db.sql(), "SELECT COALESCE(SUM(total), 0) FROM notas_credito WHERE venta_id = ?", ventaId);
        acreditado.next();
        // The amount returned is the sale total less all credit note totals for it; when credit
        // notes already cover the total this is zero or less and devolverDineroDeVenta writes
        // nothing.
        devolverDineroDeVenta(db, request.auth, ventaId, q.integer(1) - acreditado.integer(0), true,
                              QStringLiteral("Anulación de la venta #%1").arg(numero));
        devolverCobroPointDeVenta(db, ventaId);
        // The state change gets a fresh stamp so the sync query picks up the annulled sale after
        // the movements above.
        Query(db.sql(),
              "UPDATE ventas SET estado = 'anulada', motivo_anulacion = ?, anulada_at = ?, cambio = ? "
              "WHERE tenant_id = ? AND id = ?",
              motivo, nowIso(), db.stamp(), tenantId, ventaId)
            .exec();
        // The sale is read again so the reply shows the new state, motivo and anulada_at.
        return Response::json(ventaJson(db, tenantId, ventaId, true));
    });
}

}  // namespace devserver
