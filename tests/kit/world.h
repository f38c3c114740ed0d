#pragma once

#include "params/command_table.h"
#include "tests/kit/fake_dev_io.h"
#include "tests/kit/fake_link_state.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/url_catcher.h"
#include "ui/resources_table.h"

#include <cstdint>
#include <memory>

class qCmdManager;
class qConnector;

namespace testkit {

// The program's services for a test, built in the order start-up builds them and torn down in reverse: the shipped
// parameter table, the resources, the fake link as the current device link, the link state, the command manager
// listening to the link, the prompt recorder and the URL catcher. One lives at a time: the services are the
// program's singletons.
class World
{
public:
    struct Options
    {
        // The real connector on the fake link, as the main window and the page tick see it; linkUp and linkDown move
        // it. The parameter service's link state stays up either way.
        bool connector = false;
        // The writer sends what is queued on the fake link (link.written()). Held, it sends nothing and every request
        // stays in the value cache's pending list in the order it was queued.
        bool writerRuns = false;
    };

    World()
        : World(Options{})
    {
    }
    explicit World(Options options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A port open and a first frame, or a port close, on the fake link; true when the connector then reports it so.
    bool linkUp();
    bool linkDown();

    opu::QCommandTable table;
    qResources resources;
    FakeDevIo link;
    FakeLinkState linkState;
    std::unique_ptr<qConnector> connector;
    std::unique_ptr<qCmdManager> manager;
    PromptRecorder prompts;
    UrlCatcher urls;

private:
    std::uint16_t m_savedSeed;
};

} // namespace testkit
