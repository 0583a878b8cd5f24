#pragma once
// The navy bar at the top of the home screen and of every section screen:
// maker's mark, business name, live clock, sync status, notifications, the
// user (avatar, name, role) and logout. Wide and narrow arrangements.

#include <QWidget>

class QBoxLayout;
class QLabel;
class QToolButton;
class CompanyTitle;
class LiveClock;
class SesionShell;
class UserAvatar;

class HomeTopBar : public QWidget {
    Q_OBJECT
public:
    explicit HomeTopBar(SesionShell& shell, QWidget* parent = nullptr);

    void setAncho(bool ancho);
    bool ancho() const { return ancho_; }
    // Slots filled by other parts of the application.
    void setSyncIndicator(QWidget* indicator);
    void setNotificationsButton(QWidget* button);

private:
    void actualizarUsuario();
    void reorganizar();

    SesionShell& shell_;
    bool ancho_ = true;
    CompanyTitle* marca_;
    QWidget* comercio_;
    QLabel* logoComercio_;
    QLabel* nombreComercio_;
    QLabel* sinConexion_;
    LiveClock* reloj_;
    QWidget* syncSlot_;
    QWidget* notificacionesSlot_;
    QWidget* separador_;
    UserAvatar* avatar_;
    QLabel* nombre_;
    QLabel* rol_;
    QToolButton* salir_;
};
