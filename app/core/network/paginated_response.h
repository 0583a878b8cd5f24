#pragma once
// The paginated-list envelope: {"data": [...], "current_page", "last_page", "total"}.

#include "core/network/api_error.h"
#include "core/network/json_ordenado.h"
#include "core/network/json_read.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

template <class T> struct PaginatedResponse {
    QList<T> data;
    int currentPage = 1;
    int lastPage = 1;
    // The list came from the local mirror because the server gave no reply.
    bool sinConexion = false;

    // itemParser: const QJsonObject& -> T. Throws ParseError on a malformed envelope.
    template <class Parser> static PaginatedResponse fromJson(const QJsonValue& reply, Parser itemParser)
    {
        if (!reply.isObject()) throw ParseError(QStringLiteral("Lista paginada inválida."));
        const QJsonObject obj = reply.toObject();
        PaginatedResponse out = cabecera(obj);
        const QJsonArray items = obj.value(QLatin1String("data")).toArray();
        out.data.reserve(items.size());
        for (const QJsonValue& v : items) {
            if (!v.isObject()) throw ParseError(QStringLiteral("Elemento de lista inválido."));
            out.data.push_back(itemParser(v.toObject()));
        }
        return out;
    }

    // The same from a reply read with json::leerOrdenado, for items whose
    // members' order matters; itemParser: const json::ValorOrdenado& (an object) -> T.
    template <class Parser> static PaginatedResponse fromOrdenado(const json::ValorOrdenado& reply, Parser itemParser)
    {
        if (!reply.esObjeto()) throw ParseError(QStringLiteral("Lista paginada inválida."));
        PaginatedResponse out = cabecera(reply.aJson().toObject());
        const auto& items = reply.miembro(u"data").elementos();
        out.data.reserve(qsizetype(items.size()));
        for (const json::ValorOrdenado& v : items) {
            if (!v.esObjeto()) throw ParseError(QStringLiteral("Elemento de lista inválido."));
            out.data.push_back(itemParser(v));
        }
        return out;
    }

private:
    // The envelope without its items; ParseError when "data" is not a list
    // or a page number or "total" is not a whole number.
    static PaginatedResponse cabecera(const QJsonObject& obj)
    {
        if (!obj.value(QLatin1String("data")).isArray())
            throw ParseError(QStringLiteral("Lista paginada sin \"data\"."));
        PaginatedResponse out;
        out.currentPage = static_cast<int>(json::entero(obj, "current_page"));
        out.lastPage = static_cast<int>(json::entero(obj, "last_page"));
        json::entero(obj, "total");  // must be an integer; not kept
        return out;
    }
};
