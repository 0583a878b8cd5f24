#pragma once
// The time in Argentina (UTC minus 3 hours, whatever the machine's zone),
// redrawn every second: "HH:mm:ss" and below it "Lunes, 07/03/2025".

#include <QDateTime>
#include <QWidget>

class QLabel;

class LiveClock : public QWidget {
    Q_OBJECT
public:
    explicit LiveClock(Qt::Alignment alignment = Qt::AlignRight, QWidget* parent = nullptr);

    // The two lines for a UTC instant.
    static QString textoHora(const QDateTime& utc);
    static QString textoFecha(const QDateTime& utc);

private:
    void refrescar();
    QLabel* hora_;
    QLabel* fecha_;
};
