#pragma once
// State values of check-in:
//  - ingresosRepositoryProvider: the repository, for the whole run;
//  - IngresosDelDiaProvider: one day's log under one filter (fecha none:
//    today), made by the log screen for each day and filter it shows and
//    discarded with it;
//  - tabletsProvider, gimnasioConfigProvider: the kiosks and the check-in
//    rules, for the run (the settings screen reloads them when it opens);
//  - whatsappConectadoProvider is the expirations' (vencimientos_providers.h).

#include "core/state/provider.h"
#include "models/gimnasio_config_model.h"
#include "models/ingreso_model.h"
#include "models/tablet_model.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class AppScope;
class IngresosRepository;

class IngresosDelDiaProvider : public AsyncProvider<IngresosDelDiaModel> {
public:
    IngresosDelDiaProvider(AppScope& scope, std::optional<QDate> fecha, QString filtro, QObject* parent = nullptr);
    const std::optional<QDate>& fecha() const { return fecha_; }
    const QString& filtro() const { return filtro_; }

private:
    std::optional<QDate> fecha_;
    QString filtro_;
};

class TabletsProvider : public AsyncProvider<QList<TabletModel>> {
public:
    explicit TabletsProvider(AppScope& scope);
};

class GimnasioConfigProvider : public AsyncProvider<GimnasioConfigModel> {
public:
    explicit GimnasioConfigProvider(AppScope& scope);
};

IngresosRepository& ingresosRepositoryProvider(AppScope& scope);
TabletsProvider& tabletsProvider(AppScope& scope);
GimnasioConfigProvider& gimnasioConfigProvider(AppScope& scope);
