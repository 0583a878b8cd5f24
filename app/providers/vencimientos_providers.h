#pragma once
// State values of expirations and absentees:
//  - vencimientosRepositoryProvider: the repository, for the whole run;
//  - VencimientosProvider (one per "estado") and AusentesProvider (one per
//    number of days): made by the screen that shows them and discarded with
//    it, so every opening loads afresh;
//  - whatsappConectadoProvider: whether the gym's WhatsApp is connected.

#include "core/state/provider.h"
#include "models/vencimiento_model.h"

#include <QString>

class AppScope;
class VencimientosRepository;

class VencimientosProvider : public AsyncProvider<VencimientosModel> {
public:
    VencimientosProvider(AppScope& scope, QString estado, QObject* parent = nullptr);
    const QString& estado() const { return estado_; }

private:
    QString estado_;
};

class AusentesProvider : public AsyncProvider<AusentesModel> {
public:
    AusentesProvider(AppScope& scope, int dias, QObject* parent = nullptr);
    int dias() const { return dias_; }

private:
    int dias_;
};

class WhatsappConectadoProvider : public AsyncProvider<bool> {
public:
    explicit WhatsappConectadoProvider(AppScope& scope);
};

VencimientosRepository& vencimientosRepositoryProvider(AppScope& scope);
WhatsappConectadoProvider& whatsappConectadoProvider(AppScope& scope);
