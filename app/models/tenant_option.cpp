#include "models/tenant_option.h"

#include "core/network/json_read.h"

TenantOption TenantOption::fromJson(const QJsonObject& json)
{
    return {json::id(json, "id"), json::texto(json, "nombre_comercio")};
}
