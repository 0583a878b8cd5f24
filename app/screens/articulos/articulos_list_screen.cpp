#include "screens/articulos/articulos_list_screen.h"

#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/offline/local_rows.h"
#include "core/state/app_scope.h"
#include "core/tareas/lanzar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/lista_tarjetas.h"
#include "core/theme/app_theme.h"
#include "providers/articulos_providers.h"
#include "screens/articulos/articulo_detail_screen.h"
#include "screens/articulos/articulo_form_screen.h"
#include "screens/articulos/widgets/articulo_list_item.h"
#include "screens/articulos/widgets/articulos_iconos.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
enum Pagina { kCargando, kError, kVacio, kLista };
}

ArticulosListScreen::ArticulosListScreen(AppScope& scope, QWidget* parent)
    : ArticulosListScreen(scope, new QWidget, parent)
{
}

ArticulosListScreen::ArticulosListScreen(AppScope& scope, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Artículos"), body, AppSection::articulos, parent), scope_(scope),
      provider_(articulosListProvider(scope))
{
    setObjectName(QStringLiteral("articulosListScreen"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    buscador_ = new QLineEdit(body);
    buscador_->setObjectName(QStringLiteral("buscarArticulos"));
    buscador_->setPlaceholderText(QStringLiteral("Buscar por descripción o código..."));
    buscador_->setAccessibleName(QStringLiteral("Buscar por descripción o código..."));
    buscador_->addAction(iconoArticulo(IconoArticulo::Lupa, colores::kTextoSecundario, 18), QLineEdit::LeadingPosition);
    buscador_->setClearButtonEnabled(true);
    if (const auto& s = articuloFiltersProvider(scope).value().search) buscador_->setText(*s);
    connect(buscador_, &QLineEdit::textChanged, this,
            [&scope](const QString& t) { articuloFiltersProvider(scope).setSearch(t); });
    col->addWidget(buscador_);

    estados_ = new QStackedWidget(body);
    cargando_ = new ProgressRing(36, 3.5, colores::kAzul);
    auto* cargandoPagina = new QWidget;
    auto* cl = new QVBoxLayout(cargandoPagina);
    cl->addWidget(cargando_, 0, Qt::AlignHCenter | Qt::AlignTop);
    cl->addStretch(1);
    cargando_->setObjectName(QStringLiteral("cargandoArticulos"));
    error_ = new QLabel;
    error_->setObjectName(QStringLiteral("errorArticulos"));
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    vacio_ = new QLabel(QStringLiteral("No se encontraron artículos"));
    vacio_->setObjectName(QStringLiteral("sinArticulos"));
    vacio_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    modelo_ = new ArticulosListModel(this);
    lista_ = listaDeTarjetas(modelo_, QStringLiteral("listaArticulos"), QStringLiteral("Artículos"));
    lista_->setItemDelegate(new ArticuloListItem(lista_));
    connect(lista_, &QListView::activated, this, &ArticulosListScreen::abrirDetalle);
    connect(modelo_, &ArticulosListModel::masPedidas, this, [this] { lanzar(this, traerMas()); });
    connect(lista_, &QListView::clicked, this, &ArticulosListScreen::abrirDetalle);

    estados_->insertWidget(kCargando, cargandoPagina);
    estados_->insertWidget(kError, error_);
    estados_->insertWidget(kVacio, vacio_);
    estados_->insertWidget(kLista, lista_);
    col->addWidget(estados_, 1);

    bajarALaLista(buscador_, lista_);
    // Reload (the desktop form of pulling the list down), on every visit and
    // after a pull that changed the catalogue.
    ArticulosListProvider* provider = &provider_;
    mantenerAlDia(*this, scope, {LocalArticulo::kTabla}, [provider] {
        if (!provider->value().isLoading()) provider->invalidate();
    });

    menu_ = new QToolButton(this);
    menu_->setObjectName(QStringLiteral("menuArticulos"));
    menu_->setToolTip(QStringLiteral("Más opciones"));
    menu_->setAccessibleName(QStringLiteral("Más opciones"));
    menu_->setIcon(iconoArticulo(IconoArticulo::Menu, Qt::white));
    menu_->setIconSize(QSize(22, 22));
    menu_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menu_);
    // Bulk prices, export and import arrive with their own screens.
    for (const QString& t : {QStringLiteral("Actualizar precios masivo"), QStringLiteral("Exportar a CSV"),
                             QStringLiteral("Importar desde CSV")}) {
        QAction* a = menu->addAction(t);
        a->setEnabled(false);
    }
    menu_->setMenu(menu);
    addAction(menu_);

    agregar_ = new QToolButton;
    agregar_->setObjectName(QStringLiteral("agregarArticulo"));
    agregar_->setToolTip(QStringLiteral("Nuevo artículo"));
    agregar_->setAccessibleName(QStringLiteral("Nuevo artículo"));
    agregar_->setIcon(iconoArticulo(IconoArticulo::Mas, Qt::white, 28));
    agregar_->setIconSize(QSize(28, 28));
    agregar_->setFixedSize(56, 56);
    app_theme::rol(agregar_, "flotante");
    connect(agregar_, &QToolButton::clicked, this, &ArticulosListScreen::nuevoArticulo);
    setFloatingButton(agregar_);

    setTabOrder(buscador_, lista_);
    setFocusProxy(buscador_);

    connect(&provider_, &ProviderBase::changed, this, &ArticulosListScreen::mostrarEstado);
    connect(&scope.get<SesionShell>(), &SesionShell::cambio, this, &ArticulosListScreen::actualizarPermisos);
    actualizarPermisos();
    mostrarEstado();
}

void ArticulosListScreen::actualizarPermisos()
{
    const auto user = scope_.get<SesionShell>().usuario();
    const bool puede = user && user->hasPermission(permisos::kModificarArticulos);
    menu_->setVisible(puede);
    agregar_->setVisible(puede);
}

void ArticulosListScreen::mostrarEstado()
{
    const auto& v = provider_.value();
    // While the next answer loads, the rows on screen stay as they are.
    if (v.isLoading() && v.hasData() && estados_->currentIndex() != kCargando) return;
    if (v.hasData() && !v.hasError()) {
        ++respuesta_;
        modelo_->setArticulos(v.value().data);
        // A settled answer is the one of the current search text (the
        // provider keeps only the newest); more of it follow on scrolling.
        if (!v.isLoading()) {
            busquedaMostrada_ = articuloFiltersProvider(scope_).value().search;
            modelo_->setHayMas(quedanEnElEspejo(v.value()));
        }
        estados_->setCurrentIndex(v.value().data.isEmpty() ? kVacio : kLista);
        return;
    }
    if (v.hasError()) {
        error_->setText(QStringLiteral("Error: ") + v.errorText());
        estados_->setCurrentIndex(kError);
        return;
    }
    estados_->setCurrentIndex(kCargando);
}

QCoro::Task<> ArticulosListScreen::traerMas()
{
    const quint64 respuesta = respuesta_;
    const std::optional<QString> search = busquedaMostrada_;
    const int desde = modelo_->rowCount();
    ArticulosRepository& repo = scope_.get<ArticulosRepository>();
    QPointer<ArticulosListScreen> self(this);
    ArticulosPage page;
    try {
        page = co_await repo.listarOffline(search, desde, ArticulosRepository::kTramoOffline);
    } catch (...) {
        // The rows shown stay; the next scroll to the end asks again.
        if (self && respuesta == respuesta_) modelo_->setHayMas(true);
        throw;
    }
    if (!self || respuesta != respuesta_) co_return;
    modelo_->agregarArticulos(page.data);
    modelo_->setHayMas(quedanEnElEspejo(page));
}

void ArticulosListScreen::abrirDetalle(const QModelIndex& index)
{
    if (!index.isValid()) return;
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this)) return;
    nav->push(new ArticuloDetailScreen(scope_, index.data(ArticulosListModel::ArticuloRole).toString()));
}

void ArticulosListScreen::nuevoArticulo()
{
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this)) return;
    nav->push(new ArticuloFormScreen(scope_));
}
