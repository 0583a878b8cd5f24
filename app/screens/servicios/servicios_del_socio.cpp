/*
 * Shows a member's memberships as a block on their page and runs the owner's actions on each row.
 * mostrar rebuilds the rows from the member's memberships provider whenever that provider or the
 * session changes, and also sets the visibility of the "Asignar y cobrar" button from the sale
 * permission. Each row's buttons call ejecutar. It sets ocupado_, disables every row button, asks
 * for confirmation, calls the repository, then invalidates the memberships (and the history if it
 * was started) and waits for the reload before clearing ocupado_ and rebuilding. While ocupado_ is
 * set, mostrar leaves the rows untouched.
 */
#include "screens/servicios/servicios_del_socio.h"

#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialogo_confirmacion.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/iconos.h"
#include "core/widgets/iconos_estado.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "providers/servicios_providers.h"
#include "providers/socios_providers.h"
#include "screens/servicios/asignar_servicio_screen.h"
#include "services/servicios_repository.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A wrapped plain-text label with an object name and an optional theme role.
QLabel* texto(const QString& t, QWidget* parent, const QString& nombre, const char* rol = nullptr)
{
    auto* l = new QLabel(t, parent);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (rol) app_theme::rol(l, rol);
    return l;
}

// The tooltip also serves as the accessible name, because the button shows only an icon.
QToolButton* botonFila(const QString& nombre, const QString& tooltip, const QIcon& dibujo, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    b->setIcon(dibujo);
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A widget holds only one layout, so the old one is deleted together with the old rows before
// mostrar installs a new one.
void vaciar(QWidget* w)
{
    for (QWidget* hijo : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete hijo;
    delete w->layout();
}

}  // namespace

ServiciosDelSocio::ServiciosDelSocio(AppScope& scope, SocioModel socio, QWidget* parent)
    : QWidget(parent), scope_(scope), socio_(std::move(socio))
{
    setObjectName(QStringLiteral("bloqueServicios"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 12, 0, 4);
    col->setSpacing(8);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(texto(QStringLiteral("Servicios"), this, QStringLiteral("tituloServicios"), "tituloBloque"));
    cabecera->addStretch(1);
    asignar_ = new QPushButton(QStringLiteral("Asignar y cobrar"), this);
    asignar_->setObjectName(QStringLiteral("asignarYCobrar"));
    asignar_->setAccessibleName(asignar_->text());
    asignar_->setMinimumHeight(36);
    app_theme::rol(asignar_, "accion");
    connect(asignar_, &QPushButton::clicked, this, &ServiciosDelSocio::abrirVenta);
    cabecera->addWidget(asignar_);
    col->addLayout(cabecera);
    filas_ = new QWidget(this);
    filas_->setObjectName(QStringLiteral("filasServicios"));
    col->addWidget(filas_);

    // Both a provider change and a session change re-render. The session decides the sale button
    // and whether owner actions appear.
    connect(&membresiasDeSocioProvider(scope_, socio_.id), &ProviderBase::changed, this, &ServiciosDelSocio::mostrar);
    connect(&scope_.get<SesionShell>(), &SesionShell::cambio, this, &ServiciosDelSocio::mostrar);
    mostrar();
}

void ServiciosDelSocio::mostrar()
{
    const auto usuario = scope_.get<SesionShell>().usuario();
    // Hidden without the sale permission. abrirVenta checks the permission again on click.
    asignar_->setVisible(usuario && usuario->hasPermission(permisos::kIngresarVentas));
    const bool esDueno = usuario && usuario->hasRole();
    const auto& v = membresiasDeSocioProvider(scope_, socio_.id).value();
    // While an action waits for its reload, the rows stay as they are.
    if (ocupado_ || (v.isLoading() && v.hasData())) return;
    vaciar(filas_);
    auto* col = new QVBoxLayout(filas_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    // Checks run in this order: error first, even when older data exists, then the loading ring,
    // then the empty text, then one row per membership.
    if (v.hasError()) {
        col->addWidget(texto(QStringLiteral("No pudimos cargar los servicios."), filas_,
                             QStringLiteral("errorServicios"), "secundario"));
    } else if (!v.hasData()) {
        auto* anillo = new ProgressRing(28, 3, colores::kAzul, filas_);
        anillo->setObjectName(QStringLiteral("cargandoServicios"));
        col->addWidget(anillo, 0, Qt::AlignLeft);
    } else if (v.value().isEmpty()) {
        col->addWidget(
            texto(QStringLiteral("Todavía no tiene servicios."), filas_, QStringLiteral("sinServicios"), "secundario"));
    } else {
        for (const MembresiaModel& m : v.value()) col->addWidget(fila(m, esDueno));
    }
}

QWidget* ServiciosDelSocio::fila(const MembresiaModel& m, bool esDueno)
{
    auto* f = new QFrame(filas_);
    f->setObjectName(QStringLiteral("membresia_") + m.id);
    app_theme::rol(f, "tarjeta");
    auto* fila = new QHBoxLayout(f);
    fila->setContentsMargins(12, 8, 8, 8);
    fila->setSpacing(12);

    auto* icon = new QLabel(f);
    icon->setObjectName(QStringLiteral("iconoEstado"));
    // The icon is picked by the membership's icono(). The "icono" property repeats the choice as
    // text on the label.
    switch (m.icono()) {
    case MembresiaModel::Icono::Copo:
        icon->setPixmap(
            iconoEstado(IconoEstado::Copo, colores::deTono(QStringLiteral("congelado")), 24).pixmap(24, 24));
        icon->setProperty("icono", QStringLiteral("copo"));
        break;
    case MembresiaModel::Icono::Tilde:
        icon->setPixmap(iconoEstado(IconoEstado::Tilde, colores::kExito, 24).pixmap(24, 24));
        icon->setProperty("icono", QStringLiteral("tilde"));
        break;
    case MembresiaModel::Icono::Cruz:
        icon->setPixmap(icono(Icono::Cruz, colores::kTextoTenue, 24).pixmap(24, 24));
        icon->setProperty("icono", QStringLiteral("cruz"));
        break;
    }
    fila->addWidget(icon, 0, Qt::AlignVCenter);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(texto(m.servicioNombre, f, QStringLiteral("nombreServicio"), "negrita"));
    auto* estado = texto(m.lineaDeEstado(), f, QStringLiteral("estadoServicio"), "secundario");
    estado->setAccessibleName(m.servicioNombre + QStringLiteral(": ") + m.lineaDeEstado());
    textos->addWidget(estado);
    fila->addLayout(textos, 1);

    // Owner actions appear only on memberships that are not cancelled. A frozen one offers
    // unfreeze and a current one offers freeze. A membership that is neither frozen nor current
    // gets only the cancel button.
    if (esDueno && !m.cancelada()) {
        const QColor cian = colores::deTono(QStringLiteral("congelado"));
        if (m.congelada()) {
            auto* b = botonFila(QStringLiteral("descongelar"), QStringLiteral("Descongelar"),
                                iconoEstado(IconoEstado::Reproducir, cian, 22), f);
            // The lambda copies m, so the action uses the membership's data as it was when the row
            // was built.
            connect(b, &QToolButton::clicked, this, [this, m] { lanzar(this, ejecutar(m, Accion::Descongelar)); });
            fila->addWidget(b);
        } else if (m.vigente) {
            auto* b = botonFila(QStringLiteral("congelar"), QStringLiteral("Congelar"),
                                iconoEstado(IconoEstado::Copo, cian, 22), f);
            connect(b, &QToolButton::clicked, this, [this, m] { lanzar(this, ejecutar(m, Accion::Congelar)); });
            fila->addWidget(b);
        }
        auto* c = botonFila(QStringLiteral("cancelarServicio"), QStringLiteral("Cancelar servicio"),
                            icono(Icono::Cruz, colores::kError, 22), f);
        connect(c, &QToolButton::clicked, this, [this, m] { lanzar(this, ejecutar(m, Accion::Cancelar)); });
        fila->addWidget(c);
    }
    return f;
}

void ServiciosDelSocio::abrirVenta()
{
    const auto usuario = scope_.get<SesionShell>().usuario();
    // The permission is rechecked against the current session at click time.
    if (!usuario || !usuario->hasPermission(permisos::kIngresarVentas)) return;
    Navigator* nav = Navigator::of(this);
    // Pushes only when this block sits inside the navigator's top page, so a click from a covered
    // page opens nothing.
    if (!nav || !nav->top() || !nav->top()->isAncestorOf(this)) return;
    nav->push(new AsignarServicioScreen(scope_, socio_));
}

QCoro::Task<> ServiciosDelSocio::ejecutar(MembresiaModel m, Accion accion)
{
    // Only one action at a time runs for the whole block.
    if (ocupado_) co_return;
    QPointer<ServiciosDelSocio> self(this);
    // The buttons are held as QPointers, so any button deleted in the meantime is skipped when
    // re-enabling.
    QList<QPointer<QToolButton>> botones;
    for (QToolButton* b : filas_->findChildren<QToolButton*>()) botones << b;
    const auto habilitar = [botones](bool on) {
        for (const QPointer<QToolButton>& b : botones)
            if (b) b->setEnabled(on);
    };
    ocupado_ = true;
    habilitar(false);

    // Texts for the chosen action. fallo is the snack-bar message shown if the repository call
    // throws.
    QString titulo, cuerpo, confirmar, fallo;
    switch (accion) {
    case Accion::Congelar:
        confirmar = QStringLiteral("Congelar");
        titulo = QStringLiteral("¿Congelar ") + m.servicioNombre + QStringLiteral("?");
        cuerpo = QStringLiteral("No va a poder entrar hasta que lo descongeles. Los días que pase congelado se le "
                                "devuelven al vencimiento.");
        fallo = QStringLiteral("No se pudo actualizar el servicio.");
        break;
    case Accion::Descongelar:
        confirmar = QStringLiteral("Descongelar");
        titulo = QStringLiteral("¿Descongelar ") + m.servicioNombre + QStringLiteral("?");
        cuerpo = QStringLiteral("Vuelve a poder entrar, y el vencimiento se corre los días que estuvo congelado.");
        fallo = QStringLiteral("No se pudo actualizar el servicio.");
        break;
    case Accion::Cancelar:
        confirmar = QStringLiteral("Cancelar servicio");
        titulo = QStringLiteral("¿Cancelar ") + m.servicioNombre + QStringLiteral("?");
        cuerpo = QStringLiteral(
            "El socio deja de tener este servicio. La plata no se devuelve sola: si corresponde, hacelo aparte.");
        fallo = QStringLiteral("No se pudo cancelar.");
        break;
    }
    // Confirm is the default button and "Volver" backs out. The dialog is parented to this block.
    auto* dialogo = new DialogoConfirmacion(titulo, cuerpo, confirmar, QStringLiteral("Volver"),
                                            DialogoConfirmacion::Predeterminado::Confirmar, this);
    const bool si = co_await esperarDialogo(dialogo) == QDialog::Accepted;
    // If the block was destroyed while the dialog was open, nothing touches it afterwards.
    if (!self) co_return;
    // Declining clears ocupado_ and gives the buttons back.
    if (!si) {
        ocupado_ = false;
        habilitar(true);
        co_return;
    }

    // Copies of the scope pointer and member id are taken, so the later steps do not read members
    // of this block.
    AppScope* scope = &scope_;
    const QString socioId = socio_.id;
    bool hecho = false;
    // Any std::exception thrown by the repository becomes the failure message, and the rows stay
    // as they are.
    try {
        ServiciosRepository& repo = serviciosRepositoryProvider(*scope);
        switch (accion) {
        case Accion::Congelar: co_await repo.congelar(m.id); break;
        case Accion::Descongelar: co_await repo.descongelar(m.id); break;
        case Accion::Cancelar: co_await repo.cancelar(m.id); break;
        }
        hecho = true;
    } catch (const std::exception&) {
        hecho = false;
    }
    if (!self) co_return;
    if (!hecho) {
        snack_bar::mostrar(this, fallo);
        ocupado_ = false;
        habilitar(true);
        co_return;
    }
    auto& membresias = membresiasDeSocioProvider(*scope, socioId);
    membresias.invalidate();
    // The history is invalidated only if it was already started, so this action never begins a
    // history load of its own.
    if (auto& historial = socioHistorialProvider(*scope, socioId); historial.started()) historial.invalidate();
    // Waits on the signal rather than on a copy of the value: a discarded
    // co_await result is destroyed twice by GCC 12, and the list is shared.
    while (membresias.value().isLoading()) co_await qCoro(&membresias, &ProviderBase::changed);
    // The block may have been destroyed while the reload was awaited.
    if (!self) co_return;
    // ocupado_ is cleared before mostrar so its early return does not skip the rebuild. The new
    // rows come with enabled buttons, so habilitar(true) is not needed here.
    ocupado_ = false;
    mostrar();
}
