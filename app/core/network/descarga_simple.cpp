#include "core/network/descarga_simple.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QCoroNetworkReply>

#include <chrono>

namespace descarga {

QCoro::Task<std::optional<QByteArray>> simple(QNetworkAccessManager& red, QUrl url)
{
    if (!url.isValid() || url.isRelative()) co_return std::nullopt;
    QNetworkRequest request(url);
    request.setTransferTimeout(kEsperaMs);
    QPointer<QNetworkReply> reply = red.get(request);
    if (!reply->isFinished()) co_await qCoro(reply.data()).waitForFinished(std::chrono::milliseconds(-1));
    if (!reply) co_return std::nullopt;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) co_return std::nullopt;
    co_return reply->readAll();
}

}  // namespace descarga
