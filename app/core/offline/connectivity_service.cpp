#include "core/offline/connectivity_service.h"

#include "core/platform/platform.h"
#include "core/state/app_scope.h"

#include <QPointer>

ConnectivityService::ConnectivityService(ConnectivityMonitor* monitor, QObject* parent)
    : QObject(parent), monitor_(monitor)
{
    if (!monitor_) return;
    QPointer<ConnectivityService> self(this);
    monitor_->setListener([self](bool online) {
        if (self) Q_EMIT self->cambios(online);
    });
}

ConnectivityService::~ConnectivityService()
{
    if (monitor_) monitor_->setListener({});
}

std::unique_ptr<ConnectivityService> ConnectivityService::create(AppScope& scope)
{
    return std::make_unique<ConnectivityService>(scope.platform().connectivity);
}

QCoro::Task<bool> ConnectivityService::tieneConexion()
{
    if (!monitor_) co_return true;
    co_return co_await monitor_->checkOnline();
}
