#include "support/fake_platform.h"

#include <QDir>
#include <QTemporaryDir>

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key)
{
    ++reads;
    if (!failWith.isEmpty()) throw SecureStoreError(failWith.toStdString());
    const auto it = values.constFind(key);
    if (it == values.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> FakeSecureStore::write(QString key, QString value)
{
    if (!failWith.isEmpty()) throw SecureStoreError(failWith.toStdString());
    values.insert(key, value);
    co_return;
}

QCoro::Task<void> FakeSecureStore::remove(QString key)
{
    if (!failWith.isEmpty()) throw SecureStoreError(failWith.toStdString());
    values.remove(key);
    co_return;
}

QCoro::Task<bool> FakeConnectivityMonitor::checkOnline()
{
    ++checks;
    co_return online;
}

void FakeConnectivityMonitor::setOnline(bool value)
{
    const bool changed = value != online;
    online = value;
    if (changed && listener_) listener_(value);
}

QCoro::Task<bool> FakeDocumentPrinter::print(QString pdfPath, QString jobName)
{
    printed.push_back(pdfPath);
    jobs.push_back(jobName);
    co_return true;
}

QCoro::Task<bool> FakeDocumentPrinter::open(QString path)
{
    opened.push_back(path);
    co_return true;
}

QCoro::Task<bool> FakeUrlLauncher::openUrl(QUrl url)
{
    opened.push_back(url);
    co_return opens;
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::openFile(QString title, QString filter)
{
    dialogs.append(Opened{title, QString(), filter});
    if (nextFiles.isEmpty()) co_return std::nullopt;
    co_return nextFiles.takeFirst();
}

QCoro::Task<std::optional<QString>> FakeFileDialogs::saveFile(QString title, QString suggestedName, QString filter)
{
    dialogs.append(Opened{title, suggestedName, filter});
    if (nextFiles.isEmpty()) co_return std::nullopt;
    co_return nextFiles.takeFirst();
}

QString FakeMachineIdentity::machineId()
{
    if (fail) throw std::runtime_error("registry unavailable");
    return id;
}

struct FakePlatform::TempDir {
    QTemporaryDir dir;
};

FakePlatform::FakePlatform() : dir_(std::make_unique<TempDir>())
{
    files.documents = dir_->dir.filePath(QStringLiteral("documents"));
    files.temp = dir_->dir.filePath(QStringLiteral("temp"));
    QDir().mkpath(files.documents);
    QDir().mkpath(files.temp);
    platform_.secureStore = &store;
    platform_.connectivity = &connectivity;
    platform_.sound = &sound;
    platform_.printer = &printer;
    platform_.urls = &urls;
    platform_.files = &files;
    platform_.screen = &screen;
    platform_.machine = &machine;
}

FakePlatform::~FakePlatform() = default;
