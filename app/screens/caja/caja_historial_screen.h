#pragma once
// "Historial de caja": the first page of past shifts, reloaded on open and on
// "Actualizar" (F5).

#include "core/navigation/app_scaffold.h"

class AppScope;
class CajaHistorialListModel;
class CajaHistorialProvider;
class QStackedLayout;

class CajaHistorialScreen : public AppScaffold {
    Q_OBJECT
public:
    explicit CajaHistorialScreen(AppScope& scope, QWidget* parent = nullptr);

private:
    static QWidget* nuevoCuerpo();
    void render();

    CajaHistorialProvider& provider_;
    CajaHistorialListModel* model_;
    QStackedLayout* stack_;
};
