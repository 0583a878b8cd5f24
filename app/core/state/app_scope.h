#pragma once
// The one container of everything shared for the whole run: the API client,
// the secure store, the database, repositories, controllers and state values.
// Each is created lazily on first use by get<T>(), with T::create(scope) when
// the type declares it, or T(scope) otherwise. Objects are destroyed in the
// reverse order of their creation. Tests build their own scope with fakes and
// may put ready-made objects in with set<T>() before first use.
//
// Orderly end: objects that start work awaited by coroutines (requests,
// database batches) derive from TrabajoEnCurso. Before the scope destroys
// anything, terminar() lets that work end and its waiting callers resume while
// everything they may touch still exists; a caller left suspended at exit would
// otherwise never run again (its frames, and what they hold, are never freed).
// The application calls it when it quits; the destructor calls it too.

#include "core/platform/platform.h"
#include "core/state/trabajo_en_curso.h"

#include <QObject>
#include <QUrl>

#include <chrono>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

class AppScope : public QObject {
    Q_OBJECT
public:
    AppScope(Platform platform, QUrl apiBaseUrl, QObject* parent = nullptr);
    ~AppScope() override;

    const Platform& platform() const { return platform_; }
    const QUrl& apiBaseUrl() const { return apiBaseUrl_; }

    template <class T> T& get()
    {
        const std::type_index key(typeid(T));
        if (auto it = entries_.find(key); it != entries_.end()) return *static_cast<T*>(it->second.get());
        std::unique_ptr<T> made;
        if constexpr (requires(AppScope & s) { T::create(s); }) made = T::create(*this);
        else made = std::make_unique<T>(*this);
        T* raw = made.get();
        store(key, std::shared_ptr<void>(std::move(made)), trabajoDe(raw));
        return *raw;
    }

    template <class T> void set(std::unique_ptr<T> object)
    {
        TrabajoEnCurso* trabajo = trabajoDe(object.get());
        store(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(object)), trabajo);
    }

    // The orderly end of the scope's objects (terminarEnCurso): requests get
    // `gracia` to end, then are cancelled; the callers resume meanwhile.
    void terminar(std::chrono::milliseconds gracia = std::chrono::milliseconds(0));

    template <class T> bool has() const { return entries_.count(std::type_index(typeid(T))) != 0; }

private:
    template <class T> static TrabajoEnCurso* trabajoDe(T* object)
    {
        if constexpr (std::is_base_of_v<TrabajoEnCurso, T>) return object;
        else return nullptr;
    }
    void store(std::type_index key, std::shared_ptr<void> object, TrabajoEnCurso* trabajo);

    Platform platform_;
    QUrl apiBaseUrl_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
    std::vector<std::type_index> order_;
    std::unordered_map<std::type_index, TrabajoEnCurso*> trabajos_;
};
