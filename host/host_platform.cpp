#include "host_platform.h"

#include "core/platform/conectividad.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QSoundEffect>
#include <QStandardPaths>
#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif
#ifdef KORVALE_INHIBIR_SALVAPANTALLAS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace {

const QString kService = QStringLiteral("Korvale");

template <class Job> QCoro::Task<void> runJob(Job* job)
{
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void failStore(QKeychain::Job* job)
{
    throw SecureStoreError(
        QStringLiteral("No se pudo usar el almacén seguro del sistema: %1").arg(job->errorString()).toStdString());
}

}  // namespace

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key)
{
    std::unique_ptr<QKeychain::ReadPasswordJob> job(new QKeychain::ReadPasswordJob(kService));
    job->setKey(key);
    co_await runJob(job.get());
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) failStore(job.get());
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value)
{
    std::unique_ptr<QKeychain::WritePasswordJob> job(new QKeychain::WritePasswordJob(kService));
    job->setKey(key);
    job->setTextData(value);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError) failStore(job.get());
}

QCoro::Task<void> KeychainSecureStore::remove(QString key)
{
    std::unique_ptr<QKeychain::DeletePasswordJob> job(new QKeychain::DeletePasswordJob(kService));
    job->setKey(key);
    co_await runJob(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) failStore(job.get());
}

HostConnectivityMonitor::HostConnectivityMonitor()
{
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        info_ = QNetworkInformation::instance();
        // A backend that cannot tell (no network manager running) is no better than polling.
        if (info_ && info_->reachability() == QNetworkInformation::Reachability::Unknown) info_ = nullptr;
    }
    if (info_) {
        QObject::connect(info_, &QNetworkInformation::reachabilityChanged, info_, [this] { poll(); });
    } else {
        pollTimer_.setInterval(5000);
        QObject::connect(&pollTimer_, &QTimer::timeout, [this] { poll(); });
        pollTimer_.start();
    }
    last_ = current();
}

bool HostConnectivityMonitor::current() const
{
    if (info_) return conectividad::conectado(info_->reachability(), conectividad::hayInterfazActiva());
    return conectividad::hayInterfazActiva();
}

void HostConnectivityMonitor::poll()
{
    const bool now = current();
    if (now == last_) return;
    last_ = now;
    if (listener_) listener_(now);
}

QCoro::Task<bool> HostConnectivityMonitor::checkOnline()
{
    last_ = current();
    co_return last_;
}

void HostConnectivityMonitor::setListener(std::function<void(bool)> listener)
{
    listener_ = std::move(listener);
}

void HostSoundPlayer::play(const QString& resource)
{
    QSoundEffect*& effect = effects_[resource];
    if (!effect) {
        effect = new QSoundEffect(qApp);
        effect->setSource(QUrl(QStringLiteral("qrc") + resource));
        effect->setVolume(0.6f);
    }
    effect->play();
}

QCoro::Task<bool> HostDocumentPrinter::print(QString pdfPath, QString jobName)
{
    // Printing goes through the system's PDF viewer, which owns the print
    // dialog and the printer drivers.
    Q_UNUSED(jobName);
    co_return QDesktopServices::openUrl(QUrl::fromLocalFile(pdfPath));
}

QCoro::Task<bool> HostDocumentPrinter::open(QString path)
{
    co_return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QCoro::Task<bool> HostUrlLauncher::openUrl(QUrl url)
{
    co_return QDesktopServices::openUrl(url);
}

void HostUrlLauncher::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

namespace {
QCoro::Task<std::optional<QString>> runFileDialog(QFileDialog* dialog)
{
    std::unique_ptr<QFileDialog> owner(dialog);
    QPointer<QFileDialog> guard(dialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard || result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) co_return std::nullopt;
    co_return dialog->selectedFiles().first();
}
}  // namespace

QCoro::Task<std::optional<QString>> HostFileDialogs::openFile(QString title, QString filter)
{
    auto* dialog = new QFileDialog(window_, title, documentsDir(), filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    co_return co_await runFileDialog(dialog);
}

QCoro::Task<std::optional<QString>> HostFileDialogs::saveFile(QString title, QString suggestedName, QString filter)
{
    auto* dialog = new QFileDialog(window_, title, QDir(documentsDir()).filePath(suggestedName), filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    co_return co_await runFileDialog(dialog);
}

QString HostFileDialogs::documentsDir() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString HostFileDialogs::tempDir() const
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

void HostScreenControl::setFullScreen(bool on)
{
    if (!window_) return;
    if (on) window_->showFullScreen();
    else window_->showNormal();
}

void HostScreenControl::setKeepAwake(bool on)
{
#ifdef Q_OS_WIN
    // Untested here: this machine builds the Linux path only.
    ::SetThreadExecutionState(on ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS);
#elif defined(KORVALE_INHIBIR_SALVAPANTALLAS)
    // The session's screen-saver inhibit call, when the session has one (not
    // under a bare X server: then nothing happens). Asynchronous: the answer
    // never holds the interface.
    if (despierto_ == on) return;
    despierto_ = on;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    const QString servicio = QStringLiteral("org.freedesktop.ScreenSaver");
    const QString ruta = QStringLiteral("/org/freedesktop/ScreenSaver");
    if (!on) {
        if (inhibicion_ == 0) return;
        QDBusMessage m = QDBusMessage::createMethodCall(servicio, ruta, servicio, QStringLiteral("UnInhibit"));
        m << inhibicion_;
        inhibicion_ = 0;
        bus.asyncCall(m);
        return;
    }
    QDBusMessage m = QDBusMessage::createMethodCall(servicio, ruta, servicio, QStringLiteral("Inhibit"));
    m << QStringLiteral("Korvale") << QStringLiteral("Modo ingreso");
    auto* espera = new QDBusPendingCallWatcher(bus.asyncCall(m));
    QObject::connect(
        espera, &QDBusPendingCallWatcher::finished, espera, [this, bus, servicio, ruta](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            const QDBusPendingReply<uint> reply = *w;
            if (reply.isError()) return;  // no screen saver service: ignored
            if (despierto_) {
                inhibicion_ = reply.value();
                return;
            }
            // Turned off meanwhile: give it back at once.
            QDBusMessage fin = QDBusMessage::createMethodCall(servicio, ruta, servicio, QStringLiteral("UnInhibit"));
            fin << reply.value();
            QDBusConnection(bus).asyncCall(fin);
        });
#else
    Q_UNUSED(on);
#endif
}

QString HostMachineIdentity::machineId()
{
#ifdef Q_OS_WIN
    wchar_t buffer[256] = {};
    DWORD size = sizeof(buffer);
    const LSTATUS status = ::RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient", L"MachineId",
                                          RRF_RT_REG_SZ, nullptr, buffer, &size);
    if (status != ERROR_SUCCESS) return QString();
    return QString::fromWCharArray(buffer);
#else
    QFile file(QStringLiteral("/etc/machine-id"));
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(file.readAll()).trimmed();
#endif
}

HostPlatform::HostPlatform()
{
    platform_.secureStore = &secureStore_;
    platform_.connectivity = &connectivity_;
    platform_.sound = &sound_;
    platform_.printer = &printer_;
    platform_.urls = &urls_;
    platform_.files = &files_;
    platform_.screen = &screen_;
    platform_.machine = &machine_;
}

HostPlatform::~HostPlatform() = default;

void HostPlatform::setWindow(QWidget* window)
{
    files_.setWindow(window);
    screen_.setWindow(window);
}
