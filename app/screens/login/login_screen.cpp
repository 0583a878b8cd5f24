#include "screens/login/login_screen.h"

#include "controllers/auth_controller.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/widgets/app_text_field.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "core/theme/app_theme.h"
#include "providers/auth_providers.h"
#include "screens/login/auth_stand_in_screen.h"
#include "screens/login/select_business_screen.h"
#include "screens/login/widgets/auth_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton* enlace(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setProperty("enlace", true);
    b->setAccessibleName(text);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    return b;
}

}  // namespace

QString mensajeErrorGoogle(const QString& code)
{
    Q_UNUSED(code);
    return QStringLiteral("Ocurrió un error. Intentá de nuevo.");
}

LoginScreen::LoginScreen(AppScope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), auth_(scope.get<AuthController>()),
      pending_(scope.get<PendingTenantSelectionNotifier>())
{
    setObjectName(QStringLiteral("loginScreen"));
    auto* form = new QWidget;
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    auto* titulo = new QLabel(QStringLiteral("Iniciar sesión"), form);
    titulo->setObjectName(QStringLiteral("encabezado"));
    col->addWidget(titulo);

    email_ = new AppTextField(QStringLiteral("Email"), false, AppTextField::Teclado::Email, form);
    email_->setObjectName(QStringLiteral("email"));
    email_->lineEdit()->setObjectName(QStringLiteral("emailEdit"));
    col->addWidget(email_);

    password_ = new AppTextField(QStringLiteral("Contraseña"), true, AppTextField::Teclado::Texto, form);
    password_->setObjectName(QStringLiteral("password"));
    password_->lineEdit()->setObjectName(QStringLiteral("passwordEdit"));
    crearBotonVerContrasena(password_);
    col->addWidget(password_);

    auto* olvido = enlace(QStringLiteral("¿Olvidaste tu contraseña?"), form);
    olvido->setObjectName(QStringLiteral("olvideContrasena"));
    col->addWidget(olvido, 0, Qt::AlignRight);

    ingresar_ = new PrimaryButton(QStringLiteral("Ingresar"), form);
    ingresar_->setObjectName(QStringLiteral("ingresar"));
    col->addWidget(ingresar_);

    auto* divisor = new QHBoxLayout;
    auto linea = [form] {
        auto* l = new QFrame(form);
        l->setFrameShape(QFrame::HLine);
        app_theme::rol(l, "divisorOscuro");
        return l;
    };
    auto* o = new QLabel(QStringLiteral("o"), form);
    o->setObjectName(QStringLiteral("secundario"));
    divisor->addWidget(linea(), 1);
    divisor->addWidget(o);
    divisor->addWidget(linea(), 1);
    col->addLayout(divisor);

    google_ = new QPushButton(QStringLiteral("Continuar con Google"), form);
    google_->setObjectName(QStringLiteral("botonContorno"));
    google_->setAccessibleName(google_->text());
    google_->setCursor(Qt::PointingHandCursor);
    col->addWidget(google_);

    auto* registro = enlace(QStringLiteral("¿No tenés cuenta? Registrá tu gimnasio"), form);
    registro->setObjectName(QStringLiteral("registrarGimnasio"));
    col->addWidget(registro, 0, Qt::AlignHCenter);

    layout_ = new AuthLayout(form, true, false, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(layout_);
    setFocusProxy(email_);

    // Enter moves from the e-mail to the password and submits from the password.
    connect(email_, &AppTextField::submitted, password_, [this] { password_->setFocus(); });
    connect(password_, &AppTextField::submitted, this, &LoginScreen::enviar);
    connect(ingresar_, &QPushButton::clicked, this, &LoginScreen::enviar);
    connect(olvido, &QPushButton::clicked, this, [this, olvido] {
        if (auto* nav = Navigator::of(this)) nav->push(new AuthStandInScreen(olvido->text()));
    });
    connect(registro, &QPushButton::clicked, this, [this, registro] {
        if (auto* nav = Navigator::of(this)) nav->push(new AuthStandInScreen(registro->text()));
    });
    // Browser sign-in is started by its own service when it is available.
    connect(google_, &QPushButton::clicked, this, [] {});

    connect(&auth_, &AuthController::changed, this, &LoginScreen::alCambiarSesion);
    connect(&pending_, &ProviderBase::changed, this, &LoginScreen::alCambiarSeleccion);
    habiaSeleccion_ = pending_.value().has_value();

    scope_.get<BrowserSignInHooks>().install(
        this,
        {[this](const QString& token) { auth_.completeGoogleLoginDesktop(token); },
         [this](const QString& ticket, const QList<TenantOption>& tenants) {
             auth_.pendingGoogleTenantSelectionDesktop(ticket, tenants);
         },
         [this](const QString& code) { snack_bar::mostrar(this, mensajeErrorGoogle(code)); }});
    const bool cargando = auth_.estado().isLoading();
    ingresar_->setBusy(cargando);
    google_->setEnabled(!cargando);
    // Back here because the check found the session expired: say so once shown.
    if (const std::optional<QString> aviso = auth_.tomarAviso()) {
        QPointer<LoginScreen> self(this);
        const QString texto = *aviso;
        QTimer::singleShot(0, this, [self, texto] {
            if (self) snack_bar::mostrar(self, texto);
        });
    }
}

LoginScreen::~LoginScreen()
{
    scope_.get<BrowserSignInHooks>().remove(this);
}

bool LoginScreen::enFrente() const
{
    Navigator* nav = Navigator::of(this);
    return nav ? nav->isTop(this) : isVisible();
}

void LoginScreen::enviar()
{
    if (ingresar_->isBusy()) return;
    const QString email = email_->text().trimmed();
    const QString password = password_->text();
    if (email.isEmpty() || password.isEmpty()) {
        snack_bar::mostrar(this, QStringLiteral("Completá tu email y tu contraseña."));
        return;
    }
    auth_.login(email, password);
}

void LoginScreen::alCambiarSesion()
{
    const EstadoSesion& estado = auth_.estado();
    ingresar_->setBusy(estado.isLoading());
    google_->setEnabled(!estado.isLoading());
    if (!enFrente() || estado.isLoading()) return;
    if (estado.hasError()) {
        snack_bar::mostrar(this, estado.errorText());
        return;
    }
    if (estado.hasData() && estado.value()) {
        if (auto* nav = Navigator::of(this)) nav->pushReplacement(scope_.get<SesionShell>().pantallaInicio());
    }
}

void LoginScreen::alCambiarSeleccion()
{
    const bool hay = pending_.value().has_value();
    const bool nueva = hay && !habiaSeleccion_;
    habiaSeleccion_ = hay;
    if (!nueva) return;
    if (auto* nav = Navigator::of(this); nav && nav->isTop(this)) nav->push(new SelectBusinessScreen(scope_));
}
