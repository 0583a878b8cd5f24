#include "models/importacion_socios_model.h"

#include "core/network/json_read.h"
#include "models/model_json.h"

#include <QDate>

FilaImportacionModel FilaImportacionModel::fromJson(const QJsonObject& o)
{
    return FilaImportacionModel{json::entero(o, "fila"), json::texto(o, "motivo")};
}

ImportacionSociosModel ImportacionSociosModel::fromJson(const QJsonObject& o)
{
    ImportacionSociosModel m;
    m.nuevos = json::entero(o, "nuevos");
    m.conServicio = json::entero(o, "con_servicio");
    m.yaExistian = json::entero(o, "ya_existian");
    m.cantidadErrores = json::entero(o, "cantidad_errores");
    m.errores = model_json::listaOpcional(o, "errores", &FilaImportacionModel::fromJson);
    m.cantidadAvisos = json::entero(o, "cantidad_avisos");
    m.avisos = model_json::listaOpcional(o, "avisos", &FilaImportacionModel::fromJson);
    return m;
}

QByteArray planillaDeEjemploSocios(const QDate& hoy)
{
    const QString vence = hoy.addMonths(1).toString(QStringLiteral("dd/MM/yyyy"));
    const QString texto = QStringLiteral("nombre;dni;telefono;email;direccion;fecha_nacimiento;servicio;vence;"
                                         "observaciones\r\n"
                                         "Juan Pérez;30123456;11 5555-1234;juan.perez@correo.com;Av. Corrientes "
                                         "1234;15/03/1990;Pase libre mensual;%1;\r\n")
                              .arg(vence);
    return QByteArrayLiteral("\xEF\xBB\xBF") + texto.toUtf8();
}
