// Demo data of the selling side: half a year of counter sales with closed
// shifts, annulments and credit notes, electronic invoices in every state,
// a month of Point charges, and today's sales (topped up when the demo
// starts on a later day than it was seeded).
#pragma once

#include "articulos.h"
#include "clientes.h"

#include <QList>
#include <QString>

namespace devserver {

class Db;

struct ComercioSemilla {
    QString tenantId;
    QList<ArticuloRow> catalogo;
    QList<QString> vendedores;  // user ids; the first one opens the counter's shifts
};

struct ClientesAtlas {
    ClienteRow cuenta;  // registered (invoice A), buys on account
    ClienteRow monotributo;  // simplified regime with a CUIT (invoice B)
    ClienteRow rechazo;  // registered, but its CUIT fails the check digit
    QList<ClienteRow> otros;  // buy now and then
};

// Gimnasio Atlas: a registered issuer invoicing in test mode, a connected
// Mercado Pago account with its terminals, and the sales.
void sembrarVentasAtlas(Db& db, const ComercioSemilla& atlas, const ClientesAtlas& clientes);

// Fuerza Norte: simplified regime invoicing in production (C), one terminal
// not yet integrated, a few weeks of sales.
void sembrarVentasNorte(Db& db, const ComercioSemilla& norte, const ClienteRow& cliente);

// Today's sales of the demo gym in several payment methods, when it has
// none yet today (Argentine time). Runs in its own transaction.
void completarVentasDeHoy(Db& db);

}  // namespace devserver
