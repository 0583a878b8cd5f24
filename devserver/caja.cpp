// "/caja": current shift of a device, open, movement, close and history.
#include "caja.h"

#include "common.h"
#include "context.h"
#include "db.h"
#include "http.h"
#include "server.h"

namespace devserver {

namespace {

constexpr qint64 kMaxAmount = 1'000'000'000'000;

constexpr const char* kCajaColumns
    = "c.id, c.monto_inicial, c.monto_final_declarado, c.monto_final_calculado, c.diferencia, c.estado, c.device_id, "
      "c.nombre_dispositivo, c.created_at, c.cerrada_at, c.usuario_id, u.name";

struct Resumen {
    qint64 montoInicial = 0;
    qint64 ventas = 0;  // cash sales
    qint64 ingresos = 0;  // cash put in, including cash payments on account
    qint64 retiros = 0;  // cash taken out, as a positive amount
    qint64 tarjeta = 0;
    qint64 transferencia = 0;
    qint64 mercadoPago = 0;
    qint64 cuentaCorriente = 0;

    qint64 totalEfectivo() const { return montoInicial + ventas + ingresos - retiros; }

    QJsonObject toJson() const
    {
        return QJsonObject{
            {QStringLiteral("monto_inicial"), montoInicial},
            {QStringLiteral("ventas"), ventas},
            {QStringLiteral("ingresos"), ingresos},
            {QStringLiteral("retiros"), retiros},
            {QStringLiteral("total_efectivo"), totalEfectivo()},
            {QStringLiteral("total_tarjeta"), tarjeta},
            {QStringLiteral("total_transferencia"), transferencia},
            {QStringLiteral("total_mercado_pago"), mercadoPago},
            {QStringLiteral("total_cuenta_corriente"), cuentaCorriente},
        };
    }
};

Resumen resumenDe(Db& db, const QString& cajaId)
{
    Resumen resumen;
    Query inicial(db.sql(), "SELECT monto_inicial FROM cajas WHERE id = ?", cajaId);
    if (inicial.next()) resumen.montoInicial = inicial.integer(0);
    // Annulments ("anulacion") and credit notes ("devolucion") are movements
    // of their own with negative amounts, so a closed shift never changes.
    Query q(db.sql(),
            "SELECT tipo, forma_pago, SUM(monto) FROM caja_movimientos WHERE caja_id = ? GROUP BY tipo, forma_pago",
            cajaId);
    while (q.next()) {
        const QString tipo = q.text(0);
        const QString forma = q.text(1);
        const qint64 suma = q.integer(2);
        if (tipo == QLatin1String("retiro")) {
            resumen.retiros += -suma;
            continue;
        }
        if (tipo == QLatin1String("ingreso")) {
            resumen.ingresos += suma;
            continue;
        }
        const bool deVenta = tipo == QLatin1String("venta") || tipo == QLatin1String("anulacion")
            || tipo == QLatin1String("devolucion");
        if (forma == QLatin1String("efectivo")) {
            if (deVenta) resumen.ventas += suma;
            else resumen.ingresos += suma;
        } else if (forma == QLatin1String("tarjeta")) {
            resumen.tarjeta += suma;
        } else if (forma == QLatin1String("transferencia")) {
            resumen.transferencia += suma;
        } else if (forma == QLatin1String("mercado_pago")) {
            resumen.mercadoPago += suma;
        } else if (forma == QLatin1String("cuenta_corriente")) {
            resumen.cuentaCorriente += suma;
        }
    }
    return resumen;
}

QJsonObject cajaJsonFrom(Db& db, const Query& q, bool conResumen)
{
    QJsonObject caja{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("monto_inicial"), q.integer(1)},
        {QStringLiteral("monto_final_declarado"), q.jsonInteger(2)},
        {QStringLiteral("monto_final_calculado"), q.jsonInteger(3)},
        {QStringLiteral("diferencia"), q.jsonInteger(4)},
        {QStringLiteral("estado"), q.text(5)},
        {QStringLiteral("device_id"), q.text(6)},
        {QStringLiteral("nombre_dispositivo"), q.jsonText(7)},
        {QStringLiteral("created_at"), q.text(8)},
        {QStringLiteral("cerrada_at"), q.jsonText(9)},
        {QStringLiteral("usuario"), q.jsonRef(10, 11, QStringLiteral("name"))},
    };
    if (conResumen) caja.insert(QStringLiteral("resumen"), resumenDe(db, q.text(0)).toJson());
    return caja;
}

QString requiredDevice(Validator& v)
{
    return v.requiredString(QStringLiteral("device_id"), 128);
}

HttpError sinCajaAbierta()
{
    return HttpError::invalid(QStringLiteral("device_id"),
                              QStringLiteral("No hay una caja abierta en este dispositivo."));
}

// The moment an operation happened: "ocurrida_en" when given (offline
// replays), else now.
QString momentoDe(Validator& v)
{
    const auto text = v.optionalDate(QStringLiteral("ocurrida_en"));
    if (text) {
        if (const auto moment = parseDateTime(*text)) return isoUtc(*moment);
    }
    return nowIso();
}

}  // namespace

std::optional<QString> cajaAbierta(Db& db, const QString& tenantId, const QString& deviceId)
{
    Query q(db.sql(), "SELECT id FROM cajas WHERE tenant_id = ? AND device_id = ? AND estado = 'abierta'", tenantId,
            deviceId);
    if (!q.next()) return std::nullopt;
    return q.text(0);
}

QString agregarMovimientoCaja(Db& db, const QString& tenantId, MovimientoCaja m)
{
    if (m.id.isEmpty()) m.id = newId();
    if (m.createdAt.isEmpty()) m.createdAt = nowIso();
    const qint64 stamp = db.stamp();
    Query(db.sql(),
          "INSERT INTO caja_movimientos (id, tenant_id, caja_id, tipo, monto, forma_pago, nota, venta_id, usuario_id, "
          "created_at, cambio) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          m.id, tenantId, m.cajaId, m.tipo, m.monto, m.formaPago, m.nota, m.ventaId, m.usuarioId, m.createdAt, stamp)
        .exec();
    return m.id;
}

QJsonObject cajaJson(Db& db, const QString& tenantId, const QString& cajaId, bool conResumen)
{
    const std::string sql = std::string("SELECT ") + kCajaColumns
        + " FROM cajas c LEFT JOIN users u ON u.id = c.usuario_id WHERE c.tenant_id = ? AND c.id = ?";
    Query q(db.sql(), sql.c_str(), tenantId, cajaId);
    if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos la caja."));
    return cajaJsonFrom(db, q, conResumen);
}

QJsonObject movimientoCajaJson(Db& db, const QString& movimientoId)
{
    Query q(db.sql(),
            "SELECT m.id, m.caja_id, m.tipo, m.monto, m.forma_pago, m.nota, m.venta_id, m.created_at, m.usuario_id, "
            "u.name FROM caja_movimientos m LEFT JOIN users u ON u.id = m.usuario_id WHERE m.id = ?",
            movimientoId);
    if (!q.next()) throw HttpError::notFound(QStringLiteral("No encontramos el movimiento."));
    return QJsonObject{
        {QStringLiteral("id"), q.text(0)},
        {QStringLiteral("caja_id"), q.text(1)},
        {QStringLiteral("tipo"), q.text(2)},
        {QStringLiteral("monto"), q.integer(3)},
        {QStringLiteral("forma_pago"), q.text(4)},
        {QStringLiteral("nota"), q.jsonText(5)},
        {QStringLiteral("venta_id"), q.jsonText(6)},
        {QStringLiteral("created_at"), q.text(7)},
        {QStringLiteral("usuario"), q.jsonRef(8, 9, QStringLiteral("name"))},
    };
}

QJsonArray cajasCambiadas(Db& db, const QString& tenantId, qint64 since, qint64 until)
{
    const std::string sql = std::string("SELECT ") + kCajaColumns
        + " FROM cajas c LEFT JOIN users u ON u.id = c.usuario_id "
          "WHERE c.tenant_id = ? AND c.cambio > ? AND c.cambio <= ? ORDER BY c.cambio";
    Query q(db.sql(), sql.c_str(), tenantId, since, until);
    QJsonArray list;
    while (q.next()) list.append(cajaJsonFrom(db, q, false));
    return list;
}

QJsonArray cajaMovimientosCambiados(Db& db, const QString& tenantId, qint64 since, qint64 until)
{
    Query q(db.sql(),
            "SELECT id, caja_id, tipo, monto, forma_pago, nota, venta_id, created_at FROM caja_movimientos "
            "WHERE tenant_id = ? AND cambio > ? AND cambio <= ? ORDER BY cambio",
            tenantId, since, until);
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{
            {QStringLiteral("id"), q.text(0)},
            {QStringLiteral("caja_id"), q.text(1)},
            {QStringLiteral("tipo"), q.text(2)},
            {QStringLiteral("monto"), q.integer(3)},
            {QStringLiteral("forma_pago"), q.text(4)},
            {QStringLiteral("nota"), q.jsonText(5)},
            {QStringLiteral("venta_id"), q.jsonText(6)},
            {QStringLiteral("created_at"), q.text(7)},
        });
    return list;
}

void registerCajaRoutes(Router& router, Context& context)
{
    Db& db = context.db;

    router.get(QStringLiteral("/caja/actual"), Access::Signed, [&db](Request& request) {
        const QString deviceId = request.queryValue(QStringLiteral("device_id")).trimmed();
        if (deviceId.isEmpty())
            throw HttpError::invalid(QStringLiteral("device_id"), QStringLiteral("El campo device id es obligatorio."));
        const auto cajaId = cajaAbierta(db, request.auth.tenantId, deviceId);
        if (!cajaId) throw HttpError::notFound(QStringLiteral("No hay una caja abierta en este dispositivo."));
        return Response::json(cajaJson(db, request.auth.tenantId, *cajaId, true));
    });

    router.post(QStringLiteral("/caja/abrir"), Access::Signed, [&db](Request& request) {
        requirePermission(request, QStringLiteral("abrir_caja"));
        const QString tenantId = request.auth.tenantId;
        Validator v(request.body);
        const auto id = v.optionalId();
        const qint64 montoInicial = v.requiredInteger(QStringLiteral("monto_inicial"), 0, kMaxAmount);
        const QString deviceId = requiredDevice(v);
        const auto nombre = v.optionalString(QStringLiteral("nombre_dispositivo"), 100);
        const QString momento = momentoDe(v);
        v.check();
        if (id) {
            Query existing(db.sql(), "SELECT tenant_id FROM cajas WHERE id = ?", *id);
            if (existing.next()) {
                if (existing.text(0) != tenantId)
                    throw HttpError::invalid(QStringLiteral("id"), QStringLiteral("Ese identificador ya está en uso."));
                return Response::json(cajaJson(db, tenantId, *id, true));
            }
        }
        if (cajaAbierta(db, tenantId, deviceId))
            throw HttpError::invalid(QStringLiteral("device_id"),
                                     QStringLiteral("Ya hay una caja abierta en este dispositivo."));
        const QString cajaId = id.value_or(newId());
        Query(db.sql(),
              "INSERT INTO cajas (id, tenant_id, device_id, nombre_dispositivo, usuario_id, monto_inicial, estado, "
              "created_at, cambio) VALUES (?, ?, ?, ?, ?, ?, 'abierta', ?, ?)",
              cajaId, tenantId, deviceId, nombre, request.auth.userId, montoInicial, momento, db.stamp())
            .exec();
        return Response::json(cajaJson(db, tenantId, cajaId, true), 201);
    });

    router.post(QStringLiteral("/caja/movimiento"), Access::Signed, [&db](Request& request) {
        requirePermission(request, QStringLiteral("actualizar_caja"));
        const QString tenantId = request.auth.tenantId;
        Validator v(request.body);
        const auto id = v.optionalId();
        const QString tipo
            = v.requiredChoice(QStringLiteral("tipo"), {QStringLiteral("ingreso"), QStringLiteral("retiro")});
        const qint64 monto = v.requiredInteger(QStringLiteral("monto"), 1, kMaxAmount);
        const auto nota = v.optionalString(QStringLiteral("nota"), 500);
        const QString deviceId = requiredDevice(v);
        const QString momento = momentoDe(v);
        v.check();
        if (id) {
            Query existing(db.sql(), "SELECT tenant_id FROM caja_movimientos WHERE id = ?", *id);
            if (existing.next()) {
                if (existing.text(0) != tenantId)
                    throw HttpError::invalid(QStringLiteral("id"), QStringLiteral("Ese identificador ya está en uso."));
                return Response::json(movimientoCajaJson(db, *id));
            }
        }
        const auto cajaId = cajaAbierta(db, tenantId, deviceId);
        if (!cajaId) throw sinCajaAbierta();
        MovimientoCaja movimiento;
        movimiento.id = id.value_or(QString());
        movimiento.cajaId = *cajaId;
        movimiento.tipo = tipo;
        movimiento.monto = tipo == QLatin1String("retiro") ? -monto : monto;
        movimiento.nota = nota.value_or(QString());
        movimiento.usuarioId = request.auth.userId;
        movimiento.createdAt = momento;
        const QString movimientoId = agregarMovimientoCaja(db, tenantId, movimiento);
        return Response::json(movimientoCajaJson(db, movimientoId), 201);
    });

    router.post(QStringLiteral("/caja/cerrar"), Access::Signed, [&db](Request& request) {
        // The client offers closing to whoever may update the cash ("actualizar_caja").
        if (!request.auth.can(QStringLiteral("abrir_caja")) && !request.auth.can(QStringLiteral("actualizar_caja")))
            throw HttpError::forbidden();
        const QString tenantId = request.auth.tenantId;
        Validator v(request.body);
        const qint64 declarado = v.requiredInteger(QStringLiteral("monto_final_declarado"), 0, kMaxAmount);
        const QString deviceId = requiredDevice(v);
        const QString momento = momentoDe(v);
        v.check();
        const auto cajaId = cajaAbierta(db, tenantId, deviceId);
        if (!cajaId) throw sinCajaAbierta();
        const qint64 calculado = resumenDe(db, *cajaId).totalEfectivo();
        Query(db.sql(),
              "UPDATE cajas SET estado = 'cerrada', monto_final_declarado = ?, monto_final_calculado = ?, "
              "diferencia = ?, cerrada_at = ?, cambio = ? WHERE id = ?",
              declarado, calculado, declarado - calculado, momento, db.stamp(), *cajaId)
            .exec();
        return Response::json(cajaJson(db, tenantId, *cajaId, true));
    });

    router.get(QStringLiteral("/caja/historial"), Access::Signed, [&db](Request& request) {
        const Page page = pageOf(request, 30);
        Query count(db.sql(), "SELECT COUNT(*) FROM cajas WHERE tenant_id = ?", request.auth.tenantId);
        count.next();
        const std::string sql = std::string("SELECT ") + kCajaColumns
            + " FROM cajas c LEFT JOIN users u ON u.id = c.usuario_id WHERE c.tenant_id = ? "
              "ORDER BY c.created_at DESC, c.id LIMIT ? OFFSET ?";
        Query q(db.sql(), sql.c_str(), request.auth.tenantId, page.perPage, page.offset());
        QJsonArray data;
        while (q.next()) data.append(cajaJsonFrom(db, q, true));
        return Response::json(paginated(data, page, count.integer(0)));
    });
}

}  // namespace devserver
