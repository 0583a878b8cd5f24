// korvale: opens the window, loads the application library from data/ beside
// the executable, provides the platform services and runs the event loop.
// Exit code 0 when the window is closed (or on SIGTERM), 1 when the window or
// the application library cannot be created.

#include "engine_window.h"
#include "host_platform.h"
#include "windows_integration.h"

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

// SIGTERM and SIGINT end the event loop normally, so the app closes cleanly.
void quitOnTerminationSignals(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char c;
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &c, 1);
        app.quit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}
}  // namespace
#endif

int main(int argc, char** argv)
{
    windows_integration::attachConsole();
    const bool com = windows_integration::initCom();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvale"));
    QApplication::setOrganizationName(QStringLiteral("Korvale"));
    QApplication::setApplicationVersion(QStringLiteral("0.1.2+3"));
#ifndef Q_OS_WIN
    quitOnTerminationSignals(app);
#endif

    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();

    HostPlatform platform;
    EngineWindow window(QStringLiteral("Korvale"), QPoint(10, 10), QSize(1280, 720));
    platform.setWindow(&window);

#ifdef Q_OS_WIN
    const QString library = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("data/app.dll"));
#else
    const QString library = QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("data/app.so"));
#endif
    if (!window.attachContent(library, platform.platform(), arguments)) {
        std::fprintf(stderr, "korvale: %s\n", qPrintable(window.error()));
        if (com) windows_integration::uninitCom();
        return 1;
    }
    window.showAfterFirstFrame();
    const int code = app.exec();
    if (com) windows_integration::uninitCom();
    return code;
}
