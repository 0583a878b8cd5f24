#pragma once
// The sync state in the top bar: a 10×10 dot in the state's colour, followed
// by the number of operations waiting when there are any and, in a red badge,
// the number the server refused. The tooltip (and accessible name) tells the
// state and the counts. After a run the dot is green only when nothing waits:
// amber while operations still wait, red while any was refused.
//
// It is a button: a click, Enter or Space opens "Operaciones sin
// sincronizar" (the scope constructor wires it). Showing it for the first
// time starts the SyncController.

#include "core/offline/sync_controller.h"

#include <QAbstractButton>
#include <QColor>

class AppScope;
class QLabel;
class OperacionesPendientesCountProvider;
class OperacionesRechazadasCountProvider;

class SyncStatusIndicator : public QAbstractButton {
    Q_OBJECT
public:
    SyncStatusIndicator(SyncController& controller, OperacionesPendientesCountProvider& pendientes,
                        QWidget* parent = nullptr);
    SyncStatusIndicator(SyncController& controller, OperacionesPendientesCountProvider& pendientes,
                        OperacionesRechazadasCountProvider& rechazadas, QWidget* parent = nullptr);
    // With the scope's controller and counts; activating it opens the view of
    // the operations not yet synchronised.
    explicit SyncStatusIndicator(AppScope& scope, QWidget* parent = nullptr);

    // The colour of a state alone, and of a state with its counts.
    static QColor colorDe(SyncEstado estado);
    static QColor colorDe(const SyncState& state, int pendientes, int rechazadas);
    static QString etiquetaDe(const SyncState& state, int pendientes = 0, int rechazadas = 0);
    // The label, then "N operación(es) sin sincronizar" when pendientes > 0,
    // then "N operación(es) rechazada(s) por el servidor" when rechazadas > 0.
    static QString tooltipDe(const SyncState& state, int pendientes, int rechazadas = 0);

    QColor colorActual() const { return color_; }
    int pendientes() const { return pendientes_; }
    int rechazadas() const { return rechazadas_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void actualizar();

    SyncController& controller_;
    OperacionesPendientesCountProvider& provider_;
    OperacionesRechazadasCountProvider* rechazadasProvider_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* countRechazadas_ = nullptr;
    QColor color_;
    int pendientes_ = 0;
    int rechazadas_ = 0;
};
