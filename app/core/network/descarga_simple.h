#pragma once
// A plain download of a public address (an article's picture, a gym's logo):
// no "Authorization", no "X-Tablet-Token", no header of the API client, as
// the address may be on another host. Awaited, never blocking. When the
// manager is destroyed with the download in flight, the caller resumes with
// none at once, inside that destruction.

#include <QByteArray>
#include <QUrl>
#include <QCoroTask>

#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace descarga {
constexpr int kEsperaMs = 15000;

// A screen's manager of plain downloads, made at the first one. Kept as a
// member of the screen (not as a child object), so it goes while the screen
// is still whole: a download still in flight then resumes its caller with
// none, and the caller's guard of the screen is still sound. (A child object
// goes later, in QWidget's destructor, when the screen's own parts are gone
// but a QPointer to the screen is not cleared yet.)
class Descargador {
public:
    Descargador();
    ~Descargador();
    Descargador(const Descargador&) = delete;
    Descargador& operator=(const Descargador&) = delete;

    // The body of a 2xx reply, or none on any failure (no reply, another
    // status, an empty or invalid address, nothing received for kEsperaMs).
    QCoro::Task<std::optional<QByteArray>> simple(QUrl url);

private:
    std::unique_ptr<QNetworkAccessManager> red_;
};
}  // namespace descarga
