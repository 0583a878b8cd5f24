#pragma once
// The "Ingresos" section until its check-in log is built: for the owner, the
// button that turns this machine into the check-in kiosk.

#include "core/navigation/app_scaffold.h"

#include <QCoroTask>

class QPushButton;

class IngresosScreen : public AppScaffold {
    Q_OBJECT
public:
    explicit IngresosScreen(AppScope& scope, QWidget* parent = nullptr);

private:
    static QWidget* nuevoCuerpo();
    QCoro::Task<> activar();

    AppScope& scope_;
    QPushButton* activar_ = nullptr;
    bool activando_ = false;
};
