#pragma once
// korvale-devserver as a child process for end-to-end tests: started on the
// given port (0: a free one) over a data file, with any extra options (fault
// injection); the base URL and the port are read from its start-up line, and
// so is the realtime port (a free one unless extra arguments give
// "--ws-port"). The test target defines KORVALE_DEVSERVER as the path of the
// executable.

#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

class DemoServerProcess {
public:
    DemoServerProcess(const QString& datos, quint16 puerto, bool reset, const QStringList& extra = {})
    {
        proceso_.setProgram(QStringLiteral(KORVALE_DEVSERVER));
        QStringList args{"--port", QString::number(puerto), "--data", datos};
        if (reset) args << "--reset";
        if (!extra.contains(QStringLiteral("--ws-port")))
            args << "--ws-port"
                 << "0";
        args << extra;
        proceso_.setArguments(args);
        proceso_.setProcessChannelMode(QProcess::SeparateChannels);
        proceso_.start();
        (void)QTest::qWaitFor([this] { return proceso_.canReadLine() || proceso_.state() == QProcess::NotRunning; },
                              60000);
        static const QRegularExpression url(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/gestion/api"));
        const QString linea = QString::fromUtf8(proceso_.readLine());
        const auto m = url.match(linea);
        if (m.hasMatch()) {
            base_ = QUrl(m.captured(0));
            puerto_ = quint16(m.captured(1).toUInt());
        }
        static const QRegularExpression ws(QStringLiteral("ws://127\\.0\\.0\\.1:(\\d+)"));
        if (const auto w = ws.match(linea); w.hasMatch()) puertoWs_ = quint16(w.captured(1).toUInt());
    }
    ~DemoServerProcess() { detener(); }
    DemoServerProcess(const DemoServerProcess&) = delete;
    DemoServerProcess& operator=(const DemoServerProcess&) = delete;

    void detener()
    {
        if (proceso_.state() == QProcess::NotRunning) return;
        proceso_.kill();
        proceso_.waitForFinished(10000);
    }
    QUrl base() const { return base_; }
    quint16 puerto() const { return puerto_; }
    quint16 puertoWs() const { return puertoWs_; }

private:
    QProcess proceso_;
    QUrl base_;
    quint16 puerto_ = 0;
    quint16 puertoWs_ = 0;
};
