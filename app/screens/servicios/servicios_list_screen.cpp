/*
 * Builds the services list screen. A stacked widget switches between a loading ring, an error
 * message, an empty-state message and the card list, and mostrarEstado picks the page each time
 * the services provider emits changed. The list model takes the provider's rows and the
 * ServicioListItem delegate draws them. A click or activation on a row, or the floating "+"
 * button, pushes a ServicioFormScreen, but only for a user with a role and only while this screen
 * is on top of the navigator. The provider is reset last, after every connection is made, so its
 * first result reaches mostrarEstado.
 */
#include "screens/servicios/servicios_list_screen.h"

#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/lista_tarjetas.h"
#include "core/widgets/iconos.h"
#include "core/widgets/progress_ring.h"
#include "providers/servicios_providers.h"
#include "screens/servicios/servicio_form_screen.h"
#include "screens/servicios/widgets/servicio_list_item.h"

#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Page indices. The insertWidget calls below use them in this order, so each index matches its
// page and setCurrentIndex can use them directly.
enum Pagina { kCargando, kError, kVacio, kLista };

// A wrapped plain-text label anchored top-centre for the error and empty pages; the object name
// lets each page be found by name.
QLabel* mensaje(const QString& texto, const QString& nombre)
{
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}
}  // namespace

// Delegates to the private constructor with a fresh body widget, so the body exists before
// AppScaffold receives it and can be laid out afterwards.
ServiciosListScreen::ServiciosListScreen(AppScope& scope, QWidget* parent)
    : ServiciosListScreen(scope, new QWidget, parent)
{
}

ServiciosListScreen::ServiciosListScreen(AppScope& scope, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Servicios"), body, AppSection::servicios, parent), scope_(scope),
      provider_(serviciosTodosProvider(scope))
{
    setObjectName(QStringLiteral("serviciosListScreen"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);

    estados_ = new QStackedWidget(body);
    auto* cargando = new QWidget;
    cargando->setObjectName(QStringLiteral("cargandoServicios"));
    auto* cl = new QVBoxLayout(cargando);
    cl->addWidget(new ProgressRing(36, 3.5, colores::kAzul), 0, Qt::AlignHCenter | Qt::AlignTop);
    cl->addStretch(1);

    // Parented to the screen, so Qt deletes the model together with the screen.
    modelo_ = new ServiciosListModel(this);
    lista_ = listaDeTarjetas(modelo_, QStringLiteral("listaServicios"), QStringLiteral("Servicios"));
    lista_->setItemDelegate(new ServicioListItem(lista_));
    // Both signals go to abrir. Where a single click also emits activated, the first push makes
    // this screen no longer the top, so the second call stops at the isTop check and only one form
    // opens.
    connect(lista_, &QListView::activated, this, &ServiciosListScreen::abrir);
    connect(lista_, &QListView::clicked, this, &ServiciosListScreen::abrir);

    estados_->insertWidget(kCargando, cargando);
    estados_->insertWidget(
        kError, mensaje(QStringLiteral("No pudimos cargar los servicios."), QStringLiteral("errorServicios")));
    estados_->insertWidget(kVacio,
                           mensaje(QStringLiteral("Todavía no cargaste servicios. Por ejemplo: Pilates, Musculación."),
                                   QStringLiteral("sinServicios")));
    estados_->insertWidget(kLista, lista_);
    col->addWidget(estados_, 1);

    // Invalidating the provider starts a reload; the result comes back through changed and
    // mostrarEstado.
    controlActualizar(*this, [this] { provider_.invalidate(); });

    nuevo_ = new QToolButton;
    nuevo_->setObjectName(QStringLiteral("nuevoServicio"));
    nuevo_->setToolTip(QStringLiteral("Nuevo servicio"));
    nuevo_->setAccessibleName(QStringLiteral("Nuevo servicio"));
    nuevo_->setIcon(icono(Icono::Mas, Qt::white, 28));
    nuevo_->setIconSize(QSize(28, 28));
    nuevo_->setFixedSize(56, 56);
    app_theme::rol(nuevo_, "flotante");
    connect(nuevo_, &QToolButton::clicked, this, &ServiciosListScreen::nuevoServicio);
    setFloatingButton(nuevo_);

    setFocusProxy(lista_);
    connect(&provider_, &ProviderBase::changed, this, &ServiciosListScreen::mostrarEstado);
    connect(&scope.get<SesionShell>(), &SesionShell::cambio, this, &ServiciosListScreen::actualizarPermisos);
    // Runs once here so the button matches the current session before any cambio signal arrives.
    actualizarPermisos();
    // Every opening shows fresh rows, never those of an earlier sign-in.
    provider_.reiniciar();
}

// The owner test used throughout: there must be a signed-in user with hasRole(); with no user it
// returns false.
bool ServiciosListScreen::esDueno() const
{
    const auto u = scope_.get<SesionShell>().usuario();
    return u && u->hasRole();
}

void ServiciosListScreen::actualizarPermisos()
{
    nuevo_->setVisible(esDueno());
}

void ServiciosListScreen::mostrarEstado()
{
    const auto& v = provider_.value();
    // During a reload that still has old rows, the current page is kept, so the list does not
    // flash to the ring. The exception is when the ring is already showing: control falls through
    // and the data is shown.
    if (v.isLoading() && v.hasData() && estados_->currentIndex() != kCargando) return;
    // Data without an error fills the model. For example, 0 services shows the empty page and 3
    // shows the list. Data that carries an error goes to the error page instead.
    if (v.hasData() && !v.hasError()) {
        modelo_->setServicios(v.value());
        estados_->setCurrentIndex(v.value().isEmpty() ? kVacio : kLista);
        return;
    }
    // With no data, an error shows the error page; otherwise the loading ring stays.
    estados_->setCurrentIndex(v.hasError() ? kError : kCargando);
}

void ServiciosListScreen::abrir(const QModelIndex& index)
{
    // The row is checked against the model's current list because a reset can shrink it after the
    // click. Non-owners get no action.
    if (!index.isValid() || !esDueno() || index.row() >= modelo_->servicios().size()) return;
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this)) return;
    nav->push(new ServicioFormScreen(scope_, modelo_->servicios().at(index.row())));
}

void ServiciosListScreen::nuevoServicio()
{
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this) || !esDueno()) return;
    // std::nullopt opens the form for a new service rather than an existing one.
    nav->push(new ServicioFormScreen(scope_, std::nullopt));
}
