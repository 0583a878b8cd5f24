// The one place that maps each section to its first screen, and the shell's
// view of the signed-in state. Areas plug their screens in here.

#include "screens/home/section_screens.h"

#include "controllers/auth_controller.h"
#include "core/navigation/sesion_shell.h"
#include "core/navigation/navigator.h"
#include "core/state/app_scope.h"
#include "screens/caja/caja_screen.h"
#include "screens/articulos/articulos_list_screen.h"
#include "screens/home/home_screen.h"
#include "screens/home/placeholder_screen.h"
#include "screens/ingresos/ingresos_screen.h"
#include "screens/login/contrato_screen.h"
#include "screens/login/login_screen.h"
#include "screens/servicios/servicios_list_screen.h"
#include "screens/socios/socios_list_screen.h"
#include "screens/vencimientos/vencimientos_screen.h"
#include "screens/notas_credito/notas_credito_list_screen.h"
#include "screens/ventas/pos_screen.h"
#include "screens/ventas/ventas_list_screen.h"

// Returns a new screen on each call.
QWidget* pantallaDeSeccion(AppScope& scope, AppSection section)
{
    switch (section) {
    case AppSection::ventas: return new VentasListScreen(scope);
    case AppSection::notasCredito: return new NotasCreditoListScreen(scope);
    case AppSection::clientes: return new SociosListScreen(scope);
    case AppSection::servicios: return new ServiciosListScreen(scope);
    case AppSection::nuevaVenta: return new PosScreen(scope);
    case AppSection::caja: return new CajaScreen(scope);
    case AppSection::articulos: return new ArticulosListScreen(scope);
    case AppSection::ingresos: return new IngresosScreen(scope);
    case AppSection::vencimientos: return new VencimientosScreen(scope);
    // Any section without a screen of its own gets the titled placeholder frame.
    default: return new PlaceholderScreen(scope, section);
    }
}

namespace {

// Adapts AuthController to the SesionShell interface the navigation uses.
class SesionShellApp final : public SesionShell {
public:
    explicit SesionShellApp(AppScope& scope) : scope_(scope), auth_(scope.get<AuthController>())
    {
        // "sinConexion": the user is the last known profile of a start
        // without network (the top bar marks it).
        connect(&auth_, &AuthController::changed, this, [this] {
            // The property is updated before cambio is emitted, so listeners reading it already
            // see the new value.
            setProperty("sinConexion", auth_.sinConexion());
            Q_EMIT cambio();
        });
    }

    std::optional<UsuarioSesion> usuario() override
    {
        auth_.estado();  // the first read starts the restore
        const std::optional<UserModel> user = auth_.usuario();
        // The auth model's user is converted to the shell's session view through sesion().
        return user ? std::optional<UsuarioSesion>(user->sesion()) : std::nullopt;
    }
    bool sinUsuario() override
    {
        const EstadoSesion& e = auth_.estado();
        // True only when restoration has finished with no user, so a session still loading does
        // not count as signed out.
        return !e.isLoading() && !auth_.usuario();
    }
    void cerrarSesion() override { auth_.logout(); }

    // The :: prefix reaches the free function, because this member of the same name would
    // otherwise hide it.
    QWidget* pantallaDeSeccion(AppSection section) override { return ::pantallaDeSeccion(scope_, section); }
    QWidget* pantallaInicio() override { return new HomeScreen(scope_); }
    QWidget* pantallaLogin() override { return new LoginScreen(scope_); }
    QWidget* pantallaContrato(const QString& version) override { return new ContratoScreen(scope_, version); }

private:
    AppScope& scope_;
    AuthController& auth_;
};

}  // namespace

// The single place where the application's SesionShell is made; callers own the returned shell.
std::unique_ptr<SesionShell> SesionShell::create(AppScope& scope)
{
    return std::make_unique<SesionShellApp>(scope);
}
