#pragma once
// A circle showing the user's picture, or the initials in white bold on brand blue.

#include <QPixmap>
#include <QWidget>

class UserAvatar : public QWidget {
    Q_OBJECT
public:
    UserAvatar(const QString& name, int radius, QWidget* parent = nullptr);
    void setName(const QString& name);
    // The downloaded picture; a null pixmap shows the initials.
    void setPicture(const QPixmap& picture);
    QString initials() const { return initials_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int radius_;
    QString initials_;
    QPixmap picture_;
};
