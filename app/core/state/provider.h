#pragma once
// State values watched by screens.
//  - AsyncProvider<T>: loads its value with a coroutine on first read, reloads
//    on invalidate(); an older load never replaces a newer one.
//  - StateProvider<T>: a mutable value held in memory (a notifier).
// Both emit changed() (from ProviderBase) whenever what value() returns changes.

#include "core/network/validation_errors.h"
#include "core/state/async_value.h"

#include <QObject>
#include <QPointer>
#include <QCoroSignal>
#include <QCoroTask>

#include <QString>

#include <functional>
#include <map>
#include <memory>

class ProviderBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void changed();
};

template <class T> class AsyncProvider : public ProviderBase {
public:
    using Loader = std::function<QCoro::Task<T>()>;
    using ErrorText = std::function<QString(const std::exception&)>;

    explicit AsyncProvider(Loader loader, ErrorText errorText = &mensajeGeneral, QObject* parent = nullptr)
        : ProviderBase(parent), loader_(std::move(loader)), errorText_(std::move(errorText))
    {
    }

    // The current value; the first read starts the load.
    const AsyncValue<T>& value()
    {
        if (!started_) invalidate();
        return value_;
    }

    // Reloads, keeping the last data visible while loading.
    void invalidate()
    {
        started_ = true;
        const quint64 generation = ++generation_;
        value_ = AsyncValue<T>::loading(value_.valueOrNone());
        Q_EMIT changed();
        run(generation);
    }

    // Whether a load was ever started (a value nobody read yet need not reload).
    bool started() const { return started_; }

    // Reloads dropping the last data: a screen that opens shows nothing
    // older than this load (nothing loaded for another sign-in, above all).
    void reiniciar()
    {
        value_ = AsyncValue<T>::loading();
        invalidate();
    }

    // Awaits the load in flight (or starts one) and returns the value.
    QCoro::Task<AsyncValue<T>> future()
    {
        if (!started_) invalidate();
        while (value_.isLoading()) co_await qCoro(this, &ProviderBase::changed);
        co_return value_;
    }

private:
    QCoro::Task<> run(quint64 generation)
    {
        QPointer<AsyncProvider> self(this);
        try {
            T result = co_await loader_();
            if (!self || generation != generation_) co_return;
            value_ = AsyncValue<T>::data(std::move(result));
        } catch (const std::exception& e) {
            if (!self || generation != generation_) co_return;
            value_ = AsyncValue<T>::error(std::current_exception(), errorText_(e), value_.valueOrNone());
        }
        Q_EMIT changed();
    }

    Loader loader_;
    ErrorText errorText_;
    AsyncValue<T> value_ = AsyncValue<T>::loading();
    bool started_ = false;
    quint64 generation_ = 0;
};

template <class T> class StateProvider : public ProviderBase {
public:
    explicit StateProvider(T initial = T{}, QObject* parent = nullptr)
        : ProviderBase(parent), value_(std::move(initial))
    {
    }
    const T& value() const { return value_; }
    void set(T v)
    {
        value_ = std::move(v);
        Q_EMIT changed();
    }

private:
    T value_;
};

// A family of values keyed by a record's id (a customer's page, a member's
// history): each made on first use with its loader and kept for the run, so
// a form can reload what a page shows.
template <class P> class FamiliaProviders {
public:
    // The value of id; load (a loader of P) is used only when it is made.
    template <class Load> P& de(const QString& id, Load load)
    {
        auto it = porId_.find(id);
        if (it == porId_.end()) it = porId_.emplace(id, std::make_unique<P>(std::move(load))).first;
        return *it->second;
    }

private:
    std::map<QString, std::unique_ptr<P>> porId_;
};
