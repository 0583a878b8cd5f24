#include "screens/kiosco/resultado_ingreso.h"

QString lineaDeMotivo(const std::optional<QString>& motivo)
{
    static const QList<QPair<QString, QString>> lineas{
        {QStringLiteral("no_encontrado"), QStringLiteral("No encontramos ese DNI.")},
        {QStringLiteral("inactivo"), QStringLiteral("Tu ficha está inactiva.")},
        {QStringLiteral("sin_servicio"), QStringLiteral("No tenés un servicio activo.")},
        {QStringLiteral("vencida"), QStringLiteral("Tu servicio está vencido.")},
        {QStringLiteral("sin_ingresos"), QStringLiteral("Ya usaste todos tus ingresos.")},
        {QStringLiteral("congelada"), QStringLiteral("Tu servicio está congelado.")},
    };
    if (motivo)
        for (const auto& [clave, linea] : lineas)
            if (clave == *motivo) return linea;
    return QStringLiteral("No pudimos aprobar el ingreso.");
}

ResultadoIngreso ResultadoIngreso::deVerificacion(const VerificacionModel& v)
{
    ResultadoIngreso r;
    if (v.nombre && !v.nombre->trimmed().isEmpty()) r.saludo = QStringLiteral("Hola, ") + v.nombre->trimmed();
    if (!v.aprobado) {
        r.tipo = Tipo::Rechazado;
        r.titular = QStringLiteral("Ingreso no aprobado");
        r.lineas = {lineaDeMotivo(v.motivo), kiosco_ui::kRecepcion};
        return r;
    }
    r.tipo = Tipo::Aprobado;
    r.titular = QStringLiteral("Ingreso aprobado");
    if (v.servicio && !v.servicio->isEmpty()) r.lineas.append(*v.servicio);
    if (v.enTolerancia) {
        r.lineas.append(QStringLiteral("Tu servicio venció. Renovalo en recepción."));
    } else if (v.diasRestantes) {
        const qint64 n = *v.diasRestantes;
        if (n == 0) r.lineas.append(QStringLiteral("Tu servicio vence hoy."));
        else if (n == 1) r.lineas.append(QStringLiteral("Te queda 1 día."));
        else r.lineas.append(QStringLiteral("Te quedan %1 días.").arg(n));
    }
    if (v.ingresosRestantes) {
        const qint64 n = *v.ingresosRestantes;
        if (n == 1) r.lineas.append(QStringLiteral("Te queda 1 ingreso."));
        else r.lineas.append(QStringLiteral("Te quedan %1 ingresos.").arg(n));
    }
    if (v.pasarPorRecepcion) r.lineas.append(QStringLiteral("Pasá por recepción, por favor."));
    return r;
}

ResultadoIngreso ResultadoIngreso::deError(const QString& texto)
{
    ResultadoIngreso r;
    r.tipo = Tipo::Error;
    r.titular = QStringLiteral("No pudimos verificar");
    r.lineas = {texto, kiosco_ui::kRecepcion};
    return r;
}

QString ResultadoIngreso::textoCompleto() const
{
    QStringList partes;
    if (saludo) partes.append(*saludo);
    partes.append(titular);
    partes.append(lineas);
    // Each part ends a sentence, so a screen reader pauses between them.
    for (QString& p : partes)
        if (!p.endsWith(QLatin1Char('.'))) p += QLatin1Char('.');
    return partes.join(QLatin1Char(' '));
}
