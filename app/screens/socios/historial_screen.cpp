/*
 * Builds the change-history screen for one member. A scrollable column holds a content widget that
 * is rebuilt each time the member's history provider emits changed. mostrar deletes the previous
 * children and layout, then shows an error, a loading ring, an empty message or one card per
 * entry. The provider is looked up by the member id each time instead of being stored. The
 * constructor connects before resetting it, so the first result is drawn.
 */
#include "screens/socios/historial_screen.h"

#include "core/formato.h"
#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/pagina_desplazable.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/progress_ring.h"
#include "models/detalle_de_cambio.h"
#include "providers/socios_providers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Every label is selectable by mouse and can take an optional theme role.
QLabel* texto(const QString& t, QWidget* parent, const QString& nombre, const char* rol = nullptr)
{
    auto* l = new QLabel(t, parent);
    l->setObjectName(nombre);
    l->setTextFormat(Qt::PlainText);  // names and values show as typed
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (rol) app_theme::rol(l, rol);
    return l;
}

}  // namespace

HistorialScreen::HistorialScreen(AppScope& scope, QString socioId, QWidget* parent)
    : HistorialScreen(scope, std::move(socioId), new QWidget, parent)
{
}

HistorialScreen::HistorialScreen(AppScope& scope, QString socioId, QWidget* body, QWidget* parent)
    : AppScaffold(scope, QStringLiteral("Registro de cambios"), body, AppSection::clientes, parent), scope_(scope),
      id_(std::move(socioId))
{
    setObjectName(QStringLiteral("historialScreen"));
    // A column as wide as the member's page, the entries from its top.
    const auto [scroll, pagina, col] = paginaDesplazable(body, 820);
    scroll->setObjectName(QStringLiteral("historialScroll"));
    contenido_ = new QWidget(pagina);
    contenido_->setObjectName(QStringLiteral("historialContenido"));
    col->addWidget(contenido_);
    col->addStretch(1);
    // Keyboard: the scroll area takes the arrows and Page Up/Down.
    scroll->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(scroll);

    auto& historial = socioHistorialProvider(scope_, id_);
    connect(&historial, &ProviderBase::changed, this, &HistorialScreen::mostrar);
    // Looks up the same provider by id and invalidates it; the reload comes back through mostrar.
    controlActualizar(*this, [this] { socioHistorialProvider(scope_, id_).invalidate(); });
    historial.reiniciar();
}

void HistorialScreen::mostrar()
{
    const auto& v = socioHistorialProvider(scope_, id_).value();
    // A reload that still has old entries keeps the cards already shown instead of flashing the
    // ring.
    if (v.isLoading() && v.hasData()) return;
    // The old children are deleted first, then the layout. A widget holds only one layout, so the
    // new QVBoxLayout below would not be installed while the old one exists.
    for (QWidget* hijo : contenido_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) delete hijo;
    delete contenido_->layout();
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // An error takes precedence; with no data and no error, a centred ring shows while loading.
    if (v.hasError() || !v.hasData()) {
        if (v.hasError())
            col->addWidget(
                texto(QStringLiteral("No pudimos cargar el registro."), contenido_, QStringLiteral("errorHistorial")));
        else col->addWidget(new ProgressRing(36, 3.5, colores::kAzul, contenido_), 0, Qt::AlignHCenter);
        return;
    }
    const auto& entradas = v.value().data;
    if (entradas.isEmpty()) {
        col->addWidget(texto(QStringLiteral("Todavía no hay cambios."), contenido_, QStringLiteral("sinCambios")));
        return;
    }
    for (const SocioCambioModel& e : entradas) {
        auto* tarjeta = new QFrame(contenido_);
        tarjeta->setObjectName(QStringLiteral("entradaHistorial"));
        app_theme::rol(tarjeta, "tarjeta");
        auto* l = new QVBoxLayout(tarjeta);
        l->setContentsMargins(16, 10, 16, 10);
        l->setSpacing(4);
        // An entry with no user name shows "Sistema". One with no createdAt gets an empty time, so
        // the header ends in " · ".
        const QString quien = e.userNombre.value_or(QStringLiteral("Sistema"));
        const QString cuando = e.createdAt ? fechaHoraCorta(*e.createdAt) : QString();
        l->addWidget(
            texto(quien + QStringLiteral(" · ") + cuando, tarjeta, QStringLiteral("cabeceraCambio"), "secundario"));
        l->addWidget(texto(detalleDeCambio(e), tarjeta, QStringLiteral("detalleCambio")));
        col->addWidget(tarjeta);
    }
}
