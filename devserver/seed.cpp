// Demo data for a new database: "Gimnasio Atlas" (the full demo: catalogue,
// customers, members, services, half a year of sales and closed shifts) and
// "Fuerza Norte" (small, to show the choice of gym and keep gyms apart).
#include "seed.h"

#include "articulos.h"
#include "auth.h"
#include "clientes.h"
#include "common.h"
#include "db.h"
#include "gimnasio.h"
#include "rutinas.h"
#include "seed_ventas.h"

#include <QDate>
#include <QJsonObject>

#include <SQLiteCpp/Transaction.h>

namespace devserver {

namespace {

// EAN-13 from its first twelve digits.
QString ean13(const QString& twelve)
{
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += twelve[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return twelve + QString::number((10 - sum % 10) % 10);
}

struct ArticuloSeed {
    const char* descripcion;
    const char* marca;
    const char* rubro;
    int costo;  // pesos
    int venta;  // pesos
    int stock;
    int minimo;
    double iva;
};

// Prices in whole pesos here; stored in centavos.
constexpr ArticuloSeed kArticulosAtlas[] = {
    {"Proteína whey 1 kg chocolate", "ENA Sport", "Suplementos", 28000, 39900, 14, 4, 21},
    {"Proteína whey 1 kg vainilla", "ENA Sport", "Suplementos", 28000, 39900, 9, 4, 21},
    {"Proteína whey 2 lb frutilla", "Star Nutrition", "Suplementos", 21000, 29500, 11, 3, 21},
    {"Creatina monohidrato 300 g", "Star Nutrition", "Suplementos", 15000, 21900, 16, 4, 21},
    {"Creatina micronizada 500 g", "Gentech", "Suplementos", 22000, 31500, 2, 5, 21},
    {"BCAA 2:1:1 120 cápsulas", "ENA Sport", "Suplementos", 11000, 16500, 8, 2, 21},
    {"Glutamina 300 g", "Gentech", "Suplementos", 12000, 17900, 6, 2, 21},
    {"Pre entreno Pump 285 g", "Star Nutrition", "Suplementos", 16000, 23900, 4, 4, 21},
    {"Quemador termogénico 60 cápsulas", "Xtrenght", "Suplementos", 9000, 13500, 7, 2, 21},
    {"Ganador de peso 1,5 kg", "Gentech", "Suplementos", 19000, 27900, 5, 2, 21},
    {"Colágeno hidrolizado 200 g", "ENA Sport", "Suplementos", 8000, 11900, 12, 3, 21},
    {"Multivitamínico 60 comprimidos", "Nutremax", "Suplementos", 6000, 8900, 10, 3, 21},
    {"Omega 3 60 cápsulas", "Natufarma", "Suplementos", 5500, 8200, 9, 3, 21},
    {"Cafeína 100 cápsulas", "ENA Sport", "Suplementos", 5000, 7500, 13, 3, 21},
    {"Proteína vegetal 900 g", "Gentech", "Suplementos", 24000, 34900, 6, 2, 21},
    {"Agua mineral sin gas 500 ml", "Villavicencio", "Bebidas", 500, 900, 48, 12, 21},
    {"Agua mineral con gas 500 ml", "Villa del Sur", "Bebidas", 500, 900, 36, 12, 21},
    {"Agua saborizada pomelo 500 ml", "Levité", "Bebidas", 650, 1200, 30, 10, 21},
    {"Bebida isotónica manzana 500 ml", "Gatorade", "Bebidas", 900, 1600, 40, 12, 21},
    {"Bebida isotónica naranja 500 ml", "Powerade", "Bebidas", 850, 1500, 28, 12, 21},
    {"Bebida energizante 473 ml", "Speed", "Bebidas", 1100, 1900, 24, 8, 21},
    {"Bebida energizante 250 ml", "Red Bull", "Bebidas", 1300, 2300, 3, 12, 21},
    {"Agua mineral 1,5 L", "Eco de los Andes", "Bebidas", 800, 1400, 20, 6, 21},
    {"Batido proteico chocolate 330 ml", "ENA Sport", "Bebidas", 1900, 3200, 18, 6, 21},
    {"Jugo de naranja 300 ml", "Cepita", "Bebidas", 700, 1300, 22, 6, 10.5},
    {"Barra proteica chocolate 46 g", "ENA Sport", "Snacks", 1000, 1800, 40, 10, 21},
    {"Barra proteica maní 46 g", "Gentech", "Snacks", 1000, 1800, 35, 10, 21},
    {"Barra de cereal frutilla", "Cereal Mix", "Snacks", 350, 700, 60, 15, 10.5},
    {"Barra de cereal chocolate", "Cereal Fort", "Snacks", 350, 700, 55, 15, 10.5},
    {"Mix de frutos secos 100 g", "Nuestra Tierra", "Snacks", 1200, 2100, 25, 6, 10.5},
    {"Alfajor proteico", "Integra", "Snacks", 900, 1600, 30, 8, 21},
    {"Galletas de arroz 150 g", "Gallo", "Snacks", 800, 1400, 18, 5, 10.5},
    {"Turrón de maní", "Arcor", "Snacks", 250, 500, 50, 10, 21},
    {"Banana deshidratada 80 g", "Nuestra Tierra", "Snacks", 900, 1600, 14, 5, 10.5},
    {"Pasta de maní 380 g", "Crunchy", "Snacks", 2500, 4200, 9, 3, 21},
    {"Shaker 600 ml", "Star Nutrition", "Accesorios", 2500, 4500, 15, 4, 21},
    {"Guantes de entrenamiento talle M", "Everlast", "Accesorios", 6000, 10900, 1, 3, 21},
    {"Guantes de entrenamiento talle L", "Everlast", "Accesorios", 6000, 10900, 6, 3, 21},
    {"Muñequeras elásticas (par)", "Everlast", "Accesorios", 3000, 5500, 8, 2, 21},
    {"Soga de saltar con rulemanes", "Proyec", "Accesorios", 3500, 6500, 7, 2, 21},
    {"Banda elástica resistencia media", "Proyec", "Accesorios", 2800, 4900, 10, 3, 21},
    {"Banda elástica resistencia fuerte", "Proyec", "Accesorios", 3200, 5600, 9, 3, 21},
    {"Colchoneta de yoga 6 mm", "Proyec", "Accesorios", 9000, 15900, 6, 2, 21},
    {"Toalla de microfibra", "Proyec", "Accesorios", 3000, 5200, 12, 3, 21},
    {"Candado para lockers", "Kallay", "Accesorios", 2000, 3600, 10, 3, 21},
    {"Cinturón de levantamiento", "Everlast", "Accesorios", 14000, 24900, 4, 1, 21},
    {"Rodillo de espuma 33 cm", "Proyec", "Accesorios", 7000, 12500, 5, 2, 21},
    {"Botella térmica 750 ml", "Lumilagro", "Accesorios", 8000, 13900, 6, 2, 21},
    {"Straps de levantamiento (par)", "Everlast", "Accesorios", 3500, 6200, 8, 2, 21},
    {"Tobilleras con peso 1 kg (par)", "Proyec", "Accesorios", 5000, 8900, 5, 2, 21},
    {"Remera técnica Atlas talle M", "Atlas", "Indumentaria", 6000, 11000, 8, 3, 21},
    {"Remera técnica Atlas talle L", "Atlas", "Indumentaria", 6000, 11000, 7, 3, 21},
    {"Musculosa deportiva talle M", "Topper", "Indumentaria", 7000, 12500, 6, 2, 21},
    {"Calza deportiva talle S", "Topper", "Indumentaria", 11000, 19500, 0, 2, 21},
    {"Short deportivo talle L", "Topper", "Indumentaria", 8000, 14500, 5, 2, 21},
    {"Medias deportivas (3 pares)", "Topper", "Indumentaria", 3000, 5400, 14, 4, 21},
    {"Buzo con capucha Atlas talle L", "Atlas", "Indumentaria", 18000, 32000, 4, 2, 21},
    {"Gorra Atlas", "Atlas", "Indumentaria", 5000, 9000, 9, 2, 21},
    {"Vincha deportiva", "Topper", "Indumentaria", 1500, 2800, 12, 3, 21},
    {"Bolso deportivo 40 L", "Topper", "Indumentaria", 16000, 28500, 3, 1, 21},
};

// Promotions (index in kArticulosAtlas, promotional price in pesos, window
// in days from today; no end for a promotion without an end).
struct PromoSeed {
    int index;
    int precio;
    int desde;
    std::optional<int> hasta;
};
const PromoSeed kPromos[] = {
    {0, 35900, -3, 10},  // in force
    {18, 1300, -1, 6},  // in force
    {25, 1500, -20, std::nullopt},  // started, no end
    {42, 12900, 5, 20},  // scheduled
    {35, 3900, -30, -2},  // over
};

class Seeder {
public:
    explicit Seeder(Db& db) : db_(db), now_(nowIso()) {}

    void run();

private:
    QString tenant(const QString& nombre, const QString& titular, const QString& direccion, const QString& cuit,
                   const QString& condicionIva);
    QString user(const QString& email, const QString& name);
    void member(const QString& tenantId, const QString& userId, const QString& rol, const QString& permisos);
    ArticuloRow articulo(const QString& tenantId, const ArticuloSeed& seed, const QString& codigo,
                         const QString& interno);
    ClienteRow cliente(const QString& tenantId, const QString& nombre, const QString& dniCuit,
                       const QString& condicionIva, qint64 descuento, std::optional<qint64> limite,
                       const QString& email, const QString& telefono, const QString& zona, const QString& direccion);

    Db& db_;
    QString now_;
};

QString Seeder::tenant(const QString& nombre, const QString& titular, const QString& direccion, const QString& cuit,
                       const QString& condicionIva)
{
    const QString id = newId();
    Query(db_.sql(),
          "INSERT INTO tenants (id, nombre_comercio, titular, rubro, direccion, cuit, condicion_iva, "
          "telefono_contacto, contrato_version, producto, created_at) "
          "VALUES (?, ?, ?, 'Gimnasio', ?, ?, ?, '11 4000-0000', ?, 'gimnasio', ?)",
          id, nombre, titular, direccion, cuit, condicionIva, kContratoVigente, now_)
        .exec();
    return id;
}

QString Seeder::user(const QString& email, const QString& name)
{
    const QString id = newId();
    Query(db_.sql(), "INSERT INTO users (id, name, email, password_hash, created_at) VALUES (?, ?, ?, ?, ?)", id, name,
          email, hashPassword(QString::fromLatin1(kDemoPassword)), now_)
        .exec();
    return id;
}

void Seeder::member(const QString& tenantId, const QString& userId, const QString& rol, const QString& permisos)
{
    Query(db_.sql(), "INSERT INTO tenant_users (tenant_id, user_id, rol, permisos) VALUES (?, ?, ?, ?)", tenantId,
          userId, rol, permisos.isNull() ? QStringLiteral("") : permisos)
        .exec();
}

ArticuloRow Seeder::articulo(const QString& tenantId, const ArticuloSeed& seed, const QString& codigo,
                             const QString& interno)
{
    ArticuloRow row;
    row.id = newId();
    row.tenantId = tenantId;
    row.codigoBarras = codigo;
    row.codigoInterno = interno;
    row.descripcion = QString::fromUtf8(seed.descripcion);
    row.marca = QString::fromUtf8(seed.marca);
    row.rubro = QString::fromUtf8(seed.rubro);
    row.precioCosto = qint64(seed.costo) * 100;
    row.precioVenta = qint64(seed.venta) * 100;
    row.stockActual = seed.stock;
    row.stockMinimo = seed.minimo;
    row.alicuotaIva = seed.iva;
    saveArticulo(db_, row);
    return row;
}

ClienteRow Seeder::cliente(const QString& tenantId, const QString& nombre, const QString& dniCuit,
                           const QString& condicionIva, qint64 descuento, std::optional<qint64> limite,
                           const QString& email, const QString& telefono, const QString& zona, const QString& direccion)
{
    ClienteRow row;
    row.id = newId();
    row.tenantId = tenantId;
    row.nombre = nombre;
    const auto optional
        = [](const QString& text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); };
    row.dniCuit = optional(dniCuit);
    row.condicionIva = condicionIva;
    row.porcentajeDescuento = descuento;
    row.limiteCuentaCorriente = limite;
    row.email = optional(email);
    row.telefono = optional(telefono);
    row.zona = optional(zona);
    row.direccion = optional(direccion);
    saveCliente(db_, row);
    return row;
}

void Seeder::run()
{
    SQLite::Transaction transaction(db_.sql());
    const QDate today = QDate::currentDate();

    // Businesses and accounts.
    const QString atlas = tenant(QStringLiteral("Gimnasio Atlas"), QStringLiteral("Martín Gómez"),
                                 QStringLiteral("Av. Cabildo 2150, CABA"), QStringLiteral("20287654325"),
                                 QStringLiteral("responsable_inscripto"));
    const QString norte = tenant(QStringLiteral("Fuerza Norte"), QStringLiteral("Carolina Suárez"),
                                 QStringLiteral("Av. Colón 1234, Córdoba"), QStringLiteral("27312345671"),
                                 QStringLiteral("monotributista"));
    const QString duenio = user(QString::fromLatin1(kDemoAccounts[0].email), QString::fromUtf8(kDemoAccounts[0].name));
    const QString empleada
        = user(QString::fromLatin1(kDemoAccounts[1].email), QString::fromUtf8(kDemoAccounts[1].name));
    const QString dos = user(QString::fromLatin1(kDemoAccounts[2].email), QString::fromUtf8(kDemoAccounts[2].name));
    member(atlas, duenio, QStringLiteral("admin_comercio"), QString());
    member(atlas, empleada, QStringLiteral("empleado"),
           QStringLiteral("ingresar_ventas,consultar_ventas,abrir_caja,actualizar_caja,modificar_socios"));
    member(atlas, dos, QStringLiteral("empleado"), QStringLiteral("ingresar_ventas,consultar_ventas"));
    member(norte, dos, QStringLiteral("admin_comercio"), QString());

    // Catalogue of Atlas, with promotions.
    QList<ArticuloRow> catalogo;
    int index = 0;
    for (const ArticuloSeed& seed : kArticulosAtlas) {
        const QString codigo = ean13(QStringLiteral("7791234%1").arg(10000 + index * 37, 5, 10, QLatin1Char('0')));
        catalogo.append(
            articulo(atlas, seed, codigo, QStringLiteral("ATL-%1").arg(index + 1, 3, 10, QLatin1Char('0'))));
        ++index;
    }
    for (const PromoSeed& promo : kPromos) {
        ArticuloRow& row = catalogo[promo.index];
        row.precioPromocional = qint64(promo.precio) * 100;
        row.promocionDesde = isoUtc(today.addDays(promo.desde).startOfDay());
        row.promocionHasta
            = promo.hasta ? std::optional<QString>(isoUtc(today.addDays(*promo.hasta).endOfDay())) : std::nullopt;
        saveArticulo(db_, row);
    }

    // A smaller catalogue for Fuerza Norte; two products carry the same
    // barcode as in Atlas (the same product sold by both gyms).
    const ArticuloSeed norteSeeds[] = {
        {"Proteína whey 1 kg chocolate", "ENA Sport", "Suplementos", 29000, 40500, 6, 2, 21},
        {"Agua mineral sin gas 500 ml", "Villavicencio", "Bebidas", 520, 950, 30, 10, 21},
        {"Barra proteica chocolate 46 g", "ENA Sport", "Snacks", 1050, 1900, 20, 5, 21},
        {"Shaker 700 ml", "Gentech", "Accesorios", 2700, 4800, 8, 2, 21},
        {"Creatina monohidrato 250 g", "Gentech", "Suplementos", 14000, 20500, 5, 2, 21},
    };
    int norteIndex = 0;
    QList<ArticuloRow> catalogoNorte;
    for (const ArticuloSeed& seed : norteSeeds) {
        const QString codigo = norteIndex == 0 ? *catalogo[0].codigoBarras
            : norteIndex == 1                  ? *catalogo[15].codigoBarras
                              : ean13(QStringLiteral("7795550%1").arg(20000 + norteIndex, 5, 10, QLatin1Char('0')));
        catalogoNorte.append(
            articulo(norte, seed, codigo, QStringLiteral("FN-%1").arg(norteIndex + 1, 2, 10, QLatin1Char('0'))));
        ++norteIndex;
    }

    // Customers of Atlas: one with a discount and a credit limit.
    const ClienteRow delSur = cliente(
        atlas, QStringLiteral("Distribuidora Del Sur S.R.L."), QStringLiteral("30712345671"),
        QStringLiteral("responsable_inscripto"), 10, qint64(50000000), QStringLiteral("compras@delsur.com.ar"),
        QStringLiteral("11 4567-8910"), QStringLiteral("Zona Norte"), QStringLiteral("Av. Maipú 1450, Vicente López"));
    QList<ClienteRow> otros;
    otros.append(cliente(atlas, QStringLiteral("Juan Pérez"), QStringLiteral("30123456"),
                         QStringLiteral("consumidor_final"), 0, std::nullopt, QString(), QStringLiteral("11 4321-0987"),
                         QString(), QString()));
    const ClienteRow benitez
        = cliente(atlas, QStringLiteral("María Laura Benítez"), QStringLiteral("27334445556"),
                  QStringLiteral("monotributista"), 0, std::nullopt, QStringLiteral("mlbenitez@correo.com.ar"),
                  QStringLiteral("11 3456-7812"), QStringLiteral("Belgrano"), QStringLiteral("Juramento 2330, CABA"));
    otros.append(benitez);
    otros.append(cliente(atlas, QStringLiteral("Club Social Villa Urquiza"), QStringLiteral("30698765433"),
                         QStringLiteral("exento"), 15, qint64(30000000), QStringLiteral("tesoreria@clubvu.org.ar"),
                         QStringLiteral("11 4521-3300"), QStringLiteral("Villa Urquiza"),
                         QStringLiteral("Triunvirato 4850, CABA")));
    // Its CUIT was mistyped (the check digit is wrong): the tax authority
    // rejects its invoices until it is corrected to 30711111111.
    const ClienteRow ferreteria = cliente(
        atlas, QStringLiteral("Ferretería Los Andes S.A."), QStringLiteral("30711111112"),
        QStringLiteral("responsable_inscripto"), 0, qint64(20000000), QStringLiteral("administracion@losandes.com.ar"),
        QStringLiteral("11 4702-5511"), QStringLiteral("Saavedra"), QStringLiteral("Av. Balbín 3920, CABA"));

    sembrarVentasAtlas(db_, ComercioSemilla{atlas, catalogo, {duenio, empleada}},
                       ClientesAtlas{delSur, benitez, ferreteria, otros});

    // Fuerza Norte: a customer and a few weeks of sales (its members come with the gym side).
    const ClienteRow molina = cliente(norte, QStringLiteral("Gustavo Molina"), QStringLiteral("28444555"),
                                      QStringLiteral("consumidor_final"), 5, qint64(10000000), QString(),
                                      QStringLiteral("351 444-5566"), QStringLiteral("Centro"), QString());
    sembrarVentasNorte(db_, ComercioSemilla{norte, catalogoNorte, {dos}}, molina);

    seedGimnasio(db_, SeedGimnasio{atlas, norte, duenio, empleada});
    seedRutinas(db_);
    transaction.commit();
}

}  // namespace

void seedDemo(Db& db)
{
    Seeder(db).run();
}

}  // namespace devserver
