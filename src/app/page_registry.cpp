/*
 * Lists the pages each navigator container builds. Every row pairs a page factory with the page id
 * the page is made with, and each container record adds the resource slots of its title and icons.
 * Row order is tab order. Each single-page container has one row, and all of them but the summary
 * use the shared single-page id.
 */
#include "app/page_registry.h"

#include "pages/advanced/fail_safe.h"
#include "pages/advanced/fly_limit.h"
#include "pages/advanced/gimbal.h"
#include "pages/advanced/intelligence_gear.h"
#include "pages/advanced/ioc.h"
#include "pages/advanced/motor.h"
#include "pages/advanced/voltage.h"
#include "pages/basic/aircraft.h"
#include "pages/basic/gain.h"
#include "pages/basic/mounting.h"
#include "pages/basic/tx_cali.h"
#include "pages/info/global_status.h"
#include "pages/info/info_page.h"
#include "pages/info/main_page.h"
#include "ui/resource_slots.h"
#include "upgrade/upgrade_page.h"

namespace {

constexpr PageRow kBasicRows[] = {
    {&makePage<qAircraft>, PageId::Aircraft},
    {&makePage<qMounting>, PageId::Mounting},
    {&makePage<qTxCali>, PageId::TxCali},
    {&makePage<qGain>, PageId::Gain},
};

// The gimbal tab comes before the voltage tab, whose id is the lower one.
constexpr PageRow kAdvancedRows[] = {
    {&makePage<qMotor>, PageId::Motor},
    {&makePage<qFailSafe>, PageId::FailSafe},
    {&makePage<qIOC>, PageId::Ioc},
    {&makePage<qGimbal>, PageId::Gimbal},
    {&makePage<qVoltage>, PageId::Voltage},
    {&makePage<qFlyLimit>, PageId::FlyLimit},
    {&makePage<qIntelligenceGear>, PageId::IntelligenceGear},
};

// The summary page alone keeps its own id rather than SinglePage.
constexpr PageRow kSummaryRows[] = {{&makePage<qMainPage>, PageId::MainPage}};
constexpr PageRow kUpgradeRows[] = {{&makePage<qUpgradePage>, PageId::SinglePage}};
constexpr PageRow kInfoRows[] = {{&makePage<qInfoPage>, PageId::SinglePage}};
constexpr PageRow kStatusRows[] = {{&makePage<qGlobalStatus>, PageId::SinglePage}};

} // namespace

namespace pageRegistry {
// The basic and advanced records feed the tab containers, the other four feed single-page
// containers; the status record's container is built but never put in the navigator.
const ContainerPages basic{res::BasicTitle, res::BasicIcons, kBasicRows};
const ContainerPages advanced{res::AdvancedTitle, res::AdvancedIcons, kAdvancedRows};
const ContainerPages summary{res::ViewTitle, res::ViewIcons, kSummaryRows};
const ContainerPages upgrade{res::ToolsTitle, res::ToolsIcons, kUpgradeRows};
const ContainerPages info{res::InfoTitle, res::InfoIcons, kInfoRows};
const ContainerPages status{res::StatusTitle, res::StatusIcons, kStatusRows};
} // namespace pageRegistry
