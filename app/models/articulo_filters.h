#pragma once
// The state of the article list: the search text (none by default).

#include <QString>

#include <optional>

struct ArticuloFilters {
    std::optional<QString> search;

    // A copy with the search text replaced (none clears it).
    ArticuloFilters copyWith(std::optional<QString> nuevoSearch) const
    {
        ArticuloFilters f = *this;
        f.search = std::move(nuevoSearch);
        return f;
    }

    bool operator==(const ArticuloFilters&) const = default;
};
