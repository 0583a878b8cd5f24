#pragma once
// Whether the server answers, as the last calls found it. A call that ends
// without any reply (refused, dropped, connect or receive time-out) marks the
// server as not answering; calls that have an offline path then take it at
// once instead of waiting for another time-out (ApiClient::sinEsperarSiNoResponde).
// Meanwhile a light check runs every `intervalo` until the server answers
// again; any reply at all (to the check or to any other call) marks it as
// answering and emits volvio().

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class EstadoServidor : public QObject {
    Q_OBJECT
public:
    // sondear sends one check and reports its end with registrarRespuesta()
    // or sondeoSinRespuesta(); it is never called while a check is running.
    using Sondear = std::function<void()>;
    EstadoServidor(std::chrono::milliseconds intervalo, Sondear sondear, QObject* parent = nullptr);
    ~EstadoServidor() override;

    bool responde() const { return responde_; }
    bool sondeando() const { return sondeando_; }

    // A call got a reply (any status): the server answers.
    void registrarRespuesta();
    // A call ended without any reply.
    void registrarSinRespuesta();
    // The running check ended without a reply; the next one follows after the interval.
    void sondeoSinRespuesta();
    // Starts a check now unless one is running or the server answers.
    void sondearAhora();

Q_SIGNALS:
    // The server stopped answering.
    void dejoDeResponder();
    // The server answers again after not answering.
    void volvio();

private:
    Sondear sondear_;
    QTimer timer_;
    bool responde_ = true;
    bool sondeando_ = false;
};
