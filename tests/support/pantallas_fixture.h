#pragma once
// A signed-in app scope with a navigator on screen, for the screens' tests:
// abrir() pushes a screen, snack() reads the snack bar over the top screen,
// pedidos() lists the requests to a path (of one method, when given). With
// ConBase::si a plain page named "base" sits under the first screen, so that
// screen can close itself.

#include "core/navigation/navigator.h"
#include "core/widgets/snack_bar.h"
#include "support/fake_shell.h"

#include <QLabel>
#include <QtTest>

enum class ConBase { no, si };

struct PantallasFixture : ScopeFixture {
    Navigator nav;
    QWidget* base = nullptr;

    explicit PantallasFixture(std::optional<UserModel> user, ConBase conBase = ConBase::no)
        : ScopeFixture(std::move(user))
    {
        if (conBase == ConBase::si) {
            base = new QWidget;
            base->setObjectName(QStringLiteral("base"));
            nav.push(base);
        }
        nav.resize(1200, 900);
        nav.show();
        nav.activateWindow();
        (void)QTest::qWaitForWindowActive(&nav);  // shortcuts (F5) need the active window
    }
    template <class S> S* abrir(S* pantalla)
    {
        nav.push(pantalla);
        return pantalla;
    }
    QString snack() const
    {
        QLabel* l = snack_bar::actual(nav.top());
        return l ? l->text() : QString();
    }
    QList<RecordedRequest> pedidos(const QString& ruta, const QByteArray& metodo = {}) const
    {
        QList<RecordedRequest> out;
        for (const RecordedRequest& r : server.requestsTo(ruta))
            if (metodo.isEmpty() || r.method == metodo) out << r;
        return out;
    }
};
