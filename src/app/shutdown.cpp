#include "app/shutdown.h"

#include "link/device_finder.h"
#include "link/simple_dev_io.h"
#include "params/command_manager.h"
#include "params/command_write_thread.h"

// The steps run in this order. A missing manager or writer thread is skipped, and for a writer the
// call waits for its thread to end.
void stopLinkThreads()
{
    stopDeviceFinder();
    opu::SimpleDevIo::instance()->close();
    if (qCmdManager* manager = qCmdManager::instance()) {
        if (CommandWriteThread* writer = manager->writeThread()) {
            writer->stop();
            writer->waitForEnd();
        }
    }
}
