#include "pages/framework/status_word.h"

#include "core/protocol/command_info.h"
#include "params/value_cache.h"

StatusWord StatusWord::fromCache()
{
    opu::GlobalDataCache* cache = opu::GlobalDataCache::instance();
    if (!cache->hasValue(kName))
        return StatusWord();
    const DevValue value = cache->value(kName);
    if (value.type == rawBytes)
        return StatusWord(value.raw);
    const int width = valueTypeWidth(value.type);
    if (width <= 0)
        return StatusWord();
    return StatusWord(std::vector<std::uint8_t>(value.bytes, value.bytes + width));
}
