#include "core/navigation/home_top_bar.h"

#include "core/navigation/sesion_shell.h"
#include "core/widgets/brand.h"
#include "core/widgets/iconos.h"
#include "core/widgets/live_clock.h"
#include "core/widgets/user_avatar.h"
#include "core/theme/app_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QWidget* contenedorVacio(QWidget* parent, const QString& name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    return w;
}
}  // namespace

HomeTopBar::HomeTopBar(SesionShell& shell, QWidget* parent)
    : QWidget(parent), shell_(shell), marca_(new CompanyTitle(this)), comercio_(new QWidget(this)),
      logoComercio_(new QLabel(comercio_)), nombreComercio_(new QLabel(comercio_)), sinConexion_(new QLabel(comercio_)),
      reloj_(new LiveClock(Qt::AlignRight, this)), syncSlot_(contenedorVacio(this, QStringLiteral("syncSlot"))),
      notificacionesSlot_(contenedorVacio(this, QStringLiteral("notificacionesSlot"))), separador_(new QWidget(this)),
      avatar_(new UserAvatar(QString(), 18, this)), nombre_(new QLabel(this)), rol_(new QLabel(this)),
      salir_(new QToolButton(this))
{
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName(QStringLiteral("homeTopBar"));
    auto* cl = new QHBoxLayout(comercio_);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(8);
    logoComercio_->hide();
    cl->addWidget(logoComercio_);
    cl->addWidget(nombreComercio_);
    // A start without network: the last known profile and the local data.
    const QString sinConexion = QStringLiteral("Sin conexión");
    sinConexion_->setText(sinConexion);
    sinConexion_->setObjectName(QStringLiteral("marcaSinConexion"));
    sinConexion_->setAccessibleName(sinConexion);
    sinConexion_->setToolTip(QStringLiteral("El servidor no respondió al iniciar: trabajás con tu último perfil y los "
                                            "datos de esta caja. Se verifica la sesión cuando vuelva la conexión."));
    sinConexion_->setAccessibleDescription(sinConexion_->toolTip());
    app_theme::rol(sinConexion_, "marcaSinConexion");
    sinConexion_->hide();
    cl->addWidget(sinConexion_);
    nombreComercio_->setObjectName(QStringLiteral("nombreComercio"));
    QFont fc = nombreComercio_->font();
    fc.setBold(true);
    fc.setPixelSize(17);
    nombreComercio_->setFont(fc);
    separador_->setFixedSize(1, 32);
    app_theme::rol(separador_, "separador");
    nombre_->setObjectName(QStringLiteral("nombreUsuario"));
    QFont fn = nombre_->font();
    fn.setBold(true);
    nombre_->setFont(fn);
    rol_->setObjectName(QStringLiteral("rolUsuario"));
    salir_->setObjectName(QStringLiteral("cerrarSesion"));
    salir_->setToolTip(QStringLiteral("Cerrar sesión"));
    salir_->setAccessibleName(QStringLiteral("Cerrar sesión"));
    salir_->setIcon(icono(Icono::Salir, Qt::white, 22));
    salir_->setIconSize(QSize(22, 22));
    salir_->setCursor(Qt::PointingHandCursor);
    salir_->setFocusPolicy(Qt::StrongFocus);
    connect(salir_, &QToolButton::clicked, this, [this] { shell_.cerrarSesion(); });
    connect(&shell_, &SesionShell::cambio, this, &HomeTopBar::actualizarUsuario);
    actualizarUsuario();
    reorganizar();
}

void HomeTopBar::actualizarUsuario()
{
    const std::optional<UsuarioSesion> user = shell_.usuario();
    const QString name = user ? user->nombre : QString();
    const QString role = user ? user->rolVisible : QString();
    const QString comercio = user && user->nombreComercio ? *user->nombreComercio : QString();
    avatar_->setName(name);
    nombre_->setText(name);
    nombre_->setAccessibleName(name);
    rol_->setText(role);
    rol_->setVisible(!role.isEmpty());
    nombreComercio_->setText(comercio);
    // Set by the application's shell for a start without network.
    const bool sinConexion = user && shell_.property("sinConexion").toBool();
    sinConexion_->setVisible(sinConexion);
    comercio_->setVisible(!comercio.isEmpty() || sinConexion);
}

void HomeTopBar::setAncho(bool ancho)
{
    if (ancho_ == ancho) return;
    ancho_ = ancho;
    reorganizar();
}

void HomeTopBar::setSyncIndicator(QWidget* indicator)
{
    syncSlot_->layout()->addWidget(indicator);
}

void HomeTopBar::setNotificationsButton(QWidget* button)
{
    notificacionesSlot_->layout()->addWidget(button);
}

void HomeTopBar::reorganizar()
{
    delete layout();  // the widgets stay; only their arrangement changes
    auto* usuario = new QVBoxLayout;
    usuario->setSpacing(0);
    usuario->addWidget(nombre_);
    usuario->addWidget(rol_);
    if (ancho_) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(20, 10, 16, 10);
        row->setSpacing(14);
        row->addWidget(marca_);
        row->addStretch(1);
        row->addWidget(comercio_);
        row->addStretch(1);
        row->addWidget(reloj_);
        row->addWidget(syncSlot_);
        row->addWidget(notificacionesSlot_);
        row->addWidget(separador_);
        row->addWidget(avatar_);
        row->addLayout(usuario);
        row->addWidget(salir_);
        separador_->show();
        nombre_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        rol_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    } else {
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(14, 8, 14, 8);
        col->setSpacing(6);
        auto* r1 = new QHBoxLayout;
        r1->addWidget(marca_);
        r1->addStretch(1);
        r1->addWidget(comercio_);
        auto* r2 = new QHBoxLayout;
        r2->setSpacing(10);
        r2->addWidget(avatar_);
        r2->addLayout(usuario, 1);
        r2->addWidget(notificacionesSlot_);
        r2->addWidget(salir_);
        auto* r3 = new QHBoxLayout;
        r3->addStretch(1);
        r3->addWidget(syncSlot_);
        r3->addWidget(reloj_);
        col->addLayout(r1);
        col->addLayout(r2);
        col->addLayout(r3);
        separador_->hide();
        // Long names and roles are cut with an ellipsis by the available width.
        nombre_->setMinimumWidth(0);
        nombre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        rol_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
}
