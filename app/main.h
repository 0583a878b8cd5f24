#pragma once
// Entry of the application logic, called by the host once its window exists,
// and the root of the interface.

#include "core/platform/platform.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <QCoroTask>

#include <chrono>

#if defined(_WIN32)
#define KORVALE_APP_EXPORT __declspec(dllexport)
#else
#define KORVALE_APP_EXPORT __attribute__((visibility("default")))
#endif

extern "C" KORVALE_APP_EXPORT bool korvale_app_main(Platform* platform, QWidget* window, const QStringList* arguments);

class AppScope;
class Navigator;
class ActualizacionGate;
class ContratoGate;

namespace app {
inline const QString kTitulo = QStringLiteral("Korvale");
constexpr int kBuildNumber = KORVALE_BUILD_NUMBER;
// On quit, how long requests still in flight may take before they are cancelled.
constexpr std::chrono::milliseconds kGraciaAlSalir{3000};
}  // namespace app

// The environment file shipped among the assets: key=value lines. Fails
// (false, with the reason) when it is missing or empty. No key is read from it.
bool cargarEntorno(const QString& path, QString* error);
const QHash<QString, QString>& entornoApp();

// True when no tablet token is stored (this machine is not a check-in kiosk);
// false when one is stored or the store cannot be read.
QCoro::Task<bool> fueraDelModoIngreso(AppScope& scope);

// The start gate: a navy box while the tablet token is read once, then the
// kiosk screen (token present) or the splash.
class Arranque : public QWidget {
    Q_OBJECT
public:
    explicit Arranque(AppScope& scope, QWidget* parent = nullptr);

private:
    QCoro::Task<void> decidir();
    AppScope& scope_;
};

// The root: theme, the page stack starting at Arranque, and the gates that
// wrap every screen.
class MainApp : public QWidget {
    Q_OBJECT
public:
    explicit MainApp(AppScope& scope, QWidget* parent = nullptr);
    Navigator* navigator() const { return navigator_; }
    ContratoGate* contratoGate() const { return gate_; }
    ActualizacionGate* actualizacionGate() const { return actualizacion_; }

private:
    Navigator* navigator_;
    ContratoGate* gate_;
    ActualizacionGate* actualizacion_;
};
