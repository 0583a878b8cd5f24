#pragma once
// Stands in for the registration and password-recovery screens until they are
// built: the authentication layout with a back arrow and the link's text.

#include <QWidget>

class AuthStandInScreen : public QWidget {
    Q_OBJECT
public:
    explicit AuthStandInScreen(const QString& titulo, QWidget* parent = nullptr);
};
