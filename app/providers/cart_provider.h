#pragma once
// The cart of the point of sale: article lines about to be charged, kept for
// the whole run. cartProvider(scope) is the notifier that holds and changes
// the lines; cartTotalProvider(scope) is the gross total in centavos,
// recomputed whenever the cart changes. Every addition plays a short beep.

#include "core/state/provider.h"
#include "models/cart_item.h"

#include <QList>

class AppScope;
class SoundPlayer;

class CartNotifier : public StateProvider<QList<CartItem>> {
public:
    // The sound played on every addition.
    static constexpr const char* kSonidoAgregar = ":/audio/beep.wav";

    // sound may be null (no sound is played).
    explicit CartNotifier(SoundPlayer* sound, QObject* parent = nullptr);
    explicit CartNotifier(AppScope& scope);

    // Plays the beep (without waiting); adds one unit to the line of the same
    // article id, or appends a new line with 1. A line keeps the article as it
    // was when first added.
    void agregar(const ArticuloModel& articulo);
    // Sets a line's units, keeping its place; 0 or less removes the line; an
    // id not in the cart changes nothing.
    void actualizarCantidad(const QString& articuloId, qint64 cantidad);
    // Removes the line of the article.
    void quitar(const QString& articuloId);
    // Empties the cart.
    void vaciar();

private:
    SoundPlayer* sound_;
};

// The gross total of the cart in centavos: the sum of precioVigente × cantidad.
// The customer discount is applied at checkout, not here.
class CartTotalProvider : public StateProvider<qint64> {
public:
    explicit CartTotalProvider(CartNotifier& cart, QObject* parent = nullptr);
    explicit CartTotalProvider(AppScope& scope);

    static qint64 totalDe(const QList<CartItem>& items);
};

CartNotifier& cartProvider(AppScope& scope);
CartTotalProvider& cartTotalProvider(AppScope& scope);
