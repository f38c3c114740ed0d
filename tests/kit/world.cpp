/*
 * Sets up the program's services for a test and undoes them: the constructor switches to the
 * build's frame CRC seed, loads the shipped table and resources, makes the fake link the current
 * device link and attaches the listeners; the destructor reverses this and restores the saved
 * seed.
 */
#include "tests/kit/world.h"

#include "tests/kit/frame_builder.h"

#include "link/connector.h"
#include "link/frame_codec.h"
#include "params/command_manager.h"
#include "params/command_write_thread.h"
#include "params/value_cache.h"

#include <QtGlobal>

namespace testkit {

World::World(Options options)
    : m_savedSeed(frameCrcSeed)
{
    useBuildSeed();
    if (table.loadConfig(QStringLiteral(":/Config/cmdTable.txt")) == 0)
        qFatal("the shipped parameter table did not load");
    resources.loadResources();
    opu::setCurrentDevIo(&link);
    // As the serial link does, a reconnect closes the port and opens it again.
    linkState.onReconnect = [this] { link.reopen(); };
    if (options.connector) {
        connector = std::make_unique<qConnector>();
        link.addListener(connector.get());
    }
    manager = std::make_unique<qCmdManager>();
    link.addListener(manager.get());
    // The writer thread is stopped and joined here, so queued requests stay pending instead of
    // going out on the fake link.
    if (!options.writerRuns) {
        manager->writeThread()->stop();
        manager->writeThread()->waitForEnd();
    }
}

World::~World()
{
    manager.reset();
    connector.reset();
    linkState.onReconnect = nullptr;
    opu::setCurrentDevIo(nullptr);
    opu::GlobalDataCache::instance()->clearCommands();
    frameCrcSeed = m_savedSeed;
}

bool World::linkUp()
{
    if (connector && !connector->isConnected()) {
        link.injectOpened();
        link.injectFrame(0x0102, 1, {0}); // the first frame after the open
    }
    // Without a connector this reports false.
    return connector && connector->isConnected();
}

bool World::linkDown()
{
    link.injectClosed();
    return connector && !connector->isConnected();
}

} // namespace testkit
