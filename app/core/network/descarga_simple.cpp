#include "core/network/descarga_simple.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <coroutine>
#include <memory>

namespace descarga {

namespace {

// Resumes the caller when the reply finishes, or at once when it is destroyed
// unfinished (its manager went with the screen that owns it): a reply that
// never finishes must not leave the caller suspended for good. In the second
// case the caller resumes inside the manager's destruction and gets no body.
struct FinDeLaRespuesta {
    QPointer<QNetworkReply> reply;
    std::shared_ptr<bool> hecho = std::make_shared<bool>(false);

    bool await_ready() const { return !reply || reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> caller)
    {
        auto h = hecho;
        const auto reanudar = [h, caller] {
            if (*h) return;
            *h = true;
            caller.resume();
        };
        QObject::connect(reply.data(), &QNetworkReply::finished, reply.data(), reanudar);
        QObject::connect(reply.data(), &QObject::destroyed, QCoreApplication::instance(), reanudar);
    }
    void await_resume() const {}
};

QCoro::Task<std::optional<QByteArray>> descargar(QNetworkAccessManager& red, QUrl url)
{
    if (!url.isValid() || url.isRelative()) co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(kEsperaMs);
    FinDeLaRespuesta fin{QPointer<QNetworkReply>(red.get(request))};  // a named local: the coroutine rule
    co_await fin;
    QPointer<QNetworkReply> reply = fin.reply;
    if (!reply) co_return std::nullopt;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) co_return std::nullopt;
    co_return reply->readAll();
}

}  // namespace

Descargador::Descargador() = default;
Descargador::~Descargador() = default;

QCoro::Task<std::optional<QByteArray>> Descargador::simple(QUrl url)
{
    if (!red_) red_ = std::make_unique<QNetworkAccessManager>();
    return descargar(*red_, std::move(url));
}

}  // namespace descarga
