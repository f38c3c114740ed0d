/*
 * Maps bus module ids to a translated display name and to the series text the web service files
 * firmware under, both looked up in one fixed table by a linear search. Each row pairs an id with
 * a translatable name and a series suffix; only the receiver also takes the frequency band from
 * the application model. Ids without a row, such as 5, 8 or anything above 15, give empty names.
 */
#include "web/web_client/module_names.h"

#include "core/app_model.h"
#include "link/console_log.h"

#include <QCoreApplication>

namespace {

constexpr int kReceiver = 9;

struct ModuleName
{
    int id;
    const char* display;
    const char* suffix;
};

const ModuleName kModules[] = {
    {1, QT_TRANSLATE_NOOP("qUpdater", "Main Controller"), ""},
    {2, QT_TRANSLATE_NOOP("qUpdater", "IMU"), "_imu"},
    {3, QT_TRANSLATE_NOOP("qUpdater", "GPS"), "_gps"},
    {4, QT_TRANSLATE_NOOP("qUpdater", "LED"), "_led"},
    {6, QT_TRANSLATE_NOOP("qUpdater", "Radio TX"), "_radio_tx"},
    {7, QT_TRANSLATE_NOOP("qUpdater", "PMU"), "_pmu"},
    {kReceiver, QT_TRANSLATE_NOOP("qUpdater", "Receiver"), "_receiver"},
    {10, "", "_nv08c"},
    {11, QT_TRANSLATE_NOOP("qUpdater", "Geomast"), "_glonass"},
    {12, QT_TRANSLATE_NOOP("qUpdater", "RFM"), "_rfm"},
    {13, QT_TRANSLATE_NOOP("qUpdater", "Radio RX"), "_radio_rx"},
    {14, QT_TRANSLATE_NOOP("qUpdater", "HSA"), "_hsa"},
    {15, QT_TRANSLATE_NOOP("qUpdater", "ZLink Adapter"), "_zlink_adapter"},
};

const ModuleName* find(int id)
{
    for (const ModuleName& module : kModules) {
        if (module.id == id)
            return &module;
    }
    return nullptr;
}

} // namespace

QString moduleDisplayName(int id)
{
    const ModuleName* module = find(id);
    // Id 10 has an empty display name, so it shows nothing here even though it has a series
    // suffix.
    if (module == nullptr || *module->display == '\0')
        return {};
    QString name = QCoreApplication::translate("qUpdater", module->display);
    // The band is a word of its own after the name, in either language.
    if (const QString band = qAppModel::instance()->value("receiver_freq"); id == kReceiver && !band.isEmpty())
        name += QLatin1Char(' ') + band;
    return name;
}

QString moduleSeriesName(int id)
{
    qAppModel* model = qAppModel::instance();
    const QString band = model->value("receiver_freq");
    if (id == kReceiver && band.isEmpty()) {
        debugPrint(3, "Debug", "Receiver Freq not recognized!");
        return {};
    }
    return moduleSeriesName(id, model->value("series"), band);
}

QString moduleSeriesName(int id, const QString& series, QString band)
{
    const ModuleName* module = find(id);
    if (module == nullptr || (id == kReceiver && band.isEmpty()))
        return {};
    QString name = series + QLatin1String(module->suffix);
    // band is taken by value so its dots can be removed in place: series "t6" with band "2.4G"
    // gives "t6_receiver24G".
    if (id == kReceiver)
        name += band.remove(QLatin1Char('.'));
    return name;
}
