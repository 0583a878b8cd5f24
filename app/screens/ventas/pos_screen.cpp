/*
 * Builds the till screen and keeps it in step with its CobroController. The constructor hands the
 * controller callbacks for the cash dialog, the Point charge, notices and the result dialog. It
 * then builds every widget once in construir and starts two background reads: whether invoicing is
 * active and whether a Point terminal is connected. The search field, cart and input column are
 * shared between a wide page and a compact page, and aplicarArreglo moves them into whichever page
 * the window width picks. Cart and controller change signals keep the total, the charge buttons
 * and the compact scroll position up to date.
 */
#include "screens/ventas/pos_screen.h"

#include "controllers/terminal_de_cobro.h"
#include "controllers/venta_controller.h"
#include "core/breakpoints.h"
#include "core/formato.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/widgets/iconos.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/snack_bar.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "models/forma_pago.h"
#include "providers/arca_providers.h"
#include "providers/cart_provider.h"
#include "screens/facturas/factura_arca.h"
#include "screens/compartido/cliente_buscador_dialog.h"
#include "screens/compartido/cliente_selector_field.h"
#include "screens/compartido/articulo_search_field.h"
#include "screens/ventas/widgets/cart_list.h"
#include "screens/ventas/widgets/emparejar_celular_dialog.h"
#include "screens/compartido/efectivo_pago_dialog.h"
#include "screens/compartido/forma_pago_selector.h"
#include "screens/ventas/widgets/venta_resultado_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keys of every payment method, in the order formasPago() lists them, so the selector offers all
// of them.
QStringList todasLasFormas()
{
    QStringList keys;
    for (const FormaPago& f : formasPago()) keys << f.key;
    return keys;
}

QLabel* tecla(const QString& texto, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    app_theme::rol(l, "tecla");
    return l;
}

// The accessible name joins the key and the action, e.g. "F12 cobrar", so a screen reader reads
// the hint as one phrase.
QWidget* atajo(const QString& teclaTexto, const QString& que, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(tecla(teclaTexto, w));
    auto* l = new QLabel(que, w);
    app_theme::rol(l, "nota");
    row->addWidget(l);
    w->setAccessibleName(teclaTexto + QLatin1Char(' ') + que);
    return w;
}

QFrame* divisor(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    app_theme::rol(f, "divisor");
    return f;
}

// "Total" and the amount in large tabular figures.
QWidget* filaTotal(QLabel*& monto, int puntos, const char* rolMonto, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    auto* etiqueta = new QLabel(QStringLiteral("Total"), w);
    app_theme::rol(etiqueta, "totalEtiqueta");
    // `monto` is an out-parameter, so the caller's totalAncho_ or totalCompacto_ ends up pointing
    // at this label. Both labels share the object name "totalVenta".
    monto = new QLabel(w);
    monto->setObjectName(QStringLiteral("totalVenta"));
    QFont f = monto->font();
    f.setPixelSize(puntos);
    f.setBold(true);
    f.setStyleHint(QFont::Monospace);
    monto->setFont(f);
    app_theme::rol(monto, rolMonto);
    row->addWidget(etiqueta, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(monto, 0, Qt::AlignVCenter);
    return w;
}

// Resizable content follows the viewport width, and with the horizontal bar off, content wider
// than the viewport is clipped rather than scrolled sideways.
QScrollArea* scrollSinMarco(QWidget* contenido, QWidget* parent)
{
    auto* s = new QScrollArea(parent);
    s->setWidget(contenido);
    s->setWidgetResizable(true);
    s->setFrameShape(QFrame::NoFrame);
    s->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    app_theme::rol(s, "transparente");
    contenido->setAutoFillBackground(false);
    return s;
}

}  // namespace

// A fresh QWidget becomes the body both for AppScaffold and for body_, where construir lays out
// everything.
PosScreen::PosScreen(AppScope& scope, QWidget* parent) : PosScreen(scope, new QWidget, parent) {}

PosScreen::PosScreen(AppScope& scope, QWidget* body, QWidget* parent)
    : AppScaffold(scope, appSectionEntry(AppSection::nuevaVenta).label, body, AppSection::nuevaVenta, parent),
      scope_(scope), body_(body)
{
    // The controller drives checkout and calls back into the screen for each dialog. Every
    // callback that opens UI takes the screen as a QPointer, so a screen closed mid-checkout
    // yields false or nullopt instead of a dialog.
    CobroController::Dialogos dialogos;
    dialogos.pedirEfectivo = [this](qint64 neto) { return pedirEfectivo(this, neto); };
    dialogos.cobrarConPoint = [this, &scope](qint64 neto) { return cobrarConPoint(scope, this, neto); };
    dialogos.avisar = [this](const QString& texto) { snack_bar::mostrar(this, texto); };
    // The customer selector is cleared before the result dialog opens, so the next sale starts
    // without a customer.
    dialogos.mostrarResultado = [this](const VentaModel& venta, bool factura) {
        selectorCliente_->setCliente(std::nullopt);
        mostrarResultado(venta, factura);
    };
    cobro_ = new CobroController(scope, std::move(dialogos), this);
    setObjectName(QStringLiteral("posScreen"));
    // cobro_ must exist before construir, which reads its factura() and formaPago() and connects
    // to its changed signal.
    construir();
    // Both reads start only after construir, because they write to factura_, facturaSubtitulo_ and
    // cobro_ when they finish.
    lanzar(this, leerFacturacion());
    lanzar(this, leerPointConectado());

    // A phone as barcode scanner: selling and changing articles both allowed.
    emparejar_ = botonDeBarra(QString::fromUtf8(EmparejarCelularDialog::kTitulo), icono(Icono::Celular, Qt::white),
                              QStringLiteral("emparejarCelular"), this);
    connect(emparejar_, &QToolButton::clicked, this, [this] { EmparejarCelularDialog::abrir(scope_, this); });
    addAction(emparejar_);
    // Visibility is recomputed on every session change and once now, so the button is right from
    // the start.
    connect(&scope.get<SesionShell>(), &SesionShell::cambio, this, &PosScreen::actualizarPermisos);
    actualizarPermisos();
}

void PosScreen::actualizarPermisos()
{
    const std::optional<UsuarioSesion> u = scope_.get<SesionShell>().usuario();
    // With no user in the session the button stays hidden. Both permissions are needed.
    emparejar_->setVisible(u && u->hasPermission(permisos::kIngresarVentas)
                           && u->hasPermission(permisos::kModificarArticulos));
}

void PosScreen::construir()
{
    CartNotifier& cart = cartProvider(scope_);

    busqueda_ = new ArticuloSearchField(scope_, false, body_);
    // The search field's pick goes straight into the shared cart. CartList follows the same cart
    // through conectar.
    connect(busqueda_, &ArticuloSearchField::seleccionado, this, [&cart](const ArticuloModel& a) { cart.agregar(a); });

    carrito_ = new CartList(body_);
    carrito_->setObjectName(QStringLiteral("cartList"));
    carrito_->conectar(cart);

    // Customer, invoice switch and payment method.
    columnaEntradas_ = new QWidget(body_);
    columnaEntradas_->setObjectName(QStringLiteral("columnaEntradas"));
    auto* entradas = new QVBoxLayout(columnaEntradas_);
    entradas->setContentsMargins(0, 0, 0, 0);
    entradas->setSpacing(14);
    selectorCliente_ = new ClienteSelectorField(scope_, columnaEntradas_);
    entradas->addWidget(selectorCliente_);
    connect(selectorCliente_, &ClienteSelectorField::clienteCambiado, this,
            [this](const std::optional<ClienteModel>& c) { cobro_->setCliente(c); });

    factura_ = new QCheckBox(QStringLiteral("Factura electrónica"), columnaEntradas_);
    factura_->setObjectName(QStringLiteral("facturaElectronica"));
    factura_->setAccessibleName(factura_->text());
    // The switch starts from the controller's value, and later toggles write back to it.
    factura_->setChecked(cobro_->factura());
    facturaSubtitulo_ = new QLabel(QStringLiteral("Se pide el CAE a ARCA al cobrar"), columnaEntradas_);
    app_theme::rol(facturaSubtitulo_, "nota");
    connect(factura_, &QCheckBox::toggled, this, [this](bool on) { cobro_->setFactura(on); });
    entradas->addWidget(factura_);
    entradas->addWidget(facturaSubtitulo_);
    // Shown only while invoicing is active: hidden until the state is read.
    factura_->setVisible(false);
    facturaSubtitulo_->setVisible(false);

    auto* etiquetaPago = new QLabel(QStringLiteral("Forma de pago"), columnaEntradas_);
    app_theme::rol(etiquetaPago, "negrita");
    entradas->addWidget(etiquetaPago);
    selectorFormaPago_ = new FormaPagoSelector(cobro_->formaPago(), todasLasFormas(), true, columnaEntradas_);
    connect(selectorFormaPago_, &FormaPagoSelector::cambiada, this,
            [this](const QString& k) { cobro_->setFormaPago(k); });
    entradas->addWidget(selectorFormaPago_);

    // One page per arrangement. aplicarArreglo chooses the current page and moves the shared
    // widgets into it.
    arreglos_ = new QStackedWidget(body_);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(arreglos_);

    // ---- wide ----
    paginaAncha_ = new QWidget(arreglos_);
    auto* ancha = new QHBoxLayout(paginaAncha_);
    ancha->setContentsMargins(20, 16, 20, 16);
    ancha->setSpacing(20);
    auto* izquierda = new QWidget(paginaAncha_);
    izquierdaAncha_ = new QVBoxLayout(izquierda);
    izquierdaAncha_->setContentsMargins(0, 0, 0, 0);
    izquierdaAncha_->setSpacing(10);
    // The key hints exist only on the wide page, matching the shortcuts, which act only while
    // ancho_ is true.
    atajos_ = new QWidget(izquierda);
    atajos_->setObjectName(QStringLiteral("atajos"));
    auto* filaAtajos = new QHBoxLayout(atajos_);
    filaAtajos->setContentsMargins(0, 0, 0, 0);
    filaAtajos->setSpacing(18);
    filaAtajos->addWidget(atajo(QStringLiteral("F2"), QStringLiteral("buscar"), atajos_));
    filaAtajos->addWidget(atajo(QStringLiteral("Enter"), QStringLiteral("agrega el primero de la lista"), atajos_));
    filaAtajos->addWidget(atajo(QStringLiteral("F12"), QStringLiteral("cobrar"), atajos_));
    filaAtajos->addStretch(1);
    auto* cajaCarrito = new QFrame(izquierda);
    cajaCarrito->setObjectName(QStringLiteral("cajaCarrito"));
    app_theme::rol(cajaCarrito, "tarjeta");
    cajaCarritoAncha_ = new QVBoxLayout(cajaCarrito);
    cajaCarritoAncha_->setContentsMargins(1, 1, 1, 1);
    izquierdaAncha_->addWidget(atajos_);
    izquierdaAncha_->addWidget(cajaCarrito, 1);
    ancha->addWidget(izquierda, 1);

    auto* derecha = new QFrame(paginaAncha_);
    derecha->setObjectName(QStringLiteral("panelCobro"));
    app_theme::rol(derecha, "tarjeta");
    derecha->setFixedWidth(400);
    auto* der = new QVBoxLayout(derecha);
    der->setContentsMargins(20, 16, 20, 16);
    der->setSpacing(12);
    der->addWidget(filaTotal(totalAncho_, 44, "totalAncho", derecha));
    der->addWidget(divisor(derecha));
    // No parent here: setWidget in scrollSinMarco reparents the column. Its initial stretch keeps
    // columnaEntradas_, inserted at index 0, pinned to the top.
    auto* columna = new QWidget;
    columnaAncha_ = new QVBoxLayout(columna);
    columnaAncha_->setContentsMargins(0, 4, 4, 4);
    columnaAncha_->addStretch(1);
    der->addWidget(scrollSinMarco(columna, derecha), 1);
    cobrarAncho_ = new PrimaryButton(QStringLiteral("Cobrar  (F12)"), derecha);
    cobrarAncho_->setObjectName(QStringLiteral("cobrarAncho"));
    der->addWidget(cobrarAncho_);
    ancha->addWidget(derecha);
    arreglos_->addWidget(paginaAncha_);
    // Each arrangement is only shown at widths that fit it; neither may force
    // the window wider than the compact threshold.
    paginaAncha_->setMinimumSize(1, 1);

    // ---- compact ----
    paginaCompacta_ = new QWidget(arreglos_);
    auto* compacta = new QVBoxLayout(paginaCompacta_);
    compacta->setContentsMargins(12, 10, 12, 0);
    compacta->setSpacing(8);
    arribaCompacta_ = new QVBoxLayout;
    arribaCompacta_->setContentsMargins(0, 0, 0, 0);
    compacta->addLayout(arribaCompacta_);
    auto* contenidoCompacto = new QWidget;
    columnaCompacta_ = new QVBoxLayout(contenidoCompacto);
    columnaCompacta_->setContentsMargins(0, 0, 0, 12);
    columnaCompacta_->setSpacing(14);
    scrollCompacto_ = scrollSinMarco(contenidoCompacto, paginaCompacta_);
    scrollCompacto_->setObjectName(QStringLiteral("scrollCompacto"));
    compacta->addWidget(scrollCompacto_, 1);
    auto* barra = new QFrame(paginaCompacta_);
    barra->setObjectName(QStringLiteral("barraCobro"));
    app_theme::rol(barra, "barraInferior");
    auto* barraLayout = new QVBoxLayout(barra);
    barraLayout->setContentsMargins(12, 8, 12, 10);
    barraLayout->addWidget(filaTotal(totalCompacto_, 30, "totalCompacto", barra));
    cobrarCompacto_ = new PrimaryButton(QStringLiteral("Cobrar"), barra);
    cobrarCompacto_->setObjectName(QStringLiteral("cobrarCompacto"));
    barraLayout->addWidget(cobrarCompacto_);
    compacta->addWidget(barra);
    arreglos_->addWidget(paginaCompacta_);

    // Both buttons run the same checkout, and only the one on the visible page can be reached.
    for (PrimaryButton* b : {cobrarAncho_, cobrarCompacto_})
        connect(b, &QPushButton::clicked, this, [this] { lanzar(this, cobrar()); });

    // Keyboard (wide arrangement only).
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // WidgetWithChildrenShortcut fires only while focus is inside this screen. The ancho_ check
    // makes F2 and F12 do nothing in the compact arrangement.
    connect(f2, &QShortcut::activated, this, [this] {
        if (ancho_) busqueda_->enfocar();
    });
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, [this] {
        if (ancho_) lanzar(this, cobrar());
    });

    // A cart change also runs actualizarBoton and the compact scroll, while controller changes
    // refresh the total and both buttons.
    connect(&cart, &ProviderBase::changed, this, &PosScreen::alCambiarCarrito);
    connect(cobro_, &CobroController::changed, this, [this] {
        actualizarTotal();
        actualizarBoton();
    });

    // Baseline for alCambiarCarrito, so items already in the cart are not counted as growth on the
    // first change.
    lineasAntes_ = static_cast<int>(cart.value().size());
    // Although ancho_ already starts true, arregloAplicado_ is false, so this first call still
    // places the shared widgets.
    aplicarArreglo(true);
    actualizarTotal();
    actualizarBoton();
}

VentaResultadoDialog* PosScreen::resultadoAbierto() const
{
    return resultado_;
}

PrimaryButton* PosScreen::botonCobrar() const
{
    return ancho_ ? cobrarAncho_ : cobrarCompacto_;
}

void PosScreen::showEvent(QShowEvent* e)
{
    AppScaffold::showEvent(e);
    // The width that decides is the window's, not this screen's, which sits inside the scaffold.
    if (window()) aplicarArreglo(::esAncho(window()->width()));
    if (ancho_)
        QTimer::singleShot(0, this, [p = QPointer<PosScreen>(this)] {
            if (p && p->ancho_) p->busqueda_->enfocar();
        });
}

void PosScreen::resizeEvent(QResizeEvent* e)
{
    AppScaffold::resizeEvent(e);
    // Without a window, the screen's own new size decides.
    aplicarArreglo(::esAncho(window() ? window()->width() : e->size().width()));
    // Compact: the search keeps at most 75 % of the height so its results stay usable.
    busqueda_->setMaximumHeight(ancho_ ? QWIDGETSIZE_MAX : std::max(120, paginaCompacta_->height() * 3 / 4));
}

void PosScreen::aplicarArreglo(bool ancho)
{
    // Resizes within the same arrangement return here, so widgets are not moved on every resize.
    if (arregloAplicado_ && ancho == ancho_) return;
    arregloAplicado_ = true;
    ancho_ = ancho;
    busqueda_->setCompact(!ancho);
    carrito_->setCompact(!ancho);
    if (ancho) {
        // Adding a widget to a layout of the other page reparents it there, taking it out of its
        // old page.
        izquierdaAncha_->insertWidget(0, busqueda_);
        cajaCarritoAncha_->addWidget(carrito_);
        columnaAncha_->insertWidget(0, columnaEntradas_);
        arreglos_->setCurrentWidget(paginaAncha_);
    } else {
        arribaCompacta_->addWidget(busqueda_);
        columnaCompacta_->addWidget(carrito_);
        columnaCompacta_->addWidget(columnaEntradas_);
        // The compact path adds a new stretch on each switch, which is why the wide path removes
        // spacers below.
        columnaCompacta_->addStretch(1);
        arreglos_->setCurrentWidget(paginaCompacta_);
    }
    // Drop any stretch left from an earlier compact arrangement.
    if (ancho) {
        // The loop runs backwards so takeAt does not shift indexes still to be visited. Only
        // spacer items are deleted; the shared widgets stay in the layout.
        for (int i = columnaCompacta_->count() - 1; i >= 0; --i)
            if (columnaCompacta_->itemAt(i)->spacerItem()) delete columnaCompacta_->takeAt(i);
    }
    // Reparenting hides a widget, so the three shared widgets must be shown again.
    busqueda_->show();
    carrito_->show();
    columnaEntradas_->show();
    // Tab order is reset because the last stop, botonCobrar(), depends on the arrangement.
    setTabOrder(busqueda_, selectorCliente_);
    setTabOrder(selectorCliente_, selectorFormaPago_);
    setTabOrder(selectorFormaPago_, botonCobrar());
    actualizarBoton();
}

void PosScreen::actualizarTotal()
{
    // Both labels always get the same text, so switching arrangement never shows a stale total.
    const QString texto = pesosDeCentavos(totalNeto());
    totalAncho_->setText(texto);
    totalCompacto_->setText(texto);
    totalAncho_->setAccessibleName(QStringLiteral("Total ") + texto);
    totalCompacto_->setAccessibleName(QStringLiteral("Total ") + texto);
}

void PosScreen::actualizarBoton()
{
    // Busy follows the venta controller's registering flag, while enabled follows the cobro
    // controller; the two are set independently.
    const bool registrando = ventaControllerProvider(scope_).registrando();
    for (PrimaryButton* b : {cobrarAncho_, cobrarCompacto_}) {
        b->setBusy(registrando);
        b->setEnabled(cobro_->puedeCobrar());
    }
}

void PosScreen::alCambiarCarrito()
{
    const int lineas = static_cast<int>(cartProvider(scope_).value().size());
    // Only growth scrolls: going from 3 to 4 lines scrolls to the end, going from 4 to 3 does not.
    const bool crecio = lineas > lineasAntes_;
    lineasAntes_ = lineas;
    actualizarBoton();
    // Only the compact page has the scrolling column that holds the cart.
    if (crecio && !ancho_) {
        // After the next frame, once the new row has its height.
        QTimer::singleShot(0, this, &PosScreen::desplazarAlFinal);
    }
}

void PosScreen::desplazarAlFinal()
{
    QScrollBar* barra = scrollCompacto_->verticalScrollBar();
    // The animation is parented to the bar and deletes itself when stopped. The end value is the
    // maximum read now, after the deferred layout.
    auto* anim = new QPropertyAnimation(barra, "value", barra);
    anim->setDuration(200);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setStartValue(barra->value());
    anim->setEndValue(barra->maximum());
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

QCoro::Task<> PosScreen::cobrar()
{
    return cobro_->cobrar();
}

QCoro::Task<bool> PosScreen::pedirEfectivo(QPointer<PosScreen> pantalla, qint64 neto)
{
    // If the screen is gone before or after the dialog, the result is false. A dismissed dialog
    // (nullopt) also counts as false.
    if (!pantalla) co_return false;
    const std::optional<bool> ok = co_await EfectivoPagoDialog::pedir(pantalla, neto);
    co_return pantalla&& ok.value_or(false);
}

QCoro::Task<std::optional<QString>> PosScreen::cobrarConPoint(AppScope& scope, QPointer<PosScreen> pantalla,
                                                              qint64 neto)
{
    // A closed screen yields nullopt without contacting the terminal.
    if (!pantalla) co_return std::nullopt;
    co_return co_await scope.get<TerminalDeCobro>().cobrar(pantalla, neto);
}

QCoro::Task<> PosScreen::leerPointConectado()
{
    QPointer<PosScreen> self(this);
    TerminalDeCobro& terminal = scope_.get<TerminalDeCobro>();
    bool conectado = false;
    // Any std::exception from the check is taken as not connected rather than ending the task.
    try {
        conectado = co_await terminal.estaConectado();
    } catch (const std::exception&) {
        conectado = false;
    }
    // The screen may have been destroyed while awaiting, so nothing is touched unless self is
    // still alive.
    if (!self) co_return;
    cobro_->setPointConectado(conectado);
}

QCoro::Task<> PosScreen::leerFacturacion()
{
    QPointer<PosScreen> self(this);
    const ArcaEstado estado = co_await arcaEstadoProvider(scope_).leer();
    if (!self) co_return;
    cobro_->setFacturacionActiva(estado.activo);
    // The subtitle warns when the invoicing state is test mode. Otherwise it keeps the wording set
    // in construir.
    facturaSubtitulo_->setText(estado.esPrueba() ? QStringLiteral("En modo prueba: no tiene validez fiscal")
                                                 : QStringLiteral("Se pide el CAE a ARCA al cobrar"));
    // Only visibility follows the state. The checked value stays as the controller has it.
    factura_->setVisible(estado.activo);
    facturaSubtitulo_->setVisible(estado.activo);
}

void PosScreen::mostrarResultado(const VentaModel& venta, bool facturaAlSincronizar)
{
    AppScope* scope = &scope_;
    VentaResultadoDialog::Acciones acciones;
    // "Nueva venta" clears the venta controller through the scope, so it does not depend on the
    // screen still existing.
    acciones.nuevaVenta = [scope] { ventaControllerProvider(*scope).limpiar(); };
    // The venta is copied into the action, and the QPointer skips printing once the screen is
    // gone.
    acciones.imprimir = [scope, venta, p = QPointer<PosScreen>(this)](bool ticket) {
        if (!p) return;
        // The lambda has no captures and takes its arguments by value, so they live in the
        // coroutine frame. Captures would die with the temporary lambda before printing finishes.
        lanzar(p, [](AppScope& s, VentaModel v, bool t) -> QCoro::Task<> {
            co_await imprimirFactura(s, std::move(v), t);
        }(*scope, venta, ticket));
    };
    auto* dialog = new VentaResultadoDialog(venta, facturaAlSincronizar, std::move(acciones), this);
    // Closing deletes the dialog, which turns the resultado_ QPointer back to null for
    // resultadoAbierto.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    resultado_ = dialog;
    // After the dialog closes, the wide arrangement returns focus to the search field for the next
    // sale.
    connect(dialog, &QDialog::finished, this, [p = QPointer<PosScreen>(this)] {
        if (p && p->ancho_) p->busqueda_->enfocar();
    });
    // open() shows the dialog window-modal and returns at once, so mostrarResultado does not wait
    // for it.
    dialog->open();
}
