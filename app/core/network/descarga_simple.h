#pragma once
// A plain download of a public address (an article's picture, a gym's logo):
// no "Authorization", no "X-Tablet-Token", no header of the API client, as
// the address may be on another host. Awaited, never blocking. When the
// manager is destroyed with the download in flight, the caller resumes with
// none at once.

#include <QByteArray>
#include <QUrl>
#include <QCoroTask>

#include <optional>

class QNetworkAccessManager;

namespace descarga {
constexpr int kEsperaMs = 15000;
// The body of a 2xx reply, or none on any failure (no reply, another status,
// an empty or invalid address, nothing received for kEsperaMs).
QCoro::Task<std::optional<QByteArray>> simple(QNetworkAccessManager& red, QUrl url);
}  // namespace descarga
