#include "core/navigation/permisos.h"

namespace permisos {

const QList<Permiso>& ofrecidos()
{
    static const QList<Permiso> lista{
        {QStringLiteral("Socios"), kModificarSocios, QStringLiteral("Crear y cambiar socios")},
        {QStringLiteral("Socios"), kVerFichaMedica, QStringLiteral("Ver y cambiar la ficha médica")},
        {QStringLiteral("Socios"), kArmarRutinas, QStringLiteral("Armar y cambiar rutinas")},
        {QStringLiteral("Ventas y caja"), kIngresarVentas, QStringLiteral("Vender y cobrar servicios")},
        {QStringLiteral("Ventas y caja"), kConsultarVentas, QStringLiteral("Ver ventas y estadísticas")},
        {QStringLiteral("Ventas y caja"), kIngresarDevoluciones, QStringLiteral("Hacer devoluciones")},
        {QStringLiteral("Ventas y caja"), kAbrirCaja, QStringLiteral("Abrir y cerrar caja")},
        {QStringLiteral("Ventas y caja"), kActualizarCaja, QStringLiteral("Registrar movimientos de caja")},
        {QStringLiteral("Mercadería"), kModificarArticulos, QStringLiteral("Crear y cambiar artículos y precios")},
        {QStringLiteral("Mercadería"), kModificarProveedores, QStringLiteral("Crear y cambiar proveedores")},
        {QStringLiteral("Mercadería"), kIngresarCompras, QStringLiteral("Cargar compras")},
        {QStringLiteral("Reportes"), kVerReportes, QStringLiteral("Ver reportes")},
    };
    return lista;
}

}  // namespace permisos
