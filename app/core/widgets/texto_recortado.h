#pragma once
// A plain-text label that wraps to at most a number of lines and cuts the last
// one with an ellipsis ("…") when the text does not fit. The full text stays
// the accessible description and the tooltip.

#include <QWidget>

class TextoRecortado : public QWidget {
    Q_OBJECT
public:
    TextoRecortado(int maxLineas, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    // The lines as drawn at the current width (for tests).
    QStringList lineas() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QStringList lineasPara(int ancho) const;
    int maxLineas_;
    QString text_;
};
