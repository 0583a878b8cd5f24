#include "core/offline/pull_filas.h"

#include "core/network/api_error.h"
#include "core/network/json_read.h"

namespace {

QDateTime fechaRapida(const QString& iso, const char* key)
{
    QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (dt.isValid()) return dt;
    if (auto p = json::parseFechaHora(iso)) return *p;
    throw ParseError(QStringLiteral("Dato inválido en \"%1\": fecha inválida.").arg(QLatin1String(key)));
}
std::optional<QDateTime> fechaOpcional(const QJsonObject& o, const char* key)
{
    auto t = json::textoOpcional(o, key);
    if (!t) return std::nullopt;
    return fechaRapida(*t, key);
}
QDateTime fecha(const QJsonObject& o, const char* key)
{
    auto v = fechaOpcional(o, key);
    if (!v) throw ParseError(QStringLiteral("Dato inválido en \"%1\": falta.").arg(QLatin1String(key)));
    return *v;
}

}  // namespace

namespace pull_filas {

LocalArticulo articulo(const QJsonObject& o)
{
    LocalArticulo a;
    a.id = json::id(o);
    a.codigoBarras = json::textoOpcional(o, "codigo_barras");
    a.codigoInterno = json::textoOpcional(o, "codigo_interno");
    a.descripcion = json::texto(o, "descripcion");
    a.marca = json::textoOpcional(o, "marca");
    a.rubro = json::textoOpcional(o, "rubro");
    a.imagenUrl = json::textoOpcional(o, "imagen_url");
    a.precioCosto = json::entero(o, "precio_costo");
    a.precioVenta = json::entero(o, "precio_venta");
    a.precioPromocional = json::enteroTruncadoOpcional(o, "precio_promocional");
    a.promocionDesde = fechaOpcional(o, "promocion_desde");
    a.promocionHasta = fechaOpcional(o, "promocion_hasta");
    a.activo = json::booleano(o, "activo", true);
    a.stockActual = std::nullopt;
    a.version = json::enteroOpcional(o, "version").value_or(1);
    a.pendienteSync = false;
    return a;
}

LocalCliente cliente(const QJsonObject& o)
{
    LocalCliente c;
    c.id = json::id(o);
    c.nombre = json::texto(o, "nombre");
    c.dniCuit = json::textoOpcional(o, "dni_cuit");
    c.condicionIva = json::textoOpcional(o, "condicion_iva").value_or(QStringLiteral("consumidor_final"));
    c.direccion = json::textoOpcional(o, "direccion");
    c.telefono = json::textoOpcional(o, "telefono");
    c.email = json::textoOpcional(o, "email");
    c.zona = json::textoOpcional(o, "zona");
    c.porcentajeDescuento = json::enteroTruncadoOpcional(o, "porcentaje_descuento").value_or(0);
    c.activo = json::booleano(o, "activo", true);
    c.limiteCuentaCorriente = json::enteroTruncadoOpcional(o, "limite_cuenta_corriente");
    c.version = json::enteroOpcional(o, "version").value_or(1);
    return c;
}

LocalCaja caja(const QJsonObject& o)
{
    LocalCaja c;
    c.id = json::id(o);
    c.montoInicial = json::entero(o, "monto_inicial");
    c.montoFinalDeclarado = json::enteroOpcional(o, "monto_final_declarado");
    c.montoFinalCalculado = json::enteroOpcional(o, "monto_final_calculado");
    c.diferencia = json::enteroOpcional(o, "diferencia");
    c.estado = json::texto(o, "estado");
    c.deviceId = json::textoOpcional(o, "device_id").value_or(QString());
    c.nombreDispositivo = json::textoOpcional(o, "nombre_dispositivo");
    c.ocurridaEn = fecha(o, "created_at");
    c.cerradaEn = fechaOpcional(o, "cerrada_at");
    return c;
}

LocalCajaMovimiento movimiento(const QJsonObject& o)
{
    LocalCajaMovimiento m;
    m.id = json::id(o);
    m.cajaId = json::id(o, "caja_id");
    m.tipo = json::texto(o, "tipo");
    m.monto = json::entero(o, "monto");
    m.nota = json::textoOpcional(o, "nota").value_or(QString());
    m.ocurridaEn = fecha(o, "created_at");
    return m;
}

LocalVenta venta(const QJsonObject& o)
{
    LocalVenta v;
    v.id = json::id(o);
    v.numero = json::enteroOpcional(o, "numero");
    v.clienteId = json::idOpcional(o, "cliente_id");
    v.formaPago = json::texto(o, "forma_pago");
    v.tipoComprobante = json::texto(o, "tipo_comprobante");
    v.subtotal = json::entero(o, "subtotal");
    v.descuento = json::entero(o, "descuento");
    v.total = json::entero(o, "total");
    v.deviceId = json::textoOpcional(o, "device_id");
    v.ocurridaEn = fecha(o, "created_at");
    return v;
}

LocalVentaItem item(const QJsonObject& o)
{
    LocalVentaItem i;
    i.id = json::id(o);
    i.ventaId = json::id(o, "venta_id");
    i.articuloId = json::id(o, "articulo_id");
    i.cantidad = json::entero(o, "cantidad");
    i.precioUnitario = json::entero(o, "precio_unitario");
    i.subtotal = json::entero(o, "subtotal");
    return i;
}

}  // namespace pull_filas
