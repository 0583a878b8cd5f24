#pragma once
// The detail of one article: image, description, stock, prices, promotion,
// brand, category and barcode. Staff with "modificar_articulos" get the edit
// button; "Ajustar stock" is shown to them but waits for the stock screens.

#include "core/navigation/app_scaffold.h"
#include "core/network/descarga_simple.h"

#include <QCoroTask>

class AppScope;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
struct ArticuloModel;
template <class T> class AsyncProvider;

class ArticuloDetailScreen : public AppScaffold {
    Q_OBJECT
public:
    ArticuloDetailScreen(AppScope& scope, QString articuloId, QWidget* parent = nullptr);

    const QString& articuloId() const { return id_; }

private:
    ArticuloDetailScreen(AppScope& scope, QString articuloId, QWidget* body, QWidget* parent);
    void mostrarEstado();
    void mostrarArticulo(const ArticuloModel& a);
    void actualizarPermisos();
    void editar();
    QCoro::Task<> cargarImagen(QString url);

    AppScope& scope_;
    QString id_;
    AsyncProvider<ArticuloModel>& provider_;
    QStackedWidget* estados_;
    QLabel* error_;
    QWidget* contenido_;
    QVBoxLayout* lineas_;
    QLabel* imagen_;
    QString imagenUrl_;
    QToolButton* editar_;
    QPushButton* ajustar_;
    descarga::Descargador descargas_;  // last: it goes first, while the screen is whole
};
