#include "core/state/app_scope.h"

AppScope::AppScope(Platform platform, QUrl apiBaseUrl, QObject* parent)
    : QObject(parent), platform_(platform), apiBaseUrl_(std::move(apiBaseUrl))
{
}

AppScope::~AppScope()
{
    terminar();
    // Later objects may use earlier ones while they go: destroy newest first.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        trabajos_.erase(*it);
        entries_.erase(*it);
    }
}

void AppScope::store(std::type_index key, std::shared_ptr<void> object, TrabajoEnCurso* trabajo)
{
    if (entries_.count(key) == 0) order_.push_back(key);
    if (trabajo) trabajos_[key] = trabajo;
    else trabajos_.erase(key);
    entries_[key] = std::move(object);
}

void AppScope::terminar(std::chrono::milliseconds gracia)
{
    terminarEnCurso(
        [this] {
            std::vector<TrabajoEnCurso*> out;
            for (const auto& [key, trabajo] : trabajos_) out.push_back(trabajo);
            return out;
        },
        gracia);
}
