#pragma once
// The first screen after sign-in: the top bar, the side bar on wide windows
// ("Inicio" highlighted), the "Nueva Venta" button (users who sell; Ctrl+N
// from here too), so the point of sale is reachable at every width, and the
// grid of sections the user may open.

#include <QWidget>

class AppScope;
class AppSidebar;
class HomeTopBar;
class QGridLayout;
class QPushButton;
class QScrollArea;
class SesionShell;

class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(AppScope& scope, QWidget* parent = nullptr);
    AppSidebar* sidebar() const;
    HomeTopBar* topBar() const { return topBar_; }
    int columnas() const { return columnas_; }
    // Shown only to users who may sell.
    QPushButton* botonNuevaVenta() const { return nuevaVenta_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void reconstruirAccesos();
    void aplicarAncho();
    void abrirNuevaVenta();

    SesionShell& shell_;
    HomeTopBar* topBar_;
    AppSidebar* sidebar_;
    QScrollArea* scroll_;
    QWidget* contenido_;
    QGridLayout* grilla_;
    QWidget* filaNuevaVenta_;
    QPushButton* nuevaVenta_;
    bool ancho_ = false;
    int columnas_ = 0;
};
