/*
 * Builds the sale screen around AsignarServicioController. The constructor hands the controller
 * two coroutine callbacks, one for the cash dialog and one for the terminal charge. It then lays
 * out a stack of four pages (loading, error, empty, sale) and wires the service combo, the payment
 * selector and the button to the controller. Two signals drive the view: the active-services
 * provider's changed refills the combo through mostrarServicios, and the controller's changed
 * re-renders every control from its state through mostrarEstado. cobrar runs the controller's
 * charge and, on success, pops the screen and shows the message over the page beneath.
 */
#include "screens/servicios/asignar_servicio_screen.h"

#include "controllers/asignar_servicio_controller.h"
#include "controllers/terminal_de_cobro.h"
#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/fila_formulario.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/snack_bar.h"
#include "models/forma_pago.h"
#include "providers/servicios_providers.h"
#include "screens/compartido/efectivo_pago_dialog.h"
#include "screens/compartido/forma_pago_selector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Page indexes of estados_. The insertWidget calls below put each page at its own index, so this
// order must match them.
enum Pagina { kCargando, kError, kVacio, kVenta };

QLabel* mensaje(const QString& texto, const QString& nombre)
{
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

// Keys of the payment methods from formasPago, in its order, passed to the selector as the set it
// offers.
QStringList cincoFormas()
{
    QStringList keys;
    for (const FormaPago& f : formasPago()) keys << f.key;
    return keys;
}
}  // namespace

// Delegates with a new body widget. The scaffold receives it and the private constructor fills it.
AsignarServicioScreen::AsignarServicioScreen(AppScope& scope, const SocioModel& socio, QWidget* parent)
    : AsignarServicioScreen(scope, socio, new QWidget, parent)
{
}

AsignarServicioScreen::AsignarServicioScreen(AppScope& scope, const SocioModel& socio, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Asignar servicio a ") + socio.nombre, body, AppSection::clientes, parent),
      scope_(scope)
{
    setObjectName(QStringLiteral("asignarServicioScreen"));
    QPointer<AsignarServicioScreen> self(this);
    AsignarServicioController::Dialogos dialogos;
    // Each callback holds a QPointer, so once the screen is gone it answers "no" or nothing
    // instead of opening a dialog on a deleted parent. A dialog closed without an answer (empty
    // optional) also counts as no.
    dialogos.pedirEfectivo = [self](qint64 total) -> QCoro::Task<bool> {
        if (!self) co_return false;
        const std::optional<bool> si = co_await EfectivoPagoDialog::pedir(self, total);
        co_return si.value_or(false);
    };
    // Returns whatever the terminal charge yields, or nothing when the screen no longer exists.
    dialogos.cobrarEnTerminal = [self, &scope](qint64 total) -> QCoro::Task<std::optional<QString>> {
        if (!self) co_return std::nullopt;
        co_return co_await scope.get<TerminalDeCobro>().cobrar(self, total);
    };
    // The controller gets the member's id, name and discount percentage. It is parented to the
    // screen, so it is deleted along with it.
    controller_ = new AsignarServicioController(scope, {socio.id, socio.nombre, socio.porcentajeDescuento},
                                                std::move(dialogos), this);

    auto* scroll = new QScrollArea(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    app_theme::rol(scroll, "fondoClaro");
    auto* cuerpo = new QVBoxLayout(body);
    cuerpo->setContentsMargins(0, 0, 0, 0);
    cuerpo->addWidget(scroll);
    auto* lienzo = new QWidget;
    scroll->setWidget(lienzo);
    auto* centrado = new QHBoxLayout(lienzo);
    estados_ = new QStackedWidget(lienzo);
    // Caps the form at 640 px wide inside the scrollable canvas.
    estados_->setMaximumWidth(640);
    centrado->addWidget(estados_);

    auto* cargando = new QWidget;
    cargando->setObjectName(QStringLiteral("cargandoServicios"));
    auto* cl = new QVBoxLayout(cargando);
    cl->addWidget(new ProgressRing(36, 3.5, colores::kAzul), 0, Qt::AlignHCenter | Qt::AlignTop);
    cl->addStretch(1);
    estados_->insertWidget(kCargando, cargando);
    estados_->insertWidget(
        kError, mensaje(QStringLiteral("No pudimos cargar los servicios."), QStringLiteral("errorServicios")));
    estados_->insertWidget(
        kVacio,
        mensaje(QStringLiteral("Todavía no hay servicios. El administrador los carga en la sección Servicios."),
                QStringLiteral("sinServicios")));

    auto* venta = new QWidget;
    venta->setObjectName(QStringLiteral("venta"));
    auto* col = new QVBoxLayout(venta);
    col->setContentsMargins(24, 16, 24, 24);
    col->setSpacing(12);
    servicio_ = new QComboBox(venta);
    servicio_->setObjectName(QStringLiteral("servicio"));
    servicio_->setMinimumHeight(40);
    auto* filaServicio = new FilaFormulario(QStringLiteral("Servicio"), servicio_, venta);
    col->addWidget(filaServicio);
    detalle_ = new QLabel(venta);
    detalle_->setObjectName(QStringLiteral("detalleServicio"));
    detalle_->setTextFormat(Qt::PlainText);
    app_theme::rol(detalle_, "secundario");
    col->addWidget(detalle_);

    formaPago_ = new FormaPagoSelector(controller_->formaPago(), cincoFormas(), true, venta);
    formaPago_->setObjectName(QStringLiteral("formaPago"));
    col->addSpacing(4);
    col->addWidget(formaPago_);

    auto* filaTotal = new QHBoxLayout;
    auto* etiquetaTotal = new QLabel(QStringLiteral("Total"), venta);
    app_theme::rol(etiquetaTotal, "totalEtiqueta");
    total_ = new QLabel(venta);
    total_->setObjectName(QStringLiteral("total"));
    total_->setAccessibleName(QStringLiteral("Total"));
    app_theme::rol(total_, "totalCompacto");
    filaTotal->addWidget(etiquetaTotal);
    filaTotal->addStretch(1);
    filaTotal->addWidget(total_);
    col->addSpacing(8);
    col->addLayout(filaTotal);

    cobrar_ = new PrimaryButton(QStringLiteral("Cobrar y asignar"), venta);
    cobrar_->setObjectName(QStringLiteral("cobrarYAsignar"));
    cobrar_->setEtiquetaOcupada(QStringLiteral("Guardando..."));
    col->addWidget(cobrar_);
    col->addStretch(1);
    estados_->insertWidget(kVenta, venta);

    // activated fires only on a user choice, not on the setCurrentIndex calls in mostrarEstado, so
    // re-rendering never feeds back into the controller. Row i maps to the provider's item i
    // because mostrarServicios fills the combo in list order. The bounds check covers a list that
    // changed since the combo was filled.
    connect(servicio_, &QComboBox::activated, this, [this](int i) {
        const auto& v = serviciosActivosProvider(scope_).value();
        if (!v.hasData() || i < 0 || i >= v.value().size()) return;
        controller_->setServicio(v.value().at(i));
        mostrarEstado();  // a frozen choice goes back to the held service
    });
    connect(formaPago_, &FormaPagoSelector::cambiada, this, [this](const QString& key) {
        controller_->setFormaPago(key);
        mostrarEstado();
    });
    connect(cobrar_, &QPushButton::clicked, this, [this] { lanzar(this, cobrar()); });
    // Return and Enter both charge while focus is anywhere inside the screen. cobrar itself
    // returns early when charging is not allowed.
    for (const QKeySequence& tecla : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* atajo = new QShortcut(tecla, this);
        atajo->setContext(Qt::WidgetWithChildrenShortcut);
        connect(atajo, &QShortcut::activated, this, [this] { lanzar(this, cobrar()); });
    }
    connect(controller_, &AsignarServicioController::changed, this, &AsignarServicioScreen::mostrarEstado);

    auto& servicios = serviciosActivosProvider(scope);
    connect(&servicios, &ProviderBase::changed, this, &AsignarServicioScreen::mostrarServicios);
    // The refresh control only invalidates the provider. The reloaded list comes back through
    // changed into mostrarServicios.
    controlActualizar(*this, [this] { serviciosActivosProvider(scope_).invalidate(); });
    setFocusProxy(servicio_);
    // The provider is restarted only after the changed connection above exists, so its updates
    // reach mostrarServicios.
    servicios.reiniciar();
    mostrarEstado();
    // mostrarEstado first shows the controller's starting state. iniciar then runs as a task tied
    // to this screen.
    lanzar(this, controller_->iniciar());
}

void AsignarServicioScreen::mostrarServicios()
{
    const auto& v = serviciosActivosProvider(scope_).value();
    // A background reload while the sale page is showing keeps the current combo. The loading page
    // is shown only when there is no data yet.
    if (v.isLoading() && v.hasData() && estados_->currentIndex() != kCargando) return;
    // Any error shows the error page, even when older data exists. No data and no error shows the
    // loading page.
    if (!v.hasData() || v.hasError()) {
        estados_->setCurrentIndex(v.hasError() ? kError : kCargando);
        return;
    }
    const QList<ServicioModel>& lista = v.value();
    if (lista.isEmpty()) {
        estados_->setCurrentIndex(kVacio);
        return;
    }
    // Clearing the combo loses its selection. mostrarEstado, called after the refill, puts back
    // the controller's service by id. Each item's data is the service id.
    servicio_->clear();
    for (const ServicioModel& s : lista)
        servicio_->addItem(s.nombre + QStringLiteral(" · ") + pesosPlano(s.precio), s.id);
    estados_->setCurrentIndex(kVenta);
    mostrarEstado();
    servicio_->setFocus();
}

void AsignarServicioScreen::mostrarEstado()
{
    const auto& elegido = controller_->servicio();
    // The combo is matched by id rather than by row, so the choice survives a reloaded list.
    // findData returns -1 when nothing is chosen or the service is no longer listed, and -1 leaves
    // the combo without a selection.
    const int i = elegido ? servicio_->findData(elegido->id) : -1;
    servicio_->setCurrentIndex(i);
    detalle_->setText(elegido ? elegido->textoDuracion() + QStringLiteral(" · ") + elegido->textoLimite() : QString());
    detalle_->setVisible(elegido.has_value());
    formaPago_->setSeleccionada(controller_->formaPago());
    // While the controller holds the choice frozen, neither the service nor the payment method can
    // be changed.
    const bool congelada = controller_->eleccionCongelada();
    servicio_->setEnabled(!congelada);
    formaPago_->setEnabled(!congelada);
    total_->setText(pesosPlano(controller_->total()));
    cobrar_->setBusy(controller_->guardando());
    cobrar_->setEnabled(controller_->puedeCobrar());
}

QCoro::Task<> AsignarServicioScreen::cobrar()
{
    // Repeats the button's enabled rule for the keyboard shortcuts, which bypass the disabled
    // button.
    if (!controller_->puedeCobrar()) co_return;
    QPointer<AsignarServicioScreen> self(this);
    const AsignarServicioController::Resultado r = co_await controller_->cobrar();
    // A Nada result ends quietly with no message. The screen may also have been closed during the
    // charge.
    if (!self || r.tipo == AsignarServicioController::Resultado::Tipo::Nada) co_return;
    if (r.tipo == AsignarServicioController::Resultado::Tipo::Fallo) {
        snack_bar::mostrar(this, r.mensaje);
        co_return;
    }
    // The screen pops only when it is on top of the navigator. Otherwise the message is shown on
    // this screen.
    Navigator* nav = Navigator::of(this);
    if (nav && nav->isTop(this)) {
        nav->pop();
        // The message goes over the member's page, which is showing again.
        if (QWidget* abajo = nav->top()) snack_bar::mostrar(abajo, r.mensaje);
    } else {
        snack_bar::mostrar(this, r.mensaje);
    }
}
