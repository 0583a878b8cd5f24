#pragma once
// The shared layout of the authentication screens, always dark on the brand
// navy. Desktop width: the brand panel on the left (5 parts) and the form on
// the right (4 parts, centred, at most 400 wide). Narrower: the brand at 64
// above the form (when asked for) and the maker's mark below it. An optional
// transparent bar with a back arrow.

#include <QWidget>

class QToolButton;
class QScrollArea;
class GimnasioBrand;
class CompanyTitle;

class AuthLayout : public QWidget {
    Q_OBJECT
public:
    AuthLayout(QWidget* form, bool marcaEnAngosto, bool conVolver, QWidget* parent = nullptr);
    bool dosPaneles() const { return dosPaneles_; }
    QToolButton* botonVolver() const { return volver_; }

Q_SIGNALS:
    void volver();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void aplicar(bool dosPaneles);

    bool marcaEnAngosto_;
    bool dosPaneles_ = false;
    QWidget* panelMarca_;
    GimnasioBrand* marcaAngosta_;
    CompanyTitle* marcaPie_;
    QToolButton* volver_ = nullptr;
};
