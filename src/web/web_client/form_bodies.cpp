/*
 * Builds the form bodies of the web checks by appending fields through the application model in a
 * fixed order; the document body is the version-check body with a doc field added.
 */
#include "web/web_client/form_bodies.h"

#include "core/app_model.h"
#include "core/global_cfg.h"
#include "params/module_records.h"
#include "web/web_client/module_names.h"

namespace web {

QByteArray firmwareCheckBody(int moduleId)
{
    qAppModel* model = qAppModel::instance();
    const quint32 version = GlobalCfg::instance()->version;
    QByteArray body;
    model->appendFormField(body, "hwid", params::hardwareIdText(moduleId));
    model->appendFormField(body, "firmware", params::firmwareVersionText(moduleId));
    model->appendFormField(body, "series", moduleSeriesName(moduleId));
    model->appendFormField(body, "ssid");
    // The program version keeps the major in its top byte and the minor in the next, so 0x01020304
    // gives "1.2"; the two low bytes are not sent.
    model->appendFormField(body, "software", QStringLiteral("%1.%2").arg(version >> 24).arg((version >> 16) & 0xFF));
    return body;
}

QByteArray versionCheckBody()
{
    qAppModel* model = qAppModel::instance();
    QByteArray body;
    model->appendFormField(body, "ssid");
    model->appendFormField(body, "series");
    model->appendFormField(body, "software");
    return body;
}

QByteArray documentCheckBody(const QString& docVersion)
{
    QByteArray body = versionCheckBody();
    qAppModel::instance()->appendFormField(body, "doc", docVersion);
    return body;
}

} // namespace web
