#pragma once
// The top-level window. It loads the application library from data/ beside
// the executable and lets it build the interface inside; it becomes visible
// only once its first frame has been drawn.

#include <QLibrary>
#include <QStringList>
#include <QWidget>

struct Platform;

class EngineWindow : public QWidget {
    Q_OBJECT
public:
    EngineWindow(const QString& title, QPoint origin, QSize size);

    // Loads data/app.so and runs its entry. Returns false, with the reason in
    // error(), when the library or its root cannot be created.
    bool attachContent(const QString& libraryPath, Platform* platform, const QStringList& arguments);
    const QString& error() const { return error_; }

    // Shows the window after the next frame is ready.
    void showAfterFirstFrame();

protected:
    bool event(QEvent* event) override;
#ifdef Q_OS_WIN
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
#endif

private:
    QLibrary library_;
    QString error_;
};
