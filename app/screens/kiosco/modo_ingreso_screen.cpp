/*
 * Runs the kiosk. The constructor lays out the brand and the keypad, turns on full screen and
 * keep-awake, and starts loading the brand. A keypad request starts verificar, whose answer
 * mostrar shows over the whole screen until the timer or a tap calls cerrarResultado. Three flags
 * coordinate the coroutines: pidiendoSalida_ allows one exit dialog at a time, saliendo_ makes
 * leaving run once and blocks new verifications, and cerrada_, set by cerrar once the navigator
 * drops the screen, keeps late replies from touching anything. The coroutines hold a QPointer to
 * the screen and check it again after awaiting.
 */
#include "screens/kiosco/modo_ingreso_screen.h"

#include "controllers/modo_ingreso_controller.h"
#include "core/navigation/navigator.h"
#include "core/network/validation_errors.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialogo_esperado.h"
#include "screens/kiosco/widgets/kiosco_iconos.h"
#include "screens/kiosco/widgets/marca_kiosco.h"
#include "screens/kiosco/widgets/resultado_kiosco.h"
#include "screens/kiosco/widgets/salir_modo_ingreso_dialog.h"
#include "screens/kiosco/widgets/teclado.h"
#include "screens/splash/splash_screen.h"
#include "services/ingresos_repository.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>

ModoIngresoScreen::ModoIngresoScreen(AppScope& scope, QString tabletToken, QWidget* parent)
    : QWidget(parent), scope_(scope), tabletToken_(std::move(tabletToken)), pantalla_(scope.platform().screen)
{
    setObjectName(QStringLiteral("modoIngresoScreen"));
    app_theme::marcarOscuro(this);
    app_theme::rol(this, "kiosco");

    raiz_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    raiz_->setContentsMargins(32, 48, 32, 32);
    raiz_->setSpacing(24);
    marca_ = new MarcaKiosco(this);
    // The keypad centred in its half, at most 520 by 640.
    auto* lado = new QWidget(this);
    // The keypad has stretch 1 between two zero-stretch spacers; once it reaches its maximum size,
    // the spacers share the extra room and centre it.
    auto* horizontal = new QHBoxLayout;
    horizontal->setContentsMargins(0, 0, 0, 0);
    teclado_ = new Teclado(lado);
    teclado_->setMaximumSize(520, 640);
    teclado_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    horizontal->addStretch(0);
    horizontal->addWidget(teclado_, 1);
    horizontal->addStretch(0);
    auto* vertical = new QVBoxLayout(lado);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->addStretch(0);
    vertical->addLayout(horizontal, 1);
    vertical->addStretch(0);
    raiz_->addWidget(marca_, 1);
    raiz_->addWidget(lado, 1);
    // Focusing the screen focuses the keypad.
    setFocusProxy(teclado_);

    candado_ = new QToolButton(this);
    candado_->setObjectName(QStringLiteral("salirModoIngreso"));
    candado_->setToolTip(kiosco_ui::kSalirDelModo);
    candado_->setAccessibleName(kiosco_ui::kSalirDelModo);
    QColor tenue = colores::kLavanda;  // faint: the lock is not for members
    tenue.setAlpha(110);
    candado_->setIcon(iconoKiosco(IconoKiosco::Candado, tenue, 28));
    candado_->setIconSize(QSize(28, 28));
    candado_->setFixedSize(56, 56);
    candado_->setAutoRaise(true);
    // The keypad keeps the keyboard focus; the lock is for a tap or a click.
    candado_->setFocusPolicy(Qt::NoFocus);
    app_theme::rol(candado_, "candadoKiosco");

    // The result view sits outside the layout and is placed by geometry, so it can cover the whole
    // screen.
    resultado_ = new ResultadoKiosco(this);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("temporizadorResultado"));
    // The timer is single-shot: one timeout closes one result.
    timer_->setSingleShot(true);
    timer_->setInterval(kDuracionResultadoMs);

    // Every request starts a verification; verificar itself drops the ones that arrive while one
    // is running.
    connect(teclado_, &Teclado::ingresarPedido, this, [this](const QString& dni) { lanzar(this, verificar(dni)); });
    connect(resultado_, &ResultadoKiosco::cerrarPedido, this, &ModoIngresoScreen::cerrarResultado);
    connect(timer_, &QTimer::timeout, this, &ModoIngresoScreen::cerrarResultado);
    connect(candado_, &QToolButton::clicked, this, [this] { lanzar(this, pedirSalida()); });

    // Without screen control, the kiosk runs as a normal window.
    if (pantalla_) {
        pantalla_->setFullScreen(true);
        try {
            pantalla_->setKeepAwake(true);
        } catch (...) {
            // The kiosk works without it.
        }
    }
    lanzar(this, cargarMarca());
}

void ModoIngresoScreen::setDuracionResultado(int ms)
{
    timer_->setInterval(ms);
}

bool ModoIngresoScreen::mostrandoResultado() const
{
    return !resultado_->isHidden();
}

void ModoIngresoScreen::aplicarDisposicion()
{
    // Wide means landscape and at least 700 pixels wide: 1024×768 is wide, while 800×1280 and
    // 650×400 are not.
    const bool ancha = width() > height() && width() >= 700;
    // Checking marca_->grande() as well lets the first call apply the layout, even though ancha_
    // starts true.
    if (ancha == ancha_ && marca_->grande() == ancha) return;
    ancha_ = ancha;
    raiz_->setDirection(ancha ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // In the tall layout the brand gets no stretch, so the keypad takes the spare height.
    raiz_->setStretchFactor(marca_, ancha ? 1 : 0);
    marca_->setGrande(ancha);
}

void ModoIngresoScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    aplicarDisposicion();
    // The overlay follows the screen's size even while it is hidden.
    resultado_->setGeometry(rect());
    candado_->move(width() - candado_->width() - 8, 8);
    candado_->raise();
    // The lock stays above the layout, and a showing result stays above the lock.
    if (mostrandoResultado()) resultado_->raise();
}

void ModoIngresoScreen::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Closed when the navigator removed it; hidden under another page it stays open.
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->contains(this)) cerrar();
}

void ModoIngresoScreen::cerrar()
{
    // Runs only once, even if the screen is hidden again.
    if (cerrada_) return;
    cerrada_ = true;
    timer_->stop();
    teclado_->clearFocus();
    if (pantalla_) {
        pantalla_->setFullScreen(false);
        try {
            pantalla_->setKeepAwake(false);
        } catch (...) {
        }
    }
}

QCoro::Task<> ModoIngresoScreen::cargarMarca()
{
    QPointer<ModoIngresoScreen> self(this);
    IngresosRepository& repository = scope_.get<IngresosRepository>();
    const QString token = tabletToken_;
    std::optional<MarcaGimnasioModel> marca;
    bool revocada = false;
    try {
        marca = co_await repository.marca(token);
    } catch (const std::exception& e) {
        // Only a revoked tablet matters; otherwise the kiosk works without a brand.
        revocada = mensajeKiosco(e).salirDelModo;
    }
    // A closed screen ignores the brand, and even a revocation found after closing.
    if (!self || cerrada_) co_return;
    if (revocada) {
        co_await salirDelModo();
        co_return;
    }
    if (!marca) co_return;
    marca_->setNombre(marca->nombre);
    // A blank logo address keeps the default icon; the address is trimmed before loading.
    if (marca->logoUrl && !marca->logoUrl->trimmed().isEmpty()) co_await cargarLogo(marca->logoUrl->trimmed());
}

QCoro::Task<> ModoIngresoScreen::cargarLogo(QString url)
{
    QPointer<ModoIngresoScreen> self(this);
    const QUrl direccion(url);
    const std::optional<QByteArray> bytes = co_await descargas_.simple(direccion);
    // A failed download leaves the current icon in place.
    if (!self || !bytes) co_return;  // the fitness icon stays
    marca_->setLogo(*bytes);
}

QCoro::Task<> ModoIngresoScreen::verificar(QString dni)
{
    // Nothing starts while a check is running, while leaving, after closing, or for a DNI shorter
    // than the keypad's minimum.
    if (teclado_->verificando() || saliendo_ || cerrada_ || dni.size() < Teclado::kMinParaIngresar) co_return;
    QPointer<ModoIngresoScreen> self(this);
    // The verifying flag is set before awaiting so a second request is refused; mostrar clears it.
    teclado_->setVerificando(true);
    IngresosRepository& repository = scope_.get<IngresosRepository>();
    const QString token = tabletToken_;
    std::optional<VerificacionModel> respuesta;
    ResultadoErrorKiosco error;
    try {
        respuesta = co_await repository.verificar(token, dni);
    } catch (const std::exception& e) {
        // The error is turned into a kiosk message and a flag that says whether to leave the mode.
        error = mensajeKiosco(e);
    }
    // A late answer after the kiosk left touches nothing.
    if (!self || cerrada_ || saliendo_) co_return;
    if (error.salirDelModo) {
        co_await salirDelModo();
        co_return;
    }
    // Shows the server's verdict, or the error message when there was no reply.
    mostrar(respuesta ? ResultadoIngreso::deVerificacion(*respuesta) : ResultadoIngreso::deError(error.mensaje));
}

void ModoIngresoScreen::mostrar(const ResultadoIngreso& resultado)
{
    // Clears the typed DNI and unlocks the keypad, then restarts the timer so every result gets
    // the full duration.
    teclado_->limpiar();
    teclado_->setVerificando(false);
    timer_->stop();
    resultado_->setGeometry(rect());
    resultado_->mostrar(resultado);
    timer_->start();
}

void ModoIngresoScreen::cerrarResultado()
{
    timer_->stop();
    // Stopping the timer first means a tap followed by a timeout closes the result only once.
    if (!mostrandoResultado()) return;
    resultado_->hide();
    if (!cerrada_) teclado_->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> ModoIngresoScreen::pedirSalida()
{
    // Only one exit dialog at a time, and none while leaving or after closing.
    if (pidiendoSalida_ || saliendo_ || cerrada_) co_return;
    QPointer<ModoIngresoScreen> self(this);
    pidiendoSalida_ = true;
    auto* dialogo = new SalirModoIngresoDialog(scope_.get<IngresosRepository>(), tabletToken_, this);
    const int respuesta = co_await esperarDialogo(dialogo);
    if (!self) co_return;
    pidiendoSalida_ = false;
    // Whatever the answer, the keyboard focus goes back to the keypad.
    if (!cerrada_ && !mostrandoResultado()) teclado_->setFocus(Qt::OtherFocusReason);
    // Only an accepted dialog leaves the mode; any other answer keeps the kiosk running.
    if (respuesta == QDialog::Accepted) co_await salirDelModo();
}

QCoro::Task<> ModoIngresoScreen::salirDelModo()
{
    // Leaving runs once; saliendo_ also makes verificar drop late answers.
    if (saliendo_) co_return;
    saliendo_ = true;
    timer_->stop();
    QPointer<ModoIngresoScreen> self(this);
    // The navigator is captured before the await, because the screen may have been removed by the
    // time it ends.
    QPointer<Navigator> nav = Navigator::of(this);
    AppScope& scope = scope_;
    co_await scope.get<ModoIngresoController>().salirDelModo();
    // If the screen is gone or the navigator no longer holds it, nothing is pushed.
    if (!self || !nav || !nav->contains(self)) co_return;
    // The predicate returns false for every page, so it keeps none of the pages below the splash
    // screen.
    nav->pushAndRemoveUntil(new SplashScreen(scope), [](QWidget*) { return false; });
}
