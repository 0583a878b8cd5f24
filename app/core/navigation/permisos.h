#pragma once
// The permission keys tested by the client, with the groups and labels the
// employee-permissions screen shows.

#include <QList>
#include <QString>

namespace permisos {
inline const QString kModificarSocios = QStringLiteral("modificar_socios");
inline const QString kVerFichaMedica = QStringLiteral("ver_ficha_medica");
inline const QString kArmarRutinas = QStringLiteral("armar_rutinas");
inline const QString kIngresarVentas = QStringLiteral("ingresar_ventas");
inline const QString kConsultarVentas = QStringLiteral("consultar_ventas");
inline const QString kIngresarDevoluciones = QStringLiteral("ingresar_devoluciones");
inline const QString kAbrirCaja = QStringLiteral("abrir_caja");
inline const QString kActualizarCaja = QStringLiteral("actualizar_caja");
inline const QString kModificarArticulos = QStringLiteral("modificar_articulos");
inline const QString kModificarProveedores = QStringLiteral("modificar_proveedores");
inline const QString kIngresarCompras = QStringLiteral("ingresar_compras");
inline const QString kVerReportes = QStringLiteral("ver_reportes");
// Not offered on the employee-permissions screen: in practice only the owner passes it.
inline const QString kModificarClientes = QStringLiteral("modificar_clientes");

struct Permiso {
    QString grupo;
    QString clave;
    QString etiqueta;
};

// The keys an owner can grant, in screen order.
const QList<Permiso>& ofrecidos();
}  // namespace permisos
