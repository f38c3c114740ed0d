#include "app/demo/demo_firmware.h"

#include "core/global_cfg.h"
#include "sim/simulator.h"
#include "sim/web/generated_firmware.h"
#include "sim/web/web_service.h"
#include "web/web_client/module_names.h"

#include <cstdio>

namespace {

// Large enough that the progress bar visibly moves; sizes differ so a mixed-up image shows.
constexpr int kImageBytes = 64 * 1024;

// The band the program reads from the receiver's record, as it names the receiver's series.
QString receiverBand(std::uint8_t variant)
{
    if (variant == 1)
        return QStringLiteral("2.4G");
    if (variant == 2)
        return QStringLiteral("5.8G");
    return {};
}

} // namespace

std::vector<DemoFirmware> offerSimulatedFirmware(sim::Simulator& simulator, websim::WebService& service)
{
    std::vector<sim::ModuleInfo> modules;
    simulator.call([&] {
        for (const auto& [id, module] : simulator.controller().modules().all())
            modules.push_back(module);
    });
    std::vector<DemoFirmware> offers;
    for (const sim::ModuleInfo& module : modules) {
        const QString series = moduleSeriesName(module.id, GlobalCfg::instance()->series, receiverBand(module.variant));
        if (series.isEmpty())
            continue;
        // The dialogs show a.b, so the offer steps b; the third byte, which the sensors' lock checks, stays.
        const std::uint32_t minor = (module.firmware >> 16) & 0xFF;
        const std::uint32_t next = minor < 0xFF ? module.firmware + (1u << 16) : module.firmware + 1;
        DemoFirmware offer{module.id, series, QString::fromStdString(sim::versionText(next)),
                           kImageBytes + 257 * module.id};
        service.offerFirmwareImage(offer.series, offer.version, websim::generatedFirmware(offer.size));
        simulator.call([&] { simulator.loader().setVersionAfterUpload(module.id, next); });
        std::printf("firmware: module %d %s %s %d bytes\n", offer.moduleId, qPrintable(offer.series),
                    qPrintable(offer.version), offer.size);
        offers.push_back(offer);
    }
    std::fflush(stdout);
    return offers;
}
