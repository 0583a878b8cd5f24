// Spreadsheets the gym side reads and writes: an uploaded sheet (CSV with ";"
// or ",", with or without BOM, or the first sheet of an XLSX workbook) read
// into rows of text cells with bounded memory, and CSV cells written safely
// for spreadsheet programs.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace devserver {

struct FilaPlanilla {
    int numero = 0;  // the row number in the sheet (1 = first row)
    QStringList celdas;  // by column, A = 0; missing cells are empty
};

struct LimitesPlanilla {
    qint64 maxBytes = 5 * 1024 * 1024;  // the uploaded file
    qint64 maxDescomprimido = 40 * 1024 * 1024;  // all XLSX parts read, once inflated
    int maxFilas = 5000;
    int maxColumnas = 100;
};

struct LecturaPlanilla {
    QList<FilaPlanilla> filas;
    QString error;  // why the file could not be read, for the user; empty: read
};

// Reads the bytes as an XLSX workbook (a ZIP file) or else as CSV text.
LecturaPlanilla leerPlanilla(const QByteArray& bytes, const LimitesPlanilla& limites = {});

// One CSV cell: a text starting with "=", "+", "-" or "@" gets a leading "'"
// (spreadsheets would take it for a formula); a text with ";", a double
// quote or a line break is enclosed in double quotes, inner quotes doubled.
QString celdaCsv(const QString& text);
// A CSV file: UTF-8 with BOM, ";" between cells, CR LF after every line.
QByteArray archivoCsv(const QList<QStringList>& lineas);

// A date written in a sheet: DD/MM/YYYY (also D/M/YY and with "-" or "."),
// YYYY-MM-DD, or a spreadsheet's day number (days since 1899-12-30).
std::optional<QDate> fechaDePlanilla(const QString& text);

}  // namespace devserver
