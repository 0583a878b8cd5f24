#pragma once
// The sync state in the top bar: a 10×10 dot in the state's colour, followed
// by the number of operations waiting when there are any; the tooltip tells
// the state and the count. No click action. Showing it for the first time
// starts the SyncController.

#include "core/offline/sync_controller.h"

#include <QColor>
#include <QWidget>

class AppScope;
class QLabel;
class OperacionesPendientesCountProvider;

class SyncStatusIndicator : public QWidget {
    Q_OBJECT
public:
    SyncStatusIndicator(SyncController& controller, OperacionesPendientesCountProvider& pendientes,
                        QWidget* parent = nullptr);
    explicit SyncStatusIndicator(AppScope& scope, QWidget* parent = nullptr);

    static QColor colorDe(SyncEstado estado);
    static QString etiquetaDe(const SyncState& state);
    // The label, and when pendientes > 0 a second line "N operación(es) sin sincronizar".
    static QString tooltipDe(const SyncState& state, int pendientes);

    QColor colorActual() const { return color_; }
    int pendientes() const { return pendientes_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void actualizar();

    SyncController& controller_;
    OperacionesPendientesCountProvider& provider_;
    QLabel* count_ = nullptr;
    QColor color_;
    int pendientes_ = 0;
};
