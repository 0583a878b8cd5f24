#include "core/offline/sync_controller.h"

#include "core/network/api_client.h"
#include "core/network/estado_servidor.h"
#include "core/offline/app_database.h"
#include "core/offline/connectivity_service.h"
#include "core/offline/negocios_locales.h"
#include "core/offline/sync_service.h"
#include "core/state/app_scope.h"

#include <QPointer>

SyncController::SyncController(ConnectivityService& conectividad, Ejecutar ejecutar, HaySesion haySesion,
                               std::chrono::milliseconds intervalo, Reloj reloj, QObject* parent)
    : QObject(parent), conectividad_(conectividad), ejecutar_(std::move(ejecutar)), haySesion_(std::move(haySesion)),
      reloj_(reloj ? std::move(reloj) : Reloj([] { return QDateTime::currentDateTime(); }))
{
    timer_.setInterval(intervalo);
    timer_.setTimerType(Qt::VeryCoarseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { sincronizar(); });
}

SyncController::~SyncController()
{
    timer_.stop();
    disconnect(suscripcion_);
    disconnect(suscripcionServidor_);
}

std::unique_ptr<SyncController> SyncController::create(AppScope& scope)
{
    SyncService* servicio = &scope.get<SyncService>();
    ApiClient* api = &scope.get<ApiClient>();
    auto controller = std::make_unique<SyncController>(
        scope.get<ConnectivityService>(), [servicio] { return servicio->sincronizar(); },
        [api] { return api->hasToken(); });
    SyncController* c = controller.get();
    connect(&scope.get<AppDatabase>(), &AppDatabase::tablasCambiadas, c,
            [c](const QStringList& tablas) { c->anotarTablasCambiadas(tablas); });
    controller->seguirServidor(&api->estadoServidor());
    connect(&scope.get<NegociosLocales>(), &NegociosLocales::sesionLista, c, [c] { c->sincronizarOtraVez(); });
    return controller;
}

void SyncController::anotarTablasCambiadas(const QStringList& tablas)
{
    if (!enCurso_) return;
    for (const QString& t : tablas) tablasDeLaCorrida_.insert(t);
}

void SyncController::iniciar()
{
    if (iniciado_) return;
    iniciado_ = true;
    suscripcion_ = connect(&conectividad_, &ConnectivityService::cambios, this, [this](bool conectado) {
        if (conectado) sincronizar();
    });
    if (servidor_) suscripcionServidor_ = connect(servidor_, &EstadoServidor::volvio, this, [this] { sincronizar(); });
    timer_.start();
    QTimer::singleShot(0, this, [this] { sincronizar(); });
}

void SyncController::sincronizarOtraVez()
{
    if (!iniciado_) return;
    if (enCurso_) {
        otraVez_ = true;
        return;
    }
    sincronizar();
}

void SyncController::setState(SyncState s)
{
    if (s == state_) return;
    state_ = std::move(s);
    Q_EMIT changed();
}

QCoro::Task<void> SyncController::sincronizar()
{
    if (enCurso_) co_return;  // dropped, not queued: the next tick catches up
    if (haySesion_ && !haySesion_()) co_return;
    // Held from the connectivity check on, so a trigger arriving meanwhile is dropped too.
    enCurso_ = true;
    QPointer<SyncController> self(this);
    bool conectado = false;
    try {
        conectado = co_await conectividad_.tieneConexion();
    } catch (...) {
        conectado = false;
    }
    if (!self) co_return;
    if (!conectado) {
        enCurso_ = false;
        setState(SyncState{SyncEstado::sinConexion, state_.ultimaSincronizacion, std::nullopt});
        if (self) Q_EMIT terminada({});  // nothing was written
        co_return;
    }
    setState(SyncState{SyncEstado::sincronizando, state_.ultimaSincronizacion, std::nullopt});
    tablasDeLaCorrida_.clear();

    std::optional<QString> error;
    try {
        co_await ejecutar_();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("Error desconocido");
    }
    if (!self) co_return;
    enCurso_ = false;
    QStringList tablas(tablasDeLaCorrida_.begin(), tablasDeLaCorrida_.end());
    tablas.sort();
    tablasDeLaCorrida_.clear();
    if (error) setState(SyncState{SyncEstado::error, state_.ultimaSincronizacion, error});
    else setState(SyncState{SyncEstado::sincronizado, reloj_(), std::nullopt});
    if (self) Q_EMIT terminada(tablas);  // a slot of changed() may have destroyed it
    if (self && otraVez_) {
        otraVez_ = false;
        QTimer::singleShot(0, this, [this] { sincronizar(); });
    }
}
