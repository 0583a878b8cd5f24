/*
 * Draws the home's day summary from the session and several providers. TarjetaResumen is a button
 * that paints one resumen::Tarjeta value: its title, detail, icon, tone and border. ResumenDelDia
 * builds the greeting row, the sales panel, the large new-sale button and the row of cards once,
 * then redraws each part from its own source. The session shell, cash controller, sales-statistics
 * provider, expirations provider and sync controller each trigger only the matching mostrar*
 * method. A one-minute timer keeps the greeting current and resets the figures when the day
 * changes, and acomodar switches the rows between side by side and stacked. Clicks on the cards
 * and the new-sale button become abrirSeccion signals.
 */
#include "screens/home/resumen_del_dia.h"

#include "controllers/caja_controller.h"
#include "core/formato.h"
#include "core/navigation/app_section.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/offline/sync_controller.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/theme/app_theme.h"
#include "core/widgets/vaciar_layout.h"
#include "core/widgets/icono_trazado.h"
#include "core/widgets/iconos.h"
#include "providers/vencimientos_providers.h"
#include "providers/ventas_providers.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Placeholder text for the sales count until the figures arrive.
const QString kCargando = QStringLiteral("Cargando…");

// Strokes a padlock onto a 28-pixel icon. The body spans x 5–19 and y 11–21. Closed, the shackle's
// two legs at x 8 and x 16 reach the body's top. Open, the arc moves left and only its right leg,
// at x 9, touches the body.
QIcon candado(bool abierto, const QColor& color)
{
    return iconoTrazado(color, 28, [abierto](QPainter& p) {
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        p.drawLine(QPointF(12, 15), QPointF(12, 17));
        if (abierto) {
            // The shackle lifted and swung open to the left.
            p.drawArc(QRectF(1, 2, 8, 10), 0, 180 * 16);
            p.drawLine(QPointF(9, 7), QPointF(9, 11));
        } else {
            p.drawArc(QRectF(8, 4, 8, 10), 0, 180 * 16);
            p.drawLine(QPointF(8, 9), QPointF(8, 11));
            p.drawLine(QPointF(16, 9), QPointF(16, 11));
        }
    });
}

// A neutral tone falls back to the dim icon colour. The other tones look up the theme colour by
// the name nombreDeTono gives them, for example "peligro".
QColor colorDeTono(resumen::Tono tono)
{
    return tono == resumen::Tono::neutro ? colores::kIconoApagado
                                         : colores::deTono(QString::fromLatin1(resumen::nombreDeTono(tono)));
}

// Forces plain text, so names and error texts coming from data are shown literally and are not
// parsed as rich text.
QLabel* etiqueta(const QString& texto, QWidget* parent, const char* rol = nullptr)
{
    auto* l = new QLabel(texto, parent);
    l->setTextFormat(Qt::PlainText);
    if (rol) app_theme::rol(l, rol);
    return l;
}

}  // namespace

TarjetaResumen::TarjetaResumen(QWidget* parent) : QPushButton(parent)
{
    app_theme::rol(this, "tarjetaResumen");
    setCursor(Qt::PointingHandCursor);
    // Expanding horizontally lets cards that share a row split its width by their stretch factors.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(16, 14, 16, 14);
    fila->setSpacing(12);
    icono_ = new QLabel(this);
    icono_->setFixedSize(28, 28);
    fila->addWidget(icono_, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    titulo_ = etiqueta(QString(), this, "tituloTarjeta");
    titulo_->setWordWrap(true);
    detalle_ = etiqueta(QString(), this, "secundario");
    detalle_->setWordWrap(true);
    textos->addWidget(titulo_);
    textos->addWidget(detalle_);
    fila->addLayout(textos, 1);
    // The labels let mouse events through, so a click anywhere on the card, even over its text,
    // reaches the button.
    for (QWidget* w : {static_cast<QWidget*>(icono_), static_cast<QWidget*>(titulo_), static_cast<QWidget*>(detalle_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Error details take the "error" role and everything else takes "secundario". The accessible name
// and description mirror the visible texts. The "borde" property set here is what conBorde() reads
// back.
void TarjetaResumen::mostrar(const resumen::Tarjeta& t, const QIcon& icono)
{
    titulo_->setText(t.titulo);
    detalle_->setText(t.detalle);
    app_theme::rol(detalle_, t.error ? "error" : "secundario");
    icono_->setPixmap(icono.pixmap(28, 28));
    setAccessibleName(t.titulo);
    setAccessibleDescription(t.detalle);
    setProperty("borde", t.borde);
    app_theme::tono(this, resumen::nombreDeTono(t.tono));
}

QString TarjetaResumen::titulo() const
{
    return titulo_->text();
}

QString TarjetaResumen::detalle() const
{
    return detalle_->text();
}

// QPushButton does not click on Return or Enter outside a dialog's default button, so both keys
// are turned into click() here. Space and every other key go to the base class.
void TarjetaResumen::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// The default clock is the system's local time; setReloj can replace it.
ResumenDelDia::ResumenDelDia(AppScope& scope, QWidget* parent)
    : QWidget(parent), scope_(scope), shell_(scope.get<SesionShell>()),
      reloj_([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("resumenDelDia"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);

    // 1. Greeting and date.
    filaSaludo_ = new QBoxLayout(QBoxLayout::LeftToRight);
    filaSaludo_->setSpacing(12);
    saludo_ = etiqueta(QString(), this);
    saludo_->setObjectName(QStringLiteral("saludo"));
    fecha_ = etiqueta(QString(), this, "secundario");
    fecha_->setObjectName(QStringLiteral("fechaDeHoy"));
    filaSaludo_->addWidget(saludo_);
    filaSaludo_->addWidget(fecha_, 0, Qt::AlignLeft | Qt::AlignBottom);
    // The trailing stretch keeps the greeting and date packed to the left instead of spreading
    // them across the row.
    filaSaludo_->addStretch(1);
    col->addLayout(filaSaludo_);

    // 2 and 3. The day's sales and the new-sale block.
    filaVentas_ = new QBoxLayout(QBoxLayout::LeftToRight);
    filaVentas_->setSpacing(14);
    panelVentas_ = new QFrame(this);
    panelVentas_->setObjectName(QStringLiteral("panelVentas"));
    app_theme::rol(panelVentas_, "panelVentas");
    auto* ventas = new QVBoxLayout(panelVentas_);
    ventas->setContentsMargins(22, 18, 22, 18);
    ventas->setSpacing(4);
    ventas->addWidget(etiqueta(QStringLiteral("Vendido hoy"), panelVentas_, "ventasEtiqueta"));
    total_ = etiqueta(QStringLiteral("—"), panelVentas_, "ventasTotal");
    total_->setObjectName(QStringLiteral("totalHoy"));
    cantidad_ = etiqueta(kCargando, panelVentas_, "ventasEtiqueta");
    cantidad_->setObjectName(QStringLiteral("cantidadHoy"));
    cantidad_->setWordWrap(true);
    ventas->addWidget(total_);
    ventas->addWidget(cantidad_);
    desglose_ = new QGridLayout;
    desglose_->setHorizontalSpacing(18);
    desglose_->setVerticalSpacing(2);
    ventas->addLayout(desglose_);
    ventas->addStretch(1);
    // Stretch 3 against the button's 2: in the wide layout the sales panel takes three fifths of
    // the row.
    filaVentas_->addWidget(panelVentas_, 3);

    // The text comes from the section table, so the button, its accessible name and its tooltip
    // match the section's label elsewhere.
    const QString textoNueva = appSectionEntry(AppSection::nuevaVenta).label;
    nuevaVenta_ = new QPushButton(textoNueva, this);
    nuevaVenta_->setObjectName(QStringLiteral("nuevaVenta"));
    nuevaVenta_->setAccessibleName(textoNueva);
    nuevaVenta_->setToolTip(textoNueva + QStringLiteral(" (Ctrl+N)"));
    nuevaVenta_->setIcon(icono(Icono::PuntoDeVenta, Qt::white, 34));
    nuevaVenta_->setIconSize(QSize(34, 34));
    nuevaVenta_->setCursor(Qt::PointingHandCursor);
    nuevaVenta_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    app_theme::rol(nuevaVenta_, "nuevaVentaGrande");
    // A layout inside the button holds the chevron. The stretch pushes it to the right edge, 20 px
    // in.
    auto* flecha = new QHBoxLayout(nuevaVenta_);
    flecha->setContentsMargins(0, 0, 20, 0);
    flecha->addStretch(1);
    auto* chevron = new QLabel(nuevaVenta_);
    chevron->setPixmap(icono(Icono::Chevron, Qt::white, 28).pixmap(28, 28));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    flecha->addWidget(chevron, 0, Qt::AlignVCenter);
    // The summary only emits abrirSeccion; the widget listening decides how to open the point of
    // sale.
    connect(nuevaVenta_, &QPushButton::clicked, this, [this] { abrir(int(AppSection::nuevaVenta)); });
    filaVentas_->addWidget(nuevaVenta_, 2);
    col->addLayout(filaVentas_);

    // 4. The status cards.
    filaTarjetas_ = new QBoxLayout(QBoxLayout::LeftToRight);
    filaTarjetas_->setSpacing(14);
    caja_ = new TarjetaResumen(this);
    caja_->setObjectName(QStringLiteral("tarjetaCaja"));
    // The cash card opens the cash section, and the members card below opens the expirations
    // section.
    connect(caja_, &QPushButton::clicked, this, [this] { abrir(int(AppSection::caja)); });
    socios_ = new TarjetaResumen(this);
    socios_->setObjectName(QStringLiteral("tarjetaSocios"));
    connect(socios_, &QPushButton::clicked, this, [this] { abrir(int(AppSection::vencimientos)); });
    avisos_ = new QFrame(this);
    avisos_->setObjectName(QStringLiteral("tarjetaAvisos"));
    auto* mitades = new QHBoxLayout(avisos_);
    mitades->setContentsMargins(0, 0, 0, 0);
    mitades->setSpacing(0);
    stock_ = new TarjetaResumen(avisos_);
    stock_->setObjectName(QStringLiteral("mitadStock"));
    otros_ = new TarjetaResumen(avisos_);
    otros_->setObjectName(QStringLiteral("mitadAvisos"));
    app_theme::rol(stock_, "mitadIzquierda");
    app_theme::rol(otros_, "mitadDerecha");
    // The stock-shortage report and the notifications screen come with the
    // notifications; until then the halves open nothing.
    for (TarjetaResumen* m : {stock_, otros_}) {
        // Disabled halves take no clicks and no focus, so their clicked signal is never connected.
        m->setEnabled(false);
        m->setToolTip(QStringLiteral("Disponible próximamente"));
    }
    mitades->addWidget(stock_, 1);
    mitades->addWidget(otros_, 1);
    // Stays hidden until setAvisos supplies a list.
    avisos_->hide();
    filaTarjetas_->addWidget(caja_, 1);
    filaTarjetas_->addWidget(socios_, 1);
    // Stretch 2, twice each other card's share, because this card holds two halves.
    filaTarjetas_->addWidget(avisos_, 2);
    col->addLayout(filaTarjetas_);

    minuto_ = new QTimer(this);
    // 60'000 ms, one minute.
    minuto_->setInterval(60'000);
    connect(minuto_, &QTimer::timeout, this, &ResumenDelDia::alCumplirseElMinuto);
    minuto_->start();

    // The reads start together.
    connect(&shell_, &SesionShell::cambio, this, &ResumenDelDia::actualizarUsuario);
    // The cash controller and sales-statistics provider come shared from the scope.
    CajaController& caja = cajaControllerProvider(scope_);
    connect(&caja, &CajaController::changed, this, &ResumenDelDia::mostrarCaja);
    VentasEstadisticasProvider& figuras = ventasEstadisticasProvider(scope_);
    connect(&figuras, &ProviderBase::changed, this, &ResumenDelDia::mostrarVentas);
    // The expirations provider is created and owned here, with the "por_vencer" argument. It lives
    // and dies with this widget.
    vencimientos_ = std::make_unique<VencimientosProvider>(scope_, QStringLiteral("por_vencer"));
    connect(vencimientos_.get(), &ProviderBase::changed, this, &ResumenDelDia::mostrarSocios);
    // A sync run that replayed sales changes today's figures.
    connect(&scope_.get<SyncController>(), &SyncController::terminada, this, [this](const QStringList& tablas) {
        // Only a sync run that touched local_ventas matters, and only for users whose figures are
        // requested at all.
        if (tablas.contains(QLatin1String("local_ventas")) && consultaVentas())
            ventasEstadisticasProvider(scope_).invalidate();
    });
    // Today's date is recorded before the first tick, so that tick has a day to compare against.
    dia_ = reloj_().date();
    // The first render happens here. actualizarUsuario also draws the greeting and the sales
    // figures. acomodar then applies the initial wide layout (ancho_ starts true).
    actualizarUsuario();
    mostrarCaja();
    mostrarSocios();
    mostrarAvisos();
    acomodar();
}

// Defined here because the header only forward-declares VencimientosProvider, and the unique_ptr's
// deleter needs the complete type.
ResumenDelDia::~ResumenDelDia() = default;

// Without a signed-in user this is false, so the sales panel hides and the figures are not
// touched.
bool ResumenDelDia::consultaVentas() const
{
    const std::optional<UsuarioSesion> user = shell_.usuario();
    return user && user->hasPermission(permisos::kConsultarVentas);
}

// Resets the recorded day to the new clock's date, so the next tick compares against the injected
// clock and not the system's.
void ResumenDelDia::setReloj(Reloj reloj)
{
    reloj_ = std::move(reloj);
    dia_ = reloj_().date();
    mostrarSaludo();
}

// Runs on every session change. The sales panel needs kConsultarVentas and the new-sale button
// needs kIngresarVentas; each is checked on its own.
void ResumenDelDia::actualizarUsuario()
{
    const std::optional<UsuarioSesion> user = shell_.usuario();
    const bool vende = user && user->hasPermission(permisos::kIngresarVentas);
    panelVentas_->setVisible(consultaVentas());
    nuevaVenta_->setVisible(vende);
    mostrarSaludo();
    mostrarVentas();
}

void ResumenDelDia::mostrarSaludo()
{
    const QDateTime ahora = reloj_();
    const std::optional<UsuarioSesion> user = shell_.usuario();
    // Without a user the name is empty, and lineaSaludo then returns the greeting alone.
    saludo_->setText(resumen::lineaSaludo(ahora.time(), user ? user->nombre : QString()));
    fecha_->setText(fechaLarga(ahora.date()));
}

// For example, a tick just past midnight finds a date after dia_. It stores the new day and resets
// the sales provider, so yesterday's totals are not shown under today's date.
void ResumenDelDia::alCumplirseElMinuto()
{
    mostrarSaludo();
    const QDate hoy = reloj_().date();
    // On the same day the tick only redraws the greeting.
    if (hoy == dia_) return;
    dia_ = hoy;
    // Yesterday's figures are not today's.
    if (consultaVentas()) ventasEstadisticasProvider(scope_).reiniciar();
}

void ResumenDelDia::mostrarVentas()
{
    // The breakdown is cleared first, on every path, so no old rows survive a reload, an error or
    // a loss of permission.
    vaciarLayout(desglose_);
    if (!consultaVentas()) return;  // the figures are not even requested
    const AsyncValue<VentasEstadisticasModel>& v = ventasEstadisticasProvider(scope_).value();
    // Loading is checked before error, so a reload after a failure shows "Cargando…" rather than
    // the old error.
    if (v.isLoading() || (!v.hasData() && !v.hasError())) {
        total_->setText(QStringLiteral("—"));
        cantidad_->setText(kCargando);
        app_theme::rol(cantidad_, "ventasEtiqueta");
        return;
    }
    if (v.hasError()) {
        total_->setText(QStringLiteral("—"));
        cantidad_->setText(v.errorText());
        app_theme::rol(cantidad_, "ventasError");
        return;
    }
    const VentaResumenPeriodo& hoy = v.value().hoy;
    total_->setText(pesosDeCentavos(hoy.total));
    cantidad_->setText(resumen::cantidadDeVentas(hoy.cantidad));
    app_theme::rol(cantidad_, "ventasEtiqueta");
    // One grid row per renglon: the name in column 0 and the amount right-aligned in column 1.
    // With cash 1500 and card 0, only the cash row appears.
    int fila = 0;
    for (const resumen::Renglon& r : resumen::desglose(hoy)) {
        auto* nombre = etiqueta(r.etiqueta, panelVentas_, "ventasEtiqueta");
        auto* monto = etiqueta(pesosDeCentavos(r.monto), panelVentas_, "ventasMonto");
        nombre->setObjectName(QStringLiteral("desgloseEtiqueta"));
        monto->setObjectName(QStringLiteral("desgloseMonto"));
        desglose_->addWidget(nombre, fila, 0);
        desglose_->addWidget(monto, fila, 1, Qt::AlignRight);
        ++fila;
    }
    // The empty third column takes all spare width, keeping the two filled columns packed to the
    // left.
    desglose_->setColumnStretch(2, 1);
}

QList<QPair<QString, QString>> ResumenDelDia::desgloseVisible() const
{
    QList<QPair<QString, QString>> out;
    // QGridLayout's rowCount does not shrink when items are removed, so rows emptied by
    // vaciarLayout are skipped by the null checks.
    for (int f = 0; f < desglose_->rowCount(); ++f) {
        QLayoutItem* a = desglose_->itemAtPosition(f, 0);
        QLayoutItem* b = desglose_->itemAtPosition(f, 1);
        if (!a || !b) continue;
        out.append(qMakePair(static_cast<QLabel*>(a->widget())->text(), static_cast<QLabel*>(b->widget())->text()));
    }
    return out;
}

// The lock shows as open and green only when the state has loaded without error and holds a cash
// model. Loading, failure and a closed cash all show a grey closed lock.
void ResumenDelDia::mostrarCaja()
{
    const EstadoCaja& estado = cajaControllerProvider(scope_).estado();
    const resumen::Tarjeta t = resumen::tarjetaCaja(estado);
    const bool abierta = !t.cargando && !t.error && estado.hasData() && estado.value().has_value();
    const QColor color = abierta ? colores::kExito : colores::kIconoApagado;
    caja_->mostrar(t, candado(abierta, color));
}

void ResumenDelDia::mostrarSocios()
{
    // The icon colour follows the card's tone: danger when some quota has expired, alert when some
    // are about to.
    const resumen::Tarjeta t = resumen::tarjetaSocios(vencimientos_->value());
    socios_->mostrar(t, icono(Icono::Personas, colorDeTono(t.tono), 28));
}

// Passing std::nullopt hides the notices card. An empty list shows it, reading "Stock en orden"
// and "Sin otros avisos".
void ResumenDelDia::setAvisos(std::optional<QList<resumen::Aviso>> avisos)
{
    listaAvisos_ = std::move(avisos);
    mostrarAvisos();
}

void ResumenDelDia::mostrarAvisos()
{
    avisos_->setVisible(listaAvisos_.has_value());
    // While hidden, the halves are still filled from an empty list.
    const QList<resumen::Aviso> lista = listaAvisos_.value_or(QList<resumen::Aviso>());
    const resumen::Tarjeta s = resumen::mitadStock(lista);
    const resumen::Tarjeta o = resumen::mitadOtrosAvisos(lista);
    stock_->mostrar(s, icono(Icono::Caja3D, colorDeTono(s.tono), 28));
    otros_->mostrar(o, icono(Icono::Campana, colorDeTono(o.tono), 28));
    // The card's border follows the stock half.
    avisos_->setProperty("borde", s.borde);
    // With no border the tone name is empty, which clears the tone on the whole card.
    app_theme::tono(avisos_, s.borde ? resumen::nombreDeTono(s.tono) : "");
    app_theme::rol(avisos_, "tarjetaAvisos");
}

// A call made while another is running returns at once, without emitting refrescoTerminado.
QCoro::Task<void> ResumenDelDia::refrescar()
{
    if (refrescando_) co_return;
    refrescando_ = true;
    // vida_ dies with the widget. If the widget is destroyed during the await, the expired weak
    // pointer stops the coroutine before it touches any member.
    std::weak_ptr<int> vive = vida_;
    // The figures are only invalidated, not awaited. Completion depends on the cash reload alone.
    if (consultaVentas()) ventasEstadisticasProvider(scope_).invalidate();
    // The notifications join here when the home reads them.
    CajaController& caja = cajaControllerProvider(scope_);
    co_await caja.refresh();
    if (vive.expired()) co_return;
    // The flag is cleared before the signal, so listeners see refrescando() as false.
    refrescando_ = false;
    Q_EMIT refrescoTerminado();
}

void ResumenDelDia::abrir(int seccion)
{
    Q_EMIT abrirSeccion(AppSection(seccion));
}

void ResumenDelDia::setAncho(bool ancho)
{
    // Repeated calls with the same width class do not redo the layout.
    if (ancho == ancho_) return;
    ancho_ = ancho;
    acomodar();
}

// Wide: a 30 px greeting, the sales and card rows side by side, and a 120 px new-sale button.
// Narrow: 24 px, stacked rows, and 72 px.
void ResumenDelDia::acomodar()
{
    QFont f = saludo_->font();
    f.setBold(true);
    f.setPixelSize(ancho_ ? 30 : 24);
    saludo_->setFont(f);
    filaVentas_->setDirection(ancho_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    filaTarjetas_->setDirection(ancho_ ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    nuevaVenta_->setMinimumHeight(ancho_ ? 120 : 72);
    // The date beside the greeting, or below it when both do not fit.
    const int necesario = saludo_->sizeHint().width() + filaSaludo_->spacing() + fecha_->sizeHint().width();
    filaSaludo_->setDirection(necesario <= width() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void ResumenDelDia::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Needed on every resize because the greeting row's direction depends on width(), not only on
    // ancho_.
    acomodar();
}
