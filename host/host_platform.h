#pragma once
// The host's implementations of the platform services.

#include "core/platform/platform.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <memory>

class QNetworkInformation;
class QSoundEffect;
class QWidget;

// QtKeychain: Secret Service on Linux, Credential Manager on Windows. Never
// falls back to storing values in clear text.
class KeychainSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
};

// QNetworkInformation when a backend reports reachability (any kind other
// than disconnected counts as connected, a local-only network too); otherwise
// any interface that is up, running and not loopback counts (polled).
class HostConnectivityMonitor final : public ConnectivityMonitor {
public:
    HostConnectivityMonitor();
    QCoro::Task<bool> checkOnline() override;
    void setListener(std::function<void(bool)> listener) override;

private:
    bool current() const;
    void poll();
    std::function<void(bool)> listener_;
    QNetworkInformation* info_ = nullptr;
    QTimer pollTimer_;
    bool last_ = false;
};

class HostSoundPlayer final : public SoundPlayer {
public:
    void play(const QString& resource) override;

private:
    QHash<QString, QSoundEffect*> effects_;
};

class HostDocumentPrinter final : public DocumentPrinter {
public:
    QCoro::Task<bool> print(QString pdfPath, QString jobName) override;
    QCoro::Task<bool> open(QString path) override;
};

class HostUrlLauncher final : public UrlLauncher {
public:
    QCoro::Task<bool> openUrl(QUrl url) override;
    void setClipboardText(const QString& text) override;
};

class HostFileDialogs final : public FileDialogs {
public:
    void setWindow(QWidget* window) { window_ = window; }
    QCoro::Task<std::optional<QString>> openFile(QString title, QString filter) override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName, QString filter) override;
    QString documentsDir() const override;
    QString tempDir() const override;

private:
    QPointer<QWidget> window_;
};

class HostScreenControl final : public ScreenControl {
public:
    void setWindow(QWidget* window) { window_ = window; }
    void setFullScreen(bool on) override;
    void setKeepAwake(bool on) override;

private:
    QPointer<QWidget> window_;
    // Linux: the cookie of the session's screen-saver inhibition, while held.
    uint inhibicion_ = 0;
    bool despierto_ = false;
};

class HostMachineIdentity final : public MachineIdentity {
public:
    QString machineId() override;
};

// Owns every service and hands them out as a Platform. Created before the
// window and destroyed after it, so the application never outlives it.
class HostPlatform {
public:
    HostPlatform();
    void setWindow(QWidget* window);
    ~HostPlatform();
    Platform* platform() { return &platform_; }

private:
    KeychainSecureStore secureStore_;
    HostConnectivityMonitor connectivity_;
    HostSoundPlayer sound_;
    HostDocumentPrinter printer_;
    HostUrlLauncher urls_;
    HostFileDialogs files_;
    HostScreenControl screen_;
    HostMachineIdentity machine_;
    Platform platform_;
};
