#include "shutdown.h"

#include "command_manager.h"
#include "command_write_thread.h"
#include "device_finder.h"
#include "simple_dev_io.h"

void stopLinkThreads()
{
    stopDeviceFinder();
    opu::SimpleDevIo::instance()->close();
    if (qCmdManager* manager = qCmdManager::instance()) {
        if (CommandWriteThread* writer = manager->writeThread()) {
            writer->stop();
            writer->wait();
        }
    }
}
