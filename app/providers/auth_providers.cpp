#include "providers/auth_providers.h"

const QList<TenantOption>& tenantsOf(const PendingTenantSelection& selection)
{
    return std::visit([](const auto& s) -> const QList<TenantOption>& { return s.tenants; }, selection);
}
