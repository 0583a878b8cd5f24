#include "screens/login/auth_stand_in_screen.h"

#include "core/navigation/navigator.h"
#include "screens/login/widgets/auth_layout.h"

#include <QLabel>
#include <QVBoxLayout>

AuthStandInScreen::AuthStandInScreen(const QString& titulo, QWidget* parent) : QWidget(parent)
{
    auto* form = new QWidget;
    auto* col = new QVBoxLayout(form);
    auto* label = new QLabel(titulo, form);
    label->setObjectName(QStringLiteral("encabezado"));
    label->setWordWrap(true);
    col->addWidget(label);
    auto* layout = new AuthLayout(form, true, true, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(layout);
    setFocusProxy(layout->botonVolver());
    connect(layout, &AuthLayout::volver, this, [this] {
        if (auto* nav = Navigator::of(this)) nav->pop();
    });
}
