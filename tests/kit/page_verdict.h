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

// While it lives, pages are tried with eight times the processor time and clock: for a test whose page is large for
// another reason than what its layout costs, on a loaded machine (the page of 5,000 lines at the bounds took a
// sanitizer build's trial 0.7 s alone and over 4 s on a machine loaded twice over).
class GenerousTrials
{
public:
    GenerousTrials()
    {
        pagetrial::Settings settings = pagetrial::defaultSettings();
        settings.limits.cpuSeconds *= 8;
        settings.deadlineMs *= 8;
        pagetrial::setSettings(settings);
    }
    ~GenerousTrials() { pagetrial::setSettings(pagetrial::defaultSettings()); }
    GenerousTrials(const GenerousTrials&) = delete;
    GenerousTrials& operator=(const GenerousTrials&) = delete;
};

} // namespace testkit
