#include "core/widgets/texto_recortado.h"

#include <QPainter>
#include <QTextLayout>

TextoRecortado::TextoRecortado(int maxLineas, QWidget* parent) : QWidget(parent), maxLineas_(qMax(1, maxLineas))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void TextoRecortado::setText(const QString& text)
{
    text_ = text;
    setToolTip(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

QStringList TextoRecortado::lineasPara(int ancho) const
{
    QStringList out;
    if (text_.isEmpty() || ancho <= 0) return out;
    // Line breaks of the text count as spaces: the lines are made by width.
    QString plano = text_;
    plano.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(plano, font());
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcion);
    layout.beginLayout();
    QList<QPair<int, int>> tramos;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(ancho);
        tramos.append(qMakePair(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    const QFontMetrics fm(font());
    for (int i = 0; i < tramos.size() && i < maxLineas_; ++i) {
        const bool ultima = i == maxLineas_ - 1 && tramos.size() > maxLineas_;
        if (ultima) out.append(fm.elidedText(plano.mid(tramos[i].first), Qt::ElideRight, ancho));
        else out.append(plano.mid(tramos[i].first, tramos[i].second).trimmed());
    }
    return out;
}

QStringList TextoRecortado::lineas() const
{
    return lineasPara(width());
}

int TextoRecortado::heightForWidth(int w) const
{
    const int n = qMax(1, int(lineasPara(w).size()));
    return n * fontMetrics().lineSpacing();
}

QSize TextoRecortado::sizeHint() const
{
    const int w = qMin(fontMetrics().horizontalAdvance(text_) + 2, 600);
    return QSize(w, heightForWidth(w));
}

QSize TextoRecortado::minimumSizeHint() const
{
    return QSize(40, fontMetrics().lineSpacing());
}

void TextoRecortado::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QFontMetrics fm(font());
    int y = fm.ascent();
    for (const QString& l : lineas()) {
        p.drawText(0, y, l);
        y += fm.lineSpacing();
    }
}
