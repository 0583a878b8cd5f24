#pragma once
// Whether the machine has a network connection, over the platform's monitor.
// No request is sent anywhere: this only reads the system's interfaces.

#include <QObject>
#include <QCoroTask>

#include <memory>

class AppScope;
class ConnectivityMonitor;

class ConnectivityService : public QObject {
    Q_OBJECT
public:
    explicit ConnectivityService(ConnectivityMonitor* monitor, QObject* parent = nullptr);
    ~ConnectivityService() override;
    static std::unique_ptr<ConnectivityService> create(AppScope& scope);

    // True when any connection other than "none" is present (true when the
    // platform has no monitor at all, so nothing is blocked by its absence).
    QCoro::Task<bool> tieneConexion();

Q_SIGNALS:
    // Each real change of the connection state.
    void cambios(bool conectado);

private:
    ConnectivityMonitor* monitor_;
};
