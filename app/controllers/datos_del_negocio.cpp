/*
 * Drops what the application holds about the previous business when another one signs in. The cash
 * controller and the cart are cleared whenever the scope holds them. Each listed provider is reset
 * only if the scope holds it and it has already started.
 */
#include "controllers/datos_del_negocio.h"

#include "controllers/caja_controller.h"
#include "core/state/app_scope.h"
#include "providers/articulos_providers.h"
#include "providers/cart_provider.h"
#include "providers/caja_historial_provider.h"
#include "providers/rutinas_providers.h"
#include "providers/servicios_providers.h"
#include "providers/socios_providers.h"
#include "providers/ventas_providers.h"

namespace {

// Only what was loaded before: a value nobody read yet has nothing to drop.
template <class P> void reiniciar(AppScope& scope)
{
    // has<P>() is checked before get<P>(), so only a provider the scope already holds is touched.
    if (scope.has<P>() && scope.get<P>().started()) scope.get<P>().reiniciar();
}

}  // namespace

void olvidarDatosDelNegocioAnterior(AppScope& scope)
{
    if (scope.has<CajaController>()) scope.get<CajaController>().reiniciar();
    // The cart's lines are the earlier business's articles.
    if (scope.has<CartNotifier>()) scope.get<CartNotifier>().vaciar();
    reiniciar<ArticulosListProvider>(scope);
    reiniciar<CajaHistorialProvider>(scope);
    reiniciar<VentasListProvider>(scope);
    reiniciar<VentasEstadisticasProvider>(scope);
    reiniciar<VentasEstadisticasMensualesProvider>(scope);
    reiniciar<ProductosMasVendidosProvider>(scope);
    reiniciar<SociosListProvider>(scope);
    reiniciar<ServiciosTodosProvider>(scope);
    reiniciar<ServiciosActivosProvider>(scope);
    reiniciar<EjerciciosPropiosProvider>(scope);
}
