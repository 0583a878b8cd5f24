#pragma once
// The first screen after sign-in: the top bar, the side bar on wide windows
// ("Inicio" highlighted), the day summary with the "Nueva Venta" block (users
// who sell; Ctrl+N from here too, so the point of sale is reachable at every
// width), and the grid of sections the user may open. "Actualizar", F5 and,
// on touch screens, pulling the page down refresh the summary.

#include "core/navigation/app_section.h"

#include <QWidget>

class AppScope;
class AppSidebar;
class HomeTopBar;
class QGridLayout;
class QPushButton;
class QScrollArea;
class QToolButton;
class ProgressRing;
class ResumenDelDia;
class SesionShell;

class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(AppScope& scope, QWidget* parent = nullptr);
    AppSidebar* sidebar() const;
    HomeTopBar* topBar() const { return topBar_; }
    int columnas() const { return columnas_; }
    // Shown only to users who may sell.
    QPushButton* botonNuevaVenta() const;
    ResumenDelDia* resumen() const { return resumen_; }
    QToolButton* botonActualizar() const { return actualizar_; }
    // Whether the refresh indicator shows.
    bool indicadorDeRefresco() const;

    void refrescar();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void reconstruirAccesos();
    void aplicarAncho();
    void abrirNuevaVenta();
    void abrirSeccion(AppSection seccion);

    SesionShell& shell_;
    HomeTopBar* topBar_;
    AppSidebar* sidebar_;
    QScrollArea* scroll_;
    QWidget* contenido_;
    QGridLayout* grilla_;
    ResumenDelDia* resumen_;
    QToolButton* actualizar_;
    ProgressRing* refrescoEnCurso_;
    bool tirando_ = false;
    static constexpr int kTirarParaActualizar = 80;
    bool ancho_ = false;
    int columnas_ = 0;
};
