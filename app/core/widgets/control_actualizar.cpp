#include "core/widgets/control_actualizar.h"

#include "core/navigation/app_scaffold.h"
#include "core/offline/sync_controller.h"
#include "core/state/app_scope.h"

#include <QEvent>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

namespace {
// Calls actualizar whenever the page it belongs to is shown.
class AlMostrar final : public QObject {
public:
    AlMostrar(QWidget* pagina, std::function<void()> actualizar) : QObject(pagina), actualizar_(std::move(actualizar))
    {
        pagina->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == parent() && e->type() == QEvent::Show) actualizar_();
        return false;
    }

private:
    std::function<void()> actualizar_;
};
}  // namespace

void atajoActualizar(QWidget* pagina, std::function<void()> actualizar, Qt::ShortcutContext contexto)
{
    auto* f5 = new QShortcut(QKeySequence::Refresh, pagina);
    f5->setContext(contexto);
    QObject::connect(f5, &QShortcut::activated, pagina, std::move(actualizar));
}

QToolButton* controlActualizar(AppScaffold& pagina, std::function<void()> actualizar)
{
    const QString texto = QStringLiteral("Actualizar");
    auto* boton = new QToolButton(&pagina);
    boton->setObjectName(QStringLiteral("actualizar"));
    boton->setIcon(pagina.style()->standardIcon(QStyle::SP_BrowserReload));
    boton->setIconSize(QSize(22, 22));
    boton->setToolTip(texto);
    boton->setAccessibleName(texto);
    boton->setAutoRaise(true);
    boton->setCursor(Qt::PointingHandCursor);
    QObject::connect(boton, &QToolButton::clicked, &pagina, actualizar);
    pagina.addAction(boton);
    atajoActualizar(&pagina, std::move(actualizar));
    return boton;
}

QToolButton* mantenerAlDia(AppScaffold& pagina, AppScope& scope, QStringList tablas, std::function<void()> actualizar)
{
    new AlMostrar(&pagina, actualizar);
    QObject::connect(&scope.get<SyncController>(), &SyncController::terminada, &pagina,
                     [actualizar, tablas](const QStringList& escritas) {
                         for (const QString& t : escritas)
                             if (tablas.contains(t)) {
                                 actualizar();
                                 return;
                             }
                     });
    return controlActualizar(pagina, std::move(actualizar));
}
