#include "screens/ingresos/ingresos_screen.h"

#include "controllers/modo_ingreso_controller.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialogo_confirmacion.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/snack_bar.h"
#include "screens/kiosco/modo_ingreso_screen.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kActivar = QStringLiteral("Activar en este equipo");
}  // namespace

QWidget* IngresosScreen::nuevoCuerpo()
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("ingresosCuerpo"));
    return w;
}

IngresosScreen::IngresosScreen(AppScope& scope, QWidget* parent)
    : AppScaffold(scope, appSectionEntry(AppSection::ingresos).label, nuevoCuerpo(), AppSection::ingresos, parent),
      scope_(scope)
{
    setObjectName(QStringLiteral("ingresosScreen"));
    auto* cuerpo = findChild<QWidget*>(QStringLiteral("ingresosCuerpo"));
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(24, 24, 24, 24);

    const std::optional<UsuarioSesion> usuario = scope.get<SesionShell>().usuario();
    if (usuario && usuario->hasRole()) {
        auto* tarjeta = new QFrame(cuerpo);
        tarjeta->setObjectName(QStringLiteral("tarjetaModoIngreso"));
        app_theme::rol(tarjeta, "tarjeta");
        auto* t = new QVBoxLayout(tarjeta);
        t->setContentsMargins(20, 20, 20, 20);
        auto* titulo = new QLabel(QStringLiteral("Modo ingreso"), tarjeta);
        app_theme::rol(titulo, "titulo");
        auto* texto = new QLabel(QStringLiteral("Convertí este equipo en la pantalla de ingreso del gimnasio: los "
                                                "socios teclean su DNI y ven al instante si pueden pasar."),
                                 tarjeta);
        texto->setWordWrap(true);
        app_theme::rol(texto, "secundario");
        activar_ = new QPushButton(kActivar, tarjeta);
        activar_->setObjectName(QStringLiteral("activarModoIngreso"));
        activar_->setAccessibleName(kActivar);
        activar_->setMinimumHeight(44);
        app_theme::rol(activar_, "accion");
        t->addWidget(titulo);
        t->addWidget(texto);
        t->addSpacing(8);
        t->addWidget(activar_, 0, Qt::AlignLeft);
        col->addWidget(tarjeta);
        connect(activar_, &QPushButton::clicked, this, [this] { lanzar(this, activar()); });
    }
    col->addStretch(1);
}

QCoro::Task<> IngresosScreen::activar()
{
    if (activando_) co_return;
    QPointer<IngresosScreen> self(this);
    auto* dialogo = new DialogoConfirmacion(
        QStringLiteral("¿Activar el modo ingreso en este equipo?"),
        QStringLiteral("Se cierra tu sesión y queda solo la pantalla para teclear el DNI. Para salir hacen falta el "
                       "email y la contraseña de un administrador."),
        QStringLiteral("Activar"), QStringLiteral("Cancelar"), DialogoConfirmacion::Predeterminado::Confirmar, this);
    const int respuesta = co_await esperarDialogo(dialogo);
    if (!self || respuesta != QDialog::Accepted || activando_) co_return;
    activando_ = true;
    activar_->setEnabled(false);
    QPointer<Navigator> nav = Navigator::of(this);
    AppScope& scope = scope_;
    std::function<void(const QString&)> abrirKiosco = [nav, &scope](const QString& token) {
        // The whole history goes: no signed-in page is left to answer the sign-out.
        if (nav) nav->pushAndRemoveUntil(new ModoIngresoScreen(scope, token), [](QWidget*) { return false; });
    };
    QString error;
    try {
        co_await scope.get<ModoIngresoController>().activar(abrirKiosco);
    } catch (const std::exception& e) {
        error = mensajeActivacionModoIngreso(e);
    }
    if (!self || error.isEmpty()) co_return;
    activando_ = false;
    activar_->setEnabled(true);
    snack_bar::mostrar(this, error);
}
