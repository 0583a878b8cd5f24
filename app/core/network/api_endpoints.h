#pragma once
// Paths of the server calls that take an identifier. The identifier is
// percent-encoded as one path segment, so a typed code such as "12/../x"
// cannot change which path is called; plain identifiers, UUIDs and digit
// barcodes are sent exactly as they are.

#include <QString>

namespace ApiEndpoints {

// One path segment: the identifier percent-encoded ("/" becomes "%2F"; a lone
// "." or ".." is encoded so it never acts as a dot segment).
QString segmento(const QString& id);

QString articulo(const QString& id);
QString articuloAjustarStock(const QString& id);
QString articuloBuscarCodigo(const QString& codigo);
QString articuloMovimientos(const QString& id);
QString cliente(const QString& id);
QString clienteCuentaCorriente(const QString& id);
QString clienteEstadisticas(const QString& id);
QString clientePagos(const QString& id);
QString clienteVentas(const QString& id);
QString compra(const QString& id);
QString compraAnular(const QString& id);
QString dispositivoCerrarCaja(const QString& id);
QString dispositivoDesactivar(const QString& id);
QString dispositivoReactivar(const QString& id);
QString ejercicioImagen(const QString& id);
QString empleado(const QString& id);
QString membresiaCancelar(const QString& id);
QString membresiaCongelar(const QString& id);
QString membresiaDescongelar(const QString& id);
QString mercadoPagoModoIntegrado(const QString& deviceId);
QString mercadoPagoPaymentIntentStatus(const QString& id);
QString presupuesto(const QString& id);
QString presupuestoAnular(const QString& id);
QString presupuestoConvertirVenta(const QString& id);
QString presupuestoDuplicar(const QString& id);
QString presupuestoEnlace(const QString& id);
QString proveedor(const QString& id);
QString proveedorCompras(const QString& id);
QString proveedorCuentaCorriente(const QString& id);
QString proveedorPagos(const QString& id);
QString remito(const QString& id);
QString remitoAnular(const QString& id);
QString remitoConvertirVenta(const QString& id);
QString rutina(const QString& id);
QString servicio(const QString& id);
QString socio(const QString& id);
QString socioDejarPasar(const QString& id);
QString socioHistorial(const QString& id);
QString socioIngresos(const QString& id);
QString socioMembresias(const QString& id);
QString socioRutinas(const QString& id);
QString tablet(const QString& id);
QString venta(const QString& id);
QString ventaAnular(const QString& id);
QString ventaNotasCredito(const QString& id);
QString ventaFacturar(const QString& id);
QString ventaFacturaEnlace(const QString& id);
QString rutinaEnlace(const QString& id);

}  // namespace ApiEndpoints
