#pragma once
// Laid over the signed-in area while the owner has a contract version to
// accept. Stands in for the full acceptance screen: it tells the owner and
// offers signing out.

#include <QString>
#include <QWidget>

class AppScope;

class ContratoScreen : public QWidget {
    Q_OBJECT
public:
    ContratoScreen(AppScope& scope, QString version, QWidget* parent = nullptr);
    const QString& version() const { return version_; }

private:
    QString version_;
};
