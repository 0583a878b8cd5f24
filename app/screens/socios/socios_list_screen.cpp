#include "screens/socios/socios_list_screen.h"

#include "core/navigation/navigator.h"
#include "core/navigation/permisos.h"
#include "core/navigation/sesion_shell.h"
#include "core/state/app_scope.h"
#include "core/tareas/busqueda_remota.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/lista_tarjetas.h"
#include "core/widgets/iconos.h"
#include "core/widgets/progress_ring.h"
#include "providers/socios_providers.h"
#include "screens/socios/socio_detail_screen.h"
#include "screens/socios/socio_form_screen.h"
#include "screens/socios/widgets/socio_list_item.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
enum Pagina { kCargando, kError, kVacio, kLista };
const QString kImportacionPendiente = QStringLiteral("Llega con la importación y exportación de socios");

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

SociosListScreen::SociosListScreen(AppScope& scope, QWidget* parent) : SociosListScreen(scope, new QWidget, parent) {}

SociosListScreen::SociosListScreen(AppScope& scope, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Socios"), body, AppSection::clientes, parent), scope_(scope),
      provider_(sociosListProvider(scope))
{
    setObjectName(QStringLiteral("sociosListScreen"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    buscador_ = new QLineEdit(body);
    buscador_->setObjectName(QStringLiteral("buscarSocios"));
    buscador_->setPlaceholderText(QStringLiteral("Buscar por nombre o DNI..."));
    buscador_->setAccessibleName(buscador_->placeholderText());
    buscador_->addAction(icono(Icono::Lupa, colores::kTextoSecundario, 18), QLineEdit::LeadingPosition);
    buscador_->setClearButtonEnabled(true);
    buscador_->setText(socioBusquedaProvider(scope).value());
    col->addWidget(buscador_);

    // Each keystroke restarts the wait; the text is stored (and the list
    // reloads) once it rests. The timer goes with the screen.
    busqueda_ = new BusquedaRemota(this, kEsperaBusquedaMs);
    connect(buscador_, &QLineEdit::textChanged, busqueda_, &BusquedaRemota::programar);
    connect(buscador_, &QLineEdit::returnPressed, busqueda_, &BusquedaRemota::ahora);
    connect(busqueda_, &BusquedaRemota::buscar, this,
            [this] { socioBusquedaProvider(scope_).setSearch(buscador_->text().trimmed()); });

    estados_ = new QStackedWidget(body);
    auto* cargandoPagina = new QWidget;
    cargandoPagina->setObjectName(QStringLiteral("cargandoSocios"));
    auto* cl = new QVBoxLayout(cargandoPagina);
    cl->addWidget(new ProgressRing(36, 3.5, colores::kAzul), 0, Qt::AlignHCenter | Qt::AlignTop);
    cl->addStretch(1);
    error_ = mensaje(QStringLiteral("No pudimos cargar los socios."), QStringLiteral("errorSocios"));
    vacio_ = mensaje(QStringLiteral("No hay socios para mostrar."), QStringLiteral("sinSocios"));

    modelo_ = new SociosListModel(this);
    lista_ = listaDeTarjetas(modelo_, QStringLiteral("listaSocios"), QStringLiteral("Socios"));
    lista_->setItemDelegate(new SocioListItem(lista_));
    connect(lista_, &QListView::activated, this, &SociosListScreen::abrir);
    connect(lista_, &QListView::clicked, this, &SociosListScreen::abrir);

    estados_->insertWidget(kCargando, cargandoPagina);
    estados_->insertWidget(kError, error_);
    estados_->insertWidget(kVacio, vacio_);
    estados_->insertWidget(kLista, lista_);
    col->addWidget(estados_, 1);

    bajarALaLista(buscador_, lista_);

    menu_ = new QToolButton(this);
    menu_->setObjectName(QStringLiteral("menuSocios"));
    menu_->setToolTip(QStringLiteral("Importar y exportar"));
    menu_->setAccessibleName(QStringLiteral("Importar y exportar"));
    menu_->setIcon(icono(Icono::MenuPuntos, Qt::white, 22));
    menu_->setIconSize(QSize(22, 22));
    menu_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(menu_);
    menu->setObjectName(QStringLiteral("menuImportarExportar"));
    menu->setToolTipsVisible(true);
    for (const QString& t : {QStringLiteral("Importar desde Excel"), QStringLiteral("Descargar planilla de ejemplo"),
                             QStringLiteral("Exportar socios")}) {
        QAction* a = menu->addAction(t);
        a->setToolTip(kImportacionPendiente);
        a->setEnabled(false);
    }
    menu_->setMenu(menu);
    addAction(menu_);
    controlActualizar(*this, [this] { provider_.invalidate(); });

    nuevo_ = new QToolButton;
    nuevo_->setObjectName(QStringLiteral("nuevoSocio"));
    nuevo_->setToolTip(QStringLiteral("Nuevo socio"));
    nuevo_->setAccessibleName(QStringLiteral("Nuevo socio"));
    nuevo_->setIcon(icono(Icono::Mas, Qt::white, 28));
    nuevo_->setIconSize(QSize(28, 28));
    nuevo_->setFixedSize(56, 56);
    app_theme::rol(nuevo_, "flotante");
    connect(nuevo_, &QToolButton::clicked, this, &SociosListScreen::nuevoSocio);
    setFloatingButton(nuevo_);

    setTabOrder(buscador_, lista_);
    setFocusProxy(buscador_);
    buscador_->setFocus();

    connect(&provider_, &ProviderBase::changed, this, &SociosListScreen::mostrarEstado);
    connect(&scope.get<SesionShell>(), &SesionShell::cambio, this, &SociosListScreen::actualizarPermisos);
    actualizarPermisos();
    // Every opening shows fresh rows, never those of an earlier sign-in.
    provider_.reiniciar();
}

void SociosListScreen::actualizarPermisos()
{
    const auto user = scope_.get<SesionShell>().usuario();
    const bool puede = user && user->hasPermission(permisos::kModificarSocios);
    menu_->setVisible(puede);
    nuevo_->setVisible(puede);
}

void SociosListScreen::mostrarEstado()
{
    const auto& v = provider_.value();
    // While the next answer loads, the rows on screen stay as they are.
    if (v.isLoading() && v.hasData() && estados_->currentIndex() != kCargando) return;
    if (v.hasData() && !v.hasError()) {
        modelo_->setSocios(v.value().data);
        estados_->setCurrentIndex(v.value().data.isEmpty() ? kVacio : kLista);
        return;
    }
    estados_->setCurrentIndex(v.hasError() ? kError : kCargando);
}

void SociosListScreen::abrir(const QModelIndex& index)
{
    if (!index.isValid()) return;
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this)) return;
    nav->push(new SocioDetailScreen(scope_, index.data(SociosListModel::SocioIdRole).toString()));
}

void SociosListScreen::nuevoSocio()
{
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this) || !nuevo_->isVisible()) return;
    nav->push(new SocioFormScreen(scope_, std::nullopt));
}
