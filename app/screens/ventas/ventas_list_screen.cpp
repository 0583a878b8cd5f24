#include "screens/ventas/ventas_list_screen.h"

#include "core/breakpoints.h"
#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/control_actualizar.h"
#include "providers/ventas_providers.h"
#include "screens/ventas/widgets/ventas_paneles.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kAltoRanking = 320;
constexpr int kAltoTendencia = 220;

}  // namespace

VentasListScreen::VentasListScreen(AppScope& scope, QWidget* parent) : VentasListScreen(scope, new QWidget, parent) {}

VentasListScreen::VentasListScreen(AppScope& scope, QWidget* cuerpo, QWidget* parent)
    : AppScaffold(scope, appSectionEntry(AppSection::ventas).label, cuerpo, AppSection::ventas, parent), scope_(scope)
{
    setObjectName(QStringLiteral("ventasListScreen"));
    // Nothing loaded under an earlier sign-in shows: every panel starts afresh.
    ventasListProvider(scope_).reiniciar();
    ventasEstadisticasProvider(scope_).reiniciar();
    ventasEstadisticasMensualesProvider(scope_).reiniciar();
    productosMasVendidosProvider(scope_).reiniciar();

    cuerpo->setObjectName(QStringLiteral("ventasCuerpo"));
    estadisticas_ = new EstadisticasVentasPanel(scope_, cuerpo);
    ranking_ = new ProductosMasVendidosPanel(scope_, cuerpo);
    operaciones_ = new OperacionesPanel(scope_, cuerpo);
    tendencia_ = new TendenciaPanel(scope_, cuerpo);

    grilla_ = new QWidget;
    grilla_->setObjectName(QStringLiteral("ventasGrilla"));
    auto* g = new QGridLayout(grilla_);
    g->setContentsMargins(16, 16, 16, 16);
    g->setSpacing(16);
    g->setRowStretch(0, 1);
    g->setRowStretch(1, 1);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);

    columna_ = new QScrollArea;
    columna_->setObjectName(QStringLiteral("ventasColumna"));
    columna_->setWidgetResizable(true);
    columna_->setFrameShape(QFrame::NoFrame);
    app_theme::rol(columna_, "transparente");
    auto* interior = new QWidget;
    auto* c = new QVBoxLayout(interior);
    c->setContentsMargins(16, 8, 16, 16);
    c->setSpacing(8);
    columna_->setWidget(interior);

    disposiciones_ = new QStackedLayout(cuerpo);
    disposiciones_->addWidget(grilla_);
    disposiciones_->addWidget(columna_);

    controlActualizar(*this, [this] { actualizar(); });
    disponer(esAncho(width()));
}

void VentasListScreen::actualizar()
{
    ventasListProvider(scope_).invalidate();
    ventasEstadisticasProvider(scope_).invalidate();
    ventasEstadisticasMensualesProvider(scope_).invalidate();
    productosMasVendidosProvider(scope_).invalidate();
}

void VentasListScreen::resizeEvent(QResizeEvent* e)
{
    AppScaffold::resizeEvent(e);
    disponer(esAncho(e->size().width()));
    if (!ancha_) operaciones_->setFixedHeight(std::max(240, int(e->size().height() * 0.6)));
}

void VentasListScreen::disponer(bool ancha)
{
    if (dispuesta_ && ancha == ancha_) return;
    dispuesta_ = true;
    ancha_ = ancha;
    const QList<PanelVentas*> paneles{estadisticas_, ranking_, operaciones_, tendencia_};
    for (PanelVentas* p : paneles) {
        p->setAngosto(!ancha);
        p->setMinimumHeight(0);
        p->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    if (ancha) {
        auto* g = static_cast<QGridLayout*>(grilla_->layout());
        g->addWidget(estadisticas_, 0, 0);
        g->addWidget(ranking_, 0, 1);
        g->addWidget(operaciones_, 1, 0);
        g->addWidget(tendencia_, 1, 1);
        disposiciones_->setCurrentWidget(grilla_);
    } else {
        auto* c = static_cast<QVBoxLayout*>(columna_->widget()->layout());
        for (PanelVentas* p : paneles) c->addWidget(p);
        ranking_->setFixedHeight(kAltoRanking);
        operaciones_->setFixedHeight(std::max(240, int(height() * 0.6)));
        tendencia_->setFixedHeight(kAltoTendencia);
        disposiciones_->setCurrentWidget(columna_);
    }
}
