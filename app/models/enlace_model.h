#pragma once
// The share link the server makes for a record (an invoice, a routine): the
// public address where the customer or member sees it, and a ready WhatsApp
// address whose message carries it. The client builds no message text.

#include <QJsonObject>
#include <QString>

struct EnlaceModel {
    // The public address.
    QString enlace;
    // A ready address that opens WhatsApp with the server's message.
    QString whatsapp;

    // ParseError when "enlace" or "whatsapp" is missing or not a text.
    static EnlaceModel fromJson(const QJsonObject& json);
    bool operator==(const EnlaceModel&) const = default;
};
