#pragma once
// The outcome of a sign-in call: signed in (the token is already stored and
// set on the client), or a business must be chosen first (nothing stored).

#include "models/tenant_option.h"
#include "models/user_model.h"

#include <QList>

#include <variant>

struct LoggedIn {
    UserModel user;
};

struct NeedsTenantSelection {
    QList<TenantOption> tenants;
};

using LoginResult = std::variant<LoggedIn, NeedsTenantSelection>;
