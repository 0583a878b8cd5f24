#pragma once
// Decides when synchronisation runs and keeps its state for the indicator:
// once right after start, whenever connectivity returns, when the server
// answers again after not answering (EstadoServidor), and every 120 s;
// never two runs at once (a trigger during a run is dropped). While nobody is
// signed in no run starts: the server would accept nothing without a token.
// After each run it tells which local tables the run wrote, so screens that
// show that data can reload (see mantenerAlDia).

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppScope;
class ConnectivityService;
class EstadoServidor;

enum class SyncEstado { desconocido, sincronizando, sincronizado, sinConexion, error };

struct SyncState {
    SyncEstado estado = SyncEstado::desconocido;
    // End of the last successful run; kept by every other state.
    std::optional<QDateTime> ultimaSincronizacion;
    // Only in state error: the text of the error that ended the last run.
    std::optional<QString> detalleError;
    bool operator==(const SyncState&) const = default;
};

class SyncController : public QObject {
    Q_OBJECT
public:
    using Ejecutar = std::function<QCoro::Task<void>()>;
    using HaySesion = std::function<bool()>;
    using Reloj = std::function<QDateTime()>;
    static constexpr std::chrono::milliseconds kIntervalo{120000};

    SyncController(ConnectivityService& conectividad, Ejecutar ejecutar, HaySesion haySesion,
                   std::chrono::milliseconds intervalo = kIntervalo, Reloj reloj = {}, QObject* parent = nullptr);
    ~SyncController() override;
    // Runs SyncService::sincronizar, while ApiClient holds a sign-in token.
    static std::unique_ptr<SyncController> create(AppScope& scope);

    // Starts the timer, the connectivity subscription and one run right after;
    // later calls do nothing.
    void iniciar();
    // From iniciar() on, a run starts whenever the server answers again
    // after not answering. Set before iniciar().
    void seguirServidor(EstadoServidor* servidor) { servidor_ = servidor; }
    bool iniciado() const { return iniciado_; }

    // Starts a run unless one is in progress; completes when it is done.
    QCoro::Task<void> sincronizar();
    // A sign-in moved to its business's data and set its token: once
    // started (iniciar), a run starts at once, or right after the one in
    // progress, so the new business's data comes without waiting for the
    // next tick.
    void sincronizarOtraVez();

    const SyncState& state() const { return state_; }
    bool enCurso() const { return enCurso_; }

    // Local tables written while a run is in progress (create() feeds it the
    // database's tablasCambiadas); reported by terminada() at the run's end.
    void anotarTablasCambiadas(const QStringList& tablas);

Q_SIGNALS:
    void changed();
    // A run ended (successfully or not); tablas are the local tables written
    // during it, sorted, empty when it changed nothing.
    void terminada(const QStringList& tablas);

private:
    void setState(SyncState s);

    ConnectivityService& conectividad_;
    Ejecutar ejecutar_;
    HaySesion haySesion_;
    Reloj reloj_;
    QTimer timer_;
    QMetaObject::Connection suscripcion_;
    EstadoServidor* servidor_ = nullptr;
    QMetaObject::Connection suscripcionServidor_;
    SyncState state_;
    QSet<QString> tablasDeLaCorrida_;
    bool enCurso_ = false;
    bool otraVez_ = false;
    bool iniciado_ = false;
};
