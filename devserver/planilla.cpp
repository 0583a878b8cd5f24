/*
 * Turns an uploaded spreadsheet into numbered rows of text cells, and writes CSV for download.
 * leerPlanilla checks the size and the leading bytes, then hands the bytes to leerCsv or leerXlsx.
 * For XLSX, one Zip object holds a single inflation budget shared by every part it reads.
 * rutaDeHoja finds the first sheet, textosCompartidos loads the shared strings, and the sheet's
 * XML is then read cell by cell. celdaCsv and archivoCsv write the semicolon-separated,
 * BOM-prefixed form that leerCsv reads back, and fechaDePlanilla reads the date forms that sheets
 * commonly hold.
 */
#include "planilla.h"

#include <QBuffer>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <quazip.h>
#include <quazipfile.h>

#include <cmath>

namespace devserver {

namespace {

// One message for every input that cannot be parsed: a ZIP that will not open, a missing or
// unreadable sheet, broken XML, or binary data that is not a ZIP.
const QString kIlegible = QStringLiteral("No pudimos leer la planilla. Guardala como .xlsx o .csv y probá de nuevo.");

// ---- CSV -------------------------------------------------------------------

QString textoDe(const QByteArray& bytes)
{
    // Drops a UTF-8 BOM, then decodes as UTF-8. If any sequence is invalid, the whole text is
    // decoded again as Latin-1, which maps every byte to a character and so cannot fail.
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) data = data.mid(3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(data);
    if (!utf8.hasError()) return text;
    // Spreadsheet programs on Windows often save CSV in their own code page.
    QStringDecoder latin1(QStringDecoder::Latin1);
    return latin1(data);
}

QChar separadorDe(const QString& text)
{
    // Counts ';' and ',' outside double quotes on the first line only. The comma wins only by a
    // strict majority, so "a,b;c" (one of each) or a line with neither gives ';'.
    int puntoYComa = 0, comas = 0;
    bool entreComillas = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) entreComillas = !entreComillas;
        else if (!entreComillas && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) break;
        else if (!entreComillas && c == QLatin1Char(';')) ++puntoYComa;
        else if (!entreComillas && c == QLatin1Char(',')) ++comas;
    }
    return comas > puntoYComa ? QLatin1Char(',') : QLatin1Char(';');
}

LecturaPlanilla leerCsv(const QByteArray& bytes, const LimitesPlanilla& limites)
{
    LecturaPlanilla lectura;
    const QString text = textoDe(bytes);
    const QChar separador = separadorDe(text);
    QStringList celdas;
    QString celda;
    bool entreComillas = false;
    // Rows are numbered by closed records, not physical lines: a line break inside quotes does not
    // advance the number.
    int numero = 1;
    // Appends the pending cell even when it is empty. A blank line therefore gives a row with one
    // empty cell, and "a;" gives ["a", ""].
    const auto cerrarFila = [&] {
        celdas.append(celda);
        celda.clear();
        lectura.filas.append({numero++, celdas});
        celdas.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (entreComillas) {
            // Inside quotes, "" is one literal quote and a lone quote ends the quoting. Separators
            // and line breaks inside quotes are kept as text.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                celda.append(c);
                ++i;
            } else if (c == QLatin1Char('"')) {
                entreComillas = false;
            } else {
                celda.append(c);
            }
        } else if (c == QLatin1Char('"') && celda.isEmpty()) {
            // A quote opens quoting only at the start of a cell. Elsewhere, as in 5"x, the quote
            // is copied as plain text by the last branch.
            entreComillas = true;
        } else if (c == separador) {
            celdas.append(celda);
            celda.clear();
            // The column limit is checked each time a separator completes a cell.
            if (celdas.size() > limites.maxColumnas) {
                lectura.error = QStringLiteral("La planilla tiene demasiadas columnas.");
                return lectura;
            }
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one break, and a lone CR or LF also ends the row.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
            cerrarFila();
            // Up to maxFilas + 1 rows are accepted (5001 with the defaults). The next row stops
            // reading and returns the rows so far together with the error.
            if (lectura.filas.size() > limites.maxFilas + 1) {
                lectura.error = QStringLiteral("La planilla tiene más de %1 filas.").arg(limites.maxFilas);
                return lectura;
            }
        } else {
            celda.append(c);
        }
    }
    // Closes a last line that has no break after it. A final break leaves nothing pending, so no
    // empty trailing row appears, and empty input gives no rows and no error.
    if (!celda.isEmpty() || !celdas.isEmpty()) cerrarFila();
    return lectura;
}

// ---- XLSX ------------------------------------------------------------------

// Reads the entries of a ZIP file, never inflating more than the limit in all.
class Zip {
public:
    // buffer_ is declared before zip_, so it already exists when zip_ takes its address. The bytes
    // are set before open, so QuaZip sees the whole archive.
    Zip(const QByteArray& bytes, qint64 limite) : buffer_(), zip_(&buffer_), restante_(limite)
    {
        buffer_.setData(bytes);
        abierto_ = zip_.open(QuaZip::mdUnzip);
    }

    bool abierto() const { return abierto_; }
    bool excedido() const { return excedido_; }

    // The entry's bytes; nothing when it is missing, unreadable or too large.
    std::optional<QByteArray> leer(const QString& nombre)
    {
        // Entry names are matched case-insensitively.
        if (!zip_.setCurrentFile(nombre, QuaZip::csInsensitive)) return std::nullopt;
        QuaZipFile file(&zip_);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        QByteArray data;
        char chunk[64 * 1024];
        while (true) {
            const qint64 n = file.read(chunk, sizeof chunk);
            if (n < 0) return std::nullopt;
            if (n == 0) break;
            // The budget is shared by every leer call on this Zip and is charged per chunk before
            // the chunk is appended, so no entry grows past what is left. Once it goes negative,
            // excedido_ stays set and this entry yields nothing.
            restante_ -= n;
            if (restante_ < 0) {
                excedido_ = true;
                return std::nullopt;
            }
            data.append(chunk, n);
        }
        if (file.getZipError() != UNZ_OK) return std::nullopt;
        return data;
    }

private:
    QBuffer buffer_;
    QuaZip zip_;
    qint64 restante_;
    bool abierto_ = false;
    bool excedido_ = false;
};

QString rutaDeHoja(Zip& zip)
{
    // Used whenever the workbook or its relationships cannot be read, or when no relationship
    // matches.
    const QString porOmision = QStringLiteral("xl/worksheets/sheet1.xml");
    const auto libro = zip.leer(QStringLiteral("xl/workbook.xml"));
    const auto relaciones = zip.leer(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!libro || !relaciones) return porOmision;
    QString rid;
    QXmlStreamReader xml(*libro);
    // Takes the id attribute of the first <sheet> element, matched by local name so any namespace
    // prefix is ignored. Later sheets are never read.
    while (!xml.atEnd() && rid.isEmpty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet")) continue;
        for (const auto& attribute : xml.attributes())
            if (attribute.name() == QLatin1String("id")) rid = attribute.value().toString();
    }
    QXmlStreamReader rels(*relaciones);
    while (!rels.atEnd()) {
        if (rels.readNext() != QXmlStreamReader::StartElement || rels.name() != QLatin1String("Relationship")) continue;
        if (rels.attributes().value(QLatin1String("Id")) != rid) continue;
        QString target = rels.attributes().value(QLatin1String("Target")).toString();
        // A path inside the workbook only.
        if (target.contains(QLatin1String("..")) || target.contains(QLatin1Char(':'))) return porOmision;
        // Targets are relative to "xl/" unless absolute. For example, "worksheets/sheet1.xml"
        // becomes "xl/worksheets/sheet1.xml" and "/xl/worksheets/hoja.xml" becomes
        // "xl/worksheets/hoja.xml".
        return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
    }
    return porOmision;
}

QStringList textosCompartidos(const QByteArray& data)
{
    // Position i in the result is the index that t="s" cells refer to. Each <si> yields one entry
    // joining all its <t> runs, so rich text split as "Ju" and "an" gives "Juan". Skipping <rPh>
    // keeps phonetic readings out of the text.
    QStringList textos;
    QXmlStreamReader xml(data);
    QString actual;
    bool enTexto = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("si")) actual.clear();
            else if (xml.name() == QLatin1String("t")) enTexto = true;
            else if (xml.name() == QLatin1String("rPh")) xml.skipCurrentElement();  // phonetic hints
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("si")) textos.append(actual);
            else if (xml.name() == QLatin1String("t")) enTexto = false;
        } else if (token == QXmlStreamReader::Characters && enTexto) {
            actual += xml.text();
        }
    }
    return textos;
}

// "B12" → column 1 (A = 0).
int columnaDe(const QStringView referencia)
{
    // Letters are read as base 26 with A = 1: "AB7" gives 1*26+2 = 28, returned as 27. Reading
    // stops at the first non-letter. A reference with no letters, or a value past 16384, gives -1.
    int columna = 0;
    for (const QChar c : referencia) {
        if (!c.isLetter()) break;
        columna = columna * 26 + (c.toUpper().unicode() - 'A' + 1);
        if (columna > 16384) return -1;
    }
    return columna - 1;
}

// A number cell as text: whole numbers without decimals or exponent.
QString numeroComoTexto(const QString& value)
{
    // For example, "12.0" gives "12", "1E+3" gives "1000", and "1.5" stays as written. Non-numbers
    // and magnitudes of 1e15 or more are returned unchanged.
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok && std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return value;
}

LecturaPlanilla leerXlsx(const QByteArray& bytes, const LimitesPlanilla& limites)
{
    LecturaPlanilla lectura;
    // One budget covers the workbook, its relationships, the shared strings and the sheet
    // together.
    Zip zip(bytes, limites.maxDescomprimido);
    if (!zip.abierto()) {
        lectura.error = kIlegible;
        return lectura;
    }
    const QString hoja = rutaDeHoja(zip);
    QStringList compartidos;
    // Shared strings are optional. Without them the list stays empty, and every t="s" cell becomes
    // empty text.
    if (const auto data = zip.leer(QStringLiteral("xl/sharedStrings.xml"))) compartidos = textosCompartidos(*data);
    const auto data = zip.leer(hoja);
    if (!data) {
        lectura.error
            = zip.excedido() ? QStringLiteral("La planilla es demasiado grande una vez descomprimida.") : kIlegible;
        return lectura;
    }

    QXmlStreamReader xml(*data);
    FilaPlanilla fila;
    // columna, tipo and valor describe the <c> being read. valor collects the text of its <v>, or
    // of an inline <t>.
    int columna = -1;
    QString tipo;
    QString valor;
    bool enValor = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("row")) {
                const int numero = xml.attributes().value(QLatin1String("r")).toInt();
                // The row number comes from the r attribute. When r is missing or not positive, it
                // is the previous row's number + 1, or 1 for the first row.
                fila = {numero > 0 ? numero : (lectura.filas.isEmpty() ? 1 : lectura.filas.last().numero + 1), {}};
            } else if (name == QLatin1String("c")) {
                const auto referencia = xml.attributes().value(QLatin1String("r"));
                // A cell without a reference goes into the next column after the cells read so
                // far.
                columna = referencia.isEmpty() ? int(fila.celdas.size()) : columnaDe(referencia);
                tipo = xml.attributes().value(QLatin1String("t")).toString();
                valor.clear();
            } else if (name == QLatin1String("v") || name == QLatin1String("t")) {
                enValor = true;
            }
        } else if (token == QXmlStreamReader::Characters && enValor) {
            valor += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            const auto name = xml.name();
            if (name == QLatin1String("v") || name == QLatin1String("t")) {
                enValor = false;
            } else if (name == QLatin1String("c")) {
                // Cells with a bad reference, or at column maxColumnas or beyond, are dropped
                // silently rather than failing the read as CSV does.
                if (columna < 0 || columna >= limites.maxColumnas) continue;
                QString texto = valor;
                // t="s" is an index into the shared strings, and an index out of range gives empty
                // text. An empty t or t="n" goes through numeroComoTexto. Any other type keeps its
                // raw text.
                if (tipo == QLatin1String("s")) {
                    bool ok = false;
                    const int index = valor.toInt(&ok);
                    texto = ok && index >= 0 && index < compartidos.size() ? compartidos[index] : QString();
                } else if (tipo.isEmpty() || tipo == QLatin1String("n")) {
                    texto = numeroComoTexto(valor);
                }
                while (fila.celdas.size() <= columna) fila.celdas.append(QString());
                fila.celdas[columna] = texto;
            } else if (name == QLatin1String("row")) {
                // Each row is appended at its end tag, even if it has no cells, and gaps in the
                // sheet's row numbers are kept.
                lectura.filas.append(fila);
                if (lectura.filas.size() > limites.maxFilas + 1) {
                    lectura.error = QStringLiteral("La planilla tiene más de %1 filas.").arg(limites.maxFilas);
                    return lectura;
                }
            }
        }
    }
    // An XML error makes the whole reading an error, but the rows already read stay in filas.
    if (xml.hasError()) lectura.error = kIlegible;
    return lectura;
}

}  // namespace

LecturaPlanilla leerPlanilla(const QByteArray& bytes, const LimitesPlanilla& limites)
{
    // The size is checked before any parsing. The message shows whole MB by integer division, 5
    // with the defaults.
    if (bytes.size() > limites.maxBytes) {
        LecturaPlanilla lectura;
        lectura.error
            = QStringLiteral("La planilla es muy grande (máximo %1 MB).").arg(limites.maxBytes / (1024 * 1024));
        return lectura;
    }
    // The ZIP local-header signature selects XLSX. A ZIP without a readable sheet then fails as
    // unreadable.
    if (bytes.startsWith("PK\x03\x04")) return leerXlsx(bytes, limites);
    // The old binary Excel format, and anything else that is not text.
    if (bytes.startsWith("\xD0\xCF\x11\xE0") || bytes.contains('\0')) {
        LecturaPlanilla lectura;
        lectura.error = kIlegible;
        return lectura;
    }
    return leerCsv(bytes, limites);
}

QString celdaCsv(const QString& text)
{
    QString cell = text;
    // For example, "=SUM(A1)" becomes "'=SUM(A1)", and "-5" gets the quote prefix as well.
    if (cell.startsWith(QLatin1Char('=')) || cell.startsWith(QLatin1Char('+')) || cell.startsWith(QLatin1Char('-'))
        || cell.startsWith(QLatin1Char('@')))
        cell.prepend(QLatin1Char('\''));
    // Commas are not quoted, because ';' is the only separator written. For example, a"b becomes
    // "a""b".
    if (cell.contains(QLatin1Char(';')) || cell.contains(QLatin1Char('"')) || cell.contains(QLatin1Char('\n'))
        || cell.contains(QLatin1Char('\r'))) {
        cell.replace(QLatin1String("\""), QLatin1String("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

QByteArray archivoCsv(const QList<QStringList>& lineas)
{
    // The BOM and the ';' separator match what leerCsv strips and what separadorDe picks, unless
    // the first line holds more unquoted commas than semicolons.
    QByteArray bytes = "\xEF\xBB\xBF";
    for (const QStringList& linea : lineas) {
        QStringList celdas;
        for (const QString& celda : linea) celdas.append(celdaCsv(celda));
        bytes += celdas.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return bytes;
}

std::optional<QDate> fechaDePlanilla(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    // The ISO form accepts a trailing time after "T" or a space, and the time is ignored.
    static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ].*)?$)"));
    static const QRegularExpression local(QStringLiteral(R"(^(\d{1,2})[/.-](\d{1,2})[/.-](\d{2}|\d{4})$)"));
    static const QRegularExpression serial(QStringLiteral(R"(^\d{1,6}(?:\.\d+)?$)"));
    QDate date;
    if (const auto m = iso.match(trimmed); m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if (const auto m = local.match(trimmed); m.hasMatch()) {
        int year = m.captured(3).toInt();
        // A two-digit year up to the current year's last two digits goes to the 2000s, otherwise
        // to the 1900s. With those digits at 25, "25" gives 2025 and "30" gives 1930.
        if (m.captured(3).size() == 2) year += year <= QDate::currentDate().year() % 100 ? 2000 : 1900;
        // Day comes first, so "03/04/2024" is the 3rd of April.
        date = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    } else if (serial.match(trimmed).hasMatch()) {
        // Any fraction of a serial is dropped. Serial 1 lands in 1899 and is then rejected by the
        // year range below.
        const qint64 days = qint64(trimmed.toDouble());
        if (days >= 1 && days < 2958466) date = QDate(1899, 12, 30).addDays(days);
    }
    // An impossible date such as 31/02 gives an invalid QDate, and so nothing.
    if (!date.isValid() || date.year() < 1900 || date.year() > 2200) return std::nullopt;
    return date;
}

}  // namespace devserver
