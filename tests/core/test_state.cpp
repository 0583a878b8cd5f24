// Application scope and state values.

#include "core/network/api_error.h"
#include "core/state/app_scope.h"
#include "core/state/provider.h"
#include "support/coro_test.h"
#include "support/fake_platform.h"

#include <QCoroTimer>
#include "support/test_registry.h"

#include <QtTest>

namespace {
// Records the order in which the scope builds and destroys its objects.
QStringList events;

struct First {
    explicit First(AppScope&) { events << "first+"; }
    ~First() { events << "first-"; }
};
struct Second {
    First& first;
    // Asks the scope for First while being built, so the first get<Second> builds First before
    // Second.
    explicit Second(AppScope& s) : first(s.get<First>()) { events << "second+"; }
    ~Second() { events << "second-"; }
};
struct Made {
    int value = 0;
    // get<Made> returns 7, not the default 0, which shows the scope builds Made through this
    // factory.
    static std::unique_ptr<Made> create(AppScope&) { return std::make_unique<Made>(Made{7}); }
};

// Completes after ms milliseconds on the event loop; used to make loads take time and finish out
// of order.
QCoro::Task<int> after(int ms, int value)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
    co_return value;
}
}  // namespace

class TestState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scopeCreatesLazilyOnceAndDestroysNewestFirst()
    {
        events.clear();
        FakePlatform fake;
        {
            AppScope scope(*fake.platform(), QUrl("http://127.0.0.1:1/gestion/api"));
            // Nothing is built until it is first asked for.
            QVERIFY(events.isEmpty());
            Second& s = scope.get<Second>();
            QCOMPARE(&s.first, &scope.get<First>());
            QCOMPARE(&scope.get<Second>(), &s);
            QCOMPARE(scope.get<Made>().value, 7);
            QCOMPARE(events, (QStringList{"first+", "second+"}));
        }
        // Objects are destroyed newest first, so Second, which holds a reference to First, goes
        // before it.
        QCOMPARE(events, (QStringList{"first+", "second+", "second-", "first-"}));
    }

    void scopeTakesInjectedObjects()
    {
        FakePlatform fake;
        AppScope scope(*fake.platform(), QUrl());
        scope.set(std::make_unique<Made>(Made{42}));
        QCOMPARE(scope.get<Made>().value, 42);
    }

    void asyncProviderLoadsLazilyAndKeepsDataOnError()
    {
        int calls = 0;
        bool fail = false;
        // The loader counts its calls and returns 10 times the call number, or throws a 500
        // ApiError whose message is "Caído".
        AsyncProvider<int> provider([&]() -> QCoro::Task<int> {
            ++calls;
            const int n = calls;
            co_await after(1, 0);
            if (fail) throw ApiError::withReply(500, QJsonObject{{"message", "Caído"}});
            co_return n * 10;
        });
        QCOMPARE(calls, 0);
        // The first value() starts the load; until then the loader has not run.
        QVERIFY(provider.value().isLoading());
        QCOMPARE(calls, 1);
        QCOMPARE(runTask(provider.future()).value(), 10);

        fail = true;
        provider.invalidate();
        // After invalidate the provider reloads but still holds 10. The failed load keeps 10 and
        // adds the error text taken from the reply's message.
        QVERIFY(provider.value().isLoading());
        QCOMPARE(provider.value().value(), 10);
        const auto failed = runTask(provider.future());
        QVERIFY(failed.hasError());
        QCOMPARE(failed.errorText(), QStringLiteral("Caído"));
        QCOMPARE(failed.value(), 10);
    }

    void olderLoadNeverReplacesNewer()
    {
        int calls = 0;
        AsyncProvider<int> provider([&]() -> QCoro::Task<int> {
            ++calls;
            // The first load answers last.
            co_return co_await after(calls == 1 ? 200 : 1, calls);
        });
        provider.value();
        provider.invalidate();
        QCOMPARE(runTask(provider.future()).value(), 2);
        // 250 ms lets the first load finish; its result, 1, must not replace 2.
        QTest::qWait(250);
        QCOMPARE(provider.value().value(), 2);
    }

    void stateProviderNotifies()
    {
        StateProvider<QString> state(QStringLiteral("a"));
        QSignalSpy spy(&state, &ProviderBase::changed);
        state.set(QStringLiteral("b"));
        QCOMPARE(state.value(), QStringLiteral("b"));
        QCOMPARE(spy.count(), 1);
    }
};

static RegisterTest<TestState> registerTestState;
#include "test_state.moc"
