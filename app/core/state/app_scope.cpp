#include "core/state/app_scope.h"

AppScope::AppScope(Platform platform, QUrl apiBaseUrl, QObject* parent)
    : QObject(parent), platform_(platform), apiBaseUrl_(std::move(apiBaseUrl))
{
}

AppScope::~AppScope()
{
    // Later objects may use earlier ones while they go: destroy newest first.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) entries_.erase(*it);
}

void AppScope::store(std::type_index key, std::shared_ptr<void> object)
{
    if (entries_.count(key) == 0) order_.push_back(key);
    entries_[key] = std::move(object);
}
