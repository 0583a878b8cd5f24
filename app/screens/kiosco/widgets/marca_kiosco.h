#pragma once
// The gym's brand on the kiosk: the logo with rounded corners (a fitness
// icon when there is none or it fails) and the gym's name in bold white
// below. Large (logo 160 wide, name 32 points) beside the keypad, small
// (72, 20 points) above it.

#include <QByteArray>
#include <QWidget>

class QLabel;

class MarcaKiosco : public QWidget {
    Q_OBJECT
public:
    explicit MarcaKiosco(QWidget* parent = nullptr);

    void setGrande(bool grande);
    bool grande() const { return grande_; }
    void setNombre(const QString& nombre);
    // The logo's bytes; empty or not an image: the fitness icon.
    void setLogo(const QByteArray& bytes);
    bool tieneLogo() const { return !logo_.isEmpty(); }

private:
    void mostrarLogo();

    bool grande_ = true;
    QByteArray logo_;
    QLabel* imagen_;
    QLabel* nombre_;
};
