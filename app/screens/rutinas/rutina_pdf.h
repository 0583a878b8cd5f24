#pragma once
// The routine document: A4 pages with 32 pt margins, the business name and
// the routine's date at the top of every page, "Página n de N" at the foot
// from two pages on, the member, the routine and, per day, a table of six
// columns (picture, exercise, sets, repetitions, weight, rest). A row never
// splits across pages; a day's table that goes on to a new page repeats its
// heading row there.
//
//   const QByteArray pdf = co_await rutinaPdf(negocio, cargador, rutina, socio);
//
// Pictures are gathered first, once per exercise (catalogue pictures from the
// application's resources, own photos from the loader; a failure leaves the
// cell empty) and scaled to about twice their printed size. The layout runs
// on a worker thread. One routine (rutina_pdf::pintar) paints on a PDF writer
// or on a printer, so paper and file match. Every text is drawn as plain text.

#include "models/rutina_model.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QCoroTask>

#include <functional>
#include <optional>

class QPagedPaintDevice;

// The bytes of an own exercise's photo by its id; throws when it cannot be had.
using CargadorImagenEjercicio = std::function<QCoro::Task<QByteArray>(QString id)>;

namespace rutina_pdf {

// What the document shows, gathered before the layout.
struct Documento {
    QString negocio;  // the business name ("Gimnasio" when absent)
    QString socio;  // the member's name
    RutinaModel rutina;
    QDate fecha;  // the routine's creation date, or today
    QHash<QString, QByteArray> imagenes;  // picture bytes by key (claveImagen); absent: none
};

// "Rutina " + member + " - " + routine + ".pdf" (both trimmed), without the
// characters a file name cannot hold (nombreArchivoSeguro).
QString archivo(const QString& socio, const QString& rutina);

// The key of an item's picture: its catalogue code, else "propio:" + its own
// exercise id; none when it has neither.
std::optional<QString> claveImagen(const RutinaItemModel& item);

// The picture bytes of every key, fetched once each; failures are left out.
QCoro::Task<QHash<QString, QByteArray>> reunirImagenes(RutinaModel rutina, CargadorImagenEjercicio cargador);

// Lays the document out on device (a PDF writer or a printer): A4, portrait,
// no device margins. The fonts must be registered (documento::asegurarFuentes).
void pintar(QPagedPaintDevice& device, const Documento& documento);

// The whole PDF, synchronously (for a worker thread).
QByteArray pdf(const Documento& documento);

}  // namespace rutina_pdf

// The document's bytes: pictures gathered here, the layout on a worker thread.
// negocio empty gives "Gimnasio".
QCoro::Task<QByteArray> rutinaPdf(QString negocio, CargadorImagenEjercicio cargador, RutinaModel rutina, QString socio);
