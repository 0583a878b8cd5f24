#include "screens/articulos/articulo_detail_screen.h"

#include "core/formato.h"
#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/offline/local_rows.h"
#include "core/widgets/control_actualizar.h"
#include "core/state/app_scope.h"
#include "core/widgets/progress_ring.h"
#include "core/theme/app_theme.h"
#include "core/widgets/imagen_redondeada.h"
#include "providers/articulos_providers.h"
#include "screens/articulos/articulo_form_screen.h"
#include "screens/articulos/widgets/articulo_list_item.h"
#include "screens/articulos/widgets/articulos_iconos.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
enum Pagina { kCargando, kError, kContenido };

QLabel* linea(const QString& texto, const QString& nombre, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
}  // namespace

ArticuloDetailScreen::ArticuloDetailScreen(AppScope& scope, QString articuloId, QWidget* parent)
    : ArticuloDetailScreen(scope, std::move(articuloId), new QWidget, parent)
{
}

ArticuloDetailScreen::ArticuloDetailScreen(AppScope& scope, QString articuloId, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Detalle del artículo"), body, AppSection::articulos, parent), scope_(scope),
      id_(std::move(articuloId)), provider_(articuloDetailProvider(scope, id_))
{
    setObjectName(QStringLiteral("articuloDetailScreen"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    estados_ = new QStackedWidget(body);
    col->addWidget(estados_);

    auto* cargando = new QWidget;
    auto* cl = new QVBoxLayout(cargando);
    cl->setContentsMargins(16, 24, 16, 16);
    cl->addWidget(new ProgressRing(36, 3.5, colores::kAzul), 0, Qt::AlignHCenter | Qt::AlignTop);
    cl->addStretch(1);
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("errorDetalle"));
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    error_->setContentsMargins(16, 24, 16, 16);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    contenido_ = new QWidget;
    contenido_->setObjectName(QStringLiteral("paginaClara"));
    auto* cc = new QVBoxLayout(contenido_);
    cc->setContentsMargins(24, 20, 24, 96);
    cc->setSpacing(10);
    imagen_ = new QLabel(contenido_);
    imagen_->setObjectName(QStringLiteral("imagenArticulo"));
    imagen_->setFixedHeight(160);
    imagen_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    imagen_->hide();
    cc->addWidget(imagen_);
    lineas_ = new QVBoxLayout;
    lineas_->setSpacing(8);
    cc->addLayout(lineas_);
    cc->addStretch(1);
    scroll->setWidget(contenido_);

    estados_->insertWidget(kCargando, cargando);
    estados_->insertWidget(kError, error_);
    estados_->insertWidget(kContenido, scroll);

    editar_ = new QToolButton(this);
    editar_->setObjectName(QStringLiteral("editarArticulo"));
    editar_->setToolTip(QStringLiteral("Editar"));
    editar_->setAccessibleName(QStringLiteral("Editar"));
    editar_->setIcon(iconoArticulo(IconoArticulo::Lapiz, Qt::white));
    editar_->setIconSize(QSize(22, 22));
    editar_->setEnabled(false);
    connect(editar_, &QToolButton::clicked, this, &ArticuloDetailScreen::editar);
    addAction(editar_);

    // The stock adjustment arrives with the stock screens.
    ajustar_ = new QPushButton(QStringLiteral("Ajustar stock"));
    ajustar_->setObjectName(QStringLiteral("ajustarStock"));
    ajustar_->setAccessibleName(QStringLiteral("Ajustar stock"));
    ajustar_->setEnabled(false);
    app_theme::rol(ajustar_, "accionAcento");
    setFloatingButton(ajustar_);

    AsyncProvider<ArticuloModel>* provider = &provider_;
    mantenerAlDia(*this, scope, {LocalArticulo::kTabla}, [provider] {
        if (!provider->value().isLoading()) provider->invalidate();
    });

    connect(&provider_, &ProviderBase::changed, this, &ArticuloDetailScreen::mostrarEstado);
    connect(&scope.get<SesionShell>(), &SesionShell::cambio, this, &ArticuloDetailScreen::actualizarPermisos);
    actualizarPermisos();
    mostrarEstado();
}

void ArticuloDetailScreen::actualizarPermisos()
{
    const auto user = scope_.get<SesionShell>().usuario();
    const bool puede = user && user->hasPermission(permisos::kModificarArticulos);
    editar_->setVisible(puede);
    ajustar_->setVisible(puede);
}

void ArticuloDetailScreen::mostrarEstado()
{
    const auto& v = provider_.value();
    editar_->setEnabled(v.hasData() && !v.hasError() && !v.isLoading());
    if (v.hasError()) {
        error_->setText(QStringLiteral("Error: ") + v.errorText());
        estados_->setCurrentIndex(kError);
    } else if (v.hasData()) {
        mostrarArticulo(v.value());
        estados_->setCurrentIndex(kContenido);
    } else {
        estados_->setCurrentIndex(kCargando);
    }
}

void ArticuloDetailScreen::mostrarArticulo(const ArticuloModel& a)
{
    while (QLayoutItem* item = lineas_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* titulo = linea(a.descripcion, QStringLiteral("encabezado"), contenido_);
    lineas_->addWidget(titulo);
    lineas_->addWidget(linea(QStringLiteral("Stock actual: ")
                                 + (a.stockActual ? QString::number(*a.stockActual) : QStringLiteral("-")),
                             QStringLiteral("stockActual"), contenido_));
    lineas_->addWidget(linea(QStringLiteral("Precio de costo: ") + pesosPlano(a.precioCosto),
                             QStringLiteral("precioCosto"), contenido_));
    lineas_->addWidget(linea(QStringLiteral("Precio de venta: ") + pesosPlano(a.precioVenta),
                             QStringLiteral("precioVenta"), contenido_));
    if (a.promocionVigente) {
        auto* l = linea(QStringLiteral("Precio promocional vigente: ")
                            + pesosPlano(a.precioPromocional.value_or(a.precioVenta)),
                        QStringLiteral("promocion"), contenido_);
        app_theme::rol(l, "exito");
        lineas_->addWidget(l);
    } else if (a.precioPromocional) {
        QString t = QStringLiteral("Promoción programada: ") + pesosPlano(*a.precioPromocional);
        if (a.promocionDesde) t += QStringLiteral(" desde ") + fechaCorta(a.promocionDesde->date());
        if (a.promocionHasta) t += QStringLiteral(" hasta ") + fechaCorta(a.promocionHasta->date());
        auto* l = linea(t, QStringLiteral("promocion"), contenido_);
        app_theme::rol(l, "tenue");
        lineas_->addWidget(l);
    }
    if (a.marca) lineas_->addWidget(linea(QStringLiteral("Marca: ") + *a.marca, QStringLiteral("marca"), contenido_));
    if (a.rubro) lineas_->addWidget(linea(QStringLiteral("Rubro: ") + *a.rubro, QStringLiteral("rubro"), contenido_));
    if (a.codigoBarras)
        lineas_->addWidget(
            linea(QStringLiteral("Código de barras: ") + *a.codigoBarras, QStringLiteral("codigoBarras"), contenido_));

    const QString url = a.imagenUrl.value_or(QString()).trimmed();
    if (url != imagenUrl_) {
        imagenUrl_ = url;
        imagen_->hide();
        imagen_->clear();
        if (!url.isEmpty()) cargarImagen(url);
    }
}

QCoro::Task<> ArticuloDetailScreen::cargarImagen(QString url)
{
    QPointer<ArticuloDetailScreen> self(this);
    const QUrl direccion(url);
    const std::optional<QByteArray> bytes = co_await descargas_.simple(direccion);
    if (!self || imagenUrl_ != url || !bytes) co_return;  // nothing is shown
    const std::optional<QPixmap> imagen = imagenRedondeada(*bytes, 0, 160, 12);
    if (!imagen) co_return;
    imagen_->setPixmap(*imagen);
    imagen_->show();
}

void ArticuloDetailScreen::editar()
{
    const auto& v = provider_.value();
    if (!v.hasData()) return;
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this)) return;
    nav->push(new ArticuloFormScreen(scope_, v.value()));
}
