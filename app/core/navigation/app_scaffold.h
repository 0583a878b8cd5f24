#pragma once
// The frame of every section screen: the top bar, the title band (back
// button, title, actions) on brand blue, the body centred at most 1400 wide,
// and on wide windows the side bar to the left. A signed-in screen: it goes
// back to the login screen when the user signs out.

#include "core/navigation/app_section.h"

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QIcon;
class QToolButton;
class AppScope;
class AppSidebar;
class HomeTopBar;
class SesionShell;

class AppScaffold : public QWidget {
    Q_OBJECT
public:
    AppScaffold(AppScope& scope, const QString& title, QWidget* body, std::optional<AppSection> section = std::nullopt,
                QWidget* parent = nullptr);

    void addAction(QWidget* action);
    // An icon button of the title band (white icon on brand blue): the text is
    // its tooltip and accessible name. Add it with addAction.
    static QToolButton* botonDeBarra(const QString& texto, const QIcon& icon, const QString& name, QWidget* parent);
    void setFloatingButton(QWidget* button);
    // Accepted for screens with forms; there is no on-screen keyboard to make room for.
    void setHideTopBarWhileTyping(bool) {}

    HomeTopBar* topBar() const { return topBar_; }
    // The side bar, or none on narrow windows.
    AppSidebar* sidebar() const;
    bool ancho() const { return ancho_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void aplicarAncho(bool ancho);
    void volver();

    SesionShell& shell_;
    std::optional<AppSection> section_;
    bool ancho_ = false;
    HomeTopBar* topBar_;
    AppSidebar* sidebar_;
    QHBoxLayout* acciones_;
    QWidget* floating_ = nullptr;
};
