#pragma once

#include "tests/kit/time_bound.h"
#include "ui/page_browser.h"

#include <QTest>

namespace testkit {

// Whether the browser's last page has its verdict (shown, or not), waiting for it as long as a stuck step is given.
inline bool pageDecided(const qPageBrowser* browser)
{
    return QTest::qWaitFor([browser] { return !browser->pending(); }, kStuckAfterMs);
}

} // namespace testkit
