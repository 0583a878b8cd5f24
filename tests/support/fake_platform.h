#pragma once
// In-memory fakes of the platform services, and a Platform made of them.

#include "core/platform/platform.h"

#include <QMap>
#include <QStringList>
#include <QUrl>

#include <memory>

class FakeSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    QMap<QString, QString> values;
    // When set, every call throws SecureStoreError with this text.
    QString failWith;
    int reads = 0;
};

class FakeConnectivityMonitor final : public ConnectivityMonitor {
public:
    QCoro::Task<bool> checkOnline() override;
    void setListener(std::function<void(bool)> listener) override { listener_ = std::move(listener); }
    // Changes the state and tells the listener when it changed.
    void setOnline(bool online);
    bool online = true;
    int checks = 0;

private:
    std::function<void(bool)> listener_;
};

class FakeSoundPlayer final : public SoundPlayer {
public:
    void play(const QString& resource) override { played.push_back(resource); }
    QStringList played;
};

class FakeDocumentPrinter final : public DocumentPrinter {
public:
    QCoro::Task<bool> print(QString pdfPath, QString jobName) override;
    QCoro::Task<bool> open(QString path) override;
    QStringList printed;
    QStringList jobs;  // the job name of each print, in order
    QStringList opened;
};

class FakeUrlLauncher final : public UrlLauncher {
public:
    QCoro::Task<bool> openUrl(QUrl url) override;
    void setClipboardText(const QString& text) override { clipboard = text; }
    QList<QUrl> opened;
    QString clipboard;
    // What openUrl answers (false: the system said it did not open it).
    bool opens = true;
};

class FakeFileDialogs final : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> openFile(QString title, QString filter) override;
    QCoro::Task<std::optional<QString>> saveFile(QString title, QString suggestedName, QString filter) override;
    QString documentsDir() const override { return documents; }
    QString tempDir() const override { return temp; }
    // Answers of the next dialogs, in order; none means cancelled.
    QList<std::optional<QString>> nextFiles;
    // Every dialog opened: its title, suggested name (empty for opening) and filter.
    struct Opened {
        QString title;
        QString suggestedName;
        QString filter;
    };
    QList<Opened> dialogs;
    QString documents;
    QString temp;
};

class FakeScreenControl final : public ScreenControl {
public:
    void setFullScreen(bool on) override { fullScreen = on; }
    void setKeepAwake(bool on) override { keepAwake = on; }
    bool fullScreen = false;
    bool keepAwake = false;
};

class FakeMachineIdentity final : public MachineIdentity {
public:
    QString machineId() override;
    QString id;
    bool fail = false;
};

// All fakes together. documents/temp default to a fresh temporary folder.
class FakePlatform {
public:
    FakePlatform();
    ~FakePlatform();
    Platform* platform() { return &platform_; }

    FakeSecureStore store;
    FakeConnectivityMonitor connectivity;
    FakeSoundPlayer sound;
    FakeDocumentPrinter printer;
    FakeUrlLauncher urls;
    FakeFileDialogs files;
    FakeScreenControl screen;
    FakeMachineIdentity machine;

private:
    struct TempDir;
    std::unique_ptr<TempDir> dir_;
    Platform platform_;
};
