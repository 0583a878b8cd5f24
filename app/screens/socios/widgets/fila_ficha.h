#pragma once
// A row of the member's page that opens another screen: a title, a subtitle
// below it and a chevron. It is a button (Tab reaches it, Enter or Space
// presses it); its accessible name is the title and its description the
// subtitle. A row whose screen comes later is disabled with a tooltip.

#include <QPushButton>

class QLabel;

class FilaFicha : public QPushButton {
    Q_OBJECT
public:
    FilaFicha(const QString& titulo, const QString& subtitulo, QWidget* parent = nullptr);
    void setSubtitulo(const QString& subtitulo);
    QString subtitulo() const;
    // As tall as its two lines in the styled fonts (a push button's own hint knows only its text).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLabel* titulo_;
    QLabel* subtitulo_;
};
