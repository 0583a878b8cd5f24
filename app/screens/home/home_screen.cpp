/*
 * The home screen: top bar, sidebar, a daily summary and a grid of tiles for the sections the user
 * can open, inside a scroll area whose content width is capped. aplicarAncho runs at construction
 * and on each resize. It switches between the wide and narrow layouts and rebuilds the grid only
 * when its column count changes. The grid is also rebuilt on each change of the session user. The
 * summary can be refreshed by the button, by F5 or, on touch screens, by pulling the page down,
 * with one refresh running at a time.
 */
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
#include "core/tareas/lanzar.h"
#include "core/widgets/control_actualizar.h"
#include "core/widgets/progress_ring.h"
#include "screens/home/resumen_del_dia.h"

#include <QInputDevice>
#include <QPointer>
#include <QScrollEvent>
#include <QScroller>
#include <QStyle>
#include <QToolButton>

#include <QGridLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
bool hayPantallaTactil()
{
    // The first touch-screen device found is enough to enable the pull-to-refresh gesture.
    for (const QInputDevice* d : QInputDevice::devices())
        if (d->type() == QInputDevice::DeviceType::TouchScreen) return true;
    return false;
}
}  // namespace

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
    // The centring row with stretch 1 lets the capped content column fill up to kContenidoInicio
    // and no further.
    contenido_->setMaximumWidth(anchos::kContenidoInicio);
    auto* body = new QVBoxLayout(contenido_);
    body->setSpacing(14);

    // Refresh: the button, F5 and, where there is touch, pulling the page down.
    auto* cabecera = new QHBoxLayout;
    cabecera->addStretch(1);
    refrescoEnCurso_ = new ProgressRing(20, 2.5, colores::kAzul, contenido_);
    refrescoEnCurso_->setObjectName(QStringLiteral("refrescoEnCurso"));
    refrescoEnCurso_->hide();
    cabecera->addWidget(refrescoEnCurso_, 0, Qt::AlignVCenter);
    const QString textoActualizar = QStringLiteral("Actualizar");
    actualizar_ = new QToolButton(contenido_);
    actualizar_->setObjectName(QStringLiteral("actualizar"));
    actualizar_->setText(textoActualizar);
    actualizar_->setToolTip(textoActualizar + QStringLiteral(" (F5)"));
    actualizar_->setAccessibleName(textoActualizar);
    actualizar_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    actualizar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actualizar_->setCursor(Qt::PointingHandCursor);
    connect(actualizar_, &QToolButton::clicked, this, &HomeScreen::refrescar);
    atajoActualizar(this, [this] { refrescar(); });
    cabecera->addWidget(actualizar_);
    body->addLayout(cabecera);

    resumen_ = new ResumenDelDia(scope, contenido_);
    connect(resumen_, &ResumenDelDia::abrirSeccion, this, &HomeScreen::abrirSeccion);
    body->addWidget(resumen_);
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
    // The viewport is filtered only when a touch screen exists, so eventFilter never sees scroll
    // events without one.
    if (hayPantallaTactil()) {
        QScroller::grabGesture(scroll_->viewport(), QScroller::TouchGesture);
        scroll_->viewport()->installEventFilter(this);
    }
    row->addWidget(scroll_, 1);
    col->addLayout(row, 1);

    // The visible sections follow every change of the user record.
    connect(&shell_, &SesionShell::cambio, this, &HomeScreen::reconstruirAccesos);
    // Called last in the constructor, once every widget that aplicarAncho touches exists.
    volverAlLoginAlCerrarSesion(this, shell_);
    aplicarAncho();
}

AppSidebar* HomeScreen::sidebar() const
{
    // In the narrow layout the sidebar is hidden, so callers get null instead of a widget they
    // cannot see.
    return ancho_ ? sidebar_ : nullptr;
}

void HomeScreen::aplicarAncho()
{
    ancho_ = esAncho(width());
    sidebar_->setVisible(ancho_);
    topBar_->setAncho(ancho_);
    resumen_->setAncho(ancho_);
    const int margen = ancho_ ? 28 : 16;
    contenido_->layout()->setContentsMargins(margen, margen, margen, margen);
    // The width left for the tiles: the screen width minus the sidebar when it is shown, minus
    // both side margins (28 pt wide, 16 pt narrow).
    const int disponible = width() - (ancho_ ? anchos::kSidebar : 0) - 2 * margen;
    const int columnas = columnasDeAccesos(ancho_, disponible);
    // Rebuilding only on a change in column count keeps a plain resize from destroying and
    // recreating every tile.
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

QPushButton* HomeScreen::botonNuevaVenta() const
{
    return resumen_->botonNuevaVenta();
}

void HomeScreen::abrirNuevaVenta()
{
    // Ctrl+N does nothing for a user whose summary hides the new-sale button.
    if (resumen_->botonNuevaVenta()->isHidden()) return;  // not a user who sells
    abrirSeccion(AppSection::nuevaVenta);
}

void HomeScreen::abrirSeccion(AppSection seccion)
{
    // Only pushes when this screen is on top, so a click or shortcut that arrives after another
    // screen opened does not stack a second one.
    if (auto* nav = Navigator::of(this); nav && nav->isTop(this)) nav->push(shell_.pantallaDeSeccion(seccion));
}

void HomeScreen::refrescar()
{
    // A refresh already under way is not started again, and the ring stays visible for it.
    if (resumen_->refrescando()) return;
    refrescoEnCurso_->show();
    // The ring is hidden through a guarded pointer on the one refrescoTerminado that follows, so a
    // ring already destroyed is not touched.
    QPointer<QWidget> anillo(refrescoEnCurso_);
    connect(
        resumen_, &ResumenDelDia::refrescoTerminado, refrescoEnCurso_,
        [anillo] {
            if (anillo) anillo->hide();
        },
        Qt::SingleShotConnection);
    lanzar(this, resumen_->refrescar());
}

bool HomeScreen::eventFilter(QObject* o, QEvent* e)
{
    // Pulling the page down past its top by a finger's length refreshes once.
    if (o == scroll_->viewport()) {
        // Each new touch scroll clears the latch, so every pull can refresh once and a single long
        // pull refreshes only once.
        if (e->type() == QEvent::ScrollPrepare) tirando_ = false;
        if (e->type() == QEvent::Scroll) {
            auto* se = static_cast<QScrollEvent*>(e);
            // A negative y overshoot means the page was dragged past its top. The pull counts only
            // beyond kTirarParaActualizar.
            if (!tirando_ && se->overshootDistance().y() < -kTirarParaActualizar) {
                tirando_ = true;
                refrescar();
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

void HomeScreen::reconstruirAccesos()
{
    // The old tiles are removed from the grid and deleted later, because one of them may be the
    // button whose click is running now.
    while (QLayoutItem* item = grilla_->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const std::optional<UsuarioSesion> user = shell_.usuario();
    int i = 0;
    for (const AppSectionEntry& e : buildAppSections(user ? &*user : nullptr)) {
        // Hidden sections are skipped, as is the new sale, which is already offered by the
        // summary's button.
        if (!e.visible || e.section == AppSection::nuevaVenta) continue;
        auto* tile = new AccesoSeccion(e, contenido_);
        const AppSection s = e.section;
        connect(tile, &QPushButton::clicked, this, [this, s] {
            if (auto* nav = Navigator::of(this); nav && nav->isTop(this)) nav->push(shell_.pantallaDeSeccion(s));
        });
        // Tiles fill the grid row by row. With 3 columns the fifth tile (i = 4) goes to row 1,
        // column 1.
        grilla_->addWidget(tile, i / columnas_, i % columnas_);
        ++i;
    }
    // Columns left over from a wider layout must not keep their share of the width.
    for (int c = 0; c < grilla_->columnCount(); ++c) grilla_->setColumnStretch(c, c < columnas_ ? 1 : 0);
}

bool HomeScreen::indicadorDeRefresco() const
{
    return !refrescoEnCurso_->isHidden();
}
