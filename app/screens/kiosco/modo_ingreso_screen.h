#pragma once
// The check-in kiosk screen of a machine holding a tablet token. Stands in
// until the kiosk itself is built.

#include <QString>
#include <QWidget>

class AppScope;

class ModoIngresoScreen : public QWidget {
    Q_OBJECT
public:
    ModoIngresoScreen(AppScope& scope, QString tabletToken, QWidget* parent = nullptr);

private:
    QString tabletToken_;
};
