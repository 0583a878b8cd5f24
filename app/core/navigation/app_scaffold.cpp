/*
 * Frames a screen body with a top bar, a side bar, and a title band that holds a back button, the
 * title and any actions the caller adds. The width breakpoint (esAncho) is checked at construction
 * and on resize. It shows or hides the side bar and switches the top bar, and sidebar() returns
 * null while the layout is narrow. Escape and the back button both go through volver: it closes a
 * modal dialog first, otherwise it pops the navigator or replaces a lone screen with the home
 * screen. A floating button is kept 24 px from the bottom-right corner.
 */
#include "core/navigation/app_scaffold.h"

#include "core/breakpoints.h"
#include "core/navigation/app_sidebar.h"
#include "core/navigation/home_top_bar.h"
#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/offline/sync_status_indicator.h"
#include "core/state/app_scope.h"
#include "core/widgets/iconos.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

AppScaffold::AppScaffold(AppScope& scope, const QString& title, QWidget* body, std::optional<AppSection> section,
                         QWidget* parent)
    : QWidget(parent), shell_(scope.get<SesionShell>()), section_(section)
{
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName(QStringLiteral("appScaffold"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    topBar_ = new HomeTopBar(shell_, this);
    topBar_->setSyncIndicator(new SyncStatusIndicator(scope, topBar_));
    col->addWidget(topBar_);

    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    sidebar_ = new AppSidebar(shell_, section, this);
    row->addWidget(sidebar_);

    auto* main = new QVBoxLayout;
    main->setSpacing(0);
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("bandaTitulo"));
    band->setAttribute(Qt::WA_StyledBackground, true);
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(8, 6, 16, 6);
    auto* back = new QToolButton(band);
    back->setObjectName(QStringLiteral("volver"));
    back->setToolTip(QStringLiteral("Volver"));
    back->setAccessibleName(QStringLiteral("Volver"));
    back->setIcon(icono(Icono::Volver, Qt::white, 22));
    back->setIconSize(QSize(22, 22));
    back->setFocusPolicy(Qt::StrongFocus);
    connect(back, &QToolButton::clicked, this, &AppScaffold::volver);
    auto* titleLabel = new QLabel(title, band);
    titleLabel->setObjectName(QStringLiteral("tituloPantalla"));
    titleLabel->setTextFormat(Qt::PlainText);  // a title may carry a name as typed
    bandRow->addWidget(back);
    bandRow->addWidget(titleLabel, 1);
    acciones_ = new QHBoxLayout;
    bandRow->addLayout(acciones_);
    main->addWidget(band);

    // The body, centred and at most 1400 wide.
    auto* bodyRow = new QHBoxLayout;
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->addStretch(0);
    // The body is reparented so the scaffold owns it, whoever created it.
    body->setParent(this);
    body->setMaximumWidth(anchos::kContenidoSeccion);
    bodyRow->addWidget(body, 1);
    bodyRow->addStretch(0);
    main->addLayout(bodyRow, 1);
    row->addLayout(main, 1);
    col->addLayout(row, 1);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // WidgetWithChildrenShortcut fires while focus is anywhere inside the scaffold, not only on
    // the scaffold itself.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &AppScaffold::volver);

    volverAlLoginAlCerrarSesion(this, shell_);
    // Applies the layout for the initial width, so the side bar and top bar start in the matching
    // state.
    aplicarAncho(esAncho(width()));
}

AppSidebar* AppScaffold::sidebar() const
{
    // Callers get null while the layout is narrow, because the side bar is then hidden.
    return ancho_ ? sidebar_ : nullptr;
}

void AppScaffold::addAction(QWidget* action)
{
    // Actions go at the right end of the title band, after the stretched title, in the order they
    // are added.
    acciones_->addWidget(action);
}

QToolButton* AppScaffold::botonDeBarra(const QString& texto, const QIcon& icon, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    b->setToolTip(texto);
    b->setAccessibleName(texto);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void AppScaffold::setFloatingButton(QWidget* button)
{
    // The button is reparented and raised over the layout instead of being added to it. Its
    // position is set only in resizeEvent.
    floating_ = button;
    button->setParent(this);
    button->raise();
    button->show();
}

void AppScaffold::aplicarAncho(bool ancho)
{
    ancho_ = ancho;
    sidebar_->setVisible(ancho);
    topBar_->setAncho(ancho);
}

void AppScaffold::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // aplicarAncho runs only when the width crosses the breakpoint, not on every resize.
    if (esAncho(e->size().width()) != ancho_) aplicarAncho(esAncho(e->size().width()));
    if (floating_) {
        floating_->adjustSize();
        // Example: in a 1000×700 scaffold, a 56×56 button lands at (920, 620).
        floating_->move(width() - floating_->width() - 24, height() - floating_->height() - 24);
    }
}

void AppScaffold::volver()
{
    // Esc pressed in a dialog open over this screen reaches this shortcut too:
    // it closes the dialog only (its "Cancelar" or "Volver"), never the screen behind.
    if (QWidget* encima = QApplication::activeModalWidget(); encima && encima != window()) {
        // A modal that is not a QDialog stays open, and the screen still does not go back.
        if (auto* dialogo = qobject_cast<QDialog*>(encima)) dialogo->reject();
        return;
    }
    Navigator* nav = Navigator::of(this);
    // Only the top screen of its navigator goes back, so a screen that is covered ignores the
    // Escape.
    if (!nav || !nav->isTop(this)) return;
    // A section opened from the side bar may be the only screen: going back leads home.
    if (nav->depth() > 1) nav->pop();
    else nav->pushReplacement(shell_.pantallaInicio());
}
