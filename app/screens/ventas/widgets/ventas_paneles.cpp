#include "screens/ventas/widgets/ventas_paneles.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/vaciar_layout.h"
#include "core/widgets/iconos_estado.h"
#include "core/widgets/progress_ring.h"
#include "providers/ventas_providers.h"
#include "screens/clientes/clientes_formato.h"
#include "screens/compartido/venta_historial_item.h"
#include "screens/ventas/point_cobros_screen.h"
#include "screens/ventas/venta_detail_screen.h"
#include "screens/ventas/widgets/tendencia_ventas.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* texto(const QString& t, QWidget* parent, const QString& nombre = {}, const char* rol = nullptr)
{
    auto* l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    if (rol) app_theme::rol(l, rol);
    return l;
}

QPushButton* chip(const QString& etiqueta, const QString& nombre, QWidget* parent)
{
    auto* b = new QPushButton(etiqueta, parent);
    b->setObjectName(nombre);
    b->setAccessibleName(etiqueta);
    b->setAutoDefault(false);
    b->setCheckable(true);
    b->setCursor(Qt::PointingHandCursor);
    app_theme::rol(b, "chip");
    return b;
}

// A stack of three views: the progress indicator, a message and the content.
QStackedWidget* vistasCon(QWidget* parent, const QString& nombre, QLabel* mensaje, QWidget* contenido)
{
    auto* vistas = new QStackedWidget(parent);
    auto* cargando = new QWidget;
    auto* cl = new QVBoxLayout(cargando);
    auto* anillo = new ProgressRing(32, 3, colores::kAzul, cargando);
    anillo->setObjectName(nombre + QStringLiteral("Cargando"));
    anillo->setAccessibleName(QStringLiteral("Cargando"));
    cl->addStretch(1);
    cl->addWidget(anillo, 0, Qt::AlignHCenter);
    cl->addStretch(1);
    vistas->addWidget(cargando);
    auto* mensajeVista = new QWidget;
    auto* ml = new QVBoxLayout(mensajeVista);
    if (mensaje) {
        mensaje->setParent(mensajeVista);
        mensaje->setWordWrap(true);
        mensaje->setAlignment(Qt::AlignCenter);
        ml->addStretch(1);
        ml->addWidget(mensaje);
        ml->addStretch(1);
    }
    vistas->addWidget(mensajeVista);
    vistas->addWidget(contenido);
    return vistas;
}

}  // namespace

// ---------------------------------------------------------------------------

PanelVentas::PanelVentas(const QString& titulo, const QString& nombre, QWidget* parent) : QFrame(parent)
{
    setObjectName(nombre);
    app_theme::rol(this, "panelVentas");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(16, 12, 16, 12);
    v->setSpacing(10);
    v->addWidget(texto(titulo, this, nombre + QStringLiteral("Titulo"), "tituloBloque"));
    contenido_ = new QVBoxLayout;
    contenido_->setSpacing(8);
    v->addLayout(contenido_, 1);
}

void PanelVentas::setAngosto(bool angosto)
{
    angosto_ = angosto;
    setProperty("angosto", angosto);
    style()->unpolish(this);
    style()->polish(this);
    layout()->setContentsMargins(angosto ? 0 : 16, 12, angosto ? 0 : 16, 12);
}

// ---------------------------------------------------------------------------

QList<EstadisticasVentasPanel::Fila> EstadisticasVentasPanel::desglose(const VentaResumenPeriodo& p)
{
    QList<Fila> filas{{QStringLiteral("Efectivo"), p.efectivo},
                      {QStringLiteral("Tarjeta"), p.tarjeta},
                      {QStringLiteral("Cta. cte."), p.cuentaCorriente}};
    if (p.transferencia > 0) filas.append({QStringLiteral("Transferencia"), p.transferencia});
    if (p.mercadoPagoDirecto > 0) filas.append({QStringLiteral("Mercado Pago"), p.mercadoPagoDirecto});
    if (p.mercadoPago > 0) filas.append({QStringLiteral("Cobrado con Point"), p.mercadoPago});
    if (p.mercadoPagoSinRegistrar > 0)
        filas.append(
            {QStringLiteral("Point sin venta (%1)").arg(p.mercadoPagoSinRegistrarCantidad), p.mercadoPagoSinRegistrar});
    return filas;
}

EstadisticasVentasPanel::EstadisticasVentasPanel(AppScope& scope, QWidget* parent)
    : PanelVentas(QString::fromUtf8(kTitulo), QStringLiteral("panelEstadisticas"), parent), scope_(scope)
{
    tarjetas_ = new QWidget;
    tarjetas_->setObjectName(QStringLiteral("tarjetasPeriodo"));
    auto* grilla = new QGridLayout(tarjetas_);
    grilla->setContentsMargins(0, 0, 0, 0);
    grilla->setSpacing(10);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    app_theme::rol(scroll_, "transparente");
    scroll_->setWidget(tarjetas_);
    vistas_ = vistasCon(this, QStringLiteral("estadisticas"), nullptr, scroll_);
    contenido_->addWidget(vistas_, 1);
    connect(&ventasEstadisticasProvider(scope_), &ProviderBase::changed, this, &EstadisticasVentasPanel::mostrar);
    mostrar();
}

QWidget* EstadisticasVentasPanel::tarjeta(const QString& titulo, const QString& nombre,
                                          const VentaResumenPeriodo& periodo)
{
    auto* card = new QFrame(tarjetas_);
    card->setObjectName(nombre);
    app_theme::rol(card, "tarjeta");
    auto* h = new QHBoxLayout(card);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(16);
    auto* izquierda = new QVBoxLayout;
    izquierda->setSpacing(2);
    izquierda->addWidget(texto(titulo, card, QStringLiteral("tituloPeriodo"), "negrita"));
    izquierda->addWidget(texto(pesosPlano(periodo.total), card, QStringLiteral("totalPeriodo"), "cifra"));
    izquierda->addWidget(
        texto(clientes_ui::cantidadVentas(periodo.cantidad), card, QStringLiteral("cantidadPeriodo"), "secundario"));
    izquierda->addStretch(1);
    h->addLayout(izquierda);
    auto* derecha = new QGridLayout;
    derecha->setHorizontalSpacing(10);
    derecha->setVerticalSpacing(2);
    const QList<Fila> filas = desglose(periodo);
    for (int i = 0; i < filas.size(); ++i) {
        derecha->addWidget(texto(filas[i].etiqueta, card, QStringLiteral("desgloseEtiqueta%1").arg(i), "secundario"), i,
                           0);
        QLabel* monto = texto(pesosPlano(filas[i].monto), card, QStringLiteral("desgloseMonto%1").arg(i));
        monto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        derecha->addWidget(monto, i, 1);
    }
    derecha->setRowStretch(int(filas.size()), 1);
    h->addLayout(derecha, 1);
    QStringList accesible{titulo, pesosPlano(periodo.total), clientes_ui::cantidadVentas(periodo.cantidad)};
    for (const Fila& f : filas) accesible << f.etiqueta + QStringLiteral(" ") + pesosPlano(f.monto);
    card->setAccessibleName(accesible.join(QStringLiteral(", ")));
    return card;
}

void EstadisticasVentasPanel::mostrar()
{
    const auto& v = ventasEstadisticasProvider(scope_).value();
    if (v.hasError()) {
        // A failed load shows nothing.
        vistas_->setCurrentIndex(1);
        return;
    }
    if (!v.hasData()) {
        vistas_->setCurrentIndex(0);
        return;
    }
    auto* grilla = static_cast<QGridLayout*>(tarjetas_->layout());
    vaciarLayout(grilla);
    const VentasEstadisticasModel& e = v.value();
    const QList<QWidget*> tarjetas{tarjeta(QStringLiteral("Hoy"), QStringLiteral("periodoHoy"), e.hoy),
                                   tarjeta(QStringLiteral("Esta semana"), QStringLiteral("periodoSemana"), e.semana),
                                   tarjeta(QStringLiteral("Este mes"), QStringLiteral("periodoMes"), e.mes),
                                   tarjeta(QString::fromUtf8("Este año"), QStringLiteral("periodoAnio"), e.anio)};
    for (int i = 0; i < tarjetas.size(); ++i) grilla->addWidget(tarjetas[i], i / columnas_, i % columnas_);
    vistas_->setCurrentIndex(2);
    ajustarAlto();
}

void EstadisticasVentasPanel::resizeEvent(QResizeEvent* e)
{
    PanelVentas::resizeEvent(e);
    const int columnas = e->size().width() >= 720 ? 2 : 1;
    if (columnas == columnas_) return;
    columnas_ = columnas;
    mostrar();
}

void EstadisticasVentasPanel::setAngosto(bool angosto)
{
    PanelVentas::setAngosto(angosto);
    ajustarAlto();
}

void EstadisticasVentasPanel::ajustarAlto()
{
    scroll_->setMinimumHeight(angosto() ? tarjetas_->sizeHint().height() : 0);
}

// ---------------------------------------------------------------------------

QList<ProductosMasVendidosPanel::Periodo> ProductosMasVendidosPanel::periodos()
{
    return {{QStringLiteral("Hoy"), QStringLiteral("dia")},
            {QStringLiteral("Este mes"), QStringLiteral("mes")},
            {QString::fromUtf8("Este año"), QStringLiteral("anio")}};
}

ProductosMasVendidosPanel::ProductosMasVendidosPanel(AppScope& scope, QWidget* parent)
    : PanelVentas(QString::fromUtf8(kTitulo), QStringLiteral("panelRanking"), parent), scope_(scope)
{
    auto* filaChips = new QHBoxLayout;
    filaChips->setSpacing(8);
    chips_ = new QButtonGroup(this);
    chips_->setExclusive(true);
    const QList<Periodo> todos = periodos();
    const QString actual = productoRankingPeriodoProvider(scope_).value();
    for (int i = 0; i < todos.size(); ++i) {
        QPushButton* c = chip(todos[i].etiqueta, QStringLiteral("periodo_") + todos[i].clave, this);
        c->setChecked(todos[i].clave == actual);
        chips_->addButton(c, i);
        filaChips->addWidget(c);
    }
    filaChips->addStretch(1);
    contenido_->addLayout(filaChips);
    connect(chips_, &QButtonGroup::idClicked, this,
            [this](int i) { productoRankingPeriodoProvider(scope_).setPeriodo(periodos().value(i).clave); });

    mensaje_ = texto(QString(), nullptr, QStringLiteral("mensajeRanking"), "secundario");
    filas_ = new QWidget;
    filas_->setObjectName(QStringLiteral("filasRanking"));
    auto* fl = new QVBoxLayout(filas_);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->setSpacing(6);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    app_theme::rol(scroll, "transparente");
    scroll->setWidget(filas_);
    vistas_ = vistasCon(this, QStringLiteral("ranking"), mensaje_, scroll);
    contenido_->addWidget(vistas_, 1);
    connect(&productosMasVendidosProvider(scope_), &ProviderBase::changed, this, &ProductosMasVendidosPanel::mostrar);
    connect(&productoRankingPeriodoProvider(scope_), &ProviderBase::changed, this, [this] {
        const QString p = productoRankingPeriodoProvider(scope_).value();
        const QList<Periodo> todos = periodos();
        for (int i = 0; i < todos.size(); ++i)
            if (todos[i].clave == p) chips_->button(i)->setChecked(true);
    });
    mostrar();
}

void ProductosMasVendidosPanel::mostrar()
{
    const auto& v = productosMasVendidosProvider(scope_).value();
    const QString periodo = productoRankingPeriodoProvider(scope_).value();
    if (!v.isLoading()) periodoMostrado_ = periodo;
    if (v.hasError() && !v.isLoading()) {
        mensaje_->setText(QString::fromUtf8(kError));
        app_theme::rol(mensaje_, "error");
        vistas_->setCurrentIndex(1);
        return;
    }
    // Loading: the rows stay only while they are of the chosen period.
    if (!v.hasData() || (v.isLoading() && periodoMostrado_ != periodo)) {
        vistas_->setCurrentIndex(0);
        return;
    }
    if (v.isLoading()) return;  // a reload of the same period: the rows stay until it answers
    QVBoxLayout* fl = static_cast<QVBoxLayout*>(filas_->layout());
    vaciarLayout(fl);
    const QList<ProductoMasVendidoModel>& productos = v.value();
    if (productos.isEmpty()) {
        mensaje_->setText(QString::fromUtf8(kVacio));
        app_theme::rol(mensaje_, "secundario");
        vistas_->setCurrentIndex(1);
        return;
    }
    for (int i = 0; i < productos.size(); ++i) {
        const ProductoMasVendidoModel& p = productos[i];
        auto* fila = new QWidget(filas_);
        fila->setObjectName(QStringLiteral("producto%1").arg(i));
        auto* h = new QHBoxLayout(fila);
        h->setContentsMargins(0, 2, 0, 2);
        h->setSpacing(10);
        QLabel* puesto = texto(QString::number(i + 1), fila, QStringLiteral("puesto"), "puesto");
        puesto->setFixedSize(26, 26);
        puesto->setAlignment(Qt::AlignCenter);
        h->addWidget(puesto);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(0);
        QLabel* descripcion = texto(p.descripcion, fila, QStringLiteral("descripcionProducto"), "negrita");
        descripcion->setWordWrap(true);
        textos->addWidget(descripcion);
        textos->addWidget(texto(QString::number(p.cantidadVendida) + QStringLiteral(" vendidos"), fila,
                                QStringLiteral("cantidadProducto"), "secundario"));
        h->addLayout(textos, 1);
        h->addWidget(texto(pesosPlano(p.totalVendido), fila, QStringLiteral("montoProducto"), "negrita"));
        fila->setAccessibleName(QStringLiteral("%1. %2, %3 vendidos, %4")
                                    .arg(i + 1)
                                    .arg(p.descripcion)
                                    .arg(p.cantidadVendida)
                                    .arg(pesosPlano(p.totalVendido)));
        fl->addWidget(fila);
    }
    fl->addStretch(1);
    vistas_->setCurrentIndex(2);
}

// ---------------------------------------------------------------------------

QList<OperacionesPanel::Filtro> OperacionesPanel::filtros()
{
    return {{QStringLiteral("Todas"), std::nullopt},
            {QStringLiteral("Completadas"), QStringLiteral("completada")},
            {QStringLiteral("Anuladas"), QStringLiteral("anulada")}};
}

OperacionesPanel::OperacionesPanel(AppScope& scope, QWidget* parent)
    : PanelVentas(QString::fromUtf8(kTitulo), QStringLiteral("panelOperaciones"), parent), scope_(scope)
{
    auto* filaChips = new QHBoxLayout;
    filaChips->setSpacing(8);
    chips_ = new QButtonGroup(this);
    chips_->setExclusive(true);
    const QList<Filtro> todos = filtros();
    const std::optional<QString> actual = ventaFiltroEstadoProvider(scope_).value();
    for (int i = 0; i < todos.size(); ++i) {
        QPushButton* c = chip(todos[i].etiqueta, QStringLiteral("estado_%1").arg(i), this);
        c->setChecked(todos[i].estado == actual);
        chips_->addButton(c, i);
        filaChips->addWidget(c);
    }
    filaChips->addStretch(1);
    auto* cobros = new QPushButton(QString::fromUtf8(PointCobrosScreen::kTitulo), this);
    cobros->setObjectName(QStringLiteral("cobrosConPoint"));
    cobros->setAccessibleName(cobros->text());
    cobros->setIcon(iconoEstado(IconoEstado::Terminal, colores::kAzul));
    cobros->setAutoDefault(false);
    cobros->setCursor(Qt::PointingHandCursor);
    app_theme::rol(cobros, "contorno");
    filaChips->addWidget(cobros);
    contenido_->addLayout(filaChips);
    connect(chips_, &QButtonGroup::idClicked, this,
            [this](int i) { ventaFiltroEstadoProvider(scope_).setFiltro(filtros().value(i).estado); });
    connect(cobros, &QPushButton::clicked, this, [this] {
        if (Navigator* nav = Navigator::of(this)) nav->push(new PointCobrosScreen(scope_));
    });

    mensaje_ = texto(QString(), nullptr, QStringLiteral("mensajeVentas"), "secundario");
    filas_ = new QWidget;
    filas_->setObjectName(QStringLiteral("listaVentas"));
    filas_->setAccessibleName(QString::fromUtf8(kTitulo));
    auto* fl = new QVBoxLayout(filas_);
    fl->setContentsMargins(0, 0, 4, 0);
    fl->setSpacing(6);
    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    app_theme::rol(scroll_, "transparente");
    scroll_->setWidget(filas_);
    vistas_ = vistasCon(this, QStringLiteral("ventas"), mensaje_, scroll_);
    contenido_->addWidget(vistas_, 1);
    connect(&ventasListProvider(scope_), &ProviderBase::changed, this, &OperacionesPanel::mostrar);
    connect(&ventaFiltroEstadoProvider(scope_), &ProviderBase::changed, this, [this] {
        const std::optional<QString> f = ventaFiltroEstadoProvider(scope_).value();
        const QList<Filtro> todos = filtros();
        for (int i = 0; i < todos.size(); ++i)
            if (todos[i].estado == f) chips_->button(i)->setChecked(true);
    });
    mostrar();
}

void OperacionesPanel::mostrar()
{
    const auto& v = ventasListProvider(scope_).value();
    const std::optional<QString> filtro = ventaFiltroEstadoProvider(scope_).value();
    if (!v.isLoading()) filtroMostrado_ = filtro;
    if (v.hasError() && !v.isLoading()) {
        mensaje_->setText(QString::fromUtf8(kError));
        app_theme::rol(mensaje_, "error");
        vistas_->setCurrentIndex(1);
        return;
    }
    if (!v.hasData() || (v.isLoading() && filtroMostrado_ != filtro)) {
        vistas_->setCurrentIndex(0);
        return;
    }
    if (v.isLoading()) return;  // a reload of the same filter: the rows stay until it answers
    QVBoxLayout* fl = static_cast<QVBoxLayout*>(filas_->layout());
    vaciarLayout(fl);
    if (v.value().data.isEmpty()) {
        mensaje_->setText(QString::fromUtf8(kVacio));
        app_theme::rol(mensaje_, "secundario");
        vistas_->setCurrentIndex(1);
        return;
    }
    for (const VentaModel& venta : v.value().data) {
        auto* fila = new VentaHistorialItem(venta, filas_);
        const QString id = venta.id;
        connect(fila, &QPushButton::clicked, this, [this, id] {
            if (Navigator* nav = Navigator::of(this)) nav->push(new VentaDetailScreen(scope_, id));
        });
        fl->addWidget(fila);
    }
    fl->addStretch(1);
    vistas_->setCurrentIndex(2);
}

// ---------------------------------------------------------------------------

TendenciaPanel::TendenciaPanel(AppScope& scope, QWidget* parent)
    : PanelVentas(QString::fromUtf8(kTitulo), QStringLiteral("panelTendencia"), parent), scope_(scope)
{
    error_ = texto(QString::fromUtf8(kError), nullptr, QStringLiteral("errorTendencia"), "error");
    auto* contenido = new QWidget;
    auto* cl = new QVBoxLayout(contenido);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->addStretch(1);
    tendencia_ = new TendenciaVentas(contenido);
    cl->addWidget(tendencia_);
    vistas_ = vistasCon(this, QStringLiteral("tendencia"), error_, contenido);
    contenido_->addWidget(vistas_, 1);
    connect(&ventasEstadisticasMensualesProvider(scope_), &ProviderBase::changed, this, &TendenciaPanel::mostrar);
    mostrar();
}

void TendenciaPanel::mostrar()
{
    const auto& v = ventasEstadisticasMensualesProvider(scope_).value();
    if (v.hasError() && !v.isLoading()) {
        vistas_->setCurrentIndex(1);
        return;
    }
    if (!v.hasData()) {
        vistas_->setCurrentIndex(0);
        return;
    }
    // An empty list shows nothing.
    tendencia_->setMeses(v.value());
    vistas_->setCurrentIndex(2);
}
