#pragma once
// The splash on the brand navy. It waits for the stored sign-in to be
// restored and then leaves, exactly once, to the home or the login screen.

#include <QWidget>

class AppScope;
class GimnasioBrand;

class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(AppScope& scope, QWidget* parent = nullptr);
    bool yaSalio() const { return yaSalio_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void seguir();

    AppScope& scope_;
    bool yaSalio_ = false;
    GimnasioBrand* marca_;
};
