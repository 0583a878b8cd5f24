#pragma once
// Wraps every screen. When the signed-in user is the owner and a contract
// version is pending, lays the contract screen over everything; the content
// beneath then takes no pointer input and no keyboard focus. The overlay goes
// away by itself once the user record has no pending version.

#include <QPointer>
#include <QString>
#include <QWidget>

class SesionShell;

class ContratoGate : public QWidget {
    Q_OBJECT
public:
    ContratoGate(SesionShell& shell, QWidget* content, QWidget* parent = nullptr);
    bool bloqueando() const { return overlay_ != nullptr; }
    QWidget* overlay() const { return overlay_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void actualizar();

    SesionShell& shell_;
    QWidget* content_;
    QPointer<QWidget> overlay_;
    QString version_;
};
