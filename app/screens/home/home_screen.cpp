#include "screens/home/home_screen.h"

#include "core/breakpoints.h"
#include "core/navigation/acceso_seccion.h"
#include "core/navigation/app_sidebar.h"
#include "core/navigation/home_top_bar.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/offline/sync_status_indicator.h"
#include "core/state/app_scope.h"
#include "core/theme/app_theme.h"
#include "core/widgets/iconos.h"

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

HomeScreen::HomeScreen(AppScope& scope, QWidget* parent) : QWidget(parent), shell_(scope.get<SesionShell>())
{
    setObjectName(QStringLiteral("homeScreen"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    topBar_ = new HomeTopBar(shell_, this);
    topBar_->setSyncIndicator(new SyncStatusIndicator(scope, topBar_));
    col->addWidget(topBar_);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    sidebar_ = new AppSidebar(shell_, std::nullopt, this);
    row->addWidget(sidebar_);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    app_theme::rol(scroll_, "fondoClaro");
    auto* fondo = new QWidget(scroll_);
    auto* centro = new QHBoxLayout(fondo);
    centro->setContentsMargins(0, 0, 0, 0);
    contenido_ = new QWidget(fondo);
    contenido_->setMaximumWidth(anchos::kContenidoInicio);
    auto* body = new QVBoxLayout(contenido_);
    body->setSpacing(14);

    // The point of sale at every width (the side bar, which also offers it,
    // is not shown on narrow windows).
    filaNuevaVenta_ = new QWidget(contenido_);
    auto* fila = new QHBoxLayout(filaNuevaVenta_);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(10);
    const QString etiqueta = appSectionEntry(AppSection::nuevaVenta).label;
    nuevaVenta_ = new QPushButton(etiqueta, filaNuevaVenta_);
    nuevaVenta_->setObjectName(QStringLiteral("nuevaVenta"));
    nuevaVenta_->setAccessibleName(etiqueta);
    nuevaVenta_->setToolTip(etiqueta + QStringLiteral(" (Ctrl+N)"));
    nuevaVenta_->setIcon(icono(Icono::PuntoDeVenta, Qt::white, 22));
    nuevaVenta_->setIconSize(QSize(22, 22));
    nuevaVenta_->setCursor(Qt::PointingHandCursor);
    app_theme::rol(nuevaVenta_, "accionAcento");
    connect(nuevaVenta_, &QPushButton::clicked, this, &HomeScreen::abrirNuevaVenta);
    auto* tecla = new QLabel(QStringLiteral("Ctrl+N"), filaNuevaVenta_);
    app_theme::rol(tecla, "tecla");
    fila->addWidget(nuevaVenta_);
    fila->addWidget(tecla, 0, Qt::AlignVCenter);
    fila->addStretch(1);
    body->addWidget(filaNuevaVenta_);
    auto* atajo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    connect(atajo, &QShortcut::activated, this, &HomeScreen::abrirNuevaVenta);

    auto* titulo = new QLabel(QStringLiteral("Accesos"), contenido_);
    titulo->setObjectName(QStringLiteral("encabezado"));
    body->addWidget(titulo);
    grilla_ = new QGridLayout;
    grilla_->setSpacing(12);
    body->addLayout(grilla_);
    body->addStretch(1);
    centro->addWidget(contenido_, 1);
    scroll_->setWidget(fondo);
    row->addWidget(scroll_, 1);
    col->addLayout(row, 1);

    // The visible sections follow every change of the user record.
    connect(&shell_, &SesionShell::cambio, this, &HomeScreen::reconstruirAccesos);
    volverAlLoginAlCerrarSesion(this, shell_);
    aplicarAncho();
}

AppSidebar* HomeScreen::sidebar() const
{
    return ancho_ ? sidebar_ : nullptr;
}

void HomeScreen::aplicarAncho()
{
    ancho_ = esAncho(width());
    sidebar_->setVisible(ancho_);
    topBar_->setAncho(ancho_);
    const int margen = ancho_ ? 28 : 16;
    contenido_->layout()->setContentsMargins(margen, margen, margen, margen);
    const int disponible = width() - (ancho_ ? anchos::kSidebar : 0) - 2 * margen;
    const int columnas = columnasDeAccesos(ancho_, disponible);
    if (columnas != columnas_) {
        columnas_ = columnas;
        reconstruirAccesos();
    }
}

void HomeScreen::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    aplicarAncho();
}

void HomeScreen::abrirNuevaVenta()
{
    if (filaNuevaVenta_->isHidden()) return;  // not a user who sells
    if (auto* nav = Navigator::of(this); nav && nav->isTop(this))
        nav->push(shell_.pantallaDeSeccion(AppSection::nuevaVenta));
}

void HomeScreen::reconstruirAccesos()
{
    while (QLayoutItem* item = grilla_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const std::optional<UsuarioSesion> user = shell_.usuario();
    int i = 0;
    for (const AppSectionEntry& e : buildAppSections(user ? &*user : nullptr)) {
        if (e.section == AppSection::nuevaVenta) filaNuevaVenta_->setVisible(e.visible);
        if (!e.visible || e.section == AppSection::nuevaVenta) continue;
        auto* tile = new AccesoSeccion(e, contenido_);
        const AppSection s = e.section;
        connect(tile, &QPushButton::clicked, this, [this, s] {
            if (auto* nav = Navigator::of(this); nav && nav->isTop(this)) nav->push(shell_.pantallaDeSeccion(s));
        });
        grilla_->addWidget(tile, i / columnas_, i % columnas_);
        ++i;
    }
    // Columns left over from a wider layout must not keep their share of the width.
    for (int c = 0; c < grilla_->columnCount(); ++c) grilla_->setColumnStretch(c, c < columnas_ ? 1 : 0);
}
