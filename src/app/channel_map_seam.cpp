/*
 * Holds the registered channel map dialog factory in a function-local static that each set
 * replaces and the getter returns by reference.
 */
#include "app/channel_map_seam.h"

namespace {

ChannelMapDialogFactory& factoryStore()
{
    static ChannelMapDialogFactory factory;
    return factory;
}

} // namespace

void setChannelMapDialogFactory(ChannelMapDialogFactory factory)
{
    factoryStore() = std::move(factory);
}

const ChannelMapDialogFactory& channelMapDialogFactory()
{
    return factoryStore();
}
