#pragma once
// "Operaciones sin sincronizar": every operation made offline that the server
// has not taken yet, in words (kind, when, amount, customer or reason), the
// waiting ones and the refused ones with what the server answered. A refused
// one offers "Reintentar" (back to its place in the queue; a run starts at
// once) and "Descartar" (only after a confirmation that says what is lost).
// Opened from the sync indicator of the top bar; Esc or "Cerrar" closes it.

#include "core/offline/operaciones_sin_sincronizar.h"
#include "core/widgets/dialogo_confirmacion.h"

#include <QDialog>
#include <QPointer>
#include <QCoroTask>

class AppDatabase;
class AppScope;
class QLabel;
class QVBoxLayout;
class SyncController;

class OperacionesSinSincronizarDialog : public QDialog {
    Q_OBJECT
public:
    // sync may be null (nothing is started after a retry).
    OperacionesSinSincronizarDialog(AppDatabase& db, OperacionesSinSincronizarProvider& operaciones,
                                    SyncController* sync, QWidget* parent = nullptr);
    OperacionesSinSincronizarDialog(AppScope& scope, QWidget* parent = nullptr);

    // The operations listed now.
    QList<OperacionSinSincronizar> operaciones() const;
    // The confirmation of a discard open now, if any (for tests).
    DialogoConfirmacion* confirmacionAbierta() const { return confirmacion_; }

    QCoro::Task<> reintentar(qint64 id);
    QCoro::Task<> descartar(OperacionSinSincronizar operacion);

private:
    void mostrar();
    QWidget* fila(const OperacionSinSincronizar& op, QWidget* parent);

    AppDatabase& db_;
    OperacionesSinSincronizarProvider& provider_;
    QPointer<SyncController> sync_;
    QWidget* lista_;
    QVBoxLayout* filas_;
    QLabel* estado_;
    QLabel* aviso_;
    QPointer<DialogoConfirmacion> confirmacion_;
    std::optional<QList<OperacionSinSincronizar>> mostradas_;  // the rows on screen
    bool ocupado_ = false;
};

// Opens the view over the window of desde (one at a time).
void abrirOperacionesSinSincronizar(AppScope& scope, QWidget* desde);
