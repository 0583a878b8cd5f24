// "/gimnasio/servicios" (the gym's plans) and memberships: a member's list,
// the sale of a membership (idempotent by "id", recorded as a sale with its
// cash movement), freeze, unfreeze and cancel.
#include "caja.h"
#include "clientes.h"
#include "common.h"
#include "context.h"
#include "db.h"
#include "gimnasio.h"
#include "mercadopago.h"
#include "http.h"
#include "server.h"
#include "ventas.h"

namespace devserver {

namespace {

// Upper bound that aplicarServicio accepts for "precio"; the lower bound is 0.
constexpr qint64 kMaxPrecio = 1'000'000'000'000;

// Only requests whose auth reports isAdmin() get past this. Creating and editing services and
// freezing, unfreezing or cancelling a membership call it. Listing and selling are open to any
// signed request, although selling also checks the "ingresar_ventas" permission.
void soloDuenio(const Request& request)
{
    if (!request.auth.isAdmin()) throw HttpError::forbidden();
}

// Validates the keys present in the body and applies them to the service.
Cambios aplicarServicio(Db& db, const QJsonObject& body, ServicioRow& row, bool creando)
{
    Validator v(body);
    // Snapshot taken before any key is applied, so the diff at the end compares the stored values
    // with the new ones.
    const ServicioRow antes = row;
    // On creation every key counts as present, so a missing required field becomes a validation
    // error. On update only the keys in the body are touched, and the rest keep their stored
    // values.
    const auto has = [&](const char* key) { return creando || body.contains(QLatin1String(key)); };
    if (has("nombre")) {
        const auto nombre = v.optionalString(QStringLiteral("nombre"), 120);
        if (!nombre) {
            // Adds the "write the name" message only if optionalString did not already record an
            // error for this key, so each key gets one message.
            if (!v.hasError(QStringLiteral("nombre")))
                v.add(QStringLiteral("nombre"), QStringLiteral("Escribí el nombre del servicio."));
        } else {
            row.nombre = *nombre;
            // Compares names after plegar on both sides and skips the service's own id. Renaming a
            // service to a variant of its own name passes, while matching any other service of the
            // tenant is rejected.
            Query otros(db.sql(), "SELECT id, nombre FROM servicios WHERE tenant_id = ? AND id <> ?", row.tenantId,
                        row.id);
            while (otros.next())
                if (plegar(otros.text(1)) == plegar(row.nombre))
                    v.add(QStringLiteral("nombre"), QStringLiteral("Ya hay un servicio con ese nombre."));
        }
    }
    if (has("precio")) {
        // An explicit null is rejected. Otherwise a value that optionalInteger does not return
        // keeps the previous price through value_or.
        if (v.isNull(QStringLiteral("precio"))) v.add(QStringLiteral("precio"), QStringLiteral("Escribí el precio."));
        else row.precio = v.optionalInteger(QStringLiteral("precio"), 0, kMaxPrecio).value_or(row.precio);
    }
    if (has("duracion_unidad"))
        row.duracionUnidad
            = v.requiredChoice(QStringLiteral("duracion_unidad"), {QStringLiteral("meses"), QStringLiteral("dias")});
    if (has("duracion_cantidad")) {
        // The range depends on the unit already applied in this same call, so a body that changes
        // both is checked against the new unit. For example,
        // {"duracion_unidad":"meses","duracion_cantidad":90} is out of the 1..36 range, while with
        // "dias" it fits within 1..365.
        const bool dias = row.duracionUnidad == QLatin1String("dias");
        if (v.isNull(QStringLiteral("duracion_cantidad")))
            v.add(QStringLiteral("duracion_cantidad"), QStringLiteral("Escribí cuánto dura."));
        else
            row.duracionCantidad = v.optionalInteger(QStringLiteral("duracion_cantidad"), 1, dias ? 365 : 36)
                                       .value_or(row.duracionCantidad);
    }
    // Touching either key re-reads both, so a key missing from the body clears its value. For
    // example, {"limite_ingresos": 8} ends as 8 with "total", and {"limite_ingresos": null} clears
    // both the limit and the period.
    if (has("limite_ingresos") || has("limite_periodo")) {
        row.limiteIngresos = v.optionalInteger(QStringLiteral("limite_ingresos"), 1, 1000);
        row.limitePeriodo
            = v.optionalChoice(QStringLiteral("limite_periodo"), {QStringLiteral("total"), QStringLiteral("semana")});
        // A period without a count is an error, unless the count already failed its own
        // validation.
        if (row.limitePeriodo && !row.limiteIngresos && !v.hasError(QStringLiteral("limite_ingresos")))
            v.add(QStringLiteral("limite_ingresos"), QStringLiteral("Escribí cuántos ingresos incluye."));
        if (row.limiteIngresos && !row.limitePeriodo) row.limitePeriodo = QStringLiteral("total");
        if (!row.limiteIngresos) row.limitePeriodo.reset();
    }
    // "activo" is applied only when the key is in the body, even on creation. A value that
    // optionalBool does not return becomes true.
    if (body.contains(QLatin1String("activo"))) row.activo = v.optionalBool(QStringLiteral("activo")).value_or(true);
    // Runs after every key has been applied, so all field errors are collected before it.
    v.check();

    Cambios cambios;
    // A new service has no diff. The POST handler logs a plain "creado" entry instead.
    if (creando) return cambios;
    if (antes.nombre != row.nombre) cambios.campo(QStringLiteral("nombre"), antes.nombre, row.nombre);
    if (antes.precio != row.precio) cambios.campo(QStringLiteral("precio"), antes.precio, row.precio);
    if (antes.duracionCantidad != row.duracionCantidad)
        cambios.campo(QStringLiteral("duracion_cantidad"), antes.duracionCantidad, row.duracionCantidad);
    if (antes.duracionUnidad != row.duracionUnidad)
        cambios.campo(QStringLiteral("duracion_unidad"), antes.duracionUnidad, row.duracionUnidad);
    // The optional limits go into the log as null when absent, through integerOrNull and
    // textOrNull.
    if (antes.limiteIngresos != row.limiteIngresos)
        cambios.campo(QStringLiteral("limite_ingresos"), integerOrNull(antes.limiteIngresos),
                      integerOrNull(row.limiteIngresos));
    if (antes.limitePeriodo != row.limitePeriodo)
        cambios.campo(QStringLiteral("limite_periodo"), textOrNull(antes.limitePeriodo), textOrNull(row.limitePeriodo));
    if (antes.activo != row.activo) cambios.campo(QStringLiteral("activo"), antes.activo, row.activo);
    return cambios;
}

void saveServicio(Db& db, const ServicioRow& row)
{
    const QString now = nowIso();
    // Upsert keyed on id. The UPDATE branch runs only when the stored row belongs to the same
    // tenant, and it leaves created_at as it was.
    Query(db.sql(),
          "INSERT INTO servicios (id, tenant_id, nombre, precio, duracion_cantidad, duracion_unidad, activo, "
          "limite_ingresos, limite_periodo, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
          "ON CONFLICT(id) DO UPDATE SET nombre = excluded.nombre, precio = excluded.precio, "
          "duracion_cantidad = excluded.duracion_cantidad, duracion_unidad = excluded.duracion_unidad, "
          "activo = excluded.activo, limite_ingresos = excluded.limite_ingresos, "
          "limite_periodo = excluded.limite_periodo, updated_at = excluded.updated_at "
          "WHERE servicios.tenant_id = excluded.tenant_id",
          row.id, row.tenantId, row.nombre, row.precio, row.duracionCantidad, row.duracionUnidad, row.activo,
          row.limiteIngresos, row.limitePeriodo, now, now)
        .exec();
}

// A terminal charge pays a membership only with card or Mercado Pago; the
// charge itself is checked and taken when the sale is stored.
void comprobarCobroConTerminal(const QString& formaPago, const std::optional<QString>& mpOrderId)
{
    // Without a terminal order any payment form passes here.
    if (!mpOrderId) return;
    if (formaPago != QLatin1String("tarjeta") && formaPago != QLatin1String("mercado_pago"))
        throw HttpError::invalid(QStringLiteral("mp_order_id"),
                                 QStringLiteral("Un cobro con la terminal solo va con tarjeta o Mercado Pago."));
}

struct VentaDeServicio {
    QString socioId;
    QString socioNombre;
    // Borrows the caller's loaded service, which must outlive registrarVenta.
    const ServicioRow* servicio = nullptr;
    qint64 descuento = 0;
    qint64 total = 0;
    QString formaPago;
    QString deviceId;
    std::optional<QString> mpOrderId;
};

// Records the sale of a membership as a sale of one line (the service), with
// its cash movement in the device's open shift and, on account, the debt.
QString registrarVenta(Db& db, const Auth& auth, const VentaDeServicio& venta)
{
    const QString tenantId = auth.tenantId;
    const QString ventaId = newId();
    // Sale numbers are drawn per tenant from the "ventas" sequence.
    const qint64 numero = db.nextNumber(tenantId, "ventas");
    // Empty when the device has no open shift; in that case no cash movement is written.
    const auto cajaId = cajaAbierta(db, tenantId, venta.deviceId);
    const QString momento = nowIso();
    // One stamp is shared by the sale and its line as their "cambio" value.
    const qint64 stamp = db.stamp();
    const qint64 precio = venta.servicio->precio;
    // The subtotal is the full service price and the total is that price minus the member's
    // discount. The receipt type is 'X' and the state is 'completada'.
    Query(db.sql(),
          "INSERT INTO ventas (id, tenant_id, numero, cliente_id, usuario_id, forma_pago, tipo_comprobante, subtotal, "
          "descuento, total, estado, device_id, caja_id, mp_order_id, created_at, cambio) "
          "VALUES (?, ?, ?, ?, ?, ?, 'X', ?, ?, ?, 'completada', ?, ?, ?, ?, ?)",
          ventaId, tenantId, numero, venta.socioId, auth.userId, venta.formaPago, precio, venta.descuento, venta.total,
          venta.deviceId, cajaId, venta.mpOrderId, momento, stamp)
        .exec();
    // The line names the service; its "articulo_id" is the service's id.
    Query(db.sql(),
          "INSERT INTO venta_items (id, tenant_id, venta_id, articulo_id, descripcion, alicuota_iva, cantidad, "
          "precio_unitario, subtotal, orden, cambio) VALUES (?, ?, ?, ?, ?, 21, 1, ?, ?, 0, ?)",
          newId(), tenantId, ventaId, venta.servicio->id, venta.servicio->nombre, precio, precio, stamp)
        .exec();
    // Links the terminal charge to the sale once the sale row exists.
    if (venta.mpOrderId) vincularCobroPoint(db, tenantId, *venta.mpOrderId, ventaId);
    // Shared note for both movements, shaped like "Venta #42 · <service> · <member>".
    const QString nota
        = QStringLiteral("Venta #%1 · %2 · %3").arg(numero).arg(venta.servicio->nombre, venta.socioNombre);
    if (cajaId) {
        MovimientoCaja movimiento;
        movimiento.cajaId = *cajaId;
        movimiento.tipo = QStringLiteral("venta");
        movimiento.monto = venta.total;
        movimiento.formaPago = venta.formaPago;
        movimiento.nota = nota;
        movimiento.ventaId = ventaId;
        movimiento.usuarioId = auth.userId;
        movimiento.createdAt = momento;
        agregarMovimientoCaja(db, tenantId, movimiento);
    }
    // A sale on account also adds the total to the member's running balance.
    if (venta.formaPago == QLatin1String("cuenta_corriente")) {
        MovimientoCuentaCorriente movimiento;
        movimiento.clienteId = venta.socioId;
        movimiento.tipo = QStringLiteral("venta");
        movimiento.monto = venta.total;
        movimiento.nota = nota;
        movimiento.ventaId = ventaId;
        movimiento.usuarioId = auth.userId;
        movimiento.createdAt = momento;
        agregarMovimientoCuentaCorriente(db, tenantId, movimiento);
    }
    return ventaId;
}

Response venderMembresia(Db& db, Request& request)
{
    // Permission and body validation both happen before any database read.
    requirePermission(request, QStringLiteral("ingresar_ventas"));
    const QString tenantId = request.auth.tenantId;
    Validator v(request.body);
    const auto id = v.optionalId();
    const QString servicioId = v.requiredString(QStringLiteral("servicio_id"), 64);
    const QString formaPago = v.requiredChoice(QStringLiteral("forma_pago"), formasDePago());
    const QString deviceId = v.requiredString(QStringLiteral("device_id"), 128);
    const auto mpOrderId = v.optionalString(QStringLiteral("mp_order_id"), 100);
    v.check();

    // The same sale again: the membership already made, nothing new.
    if (id) {
        // The lookup has no tenant filter, so an id already used by another tenant is rejected
        // instead of reused. A replay returns the stored membership with 200 and does not charge,
        // record a sale or check the member and service again.
        Query found(db.sql(), "SELECT tenant_id FROM membresias WHERE id = ?", *id);
        if (found.next()) {
            if (found.text(0) != tenantId)
                throw HttpError::invalid(QStringLiteral("id"), QStringLiteral("Ese identificador ya está en uso."));
            return Response::json(membresiaJson(*loadMembresia(db, tenantId, *id)));
        }
    }

    // Parameter 0 is the member's id from the path.
    const auto socio = loadSocio(db, tenantId, request.param(0));
    if (!socio) throw HttpError::notFound(QStringLiteral("No encontramos el socio."));
    const auto servicio = loadServicio(db, tenantId, servicioId);
    if (!servicio) throw HttpError::invalid(QStringLiteral("servicio_id"), QStringLiteral("Elegí un servicio."));
    if (!servicio->activo)
        throw HttpError::invalid(
            QStringLiteral("servicio_id"),
            QStringLiteral("El servicio %1 está desactivado y no se puede asignar.").arg(servicio->nombre));

    VentaDeServicio venta;
    venta.socioId = socio->id;
    venta.socioNombre = socio->nombre;
    venta.servicio = &*servicio;
    // The discount is clamped to [0, price], so the total stays between 0 and the price. For
    // example, with a price of 10000 and a 15% discount, if percentOf gives 1500 the total is
    // 8500.
    venta.descuento = std::clamp<qint64>(percentOf(servicio->precio, socio->porcentajeDescuento), 0, servicio->precio);
    venta.total = servicio->precio - venta.descuento;
    venta.formaPago = formaPago;
    venta.deviceId = deviceId;
    venta.mpOrderId = mpOrderId;
    comprobarCobroConTerminal(formaPago, mpOrderId);
    // Checked only when the member has a client record with a limit. A balance plus total equal to
    // the limit passes. For example, a limit of 20000 with a balance of 15000 and a total of 6000
    // gives 21000 and is rejected.
    if (formaPago == QLatin1String("cuenta_corriente")) {
        const auto cliente = loadCliente(db, tenantId, socio->id);
        if (cliente && cliente->limiteCuentaCorriente
            && saldoCliente(db, tenantId, socio->id) + venta.total > *cliente->limiteCuentaCorriente)
            throw HttpError::invalid(QStringLiteral("forma_pago"),
                                     QStringLiteral("La venta supera el límite de cuenta corriente del socio."));
    }

    // A renewal starts the day after the same service's current period ends.
    const QDate dia = hoy();
    QDate inicio = dia;
    // Skips cancelled and frozen memberships and those of other services. Because each iteration
    // compares against the updated start, the result is the day after the latest end date that is
    // not before today. For example, if today is 10 March and the current period ends 31 March,
    // the start is 1 April; if another period ends 30 April, the start moves to 1 May. Expired
    // periods leave the start at today.
    for (const MembresiaRow& otra : membresiasDe(db, tenantId, socio->id)) {
        if (otra.cancelada() || otra.congelada() || otra.servicioId != servicio->id) continue;
        const QDate vence = QDate::fromString(otra.vence, Qt::ISODate);
        if (vence >= inicio) inicio = vence.addDays(1);
    }

    MembresiaRow membresia;
    // The client-supplied id is kept, so a repeated request finds this row.
    membresia.id = id.value_or(newId());
    membresia.tenantId = tenantId;
    membresia.socioId = socio->id;
    membresia.servicioId = servicio->id;
    membresia.servicioNombre = servicio->nombre;
    // The membership stores the price after the discount.
    membresia.precio = venta.total;
    membresia.inicio = inicio.toString(Qt::ISODate);
    membresia.vence = venceDesde(*servicio, inicio).toString(Qt::ISODate);
    // The sale is written first so the membership can reference its id.
    membresia.ventaId = registrarVenta(db, request.auth, venta);
    membresia.createdAt = nowIso();
    insertarMembresia(db, membresia);

    Cambio cambio = cambioDeSocio(QStringLiteral("membresia"), QStringLiteral("creado"), *socio, request.auth.userId);
    cambio.cambios.valor(QStringLiteral("descripcion"), servicio->nombre)
        .valor(QStringLiteral("precio"), venta.total)
        .valor(QStringLiteral("vence"), fechaCorta(QDate::fromString(membresia.vence, Qt::ISODate)));
    registrarCambio(db, tenantId, cambio);
    // 201 only for a newly created membership; replays return 200.
    return Response::json(membresiaJson(membresia), 201);
}

enum class Accion { Congelar, Descongelar, Cancelar };

Response cambiarMembresia(Db& db, Request& request, Accion accion)
{
    // Owner only. Any action on a cancelled membership answers 422.
    soloDuenio(request);
    const QString tenantId = request.auth.tenantId;
    auto membresia = loadMembresia(db, tenantId, request.param(0));
    if (!membresia) throw HttpError::notFound(QStringLiteral("No encontramos el servicio del socio."));
    if (membresia->cancelada()) throw HttpError(422, QStringLiteral("Ese servicio ya está cancelado."));
    const QDate dia = hoy();
    Cambio cambio;
    cambio.entidad = QStringLiteral("membresia");
    cambio.socioId = membresia->socioId;
    // The subject name is filled in only while the member still loads.
    if (const auto socio = loadSocio(db, tenantId, membresia->socioId)) cambio.sujetoNombre = socio->nombre;
    cambio.userId = request.auth.userId;
    cambio.cambios.valor(QStringLiteral("descripcion"), membresia->servicioNombre);

    switch (accion) {
    case Accion::Congelar:
        if (membresia->congelada()) throw HttpError(422, QStringLiteral("Ese servicio ya está congelado."));
        // Freezing needs a membership that is in force today. The freeze start is recorded as
        // today.
        if (!membresia->vigente(dia))
            throw HttpError(422, QStringLiteral("Solo se puede congelar un servicio vigente."));
        membresia->congeladaDesde = dia.toString(Qt::ISODate);
        cambio.accion = QStringLiteral("congelada");
        cambio.cambios.campo(QStringLiteral("estado"), QStringLiteral("Vigente"), QStringLiteral("Congelado"));
        break;
    case Accion::Descongelar: {
        if (!membresia->congelada()) throw HttpError(422, QStringLiteral("Ese servicio no está congelado."));
        // The frozen days are given back at the end.
        const qint64 dias = std::max<qint64>(0, QDate::fromString(*membresia->congeladaDesde, Qt::ISODate).daysTo(dia));
        const QDate antes = QDate::fromString(membresia->vence, Qt::ISODate);
        const QDate despues = antes.addDays(dias);
        membresia->vence = despues.toString(Qt::ISODate);
        membresia->congeladaDesde.reset();
        cambio.accion = QStringLiteral("descongelada");
        cambio.cambios.campo(QStringLiteral("estado"), QStringLiteral("Congelado"), QStringLiteral("Vigente"));
        if (dias > 0) cambio.cambios.campo(QStringLiteral("vence"), fechaCorta(antes), fechaCorta(despues));
        break;
    }
    case Accion::Cancelar:
        // Cancelling also works on a frozen membership. It clears the freeze without giving back
        // the frozen days and leaves the end date unchanged.
        membresia->estado = QStringLiteral("cancelada");
        membresia->congeladaDesde.reset();
        cambio.accion = QStringLiteral("cancelada");
        cambio.cambios.campo(QStringLiteral("estado"), QStringLiteral("Activo"), QStringLiteral("Cancelado"));
        break;
    }
    // One UPDATE writes all three columns for every action, so the columns an action did not
    // change are written back with their current values.
    Query(db.sql(), "UPDATE membresias SET estado = ?, congelada_desde = ?, vence = ? WHERE tenant_id = ? AND id = ?",
          membresia->estado, membresia->congeladaDesde, membresia->vence, tenantId, membresia->id)
        .exec();
    registrarCambio(db, tenantId, cambio);
    return Response::json(membresiaJson(*membresia));
}

}  // namespace

void registerServiciosRoutes(Router& router, Context& context)
{
    Db& db = context.db;

    router.get(QStringLiteral("/gimnasio/servicios"), Access::Signed, [&db](Request& request) {
        const bool todos = request.queryValue(QStringLiteral("todos")) == QLatin1String("1");
        Query q(db.sql(),
                "SELECT id FROM servicios WHERE tenant_id = ? AND (? OR activo = 1) ORDER BY activo DESC, "
                "nombre COLLATE NOCASE",
                request.auth.tenantId, todos);
        QJsonArray list;
        while (q.next()) list.append(servicioJson(*loadServicio(db, request.auth.tenantId, q.text(0))));
        return Response::json(list);
    });

    router.post(QStringLiteral("/gimnasio/servicios"), Access::Signed, [&db](Request& request) {
        soloDuenio(request);
        ServicioRow row;
        // The id is always generated here, and aplicarServicio runs in creation mode so every
        // field is required.
        row.id = newId();
        row.tenantId = request.auth.tenantId;
        aplicarServicio(db, request.body, row, true);
        saveServicio(db, row);
        Cambio cambio;
        cambio.entidad = QStringLiteral("servicio");
        cambio.accion = QStringLiteral("creado");
        cambio.sujetoNombre = row.nombre;
        cambio.userId = request.auth.userId;
        registrarCambio(db, row.tenantId, cambio);
        return Response::json(servicioJson(row), 201);
    });

    router.put(QStringLiteral("/gimnasio/servicios/{}"), Access::Signed, [&db](Request& request) {
        soloDuenio(request);
        auto row = loadServicio(db, request.auth.tenantId, request.param(0));
        if (!row) throw HttpError::notFound(QStringLiteral("No encontramos el servicio."));
        Cambio cambio;
        cambio.cambios = aplicarServicio(db, request.body, *row, false);
        // The service is saved even when nothing changed, which still refreshes updated_at. The
        // change log gets an entry only for a non-empty diff.
        saveServicio(db, *row);
        if (!cambio.cambios.isEmpty()) {
            cambio.entidad = QStringLiteral("servicio");
            cambio.accion = QStringLiteral("actualizado");
            cambio.sujetoNombre = row->nombre;
            cambio.userId = request.auth.userId;
            registrarCambio(db, row->tenantId, cambio);
        }
        return Response::json(servicioJson(*row));
    });

    router.get(QStringLiteral("/gimnasio/socios/{}/membresias"), Access::Signed, [&db](Request& request) {
        // An unknown member gives 404 rather than an empty list.
        if (!loadSocio(db, request.auth.tenantId, request.param(0)))
            throw HttpError::notFound(QStringLiteral("No encontramos el socio."));
        QJsonArray list;
        for (const MembresiaRow& row : membresiasDe(db, request.auth.tenantId, request.param(0)))
            list.append(membresiaJson(row));
        return Response::json(list);
    });

    // The path parameter is the member's id; in the three routes below it is the membership's id.
    router.post(QStringLiteral("/gimnasio/socios/{}/membresias"), Access::Signed,
                [&db](Request& request) { return venderMembresia(db, request); });
    router.post(QStringLiteral("/gimnasio/membresias/{}/congelar"), Access::Signed,
                [&db](Request& request) { return cambiarMembresia(db, request, Accion::Congelar); });
    router.post(QStringLiteral("/gimnasio/membresias/{}/descongelar"), Access::Signed,
                [&db](Request& request) { return cambiarMembresia(db, request, Accion::Descongelar); });
    router.post(QStringLiteral("/gimnasio/membresias/{}/cancelar"), Access::Signed,
                [&db](Request& request) { return cambiarMembresia(db, request, Accion::Cancelar); });
}

}  // namespace devserver
