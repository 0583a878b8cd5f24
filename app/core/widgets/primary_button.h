#pragma once
// The main action of a form: full width, 48 high, brand blue, white bold
// label. While busy it shows a small white progress ring instead of the label
// (or, when given, a busy label such as "Guardando...") and cannot be pressed.

#include <QPushButton>

class ProgressRing;

class PrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& label, QWidget* parent = nullptr);
    void setBusy(bool busy);
    // The text shown while busy instead of the progress ring; empty: the ring.
    void setEtiquetaOcupada(const QString& etiqueta);
    bool isBusy() const { return busy_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QString label_;
    QString etiquetaOcupada_;
    bool busy_ = false;
    ProgressRing* ring_;
};
