// The real executable: opens its window and exits 0 on SIGTERM; exits 1 with
// a clear message when the application library is missing.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "support/test_registry.h"

#include <QtTest>

#include <csignal>

class TestHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts the real executable with no display and an API address the test never serves, waits
    // for its startup line, then sends SIGTERM and expects a normal exit with code 0.
    void opensWindowAndExitsZeroOnTerminate()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("KORVALE_API_URL", "http://127.0.0.1:1/gestion/api");
        env.insert("KORVALE_REPORT_STARTUP", "1");
        p.setProcessEnvironment(env);
        p.start(KORVALE_EXE, {});
        QVERIFY(p.waitForStarted());
        QByteArray err;
        // Each read drains stderr, so the output is accumulated across polls; the wait also ends
        // if the process dies, and the next check then fails.
        QTRY_VERIFY_WITH_TIMEOUT((err += p.readAllStandardError()).contains("korvale: window shown")
                                     || p.state() == QProcess::NotRunning,
                                 20000);
        QCOMPARE(p.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(20000));
        err += p.readAllStandardError();  // a sanitizer's report at exit, if any
        // The collected stderr becomes the failure message, so any report printed at exit shows in
        // the test output.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit, err.constData());
        QVERIFY2(p.exitCode() == 0, err.constData());
    }

    // Runs a copy of the executable beside an empty data folder, so the library is absent, and
    // expects exit code 1 and a message naming data/app.so.
    void exitsOneWithoutTheAppLibrary()
    {
        // A copy of the executable with an empty data/ folder beside it.
        QTemporaryDir dir;
        const QString exe = dir.filePath("korvale");
        QVERIFY(QFile::copy(KORVALE_EXE, exe));
        // Gives the copy the original's permissions so it can be started.
        QFile::setPermissions(exe, QFile::permissions(KORVALE_EXE));
        QDir(dir.path()).mkdir("data");

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(exe, {});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(err.contains("could not load the application library") && err.contains("data/app.so"),
                 err.constData());
    }
};

static RegisterTest<TestHost> registerTestHost;
#include "test_host.moc"
