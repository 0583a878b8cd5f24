#include "main.h"

#include "core/navigation/navigator.h"
#include "core/navigation/sesion_shell.h"
#include "core/network/api_client.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_storage_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/actualizacion_gate.h"
#include "core/widgets/contrato_gate.h"
#include "screens/kiosco/modo_ingreso_screen.h"
#include "screens/splash/splash_screen.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {
QHash<QString, QString>& entorno()
{
    static QHash<QString, QString> valores;
    return valores;
}
}  // namespace

const QHash<QString, QString>& entornoApp()
{
    return entorno();
}

bool cargarEntorno(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no se encontró el archivo de entorno %1").arg(path);
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    if (text.trimmed().isEmpty()) {
        *error = QStringLiteral("el archivo de entorno %1 está vacío").arg(path);
        return false;
    }
    QHash<QString, QString> valores;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        valores.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    entorno() = valores;
    return true;
}

QCoro::Task<bool> fueraDelModoIngreso(AppScope& scope)
{
    SecureStorageService storage(scope);
    try {
        const std::optional<QString> token = co_await storage.getTabletToken();
        co_return !token.has_value();
    } catch (const std::exception&) {
        co_return false;
    }
}

Arranque::Arranque(AppScope& scope, QWidget* parent) : QWidget(parent), scope_(scope)
{
    setObjectName(QStringLiteral("arranque"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Decide once this box is on the page stack (a store may answer at once).
    QPointer<Arranque> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->decidir();
    });
}

QCoro::Task<void> Arranque::decidir()
{
    QPointer<Arranque> self(this);
    std::optional<QString> token;
    try {
        token = co_await scope_.get<SecureStorageService>().getTabletToken();
    } catch (const std::exception&) {
        // An unreadable store is not a kiosk marker: this start shows the splash.
    }
    if (!self) co_return;
    Navigator* nav = Navigator::of(this);
    if (!nav || !nav->isTop(this)) co_return;
    if (token) nav->pushReplacement(new ModoIngresoScreen(scope_, *token));
    else nav->pushReplacement(new SplashScreen(scope_));
}

MainApp::MainApp(AppScope& scope, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainApp"));
    setWindowTitle(app::kTitulo);
    setStyleSheet(app_theme::hojaDeEstilo());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    navigator_ = new Navigator;
    // Outermost first: the version gate, the contract gate, the page.
    gate_ = new ContratoGate(scope.get<SesionShell>(), navigator_);
    AppScope* s = &scope;
    actualizacion_ = new ActualizacionGate(
        scope, gate_, app::kBuildNumber, [s] { return fueraDelModoIngreso(*s); }, this);
    layout->addWidget(actualizacion_);
    navigator_->push(new Arranque(scope));
}

bool korvale_app_main(Platform* platform, QWidget* window, const QStringList* arguments)
{
    Q_UNUSED(arguments);  // the command line is not read
    if (!platform || !window) {
        std::fputs("korvale: the application was started without its host services.\n", stderr);
        return false;
    }
    QString error;
    if (!cargarEntorno(QStringLiteral(":/.env"), &error)) {
        std::fprintf(stderr, "korvale: %s\n", qPrintable(error));
        return false;
    }
    // The loopback listener of browser sign-in starts here once it exists; a
    // failure to start it never stops the start.
    app_theme::registrarFuentes();
    // The window deletes its children in the order they joined it, and the
    // screens use the scope as they go (the sign-in screen unhooks itself from
    // it): the scope joins the window last, below, so it goes after them.
    auto* scope = new AppScope(*platform, ApiClient::configuredBaseUrl());
    // On quit, while every screen still exists: requests in flight get a few
    // seconds to end (a sale being sent), then are cancelled, and the callers
    // waiting for them or for the database resume and end.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, scope,
                     [scope] { scope->terminar(app::kGraciaAlSalir); });
    window->setWindowTitle(app::kTitulo);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MainApp(*scope, window));
    scope->setParent(window);
    return true;
}
