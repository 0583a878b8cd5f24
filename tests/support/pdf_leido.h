#pragma once
// Reading generated PDFs back with poppler's tools (pdftotext, pdfinfo,
// pdffonts, pdfimages): the text of a page, the page count and size, the
// embedded fonts and the images.
//
//   if (!hayHerramientasPdf()) QSKIP("poppler-utils is needed to read the PDFs back");
//   const PdfLeido pdf(bytes);
//   QVERIFY(pdf.texto(1).contains("Página 1 de 3"));

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The output of a tool run on a file; empty when it is not installed.
inline QString herramienta(const QString& programa, QStringList argumentos)
{
    if (QStandardPaths::findExecutable(programa).isEmpty()) return {};
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline bool hayHerramientasPdf()
{
    for (const char* p : {"pdftotext", "pdffonts", "pdfinfo", "pdftoppm", "pdfimages"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty()) return false;
    return true;
}

// Collapses runs of blanks and line breaks, so wrapping and spacing do not matter.
inline QString plano(QString t)
{
    return t.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")).trimmed();
}

struct PdfLeido {
    QTemporaryDir dir;
    QString path;

    explicit PdfLeido(const QByteArray& bytes) : path(dir.filePath(QStringLiteral("f.pdf")))
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    // The text of one page (1-based), or of every page with 0.
    QString texto(int pagina = 0) const
    {
        QStringList args;
        if (pagina > 0) args << "-f" << QString::number(pagina) << "-l" << QString::number(pagina);
        return herramienta("pdftotext", args << path << "-");
    }
    int paginas() const
    {
        const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(herramienta("pdfinfo", {path}));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }
    QSizeF tamano() const
    {
        const auto m
            = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts").match(herramienta("pdfinfo", {path}));
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }
    QString fuentes() const { return herramienta("pdffonts", {path}); }
    // The images drawn, one line each (pdfimages -list without its two heading lines).
    QStringList imagenes() const
    {
        QStringList lineas = herramienta("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts);
        return lineas.mid(2);
    }
};
