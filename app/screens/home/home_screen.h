#pragma once
// The first screen after sign-in: the top bar, the side bar on wide windows
// ("Inicio" highlighted) and the grid of sections the user may open.

#include <QWidget>

class AppScope;
class AppSidebar;
class HomeTopBar;
class QGridLayout;
class QScrollArea;
class SesionShell;

class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(AppScope& scope, QWidget* parent = nullptr);
    AppSidebar* sidebar() const;
    HomeTopBar* topBar() const { return topBar_; }
    int columnas() const { return columnas_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void reconstruirAccesos();
    void aplicarAncho();

    SesionShell& shell_;
    HomeTopBar* topBar_;
    AppSidebar* sidebar_;
    QScrollArea* scroll_;
    QWidget* contenido_;
    QGridLayout* grilla_;
    bool ancho_ = false;
    int columnas_ = 0;
};
