/*
 * Builds the check-in settings page as three cards in a scrollable column and keeps them in step
 * with three providers from the scope. The gym configuration fills the day fields and the
 * reminders value once. The WhatsApp connection state enables the reminders switch and relabels
 * the connect button. The tablets list rebuilds the kiosk rows. The constructor restarts all three
 * providers, and each click starts a coroutine through lanzar that rechecks a QPointer to itself
 * after every await, because the screen may close while a request runs. Opening the connection
 * link sets esperandoRegreso_, so the next return to the foreground reloads the connection state
 * once.
 */
#include "screens/ingresos/configuracion_ingreso_screen.h"

#include "controllers/modo_ingreso_controller.h"
#include "core/enlace_externo.h"
#include "core/estado_aplicacion.h"
#include "core/navigation/navigator.h"
#include "core/network/mensaje_de_respuesta.h"
#include "core/platform/platform.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/dialogo_confirmacion.h"
#include "core/widgets/dialogo_esperado.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "providers/ingresos_providers.h"
#include "providers/vencimientos_providers.h"
#include "screens/kiosco/modo_ingreso_screen.h"
#include "services/ingresos_repository.h"
#include "services/vencimientos_repository.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kConectar = QStringLiteral("Conectar WhatsApp");
const QString kReconectar = QStringLiteral("Reconectar WhatsApp");
const QString kActivar = QStringLiteral("Activar en este equipo");
const QString kDesactivar = QStringLiteral("Desactivar");
const QString kSinConexionWhatsapp = QStringLiteral("No se pudo abrir la conexión con WhatsApp.");

// Plain text stops text that comes from the data, such as tablet names, from being rendered as
// rich text. The object name is set only when one is given.
QLabel* etiqueta(const QString& t, const char* rol, QWidget* parent, const QString& nombre = QString())
{
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    app_theme::rol(l, rol);
    return l;
}

// A card of the page with its title.
QVBoxLayout* tarjeta(QVBoxLayout* col, const QString& titulo, const QString& nombre, QWidget* parent)
{
    auto* t = new QFrame(parent);
    t->setObjectName(nombre);
    app_theme::rol(t, "tarjeta");
    auto* l = new QVBoxLayout(t);
    l->setContentsMargins(20, 16, 20, 20);
    l->setSpacing(8);
    l->addWidget(etiqueta(titulo, "tituloBloque", t));
    col->addWidget(t);
    // Returns the card's inner layout and not the frame. The frame is that layout's
    // parentWidget(), which the constructor uses as the parent of the card's widgets.
    return l;
}

// This only gives input methods a digits hint and caps the text at 6 characters. No validator is
// set, so any text, including an empty one, reaches validarGimnasioConfig when saving.
QLineEdit* campoDias(const QString& nombre, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nombre);
    e->setInputMethodHints(Qt::ImhDigitsOnly);
    e->setMaxLength(6);
    return e;
}

}  // namespace

// The body is created here so that the private constructor can hand the same widget to AppScaffold
// and then lay the page out inside it.
ConfiguracionIngresoScreen::ConfiguracionIngresoScreen(AppScope& scope, QWidget* parent)
    : ConfiguracionIngresoScreen(scope, new QWidget, parent)
{
}

ConfiguracionIngresoScreen::ConfiguracionIngresoScreen(AppScope& scope, QWidget* body, QWidget* parent)
    : AppScaffold(scope, kTitulo, body, AppSection::ingresos, parent), scope_(scope)
{
    setObjectName(QStringLiteral("configuracionIngresoScreen"));
    // p.columna is the column the cards go into, and p.pagina is the parent each card is created
    // under.
    const PaginaDesplazable p = paginaDesplazable(body, 760);
    QVBoxLayout* col = p.columna;
    col->setSpacing(16);

    // Check-in rules.
    QVBoxLayout* reglas = tarjeta(col, QStringLiteral("Reglas de ingreso"), QStringLiteral("reglasIngreso"), p.pagina);
    QWidget* cajaReglas = reglas->parentWidget();
    tolerancia_ = campoDias(QStringLiteral("toleranciaDias"), cajaReglas);
    auto* filaTolerancia = new FilaFormulario(QStringLiteral("Días de tolerancia"), tolerancia_, cajaReglas);
    filaTolerancia->setAyuda(QStringLiteral("Días después de vencer en que todavía puede entrar. 0 = ninguno."));
    reglas->addWidget(filaTolerancia);
    aviso_ = campoDias(QStringLiteral("avisoDias"), cajaReglas);
    auto* filaAviso = new FilaFormulario(QStringLiteral("Avisar antes de vencer"), aviso_, cajaReglas);
    filaAviso->setAyuda(QStringLiteral("Con cuántos días de anticipación se avisa al socio."));
    reglas->addWidget(filaAviso);

    whatsapp_ = new QCheckBox(QStringLiteral("Avisar por WhatsApp automáticamente"), cajaReglas);
    whatsapp_->setObjectName(QStringLiteral("avisosWhatsapp"));
    whatsapp_->setAccessibleName(whatsapp_->text());
    // Starts disabled. mostrarWhatsapp enables it only once the connection provider reports a
    // connected state.
    whatsapp_->setEnabled(false);
    whatsappAyuda_ = etiqueta(QString(), "nota", cajaReglas, QStringLiteral("ayudaWhatsapp"));
    reglas->addSpacing(4);
    reglas->addWidget(whatsapp_);
    reglas->addWidget(whatsappAyuda_);
    // clicked fires on user action and not on setChecked, so mostrarWhatsapp showing the switch
    // off while disconnected never overwrites avisosWhatsapp_. Guardar therefore still sends the
    // loaded value.
    connect(whatsapp_, &QCheckBox::clicked, this, [this](bool marcado) { avisosWhatsapp_ = marcado; });

    auto* botones = new QHBoxLayout;
    conectar_ = new QPushButton(kConectar, cajaReglas);
    conectar_->setObjectName(QStringLiteral("conectarWhatsapp"));
    conectar_->setAccessibleName(kConectar);
    conectar_->setAutoDefault(true);
    app_theme::rol(conectar_, "botonContorno");
    guardar_ = new PrimaryButton(QStringLiteral("Guardar"), cajaReglas);
    guardar_->setObjectName(QStringLiteral("guardar"));
    guardar_->setAccessibleName(QStringLiteral("Guardar"));
    guardar_->setEtiquetaOcupada(QStringLiteral("Guardando..."));
    guardar_->setAutoDefault(true);
    botones->addWidget(conectar_);
    botones->addStretch(1);
    botones->addWidget(guardar_);
    reglas->addSpacing(8);
    reglas->addLayout(botones);
    connect(conectar_, &QPushButton::clicked, this, [this] { lanzar(this, conectarWhatsapp()); });
    connect(guardar_, &QPushButton::clicked, this, [this] { lanzar(this, guardar()); });
    // Enter in either day field saves, the same as the button; guardando_ inside guardar drops a
    // second request while one runs.
    for (QLineEdit* e : {tolerancia_, aviso_})
        connect(e, &QLineEdit::returnPressed, this, [this] { lanzar(this, guardar()); });

    // Kiosk mode.
    QVBoxLayout* modo = tarjeta(col, QStringLiteral("Modo ingreso"), QStringLiteral("modoIngreso"), p.pagina);
    modo->addWidget(etiqueta(QStringLiteral("Convierte este equipo en la pantalla donde los socios teclean su DNI."),
                             "secundario", modo->parentWidget()));
    activar_ = new QPushButton(kActivar, modo->parentWidget());
    activar_->setObjectName(QStringLiteral("activarModoIngreso"));
    activar_->setAccessibleName(kActivar);
    activar_->setAutoDefault(true);
    activar_->setMinimumHeight(40);
    app_theme::rol(activar_, "accion");
    modo->addWidget(activar_, 0, Qt::AlignLeft);
    connect(activar_, &QPushButton::clicked, this, [this] { lanzar(this, activar()); });

    // Activated kiosks.
    QVBoxLayout* equipos
        = tarjeta(col, QStringLiteral("Equipos activados"), QStringLiteral("equiposActivados"), p.pagina);
    tablets_ = new QWidget(equipos->parentWidget());
    tablets_->setObjectName(QStringLiteral("tablets"));
    columnaTablets_ = new QVBoxLayout(tablets_);
    columnaTablets_->setContentsMargins(0, 0, 0, 0);
    columnaTablets_->setSpacing(8);
    equipos->addWidget(tablets_);
    col->addStretch(1);

    GimnasioConfigProvider& config = gimnasioConfigProvider(scope);
    TabletsProvider& tablets = tabletsProvider(scope);
    WhatsappConectadoProvider& conectado = whatsappConectadoProvider(scope);
    // Each provider redraws only its own part. The switch depends on both config and connection,
    // which is why mostrarConfiguracion ends by calling mostrarWhatsapp.
    connect(&config, &ProviderBase::changed, this, &ConfiguracionIngresoScreen::mostrarConfiguracion);
    connect(&tablets, &ProviderBase::changed, this, &ConfiguracionIngresoScreen::mostrarTablets);
    connect(&conectado, &ProviderBase::changed, this, &ConfiguracionIngresoScreen::mostrarWhatsapp);
    connect(&scope.get<EstadoAplicacion>(), &EstadoAplicacion::volvioAlFrente, this,
            &ConfiguracionIngresoScreen::alVolverAlFrente);
    // Nothing older than this opening is shown (another sign-in's, above all).
    config.reiniciar();
    tablets.reiniciar();
    conectado.reiniciar();
    // Focus given to the screen goes to the grace-days field.
    setFocusProxy(tolerancia_);
}

// Fills the fields at most once. After llenado_ is set, later config changes, such as the reload
// after saving, leave what the user typed. A value that is still loading is skipped even if it
// holds data, so the fill waits for a settled reply.
void ConfiguracionIngresoScreen::mostrarConfiguracion()
{
    const auto& v = gimnasioConfigProvider(scope_).value();
    if (llenado_ || !v.hasData() || v.isLoading()) return;
    llenado_ = true;
    const GimnasioConfigModel& c = v.value();
    tolerancia_->setText(QString::number(c.toleranciaDias));
    aviso_->setText(QString::number(c.avisoDias));
    avisosWhatsapp_ = c.avisosWhatsapp;
    mostrarWhatsapp();
}

void ConfiguracionIngresoScreen::mostrarWhatsapp()
{
    const auto& v = whatsappConectadoProvider(scope_).value();
    // A missing or failed value counts as disconnected; only data without an error that reads true
    // counts as connected.
    const bool conectado = v.hasData() && !v.hasError() && v.value();
    whatsapp_->setEnabled(conectado);
    // Shown checked only when connected and the kept value is on. avisosWhatsapp_ itself stays as
    // it is.
    whatsapp_->setChecked(conectado && avisosWhatsapp_);
    whatsappAyuda_->setText(
        conectado ? QStringLiteral("Se le escribe una vez a cada socio, a media mañana, cuando entra en el plazo de "
                                   "arriba. Cada mensaje lo cobra Meta en tu cuenta, y el socio tiene que haber "
                                   "aceptado recibirlos.")
                  : QStringLiteral("Primero conectá el WhatsApp del gimnasio."));
    whatsapp_->setAccessibleDescription(whatsappAyuda_->text());
    const QString texto = conectado ? kReconectar : kConectar;
    conectar_->setText(texto);
    conectar_->setAccessibleName(texto);
    // This can run because of a provider change while conectarWhatsapp awaits. Reading conectando_
    // keeps the button off until that request ends.
    conectar_->setEnabled(!conectando_);
}

void ConfiguracionIngresoScreen::mostrarTablets()
{
    const auto& v = tabletsProvider(scope_).value();
    if (v.isLoading() && v.hasData()) return;  // the rows stay while they reload
    // Empties the column. Widgets go through deleteLater, so a row stays alive until control
    // returns to the event loop; the layout items are deleted at once.
    while (QLayoutItem* item = columnaTablets_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    // The cases are checked in this order: an error, even over old data; no data yet, which shows
    // a 28-pixel ring; an empty list, which shows "Ninguno."; then one row per tablet.
    if (v.hasError()) {
        auto* l = etiqueta(QStringLiteral("No pudimos cargar los equipos."), "error", tablets_,
                           QStringLiteral("errorTablets"));
        columnaTablets_->addWidget(l);
        return;
    }
    if (!v.hasData()) {
        columnaTablets_->addWidget(new ProgressRing(28, 3, colores::kAzul, tablets_), 0, Qt::AlignLeft);
        return;
    }
    if (v.value().isEmpty()) {
        columnaTablets_->addWidget(
            etiqueta(QStringLiteral("Ninguno."), "secundario", tablets_, QStringLiteral("sinTablets")));
        return;
    }
    for (const TabletModel& t : v.value()) {
        auto* fila = new QWidget(tablets_);
        fila->setObjectName(QStringLiteral("tablet_") + t.id);
        auto* fl = new QHBoxLayout(fila);
        fl->setContentsMargins(0, 4, 0, 4);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        textos->addWidget(etiqueta(t.nombre, "negrita", fila, QStringLiteral("nombreTablet")));
        textos->addWidget(etiqueta(t.ultimoUsoTexto(), "secundario", fila, QStringLiteral("usoTablet")));
        fl->addLayout(textos, 1);
        auto* b = new QPushButton(kDesactivar, fila);
        b->setObjectName(QStringLiteral("desactivar"));
        b->setAccessibleName(kDesactivar);
        b->setAccessibleDescription(kDesactivar + QStringLiteral(" ") + t.nombre);
        b->setAutoDefault(true);
        app_theme::rol(b, "botonChico");
        // The id is copied into the lambda because t only lives for this pass of the loop.
        const QString id = t.id;
        connect(b, &QPushButton::clicked, this, [this, id] { lanzar(this, desactivar(id)); });
        fl->addWidget(b, 0, Qt::AlignVCenter);
        fila->setAccessibleName(t.nombre + QStringLiteral(", ") + t.ultimoUsoTexto());
        columnaTablets_->addWidget(fila);
    }
}

// Works once per trip to the browser. The flag is cleared before invalidating, so later returns to
// the foreground do not reload the connection state.
void ConfiguracionIngresoScreen::alVolverAlFrente()
{
    if (!esperandoRegreso_) return;
    esperandoRegreso_ = false;
    whatsappConectadoProvider(scope_).invalidate();
}

// A validation error shows its message without setting guardando_. avisosWhatsapp_ is sent rather
// than the switch's checked state, because the switch reads off whenever WhatsApp is disconnected.
QCoro::Task<> ConfiguracionIngresoScreen::guardar()
{
    if (guardando_) co_return;
    const auto borrador = validarGimnasioConfig(tolerancia_->text(), aviso_->text(), avisosWhatsapp_);
    if (const QString* error = std::get_if<QString>(&borrador)) {
        snack_bar::mostrar(this, *error);
        co_return;
    }
    const GimnasioConfigModel config = std::get<GimnasioConfigModel>(borrador);
    guardando_ = true;
    guardar_->setBusy(true);
    QPointer<ConfiguracionIngresoScreen> self(this);
    // scope is taken as a local reference so that the code after the await does not reach it
    // through this, which may already be gone.
    AppScope& scope = scope_;
    QString error;
    try {
        co_await ingresosRepositoryProvider(scope).guardarConfiguracion(config);
    } catch (const std::exception& e) {
        error = mensajeDeRespuesta(e, QStringLiteral("No se pudo guardar."));
    }
    // Invalidates only after a successful save, and before the self check, so the shared config
    // reloads even if the screen has closed. The fields are not refilled, because llenado_ is
    // already set.
    if (error.isEmpty()) gimnasioConfigProvider(scope).invalidate();
    if (!self) co_return;
    guardando_ = false;
    guardar_->setBusy(false);
    snack_bar::mostrar(this, error.isEmpty() ? QStringLiteral("Guardado.") : error);
}

// Two steps can fail: getting the link from the server, then opening it. A failure in the first
// shows the server's message or kSinConexionWhatsapp; a failure in the second always shows
// kSinConexionWhatsapp.
QCoro::Task<> ConfiguracionIngresoScreen::conectarWhatsapp()
{
    if (conectando_) co_return;
    conectando_ = true;
    conectar_->setEnabled(false);
    QPointer<ConfiguracionIngresoScreen> self(this);
    AppScope& scope = scope_;
    QString url;
    QString error;
    try {
        url = co_await vencimientosRepositoryProvider(scope).linkConexionWhatsapp();
    } catch (const std::exception& e) {
        error = mensajeDeRespuesta(e, kSinConexionWhatsapp);
    }
    bool abierto = false;
    if (error.isEmpty()) {
        // With no URL launcher on this platform, abierto stays false and the error message is
        // shown.
        UrlLauncher* urls = scope.platform().urls;
        try {
            if (urls) abierto = co_await abrirEnlaceExterno(*urls, url);
        } catch (const std::exception&) {
            abierto = false;
        }
        if (!abierto) error = kSinConexionWhatsapp;
    }
    if (!self) co_return;
    conectando_ = false;
    conectar_->setEnabled(true);
    // Only a link that actually opened sets the reload for the next return to the foreground.
    if (abierto) esperandoRegreso_ = true;
    if (!error.isEmpty()) snack_bar::mostrar(this, error);
}

// activando_ is checked before and after the dialog. Two clicks can each open a dialog, but only
// the first one accepted goes ahead.
QCoro::Task<> ConfiguracionIngresoScreen::activar()
{
    if (activando_) co_return;
    QPointer<ConfiguracionIngresoScreen> self(this);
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
    // Captures the navigator through a QPointer and the scope, not this, so the callback works
    // without the screen.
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
    // On success nothing is reset and the button stays disabled; only an error enables it again
    // and shows the message.
    if (!self || error.isEmpty()) co_return;
    activando_ = false;
    activar_->setEnabled(true);
    snack_bar::mostrar(this, error);
}

// Has no reentry guard. The tablets are invalidated whether the revoke worked or not, and even if
// the screen has closed, so the list reloads its state from the server.
QCoro::Task<> ConfiguracionIngresoScreen::desactivar(QString tabletId)
{
    QPointer<ConfiguracionIngresoScreen> self(this);
    AppScope& scope = scope_;
    QString error;
    try {
        co_await ingresosRepositoryProvider(scope).revocarTablet(tabletId);
    } catch (const std::exception& e) {
        error = mensajeDeRespuesta(e, QStringLiteral("No se pudo desactivar."));
    }
    tabletsProvider(scope).invalidate();
    if (self && !error.isEmpty()) snack_bar::mostrar(this, error);
}
