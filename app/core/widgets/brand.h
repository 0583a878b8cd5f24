#pragma once
// The product brand (the application icon above the name "Korvale") and the
// maker's mark (logo with the wordmark).

#include <QWidget>

class GimnasioBrand : public QWidget {
    Q_OBJECT
public:
    // size: 112 on desktop-width windows, 88 otherwise (64 on narrow auth screens).
    explicit GimnasioBrand(int size, QWidget* parent = nullptr);
    void setBrandSize(int size);
    int brandSize() const { return size_; }

private:
    int size_ = 0;
    class QLabel* icon_;
    class QLabel* name_;
};

class CompanyTitle : public QWidget {
    Q_OBJECT
public:
    explicit CompanyTitle(QWidget* parent = nullptr);
};
